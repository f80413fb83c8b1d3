// The player's clock as delayed calls read it. The time manager installs the query at process
// set-up; without it, or without a time manager, there is no clock: nothing is scheduled or due.
#pragma once

// The current frame's time and the frame count; false without a time manager.
using FrameClockQuery = bool (*)(double& currentTime, int& frameCount);
void SetFrameClockQuery(FrameClockQuery query);
// Read at every delayed call made, so asked without a call of its own.
extern FrameClockQuery gFrameClockQuery;
inline bool GetFrameClock(double& currentTime, int& frameCount)
{
    return gFrameClockQuery != nullptr && gFrameClockQuery(currentTime, frameCount);
}
