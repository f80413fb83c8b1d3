#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Utilities/DownloadTimeEstimate.h"
#include "Tests/Support/FakeClock.h"

TEST(DownloadTimeEstimate, RemainingBytesAtTheAverageRate)
{
    FakeClock clock(50.0);
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        int received, expected;
        double startTime;
        double seconds;
    };
    const Case cases[] = {
        { 100, 300, 48.0, 4.0 },       // 50 bytes a second, 200 to go
        { 100, 300, 49.95, 0.2 },      // started 0.05 s ago: 0.1 s counts, 1000 bytes a second
        { 100, 300, 50.5, 0.2 },       // a start in the future counts as 0.1 s too
        { 0, 300, 48.0, infinity },    // nothing received yet
        { 400, 300, 48.0, 0.0 },       // more than expected
        { 300, 300, 48.0, 0.0 },
        { 0, 0, 48.0, 0.0 },           // nothing expected, nothing received
        { 0, -1, 48.0, 0.0 },          // unknown length
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.seconds, EstimateDownloadTimeRemaining(c.received, c.expected, c.startTime))
            << c.received << " of " << c.expected << " since " << c.startTime;
}
