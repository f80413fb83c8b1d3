// The quest screen and its rows, hosted: a scene of the probe's making, quests counted against
// the save data, a request queue read back, frames of the case's length; the reward messages
// are the game's dialogs, from the game scenes' content.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Drives a hosted quest screen through its probe and compares rows, reward messages, queued
    // requests and status as plain text. Any quests go in before Open, which also runs the two
    // frames the list needs before its rows can be read. Claim and Detail take a row's place in
    // the sorted list, not a quest id, so the sort order decides which quest they reach.
    class QuestScreenTest : public GameLevelsProbeTest
    {
    protected:
        QuestScreenTest() : GameLevelsProbeTest("QuestScreenProbe") {}

        void Quest(int id, int number, int kind, int target, int countB = 0, int countA = 0, int exp = 0, int item = 0)
        {
            Call("AddQuest", { &id, &number, &kind, &target, &countB, &countA, &exp, &item });
        }
        void Open(bool atlas = true)
        {
            MonoBoolean loads = atlas ? 1 : 0;
            Call("Open", { &loads });
            // Start fills the list; the rows are adopted the frame after.
            Frame();
            Frame();
        }
        void Tab(int filter) { Call("Tab", { &filter }); }
        std::string Rows() { return Text("Rows"); }
    };
}

TEST_F(QuestScreenTest, RowsShowProgressOrRewardUnderTheirTabs)
{
    // The save data's count is 4: 40 % of 10, 133 % of 3 (finished as at 100).
    Quest(11, 7, 1, 10);
    // A count of 4 against a target of 3 finishes this one. The last argument is its item, and the
    // row names the icon by the hexadecimal digits: 160000_icon.
    Quest(12, 8, 1, 3, 0, 0, 0, 0x160000);
    Quest(13, 9, 0, 10);
    Quest(14, 250, 0, 10);
    Quest(15, 10, 5, 10);
    Open();
    EXPECT_EQ("QuestRow0:13 story bar 0.4 quest_progress_009; QuestRow1:14 story bar 0.4 quest_progress_250; QuestRow2:12 done icon 160000_icon; "
              "QuestRow3:11 bar 0.4 quest_progress_007; QuestRow4:15 bar 0.4 quest_progress_010"
              " | count 5 tabs 11on0/on0,5off1/off1,5off2/off2,5off3/off3 input True",
              Rows()) << "seen story quests first";

    // Filter 2: story quests below 200 only, the count still all of them; the tab of filter 2 is the fourth widget.
    Tab(2);
    Frame();
    EXPECT_EQ("QuestRow0:13 story bar 0.4 quest_progress_009 | count 5 tabs 5off0/off0,5off1/off1,5off2/off2,11on3/on3 input True", Rows());
    Tab(1);
    Frame();
    EXPECT_EQ(0u, Rows().find("QuestRow0:14 story")) << Rows();
    Tab(3);
    Frame();
    EXPECT_EQ(0u, Rows().find("QuestRow0:12 done icon 160000_icon; QuestRow1:11")) << Rows();
}

TEST_F(QuestScreenTest, ItemIconsWaitForTheAtlas)
{
    Quest(12, 8, 1, 3, 0, 0, 0, 0x160000);
    // No item here but a countB of 5, so the row takes icon_count_b, which shows even with no
    // atlas loaded.
    Quest(16, 8, 1, 3, 5, 0, 0, 0);
    Open(false);
    Frame();
    EXPECT_NE(std::string::npos, Rows().find("QuestRow0:12 done icon off; QuestRow1:16 done icon icon_count_b")) << "sprites at once, item icons wait: " << Rows();
}

TEST_F(QuestScreenTest, AClaimShowsEachRewardThenPaysAtOnce)
{
    Quest(12, 8, 1, 3, 0, 30, 20, 0x160000);
    Quest(11, 7, 1, 10);
    Open();
    Frame();
    // Row 0 is quest 12: 4 of 3 is finished, so it sorts ahead of quest 11 at 4 of 10.
    int first = 0;
    Call("Claim", { &first });
    EXPECT_NE(std::string::npos, Rows().find("input False")) << Rows();
    // The messages come one at a time, in the order item, countA, exp; countB is 0 and gets none.
    // The fourth call returns "none", and by then the payment has been queued.
    EXPECT_EQ("quest_reward_item", Text("CloseMessage"));
    EXPECT_EQ("", Text("Commands")) << "nothing sent before the last message";
    EXPECT_EQ("quest_reward_count_a", Text("CloseMessage"));
    EXPECT_EQ("quest_reward_exp", Text("CloseMessage"));
    EXPECT_EQ("none", Text("CloseMessage"));
    EXPECT_EQ("64 12 " + Text("ServerNow"), Text("Commands"));
    // 1000 + 30 from countA and 0 + 20 exp; b stays at 50 because countB is 0, and the level stays
    // at 1, so no scene is pushed.
    EXPECT_EQ("a 1030 b 50 exp 20 level 1 close True scenes ", Text("Status"));
    Frame();
    EXPECT_EQ("QuestRow0:11 bar 0.4 quest_progress_007 | count 1 tabs 11on0/on0,5off1/off1,5off2/off2,5off3/off3 input True", Rows());
}

TEST_F(QuestScreenTest, AClaimThatRaisesTheLevelReportsTheTimeAndPushesTheLevelUpScene)
{
    Quest(12, 8, 1, 3, 0, 0, 150, 0);
    Open();
    Frame();
    int first = 0;
    Call("Claim", { &first });
    EXPECT_EQ("quest_reward_exp", Text("CloseMessage"));
    EXPECT_EQ("a 1000 b 50 exp 150 level 2 close False scenes ", Text("Status")) << "the buttons off at once";
    // The two steps pin the order: after the first only the claim, 64, is queued; the second adds
    // 26 and pushes the LevelUp scene.
    FrameOf(0.3);
    EXPECT_EQ("64 12 " + Text("ServerNow"), Text("Commands"));
    FrameOf(0.3);
    EXPECT_EQ("64 12 " + Text("ServerNow") + " | 26 " + Text("ServerNow"), Text("Commands"));
    EXPECT_EQ("a 1000 b 50 exp 150 level 2 close False scenes LevelUp", Text("Status"));
}

TEST_F(QuestScreenTest, TheDetailPrefersTheItemPictureAndTheCounterText)
{
    Quest(11, 7, 1, 10, 0, 30, 20, 0x160000);
    Open();
    Frame();
    int first = 0;
    Call("Detail", { &first });
    Frame();
    EXPECT_EQ("icon 160000_icon reward quest_detail_reward hint quest_hint_14", Text("Popup", { &first }));
    Call("CloseDetail", { &first });
    Frame();
    EXPECT_EQ("no popup", Text("Popup", { &first }));
}

TEST_F(QuestScreenTest, ClosingWithoutAPendingStoryFadesToTheTown)
{
    Open();
    Frame();
    Call("CloseScreen");
    // Two long frames carry the fade through; the scene is looked for only after both.
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_NE(std::string::npos, Text("Status").find("scenes Town")) << Text("Status");
}
