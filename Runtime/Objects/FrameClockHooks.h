// The player's clock as delayed calls read it. The time manager installs the query at process
// set-up; without it, or without a time manager, there is no clock: nothing is scheduled or due.
#pragma once

// The current frame's time and the frame count; false without a time manager.
typedef bool (*FrameClockQuery)(double& currentTime, int& frameCount);
void SetFrameClockQuery(FrameClockQuery query);
bool GetFrameClock(double& currentTime, int& frameCount);
