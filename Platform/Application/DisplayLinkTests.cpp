/*
 * Checks when a link's callback runs, first with a FakeClock driving the refreshes, then with the
 * run loop's own timer. CountFrame counts its calls in a Frames and can invalidate a link from
 * inside the callback.
 */
#include <gtest/gtest.h>
#include "Platform/Application/DisplayLink.h"
#include "Platform/Application/RunLoop.h"
#include "Tests/Support/FakeClock.h"

namespace
{
    struct Frames
    {
        int count = 0;
        DisplayLink* invalidate = nullptr;
    };
    void CountFrame(void* userData)
    {
        Frames* frames = static_cast<Frames*>(userData);
        frames->count++;
        if (frames->invalidate != nullptr)
            frames->invalidate->Invalidate();
    }
}

TEST(DisplayLink, EveryFrameIntervalthRefreshRunsTheCallback)
{
    FakeClock clock;
    RunLoop loop;
    Frames frames;
    DisplayLink link(CountFrame, &frames);
    link.SetFrameInterval(2);
    clock.Refresh(2);
    EXPECT_EQ(0, frames.count) << "nothing before the link is on a run loop";
    link.AddToRunLoop(loop);
    EXPECT_FALSE(loop.HasWork()) << "under a fake clock the test refreshes the display";
    // The link counts 1 to 5, so with interval 2 the callback runs at 2 and 4.
    clock.Refresh(5);
    EXPECT_EQ(2, frames.count);
    // The two refreshes before the link was added moved the clock as well, so its fourth refresh
    // is the clock's sixth.
    EXPECT_DOUBLE_EQ(100.0 + 6.0 / 60.0, link.GetTimestamp()) << "the clock at the link's fourth refresh";
    link.SetFrameInterval(0);
    EXPECT_EQ(1, link.GetFrameInterval());
    clock.Refresh(3);
    // With interval 1 the three refreshes all count: 2 + 3 = 5.
    EXPECT_EQ(5, frames.count);
    link.SetPaused(true);
    clock.Refresh(3);
    EXPECT_EQ(5, frames.count);
}

TEST(DisplayLink, AnInvalidatedLinkStopsEvenFromItsOwnCallback)
{
    FakeClock clock;
    RunLoop loop;
    Frames frames;
    DisplayLink link(CountFrame, &frames);
    frames.invalidate = &link;
    link.AddToRunLoop(loop);
    clock.Refresh(3);
    // The first call takes the link off the list, so the other two refreshes pass it by.
    EXPECT_EQ(1, frames.count);
    EXPECT_FALSE(link.IsRunning());
}

TEST(DisplayLink, WithoutAFakeClockTheRunLoopRefreshesSixtyTimesASecond)
{
    RunLoop loop;
    Frames frames;
    DisplayLink link(CountFrame, &frames);
    link.AddToRunLoop(loop);
    EXPECT_TRUE(loop.HasWork());
    // The cap on turns keeps a timer that doesn't fire from hanging the test.
    for (int turns = 0; frames.count < 2 && turns < 1000; turns++)
        loop.RunOnce(1.0);
    EXPECT_EQ(2, frames.count);
    link.Invalidate();
    EXPECT_FALSE(loop.HasWork());
}
