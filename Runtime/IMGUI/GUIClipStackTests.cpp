// Nested GUI clips: where pushed rects land, how the event's mouse follows the local space, the
// point and rect conversions through the GUI matrix, the unbalanced-use errors, and what a
// repaint loads into the device.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Support/HeapAllocationCount.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    const Vector2f kNoOffset(0.0f, 0.0f);

    // The default type is neither a repaint nor a wheel, used or ignored event, so a test that
    // leaves it alone does not load a projection, gets local deltas and has an unbalanced End
    // reported.
    InputEvent MouseAt(float x, float y, int type = kEventMouseDown)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        return event;
    }

    // EXPECT rather than ASSERT, so one failure still shows the other three values.
    void ExpectRect(const Rectf& expected, const Rectf& actual, const char* what)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
        EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
        EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
        EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
    }

    // A z of 0 makes the matrix singular although x and y still map normally.
    Matrix4x4f Scaled(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(x, y, z));
        return m;
    }
}

TEST(GUIClipStackTest, TheBaseEntryHasTheScreenOriginAndAPushedClipItsOwn)
{
    GUIClipStack clips;
    InputEvent event = MouseAt(15.0f, 20.0f);
    clips.Begin(event);
    ExpectRect(Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), clips.GetTopmostRect(), "base physical");
    // The visible rect starts at minus the scroll offset, here -10000, which for the base equals
    // its physical position.
    ExpectRect(Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), clips.GetVisibleRect(), "base visible");
    EXPECT_EQ(Vector2f(15.0f, 20.0f), event.mousePosition);
    EXPECT_TRUE(clips.IsMouseInsideClip());

    clips.Push(event, Rectf(10.0f, 10.0f, 100.0f, 100.0f), kNoOffset, kNoOffset, false);
    ExpectRect(Rectf(10.0f, 10.0f, 100.0f, 100.0f), clips.GetTopmostRect(), "physical");
    ExpectRect(Rectf(10.0f, 10.0f, 100.0f, 100.0f), clips.GetTopRect(), "as pushed");
    ExpectRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f), clips.GetVisibleRect(), "visible");
    // (15, 20) less the clip's origin (10, 10).
    EXPECT_EQ(Vector2f(5.0f, 10.0f), event.mousePosition);
    EXPECT_TRUE(clips.IsMouseInsideClip());

    // A scrolled child inside it: local origin moves by the scroll, the visible rect the other way.
    clips.Push(event, Rectf(20.0f, 30.0f, 50.0f, 50.0f), Vector2f(-4.0f, -6.0f), kNoOffset, false);
    // The child's rect is relative to its parent: 20 + 10 and 30 + 10. Its own scroll does not
    // move the physical rect.
    ExpectRect(Rectf(30.0f, 40.0f, 50.0f, 50.0f), clips.GetTopmostRect(), "child physical");
    ExpectRect(Rectf(4.0f, 6.0f, 50.0f, 50.0f), clips.GetVisibleRect(), "child visible");
    // Scroll and position both come off: 15 + 4 - 30 = -11 and 20 + 6 - 40 = -14.
    EXPECT_EQ(Vector2f(-11.0f, -14.0f), event.mousePosition);
    EXPECT_FALSE(clips.IsMouseInsideClip()) << "(15, 20) is left of and above (30, 40)";

    clips.Pop(event);
    // Popping computes the mouse anew from the absolute position, so the value from before the
    // push comes back exactly.
    EXPECT_EQ(Vector2f(5.0f, 10.0f), event.mousePosition);
    clips.Pop(event);
    // The stack is balanced again, so End takes the base entry without an error and leaves none.
    clips.End(event);
    EXPECT_EQ(Vector2f(15.0f, 20.0f), event.mousePosition);
    EXPECT_EQ(0, clips.GetCount());
}

// Every pass of every frame begins a stack: once it has held its entries, passes need no heap,
// not even after an exception cleared it.
TEST(GUIClipStackTest, PassesAfterTheFirstTakeNoHeapMemory)
{
    if (!HeapAllocationCountScope::Available())
        GTEST_SKIP() << "heap allocations are seen through the address sanitizer only";
    GUIClipStack clips;
    InputEvent event = MouseAt(15.0f, 20.0f);
    // End restores the event's mouse, so each run of the lambda starts from the same input.
    auto pass = [&] {
        clips.Begin(event);
        clips.Push(event, Rectf(10.0f, 10.0f, 100.0f, 100.0f), kNoOffset, kNoOffset, false);
        clips.Pop(event);
        clips.End(event);
    };
    // This pass grows the array to its two entries, the most that any pass here needs. It has to
    // run before counting starts.
    pass();
    HeapAllocationCountScope heap;
    pass();
    // Stands for a pass broken off by an exception: Clear takes the place of End, and the pass
    // after it must find the memory still there.
    clips.Begin(event);
    clips.Clear();
    pass();
    EXPECT_EQ(0u, heap.Count());
    EXPECT_EQ(0, clips.GetCount());
}

TEST(GUIClipStackTest, AChildIsCutAtItsParentsEdgesAndNeverGetsANegativeSize)
{
    GUIClipStack clips;
    InputEvent event = MouseAt(0.0f, 0.0f);
    clips.Begin(event);
    // The parent covers 100 to 150 on both axes; the sums below start from that.
    clips.Push(event, Rectf(100.0f, 100.0f, 50.0f, 50.0f), kNoOffset, kNoOffset, false);

    // Starting 20 left of and 10 above the parent: cut there, the scroll takes up the cut, so a
    // local point keeps its screen place.
    clips.Push(event, Rectf(-20.0f, -10.0f, 40.0f, 100.0f), kNoOffset, kNoOffset, false);
    // On x the rect runs from 80 to 120 and is cut to 100 to 120. On y it runs from 90 to 190 and
    // is cut at both ends to 100 to 150.
    ExpectRect(Rectf(100.0f, 100.0f, 20.0f, 50.0f), clips.GetTopmostRect(), "cut");
    // The cut moved into the scroll as (-20, -10), so the visible part starts at local (20, 10).
    ExpectRect(Rectf(20.0f, 10.0f, 20.0f, 50.0f), clips.GetVisibleRect(), "visible after the cut");
    // Local (0, 0) is now outside the visible part but still maps to where the uncut rect began:
    // 100 - 20 and 100 - 10.
    EXPECT_EQ(Vector2f(80.0f, 90.0f), clips.UnclipPoint(Vector2f(0.0f, 0.0f)));
    clips.Pop(event);

    // Beyond the right edge, below the bottom edge, and off the top left corner.
    const Rectf outside[] = { Rectf(60.0f, 0.0f, 10.0f, 10.0f), Rectf(0.0f, 70.0f, 10.0f, 10.0f), Rectf(-40.0f, -40.0f, 10.0f, 10.0f) };
    for (const Rectf& rect : outside)
    {
        clips.Push(event, rect, kNoOffset, kNoOffset, false);
        const Rectf cut = clips.GetTopmostRect();
        EXPECT_GE(cut.width, 0.0f);
        EXPECT_GE(cut.height, 0.0f);
        // The first rect loses only its width and the second only its height, while the third
        // loses both, hence the or.
        EXPECT_TRUE(cut.width == 0.0f || cut.height == 0.0f) << rect.x << ", " << rect.y;
        EXPECT_FALSE(clips.IsMouseInsideClip());
        clips.Pop(event);
    }
}

TEST(GUIClipStackTest, ClipRectTakesOffTheAccumulatedScrollAndUnclipRectTheTopsOwn)
{
    GUIClipStack clips;
    // A layout event goes through the same rect arithmetic as a repaint but leaves the device
    // alone.
    InputEvent event = MouseAt(0.0f, 0.0f, kEventLayout);
    clips.Begin(event);
    clips.Push(event, Rectf(10.0f, 20.0f, 100.0f, 100.0f), Vector2f(1.0f, 2.0f), Vector2f(3.0f, 4.0f), false);
    // The render offsets and the reset flag are set on purpose: they go into the projection only
    // and must not show in the rects below.
    clips.Push(event, Rectf(5.0f, 5.0f, 50.0f, 50.0f), Vector2f(-1.0f, -1.0f), Vector2f(1.0f, 1.0f), true);
    // The parent's scroll moves the child: 5 + 10 + 1 and 5 + 20 + 2.
    const Rectf child = clips.GetTopmostRect();
    EXPECT_EQ(16.0f, child.x);
    EXPECT_EQ(27.0f, child.y);
    // Accumulated scroll (0, 1); the top's own (-1, -1).
    ExpectRect(Rectf(100.0f - 0.0f - 16.0f, 100.0f - 1.0f - 27.0f, 7.0f, 8.0f), clips.ClipRect(Rectf(100.0f, 100.0f, 7.0f, 8.0f)), "clip rect");
    // The position is (-1 + 16, -1 + 27) = (15, 26). The parent's scroll is already part of 16 and
    // 27 and is not added again.
    ExpectRect(Rectf(0.0f - 1.0f + 16.0f, 0.0f - 1.0f + 27.0f, 7.0f, 8.0f), clips.UnclipRect(Rectf(0.0f, 0.0f, 7.0f, 8.0f)), "unclip rect");
}

TEST(GUIClipStackTest, TheGUIMatrixScalesTheLocalSpaceAndASingularOneIsRefused)
{
    LogEntryCapture log;
    GUIClipStack clips;
    InputEvent event = MouseAt(10.0f, 10.0f);
    clips.Begin(event);
    clips.SetMatrix(event, Scaled(2.0f, 2.0f, 1.0f));
    // The inverse matrix halves the point; the base's position and scroll then cancel, so 10
    // becomes 5.
    EXPECT_EQ(Vector2f(5.0f, 5.0f), clips.ClipPoint(Vector2f(10.0f, 10.0f)));
    EXPECT_EQ(Vector2f(10.0f, 10.0f), clips.UnclipPoint(Vector2f(5.0f, 5.0f)));
    EXPECT_EQ(Vector2f(5.0f, 5.0f), event.mousePosition) << "the matrix re-expresses the event's mouse";
    EXPECT_TRUE(log.Entries().empty());

    // The x and y scales alone would be usable. The zero on z is what leaves the matrix without an
    // inverse.
    clips.SetMatrix(event, Scaled(3.0f, 3.0f, 0.0f));
    EXPECT_EQ(1, log.Count("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"));
    EXPECT_EQ(2.0f, clips.GetMatrix()[0]) << "the previous matrix stays";
    // Shows that the inverse was kept too, not just the matrix: a scale of 3 would give 3.33 here.
    EXPECT_EQ(Vector2f(5.0f, 5.0f), clips.ClipPoint(Vector2f(10.0f, 10.0f)));
}

TEST(GUIClipStackTest, AScrollWheelKeepsItsDeltaAndOtherEventsGetTheLocalMouseDelta)
{
    // Both types run through the same calls, so the difference in the middle comes from the type
    // alone.
    for (int type : { (int)kEventScrollWheel, (int)kEventMouseDrag })
    {
        GUIClipStack clips;
        InputEvent event = MouseAt(50.0f, 50.0f, type);
        // Begin derives the previous mouse from this: (50, 50) - (0, 3) = (50, 47).
        event.delta = Vector2f(0.0f, 3.0f);
        clips.Begin(event);
        clips.Push(event, Rectf(10.0f, 10.0f, 100.0f, 100.0f), kNoOffset, kNoOffset, false);
        clips.SetMatrix(event, Scaled(2.0f, 2.0f, 1.0f));
        // The drag's delta is the difference of two local points: (50 / 2 - 10) - (47 / 2 - 10) =
        // 15 - 13.5 = 1.5. The clip's origin cancels out and the scale remains.
        EXPECT_EQ(type == kEventScrollWheel ? 3.0f : 1.5f, event.delta.y) << "type " << type;
        clips.Pop(event);
        clips.End(event);
        // End works the delta out from the two absolute positions, 50 - 47 = 3, which for the
        // wheel equals the value it kept all along.
        EXPECT_EQ(Vector2f(0.0f, 3.0f), event.delta) << "type " << type;
        EXPECT_EQ(Vector2f(50.0f, 50.0f), event.mousePosition);
    }
}

TEST(GUIClipStackTest, UnbalancedUseIsReportedWordForWordAndLeavesTheStackSound)
{
    LogEntryCapture log;
    GUIClipStack clips;
    InputEvent event = MouseAt(7.0f, 8.0f);
    // Begin has not run yet, so these calls meet an empty stack and must answer with zeros instead
    // of reading a top entry.
    EXPECT_EQ(Vector2f(0.0f, 0.0f), clips.ClipPoint(Vector2f(3.0f, 3.0f)));
    ExpectRect(Rectf(), clips.GetTopRect(), "empty top");
    ExpectRect(Rectf(), clips.GetTopmostRect(), "empty topmost");
    ExpectRect(Rectf(), clips.ClipRect(Rectf(1.0f, 2.0f, 3.0f, 4.0f)), "empty clip rect");

    clips.Push(event, Rectf(0.0f, 0.0f, 1.0f, 1.0f), kNoOffset, kNoOffset, false);
    EXPECT_EQ(1, log.Count("GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(0, clips.GetCount());
    // Without a base entry End reports and returns before it touches the event, so (7, 8) is still
    // there for the Begin below.
    clips.End(event);
    EXPECT_EQ(1, log.Count("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)"));

    clips.Begin(event);
    // The base entry alone does not count as poppable; only End takes it off.
    clips.Pop(event);
    EXPECT_EQ(1, log.Count("Invalid GUIClip stack popping"));
    EXPECT_EQ(1, clips.GetCount()) << "the base entry stays";
    clips.Push(event, Rectf(5.0f, 5.0f, 10.0f, 10.0f), kNoOffset, kNoOffset, false);
    // Two entries are on the stack here. End reports the surplus, removes the top one and still
    // goes on to restore the mouse.
    clips.End(event);
    EXPECT_EQ(1, log.Count("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"));
    EXPECT_EQ(1, clips.GetCount()) << "one entry is removed";
    EXPECT_EQ(Vector2f(7.0f, 8.0f), event.mousePosition) << "the absolute mouse comes back";

    // A used or ignored event ends its pass without a word.
    for (int type : { (int)kEventUsed, (int)kEventIgnore })
    {
        InputEvent quiet = MouseAt(1.0f, 1.0f, type);
        GUIClipStack other;
        // End on an empty stack, which was reported above for a mouse event.
        other.End(quiet);
        other.Begin(quiet);
        other.Push(quiet, Rectf(0.0f, 0.0f, 5.0f, 5.0f), kNoOffset, kNoOffset, false);
        // One clip too many, the other imbalance. The new stack in each round keeps the leftover
        // entry from reaching the next type.
        other.End(quiet);
    }
    // The four messages counted above and nothing more, so the loop added none.
    EXPECT_EQ(4u, log.Entries().size());
}

TEST(GUITextureClipTest, TheClipMatrixMapsTheRectOntoTheOpaqueTexels)
{
    SetGUITextureClipRect(Rectf(100.0f, 50.0f, 200.0f, 100.0f));
    ExpectRect(Rectf(100.0f, 50.0f, 200.0f, 100.0f), GetGUITextureClipRect(), "stored");
    const Matrix4x4f& m = GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(13);
    // The rect's corners land a sixteenth inside the texture's edges: 0.0625 and 1 - 0.0625. The
    // 200 units of width thus spread over 0.875, or 0.004375 per unit.
    const Vector3f topLeft = m.MultiplyPoint3(Vector3f(100.0f, 50.0f, 0.0f));
    const Vector3f bottomRight = m.MultiplyPoint3(Vector3f(300.0f, 150.0f, 0.0f));
    EXPECT_FLOAT_EQ(0.0625f, topLeft.x);
    EXPECT_FLOAT_EQ(0.0625f, topLeft.y);
    EXPECT_FLOAT_EQ(0.9375f, bottomRight.x);
    EXPECT_FLOAT_EQ(0.9375f, bottomRight.y);
    EXPECT_EQ(0.0f, m.Get(2, 2));
    EXPECT_EQ(1.0f, m.Get(2, 3));

    // A zero width and a negative height. Both scales are expected to be plus infinity, so the
    // height must count as zero: dividing by -5 would give a finite negative scale.
    SetGUITextureClipRect(Rectf(0.0f, 0.0f, 0.0f, -5.0f));
    const Matrix4x4f& empty = GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(13);
    EXPECT_TRUE(std::isinf(empty.Get(0, 0)) && empty.Get(0, 0) > 0.0f);
    EXPECT_TRUE(std::isinf(empty.Get(1, 1)) && empty.Get(1, 1) > 0.0f);
}

// On a repaint a local point of the top clip lands on its screen pixel, and the clip-texture
// rect is the visible rect.
TEST(GUITextureClipTest, ARepaintLoadsTheProjectionAndTheClipRectOfTheTopClip)
{
    // A screen left by an earlier test must go first, because the projection is scaled by the
    // installed screen's size whenever no render texture is active.
    ReleaseScreenManager();
    ScreenManager* screen = DUROZ_NEW(ScreenManager, kMemDefault)();
    screen->SetWidthAndHeight(320.0f, 240.0f);
    InstallScreenManager(screen);
    GUIClipStack clips;
    InputEvent event = MouseAt(0.0f, 0.0f, kEventRepaint);
    clips.Begin(event);
    clips.Push(event, Rectf(10.0f, 20.0f, 100.0f, 50.0f), Vector2f(-5.0f, 0.0f), kNoOffset, false);
    // The scroll of -5 makes the visible part start at local x 5.
    ExpectRect(Rectf(5.0f, 0.0f, 100.0f, 50.0f), GetGUITextureClipRect(), "clip rect");

    GfxDevice& device = GetGfxDevice();
    // Read while the pushed clip is on top; the Pop below is a repaint as well and loads the base
    // entry's projection instead.
    const Matrix4x4f viewProjection = device.GetProjectionMatrix() * device.GetViewMatrix();
    struct Case
    {
        Vector2f local, pixel;
    };
    // The visible rect's two opposite corners. The pixel is local + position + scroll: 5 + 10 - 5
    // = 10 and 105 + 10 - 5 = 110 on x, 0 + 20 and 50 + 20 on y.
    const Case cases[] = { { Vector2f(5.0f, 0.0f), Vector2f(10.0f, 20.0f) }, { Vector2f(105.0f, 50.0f), Vector2f(110.0f, 70.0f) } };
    for (const Case& c : cases)
    {
        const Vector4f clip = viewProjection.MultiplyVector4(Vector4f(c.local.x, c.local.y, 0.0f, 1.0f));
        // Normalised device coordinates to pixels, y down.
        EXPECT_NEAR(c.pixel.x, (clip.x / clip.w + 1.0f) * 0.5f * 320.0f, 1e-3f) << c.local.x;
        EXPECT_NEAR(c.pixel.y, (1.0f - clip.y / clip.w) * 0.5f * 240.0f, 1e-3f) << c.local.y;
    }
    clips.Pop(event);
    clips.End(event);
    // Takes the 320 by 240 screen away again, so that later tests do not draw against it.
    ReleaseScreenManager();
}
