// Scroll bars, the scroll panel and its relays, and the scroll spring, hosted, on the fake clock
// (frames of 20 ms), driven by the scroll probe's commands (Tests/Managed/UI/ScrollProbe.cs).
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <gtest/gtest.h>
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/UIToolkitTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    // An atlas with a plain sprite and one whose inner rectangle leaves a 10-pixel border left
    // and right; the camera "View" shows one unit per pixel around the origin.
    const char* const kAtlas =
        "atlas S 64 64\n"
        "entry S plain 0 0 8 8\n"
        "inner S framed 0 16 40 24 10 16 20 24\n"
        "view\n";

    class UIScrollTest : public UISpriteProbeTest
    {
    protected:
        void SetUp() override
        {
            UISpriteProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("ScrollProbe", "Make");
            Scroll(kAtlas);
        }
        std::string Scroll(const std::string& script) { return ProbeText("ScrollProbe", "Run", { String(script) }); }
        // A bar on the object NAME below the root over two sprites of the kinds given.
        void MakeBar(const std::string& name, const std::string& background = "sprite", const std::string& backgroundSprite = "plain")
        {
            const std::string back = backgroundSprite == "plain" && background == "sprite"
                ? "sprite " + name + "/Back S plain\n"
                : "kind " + background + " " + name + "/Back S " + backgroundSprite + "\n";
            Scroll("object " + name + "\n" + back + "sprite " + name + "/Front S plain\nbar " + name + " " + name + "/Back " + name + "/Front");
        }
        void Frames(int count)
        {
            for (int i = 0; i < count; i++)
                FrameAfter(0.02);
        }
        // The content position's and the clip centre's x and y.
        struct Scrolled
        {
            float x = 0, y = 0, clipX = 0, clipY = 0, clipW = 0, clipH = 0;
        };
        Scrolled Where()
        {
            std::string text = Scroll("scrolled");
            for (char& c : text)
            {
                if (c == '(' || c == ')' || c == ',' || c == '|')
                    c = ' ';
            }
            std::istringstream in(text);
            Scrolled s;
            float z = 0;
            in >> s.x >> s.y >> z >> s.clipX >> s.clipY >> s.clipW >> s.clipH;
            return s;
        }
    };
}

TEST_F(UIScrollTest, ABarPlacesItsForegroundFromValueSizeAndDirection)
{
    struct Case
    {
        const char* setup;
        const char* back;
        const char* front;
    };
    const char* const horizontal = "MiddleLeft (0,0,0) (200,20,1)";
    const Case cases[] = {
        { "bar-value B 0", horizontal, "MiddleLeft (0,0,0) (50,20,1)" },
        { "bar-value B 1", horizontal, "MiddleLeft (150,0,0) (50,20,1)" },
        // 150 pixels free, split evenly.
        { "bar-value B 0.5", horizontal, "MiddleLeft (75,0,0) (50,20,1)" },
        { "bar-value B 0\nbar-inverted B on", horizontal, "MiddleLeft (150,0,0) (50,20,1)" },
        { "scale B/Back 20 200 1\nbar-direction B 1\nbar-value B 1", "UpperCenter (0,0,0) (20,200,1)", "UpperCenter (0,-150,0) (20,50,1)" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setup);
        MakeBar("B");
        Scroll("move B/Back 30 40\nscale B/Back 200 20 1\nbar-size B 0.25\n" + std::string(c.setup) + "\nbar-layout B");
        EXPECT_EQ(std::string(c.back) + "\n" + c.front + "\n", Scroll("placed B/Back\nplaced B/Front"));
        Scroll("destroy B");
        Frame();
    }

    // A bordered track narrows the inner track by its border: 180 wide.
    MakeBar("Framed", "bordered", "framed");
    EXPECT_EQ("10,0,10,0\n", Scroll("border Framed/Back"));
    Scroll("scale Framed/Back 200 20 1\nbar-size Framed 0.25\nbar-value Framed 0\nbar-layout Framed");
    EXPECT_EQ("MiddleLeft (10,0,0) (45,20,1)\n", Scroll("placed Framed/Front"));
    Scroll("bar-value Framed 1\nbar-layout Framed");
    EXPECT_EQ("MiddleLeft (145,0,0) (45,20,1)\n", Scroll("placed Framed/Front"));
}

TEST_F(UIScrollTest, ValueAndSizeAreClampedAndReportOnlyChanges)
{
    MakeBar("B");
    EXPECT_EQ("0 1 False 0\n", Scroll("bar-state B"));
    EXPECT_EQ("1 1 True 1\n", Scroll("bar-value B 1.7\nbar-state B"));
    EXPECT_EQ("1 1 True 0\n", Scroll("bar-value B 1\nbar-state B"));
    EXPECT_EQ("0 1 True 1\n", Scroll("bar-value B -0.5\nbar-state B"));
    EXPECT_EQ("0 0.5 True 1\n", Scroll("bar-size B 0.5\nbar-size B 0.5\nbar-state B"));
    // The next frame lays it out.
    Scroll("scale B/Back 200 20 1");
    Frame();
    EXPECT_EQ("0 0.5 False 0\n", Scroll("bar-state B"));
    EXPECT_EQ("MiddleLeft (0,0,0) (100,20,1)\n", Scroll("placed B/Front"));
}

TEST_F(UIScrollTest, TurningABarSwapsItsTrackLaysItOutAndRefitsItsBoxes)
{
    MakeBar("B");
    Scroll("scale B/Back 200 20 1\nbar-size B 0.5\nbar-layout B\nbox B/Back\nbox B/Front\nfit-box B/Back\nfit-box B/Front");
    // The boxes follow the pivots: centred right of the left edge, then below the top.
    EXPECT_EQ("0.5,0\n0.5,0\n", Scroll("collider-centre B/Back\ncollider-centre B/Front"));
    Scroll("bar-direction B 1");
    EXPECT_EQ("UpperCenter (0,0,0) (20,200,1)\n", Scroll("placed B/Back"));
    EXPECT_EQ("UpperCenter (0,0,0) (20,100,1)\n", Scroll("placed B/Front"));
    EXPECT_EQ("0,-0.5\n0,-0.5\n", Scroll("collider-centre B/Back\ncollider-centre B/Front"));
    // A track that already stands upright is left as it is, and laid out in the next frame.
    Scroll("bar-direction B 0\nscale B/Back 20 200 1\nbar-direction B 1");
    EXPECT_EQ("MiddleLeft (0,0,0) (20,200,1)\n", Scroll("placed B/Back"));
    Frame();
    EXPECT_EQ("UpperCenter (0,0,0) (20,200,1)\n", Scroll("placed B/Back"));
}

TEST_F(UIScrollTest, AlphaComesFromTheWidgetsAndHidesThemWhenFaint)
{
    Scroll("bar-empty Empty");
    EXPECT_EQ("0\n", Scroll("bar-alpha Empty"));
    MakeBar("B");
    EXPECT_EQ("False\nFalse\n", Scroll("bar-set-alpha B 0.0005\nself-active B/Back\nself-active B/Front"));
    EXPECT_EQ("True\nTrue\n0.002\n", Scroll("bar-set-alpha B 0.002\nself-active B/Back\nself-active B/Front\nbar-alpha B"));
}

TEST_F(UIScrollTest, PressingTheTrackSetsTheValueUnderThePointer)
{
    // A bar as long as its track has no range: every point means 0.
    MakeBar("Full");
    Scroll("scale Full/Back 200 20 1\nbar-layout Full");
    for (const char* point : { "0 0", "100 0", "200 0" })
    {
        Scroll("bar-value Full 0.5");
        EXPECT_EQ("0 1\n", Scroll(std::string("bar-point Full ") + point + "\nbar-vs Full")) << point;
    }

    // Through the hooks of the track's box, inverted: the left end of the track is value 1.
    MakeBar("B");
    Scroll("scale B/Back 200 20 1\nbar-size B 0.25\nbar-inverted B on\nbar-layout B\nbox B/Back\nfit-box B/Back");
    Frame();
    Scroll("bar-state B");
    EXPECT_EQ("1 0.25 True 1\n", Scroll("hook-press B/Back 161 240\nbar-state B"));
    Scroll("bar-inverted B off");
    // The middle of the track: (100 - 25) / 150 = 0.5.
    EXPECT_EQ("0.5 0.25 True 1\n", Scroll("hook-press B/Back 260 240\nbar-state B"));
}

TEST_F(UIScrollTest, ThePanelSetsItsBarsFromTheContentAndTheClip)
{
    struct Case
    {
        const char* setup;
        const char* horizontal;
        const char* vertical;
    };
    const Case cases[] = {
        // Margins from the plain bounds horizontally, from the widened ones vertically.
        { "clip 3 0 0 200 200\nfeather 10 10\nscale Panel/Content 400 400 1", "0.5 0.52381", "0.5 0.47619" },
        { "clip 3 0 0 200 200\nfeather 10 10\nscale Panel/Content 100 100 1", "0 1", "0 1" },
        { "clip 1 0 0 200 200\nscale Panel/Content 400 400 1\nmove Panel/Content 0 -100", "0.5 0.5", "0 0.5" },
        { "clip 3 0 0 200 200\nfeather 10 10\nscale Panel/Content 400 400 1\nmove Panel/Content 0 -100", "0.5 0.52381", "0.04545 0.47619" },
    };
    MakeBar("H");
    MakeBar("V");
    Scroll("scroll H V\nwidget Panel/Content A 0");
    Frames(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setup);
        Scroll(std::string(c.setup) + "\nrefresh-bars on");
        EXPECT_EQ(std::string(c.horizontal) + "\n" + c.vertical + "\n", Scroll("bar-vs H\nbar-vs V"));
        EXPECT_EQ("(0,0,0) | 0,0,200,200\n", Scroll("scrolled")) << "the panel's own writes move nothing";
    }
}

TEST_F(UIScrollTest, DragAmountsMoveContentAndClipOppositeWays)
{
    Scroll("scroll\nclip 1 0 -100 200 200\nwidget Panel/Content A 0\nscale Panel/Content 200 400 1\nmove Panel/Content 0 -200");
    Scroll("drag-amount 0 1 off");
    EXPECT_EQ("(0,200,0) | 0,-300,200,200\n", Scroll("scrolled"));
    Scroll("drag-amount 0 0 off");
    EXPECT_EQ("(0,0,0) | 0,-100,200,200\n", Scroll("scrolled"));
    Scroll("move-relative 0 50 0");
    EXPECT_EQ("(0,50,0) | 0,-150,200,200\n", Scroll("scrolled"));

    // A running spring stops.
    Scroll("spring Panel 0 100 0 10");
    EXPECT_EQ("running (0,100,0)\nidle\n", Scroll("spring-running\ndrag-amount 0 0 off\nspring-running"));

    // Content of no height: nothing moves.
    Scroll("scale Panel/Content 200 0 1\nreset\ndrag-amount 0 1 off");
    EXPECT_EQ("(0,0,0) | 0,-100,200,200\n", Scroll("scrolled")) << "the cached bounds went at reset";
}

TEST_F(UIScrollTest, ContentOfNoWidthIsNeverMoved)
{
    Scroll("scroll\nclip 1 0 -100 200 200\nwidget Panel/Content A 0\nscale Panel/Content 0 400 1");
    Scroll("drag-amount 0 1 off\nreset");
    EXPECT_EQ("(0,0,0) | 0,-100,200,200\n", Scroll("scrolled"));
}

TEST_F(UIScrollTest, CanDragMeasuresAgainstTheClipOrTheWholeScreen)
{
    Scroll("scroll\nwidget Panel/Content A 0\nscale Panel/Content 400 100 1");
    EXPECT_EQ("True\n", Scroll("can-drag")) << "without lockWhenFitting";
    Scroll("lock-fitting on");
    EXPECT_EQ("False\n", Scroll("can-drag")) << "400 wide inside 320 on each side of an unclipped panel";
    Scroll("clip 1 0 0 200 200\nrefresh-bars on");
    EXPECT_EQ("True\n", Scroll("can-drag"));
    Scroll("axis 0 1 1");
    EXPECT_EQ("False\n", Scroll("can-drag")) << "x locked";
}

TEST_F(UIScrollTest, DraggingBuildsMomentumAndGlidesAfterRelease)
{
    Scroll("scroll\nclip 1 0 0 200 200\nwidget Panel/Content A 0\nscale Panel/Content 400 400 1\nbox Panel/Content");
    Frames(1);
    Scroll("press 160 240\ndrag 170 240");
    EXPECT_EQ("(2.345,0,0)\n", Scroll("momentum"));
    EXPECT_EQ("UnlessMoved\n", Scroll("tap-policy"));
    EXPECT_FLOAT_EQ(10.0f, Where().x);
    EXPECT_FLOAT_EQ(-10.0f, Where().clipX);
    Scroll("release");
    EXPECT_EQ("1\n", Scroll("drags-ended"));
    // It glides on, slowing, until the momentum is spent.
    float last = Where().x;
    Frames(1);
    const float first = Where().x - last;
    EXPECT_GT(first, 0.0f);
    last = Where().x;
    Frames(1);
    EXPECT_GT(Where().x - last, 0.0f);
    EXPECT_LT(Where().x - last, first);
    Frames(150);
    EXPECT_EQ("(0,0,0)\n", Scroll("momentum"));
    const Scrolled rest = Where();
    EXPECT_FLOAT_EQ(0.0f, rest.x + rest.clipX) << "the clip moved the other way by as much";
    EXPECT_EQ(200.0f, rest.clipW);
}

TEST_F(UIScrollTest, PastTheEdgeGlideAndSpringSpringsBackAndTheOthersHoldAtOnce)
{
    // Content 400 high, its top at the clip's top: dragging down goes past the edge.
    const char* setup = "scroll\nclip 1 0 0 200 200\nwidget Panel/Content A 0\nscale Panel/Content 200 400 1\nmove Panel/Content 0 -100";
    Scroll(setup);
    Frames(1);
    Scroll("press 160 240\ndrag 160 210");
    EXPECT_FLOAT_EQ(-30.0f, Where().y) << "GlideAndSpring lets it go past";
    Scroll("release");
    EXPECT_EQ("running (0,", Scroll("spring-running").substr(0, 11)) << "towards the clip's top";
    Frames(100);
    EXPECT_EQ("idle\n", Scroll("spring-running"));
    const Scrolled back = Where();
    EXPECT_NEAR(0.0f, back.y, 1e-4f);
    EXPECT_NEAR(0.0f, back.clipY, 1e-4f);

    for (const char* inertia : { "0", "1" })
    {
        SCOPED_TRACE(inertia);
        Scroll("destroy Panel/Content");
        Frame();
        Scroll(std::string("inertia ") + inertia + "\nwidget Panel/Content A 0\nscale Panel/Content 200 400 1\nmove Panel/Content 0 -100");
        const float start = Where().y;
        Scroll("press 160 240\ndrag 160 210");
        EXPECT_NEAR(start, Where().y, 1e-4f) << "held inside at once";
        EXPECT_EQ("(0,0,0)\n", Scroll("momentum"));
        Scroll("release");
        EXPECT_EQ("idle\n", Scroll("spring-running"));
    }
}

TEST_F(UIScrollTest, WheelMotionFeedsTheGlideAndAReversalDropsWhatGathered)
{
    Scroll("scroll\nclip 1 0 0 200 200\nwidget Panel/Content A 0\nscale Panel/Content 400 400 1\nkeep-inside off");
    Frames(1);
    Scroll("wheel 5");
    Frames(3);
    EXPECT_EQ("(0,0,0) | 0,0,200,200\n", Scroll("scrolled")) << "wheelFactor 0 ignores the wheel";

    // +2 then -1: the -1 alone remains, so the content moves up and right.
    Scroll("wheel-factor 1\nwheel 2\nwheel -1");
    Frames(1);
    const Scrolled moved = Where();
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_GT(moved.y, 0.0f);
}

TEST_F(UIScrollTest, BarsFadeAsTheirAxisNeedsThem)
{
    MakeBar("H");
    MakeBar("V");
    // Overflowing vertically only.
    Scroll("scroll H V\nclip 1 0 0 200 200\nwidget Panel/Content A 0\nscale Panel/Content 100 400 1");
    Frames(1);
    EXPECT_EQ("0\n1\n", Scroll("bar-alpha H\nbar-alpha V")) << "Start sets each bar";
    EXPECT_EQ("False\nTrue\n", Scroll("self-active H/Front\nself-active V/Front"));

    // Made to fit, the vertical bar fades out at 3 a second: gone after a third of a second.
    Scroll("scale Panel/Content 100 100 1\nrefresh-bars on");
    float alpha = 1.0f;
    int frames = 0;
    while (alpha > 0.0f && frames < 40)
    {
        FrameAfter(0.02);
        frames++;
        const float expected = std::max(0.0f, alpha - 0.02f * 3.0f);
        alpha = std::strtof(Scroll("bar-alpha V").c_str(), nullptr);
        ASSERT_FLOAT_EQ(expected, alpha) << "frame " << frames;
    }
    EXPECT_EQ(17, frames);
    EXPECT_EQ("False\n", Scroll("self-active V/Front"));

    // Overflowing again, it fades in at 6 a second.
    Scroll("scale Panel/Content 100 400 1\nrefresh-bars on");
    FrameAfter(0.02);
    EXPECT_FLOAT_EQ(0.12f, std::strtof(Scroll("bar-alpha V").c_str(), nullptr));
}

TEST_F(UIScrollTest, WhileDraggingBarsShowOnlyForTheDraggingPointer)
{
    MakeBar("V");
    Scroll("scroll none V\nvisibility 2\nclip 1 0 0 200 200\nwidget Panel/Content A 0\nscale Panel/Content 100 400 1");
    Frames(1);
    Scroll("bar-set-alpha V 0");
    Scroll("press 160 240 3");
    Frames(2);
    EXPECT_EQ("0\n", Scroll("bar-alpha V")) << "a press alone shows nothing";
    Scroll("drag 160 250");
    Frames(2);
    const float shown = std::strtof(Scroll("bar-alpha V").c_str(), nullptr);
    EXPECT_GT(shown, 0.0f);
    Scroll("release 4");
    Frames(1);
    EXPECT_GT(std::strtof(Scroll("bar-alpha V").c_str(), nullptr), shown) << "another pointer's release";
    Scroll("release 3");
    const float before = std::strtof(Scroll("bar-alpha V").c_str(), nullptr);
    Frames(1);
    EXPECT_LT(std::strtof(Scroll("bar-alpha V").c_str(), nullptr), before);

    // Always: the frames leave the alpha alone.
    Scroll("visibility 0\nbar-set-alpha V 0.5");
    Frames(3);
    EXPECT_EQ("0.5\n", Scroll("bar-alpha V"));
}

TEST_F(UIScrollTest, RelaysFindTheirPanelAndForwardOnlyWhileLive)
{
    Scroll("scroll\nclip 1 0 0 200 200\nwidget Panel/Content A 0\nscale Panel/Content 400 400 1\nrelay Panel/Content\nobject Loose\nrelay Loose");
    Frames(1);
    EXPECT_EQ("Panel\nnone\n", Scroll("relay-panel Panel/Content\nrelay-panel Loose"));

    // A disabled relay hands nothing on.
    Scroll("relay-enabled Panel/Content off\npress 160 240\nsend Panel/Content PressChanged false");
    EXPECT_EQ("0\n", Scroll("drags-ended"));
    Scroll("relay-enabled Panel/Content on\nsend Panel/Content PressChanged false");
    EXPECT_EQ("1\n", Scroll("drags-ended"));

    // An older scene's reference: a panel is made where none is, and the reference goes.
    Scroll("object Legacy\nobject Item\nrelay Item legacy Legacy");
    EXPECT_EQ("Legacy\n", Scroll("relay-panel Item"));
    Frames(2);
}

TEST_F(UIScrollTest, TheSpringArrivesExactlyAndMovesTheClipTheOtherWay)
{
    Scroll("clip 1 0 0 200 200\nspring Panel 0 100 0 10");
    EXPECT_EQ("True 0 (0,100,0) (0,0,0)\n", Scroll("spring-state Panel"));
    FrameAfter(0.02);
    EXPECT_EQ("True 0.5", Scroll("spring-state Panel").substr(0, 8));
    int frames = 1;
    while (Scroll("spring-state Panel").substr(0, 4) == "True" && frames < 200)
    {
        const Scrolled s = Where();
        ASSERT_FLOAT_EQ(0.0f, s.x + s.clipX);
        ASSERT_FLOAT_EQ(0.0f, s.y + s.clipY) << "frame " << frames;
        ASSERT_EQ(200.0f, s.clipW);
        ASSERT_EQ(200.0f, s.clipH);
        FrameAfter(0.02);
        frames++;
    }
    EXPECT_LT(frames, 200);
    EXPECT_EQ("False 0.5 (0,100,0) (0,100,0)\n", Scroll("spring-state Panel"));
    EXPECT_FLOAT_EQ(-100.0f, Where().clipY);

    // Retargeted while running, it keeps its arrival distance.
    Scroll("spring Panel 0 0 0 10");
    FrameAfter(0.02);
    Scroll("spring Panel 0 50 0 10");
    EXPECT_EQ("True 0.5 (0,50,0) ", Scroll("spring-state Panel").substr(0, 18));

    // Started on its target, it snaps and stops at the first step.
    Scroll("object Still\nmove Still 5 5\nspring Still 5 5 0 10");
    FrameAfter(0.02);
    EXPECT_EQ("False 0 (5,5,0) (5,5,0)\n", Scroll("spring-state Still"));

    // Without a panel, only the object moves.
    Scroll("object Loose\nspring Loose 10 0 0 10");
    for (int i = 0; i < 100; i++)
        FrameAfter(0.02);
    const std::string loose = Scroll("spring-state Loose");
    EXPECT_EQ("False ", loose.substr(0, 6));
    EXPECT_NE(std::string::npos, loose.find(" (10,0,0) (10,0,0)\n")) << loose;
}

// The type-out and the chat box on the sprite probe's block font (letters a to f) and labels.
TEST_F(UIScrollTest, ATypeOutRevealsOneCharacterAtATimeAndPausesAfterASentence)
{
    Scroll("font F\nlabel Panel/L F\nlabel-set Panel/L text ca.d\ntypeout Panel/L 0");
    FrameAfter(0.02);
    EXPECT_EQ("1 \"c\"\n", Scroll("typeout-state Panel/L")) << "rate 0 is stored as 1: a character a second";
    FrameAfter(0.5);
    EXPECT_EQ("1 \"c\"\n", Scroll("typeout-state Panel/L"));
    FrameAfter(0.5);
    EXPECT_EQ("1 \"ca\"\n", Scroll("typeout-state Panel/L"));
    FrameAfter(1.0);
    EXPECT_EQ("1 \"ca.\"\n", Scroll("typeout-state Panel/L"));
    // After the full stop: four seconds.
    FrameAfter(3.0);
    EXPECT_EQ("1 \"ca.\"\n", Scroll("typeout-state Panel/L"));
    FrameAfter(1.0);
    EXPECT_EQ("1 \"ca.d\"\n", Scroll("typeout-state Panel/L"));
    FrameAfter(1.0);
    Frame();
    EXPECT_EQ("gone \"ca.d\"\n", Scroll("typeout-state Panel/L")) << "all shown: removed";
}

TEST_F(UIScrollTest, AChatBoxMovesSubmittedTextIntoItsLog)
{
    Scroll("chat Panel/Chat log");
    Frame();
    Scroll("chat-type Panel/Chat [ff0000]cab[-]\nchat-submit Panel/Chat");
    EXPECT_EQ("\"\" True 1 cab\n", Scroll("chat-state Panel/Chat")) << "colour codes removed, the entry emptied";
    Scroll("chat-submit Panel/Chat");
    EXPECT_EQ("\"\" True 1 cab\n", Scroll("chat-state Panel/Chat")) << "an empty text adds nothing";
    Scroll("chat Panel/Lonely");
    Frame();
    Scroll("chat-type Panel/Lonely abc\nchat-submit Panel/Lonely");
    EXPECT_EQ("\"abc\" True no-log\n", Scroll("chat-state Panel/Lonely")) << "without a log only the Return is skipped";
}

namespace
{
    // A hint box "Box" of a bordered background (border 8, 6, 8, 6) and a label of five letters
    // (50 font units of the size-10 block font, so unit size 5 x 1) scaled 20 at (10, -7): its
    // printed size is 100 x 20. The pointer through a case's own input manager.
    class UIHintBoxTest : public UIScrollTest
    {
    protected:
        void SetUp() override
        {
            UIScrollTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Input = Make<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            Scroll("inner S box 0 16 40 40 8 22 24 28\nfont F\nobject Panel/Box\nkind bordered Panel/Box/Back S box\n"
                   "label Panel/Box/Text F\nmove Panel/Box/Text 10 -7\nscale Panel/Box/Text 20 20 1\nhint Panel/Box Panel/Box/Text Panel/Box/Back");
            FrameAfter(0.02);
        }
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            UIScrollTest::TearDown();
        }
        InputManager* m_Input = nullptr;
    };
}

TEST_F(UIHintBoxTest, TheBackgroundTakesTheTextTheBorderAndTheLabelsMargin)
{
    EXPECT_EQ("8,6,8,6\n0\n", Scroll("border Panel/Box/Back\nalpha Panel/Box/Text")) << "hidden from Start";
    Scroll("hint-show aaaaa");
    EXPECT_EQ("MiddleCenter (0,0,0) (120,34,1)\n", Scroll("placed Panel/Box/Back"));
}

TEST_F(UIHintBoxTest, ItFadesBySquaredEasedVisibility)
{
    Scroll("hint-show aaaaa");
    FrameAfter(0.05);
    EXPECT_EQ("0.25\n", Scroll("alpha Panel/Box/Text")) << "0.05 s at speed 10: half way, alpha 0.25";
    FrameAfter(0.1);
    EXPECT_EQ("1\n", Scroll("alpha Panel/Box/Text")) << "a step of 0.1 s reaches it";
    EXPECT_EQ("1 ", Scroll("hint-state Panel/Box").substr(0, 2));
    Scroll("hint-show");
    for (int i = 0; i < 100; i++)
        FrameAfter(0.02);
    EXPECT_EQ("0\n", Scroll("alpha Panel/Box/Text")) << "exactly 0";
    // Hidden: a quarter of its size up and left, at one and a half times its size.
    const std::string state = Scroll("hint-state Panel/Box");
    EXPECT_NE(std::string::npos, state.find(" (1.5,1.5,1.5)")) << state;
}

TEST_F(UIHintBoxTest, ThePointerAtTheRightEdgeKeepsTheBoxOnTheScreen)
{
    m_Input->SetMousePosition(Vector2f(320.0f, 300.0f));
    Scroll("hint-show aaaaa");
    for (int i = 0; i < 40; i++)
        FrameAfter(0.02);
    // Through the camera "View" (z -10, one unit a pixel): 320 - 120 = 200 from the left, 40
    // right of the centre; 300 - 240 = 60 up.
    EXPECT_EQ("1 (40,60,-10) (1,1,1)\n", Scroll("hint-state Panel/Box"));
}

TEST_F(UIHintBoxTest, TheLastSetUpWinsAndWithoutALabelEveryTextHides)
{
    Scroll("label Panel/Text2 F\nobject Panel/Second\nhint Panel/Second Panel/Text2 none\nhint-show aaaaa");
    for (int i = 0; i < 40; i++)
        FrameAfter(0.02);
    EXPECT_EQ("1 ", Scroll("hint-state Panel/Second").substr(0, 2)) << "the later box took the text";
    EXPECT_EQ("0 ", Scroll("hint-state Panel/Box").substr(0, 2)) << "the earlier one is no longer reached";
    // Destroying the earlier one clears the instance: the next text reaches nobody.
    Scroll("destroy-hint Panel/Box\nhint-show");
    for (int i = 0; i < 40; i++)
        FrameAfter(0.02);
    EXPECT_EQ("1 ", Scroll("hint-state Panel/Second").substr(0, 2));

    Scroll("object Panel/Bare\nhint Panel/Bare none none\nhint-show aaaaa");
    for (int i = 0; i < 40; i++)
        FrameAfter(0.02);
    EXPECT_EQ("0 ", Scroll("hint-state Panel/Bare").substr(0, 2)) << "no label: every text hides";
}
