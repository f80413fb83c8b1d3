/*
 * Plays scripted touches into a view, runs frames and checks the mouse keys, position and GUI
 * events that result. View points become screen pixels at twice the scale with y turned upwards,
 * so (50, 380) in the view is (100, 200) on the screen. Each frame's events are read after it has
 * run. The emulation keeps its previous average in a global that outlives a test, so a case either
 * sets it with a tap or avoids checking the first move.
 */
#include <gtest/gtest.h>
#include <cfloat>
#include "Classes/iPhoneInputTestFixture.h"

namespace
{
    using MouseEmulationTest = DeviceInputTest;

    // Copies the events and leaves the queue as it is; a later Frame still starts without them, as
    // the held finger shows.
    std::vector<InputEvent> Events()
    {
        std::vector<InputEvent> events;
        const GUIEventQueue& queue = GetGUIEventQueue();
        for (int i = 0; i < queue.Count(); i++)
            events.push_back(queue.At(i));
        return events;
    }

    // Brings the previous average to a known screen point with a tap there.
    void TapAt(TouchScript& script, PlatformView* view, float x, float y)
    {
        PlatformTouch* tap = script.Begin(view, x, y);
        script.Deliver();
        script.End(tap);
        script.Deliver();
    }
}

TEST_F(MouseEmulationTest, OneFingerDownHeldAndLifted)
{
    TapAt(script, &mainView, 0, 480); // screen (0, 0)
    // These frames let the tap come and go, so the next press starts with button 0 up and the
    // average at (0, 0).
    Frame();
    Frame();
    Frame();

    // Down: key, a move from the previous average, then the button.
    PlatformTouch* finger = script.Begin(&mainView, 50, 380, 2);
    script.Deliver();
    Frame();
    EXPECT_TRUE(input->GetKeyDown(kMouseButtonKeyCode));
    EXPECT_FLOAT_EQ(100.0f, input->GetMousePosition().x);
    EXPECT_FLOAT_EQ(200.0f, input->GetMousePosition().y);
    std::vector<InputEvent> events = Events();
    ASSERT_EQ(2u, events.size());
    // A move and not a drag, because button 0 was still up when the move was posted.
    EXPECT_EQ(InputEvent::kMouseMove, events[0].type);
    EXPECT_FLOAT_EQ(100.0f, events[0].delta.x);
    EXPECT_FLOAT_EQ(200.0f, events[0].delta.y);
    EXPECT_FLOAT_EQ(760.0f, events[0].mousePosition.y); // GUI y runs down
    EXPECT_EQ(InputEvent::kMouseDown, events[1].type);
    EXPECT_EQ(0, events[1].button);
    // The 2 passed to Begin is the tap count, which becomes the click count.
    EXPECT_EQ(2, events[1].clickCount);
    EXPECT_EQ(1.0f, events[1].pressure);

    // Held still: nothing.
    Frame();
    EXPECT_TRUE(input->GetKey(kMouseButtonKeyCode));
    EXPECT_FALSE(input->GetKeyDown(kMouseButtonKeyCode));
    EXPECT_TRUE(Events().empty());

    // Moving: drags of button 0.
    script.Move(finger, 60, 380);
    script.Deliver();
    Frame();
    events = Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDrag, events[0].type);
    EXPECT_EQ(0, events[0].button);
    // Ten view points are twenty pixels.
    EXPECT_FLOAT_EQ(20.0f, events[0].delta.x);

    // Lifted: released in the frame that shows the end.
    script.End(finger);
    script.Deliver();
    Frame();
    EXPECT_FALSE(input->GetKey(kMouseButtonKeyCode));
    EXPECT_TRUE(input->GetKeyUp(kMouseButtonKeyCode));
    events = Events();
    // The finger ends where it was, so no move comes first: one event is the release and the other
    // the release far off the screen.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseUp, events[0].type);
    EXPECT_EQ(0, events[0].button);
    EXPECT_FLOAT_EQ(120.0f, events[0].mousePosition.x);
    EXPECT_EQ(InputEvent::kMouseUp, events[1].type);
    EXPECT_EQ(FLT_MAX, events[1].mousePosition.x);
    EXPECT_EQ(FLT_MAX, events[1].mousePosition.y);
    Frame();
    EXPECT_TRUE(Events().empty());
}

TEST_F(MouseEmulationTest, SecondFingerDragsButtonOneAndAThirdOnlySetsItsKey)
{
    PlatformTouch* first = script.Begin(&mainView, 10, 10);
    script.Deliver();
    // Events are not checked here, as the size of the first move depends on where an earlier case
    // left the average.
    Frame();
    PlatformTouch* second = script.Begin(&mainView, 30, 10);
    script.Deliver();
    Frame();
    EXPECT_TRUE(input->GetKey(kMouseButtonKeyCode));
    EXPECT_TRUE(input->GetKeyDown(kMouseButtonKeyCode + 1));
    std::vector<InputEvent> events = Events();
    // The average moved; button 1 goes down on its own change.
    ASSERT_EQ(2u, events.size());
    // The average x goes from 20 to 40 pixels. Button 1 is not yet down when this is posted, so
    // the drag belongs to button 0.
    EXPECT_EQ(InputEvent::kMouseDrag, events[0].type);
    EXPECT_EQ(0, events[0].button);
    EXPECT_EQ(InputEvent::kMouseDown, events[1].type);
    EXPECT_EQ(1, events[1].button);

    script.Move(first, 20, 10);
    script.Deliver();
    Frame();
    events = Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDrag, events[0].type);
    // The first finger moved, yet the drag is button 1's, since both buttons are now held and the
    // second takes precedence.
    EXPECT_EQ(1, events[0].button);

    PlatformTouch* third = script.Begin(&mainView, 20, 40);
    script.Deliver();
    Frame();
    EXPECT_TRUE(input->GetKeyDown(kMouseButtonKeyCode + 2));
    // The third finger shifts the average, so a drag may be here, but there must be no press and
    // nothing for button 2.
    for (const InputEvent& event : Events())
    {
        EXPECT_NE(2, event.button);
        EXPECT_NE(InputEvent::kMouseDown, event.type);
    }
    for (PlatformTouch* finger : { first, second, third })
        script.End(finger);
    script.Deliver();
    Frame();
    // The active count falls from three to none, and key 2 is still written because it was held in
    // the frame before.
    EXPECT_TRUE(input->GetKeyUp(kMouseButtonKeyCode + 2));
}

TEST_F(MouseEmulationTest, WithoutSimulationKeysStayButEventsStillPost)
{
    input->SetSimulateMouseWithTouches(false);
    PlatformTouch* finger = script.Begin(&mainView, 100, 100);
    script.Deliver();
    Frame();
    EXPECT_FALSE(input->GetKey(kMouseButtonKeyCode));
    std::vector<InputEvent> events = Events();
    ASSERT_FALSE(events.empty());
    // Only the last event is certain: a move may precede it, depending on the average left behind.
    EXPECT_EQ(InputEvent::kMouseDown, events.back().type);
    script.End(finger);
    script.Deliver();
    Frame();
    // The key never went down, so there is no release to report.
    EXPECT_FALSE(input->GetKeyUp(kMouseButtonKeyCode));
    // The release and the one far off the screen are both posted even with the keys left alone.
    EXPECT_EQ(2u, Events().size());
    // Puts the setting back, since the other cases rely on the keys being written.
    input->SetSimulateMouseWithTouches(true);
}
