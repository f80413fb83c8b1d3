// The tutorial director hosted: its gates, its steps one at a time on an idle director, and its
// stage loop on a director that runs, over a small town and a request queue the case answers.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"
#include "Tests/Support/GameProbeTestFixture.h"

namespace
{
    // State prints item ids in hexadecimal, so the expected texts below name 0x110000 as 110000
    // and 0x120000 as 120000.
    const int kProductionItem = 0x110000;
    const int kBoughtItem = 0x120000;
    const int kProductItem = 0x200000;

    class TutorialTest : public GameProbeSceneTest
    {
    protected:
        TutorialTest() : GameProbeSceneTest("TutorialProbe") {}

        // An idle director performs just the steps handed to it through Run, which lets a case
        // look at one step alone. A director that isn't idle works through its stages by itself
        // from the stage set with Progress, so Progress has to be called first.
        void Director(bool idle)
        {
            MonoBoolean value = idle ? 1 : 0;
            Call("Director", { &value });
        }
        void Progress(int stage, bool endReported)
        {
            MonoBoolean reported = endReported ? 1 : 0;
            Call("Progress", { &stage, &reported });
        }
        // One signature serves all the steps: the unused arguments go along with their defaults.
        // Numbers are passed by address and strings as managed objects, so the parameters must
        // stay alive until Call returns, which they do here.
        void Run(const char* step, const char* text = "", float x = 0, float y = 0, int number = 0)
        {
            Call("Run", { String(step), String(text), &x, &y, &number });
        }
        void Answer(bool succeeded)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value });
        }
        void Place(int item, int state, float x = 0, float y = 0) { Call("Place", { &item, &state, &x, &y }); }
        void SetState(int index, int state) { Call("SetState", { &index, &state }); }
        void Screen(int screen) { Call("Screen", { &screen }); }
        bool AllowsA(int id) { return Flag("AllowsA", { &id }); }
        bool AllowsB(int action) { return Flag("AllowsB", { &action }); }
        std::string State() { return Text("State"); }
        std::string Events() { return Text("Events"); }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }
        // Frames until the steps logged so far are these, at most n.
        std::string EventsWithin(int n, const std::string& expected)
        {
            // Reading Events also empties the log, so the pieces read after each frame have to be
            // joined with commas to give the whole sequence. The loop ends at the first match; on
            // a mismatch it returns what was gathered, and the failure message shows it.
            std::string seen;
            for (int i = 0; i < n && seen != expected; i++)
            {
                Frame();
                std::string more = Events();
                if (!more.empty())
                    seen += (seen.empty() ? "" : ",") + more;
            }
            return seen;
        }
        // Frames until a request is queued, at most n.
        std::string CommandWithin(int n)
        {
            // The queue is looked at before a frame is run, so a request that is already waiting
            // costs no frame. Reading Commands leaves the request queued for Answer. An empty
            // result means that n frames passed without one.
            for (int i = 0; i < n && Text("Commands").empty(); i++)
                Frame();
            return Text("Commands");
        }
        // Frames until the state names the text, at most n.
        bool FramesUntil(const std::string& text, int n = 20)
        {
            // The state is checked before each frame and once more after the last, so n frames
            // give n + 1 looks and a text that is already there returns without running a frame.
            for (int i = 0; i < n; i++)
            {
                if (State().find(text) != std::string::npos)
                    return true;
                Frame();
            }
            return State().find(text) != std::string::npos;
        }
    };

    // Numbers are padded to two digits: 1 gives tutorial_message_01 and 11 gives
    // tutorial_message_11.
    std::string Key(int n)
    {
        return std::string("tutorial_message_") + (n < 10 ? "0" : "") + std::to_string(n);
    }
}

TEST_F(TutorialTest, WithoutADirectorEveryGateIsOpen)
{
    EXPECT_FALSE(Flag("IsRunning"));
    for (int x : { 0, 1, 2, 5, 10, kBoughtItem, -1 })
    {
        EXPECT_TRUE(AllowsA(x)) << x;
        EXPECT_TRUE(AllowsB(x)) << x;
    }
}

TEST_F(TutorialTest, ADirectorLetsThroughOnlyItsTwoTargets)
{
    Director(true);
    EXPECT_TRUE(Flag("IsRunning"));
    // Both targets are still 0 here, so id 0 and action 0 are the ones let through.
    for (int x : { 0, 1, 2, 5, 7, kBoughtItem })
    {
        EXPECT_EQ(x == 0, AllowsA(x)) << x;
        EXPECT_EQ(x == 0, AllowsB(x)) << x;
    }
    // The two gates are set to different values, so a gate that compared with the other's target
    // would be caught: 0x120000 belongs to AllowsA and 2 to AllowsB.
    int a = kBoughtItem, b = 2;
    Call("SetTargets", { &a, &b });
    EXPECT_TRUE(AllowsA(kBoughtItem));
    EXPECT_FALSE(AllowsA(kProductionItem));
    EXPECT_TRUE(AllowsB(2));
    EXPECT_FALSE(AllowsB(0));

    // A second director takes over; both follow the shared targets.
    Director(true);
    EXPECT_TRUE(Flag("LastIsInstance"));
    EXPECT_TRUE(AllowsB(2));
}

TEST_F(TutorialTest, EndOpensTheGatesAtOnceAndResetsTheShopsTabs)
{
    Call("Hub");
    Director(true);
    // With a running director a second target of 5 would refuse action 3, so AllowsB(3) being true
    // after End shows that the gate no longer looks at the targets.
    int a = 0, b = 5;
    Call("SetTargets", { &a, &b });
    Call("End");
    // IsRunning turns false inside End, while the director's object is still counted until the
    // frame is over. The number of directors is therefore no measure of whether the tutorial runs.
    EXPECT_FALSE(Flag("IsRunning"));
    EXPECT_TRUE(AllowsB(3));
    EXPECT_EQ(1, Int("Directors")) << "the object goes at the end of the frame";
    EXPECT_EQ("tabs 0 0 focus none direction 0", Text("Shop"));
    EXPECT_EQ("MenuState", Text("HubCalls"));
    Frame();
    EXPECT_EQ(0, Int("Directors"));
}

TEST_F(TutorialTest, TheMessageWindowIsOneAndTakesTapsOnlyWhileOneIsAwaited)
{
    Director(true);
    Run("ShowMessageWindow");
    // The second call must finish like the first one, though the window is already there; a step
    // that waited or failed here would stop a stage entered with its window open.
    Run("ShowMessageWindow");
    EXPECT_EQ("ShowMessageWindow done,ShowMessageWindow done", EventsWithin(3, "ShowMessageWindow done,ShowMessageWindow done"));
    // A find result of 0 means that the state starts with this text. The parts after it, such as
    // the targets, are left out of the comparison.
    EXPECT_EQ(0u, State().find("window \"\" | no arrow")) << State();

    Run("ShowMessageAndWaitTap", "first");
    Frames(3);
    EXPECT_EQ("", Events()) << "waiting for the tap";
    EXPECT_EQ(0u, State().find("window \"first\" tappable")) << State();
    Call("TapWindow");
    EXPECT_EQ("ShowMessageAndWaitTap done", EventsWithin(3, "ShowMessageAndWaitTap done"));
    EXPECT_EQ(0u, State().find("window \"first\" |")) << "not tappable once tapped: " << State();
    Run("ShowMessageText", "second");
    EXPECT_EQ("ShowMessageText done", EventsWithin(3, "ShowMessageText done"));
    EXPECT_EQ(0u, State().find("window \"second\" |")) << State();

    Run("HideMessageWindow");
    // Hiding twice checks that the step accepts a window that is already gone.
    Run("HideMessageWindow");
    Frames(3);
    EXPECT_EQ(0u, State().find("no window")) << State();
}

TEST_F(TutorialTest, ArrowsGoOnTheObjectsOnTheTownLayerAndTheShopRowWhenItComes)
{
    Director(true);
    Run("HideArrows");
    EXPECT_EQ("HideArrows done", EventsWithin(3, "HideArrows done")) << "no list yet: nothing";

    // The centre is the mean of the two places: (64 + 0) / 2 = 32 and (40 + 0) / 2 = 20. Stage one
    // pans the camera to this point.
    Place(kProductionItem, 0, 64, 40);
    Place(kProductionItem, 0, 0, 0);
    EXPECT_EQ("32,20", Text("Center"));
    Run("ShowArrows", "", 0, 128);
    EXPECT_EQ("ShowArrows done", EventsWithin(3, "ShowArrows done"));
    // The offset given to the step, (0,128), comes back for both objects with z at -1, so it is
    // relative to each object and not a place in the town.
    EXPECT_NE(std::string::npos, State().find("arrows object0(0,128,-1) town object1(0,128,-1) town")) << State();
    Run("HideArrows");
    EXPECT_EQ("HideArrows done", EventsWithin(3, "HideArrows done"));
    Frame();
    EXPECT_NE(std::string::npos, State().find("no arrow")) << State();

    // The step is started before the shop is open, then has to wait through two further
    // conditions: the shop opening and the row for this item appearing. Its offset of 32 and -10
    // is its own, since zeros are passed.
    Run("ShowArrowOnShopItem", "", 0, 0, kBoughtItem);
    Frames(2);
    Call("OpenShop");
    Frames(2);
    EXPECT_EQ("", Events()) << "the shop lists no such row yet";
    int item = kBoughtItem;
    Call("ShopRow", { &item });
    Frame();
    EXPECT_NE(std::string::npos, State().find("arrows 120000(0,32,-10) |")) << "the first frame the row exists: " << State();
    EXPECT_EQ("ShowArrowOnShopItem done", EventsWithin(2, "ShowArrowOnShopItem done"));
    EXPECT_NE(std::string::npos, State().find("arrows 120000(0,32,-10) |")) << State();
}

TEST_F(TutorialTest, ThePanEasesByATenthAndGivesTouchBack)
{
    Director(true);
    float x = 0, y = 0;
    Call("CameraAt", { &x, &y });
    // Each step covers a tenth of what is left: 10 of 100, then 9 of 90, then 8.1 of 81, which
    // gives the 10, 19 and 27.1 read below. Touch stays off until the pan ends, so a player can't
    // drag against it.
    Run("PanCameraTo", "", 100, 0);
    EXPECT_EQ("10,0,5 touch False", Text("Camera")) << "the first step in the frame it starts";
    Frame();
    EXPECT_EQ("19,0,5 touch False", Text("Camera"));
    Frame();
    EXPECT_EQ("27.1,0,5 touch False", Text("Camera"));
    // The steps shrink by a tenth each time and the 67th is the first below 0.01, so the limit of
    // 100 frames leaves room to spare.
    EXPECT_EQ("PanCameraTo done", EventsWithin(100, "PanCameraTo done"));
    // It stops on the first step under 0.01: 0.096 short, less that step.
    EXPECT_EQ("99.914,0,5 touch True", Text("Camera")) << "z untouched";

    // Only 0.005 is left, so the first step is 0.0005, already below the limit. The camera ends at
    // 99.9955, which prints as 99.996.
    x = 99.995f;
    Call("CameraAt", { &x, &y });
    Run("PanCameraTo", "", 100, 0);
    EXPECT_EQ("99.996,0,5 touch True", Text("Camera")) << "one small step, touch back in the same frame";
    EXPECT_EQ("PanCameraTo done", EventsWithin(2, "PanCameraTo done"));
}

TEST_F(TutorialTest, ServerStepsWaitForTheReplyAndKeepTheStageOnAFailure)
{
    // The record starts at 2 and the step leaves it at 1. The new stage is thus the static counter
    // plus one, written over the record, and not the record raised by one.
    Progress(2, false);
    Director(true);
    Run("AdvanceStage");
    EXPECT_EQ(1, Int("Stage")) << "the static starts at 0 on an idle director";
    EXPECT_EQ(1, Int("RecordStage"));
    EXPECT_EQ("19", Text("Commands"));
    Frames(2);
    EXPECT_EQ("", Events()) << "busy";
    Answer(false);
    EXPECT_EQ("AdvanceStage done", EventsWithin(3, "AdvanceStage done"));
    EXPECT_EQ(1, Int("RecordStage")) << "raised though the server failed";

    // The answer comes in the same frame as the request, before the step has waited at all; it
    // must still finish.
    Run("SendTutorialEnd");
    Answer(false);
    EXPECT_EQ("SendTutorialEnd done", EventsWithin(3, "SendTutorialEnd done"));
    EXPECT_FALSE(Flag("EndRecorded")) << "a failure refreshes nothing";
    Run("SendTutorialEnd");
    Answer(true);
    EXPECT_EQ("SendTutorialEnd done", EventsWithin(3, "SendTutorialEnd done"));
    EXPECT_TRUE(Flag("EndRecorded"));
    // An exclamation mark stands behind a request that was answered with a failure, so this reads
    // as two failures followed by one success.
    EXPECT_EQ("19! 23! 23", Text("Answered"));
}

TEST_F(TutorialTest, FromStageFiveTheLoopFinishesTheRestAndReportsTheEnd)
{
    // From stage 5 the record is raised twice, to 6 and 7, and each raise sends a 19. The closing
    // 23 follows just when the end was not yet reported.
    struct Case
    {
        bool endReported;
        const char* answered;
    } cases[] = { { false, "19 19 23" }, { true, "19 19" } };
    for (const Case& c : cases)
    {
        Call("Reset");
        Progress(5, c.endReported);
        Director(false);
        int frames = 0;
        // The limit of 40 frames keeps a loop that doesn't finish from hanging the test. Each
        // request is answered in the frame it shows up, so waiting for replies adds little to the
        // count.
        while (Flag("IsRunning") && frames++ < 40)
        {
            Frame();
            if (!Text("Commands").empty())
                Answer(true);
        }
        EXPECT_FALSE(Flag("IsRunning")) << c.answered;
        EXPECT_EQ(c.answered, Text("Answered"));
        EXPECT_EQ(7, Int("RecordStage"));
        EXPECT_LT(frames, 15) << "no one-second waits between the stages";
        EXPECT_EQ(0u, State().find("no window | no arrow")) << State();
    }
}

TEST_F(TutorialTest, StageZeroSendsItsStepAndLeavesForTheOpeningAFrameLater)
{
    Progress(0, false);
    // Targets of 7 and 7 are planted beforehand, so reading 0 0 later shows that the stage cleared
    // them.
    int flags = 1, a = 7, b = 7;
    Call("Flags", { &flags });
    Call("SetTargets", { &a, &b });
    Director(false);
    Frame();
    EXPECT_EQ("19", Text("Commands")) << "sent, not waited for";
    EXPECT_EQ(1, Int("RecordStage"));
    EXPECT_EQ("", Text("Scenes"));
    EXPECT_EQ(0u, State().find("no window | no arrow | targets 0 0")) << "a new account starts clean: " << State();
    // No Answer is given before this frame: the scene change must come although request 19 is
    // still open.
    Frame();
    EXPECT_EQ("Scenario", Text("Scenes"));
    EXPECT_EQ("opening back to Town", Text("SceneArgument"));
}

TEST_F(TutorialTest, StageOneLeadsFromTheObjectToTheProductAndBack)
{
    Progress(1, false);
    Place(kProductionItem, 0, 64, 40);
    Place(kProductionItem, 0, 0, 0);
    Director(false);
    ASSERT_TRUE(FramesUntil("tappable"));
    EXPECT_EQ("window \"" + Key(1) + "\" tappable | no arrow | targets 0 0", State());
    Call("TapWindow");
    ASSERT_TRUE(FramesUntil("arrows", 120)) << "after the pan";
    EXPECT_EQ("window \"" + Key(2) + "\" | arrows object0(0,0,-1) town object1(0,0,-1) town | targets 110000 5", State());
    // The last step of a pan is under 0.01 and is a tenth of the rest, so less than 0.1 is left
    // before it. The camera stops a little short of x = 32, and the text begins with 31.9 instead.
    EXPECT_EQ(0u, Text("Camera").find("31.9")) << "the pan ends by the objects' centre: " << Text("Camera");

    // Leaving for screen 4 takes away the window and arrows of the first part and moves the first
    // target from the object to the product.
    Screen(4);
    ASSERT_TRUE(FramesUntil("targets 200000 0"));
    EXPECT_EQ("no window | no arrow | targets 200000 0", State());
    Call("OpenConstruction");
    Frames(3);
    EXPECT_EQ("no window | no arrow | targets 200000 0", State()) << "another mode: keep waiting";
    Call("CloseMode");
    int product = kProductItem;
    Call("OpenProductList", { &product });
    ASSERT_TRUE(FramesUntil("arrows"));
    EXPECT_EQ("no window | arrows 200000(-140,-50,-2) turned 90 | targets 200000 0", State());

    Call("CloseMode");
    Screen(0);
    // Only the second object moves on while the first stays in state 0, so one object in state 6
    // is enough to carry the stage further.
    SetState(1, 6);
    ASSERT_TRUE(FramesUntil(Key(3)));
    EXPECT_EQ("window \"" + Key(3) + "\" | no arrow | targets 200000 0", State());
    SetState(1, 7);
    ASSERT_TRUE(FramesUntil(Key(4)));
    Frame();
    // The extra frame lets the second target reach 7 as well as the message. The first target
    // still names the product, since the later steps leave it alone.
    EXPECT_EQ("window \"" + Key(4) + "\" | no arrow | targets 200000 7", State());
    int collected = 1;
    Call("Flags", { &collected });
    EXPECT_EQ("19", CommandWithin(4));
    Answer(true);
    Frames(5);
    EXPECT_EQ(2, Int("RecordStage"));
    EXPECT_EQ("no window | no arrow | targets 200000 7", State());
    EXPECT_TRUE(Flag("IsRunning")) << "the routine idles until the next director";
    EXPECT_EQ("", Text("Commands"));
}

TEST_F(TutorialTest, StageOneStartsWhereTheObjectsAreAndRestartsWhenTheyGoBack)
{
    struct Case
    {
        int state;
        int key;
        int targetB;
    } cases[] = { { 6, 3, 0 }, { 7, 4, 7 } };
    // State 6 resumes at message 3 and state 7 at message 4. The first target stays 0 in both
    // cases because the steps that would set it were skipped.
    for (const Case& c : cases)
    {
        Call("Reset");
        Progress(1, false);
        Place(kProductionItem, 0);
        Place(kProductionItem, c.state);
        Director(false);
        ASSERT_TRUE(FramesUntil(Key(c.key))) << c.state;
        Frame();
        EXPECT_EQ("window \"" + Key(c.key) + "\" | no arrow | targets 0 " + std::to_string(c.targetB), State()) << c.state;
        // With both objects back in state 0 there is nothing left to resume from, so the guidance
        // has to begin again with message 1.
        SetState(1, 0);
        EXPECT_TRUE(FramesUntil("window \"" + Key(1) + "\" tappable")) << "guidance from step 0: " << State();
    }
}

TEST_F(TutorialTest, StageOneWithoutObjectsEndsAndIsTriedAgainASecondLater)
{
    Progress(1, false);
    Director(false);
    Frames(3);
    EXPECT_EQ("no window | no arrow | targets 0 0", State());
    // The object appears while the director is pausing between two tries, so the next three short
    // frames must not notice it. One frame of 1.1 seconds then carries the pause past its end.
    Place(kProductionItem, 0);
    Frames(3);
    EXPECT_EQ("no window | no arrow | targets 0 0", State()) << "waiting out the second";
    FrameOf(1.1);
    ASSERT_TRUE(FramesUntil("tappable"));
    // A try that found no objects must not count as a finished stage, so no request to raise it
    // may be queued.
    EXPECT_EQ("", Text("Commands"));
}

TEST_F(TutorialTest, StageTwoOpensTheShopOnItsTabAndEndsWhenTheItemIsPlaced)
{
    Progress(2, false);
    Call("Hub");
    Director(false);
    ASSERT_TRUE(FramesUntil("targets 120000 2"));
    EXPECT_EQ("window \"" + Key(5) + "\" | arrows ShopButton(0,70,0) MenuButton(0,70,0) | targets 120000 2", State());
    Frames(2);
    EXPECT_EQ("tabs 1 1 focus none direction 0", Text("Shop")) << "tab 1 before the shop opens";

    // The camera is first put at an unrelated place, so the position read after the shop opens
    // must come from the stage itself.
    float x = 3, y = 4;
    Call("CameraAt", { &x, &y });
    Call("OpenShop");
    ASSERT_TRUE(FramesUntil("targets 120000 0"));
    EXPECT_EQ("tabs 1 1 focus 120000 direction 1", Text("Shop")) << "the shop in front";
    EXPECT_EQ("-544,-160,0 touch True", Text("Camera"));
    Frames(2);
    EXPECT_EQ("no window | arrows MenuButton(0,70,0) | targets 120000 0", State()) << "the first arrow is not tracked";
    int item = kBoughtItem;
    Call("ShopRow", { &item });
    ASSERT_TRUE(FramesUntil("120000(0,32,-10)"));

    // Placing the bought item ends the stage by itself, although no step for it has been reached:
    // the stage was still pointing at the shop row.
    Place(kBoughtItem, 1);
    EXPECT_EQ("19", CommandWithin(4)) << "whatever step the routine is in";
    Answer(true);
    Frames(3);
    EXPECT_EQ(3, Int("RecordStage"));
    // The bar right after MenuButton is part of the text, so an arrow still standing on the shop
    // row would make this fail.
    EXPECT_EQ(0u, State().find("no window | arrows MenuButton(0,70,0) |")) << "the shop row's arrow went: " << State();
}

TEST_F(TutorialTest, StageThreeRestartsWhenTheModeIsLeftAndEndsWithFiveTaps)
{
    Progress(3, false);
    Place(kBoughtItem, 1);
    Director(false);
    ASSERT_TRUE(FramesUntil("arrows"));
    EXPECT_EQ("window \"" + Key(6) + "\" | arrows object0(0,0,-1) town | targets 0 8", State());
    Screen(5);
    Call("OpenConstruction");
    ASSERT_TRUE(FramesUntil("finish(0,60,-1)"));
    EXPECT_EQ("no window | arrows finish(0,60,-1) | targets 0 8", State());
    // The object is still in state 1 when screen 0 returns, so the work counts as not done and the
    // stage goes back to its first message.
    Call("CloseMode");
    Screen(0);
    ASSERT_TRUE(FramesUntil("arrows object0")) << "from step 0 again";
    EXPECT_EQ("window \"" + Key(6) + "\" | arrows object0(0,0,-1) town | targets 0 8", State());

    Screen(5);
    Call("OpenConstruction");
    ASSERT_TRUE(FramesUntil("finish(0,60,-1)"));
    Screen(3);
    ASSERT_TRUE(FramesUntil("no arrow"));
    Call("CloseMode");
    // The state changes before screen 0 returns. The same return with the state still at 1 led
    // back to step 0 above; with 3 it ends the stage.
    SetState(0, 3);
    Screen(0);
    EXPECT_EQ("19", CommandWithin(4));
    Answer(true);
    // Messages 7 to 11 come after the stage has been raised and each needs its own tap. Waiting
    // for the message's own key keeps a tap from being spent on the one before.
    for (int n = 7; n <= 11; n++)
    {
        ASSERT_TRUE(FramesUntil("window \"" + Key(n) + "\" tappable")) << n;
        Call("TapWindow");
    }
    ASSERT_TRUE(FramesUntil("no window"));
    EXPECT_EQ(4, Int("RecordStage"));
}

namespace
{
    // The probe class is the same, but the director comes from the game's content through
    // ContentDirector. The helpers of TutorialTest are not inherited, so the cases here use Call
    // and Text directly.
    class TutorialContentTest : public GameLevelsProbeTest
    {
    protected:
        TutorialContentTest() : GameLevelsProbeTest("TutorialProbe") {}
    };
}

TEST_F(TutorialContentTest, TheGamesDirectorShowsItsWindowTakesTheTapAndPointsAtTheObjects)
{
    int stage = 1, state = 0, item = kProductionItem;
    MonoBoolean reported = 0;
    float x = 0, y = 0;
    Call("Progress", { &stage, &reported });
    Call("Place", { &item, &state, &x, &y });
    Call("ContentDirector");
    std::string shown;
    // The state is stored inside the condition, so the text that ended the search is the one
    // compared afterwards.
    for (int i = 0; i < 20 && (shown = Text("State")).find("tappable") == std::string::npos; i++)
        Frame();
    EXPECT_EQ("window \"tutorial_message_01\" tappable | no arrow | targets 0 0", shown);
    Call("TapWindow");
    // The camera pan lies between the tap and the arrows, hence the limit of 120 frames against 20
    // for the window.
    for (int i = 0; i < 120 && (shown = Text("State")).find("arrows") == std::string::npos; i++)
        Frame();
    EXPECT_EQ("window \"tutorial_message_02\" | arrows object0(0,0,-1) town | targets 110000 5", shown);
}

// A damaged progress record's stage below 0 starts the tutorial as stage 0 does, rather than
// running the last stage's step forever.
TEST_F(TutorialTest, AStageBelowZeroStartsAsStageZero)
{
    for (int stage : { -1, -7 })
    {
        SCOPED_TRACE(stage);
        // Reset gives the second value a fresh start; the scene and the requests of the first
        // would otherwise satisfy the checks.
        Call("Reset");
        Progress(stage, false);
        Director(false);
        Frame();
        EXPECT_EQ("19", Text("Commands"));
        // Both -1 and -7 lead to 1, so the negative stage is replaced and not merely raised by
        // one.
        EXPECT_EQ(1, Int("RecordStage"));
        Frame();
        EXPECT_EQ("Scenario", Text("Scenes"));
    }
}
