/*
 * Estimates the seconds left of a download by dividing the missing bytes by the average rate so
 * far.
 */
#include "Runtime/Utilities/DownloadTimeEstimate.h"
#include <algorithm>
#include <limits>
#include "Runtime/Core/Utility/TimeSinceStartup.h"

double EstimateDownloadTimeRemaining(int receivedBytes, int expectedBytes, double startTime)
{
    // Converting first keeps the difference from overflowing int.
    const double remaining = std::max(double(expectedBytes) - double(receivedBytes), 0.0);
    // Also covers nothing expected and nothing received, which would be 0 / 0.
    if (remaining == 0.0)
        return 0.0;
    if (receivedBytes <= 0)
        return std::numeric_limits<double>::infinity();
    // The floor keeps the rate finite and positive.
    const double elapsed = std::max(GetTimeSinceStartup() - startTime, 0.1);
    return remaining / (double(receivedBytes) / elapsed);
}
