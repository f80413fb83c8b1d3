/*
 * Feeds mouse events to the window's touch handler and checks the touches that scripts would read
 * after each frame. The cases cover a full drag, a press whose release was lost, and delivery
 * through an engine view with its own bounds.
 */
#include <gtest/gtest.h>
#include "Classes/WindowTouches.h"
#include "Classes/UI/DurozView.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Classes/iPhoneInputTestFixture.h"

namespace
{
    // The 320 x 480 main view on a 640 x 960 screen: a window fraction f is f of the view.
    class WindowTouchesTest : public DeviceInputTest
    {
    protected:
        void TearDown() override
        {
            // The simulated finger is file-level state, so it is dropped here or a held press
            // would carry over into the next test.
            DisconnectWindowTouches();
            DeviceInputTest::TearDown();
        }
    };
}

TEST_F(WindowTouchesTest, ADragIsOneFingerBeganMovedEnded)
{
    WindowMouseToTouch(0, 0.25f, 0.5f, nullptr);
    std::vector<Touch> touches = Frame();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(0, touches[0].phase);
    EXPECT_EQ(Vector2f(80.0f, 240.0f), touches[0].rawPosition);
    // x is 80 / 320 * 640 = 160; y is flipped to a bottom origin, (1 - 240 / 480) * 960 = 480.
    EXPECT_EQ(Vector2f(160.0f, 480.0f), touches[0].position);

    WindowMouseToTouch(1, 0.5f, 0.25f, nullptr);
    touches = Frame();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(1, touches[0].phase);
    EXPECT_EQ(Vector2f(320.0f, 720.0f), touches[0].position);
    // The drag goes from (160, 480) to (320, 720) in screen pixels, so moving up the window gives
    // a positive y delta.
    EXPECT_EQ(Vector2f(160.0f, 240.0f), touches[0].deltaPosition);

    EXPECT_EQ(2, Frame()[0].phase) << "a still button is a stationary finger";

    WindowMouseToTouch(3, 0.5f, 0.25f, nullptr);
    touches = Frame();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(3, touches[0].phase);
    EXPECT_TRUE(Frame().empty());

    // A drag or release with no press before it is no finger.
    WindowMouseToTouch(1, 0.5f, 0.5f, nullptr);
    WindowMouseToTouch(3, 0.5f, 0.5f, nullptr);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(WindowTouchesTest, ASecondPressEndsTheFingerTheWindowLost)
{
    WindowMouseToTouch(0, 0.1f, 0.1f, nullptr);
    Frame();
    WindowMouseToTouch(0, 0.9f, 0.9f, nullptr);
    const std::vector<Touch> touches = Frame();
    ASSERT_EQ(2u, touches.size());
    EXPECT_EQ(3, touches[0].phase);
    EXPECT_EQ(0, touches[1].phase);
    // The lost finger still occupies slot 0 while its end is shown, so the new press takes slot 1,
    // and the finger id is the slot's index.
    EXPECT_EQ(1, touches[1].fingerId);
    WindowMouseToTouch(3, 0.9f, 0.9f, nullptr);
}

TEST_F(WindowTouchesTest, TheEngineViewsCallbacksReceiveTheFinger)
{
    DurozView view(ViewRect{ 0.0f, 0.0f, 160.0f, 240.0f }, 1.0f);
    GetViewHierarchy().durozView = &view;
    SetMainTouchView(view.GetTouchView());
    WindowMouseToTouch(0, 0.5f, 0.5f, nullptr);
    const std::vector<Touch> touches = Frame();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(Vector2f(80.0f, 120.0f), touches[0].rawPosition) << "measured in the engine view's bounds";
    // The view is 160 x 240, yet its centre still maps to the screen's centre: 80 / 160 * 640 =
    // 320.
    EXPECT_EQ(Vector2f(320.0f, 480.0f), touches[0].position);
    WindowMouseToTouch(3, 0.5f, 0.5f, nullptr);
    Frame();
    // The view lives on this test's stack, so the hierarchy must let go of it before the test
    // returns.
    GetViewHierarchy().durozView = nullptr;
}
