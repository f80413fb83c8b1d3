/*
 * Checks the exact statistics text, line breaks and rounding included, against a table of clip
 * lists.
 */
#include <gtest/gtest.h>
#include "Runtime/Animator/AnimatorStats.h"

namespace
{
    // The total is derived from the three kinds, so a row can't contradict itself there. Scale,
    // muscle and PPtr counters keep their defaults, which the expected texts show as 0.
    AnimationClipStats Stats(int position, int rotation, int generic, int constant, int dense, int stream)
    {
        AnimationClipStats stats;
        stats.positionCurves = position;
        stats.rotationCurves = rotation;
        stats.genericCurves = generic;
        stats.totalCurves = position + rotation + generic;
        stats.constantCurves = constant;
        stats.denseCurves = dense;
        stats.streamCurves = stream;
        return stats;
    }
}

TEST(AnimatorStatsTest, SumsTheClipsCountersAndTheirShares)
{
    struct Row
    {
        const char* what;
        bool initialized;
        std::vector<AnimationClipStats> clips;
        const char* expected;
    };
    // In "two clips" the totals are 3 and 5, so 8 curves: 1, 2 and 5 of them make 12.5, 25.0 and
    // 62.5 percent. The last two rows divide by a total of 0.
    const Row rows[] = {
        { "unbound", false, { Stats(1, 1, 0, 1, 1, 0) }, "Not initialized" },
        { "two clips", true, { Stats(2, 1, 0, 1, 2, 0), Stats(0, 3, 2, 0, 0, 5) },
          "Clip Count: 2\n"
          "Curves Pos: 2 Rot: 4 Scale: 0 Muscles: 0 Generic: 2 PPtr: 0\n"
          "Curves Count: 8 Constant: 1 (12.5%) Dense: 2 (25.0%) Stream: 5 (62.5%)\n" },
        { "no curves at all", true, { Stats(0, 0, 0, 0, 0, 0) },
          "Clip Count: 1\n"
          "Curves Pos: 0 Rot: 0 Scale: 0 Muscles: 0 Generic: 0 PPtr: 0\n"
          "Curves Count: 0 Constant: 0 (0.0%) Dense: 0 (0.0%) Stream: 0 (0.0%)\n" },
        { "no clips", true, {}, "Clip Count: 0\nCurves Pos: 0 Rot: 0 Scale: 0 Muscles: 0 Generic: 0 PPtr: 0\n"
                                "Curves Count: 0 Constant: 0 (0.0%) Dense: 0 (0.0%) Stream: 0 (0.0%)\n" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, FormatAnimatorStats(row.initialized, row.clips)) << row.what;
}
