// What one animator needs besides the shared constants: the input of a frame, the persistent
// memories of the controller and its state machines, the scratch workspaces and the output,
// each with its creation and destruction, and the avatar constant's own creation.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/MotionState.h"
#include "Runtime/Animator/vavizav/StateMachine.h"

namespace vavizav
{
namespace animation
{
    // Declared ahead because AnimatorMemory and AvatarWorkspace point to these types before their
    // definitions; a pointer does not need the complete type.
    struct ControllerMemory;
    struct ControllerWorkspace;

    // The defaults below hold without an avatar too: creation with a null avatar yields them
    // unchanged.
    struct AnimatorInput
    {
        // Per layer; allocated by the animator, freed with the input.
        statemachine::GotoStateInfo* m_GotoStateInfos = nullptr;
        float m_DeltaTime = 0.0f;
        int32_t m_TargetIndex = -1;
        float m_TargetTime = 1.0f;
        float m_FeetPivotActive = 1.0f;
        bool m_StabilizeFeet = false;
        bool m_LayersAffectMassCenter = false;
    };

    struct AnimatorMemory
    {
        // Null in a new record, since CreateAnimatorMemory gets no controller constant to build it
        // from; CreateControllerMemory makes it separately.
        OffsetPtr<ControllerMemory> m_ControllerMemory;
        math::xform m_AvatarX;
        math::xform m_LeftFootX;
        math::xform m_RightFootX;
        math::float4 m_Pivot;
        float m_PivotWeight = 0.5f;
        // This flag and the next travel in the snapshot, so a restored memory carries the written
        // values and not these defaults.
        bool m_FirstEval = true;
        bool m_SkeletonPoseOutputReady = false;

        // The snapshot walk (blob form only): a written memory is one relocatable block.
        static const char* GetTypeString() { return "AnimatorMemory"; }
        // Only declared here: the body hands a ControllerMemory pointer to BlobPointer, which has
        // to walk the complete type, so it is defined below that struct.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    // Scratch data: plain pointers and no Transfer, so nothing here enters a snapshot, unlike
    // AnimatorMemory with its OffsetPtr members.
    struct AvatarWorkspace
    {
        // Body poses are sized by the human's skeleton, not the avatar's. If the human has n nodes
        // and the avatar skeleton n + 1, a body pose has n entries, so avatar node indices must go
        // through the avatar constant's index maps first.
        skeleton::SkeletonPose* m_BodySkeletonPose = nullptr;
        skeleton::SkeletonPose* m_BodySkeletonPoseA = nullptr;
        skeleton::SkeletonPose* m_BodySkeletonPoseB = nullptr;
        // Null when the avatar has no root motion skeleton, even if it is human.
        skeleton::SkeletonPose* m_RootMotionSkeletonPoseA = nullptr;
        skeleton::SkeletonPose* m_RootMotionSkeletonPoseB = nullptr;
        human::HumanPose* m_HumanPose = nullptr;
        // The avatar transform the controller evaluation predicts for the frame.
        math::xform m_AvatarX;
        // Per-frame maxima of the feet: left position, left rotation, right position, right
        // rotation, per second.
        float m_FootRates[4] = {};
        // CreateAvatarWorkspace receives no controller constant, so it cannot size this; the
        // workspace comes from CreateControllerWorkspace.
        ControllerWorkspace* m_ControllerWorkspace = nullptr;
    };

    // Which pointers are set depends on the avatar, so readers must test them. With a transform
    // hierarchy, a human avatar gets a skeleton pose, a motion state and human poses, while a
    // generic one without root motion gets none of these.
    struct AnimatorOutput
    {
        ValueArray* m_DynamicValues = nullptr;
        skeleton::SkeletonPose* m_SkeletonPoseOutput = nullptr;
        MotionState* m_MotionOutput = nullptr;
        human::HumanPose* m_HumanPoseOutput = nullptr;
        human::HumanPose* m_HumanPoseGoalOutput = nullptr;
    };

    // A layer's last blended result, kept so that an interruption starts from it.
    struct TransitionBlendState
    {
        // The values and their mask have the layout of the dynamic values constant, not of the
        // controller's parameters: four dynamic floats give four entries in both.
        OffsetPtr<ValueArray> m_DynamicValuesBlending;
        OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
        // Null for a generic avatar without root motion, as is the human pose below; a human
        // avatar gets both.
        OffsetPtr<MotionState> m_MotionBlending;
        OffsetPtr<human::HumanPose> m_HumanPoseBlending;
        float m_BlendFactor = 0.0f;

        static const char* GetTypeString() { return "TransitionBlendState"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // A count of 1 marks a single record and not an array. The order of these calls
            // follows the fields and fixes the layout of the snapshot, so a new field needs its
            // call at the matching place.
            transfer::BlobPointer(transfer, m_DynamicValuesBlending.Get(), 1);
            transfer::BlobPointer(transfer, m_DynamicValuesBlendingMask.Get(), 1);
            transfer::BlobPointer(transfer, m_MotionBlending.Get(), 1);
            transfer::BlobPointer(transfer, m_HumanPoseBlending.Get(), 1);
            transfer.Transfer(m_BlendFactor, "m_BlendFactor");
        }
    };

    // Field order is that of its snapshot.
    struct ControllerMemory
    {
        // Not tied to m_LayerCount, because a layer may have no state machine: two layers can
        // share a controller with one machine. Never index m_StateMachineMemory by layer.
        uint32_t m_StateMachineCount = 0;
        // An array of pointers to separate records, null when there are no machines.
        OffsetPtr<OffsetPtr<statemachine::StateMachineMemory>> m_StateMachineMemory;
        // Length of both the blending states and the weights below; at zero both arrays are null.
        uint32_t m_LayerCount = 0;
        OffsetPtr<TransitionBlendState> m_InteruptedTransitionsBlendingStateArray;
        // Starts from the m_DefaultWeight of the layers, for example 1.0 and 0.25 for two layers.
        OffsetPtr<float> m_LayerWeights;
        // The controller's parameters, filled from its default values at creation. This is a
        // different layout from the dynamic values in TransitionBlendState.
        OffsetPtr<ValueArray> m_Values;

        static const char* GetTypeString() { return "ControllerMemory"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_StateMachineCount, "m_StateMachineCount");
            // The count goes before its array because it is the element count of this call;
            // m_LayerCount likewise precedes the two arrays it measures.
            transfer::BlobPointer(transfer, m_StateMachineMemory.Get(), m_StateMachineCount);
            transfer.Transfer(m_LayerCount, "m_LayerCount");
            transfer::BlobPointer(transfer, m_InteruptedTransitionsBlendingStateArray.Get(), m_LayerCount);
            transfer::BlobPointer(transfer, m_LayerWeights.Get(), m_LayerCount);
            transfer::BlobPointer(transfer, m_Values.Get(), 1);
        }
    };

    // Defined here because ControllerMemory is now complete. The calls keep the field order of
    // AnimatorMemory.
    template<class TransferFunction>
    void AnimatorMemory::Transfer(TransferFunction& transfer)
    {
        transfer::BlobPointer(transfer, m_ControllerMemory.Get(), 1);
        transfer.Transfer(m_AvatarX, "m_AvatarX");
        transfer.Transfer(m_LeftFootX, "m_LeftFootX");
        transfer.Transfer(m_RightFootX, "m_RightFootX");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_PivotWeight, "m_PivotWeight");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
    }

    // The arrays run in parallel: one index names the values, motion, pose and weight of one
    // input. m_Capacity is fixed at creation.
    struct BlendInputs
    {
        uint32_t m_Capacity = 0;
        uint32_t m_Count = 0;
        // Pointers to value arrays, whereas the motions and poses are records laid out in one
        // block, so indexing gives a pointer here and a record there.
        ValueArray** m_Values = nullptr;
        MotionState* m_Motions = nullptr;    // with root motion only
        human::HumanPose* m_Poses = nullptr; // with a human only
        float* m_Weights = nullptr;
    };

    // A motion a layer played this frame; clip and layer -1 in a free entry.
    struct PlayedMotion
    {
        int32_t m_Clip = -1;
        int32_t m_Layer = -1;
        float m_Weight = 0.0f;
        float m_PreviousTime = 0.0f;
        float m_Time = 0.0f;
        bool m_Reverse = false;
    };

    struct ControllerWorkspace
    {
        // DestroyControllerWorkspace gets no controller constant, so the counts kept in the record
        // must stay as created for its arrays to be released in full.
        uint32_t m_StateMachineCount = 0;
        statemachine::StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
        statemachine::StateMachineOutput** m_StateMachineOutput = nullptr;
        uint32_t m_MotionSetCount = 0;
        float* m_MotionSetTimingWeightArray = nullptr;
        BlendInputs* m_BlendInputs = nullptr;
        ValueArray* m_LayerValues = nullptr;
        MotionState* m_LayerMotion = nullptr;
        human::HumanPose* m_LayerPose = nullptr;
        uint32_t m_PlayedMotionCapacity = 0;
        // Zero in a new workspace, with all m_PlayedMotionCapacity entries in the free state.
        uint32_t m_PlayedMotionCount = 0;
        PlayedMotion* m_PlayedMotions = nullptr;
        ValueArray* m_StartValues = nullptr;
        ValueArray* m_StopValues = nullptr;
        ValueArrayMask* m_BlendMask = nullptr;
        ValueArrayMask* m_LayerMask = nullptr;
        ValueArrayMask* m_PendingMask = nullptr;
        bool m_IKOnFeet = false;
    };


    // Index maps from the skeletons' identifiers; the name identifiers are the caller's.
    AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* pose, skeleton::SkeletonPose* defaultPose,
                                         human::Human* human, skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                         const math::xform& rootMotionBoneX, memory::Allocator& allocator);
    // Frees the three index arrays and the record, nothing it points to.
    void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

    AnimatorInput* CreateAnimatorInput(const AvatarConstant* avatar, memory::Allocator& allocator);
    // Frees m_GotoStateInfos as well, so that array has to come from the same allocator as the
    // input.
    void DestroyAnimatorInput(AnimatorInput* input, memory::Allocator& allocator);
    AnimatorMemory* CreateAnimatorMemory(const AvatarConstant* avatar, memory::Allocator& allocator);
    void DestroyAnimatorMemory(AnimatorMemory* memory, memory::Allocator& allocator);
    AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, memory::Allocator& allocator);
    void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
    // The hierarchy flag matters for a generic avatar: when true, it gets no skeleton pose. A
    // human avatar gets one regardless.
    AnimatorOutput* CreateAnimatorOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& allocator);
    void DestroyAnimatorOutput(AnimatorOutput* output, memory::Allocator& allocator);

    // A null avatar counts as generic without root motion. If an allocation fails partway, the
    // result can still go to DestroyControllerMemory, and no block stays live.
    ControllerMemory* CreateControllerMemory(const ControllerConstant* controller, const AvatarConstant* avatar, const ValueArrayConstant* dynamicValues,
                                             memory::Allocator& allocator);
    void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
    // Takes a null avatar and handles a failed allocation as CreateControllerMemory does.
    ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* controller, const AvatarConstant* avatar,
                                                   const ValueArrayConstant* dynamicValues, memory::Allocator& allocator);
    void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

    // The two flags decide whether m_Motions and m_Poses exist; without them these stay null.
    BlendInputs* CreateBlendInputs(uint32_t capacity, const ValueArrayConstant* dynamicValues, bool rootMotion, bool human, memory::Allocator& allocator);
    void DestroyBlendInputs(BlendInputs* inputs, memory::Allocator& allocator);
}

namespace statemachine
{
    // A new memory is in the start state given by the constant, outside any transition and with a
    // previous time of zero.
    StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* machine, memory::Allocator& allocator);
    void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
    StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* machine, uint32_t motionCount, memory::Allocator& allocator);
    void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
    StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant* machine, uint32_t motionCount, memory::Allocator& allocator);
    void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
}
}
