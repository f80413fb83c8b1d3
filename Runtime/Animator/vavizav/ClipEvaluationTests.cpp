#include <gtest/gtest.h>
#include "Runtime/Animator/vavizav/ClipEvaluation.h"

using vavizav::clip::ComputeClipTime;

TEST(ClipTimeTest, NormalizedTimesMapIntoTheClipByLoopOffsetAndDirection)
{
    // A clip from 2 s to 4 s.
    const struct
    {
        float time, offset;
        bool loop, reverse;
        float position, cycles, seconds;
    } rows[] = {
        { 1.2f, 0.0f, false, false, 1.0f, 1.0f, 4.0f },
        { -0.3f, 0.0f, false, false, 0.0f, 0.0f, 2.0f },
        { 0.9f, 0.25f, true, false, 0.15f, 1.0f, 2.3f },
        { -0.2f, 0.0f, true, false, -0.2f, 0.0f, 1.6f },
        { 0.25f, 0.0f, false, true, 0.75f, 0.0f, 3.5f },
        { 2.75f, 0.0f, true, true, 0.25f, 2.0f, 2.5f },
        { -1.25f, 0.0f, true, false, -0.25f, -1.0f, 1.5f },
        // The offset counts toward the cycles even where the clip does not loop.
        { 0.5f, 0.75f, false, false, 0.5f, 1.0f, 3.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.time << " offset " << r.offset << " loop " << r.loop << " reverse " << r.reverse);
        float position = -9.0f, cycles = -9.0f;
        EXPECT_NEAR(r.seconds, ComputeClipTime(r.time, 2.0f, 4.0f, r.offset, r.loop, r.reverse, position, cycles), 1e-6f);
        EXPECT_NEAR(r.position, position, 1e-6f);
        EXPECT_EQ(r.cycles, cycles);
    }
}
