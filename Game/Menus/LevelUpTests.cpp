// The level-up screen, hosted: the level's rows made by the case, the three atlases and the
// model answered when the case says, a request queue the case answers; the messages are the
// game's dialogs.
#include <string>
#include <gtest/gtest.h>
#include "Platform/Application/ExternalURL.h"
#include "Runtime/Animation/Animation.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Drives the level-up screen through a managed probe and compares one-line text snapshots of
    // what it shows. A case first lays down its rows, unlocks, quests and claims, then opens the
    // screen, because granting and list building start from what is there at that moment. After
    // that the case plays the outside world, answering atlases, the model, share results and
    // requests one by one, so the state between two answers can be checked. Waits pass through
    // frames of a chosen length. Drop followed by Reset gives a second scenario inside one test a
    // clean start.
    const char* kLevelUpTexts =
        "levelup_next_milestone = next at {0}\n"
        "levelup_reward_amount = {0} gems\n"
        "levelup_feature = new: {0}\n"
        "levelup_no_feature = nothing new\n"
        "feature_name_007 = gacha\n"
        "item_name_160000 = fountain\n"
        "levelup_share = level {0}!\n"
        "levelup_share_failed = share failed\n"
        "levelup_app_share = open the app?\n"
        "levelup_app_share_note = #town\n"
        "levelup_unlock_object = now {0}\n"
        "levelup_unlock_object_variant = new look {0}\n"
        "levelup_unlock_item = item {0}\n"
        "levelup_unlock_character = meet {0}\n"
        "levelup_unlock_partner = partner {0}\n"
        "levelup_unlock_quest = a quest\n"
        "levelup_unlock_count = {0} places\n";

    // Typed wrappers around the probe's methods. Call takes bare addresses, so the compiler checks
    // neither the number, the order nor the type of the arguments; a changed probe signature has
    // to be followed here by hand.
    class LevelUpTest : public GameLevelsProbeTest
    {
    protected:
        LevelUpTest() : GameLevelsProbeTest("LevelUpProbe") {}

        // The text table goes in with the reset. A test that resets the probe itself must pass the
        // same asset again, or its expected texts no longer match.
        std::vector<void*> ResetArguments() override { return { LanguageAsset(kLevelUpTexts) }; }

        // The amounts a and b and the number of entries are granted at the start; the items, the
        // feature and the icons only show in the slots. Zero means none, so a case names just the
        // values it is about.
        void LevelRow(int level, int a, int b, int item1 = 0, int item2 = 0, int item3 = 0, int feature = 0, int icon = 0, int second = 0, int entries = 0)
        {
            Call("LevelRow", { &level, &a, &b, &item1, &item2, &item3, &feature, &icon, &second, &entries });
        }
        // Level 12 is the level the screen opens at, so an unlock without a level counts for the
        // current level-up.
        void Unlock(int id, int level = 12) { Call("Unlock", { &id, &level }); }
        void Detail(int id, int shown, int start, int end) { Call("Detail", { &id, &shown, &start, &end }); }
        void Quests(int shown, int hidden, int secondShown) { Call("Quests", { &shown, &hidden, &secondShown }); }
        void Open()
        {
            Call("Open");
            Frame();
        }
        // Answers one waiting atlas per call, in the order of IconNames: icons, items, characters.
        // The third call is therefore the one that decides about the close button. The flag is a
        // MonoBoolean because its address is handed to managed code.
        void AnswerIcon(bool loads = true)
        {
            MonoBoolean value = loads ? 1 : 0;
            Call("AnswerIcon", { &value });
        }
        void Answer(bool succeeded)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value });
        }
        // Zero-based: 0 and 1 are the two service shares, 2 is the app share. The share dialog and
        // the sprites count or letter them differently, so 1 here is dialog channel 2 and share_b.
        void Share(int which) { Call("Share", { &which }); }
        void ShareResult(bool failed)
        {
            MonoBoolean value = failed ? 1 : 0;
            Call("ShareResult", { &value });
        }
        void Claims(int a, int b, int c) { Call("Claims", { &a, &b, &c }); }
        void AddCount(int count) { Call("AddCount", { &count }); }
        int ServerNow() { return Int("ServerSeconds"); }
    };
}

// The grant is read as a difference from the probe's starting values, a 1000, b 50 and no friends.
// The row adds 30, 5 and 2, which gives 1030, 55 and 2.
TEST_F(LevelUpTest, StartGrantsTheLevelsRewardsAppliesQuestUnlocksAndWaitsForTheThirdAtlas)
{
    LevelRow(12, 30, 5, 0, 0, 0, 0, 0, 0, 2);
    Quests(0x300001, 0x300002, 0x310002);
    Unlock(0x300001);
    // Neither of the two odd unlocks may appear among the quests: this one has the wrong category,
    // and 0x300002 below belongs to level 13.
    Unlock(0x160000);
    Unlock(0x310002);
    Unlock(0x300002, 13);
    Open();
    EXPECT_EQ("milestone next at 15 close False input True shown on hidden off sounds 0 a 1030 b 55 friends 2 quests 300001,310002", Text("Screen"))
        << "category-3 unlocks of this level start their quests";
    EXPECT_EQ("levelup_icons.asset,levelup_items.asset,levelup_characters.asset", Text("IconNames"));
    AnswerIcon();
    AnswerIcon();
    EXPECT_NE(std::string::npos, Text("Screen").find("close False")) << Text("Screen");
    AnswerIcon();
    EXPECT_NE(std::string::npos, Text("Screen").find("close True")) << "the third atlas: " << Text("Screen");
}

// No LevelRow is added, so the starting amounts must come through unchanged. The close button
// needs the third atlas to load, not merely to be answered.
TEST_F(LevelUpTest, AFailedThirdAtlasKeepsTheCloseOffAndAMissingRowGrantsNothing)
{
    Open();
    AnswerIcon();
    AnswerIcon();
    AnswerIcon(false);
    EXPECT_EQ("milestone next at 15 close False input True shown on hidden off sounds 0 a 1000 b 50 friends 0 quests ", Text("Screen"));
}

// Before the first atlas the slots still hold their old contents; the fill happens once, when it
// arrives.
TEST_F(LevelUpTest, TheSlotsFillWhenTheFirstAtlasArrives)
{
    // With no first item, b takes the first slot as gems. The third item keeps the third slot
    // instead of moving up into the empty second one. Feature 7 picks the text feature_name_007,
    // icon 3 the sprite feature_icon_03.
    LevelRow(12, 0, 5, 0, 0, 0x160000, 7, 3, 0);
    Open();
    EXPECT_EQ("off ''; off 'old'; off 'old' | feature '' off second off", Text("Slots")) << "icons off until the atlas";
    AnswerIcon();
    Frame();
    EXPECT_EQ("icon_coin '5 gems'; none ''; 160000_icon 'fountain' | feature 'new: gacha' feature_icon_03 second second_icon_none", Text("Slots"));

    Call("Drop");
    Call("Reset", { LanguageAsset(kLevelUpTexts) });
    // The counterpart: b is still 5, but a first item pushes the gems out of the first slot.
    // Feature 0 gives the fallback text, and the second icon is now an item's.
    LevelRow(12, 0, 5, 0x160000, 0, 0, 0, 0, 0x160001);
    Open();
    AnswerIcon();
    Frame();
    EXPECT_EQ("160000_icon 'fountain'; none ''; none '' | feature 'nothing new' feature_icon_none second 160001_icon", Text("Slots"));
}

// Rows keep the order of the unlocks, after a single quest. The names appear as their keys, such
// as item_name_130001, because the text table has no entry for them.
TEST_F(LevelUpTest, TheListTakesTheFirstShownQuestAndDetailRowsInTheirPeriod)
{
    // Read once, so that both period edges below are measured from the same second.
    const int now = ServerNow();
    Quests(0x300001, 0x300002, 0x300003);
    Unlock(0x300002);
    Unlock(0x300001);
    Unlock(0x300003);
    // The two edges of a period: a start equal to now is already inside, an end equal to now is
    // already outside. Zero for both, as in the next row, means no limit.
    Detail(0x130001, 1, now, now + 100);
    Detail(0x130002, 1, now - 100, now);
    Detail(0x130003, 1, 0, 0);
    Detail(0x130004, 0, 0, 0);
    Detail(0x200001, 1, 0, 0);
    Detail(0x120011, 1, 0, 0);
    Detail(0x150001, 1, 0, 0);
    Detail(0x151001, 1, 0, 0);
    Call("Characters");
    Unlock(0x130001);
    Unlock(0x130002);
    Unlock(0x130003);
    Unlock(0x130004);
    Unlock(0x130005);
    Unlock(0x200001);
    Unlock(0x120011);
    Unlock(0x150001);
    Unlock(0x151001);
    Open();
    Call("AddUnlocks");
    // A count of zero adds no row, which is why the expected list ends with a single count entry.
    AddCount(0);
    AddCount(3);
    Frame();
    EXPECT_EQ("300001 'a quest' icon_quest; 130001 'now item_name_130001' off; 130003 'now item_name_130003' off; 200001 'item item_name_200001' off; "
              "120011 'new look item_name_120011' off; 150001 'meet item_name_150001' off; 151001 'partner item_name_151001' off; count 3 '3 places' icon_coin",
              Text("Rows")) << "a hidden quest, the second shown quest, a detail past its end, a hidden detail and one without a detail are not listed";
    // The rows were built before any atlas was there, so their icons were off; the answers must
    // fill them in afterwards without a rebuild by the case.
    AnswerIcon();
    AnswerIcon();
    AnswerIcon();
    Frame();
    EXPECT_NE(std::string::npos, Text("Rows").find("130001 'now item_name_130001' 130001_icon")) << Text("Rows");
    EXPECT_NE(std::string::npos, Text("Rows").find("150001 'meet item_name_150001' 150001_icon; 151001 'partner item_name_151001' 150001_icon"))
        << "characters from the third atlas, a partner's icon 0x1000 lower: " << Text("Rows");
    EXPECT_NE(std::string::npos, Text("Rows").find("200001 'item item_name_200001' 200001_icon")) << "items from the second atlas: " << Text("Rows");
}

// A position of -1 stands for a list that has not begun to scroll.
TEST_F(LevelUpTest, OnlyAListOfMoreThanThreeScrollsAfterTwoSecondsInStepsOfItsCount)
{
    Open();
    AddCount(1);
    AddCount(2);
    AddCount(3);
    // Three seconds pass with three entries, well over the two-second wait, and nothing may move.
    FrameOf(1.5);
    FrameOf(1.5);
    EXPECT_EQ("-1", Text("Scrolled"));
    // The wait counts from the fourth entry: the three seconds spent before do not shorten it, as
    // the check after one more second shows.
    AddCount(4);
    FrameOf(1.0);
    EXPECT_EQ("-1", Text("Scrolled"));
    // 1.0 and 1.1 make 2.1 seconds, just past the wait. This frame only sets the position to 0;
    // the steps begin with the next one, 0.0025 each for four entries.
    FrameOf(1.1);
    EXPECT_EQ("0", Text("Scrolled"));
    Frame();
    EXPECT_EQ("0.0025", Text("Scrolled"));
    Frame();
    EXPECT_EQ("0.005", Text("Scrolled"));
}

// A claim is stored as the level it was made at and blocks a share only while it equals the
// current level.
TEST_F(LevelUpTest, ServiceSharesAreRewardedOncePerLevel)
{
    Claims(12, 0, 0);
    Open();
    AnswerIcon();
    AnswerIcon();
    AnswerIcon();
    EXPECT_EQ("12,0,0 sprites share_a_done,share_b,share_c close True input True popup False", Text("Claimed"));
    Share(0);
    EXPECT_EQ("no share", Text("ShareDialogText")) << "share A was claimed at this level";

    Share(1);
    EXPECT_EQ("2 'level 12!'", Text("ShareDialogText"));
    EXPECT_EQ("12,0,0 sprites share_a_done,share_b,share_c close False input True popup False", Text("Claimed"))
        << "the open dialog takes taps; the screen's close stays off";
    // A failed share ends before any request: the player gets the message and the close button
    // back, and the claim stays untouched.
    ShareResult(true);
    EXPECT_EQ("Message:share failed", Text("Dialog"));
    EXPECT_EQ("12,0,0 sprites share_a_done,share_b,share_c close True input True popup False", Text("Claimed"));
    EXPECT_EQ("", Text("Commands"));

    Share(1);
    ShareResult(false);
    // The request number is 121 plus the zero-based share, followed by the level.
    EXPECT_EQ("122 12", Text("Commands"));
    Answer(false);
    EXPECT_EQ("12,0,0 sprites share_a_done,share_b,share_c close True input True popup False", Text("Claimed")) << "a failed reply only gives the close back";

    Share(1);
    ShareResult(false);
    Answer(true);
    // A good reply opens the popup first. The claim is still 0 here and becomes 12 only when the
    // popup has been closed.
    EXPECT_EQ("12,0,0 sprites share_a_done,share_b,share_c close False input True popup True", Text("Claimed"));
    Call("ClosePopup");
    Frame();
    EXPECT_EQ("12,12,0 sprites share_a_done,share_b_done,share_c close True input True popup False", Text("Claimed"));

    // Claims of 12 do not match level 13, so the first share works again without being cleared.
    // The command line below holds just the new request, no longer the answered ones.
    int level = 13;
    Call("Level", { &level });
    Share(0);
    EXPECT_EQ("1 'level 13!'", Text("ShareDialogText")) << "the next level shares again";
    ShareResult(false);
    EXPECT_EQ("121 13", Text("Commands"));
}

// Without a registered scheme the share goes to the web page and earns nothing; with one it asks
// the server first.
TEST_F(LevelUpTest, TheAppShareOpensTheWebWithoutTheAppAndIsRewardedWithIt)
{
    // The opened URLs are kept outside the probe, so they are cleared at both ends. The counts
    // below start from zero, and later tests inherit nothing.
    ResetExternalURLsForTesting();
    Open();
    Share(2);
    EXPECT_EQ("Message:open the app?", Text("Dialog"));
    EXPECT_EQ("", Text("Commands"));
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    // The text and the note are joined by a line break and then percent-encoded: the space becomes
    // %20, the exclamation mark %21, the break %0A and the hash %23.
    EXPECT_EQ("https://chat.example/share?text=level%2012%21%0A%23town", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
    EXPECT_EQ("0,0,0 sprites share_a,share_b,share_c close True input True popup False", Text("Claimed"));

    RegisterOpenableURLSchemeForTesting("chatapp");
    Share(2);
    // The result is dropped on purpose: the dialog has to be got past before the request goes out.
    Text("Dialog");
    EXPECT_EQ("123 12", Text("Commands"));
    EXPECT_EQ("0,0,0 sprites share_a,share_b,share_c close False input False popup False", Text("Claimed"));
    Answer(false);
    EXPECT_EQ("0,0,0 sprites share_a,share_b,share_c close True input True popup False", Text("Claimed"));
    Share(2);
    Text("Dialog");
    Answer(true);
    // Unlike the service shares, the app share books its claim directly on the good reply, with no
    // popup in between.
    EXPECT_EQ("0,0,12 sprites share_a,share_b,share_c_done close True input True popup False", Text("Claimed"));
    // Two app shares have run since the web one, one refused and one accepted, yet only one more
    // URL was opened.
    ASSERT_EQ(2u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ(0u, std::string(GetOpenedExternalURLsForTesting()[1].c_str()).find("chatapp://")) << GetOpenedExternalURLsForTesting()[1].c_str();
    Share(2);
    EXPECT_EQ("none", Text("Dialog")) << "claimed at this level";
    ResetExternalURLsForTesting();
}

// The model is requested only after the intro, and the character becomes tappable once it has been
// answered.
TEST_F(LevelUpTest, TheIntroDoneLoadsTheLeadingCharacterAndCloseGoesBack)
{
    Call("Characters");
    Open();
    EXPECT_NE(std::string::npos, Text("Screen").find("hidden off")) << Text("Screen");
    Call("IntroDone");
    Frame();
    EXPECT_NE(std::string::npos, Text("Screen").find("hidden on")) << Text("Screen");
    EXPECT_EQ("600000.asset", Text("ModelNames")) << "the first kind-0 row";
    Call("AnswerModel");
    EXPECT_EQ("children 1 scale 1 anime 2 tap True", Text("Main"));
    Call("Close");
    EXPECT_EQ("input False loop 0 scenes Town", Text("Status"));
}

// A tap picks one of two reactions at random, so the test walks through seeds until it has seen
// both, for each of the two characters.
TEST_F(LevelUpTest, ATappedCharacterActsUntilItsClipEndsOrRestsFastForHalfASecond)
{
    Call("Characters");
    Open();
    Call("IntroDone");
    Call("AnswerModel");
    Call("BindSecond");
    Frame();
    EXPECT_EQ("2 speed 1", Text("MainState"));
    // The columns are the tap, the state to read, and the animation row with its speed while
    // acting, while resting fast and at rest. The acting row lies six above the rest row: 2 and 8,
    // 3 and 9.
    struct Who { const char* tap; const char* state; const char* acting; const char* fast; const char* rest; } characters[] = {
        { "TapMain", "MainState", "8 speed 1", "2 speed 3", "2 speed 1" },
        { "TapSecond", "SecondState", "9 speed 1", "3 speed 3", "3 speed 1" },
    };
    for (const Who& who : characters)
    {
        bool acted = false, rested = false;
        // Forty is only an upper bound that keeps the loop finite; it stops as soon as both
        // reactions were seen. Seeding before each tap makes a failure repeatable.
        for (int seed = 1; seed <= 40 && !(acted && rested); seed++)
        {
            Call("Seed", { &seed });
            Call(who.tap);
            const std::string after = Text(who.state);
            if (after == who.acting)
            {
                acted = true;
                for (int i = 0; i < 4; i++)
                {
                    // The clips are advanced by a separate call, so each 0.2-second frame is
                    // followed by it. Four rounds give 0.8 seconds for the clip to end, and the
                    // extra frame afterwards lets the screen notice.
                    FrameOf(0.2);
                    Animation::UpdateAll();
                }
                Frame();
                EXPECT_EQ(who.rest, Text(who.state)) << who.tap << ": back to the rest row once the action's clip ended";
            }
            else
            {
                EXPECT_EQ(who.fast, after) << who.tap << " seed " << seed;
                rested = true;
                FrameOf(0.6);
                EXPECT_EQ(who.rest, Text(who.state)) << who.tap << ": normal speed after half a second";
            }
            // Each pass rebuilds the screen, so the next tap starts from rest and not from what
            // the last one left. The final pass also prepares the screen for the second character.
            Call("Drop");
            Call("Reset", { LanguageAsset(kLevelUpTexts) });
            Call("Characters");
            Open();
            Call("IntroDone");
            Call("AnswerModel");
            Call("BindSecond");
            Frame();
        }
        EXPECT_TRUE(acted && rested) << who.tap << ": both reactions within 40 seeds";
    }
}
