// The controller's per-update evaluation: every state machine advances with the weights and
// play requests of the layers that use it.
#pragma once

#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/StateMachine.h"

namespace vavizav
{
namespace animation
{
    // Per state machine: the motion set weights (1 for the layer on motion set 0, whose play
    // request it takes; a synchronised layer's weight when it affects timing, else 0), then one
    // step. The workspace's IK-on-feet flag collects the current and next states' flags.
    void EvaluateControllerStateMachines(const AnimatorInput& input, ControllerMemory& memory, ControllerWorkspace& workspace,
                                         const ControllerConstant* controller, const AnimatorAnimationSet* animationSet);
}
}
