// The controller constant: the layers of an animator controller, the state machines they run,
// every state with its transitions, conditions and blend trees, and the parameters with their
// defaults. Read from an asset or built by the creation functions, then shared read-only.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Core/Math/Vector2f.h"

class BinaryReadTransfer;

namespace vavizav
{
namespace skeleton
{
    struct SkeletonMaskElement
    {
        uint32_t m_PathHash = 0;
        float m_Weight = 0.0f;

        static const char* GetTypeString() { return "SkeletonMaskElement"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_PathHash, "m_PathHash");
            transfer.Transfer(m_Weight, "m_Weight");
        }
    };

    struct SkeletonMask
    {
        uint32_t m_Count = 0;
        OffsetPtr<SkeletonMaskElement> m_Data;

        static const char* GetTypeString() { return "SkeletonMask"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_Count, m_Data, "m_Data", 8);
        }
    };
}

namespace statemachine
{
    enum
    {
        kNoIndex = 0xFFFFFFFFu,
        kAnyStateTransitionBase = 20000,
        kJumpTransitionId = 30000
    };

    enum ConditionMode
    {
        kConditionIf = 1,
        kConditionIfNot = 2,
        kConditionGreater = 3,
        kConditionLess = 4,
        kConditionExitTime = 5,
        kConditionEquals = 6,
        kConditionNotEqual = 7
    };

    struct ConditionConstant
    {
        uint32_t m_ConditionMode = kConditionIf;
        uint32_t m_EventID = 0;
        float m_EventThreshold = 0.0f;
        float m_ExitTime = 0.0f;

        static const char* GetTypeString() { return "ConditionConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_ConditionMode, "m_ConditionMode");
            transfer.Transfer(m_EventID, "m_EventID");
            transfer.Transfer(m_EventThreshold, "m_EventThreshold");
            transfer.Transfer(m_ExitTime, "m_ExitTime");
        }
    };

    struct TransitionConstant
    {
        uint32_t m_ConditionConstantCount = 0;
        OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
        uint32_t m_DestinationState = 0;
        uint32_t m_ID = 0;
        uint32_t m_UserID = 0;
        float m_TransitionDuration = 0.0f;
        float m_TransitionOffset = 0.0f;
        bool m_Atomic = true;
        bool m_CanTransitionToSelf = false;

        static const char* GetTypeString() { return "TransitionConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::PointerVector(transfer, m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray");
            transfer.Transfer(m_DestinationState, "m_DestinationState");
            transfer.Transfer(m_ID, "m_ID");
            transfer.Transfer(m_UserID, "m_UserID");
            transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
            transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
            transfer.Transfer(m_Atomic, "m_Atomic");
            transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
            transfer.Align();
        }
    };

    struct LeafInfoConstant
    {
        uint32_t m_Count = 0;
        OffsetPtr<uint32_t> m_IDArray;
        uint32_t m_IndexOffset = 0;

        static const char* GetTypeString() { return "LeafInfoConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_Count, m_IDArray, "m_IDArray", 4);
            transfer.Transfer(m_IndexOffset, "m_IndexOffset");
        }
    };
}

namespace blendtree
{
    enum BlendType
    {
        kBlend1D = 0,
        kBlendSimpleDirectional2D = 1,
        kBlendFreeformDirectional2D = 2,
        kBlendFreeformCartesian2D = 3
    };

    struct Blend1dDataConstant
    {
        uint32_t m_ChildCount = 0;
        OffsetPtr<float> m_ChildThresholdArray;

        // The stored form names the 1D data after the 2D record.
        static const char* GetTypeString() { return "Blend2dDataConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray", 4);
        }
    };

    struct MotionNeighborList
    {
        uint32_t m_Count = 0;
        OffsetPtr<uint32_t> m_NeighborArray;

        static const char* GetTypeString() { return "MotionNeighborList"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_Count, m_NeighborArray, "m_NeighborArray", 4);
        }
    };

    struct Blend2dDataConstant
    {
        uint32_t m_ChildCount = 0;
        OffsetPtr<Vector2f> m_ChildPositionArray;
        uint32_t m_ChildMagnitudeCount = 0;
        OffsetPtr<float> m_ChildMagnitudeArray;
        uint32_t m_ChildPairVectorCount = 0;
        OffsetPtr<Vector2f> m_ChildPairVectorArray;
        uint32_t m_ChildPairAvgMagInvCount = 0;
        OffsetPtr<float> m_ChildPairAvgMagInvArray;
        uint32_t m_ChildNeighborListCount = 0;
        OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

        static const char* GetTypeString() { return "Blend2dDataConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_ChildCount, m_ChildPositionArray, "m_ChildPositionArray", 8);
            transfer::BlobVector(transfer, m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", 4);
            transfer::BlobVector(transfer, m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", 8);
            transfer::BlobVector(transfer, m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray", 4);
            transfer::BlobVector(transfer, m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray", 4);
        }
    };

    struct BlendTreeNodeConstant
    {
        uint32_t m_BlendType = kBlend1D;
        uint32_t m_BlendEventID = 0xFFFFFFFFu;
        uint32_t m_BlendEventYID = 0xFFFFFFFFu;
        uint32_t m_ChildCount = 0;
        OffsetPtr<uint32_t> m_ChildIndices;
        OffsetPtr<Blend1dDataConstant> m_Blend1dData;
        OffsetPtr<Blend2dDataConstant> m_Blend2dData;
        uint32_t m_ClipID = 0xFFFFFFFFu;
        uint32_t m_ClipIndex = 0xFFFFFFFFu;
        float m_Duration = 0.0f;
        float m_CycleOffset = 0.0f;
        bool m_Mirror = false;

        bool IsLeaf() const { return m_ClipID != 0xFFFFFFFFu; }

        static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(m_BlendType, "m_BlendType");
            transfer.Transfer(m_BlendEventID, "m_BlendEventID");
            transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
            transfer::BlobVector(transfer, m_ChildCount, m_ChildIndices, "m_ChildIndices", 4);
            transfer::OffsetPtrField(transfer, m_Blend1dData, "m_Blend1dData");
            transfer::OffsetPtrField(transfer, m_Blend2dData, "m_Blend2dData");
            transfer.Transfer(m_ClipID, "m_ClipID");
            transfer.Transfer(m_ClipIndex, "m_ClipIndex");
            transfer.Transfer(m_Duration, "m_Duration");
            transfer.Transfer(m_CycleOffset, "m_CycleOffset");
            transfer.Transfer(m_Mirror, "m_Mirror");
            transfer.Align();
        }
    };

    struct BlendTreeConstant
    {
        uint32_t m_NodeCount = 0;
        OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

        static const char* GetTypeString() { return "BlendTreeConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::PointerVector(transfer, m_NodeCount, m_NodeArray, "m_NodeArray");
        }
    };

    // One leaf with the clip, duration factor 1, no offset, no mirror.
    BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipID, memory::Allocator& allocator);
    // A tree of the given nodes in order (node 0 the root, children after their parents).
    BlendTreeConstant* CreateBlendTreeConstant(BlendTreeNodeConstant* const* nodes, uint32_t count, memory::Allocator& allocator);
    // An inner node over the given child nodes; a leaf is a default node with its clip fields set.
    BlendTreeNodeConstant* CreateBlendTreeNode(uint32_t blendType, uint32_t parameterID, uint32_t parameterYID, const uint32_t* children, uint32_t count,
                                               memory::Allocator& allocator);
    // 1D thresholds, one per child.
    Blend1dDataConstant* CreateBlend1dData(const float* thresholds, uint32_t count, memory::Allocator& allocator);
    // 2D positions, one per child, with what the blend type's weights read precomputed: the
    // magnitudes, and for the freeform kinds every ordered pair (i, j) at i + j n with every
    // other child as a neighbour. Cartesian pairs: v = pj - pi, f = 1 / |v|^2. Directional pairs:
    // v = (signed angle from pi to pj, f (|pj| - |pi|)), f = 2 / (|pi| + |pj|) (0 for two
    // children at the origin).
    Blend2dDataConstant* CreateBlend2dData(uint32_t blendType, const Vector2f* positions, uint32_t count, memory::Allocator& allocator);
    void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);
}

namespace statemachine
{
    struct StateConstant
    {
        uint32_t m_TransitionConstantCount = 0;
        OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
        // One entry per motion set, like the leaf infos; stored apart, so both counts are kept
        // and a stored constant whose two differ is refused.
        uint32_t m_BlendTreeConstantIndexCount = 0;
        OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
        uint32_t m_LeafInfoCount = 0;
        OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
        uint32_t m_BlendTreeCount = 0;
        OffsetPtr<OffsetPtr<blendtree::BlendTreeConstant>> m_BlendTreeConstantArray;
        uint32_t m_NameID = 0;
        uint32_t m_PathID = 0;
        uint32_t m_TagID = 0;
        float m_Speed = 1.0f;
        float m_CycleOffset = 0.0f;
        bool m_IKOnFeet = true;
        bool m_Loop = false;
        bool m_Mirror = false;

        static const char* GetTypeString() { return "StateConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::PointerVector(transfer, m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray");
            transfer::BlobVector(transfer, m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray", 4);
            transfer::BlobVector(transfer, m_LeafInfoCount, m_LeafInfoArray, "m_LeafInfoArray", 8);
            transfer::PointerVector(transfer, m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
            transfer.Transfer(m_NameID, "m_NameID");
            transfer.Transfer(m_PathID, "m_PathID");
            transfer.Transfer(m_TagID, "m_TagID");
            transfer.Transfer(m_Speed, "m_Speed");
            transfer.Transfer(m_CycleOffset, "m_CycleOffset");
            transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
            transfer.Transfer(m_Loop, "m_Loop");
            transfer.Transfer(m_Mirror, "m_Mirror");
            transfer.Align();
        }
    };

    struct StateMachineConstant
    {
        uint32_t m_StateConstantCount = 0;
        OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
        uint32_t m_AnyStateTransitionConstantCount = 0;
        OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
        uint32_t m_DefaultState = 0;
        uint32_t m_MotionSetCount = 0;

        static const char* GetTypeString() { return "StateMachineConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::PointerVector(transfer, m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray");
            transfer::PointerVector(transfer, m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
            transfer.Transfer(m_DefaultState, "m_DefaultState");
            transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
        }
    };

    TransitionConstant* CreateTransitionConstant(ConditionConstant* const* conditions, uint32_t conditionCount, float duration, float offset,
                                                 bool atomic, uint32_t destination, uint32_t id, uint32_t userID, memory::Allocator& allocator);
    void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& allocator);
    ConditionConstant* CreateConditionConstant(uint32_t mode, uint32_t eventID, float threshold, float exitTime, memory::Allocator& allocator);
    void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& allocator);

    // One blend tree (or null) per motion set.
    StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed, bool ikOnFeet, bool mirror,
                                       float cycleOffset, blendtree::BlendTreeConstant* const* blendTrees, uint32_t motionSetCount, uint32_t nameID,
                                       uint32_t pathID, uint32_t tagID, bool loop, memory::Allocator& allocator);
    void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator);

    StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount, uint32_t defaultState,
                                                     TransitionConstant* const* anyStateTransitions, uint32_t anyStateTransitionCount,
                                                     uint32_t motionSetCount, memory::Allocator& allocator);
    void DestroyStateMachineConstant(StateMachineConstant* machine, memory::Allocator& allocator);

    // The first state whose path or name hash is the hash; -1 when none.
    int32_t FindStateIndex(const StateMachineConstant* machine, uint32_t hash);
    // Ids below 20000: the state's own transitions; 20000 to 29999: the any-state ones; null
    // for every other id and for an index past its array.
    const TransitionConstant* GetTransitionConstant(const StateMachineConstant* machine, const StateConstant* state, uint32_t id);
    // Null where the state has no motion in the set. Inline: every state step asks it per set.
    inline const blendtree::BlendTreeConstant* GetBlendTreeConstant(const StateConstant* state, uint32_t motionSetIndex)
    {
        if (motionSetIndex >= state->m_BlendTreeConstantIndexCount)
            return nullptr;
        const int32_t index = state->m_BlendTreeConstantIndexArray[motionSetIndex];
        return index >= 0 ? state->m_BlendTreeConstantArray[index].Get() : nullptr;
    }
}

namespace animation
{
    struct LayerConstant
    {
        uint32_t m_StateMachineIndex = statemachine::kNoIndex;
        uint32_t m_StateMachineMotionSetIndex = 0;
        human::HumanPoseMask m_BodyMask;
        OffsetPtr<skeleton::SkeletonMask> m_SkeletonMask;
        uint32_t m_Binding = 0;
        int32_t m_LayerBlendingMode = 0;
        float m_DefaultWeight = 0.0f;
        bool m_IKPass = true;
        bool m_SyncedLayerAffectsTiming = false;

        static const char* GetTypeString() { return "LayerConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
            transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
            transfer.Transfer(m_BodyMask, "m_BodyMask");
            transfer::OffsetPtrField(transfer, m_SkeletonMask, "m_SkeletonMask");
            transfer.Transfer(m_Binding, "m_Binding");
            transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
            transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
            transfer.Transfer(m_IKPass, "m_IKPass");
            transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
            transfer.Align();
        }
    };

    struct ControllerConstant
    {
        uint32_t m_LayerCount = 0;
        OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
        uint32_t m_StateMachineCount = 0;
        OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
        OffsetPtr<ValueArrayConstant> m_Values;
        OffsetPtr<ValueArray> m_DefaultValues;

        static const char* GetTypeString() { return "ControllerConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::PointerVector(transfer, m_LayerCount, m_LayerArray, "m_LayerArray");
            transfer::PointerVector(transfer, m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray");
            transfer::OffsetPtrField(transfer, m_Values, "m_Values");
            transfer::OffsetPtrField(transfer, m_DefaultValues, "m_DefaultValues");
        }
    };

    LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator);
    void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator);
    // Numbers every leaf of the controller once the records are linked.
    ControllerConstant* CreateControllerConstant(LayerConstant* const* layers, uint32_t layerCount, statemachine::StateMachineConstant* const* machines,
                                                 uint32_t machineCount, ValueArrayConstant* values, ValueArray* defaultValues,
                                                 memory::Allocator& allocator);
    // Frees the records the creation functions made, children first; the values stay the caller's.
    void DestroyControllerConstant(ControllerConstant* controller, memory::Allocator& allocator);

    // The controller-wide number of leaves (motions): the sum of every leaf info's IDs over the
    // layers that run a state machine, as the leaf numbering counts them.
    uint32_t GetControllerMotionCount(const ControllerConstant* controller);

    // Every index a stored constant holds stays inside what it indexes, children come after
    // their parents, the per-child data has its length, the blend parameters are float values
    // and the values constant is sound. The evaluation trusts a constant that passes.
    bool ValidateControllerConstant(const ControllerConstant* controller);

    // Reads a stored constant into the allocator and validates it; null when the bytes are
    // corrupt or the constant fails validation.
    ControllerConstant* ReadControllerConstant(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator);
}
}
