#include "Runtime/Objects/FrameClockHooks.h"

namespace
{
    FrameClockQuery gFrameClockQuery = nullptr;
}

void SetFrameClockQuery(FrameClockQuery query)
{
    gFrameClockQuery = query;
}

bool GetFrameClock(double& currentTime, int& frameCount)
{
    return gFrameClockQuery != nullptr && gFrameClockQuery(currentTime, frameCount);
}
