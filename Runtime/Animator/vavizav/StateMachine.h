// One frame of a state machine: the current state's time advances, the transitions are tested in
// their fixed order, at most one starts, a running one advances and ends, and each motion set
// gets the weighted motions of the current and the next state. Nothing is allocated.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/BlendTree.h"

namespace vavizav
{
namespace statemachine
{
    // Persistent between frames; the field order is that of its snapshot.
    struct StateMachineMemory
    {
        uint32_t m_MotionSetCount = 0;
        OffsetPtr<float> m_MotionSetAutoWeightArray;
        uint32_t m_CurrentStateIndex = 0;
        uint32_t m_NextStateIndex = 0;
        uint32_t m_TransitionId = 0;
        float m_CurrentStatePreviousTime = 0.0f;
        float m_NextStatePreviousTime = 0.0f;
        float m_CurrentStateDuration = 0.0f;
        float m_NextStateDuration = 0.0f;
        float m_ExitStateDuration = 0.0f;
        float m_TransitionTime = 0.0f;
        float m_TransitionDuration = 0.0f;
        float m_TransitionOffset = 0.0f;
        bool m_InInterruptedTransition = false;
        bool m_InTransition = false;
        bool m_ActiveGotoState = false;

        static const char* GetTypeString() { return "StateMachineMemory"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_MotionSetCount, m_MotionSetAutoWeightArray, "m_MotionSetAutoWeightArray", sizeof(float));
            transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
            transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
            transfer.Transfer(m_TransitionId, "m_TransitionId");
            transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
            transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
            transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
            transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
            transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
            transfer.Transfer(m_TransitionTime, "m_TransitionTime");
            transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
            transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
            transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
            transfer.Transfer(m_InTransition, "m_InTransition");
            transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
        }
    };

    // A play or cross-fade request of a layer; the state hash is 0 once used.
    struct GotoStateInfo
    {
        uint32_t m_StateID = 0;
        float m_NormalizedTime = 0.0f;
        float m_TransitionDuration = 0.0f;
        float m_TransitionTime = 0.0f;
        // Seconds: how far past its exit time the transition started this frame.
        float m_DenormalizedTimeOffset = 0.0f;
    };

    struct StateMachineInput
    {
        float m_DeltaTime = 0.0f;
        // Triggers are reset here when the transition they started completes.
        ValueArray* m_Values = nullptr;
        // One weight per motion set.
        const float* m_MotionSetTimingWeightArray = nullptr;
        GotoStateInfo* m_GotoStateInfo = nullptr;
    };

    // Parallel arrays of one motion set's motions.
    struct MotionList
    {
        uint32_t m_Capacity = 0;
        uint32_t m_Count = 0;
        uint32_t* m_MotionIndex = nullptr; // the leaf's controller-wide slot
        float* m_Weight = nullptr;
        bool* m_Reverse = nullptr;
        bool* m_Mirror = nullptr;
        float* m_CycleOffset = nullptr;
    };

    struct StateOutput
    {
        uint32_t m_MotionSetCount = 0;
        MotionList* m_Motions = nullptr;
        float m_NormalizedTime = 0.0f;
        float m_PreviousTime = 0.0f;
        bool m_IKOnFeet = false;
    };

    struct StateMachineOutput
    {
        float m_BlendFactor = 0.0f;
        StateOutput m_CurrentState;
        StateOutput m_NextState;
    };

    // Per motion set a blend tree input, output and workspace.
    struct StateMachineWorkspace
    {
        uint32_t m_MotionSetCount = 0;
        blendtree::BlendTreeInput* m_Inputs = nullptr;
        blendtree::BlendTreeOutput* m_Outputs = nullptr;
        blendtree::BlendTreeWorkspace* m_Workspaces = nullptr;
        const ValueArrayConstant* m_ValuesConstant = nullptr;
    };

    struct ConditionContext
    {
        const ValueArray* m_Values = nullptr;
        float m_StateTime = 0.0f;         // the current state's new normalized time
        float m_StatePreviousTime = 0.0f; // and the one it started the frame at
    };

    struct TransitionTest
    {
        bool m_Holds = false;
        float m_ExitOffset = 0.0f; // past the exit time, in normalized time; 0 without one
    };

    void EvaluateStateMachine(const StateMachineConstant& machine, StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                              StateMachineWorkspace& workspace, const animation::ClipSet* clipSet);
    // The state's duration in seconds.
    float EvaluateState(const ValueArrayConstant* values, const StateConstant& state, StateMachineInput& input, StateMachineMemory& memory,
                        StateOutput& output, StateMachineWorkspace& workspace, bool isCurrent, const animation::ClipSet* clipSet);
    // The motion-set-weighted duration of the state's trees.
    float CollectStateMotions(const StateConstant& state, StateOutput& output, StateMachineWorkspace& workspace, const ValueArrayConstant* values,
                              const StateMachineInput& input, float weight, const animation::ClipSet* clipSet);
    TransitionTest EvaluateTransitionConditions(const TransitionConstant& transition, const ConditionContext& context, const ValueArrayConstant* values);
}
}
