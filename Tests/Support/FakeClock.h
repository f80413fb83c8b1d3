// Test helper: while alive, GetTimeSinceStartup answers Now() and GetHostTicks answers Ticks();
// both move only when the test moves them.
#pragma once

#include <cstdint>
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
    }
    ~FakeClock()
    {
        SetTimeSinceStartupSource(nullptr);
        SetHostTickSource(nullptr);
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(double seconds) { Now() += seconds; }
    void Set(double seconds) { Now() = seconds; }
    void AdvanceTicks(uint64_t ticks) { Ticks() += ticks; }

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
