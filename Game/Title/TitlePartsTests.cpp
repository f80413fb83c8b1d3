// The typing label, the message sender, the two fitters and the scroll list, hosted: Game.dll
// on the toolkit, frames of a length the case chooses.
#include <string>
#include <gtest/gtest.h>
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Support/GameProbeTestFixture.h"
#include "Tests/Support/PhysicsTestFixture.h"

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
    MonoBoolean kOn = 1;
    MonoBoolean kOff = 0;
    MonoBoolean* B(bool value) { return value ? &kOn : &kOff; }

    class TitlePartsTest : public GameProbeTest
    {
    protected:
        TitlePartsTest() : GameProbeTest("TitlePartsProbe") {}

        // Colliders measure through the physics scene.
        void SetUp() override
        {
            GameProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Running = new PhysicsRunning();
            ASSERT_TRUE(m_Running->started);
            InstallPhysicsManager(Make<PhysicsManager>());
        }

        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Call("Drop");
            GameProbeTest::TearDown();
            if (m_Running != nullptr)
                StopPhysics(m_Running);
        }

        // Frames of 1/fps s until the label shows the whole text; the frame count, or -1.
        int FramesToType(const std::string& text, int fps)
        {
            for (int frame = 1; frame <= 100; frame++)
            {
                FrameOf(1.0 / fps);
                if (Text("Shown") == text)
                    return frame;
            }
            return -1;
        }

        void MakeLabel(const char* shown, int charsPerSecond) { Call("MakeLabel", { String(shown), &charsPerSecond }); }
        void Type(const char* text) { Call("Type", { String(text) }); }
        void MakeSender(const char* function, bool children, bool withTarget) { Call("MakeSender", { String(function), B(children), B(withTarget) }); }
        void Press(bool pressed) { Call("Press", { B(pressed) }); }
        void MakeFitter(const char* sizes, int flow, int line, bool sorted, bool soft)
        {
            Call("MakeFitter", { String(sizes), &flow, &line, B(sorted), B(soft) });
        }
        void MakeTransformFitter(bool left, bool right, bool top, bool bottom, int margin)
        {
            float width = 1136.0f, height = 640.0f;
            Call("MakeTransformFitter", { &width, &height, B(left), B(right), B(top), B(bottom), &margin });
        }
        PhysicsRunning* m_Running = nullptr;

        void MakeList(int flow, bool withGrid) { Call("MakeList", { &flow, B(withGrid) }); }
        void AddRow(const char* name, float width, float height, float dx, bool ownPanel = false)
        {
            Call("AddRow", { String(name), &width, &height, &dx, B(ownPanel) });
        }
    };
}

TEST_F(TitlePartsTest, TheLabelTypesAtItsRateAndNeverFasterThanTheFrames)
{
    // At 60 frames a second a character takes 1/40 s: every second frame, the sixth on frame 11.
    MakeLabel("", 40);
    Type("abcdef");
    EXPECT_EQ(11, FramesToType("abcdef", 60));
    FrameOf(1.0 / 60);
    EXPECT_FALSE(Flag("Typing")) << "done once the whole text shows";
    Call("Drop");

    // Slower frames than characters: one a frame; an escape pair in one step.
    MakeLabel("", 40);
    Type("ab\\nc");
    FrameOf(0.05);
    EXPECT_EQ("a", Text("Shown"));
    FrameOf(0.05);
    EXPECT_EQ("ab", Text("Shown"));
    FrameOf(0.05);
    EXPECT_EQ("ab\\n", Text("Shown"));
    FrameOf(0.05);
    EXPECT_EQ("ab\\nc", Text("Shown"));
    Call("Drop");

    // Finish shows it all; Stop keeps what shows.
    MakeLabel("", 40);
    Type("abcdef");
    FrameOf(0.05);
    Call("StopTyping");
    FrameOf(0.05);
    EXPECT_EQ("a", Text("Shown"));
    EXPECT_FALSE(Flag("Typing"));
    Call("FinishTyping");
    EXPECT_EQ("abcdef", Text("Shown"));
    Call("Drop");

    // Without a call, the label types what it showed when it started; a trailing backslash shows alone.
    MakeLabel("xy\\", 40);
    EXPECT_EQ(3, FramesToType("xy\\", 20));
}

TEST_F(TitlePartsTest, APressAndReleaseWithoutADragSendsTheMessage)
{
    MakeSender("Hit", false, true);
    Press(true);
    Press(false);
    EXPECT_EQ("target<sender", Text("Received")) << "sent once, the sender as argument";
    Call("Drop");

    MakeSender("Hit", false, true);
    Press(true);
    Call("Drag");
    Press(false);
    EXPECT_EQ("", Text("Received")) << "a drag between them disarms";
    Call("Drop");

    MakeSender("", false, true);
    Press(true);
    Press(false);
    EXPECT_EQ("", Text("Received")) << "no function name";
    Call("Drop");

    // The whole hierarchy once, taken before the first send: the child the target adds is not reached.
    MakeSender("Hit", true, true);
    Press(true);
    Press(false);
    EXPECT_EQ("target<sender a<sender b<sender", Text("Received"));
    Call("Drop");

    // No target: the sender's own object.
    MakeSender("Hit", false, false);
    Press(true);
    Press(false);
    EXPECT_EQ("sender<sender", Text("Received"));
}

TEST_F(TitlePartsTest, TheColliderFitterSpacesChildrenByTheirColliders)
{
    struct Case
    {
        const char* what;
        const char* sizes;
        int flow, line;
        bool sorted, soft;
        const char* positions;
    } cases[] = {
        { "a line holds one more than its length", "100x50 120x80 60x40 10x10", 0, 2, false, false, "c3=0,0 c2=100,0 c1=220,0 c0=0,-80" },
        { "no collider: the cell size", "0 0 0", 0, 0, false, false, "c2=0,0 c1=200,0 c0=400,0" },
        { "vertical lines", "100x50 120x80 60x40", 1, 1, false, false, "c2=0,0 c1=0,-50 c0=120,0" },
        { "soft clip starts inside its feather", "100x50 0", 0, 0, false, true, "c1=4,-6 c0=104,-6" },
        { "sorted by name, one line", "100x50 120x80 60x40", 0, 1, true, false, "c2=180,0 c1=60,0 c0=0,0" },
    };
    for (const Case& c : cases)
    {
        MakeFitter(c.sizes, c.flow, c.line, c.sorted, c.soft);
        Call("Reposition");
        EXPECT_TRUE(Flag("RepositionPending")) << c.what << ": before start only the flag";
        EXPECT_EQ(std::string::npos, Text("Positions").find("=1")) << c.what << ": nothing placed yet";
        Frame();
        EXPECT_EQ(c.positions, Text("Positions")) << c.what;
        Call("Drop");
    }
}

TEST_F(TitlePartsTest, TheTransformFitterMovesOnlyTheChosenEdges)
{
    // 1136 x 640: the top edge 320 - 10, the others kept; the grid in the top-left cell.
    MakeTransformFitter(false, false, true, false, 10);
    Frame();
    EXPECT_EQ("edges -200 200 310 -150 panel 0,0,3 grid -150,285,2", Text("Fitted"));
    Call("Drop");

    MakeTransformFitter(true, true, false, true, 4);
    Frame();
    EXPECT_EQ("edges -564 564 150 -316 panel 0,0,3 grid -514,125,2", Text("Fitted"));
    Call("Drop");

    // No flag: nothing moves.
    MakeTransformFitter(false, false, false, false, 4);
    Frame();
    EXPECT_EQ("edges -200 200 150 -150 panel 7,9,3 grid 1,1,2", Text("Fitted"));
}

TEST_F(TitlePartsTest, TheListAdoptsItsItemsOnceAFrameAndReportsTapsByIndex)
{
    MakeList(0, true);
    Frame();
    int fifty = 50;
    Call("AddRows", { &fifty });
    EXPECT_EQ(" | items 50 grid True", Text("Rows")) << "adopted at the next frame";
    Frame();
    const std::string rows = Text("Rows");
    EXPECT_NE(std::string::npos, rows.find("row0:0 row1:1 ")) << rows;
    EXPECT_NE(std::string::npos, rows.find(" row49:49 | items 50")) << rows;
    EXPECT_EQ(std::string::npos, rows.find("scaled")) << rows;
    EXPECT_EQ(std::string::npos, rows.find("no drag relay")) << rows;
    Call("Drop");

    // Removing the first of three renumbers the rest.
    MakeList(0, true);
    int three = 3;
    Call("AddRows", { &three });
    Frame();
    Call("RemoveRow", { String("row0") });
    Frame();
    Call("TapRow", { String("row2") });
    EXPECT_EQ("1", Text("Selected"));
    EXPECT_EQ("row1:0 row2:1 | items 2 grid True", Text("Rows"));
    Call("Drop");

    // Cleared and refilled in one frame: the old rows are off at once, gone at the frame's end.
    MakeList(0, true);
    Call("AddRows", { &three });
    Frame();
    Call("ClearRows");
    AddRow("fresh", 10.0f, 10.0f, 0.0f, true);
    EXPECT_EQ("row0(off):0 row1(off):1 row2(off):2 | items 1 grid True", Text("Rows"));
    Frame();
    EXPECT_EQ("fresh:0 | items 1 grid True", Text("Rows")) << "only the new row, without its own clipping panel";
    Call("Drop");

    // Rows laid out before the list's own start are its children then: each is listed once.
    MakeList(0, true);
    Call("AddRows", { &three });
    Call("Relayout");
    Frame();
    EXPECT_EQ("row0:0 row1:1 row2:2 | items 3 grid True", Text("Rows"));
}

TEST_F(TitlePartsTest, TheIndicatorsShowContentBeyondTheViewport)
{
    // The view clips 400 x 300 about its centre; a row's widget as wide exactly shows neither.
    MakeList(0, true);
    AddRow("row", 400.0f, 100.0f, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ("none", Text("Indicators"));
    Call("Drop");

    MakeList(0, true);
    AddRow("row", 401.0f, 100.0f, 0.5f);
    Frame();
    Frame();
    EXPECT_EQ("right", Text("Indicators")) << "one unit past the right edge";
    Call("Drop");

    MakeList(1, true);
    AddRow("row", 100.0f, 310.0f, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ("up down", Text("Indicators"));
    Call("Drop");

    // Without a grid at wake-up one is added, but the indicators are left as they are.
    MakeList(0, false);
    AddRow("row", 900.0f, 100.0f, 0.0f);
    Frame();
    Call("ShowIndicator", { String("up") });
    Frame();
    Frame();
    EXPECT_EQ("up", Text("Indicators"));
    EXPECT_EQ("row:0 | items 1 grid True", Text("Rows"));
}

TEST_F(TitlePartsTest, TheLabelTypesWholeCodePoints)
{
    // A character outside the basic plane is two UTF-16 units: it shows in one step, never half.
    MakeLabel("", 40);
    Type("a\xF0\x9F\x98\x80z\xF0\x9F\x90\xB1");
    FrameOf(0.05);
    EXPECT_EQ("a", Text("Shown"));
    FrameOf(0.05);
    EXPECT_EQ("a\xF0\x9F\x98\x80", Text("Shown"));
    FrameOf(0.05);
    EXPECT_EQ("a\xF0\x9F\x98\x80z", Text("Shown"));
    FrameOf(0.05);
    EXPECT_EQ("a\xF0\x9F\x98\x80z\xF0\x9F\x90\xB1", Text("Shown"));
    FrameOf(0.05);
    EXPECT_FALSE(Flag("Typing"));
}
