// The animated town menu, hosted: a menu of the probe's making with one-second clips, the
// server's status reply answered by the case, the stored launch link.
#include <string>
#include <gtest/gtest.h>
#include "Runtime/Animation/Animation.h"
#include "Tests/Support/GameProbeTestFixture.h"

namespace
{
    // Drives a hosted town menu through named probe calls and compares the text the probe reports,
    // so one check covers a whole group of switches, badges or clips. Make builds a menu and runs
    // one frame for its start; Remake replaces the menu while the probe's stored flags and rows
    // stay for the next one. State that a menu reads at wake or start therefore has to be set
    // before Make. Step moves game time and the legacy clips together.
    class MenuAnimationTest : public GameProbeSceneTest
    {
    protected:
        MenuAnimationTest() : GameProbeSceneTest("MenuAnimationProbe") {}

        // A fresh menu; its Start runs in the frame.
        void Make()
        {
            Call("Make");
            Frame();
        }
        void Remake()
        {
            Call("DestroyMenu");
            Make();
        }
        // The default flagA of -1 stands for a reply that lacks the record. Arguments go to the
        // probe by address, so the bool is first copied into a MonoBoolean local.
        void Answer(bool succeeded, int flagA = -1, int flagB = 0)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value, &flagA, &flagB });
        }
        void Quest(int state) { Call("QuestState", { &state }); }
        void Tutorial(bool on)
        {
            MonoBoolean value = on ? 1 : 0;
            Call("Tutorial", { &value });
        }
        void Level(int level) { Call("Level", { &level }); }
        // A frame of that length, then the legacy clips advance as the player loop advances them.
        void Step(double seconds)
        {
            // UpdateAll takes no length itself, so the frame has to come first to set it. Scripts
            // in that frame still see the clips as the previous step left them, so a clip's end is
            // noticed one frame later.
            FrameOf(seconds);
            Animation::UpdateAll();
        }
    };
}

TEST_F(MenuAnimationTest, TheStatusReplySetsFlagAAndFlagBOnlyEverTurnsOn)
{
    Make();
    EXPECT_EQ("17", Text("Commands"));
    EXPECT_NE(std::string::npos, Text("Badges").find("statusA False statusB False")) << Text("Badges");
    Answer(true, 1, 1);
    EXPECT_EQ("A True B True", Text("Switches"));
    Frame();
    EXPECT_NE(std::string::npos, Text("Badges").find("statusA True statusB True")) << Text("Badges");

    Remake();
    EXPECT_NE(std::string::npos, Text("Badges").find("statusB True")) << "badge B from the saved flag at start: " << Text("Badges");
    Answer(true, 0, 0);
    EXPECT_EQ("A False B True", Text("Switches")) << "a later 0 leaves B set";

    // Each case starts from A off and B on. The failed reply carries a 1 for A, so A would turn on
    // if its values were applied.
    struct Case { bool succeeded; int a, b; const char* why; } unchanged[] = {
        { false, 1, 0, "a failed reply" },
        { true, -1, 0, "a reply without the record" },
    };
    for (const Case& c : unchanged)
    {
        Remake();
        Answer(c.succeeded, c.a, c.b);
        EXPECT_EQ("A False B True", Text("Switches")) << c.why;
    }
    Remake();
    Call("DestroyMenu");
    Answer(true, 1, 0);
    EXPECT_EQ("A False B True", Text("Switches")) << "a reply after the menu went";
}

TEST_F(MenuAnimationTest, AStoredLaunchLinkIsReportedOnlyWithItsParameter)
{
    // A link with a code goes out as command 127 with that value, ahead of 17, and is then removed
    // from storage. Other links stay stored, and an empty one stays an empty text.
    struct Case { const char* link; const char* commands; const char* kept; } cases[] = {
        { "duroz://open?other=1", "17", "duroz://open?other=1" },
        { "duroz://open?other=1&code=AB12", "127 AB12 | 17", "<none>" },
        { "", "17", "" },
    };
    for (const Case& c : cases)
    {
        Call("Drop");
        Call("Reset");
        Call("StoreLink", { String(c.link) });
        Make();
        EXPECT_EQ(c.commands, Text("Commands")) << c.link;
        EXPECT_EQ(c.kept, Text("StoredLink")) << c.link;
    }
}

TEST_F(MenuAnimationTest, QuestAndGachaBadgesFollowTheStateAndTheTutorial)
{
    Make();
    Quest(2);
    EXPECT_EQ(0u, Text("Badges").find("questA on questB off")) << Text("Badges");
    Quest(3);
    EXPECT_EQ(0u, Text("Badges").find("questA off questB on")) << Text("Badges");
    Quest(1);
    EXPECT_EQ(0u, Text("Badges").find("questA off questB on")) << "other states change nothing: " << Text("Badges");
    Quest(2);

    // The badges refresh once a second; the hub's reset makes it the next frame.
    Tutorial(true);
    FrameOf(0.5);
    EXPECT_EQ("questA on questB off statusA False statusB False gacha off off hidden off", Text("Badges"));
    // 0.5 and 0.6 add up to 1.1 s, past the one-second refresh, so the quest badges change here
    // and not one frame earlier.
    FrameOf(0.6);
    EXPECT_EQ(0u, Text("Badges").find("questA off questB on")) << Text("Badges");
    Tutorial(false);
    Call("ResetTimer");
    Frame();
    EXPECT_EQ("questA off questB on statusA False statusB False gacha on off hidden on", Text("Badges")) << "state 0 of the user data changes nothing";

    // The open gacha rows are read when the menu wakes.
    int first = 5, second = 6;
    MonoBoolean seen = 0;
    Call("Gacha", { &first, &second, &seen });
    Remake();
    EXPECT_NE(std::string::npos, Text("Badges").find("gacha on playing")) << "gacha 6 not yet seen: " << Text("Badges");
    seen = 1;
    Call("Gacha", { &first, &second, &seen });
    Frame();
    EXPECT_NE(std::string::npos, Text("Badges").find("gacha on off")) << Text("Badges");
}

TEST_F(MenuAnimationTest, TheLayoutSwitchesAtLevelTwentyAndTheShopButtonsWaitForTheTutorial)
{
    // The level is set before Make because the layout is chosen for the new menu; 19 and 20 are
    // the two sides of the limit.
    Level(19);
    Make();
    EXPECT_EQ("tab_friends_locked False lock on, tab_minigame_locked False lock on, tab_gacha_locked False lock on", Text("Layout"));
    Call("DestroyMenu");
    Level(20);
    Make();
    EXPECT_EQ("tab_friends True lock off, tab_minigame True lock off, tab_gacha True lock off", Text("Layout"));

    Tutorial(true);
    Call("Coin");
    Call("Exchange");
    // Both presses during the tutorial leave no record, so the pair expected below comes from the
    // later calls alone.
    EXPECT_EQ("", Text("Shop"));
    Tutorial(false);
    Call("Coin");
    Call("Exchange");
    EXPECT_EQ("CoinCategory,ExchangeCategory", Text("Shop"));
}

TEST_F(MenuAnimationTest, TheSideBarSlidesBothWaysAndTurnsBackMidMotion)
{
    Make();
    Call("ToggleSideBar");
    // Each clip reads as speed@time. A clip at speed -1 starts from its end at 1 and runs down to
    // 0, so 0.4 s later the bar stands at 0.6 and the others at 0.4.
    EXPECT_EQ("menu 1@0 still bar -1@1 tabs -1@1,-1@1,-1@1 others 1@0,1@0,1@0", Text("Clips"));
    Step(0.4);
    EXPECT_EQ("menu 1@0 still bar -1@0.6 tabs -1@0.6,-1@0.6,-1@0.6 others 1@0.4,1@0.4,1@0.4", Text("Clips"));
    Call("ToggleSideBar");
    EXPECT_EQ("menu 1@0 still bar 1@0.6 tabs 1@0.6,1@0.6,1@0.6 others -1@0.4,-1@0.4,-1@0.4", Text("Clips")) << "every clip turns back where it is";
    // Each moving clip has 0.4 s left, the bar from 0.6 up to 1 and the others from 0.4 down to 0,
    // so the first step already ends them.
    Step(0.5);
    Step(0.5);

    // At rest above where it last started: the other way.
    Call("ToggleSideBar");
    EXPECT_EQ("menu 1@0 still bar 1@0 tabs 1@0,1@0,1@0 others -1@1,-1@1,-1@1", Text("Clips"));
}

TEST_F(MenuAnimationTest, OpeningPlaysTheMenuBackwardsThenPopsTheSubPanelAndClosingRemovesIt)
{
    Make();
    EXPECT_EQ("1111", Text("Colliders"));
    Call("OpenMenu");
    EXPECT_EQ("0000", Text("Colliders"));
    EXPECT_EQ(0u, Text("Clips").find("menu -1@1 bar")) << Text("Clips");
    EXPECT_NE(std::string::npos, Text("Clips").find("tabs 1@1,1@1,1@1")) << "tabs snapped open: " << Text("Clips");
    EXPECT_EQ("pause", Text("Overlay"));
    EXPECT_EQ("no panel", Text("SubPanel"));
    // Two steps of 0.6 make 1.2 s, longer than the one-second menu clip; the panel is expected
    // after the extra frame that follows.
    Step(0.6);
    Step(0.6);
    Frame();
    EXPECT_EQ("panel playing target menu", Text("SubPanel"));
    Call("OpenMenu");
    EXPECT_EQ("pause", Text("Overlay")) << "already open";

    Call("CloseMenu");
    EXPECT_EQ("1111", Text("Colliders"));
    EXPECT_EQ(0u, Text("Clips").find("menu 1@0 bar")) << Text("Clips");
    EXPECT_EQ("pause,resume", Text("Overlay"));
    EXPECT_NE("no panel", Text("SubPanel")) << "until its reverse clip ends";
    // Four frames of 0.4 make 1.6 s, enough to outlast the one-second reverse clip.
    for (int i = 0; i < 4; i++)
        FrameAfter(0.4);
    EXPECT_EQ("no panel", Text("SubPanel"));
    Call("CloseMenu");
    EXPECT_EQ("pause,resume", Text("Overlay")) << "already closed";
}
