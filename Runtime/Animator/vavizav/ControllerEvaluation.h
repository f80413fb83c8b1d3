// The controller's per-update evaluation: every state machine advances with the weights and
// play requests of the layers that use it; motion results blend into a layer, layers into the
// output.
#pragma once

#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/MotionState.h"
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

    // A layer's motion results: with no input the defaults, with one input whose weight is
    // within 1e-6 of 1 a copy of it, otherwise the weighted blend.
    void BlendLayerInputs(const ValueArray* defaults, const ValueArray* const* inputs, const float* weights, uint32_t count, ValueArray* output,
                          const ValueArrayMask* mask);
    void BlendLayerMotions(const MotionState* const* motions, const float* weights, uint32_t count, MotionState& output, int32_t motion, int32_t human,
                           const human::HumanPoseMask& mask);
    void BlendLayerHumanPoses(const human::HumanPose* const* poses, const float* weights, uint32_t count, human::HumanPose& output);

    // A layer result into the animator output: layer 0 is copied, a later layer with a weight
    // above 0 is added (additive) or blended over (override) within the layer's body mask. The
    // goal pose takes a later layer only when the mask has the root.
    void BlendLayerMotion(const MotionState& layer, uint32_t layerIndex, float weight, bool additive, MotionState& output, int32_t motion,
                          int32_t human, const human::HumanPoseMask& mask);
    void BlendLayerHumanPose(const human::HumanPose& layer, uint32_t layerIndex, float weight, bool additive, human::HumanPose& pose,
                             human::HumanPose& goalPose, const human::HumanPoseMask& mask);
}
}
