// Test helper: while alive, GetTimeSinceStartup answers Now() and GetHostTicks answers Ticks()
// (1 ns each), and the display refreshes only through Refresh; all move only when the test
// moves them.
#pragma once

#include <cstdint>
#include "Platform/Application/DisplayLink.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"

class FakeClock
{
public:
    explicit FakeClock(double start = 100.0)
    {
        Now() = start;
        Ticks() = 1000;
        SetTimeSinceStartupSource(&ReadNow);
        SetHostTickSource(&ReadTicks);
        DisplayLink::SetManualRefresh(true);
    }
    ~FakeClock()
    {
        DisplayLink::SetManualRefresh(false);
        SetTimeSinceStartupSource(nullptr);
        SetHostTickSource(nullptr);
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(double seconds) { Now() += seconds; }
    void Set(double seconds) { Now() = seconds; }
    void AdvanceTicks(uint64_t ticks) { Ticks() += ticks; }
    // count display refreshes: each moves the clock by one refresh period, then refreshes every
    // running display link.
    void Refresh(int count = 1)
    {
        for (int i = 0; i < count; i++)
        {
            Now() += 1.0 / DisplayLink::kRefreshRate;
            Ticks() += 1000000000ull / DisplayLink::kRefreshRate;
            DisplayLink::Refresh();
        }
    }

    static double& Now()
    {
        static double now = 0.0;
        return now;
    }
    static uint64_t& Ticks()
    {
        static uint64_t ticks = 0;
        return ticks;
    }

private:
    static double ReadNow() { return Now(); }
    static uint64_t ReadTicks() { return Ticks(); }
};
