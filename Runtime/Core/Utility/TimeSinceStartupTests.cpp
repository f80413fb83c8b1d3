/*
 * Checks the real clock by order alone and exact values with a fake one, so nothing waits.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Tests/Support/FakeClock.h"

TEST(TimeSinceStartup, TheMonotonicClockNeverRunsBackwards)
{
    const double first = GetTimeSinceStartup();
    const uint64_t firstTicks = GetHostTicks();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(GetTimeSinceStartup(), first);
    EXPECT_GE(GetHostTicks(), firstTicks);
    EXPECT_EQ(1234u, MachTimeToNanoseconds(1234));
}

TEST(TimeSinceStartup, AnInstalledSourceAnswersUntilItIsRemoved)
{
    {
        // The inner block ends the fake clock's life before the last check, which expects real
        // time again.
        FakeClock clock(5.0);
        EXPECT_DOUBLE_EQ(5.0, GetTimeSinceStartup());
        clock.Advance(0.25);
        EXPECT_DOUBLE_EQ(5.25, GetTimeSinceStartup());
        // Only the difference is checked, as the starting tick is arbitrary.
        const uint64_t ticks = GetHostTicks();
        clock.AdvanceTicks(40);
        EXPECT_EQ(ticks + 40, GetHostTicks());
    }
    EXPECT_NE(5.25, GetTimeSinceStartup()) << "back on the real clock";
}
