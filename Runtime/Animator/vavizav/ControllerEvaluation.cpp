#include "Runtime/Animator/vavizav/ControllerEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vavizav
{
namespace animation
{
    void EvaluateControllerStateMachines(const AnimatorInput& input, ControllerMemory& memory, ControllerWorkspace& workspace,
                                         const ControllerConstant* controller, const AnimatorAnimationSet* animationSet)
    {
        if (controller == nullptr)
            return;
        workspace.m_IKOnFeet = false;
        const uint32_t machines = std::min(controller->m_StateMachineCount, std::min(memory.m_StateMachineCount, workspace.m_StateMachineCount));
        for (uint32_t i = 0; i < machines; i++)
        {
            float* weights = workspace.m_MotionSetTimingWeightArray;
            std::fill(weights, weights + workspace.m_MotionSetCount, 0.0f);
            statemachine::StateMachineInput machineInput;
            machineInput.m_DeltaTime = input.m_DeltaTime;
            machineInput.m_Values = memory.m_Values.Get();
            machineInput.m_MotionSetTimingWeightArray = weights;
            for (uint32_t l = 0; l < controller->m_LayerCount; l++)
            {
                const LayerConstant& layer = *controller->m_LayerArray[l];
                if (layer.m_StateMachineIndex != i)
                    continue;
                const uint32_t set = layer.m_StateMachineMotionSetIndex;
                if (set >= workspace.m_MotionSetCount)
                    continue;
                if (set == 0)
                {
                    weights[0] = 1.0f;
                    machineInput.m_GotoStateInfo = input.m_GotoStateInfos != nullptr ? &input.m_GotoStateInfos[l] : nullptr;
                }
                else
                    weights[set] = layer.m_SyncedLayerAffectsTiming && l < memory.m_LayerCount ? memory.m_LayerWeights[l] : 0.0f;
            }
            statemachine::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[i];
            machineWorkspace.m_ValuesConstant = controller->m_Values.Get();
            statemachine::StateMachineOutput& output = *workspace.m_StateMachineOutput[i];
            statemachine::EvaluateStateMachine(*controller->m_StateMachineArray[i], machineInput, output, *memory.m_StateMachineMemory[i], machineWorkspace,
                                               animationSet);
            workspace.m_IKOnFeet = workspace.m_IKOnFeet || output.m_CurrentState.m_IKOnFeet || output.m_NextState.m_IKOnFeet;
        }
    }

    namespace
    {
        bool CopiesTheOneInput(uint32_t count, const float* weights) { return count == 1 && std::fabs(weights[0] - 1.0f) <= 1e-6f; }
    }

    void BlendLayerInputs(const ValueArray* defaults, const ValueArray* const* inputs, const float* weights, uint32_t count, ValueArray* output,
                          const ValueArrayMask* mask)
    {
        if (count == 0)
            ValueArrayCopy(defaults, output);
        else if (CopiesTheOneInput(count, weights))
            ValueArrayCopy(inputs[0], output);
        else
            ValueArrayBlend(defaults, output, inputs, weights, count, mask);
    }

    void BlendLayerMotions(const MotionState* const* motions, const float* weights, uint32_t count, MotionState& output, int32_t motion,
                           int32_t human, const human::HumanPoseMask& mask)
    {
        if (count == 0)
            ResetMotionState(output);
        else if (CopiesTheOneInput(count, weights))
            output = *motions[0];
        else
            BlendMotionStates(output, motions, weights, count, motion, human, mask);
    }

    void BlendLayerHumanPoses(const human::HumanPose* const* poses, const float* weights, uint32_t count, human::HumanPose& output)
    {
        if (count == 0)
            human::HumanPoseClear(output);
        else if (CopiesTheOneInput(count, weights))
            human::HumanPoseCopy(output, *poses[0], false);
        else
            human::HumanPoseBlend(output, poses, weights, count);
    }

    void BlendLayerMotion(const MotionState& layer, uint32_t layerIndex, float weight, bool additive, MotionState& output, int32_t motion,
                          int32_t human, const human::HumanPoseMask& mask)
    {
        if (layerIndex == 0)
            output = layer;
        else if (weight > 0.0f)
        {
            if (additive)
                AddMotionStateLayer(output, layer, weight, motion, human, mask);
            else
                BlendMotionStateLayer(output, layer, weight, motion, human, mask);
        }
    }

    void BlendLayerHumanPose(const human::HumanPose& layer, uint32_t layerIndex, float weight, bool additive, human::HumanPose& pose,
                             human::HumanPose& goalPose, const human::HumanPoseMask& mask)
    {
        if (layerIndex == 0)
        {
            human::HumanPoseCopy(pose, layer, false);
            human::HumanPoseCopy(goalPose, layer, false);
            return;
        }
        if (!(weight > 0.0f))
            return;
        auto fold = [&](human::HumanPose& into) {
            if (additive)
                human::HumanPoseAdditiveLayer(into, layer, weight, mask);
            else
                human::HumanPoseOverrideLayer(into, layer, weight, mask);
        };
        fold(pose);
        if (mask.Test(human::HumanPoseMask::kRootBit))
            fold(goalPose);
    }
}
}
