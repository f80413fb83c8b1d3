// Flip-book quads and the skinned-part combiner, hosted: pages, parts, bones and materials made
// by the probe (Tests/Managed/Plugins/CharacterMeshProbe.cs) and read back as text.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameProbeTestFixture.h"

namespace character_mesh_tests
{
    // Swaps two pieces of global state for the length of a test, the graphics device and its
    // capabilities, so TearDown has to put both back or later tests would inherit them.
    class CharacterMeshTest : public GameProbeTest
    {
    protected:
        CharacterMeshTest() : GameProbeTest("CharacterMeshProbe") {}

        void SetUp() override
        {
            GameProbeTest::SetUp();
            // A skipped or failed base set-up returns with m_DeviceSet still false, which keeps
            // TearDown from restoring capabilities that were not saved.
            if (IsSkipped() || HasFatalFailure())
                return;
            // Materials need a shader the device supports, and their pages a texture property.
            m_SavedCaps = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            SetGfxDevice(&m_Device);
            m_DeviceSet = true;
            Call("Reset");
        }
        void TearDown() override
        {
            // The probe drops its objects while the base fixture and the device are still up; the
            // device goes last.
            if (GameProbes() != nullptr)
                Call("Drop");
            GameProbeTest::TearDown();
            if (m_DeviceSet)
            {
                // The global pointer refers to a member of this fixture, so it is cleared before
                // the fixture is destroyed.
                SetGfxDevice(nullptr);
                GetGraphicsCaps() = m_SavedCaps;
            }
        }

        // Arguments go by address, so their order and their int or float types have to agree with
        // what the probe's Sheet takes.
        static void Sheet(int width, int height, int pages, float frameWidth, float frameHeight, int frames, float duration)
        {
            Call("Sheet", { &width, &height, &pages, &frameWidth, &frameHeight, &frames, &duration });
        }
        static std::string FrameRect(int frame) { return Text("FrameRect", { &frame }); }
        // The spec lists parts separated by spaces, each a sort key with an optional colon and
        // comma-separated bone names, as in "3.0:hip,spine".
        static void Model(const char* spec) { Call("Model", { String(spec) }); }

        ShaderStateDevice m_Device;
        GraphicsCapabilities m_SavedCaps;
        bool m_DeviceSet = false;
    };
}

using namespace character_mesh_tests;

TEST_F(CharacterMeshTest, APageHoldsItsGridOfFramesCountedFromTheTop)
{
    Sheet(256, 256, 1, 64.0f, 64.0f, 16, 0.1f);
    Frame();
    EXPECT_EQ(16, Int("FramesHeld"));
    EXPECT_EQ("0 1 0.25 -0.25", FrameRect(0));
    // 256 / 64 gives 4 columns, so frame 5 is column 1, row 1: x = 0.25 and y = 1 - 0.25 = 0.75.
    // The height is negative because rows run down from the top.
    EXPECT_EQ("0.25 0.75 0.25 -0.25", FrameRect(5));
    EXPECT_EQ("0.75 0.25 0.25 -0.25", FrameRect(15));
    // Frame 0 on the quad: (x, y + h), (x + w, y + h), (x, y), (x + w, y) over the pivot at the bottom middle.
    EXPECT_EQ("-32,0 32,0 -32,64 32,64", Text("Vertices"));
    EXPECT_EQ("0,0.75 0.25,0.75 0,1 0.25,1", Text("Uvs"));
    EXPECT_FALSE(Flag("Shadows"));
    for (int i = 0; i < 5; i++)
        FrameOf(0.1);
    EXPECT_EQ(5, Int("Frame"));
    EXPECT_EQ("0.25,0.5 0.5,0.5 0.25,0.75 0.5,0.75", Text("Uvs"));
}

TEST_F(CharacterMeshTest, FramesOnTheSecondPageSwitchTheMaterialOnce)
{
    Sheet(256, 256, 2, 64.0f, 64.0f, 20, 0.1f);
    Frame();
    EXPECT_EQ(20, Int("FramesHeld"));
    // A page holds 16 cells, so frame 16 is cell 0 of page 1 and frame 19 is cell 3, at x = 0.75.
    EXPECT_EQ(FrameRect(0), FrameRect(16)) << "the second page starts its own grid";
    EXPECT_EQ("0.75 1 0.25 -0.25", FrameRect(19));
    for (int i = 0; i < 15; i++)
        FrameOf(0.1);
    EXPECT_EQ(15, Int("Frame"));
    EXPECT_EQ(0, Int("Page"));
    FrameOf(0.1);
    EXPECT_EQ(16, Int("Frame"));
    EXPECT_EQ(1, Int("Page"));
    // Frames of the same page leave the renderer's material alone.
    Call("OtherMaterial");
    FrameOf(0.1);
    // Page reads -1 while the foreign material is on the renderer. Frame 17 stays on page 1 and so
    // does not reassign it; the loop back to frame 0 changes page and does.
    EXPECT_EQ(-1, Int("Page"));
    for (int i = 0; i < 3; i++)
        FrameOf(0.1);
    EXPECT_EQ(0, Int("Frame")) << "the animation loops";
    EXPECT_EQ(0, Int("Page"));
}

TEST_F(CharacterMeshTest, AFrameShorterThanTheUpdateStepsOnceAndKeepsTheRest)
{
    Sheet(256, 256, 1, 64.0f, 64.0f, 16, 0.1f);
    Frame();
    FrameOf(0.25);
    // 0.25 covers two durations of 0.1 but steps once, leaving 0.15. The next update steps with no
    // time added and leaves 0.05, and a further 0.01 makes only 0.06.
    EXPECT_EQ(1, Int("Frame"));
    FrameOf(0.0);
    EXPECT_EQ(2, Int("Frame")) << "the excess stays in the timer";
    FrameOf(0.0);
    EXPECT_EQ(2, Int("Frame"));
    FrameOf(0.01);
    EXPECT_EQ(2, Int("Frame"));
}

TEST_F(CharacterMeshTest, PagesThatCannotHoldTheFramesKeepWhatTheyHold)
{
    struct Case { int width; int height; int pages; int frames; int held; const char* what; };
    // A page too small for one whole frame still counts as one cell; otherwise the cells limit the
    // count, as 128 / 64 squared gives 4 per page.
    const Case cases[] = {
        { 32, 256, 1, 4, 1, "a page narrower than a frame" },
        { 256, 32, 1, 4, 1, "a page lower than a frame" },
        { 128, 128, 1, 9, 4, "more frames than one page's cells" },
        { 128, 128, 2, 12, 8, "more frames than two pages' cells" },
    };
    for (const Case& c : cases)
    {
        Call("Reset");
        Sheet(c.width, c.height, c.pages, 64.0f, 64.0f, c.frames, 0.1f);
        Frame();
        EXPECT_EQ(c.held, Int("FramesHeld")) << c.what;
        // One update more than the frames held wraps past the end: 4 held ends on frame 1, 1 held
        // on frame 0.
        for (int i = 0; i < c.held + 1; i++)
            FrameOf(0.1);
        EXPECT_EQ(1 % c.held, Int("Frame")) << c.what << ": the animation loops over the frames held";
    }
}

TEST_F(CharacterMeshTest, AFadeBlendsTheVertexColourThenSwitchesItselfOff)
{
    // The 100 second frame duration keeps the flip-book on frame 0 while the fade runs.
    Sheet(256, 256, 1, 64.0f, 64.0f, 16, 100.0f);
    Frame();
    EXPECT_EQ("1 1 1 1", Text("Color"));
    float from = 1.0f, to = 0.0f, duration = 1.0f;
    Call("Fade", { &from, &to, &duration });
    FrameOf(0.25);
    EXPECT_EQ("1 0.75 0.75 0.75", Text("Color"));
    EXPECT_TRUE(Flag("Fading"));
    // Four steps of 0.25 add up to exactly 1.0 in floating point, so the fade ends on the last
    // one.
    for (int i = 0; i < 3; i++)
        FrameOf(0.25);
    EXPECT_EQ("1 0 0 0", Text("Color"));
    EXPECT_FALSE(Flag("Fading"));

    float zero = 0.0f, half = 0.5f;
    // With a zero duration the first update finishes the fade, however short that update is.
    Call("Fade", { &half, &half, &zero });
    EXPECT_EQ("1 0 0 0", Text("Color")) << "nothing changes before the next update";
    FrameOf(0.01);
    EXPECT_EQ("1 0 0 0.5", Text("Color"));
    EXPECT_FALSE(Flag("Fading"));
}

TEST_F(CharacterMeshTest, PartsMergeDeepestFirstAndEqualKeysKeepTheirOrder)
{
    Model("2.0 5.0 3.5");
    EXPECT_EQ("0 180 0", Text("ModelAngles"));
    Frame();
    // Larger keys come first: 5.0 is part 1, 3.5 is part 2 and 2.0 is part 0.
    EXPECT_EQ("1 2 0", Text("Merged"));
    EXPECT_EQ("1 no shadows", Text("Drawn")) << "the first sorted part's material";

    Call("Reset");
    Model("1.5 4.0 1.5 1.5");
    Frame();
    // Parts 0, 2 and 3 share the key 1.5, so only a stable order gives 0 2 3 after part 1.
    EXPECT_EQ("1 0 2 3", Text("Merged"));
    Call("Recombine");
    EXPECT_EQ("1 0 2 3", Text("Merged")) << "merging again keeps the order";
}

TEST_F(CharacterMeshTest, AModelOfOnePartIsLeftAlone)
{
    Model("2.0");
    Frame();
    EXPECT_EQ("none: part0", Text("Merged"));
}

TEST_F(CharacterMeshTest, BonesOfOneNameAreSharedWithTheFirstPartsBindPose)
{
    Model("3.0:hip,spine 1.0:spine,arm");
    Frame();
    EXPECT_EQ("0 1", Text("Merged"));
    // Each entry reads as bone@part,slot, naming where the bind pose came from. Both parts have
    // spine, but it appears once, with part 0's pose, so part 1's slots 0 and 1 become merged
    // bones 1 and 2.
    EXPECT_EQ("hip@0,0 spine@0,1 arm@1,1", Text("Bones"));
    // Part 0's vertices use hip, spine, hip; part 1's spine, arm, spine; the weightless
    // influences 2 and 3 keep 7 and 9.
    EXPECT_EQ("0,0,7,9 1,0,7,9 0,0,7,9 1,0,7,9 2,0,7,9 1,0,7,9", Text("Influences"));
}
