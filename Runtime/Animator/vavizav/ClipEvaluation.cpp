#include "Runtime/Animator/vavizav/ClipEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vavizav
{
namespace clip
{
    float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse, float& position,
                          float& cycles)
    {
        const float offsetTime = normalizedTime + cycleOffset;
        cycles = std::trunc(offsetTime);
        float p = loop ? offsetTime - cycles : std::min(std::max(normalizedTime, 0.0f), 1.0f);
        if (reverse)
            p = 1.0f - p;
        position = p;
        return startTime + (stopTime - startTime) * p;
    }
}
}
