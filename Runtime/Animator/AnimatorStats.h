// The statistics text of an animator: its controller's clips and their curves, summed.
#pragma once

#include <vector>
#include "Runtime/Animation/AnimationClip.h"

// "Not initialized" unless the animator is bound to a controller.
core::string FormatAnimatorStats(bool initialized, const std::vector<AnimationClipStats>& clips);
