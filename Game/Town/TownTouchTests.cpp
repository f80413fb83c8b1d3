// The town's touch screens, hosted: the town camera's drag, coast, pinch, bounds and saved
// views on scripted fingers; the placement screen's rules, bar, markers and commands; the
// store screens. A 1136 x 640 window; the town camera draws one unit to a pixel.
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    MonoBoolean kAnswerYes = 1;
    MonoBoolean kAnswerNo = 0;
    int kMovedX = 105, kMovedY = 100;
    // The phase numbers are those of the engine's touch phases, in the same order.
    const int kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3;

    // The scripted fingers, shared by the two free functions below and by the fixture. The list
    // outlives a test, so SetUp and TearDown both clear it.
    std::vector<ScriptingTouch>& Fingers()
    {
        static std::vector<ScriptingTouch> touches;
        return touches;
    }
    int FingerCount() { return int(Fingers().size()); }
    bool ReadFinger(int index, ScriptingTouch& touch)
    {
        // The range is checked before the index is cast, so a negative one is refused too. On
        // refusal the touch is left as it was.
        if (index < 0 || index >= FingerCount())
            return false;
        touch = Fingers()[size_t(index)];
        return true;
    }

    // The i-th of the space-separated fields.
    std::string Part(const std::string& text, int index)
    {
        // Each round moves past one space, and npos sticks once the fields run out, which gives an
        // empty text. Field 2 of "-164 0 320 -64 0" starts at 7 after two rounds and ends at the
        // space at 10, so it is "320".
        size_t from = 0;
        for (int i = 0; i < index && from != std::string::npos; i++)
            from = text.find(' ', from) == std::string::npos ? std::string::npos : text.find(' ', from) + 1;
        if (from == std::string::npos)
            return "";
        size_t to = text.find(' ', from);
        return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }

    // Only the position is filled in, not a distance travelled: a test describes a movement by
    // giving the same id another position in a later frame.
    ScriptingTouch Finger(int id, float x, float y, int phase = kMoved)
    {
        ScriptingTouch touch{};
        touch.fingerId = id;
        touch.phase = phase;
        touch.position = Vector2f(x, y);
        touch.rawPosition = touch.position;
        touch.tapCount = 1;
        return touch;
    }

    class TownTouchTest : public StartedTownTest
    {
    protected:
        void SetUp() override
        {
            StartedTownTest::SetUp();
            // A skip or fatal failure in the base SetUp only leaves that function, so each derived
            // SetUp has to look for it before it calls into the probes.
            if (IsSkipped() || HasFatalFailure())
                return;
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1136.0f, 640.0f));
            // The hooks are saved before they are replaced, because TearDown writes the whole
            // saved set back.
            m_SavedHooks = GetDeviceBindingHooks();
            GetDeviceBindingHooks().getTouchCount = &FingerCount;
            GetDeviceBindingHooks().readTouch = &ReadFinger;
            Fingers().clear();
            Touch("Reset");
        }
        void TearDown() override
        {
            // GoogleTest runs TearDown even when SetUp stopped early, so the probes may be absent
            // here. What the touch probe holds is dropped before the base takes the town down.
            if (GameProbes() != nullptr)
                Touch("Drop");
            GetDeviceBindingHooks() = m_SavedHooks;
            Fingers().clear();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            StartedTownTest::TearDown();
        }

        static MonoObject* Touch(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownTouchProbe", method, std::move(arguments));
        }
        static std::string TouchText(const char* method, std::vector<void*> arguments = {})
        {
            return TextOf(Touch(method, std::move(arguments)));
        }
        static bool TouchFlag(const char* method, std::vector<void*> arguments = {})
        {
            return FlagOf(Touch(method, std::move(arguments)));
        }

        // One frame with these fingers down.
        void With(std::vector<ScriptingTouch> touches)
        {
            // The list is replaced as a whole and stays in force: frames run later through Frame
            // or Send still see these fingers, until the next With or Lifted.
            Fingers() = std::move(touches);
            FrameOf(1.0 / 30.0);
        }
        // Here a lift is the finger missing from the frame, not a touch in the ended phase. Tests
        // that need that phase pass kEnded themselves.
        void Lifted() { With({}); }

        static void Kind(int id, int category, int w = 1, int h = 1)
        {
            Call("Kind", { &id, &category, &w, &h });
        }
        // Ends (of constructions and cycles) an hour from now.
        static void Put(int id, int x, int y, int state = 0, int variant = 0)
        {
            int area = 1, endIn = 3600, valueA = 0;
            Call("Put", { &id, &area, &x, &y, &state, &variant, &endIn, &valueA });
        }
        // Money, coins, owned limit, flippable, removable, never stored, attributes.
        static void Rules(int id, int money, int coins, int maxOwned, int flip, int remove, int neverStore, int attributes = 1)
        {
            Touch("KindRules", { &id, &money, &coins, &maxOwned, &flip, &remove, &neverStore, &attributes });
        }

    private:
        DeviceBindingHooks m_SavedHooks{};
    };

    // The town camera at the origin with its controller (zoom 100 to 1000); bounds far away.
    class TownCameraTest : public TownTouchTest
    {
    protected:
        void SetUp() override
        {
            TownTouchTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            float x = 0.0f, y = 0.0f;
            // The cameras come before the controller, so that it finds the town's camera when it
            // starts.
            Touch("Cameras", { &x, &y });
            MakeController();
        }
        // Kept apart from SetUp because the saved views are tested by dropping the controller and
        // making another. The frame lets the new one start and take its view.
        void MakeController()
        {
            float minSize = 100.0f, maxSize = 1000.0f;
            Touch("Controller", { &minSize, &maxSize });
            Frame();
        }
        // Five fields: the camera's x and y, its size, and the coasting velocity in x and y. The
        // size is half the visible height, so 320 in the 640-pixel window makes one unit a pixel.
        static std::string View() { return TouchText("View"); }
        static std::string WorldUnder(float x, float y) { return TouchText("WorldUnder", { &x, &y }); }
    };
}

TEST_F(TownCameraTest, ADragPastTheThresholdKeepsTheWorldPointUnderTheFingerThenCoasts)
{
    // The window's centre shows the world's origin. That makes it the point to follow through the
    // whole drag.
    ASSERT_EQ("0 0", WorldUnder(568.0f, 320.0f));
    With({ Finger(0, 568.0f, 320.0f, kBegan) });
    With({ Finger(0, 607.0f, 320.0f) });
    With({ Finger(0, 607.0f, 320.0f, kStationary) });
    EXPECT_EQ("0 0 320 0 0", View()) << "39 design pixels stay inside the threshold";

    // 609 - 568 is 41 pixels, one past the threshold. The view then catches up with the whole
    // distance, not just the part beyond 40, so the origin lies under the finger again.
    With({ Finger(0, 609.0f, 320.0f) });
    With({ Finger(0, 609.0f, 320.0f, kStationary) });
    EXPECT_EQ("0 0", WorldUnder(609.0f, 320.0f)) << "past 40 the view follows the finger";
    With({ Finger(0, 629.0f, 300.0f) });
    EXPECT_EQ("0 0", WorldUnder(629.0f, 300.0f));
    // The last move was 20 pixels right and 20 down, so the view goes from -41 to -61 and up to
    // 20. The velocity is that step of 20 times 0.8.
    EXPECT_EQ("-61 20 320 -16 16", View()) << "the last delta, damped once while the finger is down";

    Lifted();
    // A free frame damps first and moves afterwards: 16 x 0.8 = 12.8, and -61 - 12.8 = -73.8. The
    // next takes 12.8 x 0.8 = 10.24 further.
    EXPECT_EQ("-73.8 32.8 320 -12.8 12.8", View());
    Lifted();
    EXPECT_EQ("-84.04 43.04 320 -10.24 10.24", View());
    // Together with the two above this makes 50 free frames, leaving 16 x 0.8^50, about 0.00023.
    // Ten more would bring it to about 0.00002, below the 0.0001 at which it is set to zero.
    for (int i = 0; i < 48; i++)
        Lifted();
    // The velocity is read as a number here, so that the rounding of the view's text plays no
    // part.
    EXPECT_NE(0.0f, *static_cast<float*>(mono_object_unbox(Touch("VelocityX")))) << "still above 0.0001 after 50 frames";
    for (int i = 0; i < 10; i++)
        Lifted();
    const std::string stopped = View();
    // Only the two velocity fields are compared, since the place where the coast ends is not what
    // matters.
    EXPECT_EQ(" 0 0", stopped.substr(stopped.size() - 4)) << stopped;
    Lifted();
    EXPECT_EQ(stopped, View()) << "a stopped view stays";
}

// The tap handler's panel is the town's full-screen collider: wherever the camera goes and
// however far it zooms out, a press anywhere on the view reaches it.
TEST_F(TownCameraTest, ThePanelOfTheTapHandlerCoversTheViewWhereverTheCameraLooks)
{
    float panelW = 568.0f, panelH = 320.0f;
    Touch("TouchPanel", { &panelW, &panelH });
    const struct
    {
        // The last view is at the controller's largest size. There the visible half width is 1000
        // x 1136 / 640 = 1775 units, so a panel that kept its place and its 568 x 320 units would
        // miss the corners.
        float x, y, size;
    } views[] = { { 0.0f, 0.0f, 320.0f }, { -544.0f, -160.0f, 320.0f }, { 3000.0f, -2000.0f, 320.0f }, { 3000.0f, -2000.0f, 1000.0f } };
    // The four corners, one pixel inside the window, and its centre.
    const float points[][2] = { { 1.0f, 1.0f }, { 1135.0f, 1.0f }, { 568.0f, 320.0f }, { 1.0f, 639.0f }, { 1135.0f, 639.0f } };
    for (const auto& view : views)
    {
        float x = view.x, y = view.y, size = view.size;
        Touch("MoveCamera", { &x, &y });
        Touch("SetSize", { &size });
        // The panel gets a frame to follow the camera before the presses are tried.
        Frame();
        for (const auto& point : points)
        {
            float px = point[0], py = point[1];
            EXPECT_EQ("panel", TouchText("PanelUnder", { &px, &py }))
                << "camera at " << view.x << "," << view.y << " size " << view.size << ", press at " << px << "," << py;
        }
    }
}

TEST_F(TownCameraTest, ASecondFingerEndsTheDragAndTheNextFramePinches)
{
    With({ Finger(3, 568.0f, 320.0f, kBegan) });
    With({ Finger(3, 668.0f, 320.0f) });
    With({ Finger(3, 668.0f, 320.0f, kStationary) });
    ASSERT_EQ("-100 0 320 -80 0", View());
    With({ Finger(3, 668.0f, 320.0f, kStationary), Finger(7, 468.0f, 320.0f, kBegan) });
    // The coast is the usual one: 80 x 0.8 = 64, so the view goes from -100 to -164. The next
    // frame must not add another 51.2, or the pinch would start on a moving view.
    EXPECT_EQ("-164 0 320 -64 0", View()) << "the drag ends and coasts for that frame";
    With({ Finger(3, 668.0f, 320.0f, kStationary), Finger(7, 468.0f, 320.0f, kStationary) });
    const std::string atPinch = Part(View(), 0);
    ASSERT_EQ("-164", atPinch) << "the pinch begins and moves nothing";

    // 10 pixels further apart: measured once, then applied as size - 2 x 10.
    With({ Finger(7, 463.0f, 320.0f), Finger(3, 673.0f, 320.0f) });
    With({ Finger(7, 463.0f, 320.0f, kStationary), Finger(3, 673.0f, 320.0f, kStationary) });
    // The fingers went from 200 to 210 pixels apart, so the size is 320 - 2 x 10 = 300. They are
    // listed in the other order on purpose: matched by index, each would seem to have jumped
    // across the screen.
    EXPECT_EQ("-164 300", Part(View(), 0) + " " + Part(View(), 2)) << "records found by finger id, in either order";
    // Changes of 0.5 pixels or less gather against the stored positions.
    With({ Finger(7, 463.0f, 320.0f), Finger(3, 673.3f, 320.0f) });
    // 673.3 is only 0.3 from the stored 673, so nothing happens and 673 stays stored. At 673.6 the
    // change is 0.6, which gives 300 - 2 x 0.6 = 298.8. Storing the small step would have lost it.
    EXPECT_EQ("300", Part(View(), 2));
    With({ Finger(7, 463.0f, 320.0f), Finger(3, 673.6f, 320.0f) });
    EXPECT_EQ("298.8", Part(View(), 2));
    // 900 pixels apart against the stored 210.6 would give 298.8 - 2 x 689.4 = -1080, far below
    // the smallest size of 100.
    With({ Finger(7, 100.0f, 320.0f), Finger(3, 1000.0f, 320.0f) });
    EXPECT_EQ("-164 100", Part(View(), 0) + " " + Part(View(), 2)) << "clamped to the scene's minimum";
}

// A tap whose finger lifts the frame before the next tap lands elsewhere: the new finger gets
// the same id, and must not be read as the first one moving there.
TEST_F(TownCameraTest, ATouchThatBeginsWhileOneIsTrackedIsANewFinger)
{
    With({ Finger(0, 868.0f, 50.0f, kBegan) });
    With({ Finger(0, 868.0f, 50.0f, kEnded) });
    // The same id appears 400 pixels left and 210 up from the first tap. Read as a movement, that
    // is far past the threshold of 40 and would throw the view across the map.
    With({ Finger(0, 468.0f, 260.0f, kBegan) });
    With({ Finger(0, 468.0f, 260.0f, kEnded) });
    Lifted();
    Lifted();
    EXPECT_EQ("0 0 320 0 0", View()) << "two taps neither move nor coast the view";

    // The new finger's own drag still moves the view past the threshold.
    With({ Finger(0, 568.0f, 320.0f, kBegan) });
    With({ Finger(0, 668.0f, 320.0f) });
    With({ Finger(0, 668.0f, 320.0f, kStationary) });
    EXPECT_EQ("-100 0 320 -80 0", View());
}

TEST_F(TownCameraTest, InputOffStopsTheViewAndItsCoastAtOnce)
{
    With({ Finger(0, 568.0f, 320.0f, kBegan) });
    With({ Finger(0, 618.0f, 320.0f) });
    With({ Finger(0, 618.0f, 320.0f, kStationary) });
    Lifted();
    // The drag of 50 leaves the view at -50 with a velocity of -40, and one free frame adds -32.
    // The view is therefore still coasting when the input goes off.
    ASSERT_EQ("-82 0 320 -32 0", View());
    Touch("SetInput", { &kAnswerNo });
    Lifted();
    EXPECT_EQ("-82 0 320 0 0", View());
    // This finger travels 132 pixels, well past the threshold, so only the switched-off input can
    // keep the view still.
    With({ Finger(0, 568.0f, 320.0f, kBegan) });
    With({ Finger(0, 700.0f, 320.0f) });
    With({ Finger(0, 700.0f, 320.0f, kStationary) });
    EXPECT_EQ("-82 0 320 0 0", View()) << "touches are ignored";
}

TEST_F(TownCameraTest, ClampingKeepsTheViewInsideTheBoundsOrBetweenSwappedLimits)
{
    struct Case
    {
        // In the order smallest x, smallest y, largest x, largest y. The limits for the camera are
        // these moved inwards by half the view, 568 and 320.
        float bounds[4];
        float x, y;
        const char* expected;
    };
    const Case cases[] = {
        // The first bounds before any map: the y pair is one value, the view may wander.
        { { -700.0f, 700.0f, 700.0f, 700.0f }, 0.0f, 0.0f, "0 380 5" },
        { { -700.0f, 700.0f, 700.0f, 700.0f }, 500.0f, 2000.0f, "132 1020 5" },
        { { -1000.0f, -1000.0f, 1000.0f, 1000.0f }, -900.0f, 900.0f, "-432 680 5" },
        // Narrower than the 1136-unit view: between the swapped limits.
        { { -100.0f, -1000.0f, 100.0f, 1000.0f }, 300.0f, 0.0f, "300 0 5" },
        { { -100.0f, -1000.0f, 100.0f, 1000.0f }, 600.0f, 0.0f, "468 0 5" },
    };
    for (const Case& c : cases)
    {
        float b0 = c.bounds[0], b1 = c.bounds[1], b2 = c.bounds[2], b3 = c.bounds[3], x = c.x, y = c.y, z = 5.0f;
        Touch("SetBounds", { &b0, &b1, &b2, &b3 });
        EXPECT_EQ(c.expected, TouchText("Clamp", { &x, &y, &z })) << b0 << " " << b1 << " " << b2 << " " << b3 << " at " << x << "," << y;
    }
    // At twice the zoom the visible half extents double.
    float b[4] = { -2000.0f, -2000.0f, 2000.0f, 2000.0f }, size = 640.0f, x = 5000.0f, y = 0.0f, z = 0.0f;
    Touch("SetBounds", { &b[0], &b[1], &b[2], &b[3] });
    Touch("SetSize", { &size });
    EXPECT_EQ("864 0 0", TouchText("Clamp", { &x, &y, &z }));
}

TEST_F(TownCameraTest, EachAreaKeepsItsLastViewUntilTheViewsAreCleared)
{
    float size = 500.0f, x = 40.0f, y = 30.0f;
    Touch("MoveCamera", { &x, &y });
    Touch("SetSize", { &size });
    int two = 2, one = 1;
    // The saved view has the size first and the position after it, unlike the text of View.
    EXPECT_EQ("500 40 30", TouchText("Saved", { &one }));
    // The controller is gone while the area changes and the camera moves, so area 1's saved view
    // is not overwritten by the jump to the origin.
    Touch("DropController");
    Touch("SetArea", { &two });
    float zero = 0.0f;
    Touch("MoveCamera", { &zero, &zero });
    MakeController();
    // Area 2 has no saved view and takes the camera as it stands: the position just set, and the
    // size of 500 left from area 1.
    EXPECT_EQ("0 0 500 0 0", View()) << "area 2 starts from the scene's camera";
    Touch("DropController");
    Touch("SetArea", { &one });
    MakeController();
    EXPECT_EQ("40 30 500 0 0", View());
    EXPECT_EQ(7.0f, *static_cast<float*>(mono_object_unbox(Touch("Z")))) << "z is kept";

    Touch("DropController");
    // The area is still 1, whose view of 40, 30 would come back if clearing had left it.
    Touch("ClearViews");
    float sx = 10.0f, sy = 20.0f;
    Touch("MoveCamera", { &sx, &sy });
    MakeController();
    EXPECT_EQ("10 20", View().substr(0, 5)) << "after clearing, the scene's position holds";
}

TEST_F(TownTouchTest, AMissingCameraLogsAndMovesNothing)
{
    // The capture is opened before the controller exists, since its start logs the first of the
    // messages.
    LogEntryCapture log;
    float minSize = 100.0f, maxSize = 1000.0f;
    Touch("Controller", { &minSize, &maxSize });
    Frame();
    Frame();
    Frame();
    // Counts entries and not occurrences, so a message that held the text twice would count once.
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const LogEntryCapture::Entry& entry : log.Entries())
            n += entry.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    };
    // Start's view change and each frame's step.
    EXPECT_EQ(4, count("no UI camera for the town layer")) << log.Describe();
    // The two causes have separate messages: no UI camera at all here, and further down a UI
    // camera whose own camera has been dropped.
    EXPECT_EQ(0, count("has no camera"));

    Touch("DropController");
    float x = 0.0f, y = 0.0f, size = 500.0f;
    Touch("Cameras", { &x, &y });
    Touch("Controller", { &minSize, &maxSize });
    Frame();
    Touch("DropMapCamera");
    Touch("SetSize", { &size });
    EXPECT_EQ(1, count("the town's UI camera has no camera")) << log.Describe();
}

namespace
{
    // The town camera centred on cell (100, 100), the menu hub, and the placement screen
    // opened by the tests after an entry point.
    class PlacementTest : public TownTouchTest
    {
    protected:
        void SetUp() override
        {
            TownTouchTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            int x = 100, y = 100;
            // A placement begins at the cell in the view's centre, so tests that set no place work
            // at (100, 100).
            Touch("MapCameraAtCell", { &x, &y });
            Touch("Menu");
        }
        // Call it after one of the Begin methods, which decide what the screen will place. The
        // frame lets the screen start before anything is sent to it.
        void Open()
        {
            Touch("OpenPlacement");
            Frame();
        }
        static void BeginNew(int id) { Touch("BeginNew", { &id }); }
        static void BeginMoveAt(int x, int y) { Touch("BeginMoveAt", { &x, &y }); }
        static void PlaceAt(int x, int y) { Touch("PlaceAt", { &x, &y }); }
        // Calls a handler by name, as a button would, and runs a frame so that closing and menu
        // changes have happened before the test looks.
        void Send(const char* handler)
        {
            Touch("Send", { String(handler) });
            Frame();
        }
        static bool IsOpen() { return TouchFlag("PlacementOpen"); }
        // A 2 x 2 object of kind 31 at (100, 100) picked up, a one-cell 32 at (103, 100); the
        // 31 flippable, removable and storable when asked.
        void MoveBesideAnother(bool everyButton = false)
        {
            // The 2 x 2 object covers columns 100 and 101, which leaves 102 free between it and
            // the 32 at 103. Kinds and rules are set before the town is built from them.
            Kind(31, 3, 2, 2);
            Kind(32, 3);
            if (everyButton)
                Rules(31, 0, 0, 1, 1, 1, 0);
            Put(31, 100, 100);
            Put(32, 103, 100);
            Call("Build");
            BeginMoveAt(100, 100);
            Open();
        }
        static std::string Commands() { return TouchText("Commands"); }
        static std::string LastCommand()
        {
            const std::string all = Commands();
            const size_t bar = all.rfind(" | ");
            // Skips the three characters of the separator. With a single command or none there is
            // no separator, and the whole text is the answer.
            return bar == std::string::npos ? all : all.substr(bar + 3);
        }
        static std::string Objects() { return Text("Objects"); }
        static std::string Menus() { return TouchText("Menus"); }
        static std::string Dialogs() { return TouchText("Dialogs"); }
        static int Occurrences(const std::string& text, const std::string& piece)
        {
            int n = 0;
            for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
                n++;
            return n;
        }
        // Category, build seconds, cycle seconds, experience.
        static void KindWith(int id, int category, int build, int cycle, int exp, int w = 1, int h = 1)
        {
            int attributes = 1, zero = 0;
            Call("KindWith", { &id, &category, &w, &h, &attributes, &build, &cycle, &exp, &zero, &zero });
        }
    };
}

TEST_F(PlacementTest, EachHundredsDigitHasItsPlacementRule)
{
    Kind(30, 3);
    BeginNew(30);
    Open();
    struct Case
    {
        // Rule 0 wants a cell with no flag. Rule 1 wants special ground that is not occupied. Rule
        // 2 lets special ground lift the layout's block, so 6 is free where 2 is not. Rule 3
        // ignores the flags.
        int rule, flags;
        bool free;
    };
    // Flags: 1 occupied, 2 blocked by the layout, 4 special ground.
    const Case cases[] = {
        { 0, 0, true }, { 0, 4, false }, { 0, 2, false },
        { 1, 4, true }, { 1, 5, false }, { 1, 0, false },
        { 2, 0, true }, { 2, 2, false }, { 2, 6, true }, { 2, 5, false },
        { 3, 7, true },
    };
    for (const Case& c : cases)
    {
        // The rule goes into the hundreds digit while the screen is open, so each check has to
        // read the kind's attributes afresh.
        Rules(30, 0, 0, 1, 0, 0, 0, c.rule * 100 + 1);
        int x = 50, y = 50, flags = c.flags, one = 1;
        Call("SetFlags", { &x, &y, &flags });
        EXPECT_EQ(c.free, TouchFlag("Free", { &x, &y, &one, &one })) << "rule " << c.rule << " flags " << c.flags;
    }
    int x = 199, y = 199, two = 2;
    // Under rule 3 no flag can refuse the place, so the refusal comes from the footprint reaching
    // 200, past the last cell.
    Rules(30, 0, 0, 1, 0, 0, 0, 301);
    EXPECT_FALSE(TouchFlag("Free", { &x, &y, &two, &two })) << "cells off the grid are never free";
}

TEST_F(PlacementTest, AMovedObjectNeverBlocksItselfButOthersDo)
{
    MoveBesideAnother();
    // At 101 the footprint covers columns 101 and 102, its own old cells and free ones. At 102 it
    // reaches 103, where the other object stands.
    int two = 2, y = 100, over = 101, beside = 102;
    EXPECT_TRUE(TouchFlag("Free", { &over, &y, &two, &two }));
    EXPECT_FALSE(TouchFlag("Free", { &beside, &y, &two, &two }));
}

TEST_F(PlacementTest, TheBarShowsItsButtonsInOrderAndStaysOnTheScreen)
{
    MoveBesideAnother(true);
    // The buttons stand 110 apart around the middle, so five of them run from -220 to 220.
    EXPECT_EQ("confirm:-220:OnConfirm flip:-110:OnFlip cancel:0:OnCancel store:110:OnStore remove:220:OnRemove area -60,-60",
              TouchText("Buttons"));
    EXPECT_EQ("32 -95 -4", TouchText("BarPosition")) << "under the footprint";
    EXPECT_EQ("ffff", TouchText("MarkerColours")) << "its own cells are free to it";
    PlaceAt(102, 100);
    Frame();
    // One letter per cell, x running first: at (102, 100) the second cell is (103, 100), held by
    // the other object, and so the only t.
    EXPECT_EQ("ftff", TouchText("MarkerColours"));
    PlaceAt(100, 115);
    Frame();
    // The footprint's centre lies at x = 512, but five buttons of 110 need 275 to each side, and
    // 568 - 275 = 293 is as far right as the bar can go.
    EXPECT_EQ("293 -205 -4", TouchText("BarPosition")) << "near the bottom edge: above the footprint, inside the sides";
}

TEST_F(PlacementTest, AnUnflippableObjectInConstructionShowsOnlyItsTwoButtons)
{
    Kind(31, 3, 2, 2);
    Rules(31, 0, 0, 1, 0, 1, 0);
    // State 1 is a construction. The rules would allow removing and storing, so it is the state
    // that hides those two buttons, while the missing flip comes from the kind. The remaining two
    // stand at half of 110 to each side.
    Put(31, 100, 100, 1);
    Call("Build");
    BeginMoveAt(100, 100);
    Open();
    EXPECT_EQ("confirm:-55:OnConfirm cancel:55:OnCancel area -60,-60", TouchText("Buttons"));
}

TEST_F(PlacementTest, APurchaseChargesPlacesAndSendsByItsPrice)
{
    Kind(40, 3);
    struct Case
    {
        // The wallet is carried from case to case, starting at 1000 50 5, so the order of the rows
        // matters.
        int money, coins, maxOwned;
        const char* command;
        bool staysOpen;
        const char* wallet;
    };
    const Case cases[] = {
        { 100, 0, 1, "39 40 1:60,60 0 0", false, "900 50 5" },
        { 0, 5, 1, "40 40 1:61,60 0 0", false, "900 45 5" },
        { 0, 0, 999, "39 40 1:62,60 0 0", true, "900 45 5" },
        { 0, 5, 999, "40 40 1:63,60 0 0", false, "900 40 5" },
        // A negative price in the master rows charges nothing; the commands stay those of its sign.
        { -5, 0, 1, "39 40 1:64,60 0 0", false, "900 40 5" },
        { 0, -3, 1, "40 40 1:65,60 0 0", false, "900 40 5" },
        { -5, -3, 1, "40 40 1:66,60 0 0", false, "900 40 5" },
        // A price in both currencies charges both; the second currency names the command.
        { 100, 5, 1, "40 40 1:67,60 0 0", false, "800 35 5" },
    };
    // Each case takes the next column, as the object placed before it would block the cell.
    int x = 60;
    for (const Case& c : cases)
    {
        Rules(40, c.money, c.coins, c.maxOwned, 0, 0, 0);
        BeginNew(40);
        Open();
        PlaceAt(x, 60);
        Send("OnConfirm");
        EXPECT_EQ(c.command, LastCommand());
        EXPECT_EQ(c.staysOpen, IsOpen()) << c.command;
        EXPECT_EQ(c.wallet, Text("Wallet")) << c.command;
        // Closing this way does not bring the town's menu back, which is why seven menu changes
        // are counted for eight cases.
        if (c.staysOpen)
            Touch("Send", { String("Close") });
        Frame();
        x++;
    }
    EXPECT_EQ("40@60,60:0 40@61,60:0 40@62,60:0 40@63,60:0 40@64,60:0 40@65,60:0 40@66,60:0 40@67,60:0", Objects());
    EXPECT_EQ("money -100 | money -100", Text("Displays")) << "only a charged price floats";
    EXPECT_EQ(7, Occurrences(Menus(), "MenuState")) << "the unlimited free kind stayed: " << Menus();
}

TEST_F(PlacementTest, MissingMoneyAsksOrSaysSoAndPlacesNothing)
{
    Kind(41, 3);
    // 60 coins against the 50 in the wallet leads to a question that offers the coin shop. Further
    // down, 2000 money against 1000 only gives a message, and the placement stays open.
    Rules(41, 0, 60, 1, 0, 0, 0);
    BeginNew(41);
    Open();
    Send("OnConfirm");
    EXPECT_EQ("Confirm of 1", Dialogs());
    EXPECT_EQ("", Commands());
    Touch("Answer", { &kAnswerYes });
    Frame();
    EXPECT_EQ("CoinCategory", TouchText("Shop"));
    EXPECT_FALSE(IsOpen()) << "yes goes to the coin shop";

    Rules(41, 2000, 0, 1, 0, 0, 0);
    BeginNew(41);
    Open();
    Send("OnConfirm");
    EXPECT_EQ("Message of 1", Dialogs()) << "the question was answered";
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ("", Objects());
    EXPECT_EQ("1000 50 5", Text("Wallet"));
}

TEST_F(PlacementTest, ABuildTimeStartsAConstructionWithoutExperience)
{
    KindWith(42, 3, 30, 0, 7);
    KindWith(43, 4, 0, 0, 7);
    Rules(42, 10, 0, 1, 0, 0, 0);
    Rules(43, 10, 0, 1, 0, 0, 0);
    BeginNew(42);
    Open();
    PlaceAt(70, 70);
    Send("OnConfirm");
    int x = 70, y = 70;
    EXPECT_EQ("42@70,70:1", Objects());
    // Only the start and the length are compared: it begins now and ends after the kind's 30 build
    // seconds.
    EXPECT_EQ("0 30", Text("Times", { &x, &y }).substr(0, 4)) << "ends build seconds from now";
    EXPECT_EQ(0, Int("Exp"));
    BeginNew(43);
    Open();
    PlaceAt(72, 70);
    Send("OnConfirm");
    EXPECT_EQ("42@70,70:1 43@72,70:5", Objects()) << "category 4 without construction starts idle";
    EXPECT_EQ(7, Int("Exp"));
    EXPECT_EQ("money -10 | money -10", Text("Displays")) << "the price, with its own sign";
    // Experience waits 1.5 s behind the money, and the money lives 3 s, so at this moment all
    // three show. The single +7 belongs to 43, as 42 is still being built.
    FrameOf(1.6);
    EXPECT_EQ("money -10 | money -10 | exp +7", Text("Displays")) << "experience only without construction";
    EXPECT_EQ("980 50 5", Text("Wallet"));
}

TEST_F(PlacementTest, AMoveSendsBothCellsAndMovesTheObjectsCells)
{
    MoveBesideAnother();
    // Column 102 is free but the footprint also covers 103, so the confirm has to leave everything
    // as it was.
    PlaceAt(102, 100);
    Send("OnConfirm");
    EXPECT_EQ("", Commands()) << "another object's cells block the move";
    EXPECT_TRUE(IsOpen());
    PlaceAt(105, 100);
    Send("OnConfirm");
    // The old cell comes first and the new one after it, each with its area in front.
    EXPECT_EQ("44 31 1:100,100 1:105,100 0 0", Commands());
    EXPECT_EQ("31@105,100:0 32@103,100:0", Objects());
    EXPECT_EQ("105,100 106,100 105,101 106,101", Text("CellsOf", { &kMovedX, &kMovedY }));
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ("MenuState", Menus());
}

TEST_F(PlacementTest, APresentIsPlacedFreeWithItsIdFirstAndLeavesTheBox)
{
    Kind(44, 3);
    // The kind has a price in both currencies, so an unchanged wallet at the end shows that a
    // present skips the charge altogether.
    Rules(44, 100, 5, 1, 0, 0, 0);
    struct Case
    {
        int type;
        const char* logged;
    };
    const Case cases[] = { { 5, "0 logged 1" }, { 3, "0 logged 1" } };
    int x = 70, presentId = 77, item = 44;
    for (const Case& c : cases)
    {
        int type = c.type;
        Touch("BeginPresent", { &presentId, &item, &type });
        Open();
        PlaceAt(x, 70);
        Send("OnConfirm");
        EXPECT_EQ("69 77 44 1:" + std::to_string(x) + ",70 0 0", LastCommand()) << "start time 0 without construction";
        EXPECT_EQ(c.logged, TouchText("Presents")) << "type " << c.type;
        EXPECT_FALSE(IsOpen());
        x++;
    }
    EXPECT_EQ("1000 50 5", Text("Wallet")) << "nothing is charged";
    EXPECT_EQ("MenuState,MenuState", Menus());
}

TEST_F(PlacementTest, StoredCopiesArePlacedUntilTheLastOne)
{
    // A category 0 kind with a cycle of 60 and no build time, so that the state it is placed in
    // can be told from a plain object's 0.
    KindWith(45, 0, 0, 60, 0);
    int id = 45, three = 3;
    Touch("Stored", { &id, &three });
    Touch("BeginFromStorage", { &id });
    Open();
    const char* counts[] = { "45x2", "45x1", "" };
    for (int i = 0; i < 3; i++)
    {
        PlaceAt(80 + i, 80);
        Send("OnConfirm");
        EXPECT_EQ("60 45 1:" + std::to_string(80 + i) + ",80 0 0", LastCommand());
        EXPECT_EQ(counts[i], TouchText("StoredCounts"));
        EXPECT_EQ(i < 2, IsOpen()) << "copy " << i + 1;
        // The screen is still open on the cell it has just filled. A second confirm must neither
        // send a command nor use up a copy, or the counts that follow would be one short.
        if (i == 0)
        {
            Send("OnConfirm");
            EXPECT_EQ(1, Occurrences(Commands(), "60 45")) << "the placed copy now blocks its cell";
        }
    }
    EXPECT_EQ("45@80,80:3 45@81,80:3 45@82,80:3", Objects()) << "each starts as a finished construction";
}

TEST_F(PlacementTest, AStoredPlacementWithoutItsEntryPlacesOnceAndCloses)
{
    Kind(46, 3);
    int id = 46;
    // No stored entry was made for 46, so the count cannot say when to stop: the screen places one
    // copy, logs it and closes.
    LogEntryCapture log;
    Touch("BeginFromStorage", { &id });
    Open();
    Send("OnConfirm");
    EXPECT_EQ("60 46 1:100,100 0 0", Commands());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ("MenuState", Menus());
    EXPECT_NE(std::string::npos, log.Describe().find("no stored entry for 46")) << log.Describe();
}

TEST_F(PlacementTest, FlippingSwapsTheFootprintAndItsLookInsideTheBounds)
{
    Kind(33, 3, 2, 3);
    Rules(33, 0, 0, 1, 1, 0, 0);
    int id = 33;
    // The preview is set up before the placement begins, so it is there when the screen asks the
    // loader for the look, by the id padded to seven digits.
    Touch("PreviewFor", { &id });
    BeginNew(33);
    Open();
    EXPECT_EQ("0000033.asset", TouchText("LoaderAsked"));
    EXPECT_EQ("scale -1 z 30 shows 0000033", TouchText("PreviewState"));
    // The centre, and next to the top and the bottom bound.
    for (auto cell : { std::make_pair(100, 100), std::make_pair(150, 100), std::make_pair(101, 149) })
    {
        PlaceAt(cell.first, cell.second);
        Send("OnFlip");
        // Only the direction is compared, because near a bound the flip may shift the cell.
        // Turning 2 x 3 into 3 x 2 there could otherwise push a corner outside.
        EXPECT_NE(std::string::npos, TouchText("PlacedCell").find("dir 1"));
        EXPECT_TRUE(TouchFlag("FootprintInside")) << cell.first << "," << cell.second;
        // The flipped side has a look of its own, so the scale stays at -1 instead of changing
        // sign.
        EXPECT_EQ("scale -1 z 30 shows 0000033_b", TouchText("PreviewState"));
        Send("OnFlip");
        EXPECT_NE(std::string::npos, TouchText("PlacedCell").find("dir 0"));
        EXPECT_TRUE(TouchFlag("FootprintInside")) << cell.first << "," << cell.second;
    }
}

TEST_F(PlacementTest, RemovingAsksFirstAndNoWaitsForTheFingerToLift)
{
    Kind(31, 3, 2, 2);
    Rules(31, 0, 0, 1, 0, 0, 0);
    Put(31, 100, 100);
    Call("Build");
    BeginMoveAt(100, 100);
    Open();
    Send("OnRemove");
    EXPECT_EQ("Message of 1", Dialogs()) << "a kind that may not be removed says so";
    EXPECT_FALSE(TouchFlag("Busy"));

    Rules(31, 0, 0, 1, 0, 1, 0);
    Send("OnRemove");
    EXPECT_TRUE(TouchFlag("Busy"));
    EXPECT_FALSE(TouchFlag("CameraInput"));
    EXPECT_EQ(2, *static_cast<int*>(mono_object_unbox(Touch("PanelChildren")))) << "the bar and the question";
    // The finger that presses No stays on the screen. If the camera input came back at once, the
    // rest of that touch would reach the map as a new one.
    With({ Finger(0, 20.0f, 20.0f, kBegan) });
    Send("OnRemoveNo");
    With({ Finger(0, 20.0f, 20.0f, kStationary) });
    With({ Finger(0, 20.0f, 20.0f, kStationary) });
    EXPECT_TRUE(TouchFlag("Busy")) << "the answering finger is still down";
    Lifted();
    Lifted();
    EXPECT_FALSE(TouchFlag("Busy"));
    EXPECT_TRUE(TouchFlag("CameraInput"));
    EXPECT_EQ(1, *static_cast<int*>(mono_object_unbox(Touch("PanelChildren"))));

    Send("OnRemove");
    Send("OnRemoveYes");
    // After yes the command goes out and the object is gone, and the camera input returns although
    // the screen that held it has closed.
    EXPECT_EQ("45 31 1:100,100 0", Commands());
    EXPECT_EQ("", Objects());
    EXPECT_EQ("1000 50 5", Text("Wallet")) << "nothing is credited";
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(TouchFlag("CameraInput"));
}

TEST_F(PlacementTest, ATouchNearTheFootprintDragsItAFarOneLeavesItToTheCamera)
{
    Kind(34, 3);
    BeginNew(34);
    Open();
    ASSERT_EQ("(100, 100) dir 0", TouchText("PlacedCell")) << "the placement starts at the view's centre";
    // 768 - 568 is 200 pixels from the footprint. The 64-pixel drag that follows would be enough
    // to move it, as the second half shows, so only the distance of the press decides.
    With({ Finger(0, 768.0f, 320.0f, kBegan) });
    With({ Finger(0, 832.0f, 320.0f) });
    EXPECT_EQ("(100, 100) dir 0", TouchText("PlacedCell")) << "200 pixels away";
    EXPECT_TRUE(TouchFlag("CameraInput"));
    Lifted();

    With({ Finger(0, 588.0f, 320.0f, kBegan) });
    EXPECT_FALSE(TouchFlag("CameraInput")) << "the camera stops while the object is dragged";
    // A cell's x on the screen is 32 (x + y), so 64 pixels straight right raise both coordinates
    // by one.
    With({ Finger(0, 652.0f, 320.0f) });
    EXPECT_EQ("(101, 101) dir 0", TouchText("PlacedCell")) << "64 pixels right is one cell on each axis";
    Lifted();
    EXPECT_TRUE(TouchFlag("CameraInput"));
}

TEST_F(PlacementTest, CancelWaitsForTheTutorialAndAPresentReturnsToItsPanel)
{
    Kind(34, 3);
    BeginNew(34);
    Open();
    // With the tutorial on, a cancel is ignored until the tutorial allows its target.
    Call("Tutorial", { &kAnswerYes });
    Send("OnCancel");
    EXPECT_TRUE(IsOpen());
    int target = 1;
    Call("AllowTarget", { &target });
    Send("OnCancel");
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ("MenuState", Menus());

    int presentId = 9, item = 34, type = 5;
    Touch("BeginPresent", { &presentId, &item, &type });
    Open();
    Send("OnCancel");
    EXPECT_FALSE(IsOpen());
    // The list keeps the first cancel's entry. The present goes back to its panel and no command
    // is sent, so it has not been used up.
    EXPECT_EQ("MenuState,PanelQ", Menus());
    EXPECT_EQ("", Commands());
}

namespace
{
    // Idle objects of kind 50, busy ones of kind 51, one of kind 52 that is never stored.
    class StoreTest : public PlacementTest
    {
    protected:
        void SetUp() override
        {
            PlacementTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Kind(50, 3);
            Kind(51, 4);
            Kind(52, 3);
            // The last rule marks 52 as never stored. 50 and 51 keep the defaults, so their state
            // alone decides whether storing asks first.
            Rules(52, 0, 0, 1, 0, 0, 1);
        }
        static void ConfirmAt(int x, int y) { Touch("ConfirmStoreAt", { &x, &y }); }
        static std::string Callbacks() { return TouchText("Callbacks"); }
        static std::string Counts() { return TouchText("StoredCounts"); }
        // The drag is reported between press and release, each with its own frame, so that the
        // screen can tell it from a tap when the finger lifts.
        void Tap(bool drag)
        {
            Touch("StorePress", { &kAnswerYes });
            Frame();
            if (drag)
                Touch("StoreDrag");
            Touch("StorePress", { &kAnswerNo });
            Frame();
        }
    };
}

TEST_F(StoreTest, IdleObjectsGoAtOnceAndCountUpTheirKind)
{
    Put(50, 10, 10);
    Put(50, 20, 20);
    Call("Build");
    ConfirmAt(10, 10);
    EXPECT_EQ("done", Callbacks());
    ConfirmAt(20, 20);
    EXPECT_EQ("50x2", Counts());
    EXPECT_EQ("59 50 1:10,10 0 | 59 50 1:20,20 0", Commands());
    EXPECT_EQ("", Objects());
    EXPECT_EQ("none", Dialogs());
}

TEST_F(StoreTest, BusyObjectsAskAndRefusedOnesOnlySaySo)
{
    // States 4, 6 and 7 are busy and lead to a question. State 1, a construction, and the kind
    // that is never stored are refused with a message.
    Put(51, 30, 30, 4);
    Put(51, 40, 40, 6);
    Put(51, 50, 50, 7);
    Put(51, 60, 60, 1);
    Put(52, 70, 70);
    Call("Build");
    for (int x : { 30, 40, 50 })
    {
        ConfirmAt(x, x);
        ASSERT_EQ("Confirm of 1", Dialogs()) << x;
        // The answer must close the question, since the next round expects exactly one dialog
        // again.
        Touch("Answer", { &kAnswerNo });
        EXPECT_EQ("cancelled", Callbacks()) << x;
    }
    EXPECT_EQ("", Commands());
    EXPECT_EQ("51@30,30:4 51@40,40:6 51@50,50:7 51@60,60:1 52@70,70:0", Objects()) << "no leaves them in place";

    ConfirmAt(40, 40);
    Touch("Answer", { &kAnswerYes });
    EXPECT_EQ("done", Callbacks());
    EXPECT_EQ("59 51 1:40,40 0", Commands());
    EXPECT_EQ("51x1", Counts());

    for (int x : { 60, 70 })
    {
        ConfirmAt(x, x);
        EXPECT_EQ("Message of 1", Dialogs()) << x;
        Touch("CloseMessage");
        EXPECT_EQ("", Callbacks()) << "a refusal calls neither callback";
    }
    EXPECT_EQ("59 51 1:40,40 0", Commands());
}

TEST_F(StoreTest, TheStoreScreenStoresATappedObjectButNotADraggedOne)
{
    Put(50, 100, 100);
    Call("Build");
    Touch("StoreScreen");
    int x = 100, y = 100;
    float dx = 5.0f;
    Touch("PointAtCell", { &x, &y, &dx });
    // The drag comes first, while the object is still there, so an empty command list can only
    // mean that it was not taken for a tap.
    Tap(true);
    EXPECT_EQ("", Commands()) << "a drag is no tap";
    Tap(false);
    EXPECT_EQ("59 50 1:100,100 0", Commands());
    EXPECT_EQ("", Objects());
}

TEST_F(StoreTest, TheStoreScreenClosesBackToTheTown)
{
    Touch("StoreScreen");
    Touch("CloseStoreScreen");
    Frame();
    EXPECT_FALSE(TouchFlag("StoreScreenShown"));
    EXPECT_EQ("MenuState", Menus()) << "the hub shows the town again rather than opening the screen anew";
}

TEST_F(StoreTest, TheActionScreenStoresWithoutAsking)
{
    // The same state 7 leads to a question when the store is asked for by cell. From this screen
    // the object goes without one.
    Put(51, 100, 100, 7);
    Call("Build");
    Touch("ActionScreen");
    int x = 100, y = 100;
    float dx = 5.0f;
    Touch("PointAtCell", { &x, &y, &dx });
    Tap(false);
    EXPECT_EQ("59 51 1:100,100 0", Commands());
    EXPECT_EQ("none", Dialogs());
    EXPECT_EQ("51x1", Counts());
    EXPECT_EQ("", Objects());
}

TEST_F(StoreTest, ThePlacementScreenStoresTheMovedObjectOrGivesInputBack)
{
    Kind(31, 3, 2, 2);
    Put(31, 100, 100);
    Put(51, 110, 110, 4);
    Call("Build");
    // The busy object is moved first: it asks, and a no has to free the screen and return the
    // camera input while the placement goes on.
    BeginMoveAt(110, 110);
    Open();
    Send("OnStore");
    EXPECT_TRUE(TouchFlag("Busy"));
    EXPECT_FALSE(TouchFlag("CameraInput"));
    Touch("Answer", { &kAnswerNo });
    EXPECT_FALSE(TouchFlag("Busy"));
    EXPECT_TRUE(TouchFlag("CameraInput"));
    EXPECT_TRUE(IsOpen());

    Touch("Send", { String("Close") });
    Frame();
    // The second object is idle, so it is stored without a question and its placement closes by
    // itself.
    BeginMoveAt(100, 100);
    Open();
    Send("OnStore");
    EXPECT_EQ("59 31 1:100,100 0", Commands());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ("MenuState", Menus());
    EXPECT_EQ("51@110,110:4", Objects());
}

TEST_F(PlacementTest, TheTouchedCellIsFoundThroughTheTownCameraAndTheMapRoot)
{
    Touch("TapHandler");
    Frame();
    struct Case
    {
        // A point given within the map, and how far the map's root is moved. The fourth row shows
        // that a moved root does not change the cell.
        float x, y, dx, dy;
        const char* cell;
    };
    // Cell (x, y) lies at (32 (x + y) - 6400, 20 (x - y)) in the map.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, "(100, 100)" },
        { 96.0f, 20.0f, 0.0f, 0.0f, "(102, 101)" },
        { 90.0f, 26.0f, 0.0f, 0.0f, "(102, 101)" },
        { 96.0f, 20.0f, 250.0f, -40.0f, "(102, 101)" },
        { -64.0f, -80.0f, 0.0f, 0.0f, "(97, 101)" },
    };
    for (const Case& c : cases)
    {
        float x = c.x, y = c.y, dx = c.dx, dy = c.dy;
        EXPECT_EQ(c.cell, TouchText("TouchedCell", { &x, &y, &dx, &dy })) << c.x << "," << c.y << " root moved " << c.dx << "," << c.dy;
    }
}
