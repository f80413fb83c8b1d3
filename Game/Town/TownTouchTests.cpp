// The town's touch screens, hosted: the town camera's drag, coast, pinch, bounds and saved
// views on scripted fingers; the placement screen's rules, bar, markers and commands; the
// store screens. A 1136 x 640 window; the town camera draws one unit to a pixel.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Tests/Support/GameProbeTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    MonoBoolean kNo = 0;
    const int kBegan = 0, kMoved = 1, kStationary = 2;

    std::vector<ScriptingTouch>& Fingers()
    {
        static std::vector<ScriptingTouch> touches;
        return touches;
    }
    int FingerCount() { return int(Fingers().size()); }
    bool ReadFinger(int index, ScriptingTouch& touch)
    {
        if (index < 0 || index >= FingerCount())
            return false;
        touch = Fingers()[size_t(index)];
        return true;
    }

    // The i-th of the space-separated fields.
    std::string Part(const std::string& text, int index)
    {
        size_t from = 0;
        for (int i = 0; i < index && from != std::string::npos; i++)
            from = text.find(' ', from) == std::string::npos ? std::string::npos : text.find(' ', from) + 1;
        if (from == std::string::npos)
            return "";
        size_t to = text.find(' ', from);
        return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }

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

    class TownTouchTest : public GameProbeTest
    {
    protected:
        TownTouchTest() : GameProbeTest("TownGridProbe") {}

        void SetUp() override
        {
            GameProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            RegisterRuntimeScript(MakeScript("MapObject", 0, "", "Game.dll"));
            RegisterRuntimeScript(MakeScript("MapObjectAttachment", 0, "", "Game.dll"));
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1136.0f, 640.0f));
            m_SavedHooks = GetDeviceBindingHooks();
            GetDeviceBindingHooks().getTouchCount = &FingerCount;
            GetDeviceBindingHooks().readTouch = &ReadFinger;
            Fingers().clear();
            Call("Reset");
            // The grid's start reads the master tables: kinds come after it.
            Frame();
            Touch("Reset");
        }
        void TearDown() override
        {
            if (GameProbes() != nullptr)
            {
                Touch("Drop");
                Call("Drop");
            }
            GetDeviceBindingHooks() = m_SavedHooks;
            Fingers().clear();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            GameProbeTest::TearDown();
        }

        static MonoObject* Touch(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownTouchProbe", method, std::move(arguments));
        }
        static std::string TouchText(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Touch(method, std::move(arguments));
            return result != nullptr ? ToText(result) : "";
        }
        static bool TouchFlag(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Touch(method, std::move(arguments));
            return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        }

        // One frame with these fingers down.
        void With(std::vector<ScriptingTouch> touches)
        {
            Fingers() = std::move(touches);
            FrameOf(1.0 / 30.0);
        }
        void Lifted() { With({}); }

        static void Kind(int id, int category, int w = 1, int h = 1)
        {
            Call("Kind", { &id, &category, &w, &h });
        }
        static void Put(int id, int x, int y, int state = 0, int variant = 0)
        {
            int area = 1, endIn = 0, valueA = 0;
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
            Touch("Cameras", { &x, &y });
            MakeController();
        }
        void MakeController()
        {
            float minSize = 100.0f, maxSize = 1000.0f;
            Touch("Controller", { &minSize, &maxSize });
            Frame();
        }
        static std::string View() { return TouchText("View"); }
        static std::string WorldUnder(float x, float y) { return TouchText("WorldUnder", { &x, &y }); }
    };
}

TEST_F(TownCameraTest, ADragPastTheThresholdKeepsTheWorldPointUnderTheFingerThenCoasts)
{
    ASSERT_EQ("0 0", WorldUnder(568.0f, 320.0f));
    With({ Finger(0, 568.0f, 320.0f, kBegan) });
    With({ Finger(0, 607.0f, 320.0f) });
    With({ Finger(0, 607.0f, 320.0f, kStationary) });
    EXPECT_EQ("0 0 320 0 0", View()) << "39 design pixels stay inside the threshold";

    With({ Finger(0, 609.0f, 320.0f) });
    With({ Finger(0, 609.0f, 320.0f, kStationary) });
    EXPECT_EQ("0 0", WorldUnder(609.0f, 320.0f)) << "past 40 the view follows the finger";
    With({ Finger(0, 629.0f, 300.0f) });
    EXPECT_EQ("0 0", WorldUnder(629.0f, 300.0f));
    EXPECT_EQ("-61 20 320 -16 16", View()) << "the last delta, damped once while the finger is down";

    Lifted();
    EXPECT_EQ("-73.8 32.8 320 -12.8 12.8", View());
    Lifted();
    EXPECT_EQ("-84.04 43.04 320 -10.24 10.24", View());
    for (int i = 0; i < 48; i++)
        Lifted();
    EXPECT_NE(0.0f, *static_cast<float*>(mono_object_unbox(Touch("VelocityX")))) << "still above 0.0001 after 50 frames";
    for (int i = 0; i < 10; i++)
        Lifted();
    const std::string stopped = View();
    EXPECT_EQ(" 0 0", stopped.substr(stopped.size() - 4)) << stopped;
    Lifted();
    EXPECT_EQ(stopped, View()) << "a stopped view stays";
}

TEST_F(TownCameraTest, ASecondFingerEndsTheDragAndTheNextFramePinches)
{
    With({ Finger(3, 568.0f, 320.0f, kBegan) });
    With({ Finger(3, 668.0f, 320.0f) });
    With({ Finger(3, 668.0f, 320.0f, kStationary) });
    ASSERT_EQ("-100 0 320 -80 0", View());
    With({ Finger(3, 668.0f, 320.0f, kStationary), Finger(7, 468.0f, 320.0f, kBegan) });
    EXPECT_EQ("-164 0 320 -64 0", View()) << "the drag ends and coasts for that frame";
    With({ Finger(3, 668.0f, 320.0f, kStationary), Finger(7, 468.0f, 320.0f, kStationary) });
    const std::string atPinch = Part(View(), 0);
    ASSERT_EQ("-164", atPinch) << "the pinch begins and moves nothing";

    // 10 pixels further apart: measured once, then applied as size - 2 x 10.
    With({ Finger(7, 463.0f, 320.0f), Finger(3, 673.0f, 320.0f) });
    With({ Finger(7, 463.0f, 320.0f, kStationary), Finger(3, 673.0f, 320.0f, kStationary) });
    EXPECT_EQ("-164 300", Part(View(), 0) + " " + Part(View(), 2)) << "records found by finger id, in either order";
    // Changes of 0.5 pixels or less gather against the stored positions.
    With({ Finger(7, 463.0f, 320.0f), Finger(3, 673.3f, 320.0f) });
    EXPECT_EQ("300", Part(View(), 2));
    With({ Finger(7, 463.0f, 320.0f), Finger(3, 673.6f, 320.0f) });
    EXPECT_EQ("298.8", Part(View(), 2));
    With({ Finger(7, 100.0f, 320.0f), Finger(3, 1000.0f, 320.0f) });
    EXPECT_EQ("-164 100", Part(View(), 0) + " " + Part(View(), 2)) << "clamped to the scene's minimum";
}

TEST_F(TownCameraTest, InputOffStopsTheViewAndItsCoastAtOnce)
{
    With({ Finger(0, 568.0f, 320.0f, kBegan) });
    With({ Finger(0, 618.0f, 320.0f) });
    With({ Finger(0, 618.0f, 320.0f, kStationary) });
    Lifted();
    ASSERT_EQ("-82 0 320 -32 0", View());
    Touch("SetInput", { &kNo });
    Lifted();
    EXPECT_EQ("-82 0 320 0 0", View());
    With({ Finger(0, 568.0f, 320.0f, kBegan) });
    With({ Finger(0, 700.0f, 320.0f) });
    With({ Finger(0, 700.0f, 320.0f, kStationary) });
    EXPECT_EQ("-82 0 320 0 0", View()) << "touches are ignored";
}

TEST_F(TownCameraTest, ClampingKeepsTheViewInsideTheBoundsOrBetweenSwappedLimits)
{
    struct Case
    {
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
    EXPECT_EQ("500 40 30", TouchText("Saved", { &one }));
    Touch("DropController");
    Touch("SetArea", { &two });
    float zero = 0.0f;
    Touch("MoveCamera", { &zero, &zero });
    MakeController();
    EXPECT_EQ("0 0 500 0 0", View()) << "area 2 starts from the scene's camera";
    Touch("DropController");
    Touch("SetArea", { &one });
    MakeController();
    EXPECT_EQ("40 30 500 0 0", View());
    EXPECT_EQ(7.0f, *static_cast<float*>(mono_object_unbox(Touch("Z")))) << "z is kept";

    Touch("DropController");
    Touch("ClearViews");
    float sx = 10.0f, sy = 20.0f;
    Touch("MoveCamera", { &sx, &sy });
    MakeController();
    EXPECT_EQ("10 20", View().substr(0, 5)) << "after clearing, the scene's position holds";
}

TEST_F(TownTouchTest, AMissingCameraLogsAndMovesNothing)
{
    LogEntryCapture log;
    float minSize = 100.0f, maxSize = 1000.0f;
    Touch("Controller", { &minSize, &maxSize });
    Frame();
    Frame();
    Frame();
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const LogEntryCapture::Entry& entry : log.Entries())
            n += entry.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    };
    // Start's view change and each frame's step.
    EXPECT_EQ(4, count("no UI camera for the town layer")) << log.Describe();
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
