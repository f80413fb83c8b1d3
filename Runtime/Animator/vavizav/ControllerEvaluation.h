// The controller's per-update evaluation: every state machine advances with the weights and
// play requests of the layers that use it; motion results blend into a layer, layers into the
// output.
#pragma once

#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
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
                                         const ControllerConstant* controller, const ClipSet* clipSet);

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
    // What one evaluation reads and never changes: the avatar (null for none), the controller,
    // its clip set (entries indexed by the controller-wide motion slot; the tables indexed by the
    // slot of each value of the set's values within its kind), the defaults of those values and,
    // for a root motion bone, where its chain's nodes keep their values.
    struct ControllerEvaluationConstants
    {
        const AvatarConstant* m_Avatar = nullptr;
        const ControllerConstant* m_Controller = nullptr;
        const ClipSet* m_ClipSet = nullptr;
        const ValueArray* m_DefaultValues = nullptr;
        const SkeletonValueIndices* m_RootMotionValueIndices = nullptr;
    };

    // Every layer after the state machines have run, blended in layer order into the output;
    // for a human also the feet pivot and the predicted avatar transform. The played motions of
    // the frame are listed in the controller workspace.
    void EvaluateController(const ControllerEvaluationConstants& constants, const AnimatorInput& input, AnimatorOutput& output, AnimatorMemory& memory,
                            AvatarWorkspace& workspace, ClipSetMemory& clipMemory);
    // One layer's values (with the workspace's layer mask), motion and pose; false when no
    // motion of the layer was sampled.
    bool EvaluateLayer(const ControllerEvaluationConstants& constants, const AnimatorInput& input, AnimatorMemory& memory, AvatarWorkspace& workspace,
                       ClipSetMemory& clipMemory, uint32_t layerIndex);

    // The clip's curves at one time into values: each value its curve (the clip's tables are
    // indexed by the value's slot within its kind), or the default when the clip has none; mask
    // gets the values the clip wrote.
    void BindClipValues(const ClipSetClip& clip, const float* curves, uint32_t curveCount, const ValueArray* defaults, ValueArray& values,
                        ValueArrayMask& mask);

    // Where the pivot sits between the feet: toward the foot that moves less, 0.5 for equal rates.
    float FeetPivotWeight(float leftRate, float rightRate);
    // The step from the previous pivot (between the previous feet) to the new one, flat and
    // scaled by the active weight, added to the frame's delta in its own frame.
    void ApplyFeetPivot(MotionState& motion, const math::float4& pivot, float previousWeight, float active);
}
}
