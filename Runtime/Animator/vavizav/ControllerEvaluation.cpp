#include "Runtime/Animator/vavizav/ControllerEvaluation.h"

#include <algorithm>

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
}
}
