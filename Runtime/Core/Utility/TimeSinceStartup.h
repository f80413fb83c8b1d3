// The process clock: raw host ticks (CLOCK_MONOTONIC nanoseconds, a timebase of 1/1) and the
// seconds since the first read. Tests install their own source so no test waits on real time.
#pragma once

#include <cstdint>

// The raw tick counter; only differences mean anything.
uint64_t GetHostTicks();
// Ticks times the timebase numerator over its denominator.
uint64_t MachTimeToNanoseconds(uint64_t ticks);
// Seconds since the first call.
double GetTimeSinceStartup();

using TimeSinceStartupSource = double (*)();
using HostTickSource = uint64_t (*)();
// Null restores the monotonic clock.
void SetTimeSinceStartupSource(TimeSinceStartupSource source);
void SetHostTickSource(HostTickSource source);
