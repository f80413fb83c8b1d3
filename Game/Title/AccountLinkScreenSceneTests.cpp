// The share campaign screen, hosted: the share text fetched once, the three targets rewarding
// once each through their commands, the reward popup, the page's messages and the close.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Every action goes through Call and Text to the probe named in the constructor, and the tests
    // compare the text snapshots it returns. Commands stay unanswered until Answer is called, so a
    // test can look at the screen while one is still running.
    class AccountLinkScreenTest : public GameLevelsProbeTest
    {
    protected:
        AccountLinkScreenTest() : GameLevelsProbeTest("CampaignProbe") {}
        // The pointer must outlive this function, so it is to a member; the address of a local
        // would dangle once the vector is returned.
        std::vector<void*> ResetArguments() override { return { &m_Flags }; }

        // The flags are a bit mask that State prints lowest bit first: 1 reads "flags 100" and 7
        // reads "flags 111".
        void Start(int flags)
        {
            m_Flags = flags;
            Call("Reset", { &m_Flags });
            Frame();
        }
        void Button(const char* which) { Call("Button", { String(which) }); }
        // Without a text a null reference is passed, not an empty string, so a test can tell an
        // answer that brings no text from one that does.
        void Answer(int command, bool failed, const char* text = nullptr)
        {
            MonoBoolean f = failed ? 1 : 0;
            Call("Answer", { &command, &f, text != nullptr ? String(text) : nullptr });
        }
        void DialogEnds(bool failed)
        {
            MonoBoolean f = failed ? 1 : 0;
            Call("DialogEnds", { &f });
        }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }
        std::string Message() { return ToText(ProbeIn(GameProbes(), "DialogProbe", "Latest", {})); }
        void CloseMessage() { ProbeIn(GameProbes(), "DialogProbe", "Close", {}); }
        // Mirrors the expected day rule: whole days since the epoch, and an even day adds " !". So
        // 172800 / 86400 = 2 gets the suffix, while 172799 gives 1 and does not. Taking the time
        // from ServerNow lets the expectation follow the clock the screen uses.
        static std::string Suffixed(const std::string& text, long now) { return (now / 86400) % 2 == 0 ? text + " !" : text; }

        int m_Flags = 0;
    };
}

TEST_F(AccountLinkScreenTest, AShareUsesTheServersTextAndRewardsOnceThroughThePopup)
{
    Start(0);
    EXPECT_EQ("117 " + Text("Language"), Text("Commands")) << "the game's language number";
    // A find result of 0 demands that the state begins with this text; the checks against npos
    // accept it anywhere.
    EXPECT_EQ(0u, Text("State").find("flags 000 icons ,, busy False input True popup False shown True")) << Text("State");

    Button("A");
    Frames(3);
    EXPECT_EQ("none", Text("Dialog")) << "the share waits for the text";
    Answer(117, false, "server text");
    Frames(3);
    long now = std::stol(Text("ServerNow"));
    EXPECT_EQ("1 '" + Suffixed("server text", now) + "'", Text("Dialog"));
    EXPECT_NE(std::string::npos, Text("State").find("busy True input True")) << Text("State");

    // Success of the share dialog is what sends 118, the reward command of target A; 119 and 120
    // belong to B and C.
    DialogEnds(false);
    EXPECT_EQ("118", Text("Commands"));
    Answer(118, false);
    EXPECT_NE(std::string::npos, Text("State").find("flags 000 icons ,, busy True input True popup True")) << "the flag waits for the popup: " << Text("State");
    Call("CloseReward");
    Frame();
    EXPECT_EQ(0u, Text("State").find("flags 100 icons campaign_a_done,, busy False input True popup False")) << Text("State");
    Button("A");
    Frames(3);
    EXPECT_EQ("none", Text("Dialog")) << "a done target does nothing";
}

TEST_F(AccountLinkScreenTest, AFailedShareOrRewardLeavesTheTargetOpen)
{
    Start(1);
    Answer(117, true);
    Button("B");
    Frames(3);
    EXPECT_EQ("2 '" + Suffixed("table text", std::stol(Text("ServerNow"))) + "'", Text("Dialog")) << "a failed 117 keeps the table's text";
    DialogEnds(true);
    EXPECT_EQ("Message:campaign_share_failed", Message());
    // Commands was not read before in this test, so the empty text also shows that the answered
    // 117 is no longer listed.
    EXPECT_EQ("", Text("Commands")) << "a failed post reports nothing";
    EXPECT_NE(std::string::npos, Text("State").find("content False")) << "hidden while the share runs: " << Text("State");
    CloseMessage();
    EXPECT_NE(std::string::npos, Text("State").find("busy False input True")) << Text("State");
    EXPECT_NE(std::string::npos, Text("State").find("content True")) << "the controls come back: " << Text("State");

    // The second try shows that the failed share left B usable. This time the reward command
    // fails, so the only flag set is still the one for A that Start(1) brought.
    Button("B");
    Frames(3);
    DialogEnds(false);
    Answer(119, true);
    EXPECT_EQ(0u, Text("State").find("flags 100 icons campaign_a_done,, busy False input True popup False")) << Text("State");
}

TEST_F(AccountLinkScreenTest, WithEveryTargetDoneNoTextIsFetched)
{
    Start(7);
    EXPECT_EQ("", Text("Commands"));
    EXPECT_EQ(0u, Text("State").find("flags 111 icons campaign_a_done,campaign_b_done,campaign_c_done")) << Text("State");
}

TEST_F(AccountLinkScreenTest, TheAppShareWithoutTheAppOpensTheTextAndReportsNothing)
{
    Start(0);
    // Here 117 succeeds but carries a null text, unlike the failed answer of the test above.
    Answer(117, false, nullptr);
    Button("C");
    Frames(3);
    EXPECT_EQ("Message:campaign_app_notice", Message());
    CloseMessage();
    Frames(2);
    EXPECT_EQ("", Text("Commands")) << "no app: no 120";
    EXPECT_NE(std::string::npos, Text("State").find("flags 000 icons ,, busy False input True")) << Text("State");
}

TEST_F(AccountLinkScreenTest, TheCloseButtonStoresTheTimeAndThePagesCloseDoesNot)
{
    Start(0);
    Call("PageMessage", { String("nothing known") });
    EXPECT_EQ("view", Text("View"));
    Button("close");
    Frames(2);
    // Two frames of 0.3 s give the scene change 0.6 s of game time before the state is read.
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_NE(std::string::npos, Text("State").find("closed at " + Text("ServerNow") + " scenes Town")) << Text("State");

    // The fresh start matters: the time stored by the first half has to be gone for "closed at 0"
    // to mean anything.
    Start(0);
    Call("PageMessage", { String("WebViewClose") });
    Frame();
    EXPECT_EQ("no view", Text("View"));
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_NE(std::string::npos, Text("State").find("closed at 0 scenes Town")) << Text("State");
}

TEST_F(AccountLinkScreenTest, TheScreenIsNotShownDuringTheTutorial)
{
    // m_Flags is still 0 here and merely serves as the stage number.
    Call("TitleStage", { &m_Flags });
    EXPECT_FALSE(Flag("ShouldShow")) << "stage 0";
    int done = 7;
    Call("TitleStage", { &done });
    EXPECT_TRUE(Flag("ShouldShow")) << "outside the main scene";
    Call("ForgetTitleStage");
    EXPECT_TRUE(Flag("ShouldShow"));
}

TEST_F(AccountLinkScreenTest, TheContentsSceneOpensTheDialogFromItsOwnButton)
{
    Call("LoadScene");
    // The level loads in steps, so each round advances the preload and then a frame. The limit of
    // 30 turns a load that never ends into a failure at the assertion below instead of a hang.
    for (int i = 0; i < 30 && Text("Level") != "AccountLinkScene"; i++)
    {
        m_Levels.PreloadStep();
        Frame();
    }
    ASSERT_EQ("AccountLinkScene", Text("Level"));
    Frame();
    EXPECT_EQ("icons campaign_a_open,campaign_b_open,campaign_c_open", Text("ContentScreen"));
    Call("TapContentShareA");
    Frames(3);
    EXPECT_EQ("none", Text("ContentDialog")) << "the share waits for 117";
    Answer(117, false, "from the server");
    Frames(3);
    // The closing quote is left out on purpose: on an even day " !" stands between the text and
    // the quote.
    EXPECT_EQ(0u, Text("ContentDialog").find("'from the server")) << Text("ContentDialog");
    EXPECT_NE(std::string::npos, Text("ContentDialog").find(" entry True")) << Text("ContentDialog");
}
