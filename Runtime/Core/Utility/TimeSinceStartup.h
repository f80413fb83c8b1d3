// Monotonic seconds since the first call, for progress estimates, timing and the time manager.
#pragma once

double GetTimeSinceStartup();

// Test control: a source that answers in its place (null restores the monotonic clock).
typedef double (*TimeSinceStartupSource)();
void SetTimeSinceStartupSourceForTesting(TimeSinceStartupSource source);
