/*
 * Gives the elapsed seconds, from an installed source function if there is one and otherwise from
 * CLOCK_MONOTONIC.
 */
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include <atomic>
#include <ctime>

namespace
{
    std::atomic<TimeSinceStartupSource> gSource(nullptr);

    double MonotonicSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
}

double GetTimeSinceStartup()
{
    // Loaded once, so the test and the call use the same pointer.
    TimeSinceStartupSource source = gSource.load();
    if (source != nullptr)
        return source();
    // Set once, before the second reading, so the first result is not negative.
    static const double base = MonotonicSeconds();
    return MonotonicSeconds() - base;
}

void SetTimeSinceStartupSourceForTesting(TimeSinceStartupSource source)
{
    gSource.store(source);
}
