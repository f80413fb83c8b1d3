/*
 * Feeds scripted finger events into the touch callbacks and checks the touch list that each player
 * frame shows to scripts. A test queues Begin, Move or End on the script, hands them over with
 * Deliver, then calls Frame, which closes the touch frame and returns the visible touches. Nothing
 * reaches the touch slots before Deliver, and a phase or delta is settled only by the next Frame.
 * The view is 320 x 480 points on a 640 x 960 screen, so one point of the main view is 2 pixels.
 * Time moves only through the fake clock, which makes the intervals exact.
 */
#include <gtest/gtest.h>
#include "Classes/iPhoneInputTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    using TouchInputTest = DeviceInputTest;
}

TEST_F(TouchInputTest, ATouchBegunAndEndedBetweenFramesShowsBeganThenEndedThenNothing)
{
    PlatformTouch* finger = script.Begin(&mainView, 10, 20);
    script.Deliver();
    clock.Advance(0.01);
    script.End(finger);
    script.Deliver();

    std::vector<Touch> frame1 = Frame();
    ASSERT_EQ(1u, frame1.size());
    // Phases are compared as numbers: 0 began, 1 moved, 2 stationary, 3 ended. The end arrived
    // before this frame, yet the began phase has to be shown for a frame of its own first.
    EXPECT_EQ(0, frame1[0].phase);
    EXPECT_EQ(0, frame1[0].fingerId);
    std::vector<Touch> frame2 = Frame();
    ASSERT_EQ(1u, frame2.size());
    EXPECT_EQ(3, frame2[0].phase);
    EXPECT_EQ(0.0f, frame2[0].deltaPosition.x);
    EXPECT_TRUE(Frame().empty());

    // The same with both callbacks in one delivery.
    finger = script.Begin(&mainView, 10, 20);
    script.End(finger);
    script.Deliver();
    // The script holds no live touch any more, so the two frames below are served from the slot's
    // own record and not from the platform touch.
    EXPECT_EQ(0, script.GetLiveCount());
    ASSERT_EQ(1u, Frame().size());
    EXPECT_EQ(0, Visible()[0].phase);
    ASSERT_EQ(1u, Frame().size());
    EXPECT_EQ(3, Visible()[0].phase);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchInputTest, PositionsAreScreenPixelsFromTheBottomAndRawPositionsViewPoints)
{
    // The point (80, 0) lies on the view's top edge. Its pixel position is 80 * 2 = 160 across and
    // (480 - 0) * 2 = 960 up, because y is flipped to count from the bottom.
    script.Begin(&mainView, 80, 0);
    script.Deliver();
    std::vector<Touch> touches = Frame();
    ASSERT_EQ(1u, touches.size());
    EXPECT_FLOAT_EQ(160.0f, touches[0].position.x);
    EXPECT_FLOAT_EQ(960.0f, touches[0].position.y); // the view's top
    EXPECT_FLOAT_EQ(80.0f, touches[0].rawPosition.x);
    EXPECT_FLOAT_EQ(0.0f, touches[0].rawPosition.y);
    EXPECT_EQ(1, touches[0].tapCount);
}

TEST_F(TouchInputTest, MovesInOneFrameSumTheirDeltasAndIntervalsAndAStillTouchIsStationary)
{
    PlatformTouch* finger = script.Begin(&mainView, 100, 100);
    script.Deliver();
    // Uses up the began frame, so that the moves below are reported as a moved phase.
    Frame();

    clock.Advance(0.25);
    script.Move(finger, 110, 100);
    script.Deliver();
    clock.Advance(0.5);
    script.Move(finger, 130, 90);
    script.Deliver();
    std::vector<Touch> moved = Frame();
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(1, moved[0].phase);
    EXPECT_FLOAT_EQ(60.0f, moved[0].deltaPosition.x); // 30 points at 2 pixels each
    EXPECT_FLOAT_EQ(20.0f, moved[0].deltaPosition.y); // 10 points up
    // Both intervals count: 0.25 + 0.5 = 0.75 seconds since the touch was last reported.
    EXPECT_FLOAT_EQ(0.75f, moved[0].deltaTime);

    std::vector<Touch> still = Frame();
    ASSERT_EQ(1u, still.size());
    EXPECT_EQ(2, still[0].phase);
    EXPECT_EQ(0.0f, still[0].deltaPosition.x);
    EXPECT_EQ(0.0f, still[0].deltaPosition.y);
    // A stationary touch has its position delta zeroed but keeps the interval of its last move.
    EXPECT_FLOAT_EQ(0.75f, still[0].deltaTime);
    EXPECT_FLOAT_EQ(260.0f, still[0].position.x);
}

TEST_F(TouchInputTest, TouchesBeyondSixteenAreNotListedAndFingerIdsStayInRange)
{
    std::vector<PlatformTouch*> fingers;
    // One finger more than there are slots. Finger i starts at x = 10 * i, so its pixel position
    // of 20 * i shows which finger holds which slot.
    for (int i = 0; i < 17; i++)
        fingers.push_back(script.Begin(&mainView, 10.0f * i, 10));
    script.Deliver();
    std::vector<Touch> touches = Frame();
    ASSERT_EQ(16u, touches.size());
    for (int i = 0; i < 16; i++)
    {
        EXPECT_EQ(i, touches[i].fingerId);
        EXPECT_FLOAT_EQ(20.0f * i, touches[i].position.x);
    }
    EXPECT_EQ(16, GetActiveTouchCount());

    // A freed finger id goes to the next touch after its ended frame.
    script.End(fingers[3]);
    script.Deliver();
    // The ended phase takes up this frame and the slot is released after it. A touch begun before
    // this call would not find finger id 3 free.
    Frame();
    PlatformTouch* late = script.Begin(&mainView, 5, 5);
    script.Deliver();
    touches = Frame();
    ASSERT_EQ(16u, touches.size());
    EXPECT_EQ(3, touches[3].fingerId);
    // 5 points give 10 pixels, so the slot holds the new touch. The seventeenth finger, still down
    // at x = 160, would have shown 320; it is not picked up when a slot comes free.
    EXPECT_FLOAT_EQ(10.0f, touches[3].position.x);
    EXPECT_EQ(0, touches[3].phase);
    (void)late;
}

TEST_F(TouchInputTest, ViewPoliciesDropOrRemeasureTouches)
{
    PlatformView banner;
    banner.x = 0;
    banner.y = 400;
    banner.width = 320;
    banner.height = 80;

    SetTouchPolicyForView(&banner, 0);
    script.Begin(&banner, 160, 440);
    script.Deliver();
    // Policy 0 drops the touch for good: it shows up neither in the first frame nor in a later
    // one.
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());

    // Policy 1: measured in the main view's points.
    SetTouchPolicyForView(&banner, 1);
    script.Begin(&banner, 160, 440);
    script.Deliver();
    std::vector<Touch> touches = Frame();
    ASSERT_EQ(1u, touches.size());
    EXPECT_FLOAT_EQ(440.0f, touches[0].rawPosition.y);
    EXPECT_FLOAT_EQ(320.0f, touches[0].position.x);
    // 440 points down the 480-point main view leaves 40 points below, hence 80 pixels from the
    // bottom.
    EXPECT_FLOAT_EQ(80.0f, touches[0].position.y);

    // Any other policy: its own view.
    SetTouchPolicyForView(&banner, 2);
    script.Begin(&banner, 160, 440);
    script.Deliver();
    touches = Frame();
    // The policy 1 finger was never lifted, so it still holds index 0 and the new touch is at
    // index 1.
    ASSERT_EQ(2u, touches.size());
    EXPECT_FLOAT_EQ(40.0f, touches[1].rawPosition.y);
    // In the banner the touch is at 440 - 400 = 40 of 80 points, half way down, and half of the
    // 960-pixel screen height is 480. The view's own size sets the scale here, not the main
    // view's.
    EXPECT_FLOAT_EQ(480.0f, touches[1].position.y);
    // The policy was set by the address of a local view, so it is removed before that view goes
    // out of scope.
    ClearTouchPolicyForView(&banner);
}

TEST_F(TouchInputTest, ATouchDroppedFromAllTouchesIsCancelledAsStale)
{
    PlatformTouch* lost = script.Begin(&mainView, 10, 10);
    script.Deliver();
    Frame();

    LogEntryCapture log;
    // The finger vanishes without an end or cancel callback. The loss is noticed only when the
    // next delivery, here that of another finger, brings the set of all touches.
    script.DropFromAllTouches(lost);
    PlatformTouch* other = script.Begin(&mainView, 50, 50);
    script.Deliver();
    EXPECT_EQ(1, log.Count("Stale touch detected!", kLogModeError)) << log.Describe();
    // Cancelled in place: no longer active, and (stamped in the earlier frame) no longer listed.
    EXPECT_EQ(1, GetActiveTouchCount());
    std::vector<Touch> touches = Frame();
    ASSERT_EQ(1u, touches.size());
    // The new touch got id 1, as slot 0 was still taken when it began.
    EXPECT_EQ(1, touches[0].fingerId);
    EXPECT_EQ(0, touches[0].phase);
    script.End(other);
    script.Deliver();
    // The later delivery logs nothing more: a lost touch is reported once.
    EXPECT_EQ(1, log.Count("Stale touch detected!", kLogModeError));
}

TEST_F(TouchInputTest, ResetFreesEverySlotAndMultiTouchFollowsTheMainView)
{
    script.Begin(&mainView, 10, 10);
    script.Deliver();
    Frame();
    ResetTouchState();
    EXPECT_EQ(0, GetTouchCount());
    EXPECT_EQ(0, GetActiveTouchCount());

    EXPECT_FALSE(IsMultiTouchEnabled());
    SetMultiTouchEnabled(true);
    EXPECT_TRUE(mainView.multipleTouchEnabled);
    EXPECT_TRUE(IsMultiTouchEnabled());
    // The flag is kept by the view itself, so without a main view the answer is false even though
    // it was just switched on.
    SetMainTouchView(nullptr);
    EXPECT_FALSE(IsMultiTouchEnabled());
    SetMultiTouchEnabled(true); // no view: nothing to switch
}

TEST_F(TouchInputTest, DeviceOrientationStartsItsNotificationsOnFirstAsk)
{
    SetPlatformDeviceOrientation(3);
    // Setting the platform's orientation does not start the notifications; the first
    // GetDeviceOrientation call does, and ResetTouchState stops them again.
    EXPECT_FALSE(IsGeneratingDeviceOrientationNotifications());
    EXPECT_EQ(3, GetDeviceOrientation());
    EXPECT_TRUE(IsGeneratingDeviceOrientationNotifications());
    ResetTouchState();
    EXPECT_FALSE(IsGeneratingDeviceOrientationNotifications());
    SetPlatformDeviceOrientation(1);
}
