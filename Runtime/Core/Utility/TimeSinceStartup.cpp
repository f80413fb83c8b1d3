#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include <atomic>
#include <time.h>

namespace
{
    std::atomic<TimeSinceStartupSource> gTimeSource{ nullptr };
    std::atomic<HostTickSource> gTickSource{ nullptr };

    uint64_t MonotonicNanoseconds()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (uint64_t)now.tv_sec * 1000000000ull + (uint64_t)now.tv_nsec;
    }
}

uint64_t GetHostTicks()
{
    HostTickSource source = gTickSource.load(std::memory_order_acquire);
    return source != nullptr ? source() : MonotonicNanoseconds();
}

uint64_t MachTimeToNanoseconds(uint64_t ticks)
{
    return ticks;
}

double GetTimeSinceStartup()
{
    TimeSinceStartupSource source = gTimeSource.load(std::memory_order_acquire);
    if (source != nullptr)
        return source();
    static const uint64_t start = MonotonicNanoseconds();
    return (double)(MonotonicNanoseconds() - start) * 1e-9;
}

void SetTimeSinceStartupSource(TimeSinceStartupSource source)
{
    gTimeSource.store(source, std::memory_order_release);
}

void SetHostTickSource(HostTickSource source)
{
    gTickSource.store(source, std::memory_order_release);
}
