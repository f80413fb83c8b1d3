// Sampling of clips: where a normalized time falls in a clip.
#pragma once

#include <cstdint>

namespace vavizav
{
namespace clip
{
    // Clip time in seconds for a normalized time. position gets the normalized position in the
    // clip after looping and reversing (a looping clip keeps the sign of a negative time), cycles
    // the integer part of time + cycle offset, truncated toward zero. A clip that does not loop
    // clamps the time to [0, 1] and ignores the offset.
    float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse, float& position,
                          float& cycles);
}
}
