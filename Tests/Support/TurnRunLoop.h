// Turning the main run loop in tests that wait for its sources (downloads, timers).
#pragma once

#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"

// Until done answers true (then true) or the seconds have passed (then false).
template<class Predicate>
bool TurnUntil(Predicate done, double seconds = 10.0)
{
    const double giveUp = GetTimeSinceStartup() + seconds;
    while (!done())
    {
        if (GetTimeSinceStartup() > giveUp)
            return false;
        RunLoop::Main().RunOnce(0.02);
    }
    return true;
}

// For a while whatever happens: for checks that something does not happen.
inline void TurnFor(double seconds)
{
    const double until = GetTimeSinceStartup() + seconds;
    while (GetTimeSinceStartup() < until)
        RunLoop::Main().RunOnce(0.02);
}
