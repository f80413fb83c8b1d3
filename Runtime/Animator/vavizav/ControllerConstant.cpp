/*
 * Builds, frees, validates and reads the constant records of an animator controller. Construction
 * runs bottom up: nodes go into blend trees, conditions into transitions, both of these into
 * states, states into state machines, and machines and layers into the controller. Child records
 * are linked by pointer and not copied, so a finished parent owns them and its Destroy function
 * frees them, which needs the same allocator throughout. The controller numbers the leaves of its
 * layers in one fixed walk, and the motion count and the validation repeat that walk. A controller
 * read from a stream is returned only after it has passed the validation.
 */
#include "Runtime/Animator/vavizav/ControllerConstant.h"

#include <cmath>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"

namespace vavizav
{
namespace
{
    // Gives a single record, or null when the allocator has no room, which the callers test before
    // touching a field.
    template<class T>
    T* NewConstantRecord(memory::Allocator& allocator)
    {
        return transfer::AllocateRecords<T>(allocator, 1);
    }

    // count pointers to the given records; false when there is no room.
    template<class T>
    bool LinkRecords(memory::Allocator& allocator, T* const* records, uint32_t count, uint32_t& storedCount, OffsetPtr<OffsetPtr<T>>& array)
    {
        // Cleared first so that a failed link leaves a count of 0, and a later Destroy does not
        // walk an array that was never made. With no records the array pointer is left as it was.
        storedCount = 0;
        if (count == 0)
            return true;
        OffsetPtr<T>* pointers = transfer::AllocateRecords<OffsetPtr<T>>(allocator, count);
        if (pointers == nullptr)
            return false;
        // Only the pointers are stored. The records stay where the caller allocated them and must
        // come from the allocator that will later free the parent.
        for (uint32_t i = 0; i < count; i++)
            pointers[i] = records[i];
        array = pointers;
        storedCount = count;
        return true;
    }

    // Counts over the whole node array, whether or not a parent refers to the node. It
    // dereferences each node unchecked, so the validation calls it only on trees that IsValidTree
    // has accepted.
    uint32_t CountLeaves(const blendtree::BlendTreeConstant* tree)
    {
        uint32_t leaves = 0;
        for (uint32_t n = 0; n < tree->m_NodeCount; n++)
            leaves += tree->m_NodeArray[n]->IsLeaf() ? 1 : 0;
        return leaves;
    }

    // Frees each record through destroy and then the array of pointers, in that order because the
    // records are reached through the array. The parent's count and pointer are not reset, so the
    // parent must be freed next and not used again.
    template<class T, class Destroy>
    void DestroyRecords(memory::Allocator& allocator, uint32_t count, OffsetPtr<OffsetPtr<T>>& array, Destroy&& destroy)
    {
        for (uint32_t i = 0; i < count && !array.IsNull(); i++)
            destroy(array[i].Get(), allocator);
        allocator.Deallocate(array.Get());
    }
}

namespace blendtree
{
    // Makes a tree whose only node plays one clip. The node takes no parameter and no blend data,
    // so the tree needs nothing from the controller's value array.
    BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipID, memory::Allocator& allocator)
    {
        BlendTreeNodeConstant* leaf = NewConstantRecord<BlendTreeNodeConstant>(allocator);
        // The tree is tried only once the leaf exists, so the single null test on tree below
        // covers a failure of either allocation.
        BlendTreeConstant* tree = leaf != nullptr ? NewConstantRecord<BlendTreeConstant>(allocator) : nullptr;
        if (tree == nullptr || !LinkRecords(allocator, &leaf, 1, tree->m_NodeCount, tree->m_NodeArray))
        {
            allocator.Deallocate(tree);
            allocator.Deallocate(leaf);
            return nullptr;
        }
        // Filling the leaf after it was linked works because the tree holds a pointer to this very
        // record.
        leaf->m_ClipID = clipID;
        leaf->m_Duration = 1.0f;
        leaf->m_CycleOffset = 0.0f;
        leaf->m_Mirror = false;
        return tree;
    }

    // The order of nodes becomes the index space that the nodes' child indices refer to, and
    // validation wants each child placed after its parent. If this fails, only the tree record is
    // freed and the nodes remain the caller's.
    BlendTreeConstant* CreateBlendTreeConstant(BlendTreeNodeConstant* const* nodes, uint32_t count, memory::Allocator& allocator)
    {
        BlendTreeConstant* tree = NewConstantRecord<BlendTreeConstant>(allocator);
        if (tree == nullptr || !LinkRecords(allocator, nodes, count, tree->m_NodeCount, tree->m_NodeArray))
        {
            allocator.Deallocate(tree);
            return nullptr;
        }
        return tree;
    }

    // Copies the child indices, so the caller's array may go afterwards. They are positions in the
    // node array of the future tree. The threshold or position data is not attached here: the
    // caller has to set it on the node, and a 1D or 2D node with children is refused by validation
    // without it.
    BlendTreeNodeConstant* CreateBlendTreeNode(uint32_t blendType, uint32_t parameterID, uint32_t parameterYID, const uint32_t* children, uint32_t count,
                                               memory::Allocator& allocator)
    {
        BlendTreeNodeConstant* node = NewConstantRecord<BlendTreeNodeConstant>(allocator);
        uint32_t* indices = node != nullptr && count > 0 ? transfer::AllocateRecords<uint32_t>(allocator, count) : nullptr;
        // A null index array is a failure only when there are children; a node without any keeps a
        // null array and a count of 0.
        if (node == nullptr || (count > 0 && indices == nullptr))
        {
            allocator.Deallocate(node);
            return nullptr;
        }
        node->m_BlendType = blendType;
        node->m_BlendEventID = parameterID;
        node->m_BlendEventYID = parameterYID;
        for (uint32_t i = 0; i < count; i++)
            indices[i] = children[i];
        node->m_ChildCount = count;
        node->m_ChildIndices = indices;
        return node;
    }

    // Copies the thresholds as given, without checking their order. Validation later wants them
    // finite and never falling: 0, 0.5, 0.5, 1 passes, while 0, 1, 0.5 does not.
    Blend1dDataConstant* CreateBlend1dData(const float* thresholds, uint32_t count, memory::Allocator& allocator)
    {
        Blend1dDataConstant* data = NewConstantRecord<Blend1dDataConstant>(allocator);
        float* values = data != nullptr && count > 0 ? transfer::AllocateRecords<float>(allocator, count) : nullptr;
        if (data == nullptr || (count > 0 && values == nullptr))
        {
            allocator.Deallocate(data);
            return nullptr;
        }
        for (uint32_t i = 0; i < count; i++)
            values[i] = thresholds[i];
        data->m_ChildCount = count;
        data->m_ChildThresholdArray = values;
        return data;
    }

    // Precomputes what depends only on the child positions, so that evaluation need not. Three
    // children of a freeform blend give 3 positions, 3 magnitudes, 9 pair vectors, 9 pair factors
    // and 3 neighbour lists of 2 entries each.
    Blend2dDataConstant* CreateBlend2dData(uint32_t blendType, const Vector2f* positions, uint32_t count, memory::Allocator& allocator)
    {
        Blend2dDataConstant* data = NewConstantRecord<Blend2dDataConstant>(allocator);
        if (data == nullptr)
            return nullptr;
        // Only the two freeform kinds get pair tables and neighbour lists. For any other kind
        // these stay null with a count of 0, and validation does not ask a simple directional node
        // for them.
        const bool freeform = blendType == kBlendFreeformDirectional2D || blendType == kBlendFreeformCartesian2D;
        const uint32_t pairs = freeform ? count * count : 0;
        Vector2f* placed = count > 0 ? transfer::AllocateRecords<Vector2f>(allocator, count) : nullptr;
        float* magnitudes = count > 0 ? transfer::AllocateRecords<float>(allocator, count) : nullptr;
        Vector2f* vectors = pairs > 0 ? transfer::AllocateRecords<Vector2f>(allocator, pairs) : nullptr;
        float* factors = pairs > 0 ? transfer::AllocateRecords<float>(allocator, pairs) : nullptr;
        MotionNeighborList* neighbours = freeform && count > 0 ? transfer::AllocateRecords<MotionNeighborList>(allocator, count) : nullptr;
        if ((count > 0 && (placed == nullptr || magnitudes == nullptr)) || (pairs > 0 && (vectors == nullptr || factors == nullptr || neighbours == nullptr)))
            return nullptr; // what was taken stays with the allocator: builds use a chained one
        for (uint32_t i = 0; i < count; i++)
        {
            placed[i] = positions[i];
            magnitudes[i] = std::sqrt(positions[i].x * positions[i].x + positions[i].y * positions[i].y);
        }
        // Fills a square table in which column i is the child measured from and row j the child
        // measured to. With 3 children, the pair from 1 to 2 lands at 1 + 2 * 3 = 7. Both
        // directions are stored, since their vectors have opposite signs.
        for (uint32_t j = 0; j < count && pairs > 0; j++)
        {
            for (uint32_t i = 0; i < count; i++)
            {
                const Vector2f& a = positions[i];
                const Vector2f& b = positions[j];
                Vector2f v(0.0f, 0.0f);
                float f = 0.0f;
                if (blendType == kBlendFreeformCartesian2D)
                {
                    // The factor is the inverse squared length, so the dot product of an offset
                    // from a with v, times f, runs from 0 at a to 1 at b. For a = (0, 0) and b =
                    // (2, 0), v is (2, 0) and f is 0.25. A child paired with itself, or two
                    // children in one place, gets 0 instead of a division by zero.
                    v = Vector2f(b.x - a.x, b.y - a.y);
                    const float squared = v.x * v.x + v.y * v.y;
                    f = squared > 0.0f ? 1.0f / squared : 0.0f;
                }
                else
                {
                    // The factor is the inverse of the average magnitude. Magnitudes 1 and 3 give
                    // f = 2 / 4 = 0.5, and the second component becomes 0.5 * (3 - 1) = 1, a
                    // difference in length relative to the pair's average.
                    const float sum = magnitudes[i] + magnitudes[j];
                    f = sum > 0.0f ? 2.0f / sum : 0.0f;
                    float angle = 0.0f;
                    // A child at the origin has no direction, so its angle to any other child
                    // stays 0 and the division by a zero magnitude is avoided.
                    if (magnitudes[i] > 0.0f && magnitudes[j] > 0.0f)
                    {
                        const float cosine = (a.x * b.x + a.y * b.y) / (magnitudes[i] * magnitudes[j]);
                        // Rounding can push the cosine of two parallel positions slightly past 1
                        // or -1, where acos returns NaN, so it is clamped first.
                        angle = std::acos(cosine < -1.0f ? -1.0f : cosine > 1.0f ? 1.0f : cosine);
                        // acos yields only 0 to pi, so the sign comes from the cross product. From
                        // a = (1, 0) to b = (0, -1) it is -1, and the angle becomes -pi / 2:
                        // clockwise turns are negative.
                        if (a.x * b.y - a.y * b.x < 0.0f)
                            angle = -angle;
                    }
                    v = Vector2f(angle, f * (magnitudes[j] - magnitudes[i]));
                }
                vectors[i + j * count] = v;
                factors[i + j * count] = f;
            }
        }
        // Makes all other children the neighbours of a child. Of three children, child 1 gets the
        // list 0, 2. An only child gets a null list with a count of 0.
        for (uint32_t i = 0; i < count && neighbours != nullptr; i++)
        {
            uint32_t* others = count > 1 ? transfer::AllocateRecords<uint32_t>(allocator, count - 1) : nullptr;
            if (count > 1 && others == nullptr)
                return nullptr;
            uint32_t k = 0;
            for (uint32_t j = 0; j < count; j++)
            {
                if (j != i)
                    others[k++] = j;
            }
            neighbours[i].m_Count = k;
            neighbours[i].m_NeighborArray = others;
        }
        // The record is filled only now, when all arrays exist, so each count matches the array
        // beside it.
        data->m_ChildCount = count;
        data->m_ChildPositionArray = placed;
        data->m_ChildMagnitudeCount = count;
        data->m_ChildMagnitudeArray = magnitudes;
        data->m_ChildPairVectorCount = pairs;
        data->m_ChildPairVectorArray = vectors;
        data->m_ChildPairAvgMagInvCount = pairs;
        data->m_ChildPairAvgMagInvArray = factors;
        data->m_ChildNeighborListCount = neighbours != nullptr ? count : 0;
        data->m_ChildNeighborListArray = neighbours;
        return data;
    }

    namespace
    {
        // Frees a node with whatever blend data was attached to it; both kinds are optional. Inner
        // arrays go before the record that holds their pointers, since those pointers are read
        // from it.
        void DestroyNode(BlendTreeNodeConstant* node, memory::Allocator& allocator)
        {
            if (node == nullptr)
                return;
            if (!node->m_Blend2dData.IsNull())
            {
                Blend2dDataConstant& data = *node->m_Blend2dData;
                // Each neighbour list is an allocation of its own and has to be released while the
                // array of lists can still be read.
                for (uint32_t i = 0; i < data.m_ChildNeighborListCount; i++)
                    allocator.Deallocate(data.m_ChildNeighborListArray[i].m_NeighborArray.Get());
                allocator.Deallocate(data.m_ChildNeighborListArray.Get());
                allocator.Deallocate(data.m_ChildPairAvgMagInvArray.Get());
                allocator.Deallocate(data.m_ChildPairVectorArray.Get());
                allocator.Deallocate(data.m_ChildMagnitudeArray.Get());
                allocator.Deallocate(data.m_ChildPositionArray.Get());
                allocator.Deallocate(&data);
            }
            if (!node->m_Blend1dData.IsNull())
            {
                allocator.Deallocate(node->m_Blend1dData->m_ChildThresholdArray.Get());
                allocator.Deallocate(node->m_Blend1dData.Get());
            }
            allocator.Deallocate(node->m_ChildIndices.Get());
            allocator.Deallocate(node);
        }
    }

    // Takes the nodes with the tree, so a node must not be shared between two trees. A null tree
    // is accepted.
    void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
    {
        if (tree == nullptr)
            return;
        DestroyRecords(allocator, tree->m_NodeCount, tree->m_NodeArray, DestroyNode);
        allocator.Deallocate(tree);
    }
}

namespace statemachine
{
    ConditionConstant* CreateConditionConstant(uint32_t mode, uint32_t eventID, float threshold, float exitTime, memory::Allocator& allocator)
    {
        ConditionConstant* condition = NewConstantRecord<ConditionConstant>(allocator);
        if (condition == nullptr)
            return nullptr;
        condition->m_ConditionMode = mode;
        condition->m_EventID = eventID;
        condition->m_EventThreshold = threshold;
        condition->m_ExitTime = exitTime;
        return condition;
    }

    void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& allocator)
    {
        allocator.Deallocate(condition);
    }

    // Takes over the conditions on success; on failure only the transition record is freed and
    // they remain the caller's. The destination is an index into the states of the machine the
    // transition ends up in. It is not checked here, as the number of states is not known yet, but
    // by the validation.
    TransitionConstant* CreateTransitionConstant(ConditionConstant* const* conditions, uint32_t conditionCount, float duration, float offset,
                                                 bool atomic, uint32_t destination, uint32_t id, uint32_t userID, memory::Allocator& allocator)
    {
        TransitionConstant* transition = NewConstantRecord<TransitionConstant>(allocator);
        if (transition == nullptr)
            return nullptr;
        if (!LinkRecords(allocator, conditions, conditionCount, transition->m_ConditionConstantCount, transition->m_ConditionConstantArray))
        {
            allocator.Deallocate(transition);
            return nullptr;
        }
        transition->m_TransitionDuration = duration;
        transition->m_TransitionOffset = offset;
        transition->m_Atomic = atomic;
        transition->m_DestinationState = destination;
        transition->m_ID = id;
        transition->m_UserID = userID;
        return transition;
    }

    void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& allocator)
    {
        if (transition == nullptr)
            return;
        DestroyRecords(allocator, transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, DestroyConditionConstant);
        allocator.Deallocate(transition);
    }

    // blendTrees has one entry per motion set, and null means that the set has no tree for this
    // state. The state keeps the trees without gaps, plus an index per motion set. The entries A,
    // null, B become the trees A, B with the indices 0, -1, 1. On success the state owns the
    // transitions and the trees.
    StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed, bool ikOnFeet, bool mirror,
                                       float cycleOffset, blendtree::BlendTreeConstant* const* blendTrees, uint32_t motionSetCount, uint32_t nameID,
                                       uint32_t pathID, uint32_t tagID, bool loop, memory::Allocator& allocator)
    {
        StateConstant* state = NewConstantRecord<StateConstant>(allocator);
        if (state == nullptr)
            return nullptr;
        state->m_Speed = speed;
        state->m_IKOnFeet = ikOnFeet;
        state->m_Mirror = mirror;
        state->m_CycleOffset = cycleOffset;
        state->m_NameID = nameID;
        state->m_PathID = pathID;
        state->m_TagID = tagID;
        state->m_Loop = loop;
        bool ok = LinkRecords(allocator, transitions, transitionCount, state->m_TransitionConstantCount, state->m_TransitionConstantArray);

        // Counts the trees that exist, to size the array without gaps.
        uint32_t treeCount = 0;
        for (uint32_t m = 0; m < motionSetCount; m++)
            treeCount += blendTrees[m] != nullptr ? 1 : 0;
        // Each allocation is tried only if the one before it succeeded, so testing the last one
        // needed is enough to detect a failure of any of them.
        int32_t* indices = ok && motionSetCount > 0 ? transfer::AllocateRecords<int32_t>(allocator, motionSetCount) : nullptr;
        LeafInfoConstant* leafInfos = indices != nullptr ? transfer::AllocateRecords<LeafInfoConstant>(allocator, motionSetCount) : nullptr;
        OffsetPtr<blendtree::BlendTreeConstant>* trees =
            leafInfos != nullptr && treeCount > 0 ? transfer::AllocateRecords<OffsetPtr<blendtree::BlendTreeConstant>>(allocator, treeCount) : nullptr;
        // No motion sets at all, or motion sets without a single tree, are valid and leave the
        // arrays concerned null.
        ok = ok && (motionSetCount == 0 || (leafInfos != nullptr && (treeCount == 0 || trees != nullptr)));
        uint32_t seen = 0;
        for (uint32_t m = 0; ok && m < motionSetCount; m++)
        {
            const blendtree::BlendTreeConstant* tree = blendTrees[m];
            if (tree == nullptr)
            {
                // The leaf info of this set is not written, so the code relies on AllocateRecords
                // having left it empty.
                indices[m] = -1;
                continue;
            }
            indices[m] = static_cast<int32_t>(seen);
            trees[seen++] = const_cast<blendtree::BlendTreeConstant*>(tree);
            const uint32_t leaves = CountLeaves(tree);
            // Lists the clip IDs of the leaves in node order. Nodes made up of a blend, a leaf
            // with clip 11 and a leaf with clip 12 give the IDs 11, 12 and a count of 2. The array
            // is sized by CountLeaves, so both loops must use the same leaf test.
            uint32_t* ids = leaves > 0 ? transfer::AllocateRecords<uint32_t>(allocator, leaves) : nullptr;
            if (leaves > 0 && ids == nullptr)
            {
                ok = false;
                break;
            }
            uint32_t k = 0;
            for (uint32_t n = 0; n < tree->m_NodeCount; n++)
            {
                if (tree->m_NodeArray[n]->IsLeaf())
                    ids[k++] = tree->m_NodeArray[n]->m_ClipID;
            }
            // The index offset is not set here: slots are numbered across the whole controller,
            // which happens in CreateControllerConstant.
            leafInfos[m].m_IDArray = ids;
            leafInfos[m].m_Count = leaves;
        }
        // Attached even after a failure, so that DestroyStateConstant finds the arrays made so
        // far. Each count is set only if its array exists. The leaf info count covers all sets, so
        // that ID arrays made before the failure are released too.
        if (motionSetCount > 0)
        {
            state->m_BlendTreeConstantIndexArray = indices;
            state->m_BlendTreeConstantIndexCount = indices != nullptr ? motionSetCount : 0;
            state->m_LeafInfoArray = leafInfos;
            state->m_LeafInfoCount = leafInfos != nullptr ? motionSetCount : 0;
            state->m_BlendTreeConstantArray = trees;
            state->m_BlendTreeCount = trees != nullptr ? treeCount : 0;
        }
        if (!ok)
        {
            // The trees stay the caller's.
            state->m_BlendTreeCount = 0;
            DestroyStateConstant(state, allocator);
            return nullptr;
        }
        return state;
    }

    // Frees the trees and transitions along with the state. The ID arrays have to go before the
    // leaf info array that points at them, and the state record goes last.
    void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator)
    {
        if (state == nullptr)
            return;
        DestroyRecords(allocator, state->m_BlendTreeCount, state->m_BlendTreeConstantArray, blendtree::DestroyBlendTreeConstant);
        for (uint32_t m = 0; m < state->m_LeafInfoCount; m++)
            allocator.Deallocate(state->m_LeafInfoArray[m].m_IDArray.Get());
        allocator.Deallocate(state->m_LeafInfoArray.Get());
        allocator.Deallocate(state->m_BlendTreeConstantIndexArray.Get());
        DestroyRecords(allocator, state->m_TransitionConstantCount, state->m_TransitionConstantArray, DestroyTransitionConstant);
        allocator.Deallocate(state);
    }

    // The order of states fixes the indices that defaultState and the transition destinations
    // refer to. On success the machine owns the states and the any-state transitions.
    // motionSetCount has to equal the number of sets each state was made with, or validation
    // refuses the machine.
    StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount, uint32_t defaultState,
                                                     TransitionConstant* const* anyStateTransitions, uint32_t anyStateTransitionCount,
                                                     uint32_t motionSetCount, memory::Allocator& allocator)
    {
        StateMachineConstant* machine = NewConstantRecord<StateMachineConstant>(allocator);
        if (machine == nullptr)
            return nullptr;
        if (!LinkRecords(allocator, states, stateCount, machine->m_StateConstantCount, machine->m_StateConstantArray) ||
            !LinkRecords(allocator, anyStateTransitions, anyStateTransitionCount, machine->m_AnyStateTransitionConstantCount,
                         machine->m_AnyStateTransitionConstantArray))
        {
            // When the second link fails the array of the first already exists. Only that array
            // and the machine are freed, not the states or transitions passed in.
            allocator.Deallocate(machine->m_StateConstantArray.Get());
            allocator.Deallocate(machine);
            return nullptr;
        }
        machine->m_DefaultState = defaultState;
        machine->m_MotionSetCount = motionSetCount;
        return machine;
    }

    void DestroyStateMachineConstant(StateMachineConstant* machine, memory::Allocator& allocator)
    {
        if (machine == nullptr)
            return;
        DestroyRecords(allocator, machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray, DestroyTransitionConstant);
        DestroyRecords(allocator, machine->m_StateConstantCount, machine->m_StateConstantArray, DestroyStateConstant);
        allocator.Deallocate(machine);
    }

    // Accepts the hash of either a state's path or its name and returns the first match in state
    // order, or -1. When several states share a name, the one with the lowest index wins; a path
    // hash tells them apart.
    int32_t FindStateIndex(const StateMachineConstant* machine, uint32_t hash)
    {
        for (uint32_t i = 0; i < machine->m_StateConstantCount; i++)
        {
            const StateConstant& state = *machine->m_StateConstantArray[i];
            if (state.m_PathID == hash || state.m_NameID == hash)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // The range of the id selects the list: ids below kAnyStateTransitionBase index the state's
    // own transitions, and those from there up to kJumpTransitionId index the machine's any-state
    // transitions. So kAnyStateTransitionBase + 2 is any-state transition 2. An index past the end
    // of its list, or an id from kJumpTransitionId on, gives null.
    const TransitionConstant* GetTransitionConstant(const StateMachineConstant* machine, const StateConstant* state, uint32_t id)
    {
        if (id < kAnyStateTransitionBase)
            return id < state->m_TransitionConstantCount ? state->m_TransitionConstantArray[id].Get() : nullptr;
        if (id < kJumpTransitionId)
        {
            const uint32_t index = id - kAnyStateTransitionBase;
            return index < machine->m_AnyStateTransitionConstantCount ? machine->m_AnyStateTransitionConstantArray[index].Get() : nullptr;
        }
        return nullptr;
    }
}

namespace animation
{
    using statemachine::StateConstant;
    using statemachine::StateMachineConstant;

    // Makes a layer without a skeleton mask. A mask attached to it later belongs to the layer and
    // is freed with it.
    LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator)
    {
        LayerConstant* layer = NewConstantRecord<LayerConstant>(allocator);
        if (layer == nullptr)
            return nullptr;
        layer->m_StateMachineIndex = stateMachineIndex;
        layer->m_StateMachineMotionSetIndex = motionSetIndex;
        return layer;
    }

    void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator)
    {
        if (layer == nullptr)
            return;
        // The mask is optional. Its data goes first, because the pointer to it lies in the mask
        // record.
        if (!layer->m_SkeletonMask.IsNull())
        {
            allocator.Deallocate(layer->m_SkeletonMask->m_Data.Get());
            allocator.Deallocate(layer->m_SkeletonMask.Get());
        }
        allocator.Deallocate(layer);
    }

    namespace
    {
        // Returns null for an index that is not below the machine count, which lets the walk over
        // the layers pass over a layer without a machine.
        const StateMachineConstant* MachineOfLayer(const ControllerConstant* controller, const LayerConstant& layer)
        {
            return layer.m_StateMachineIndex < controller->m_StateMachineCount ? controller->m_StateMachineArray[layer.m_StateMachineIndex].Get()
                                                                                 : nullptr;
        }

        // Calls visit(leaf info) for each state of each layer's state machine, at the layer's
        // motion set, in the order of the leaf numbering.
        template<class Visit>
        void ForEachLayerLeafInfo(const ControllerConstant* controller, Visit&& visit)
        {
            // Goes by layer, then by state. Layers sharing a machine but using different motion
            // sets visit different leaf infos of the same states. The numbering, the motion count
            // and the slot check all rely on this order and on the same skips, so a change here
            // affects all three.
            for (uint32_t l = 0; l < controller->m_LayerCount; l++)
            {
                const LayerConstant& layer = *controller->m_LayerArray[l];
                const StateMachineConstant* machine = MachineOfLayer(controller, layer);
                if (machine == nullptr)
                    continue;
                for (uint32_t s = 0; s < machine->m_StateConstantCount; s++)
                {
                    StateConstant& state = *machine->m_StateConstantArray[s];
                    if (layer.m_StateMachineMotionSetIndex < state.m_LeafInfoCount)
                        visit(state.m_LeafInfoArray[layer.m_StateMachineMotionSetIndex]);
                }
            }
        }
    }

    // Takes over the layers and machines on success. The values and default values are only
    // linked, and DestroyControllerConstant leaves them alone, so the caller has to keep them
    // alive as long as the controller and free them itself.
    ControllerConstant* CreateControllerConstant(LayerConstant* const* layers, uint32_t layerCount, StateMachineConstant* const* machines,
                                                 uint32_t machineCount, ValueArrayConstant* values, ValueArray* defaultValues,
                                                 memory::Allocator& allocator)
    {
        ControllerConstant* controller = NewConstantRecord<ControllerConstant>(allocator);
        if (controller == nullptr)
            return nullptr;
        if (!LinkRecords(allocator, layers, layerCount, controller->m_LayerCount, controller->m_LayerArray) ||
            !LinkRecords(allocator, machines, machineCount, controller->m_StateMachineCount, controller->m_StateMachineArray))
        {
            // If linking the machines failed, the layer array already exists and is released here;
            // the layers and machines themselves remain the caller's.
            allocator.Deallocate(controller->m_LayerArray.Get());
            allocator.Deallocate(controller);
            return nullptr;
        }
        controller->m_Values = values;
        controller->m_DefaultValues = defaultValues;
        // One counter for the whole controller: every (layer, state, leaf) gets a slot of its own.
        uint32_t counter = 0;
        // Each leaf info gets the running total as its offset. Leaf counts of 1, 3 and 2 in
        // walking order give the offsets 0, 1 and 4, and the counter ends at 6, the value
        // GetControllerMotionCount returns.
        ForEachLayerLeafInfo(controller, [&](statemachine::LeafInfoConstant& info) {
            info.m_IndexOffset = counter;
            counter += info.m_Count;
        });
#ifndef NDEBUG
        // Debug builds report a controller that fails validation, but it is returned all the same.
        if (!ValidateControllerConstant(controller))
            AssertString("CreateControllerConstant: the parts do not make a sound controller");
#endif
        return controller;
    }

    // Frees the machines and layers with everything they own, then the controller. The value
    // arrays are not touched.
    void DestroyControllerConstant(ControllerConstant* controller, memory::Allocator& allocator)
    {
        if (controller == nullptr)
            return;
        DestroyRecords(allocator, controller->m_StateMachineCount, controller->m_StateMachineArray, statemachine::DestroyStateMachineConstant);
        DestroyRecords(allocator, controller->m_LayerCount, controller->m_LayerArray, DestroyLayerConstant);
        allocator.Deallocate(controller);
    }

    // Sums the leaf counts over the walk used for the numbering, so the result is one past the
    // highest slot handed out there.
    uint32_t GetControllerMotionCount(const ControllerConstant* controller)
    {
        uint32_t count = 0;
        ForEachLayerLeafInfo(controller, [&](const statemachine::LeafInfoConstant& info) { count += info.m_Count; });
        return count;
    }

    namespace
    {
        // An id that is not found gives a negative index, which is tested before it is used on the
        // array.
        bool IsFloatParameter(const ValueArrayConstant* values, uint32_t id)
        {
            const int32_t index = FindValueIndex(values, id);
            return index >= 0 && values->m_ValueArray[index].m_Type == kFloatType;
        }

        // The 1D weights share the input between neighbouring thresholds: out of order (2, 0, 1)
        // two children weigh 1 at once, and a NaN or infinite threshold makes NaN weights.
        bool AreAscendingThresholds(const float* thresholds, uint32_t count)
        {
            // Finiteness is tested first because a comparison with NaN is false and would let it
            // through. Equal neighbours are accepted, and the first threshold has none before it
            // to compare with.
            for (uint32_t i = 0; i < count; i++)
            {
                if (!std::isfinite(thresholds[i]) || (i > 0 && thresholds[i] < thresholds[i - 1]))
                    return false;
            }
            return true;
        }

        // Checks one node against its place in the tree and against the controller's parameters.
        // Whatever is read by child index must have as many entries as the node has children.
        bool IsValidNode(const blendtree::BlendTreeNodeConstant& node, uint32_t nodeIndex, uint32_t nodeCount, const ValueArrayConstant* values)
        {
            const uint32_t n = node.m_ChildCount;
            if (n > 0 && node.m_ChildIndices.IsNull())
                return false;
            // A child must lie after its parent, so following child indices always moves forward
            // and ends: no cycle can form. In a tree of 3 nodes, node 0 may have the children 1
            // and 2, but node 1 may not name 0 or itself.
            for (uint32_t c = 0; c < n; c++)
            {
                const uint32_t child = node.m_ChildIndices[c];
                if (child <= nodeIndex || child >= nodeCount)
                    return false;
            }
            // A node without children blends nothing, so its parameters and blend data are not
            // looked at.
            if (n == 0)
                return true;
            if (!IsFloatParameter(values, node.m_BlendEventID))
                return false;
            switch (node.m_BlendType)
            {
                case blendtree::kBlend1D:
                    return !node.m_Blend1dData.IsNull() && node.m_Blend1dData->m_ChildCount == n && !node.m_Blend1dData->m_ChildThresholdArray.IsNull() &&
                           AreAscendingThresholds(node.m_Blend1dData->m_ChildThresholdArray.Get(), n);
                case blendtree::kBlendSimpleDirectional2D:
                case blendtree::kBlendFreeformDirectional2D:
                case blendtree::kBlendFreeformCartesian2D:
                {
                    if (!IsFloatParameter(values, node.m_BlendEventYID) || node.m_Blend2dData.IsNull())
                        return false;
                    const blendtree::Blend2dDataConstant& data = *node.m_Blend2dData;
                    if (data.m_ChildCount != n || (n > 0 && data.m_ChildPositionArray.IsNull()))
                        return false;
                    // The simple directional kind is held only to its positions; the pair tables
                    // and neighbour lists below concern the freeform kinds.
                    if (node.m_BlendType == blendtree::kBlendSimpleDirectional2D)
                        return true;
                    // Multiplied in 64 bits, because 65536 children would wrap to 0 in 32 bits and
                    // match a stored count of 0.
                    const uint64_t pairs = uint64_t(n) * n;
                    if (data.m_ChildMagnitudeCount != n || data.m_ChildPairVectorCount != pairs || data.m_ChildPairAvgMagInvCount != pairs ||
                        data.m_ChildNeighborListCount != n)
                        return false;
                    if (data.m_ChildMagnitudeArray.IsNull() || data.m_ChildPairVectorArray.IsNull() || data.m_ChildPairAvgMagInvArray.IsNull() ||
                        data.m_ChildNeighborListArray.IsNull())
                        return false;
                    for (uint32_t c = 0; c < n; c++)
                    {
                        const blendtree::MotionNeighborList& list = data.m_ChildNeighborListArray[c];
                        if (list.m_Count > 0 && list.m_NeighborArray.IsNull())
                            return false;
                        // Neighbours are child indices and have to stay below the child count; a
                        // list may be empty.
                        for (uint32_t k = 0; k < list.m_Count; k++)
                        {
                            if (list.m_NeighborArray[k] >= n)
                                return false;
                        }
                    }
                    return true;
                }
                default:
                    // An unknown kind weighs nothing; its children keep weight 0.
                    return true;
            }
        }

        // A tree without nodes is accepted. Each node must be present, which CountLeaves depends
        // on.
        bool IsValidTree(const blendtree::BlendTreeConstant* tree, const ValueArrayConstant* values)
        {
            if (tree == nullptr || (tree->m_NodeCount > 0 && tree->m_NodeArray.IsNull()))
                return false;
            for (uint32_t i = 0; i < tree->m_NodeCount; i++)
            {
                const blendtree::BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
                if (node == nullptr || !IsValidNode(*node, i, tree->m_NodeCount, values))
                    return false;
            }
            return true;
        }

        // Checks the transition itself as well as its conditions. The destination must be an
        // existing state, so a machine without states can hold no transitions at all.
        bool IsValidConditions(const statemachine::TransitionConstant* transition, uint32_t stateCount)
        {
            if (transition == nullptr || transition->m_DestinationState >= stateCount)
                return false;
            // A NaN, infinite or negative duration never brings the transition's time to 1.
            if (!std::isfinite(transition->m_TransitionDuration) || transition->m_TransitionDuration < 0.0f)
                return false;
            if (transition->m_ConditionConstantCount > 0 && transition->m_ConditionConstantArray.IsNull())
                return false;
            for (uint32_t c = 0; c < transition->m_ConditionConstantCount; c++)
            {
                if (transition->m_ConditionConstantArray[c].IsNull())
                    return false;
            }
            return true;
        }

        // Used for both a state's own transitions and the any-state ones. A null array is accepted
        // as long as the count is 0.
        bool IsValidTransitions(uint32_t count, const OffsetPtr<OffsetPtr<statemachine::TransitionConstant>>& transitions, uint32_t stateCount)
        {
            if (count > 0 && transitions.IsNull())
                return false;
            for (uint32_t t = 0; t < count; t++)
            {
                if (!IsValidConditions(transitions[t].Get(), stateCount))
                    return false;
            }
            return true;
        }

        bool IsValidState(const StateConstant* state, uint32_t motionSetCount, uint32_t stateCount, const ValueArrayConstant* values)
        {
            if (state == nullptr || !IsValidTransitions(state->m_TransitionConstantCount, state->m_TransitionConstantArray, stateCount))
                return false;
            // A NaN speed makes every time and weight of the state NaN (0 holds still, below 0 reverses).
            if (std::isnan(state->m_Speed))
                return false;
            if (state->m_BlendTreeCount > 0 && state->m_BlendTreeConstantArray.IsNull())
                return false;
            // All trees are checked before the loop over the motion sets, which counts leaves and
            // would otherwise follow null nodes.
            for (uint32_t t = 0; t < state->m_BlendTreeCount; t++)
            {
                if (!IsValidTree(state->m_BlendTreeConstantArray[t].Get(), values))
                    return false;
            }
            // One index and one leaf info per motion set.
            if (state->m_BlendTreeConstantIndexCount != state->m_LeafInfoCount || state->m_LeafInfoCount != motionSetCount)
                return false;
            if (motionSetCount > 0 && (state->m_BlendTreeConstantIndexArray.IsNull() || state->m_LeafInfoArray.IsNull()))
                return false;
            for (uint32_t m = 0; m < motionSetCount; m++)
            {
                const int32_t index = state->m_BlendTreeConstantIndexArray[m];
                const statemachine::LeafInfoConstant& info = state->m_LeafInfoArray[m];
                if (info.m_Count > 0 && info.m_IDArray.IsNull())
                    return false;
                // -1 marks a motion set without a tree, so there is no leaf count to compare. Any
                // other negative index is refused just below, before the cast to unsigned.
                if (index == -1)
                    continue;
                if (index < 0 || static_cast<uint32_t>(index) >= state->m_BlendTreeCount)
                    return false;
                // The leaf info lists the tree's leaves.
                const blendtree::BlendTreeConstant* tree = state->m_BlendTreeConstantArray[index].Get();
                // A tree with 3 leaves needs a leaf info with a count of 3; otherwise the ID list
                // and the slots reserved for it would not match the tree.
                if (tree == nullptr || CountLeaves(tree) != info.m_Count)
                    return false;
            }
            return true;
        }

        // A machine without states is accepted, and its default state is then not looked at.
        // Otherwise the default must be an existing state, and each state must have been made for
        // the machine's number of motion sets.
        bool IsValidMachine(const StateMachineConstant* machine, const ValueArrayConstant* values)
        {
            if (machine == nullptr || (machine->m_StateConstantCount > 0 && machine->m_StateConstantArray.IsNull()))
                return false;
            const uint32_t states = machine->m_StateConstantCount;
            if (states > 0 && machine->m_DefaultState >= states)
                return false;
            if (!IsValidTransitions(machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray, states))
                return false;
            for (uint32_t s = 0; s < states; s++)
            {
                if (!IsValidState(machine->m_StateConstantArray[s].Get(), machine->m_MotionSetCount, states, values))
                    return false;
            }
            return true;
        }
    }

    // Checks from the inside out: first the value array the nodes look their parameters up in,
    // then the machines, then the layers that refer to them, and last the leaf slots. The later
    // steps dereference without tests what the earlier ones have checked, so the order matters.
    bool ValidateControllerConstant(const ControllerConstant* controller)
    {
        if (controller == nullptr || controller->m_Values.IsNull() || controller->m_DefaultValues.IsNull())
            return false;
        const ValueArrayConstant* values = controller->m_Values.Get();
        if (!IsValidValueArrayConstant(values))
            return false;
        if ((controller->m_LayerCount > 0 && controller->m_LayerArray.IsNull()) ||
            (controller->m_StateMachineCount > 0 && controller->m_StateMachineArray.IsNull()))
            return false;
        for (uint32_t m = 0; m < controller->m_StateMachineCount; m++)
        {
            const StateMachineConstant* machine = controller->m_StateMachineArray[m].Get();
            if (!IsValidMachine(machine, values))
                return false;
            // Each motion set is a layer's (the machine's own or one synchronised with it): a
            // machine without states would otherwise size its memories by any stored count.
            if (machine->m_MotionSetCount > controller->m_LayerCount)
                return false;
        }
        for (uint32_t l = 0; l < controller->m_LayerCount; l++)
        {
            const LayerConstant* layer = controller->m_LayerArray[l].Get();
            if (layer == nullptr)
                return false;
            // A layer may have no machine at all. Any other index has to name an existing one.
            if (layer->m_StateMachineIndex == statemachine::kNoIndex)
                continue;
            if (layer->m_StateMachineIndex >= controller->m_StateMachineCount)
                return false;
            const StateMachineConstant& machine = *controller->m_StateMachineArray[layer->m_StateMachineIndex];
            if (layer->m_StateMachineMotionSetIndex >= machine.m_MotionSetCount)
                return false;
        }
        // Leaf slots are what the evaluation indexes its motion lists with: each one must lie
        // below the controller's motion count.
        const uint32_t motions = GetControllerMotionCount(controller);
        // The walk and the count before it dereference layers, machines and states unchecked,
        // which only the loops above make possible.
        bool slotsInRange = true;
        ForEachLayerLeafInfo(controller, [&](const statemachine::LeafInfoConstant& info) {
            // Added in 64 bits, because a stored offset of 0xFFFFFFFF plus a count of 2 would wrap
            // to 1 and pass. An offset of 4 with a count of 2 passes when there are at least 6
            // motions.
            if (uint64_t(info.m_IndexOffset) + info.m_Count > motions)
                slotsInRange = false;
        });
        // Each tree's leaves fit the motion lists, which hold the controller's motion count.
        for (uint32_t m = 0; slotsInRange && m < controller->m_StateMachineCount; m++)
        {
            // Goes over the trees of all motion sets, including sets that no layer uses and that
            // the walk over the layers therefore does not reach.
            const StateMachineConstant& machine = *controller->m_StateMachineArray[m];
            for (uint32_t s = 0; slotsInRange && s < machine.m_StateConstantCount; s++)
            {
                const StateConstant& state = *machine.m_StateConstantArray[s];
                for (uint32_t t = 0; t < state.m_BlendTreeCount; t++)
                    slotsInRange = slotsInRange && CountLeaves(state.m_BlendTreeConstantArray[t].Get()) <= motions;
            }
        }
        return slotsInRange;
    }

    // Reads a controller with all its records into the allocator. On failure it returns null and
    // frees nothing itself: what was read so far stays with the chained allocator. The leaf
    // offsets are taken from the stream and not numbered anew, which is why validation checks
    // their range.
    ControllerConstant* ReadControllerConstant(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator)
    {
        ControllerConstant* controller = NewConstantRecord<ControllerConstant>(allocator);
        if (controller == nullptr)
        {
            transfer::FailRead(transfer);
            return nullptr;
        }
        // Has to be in place before Transfer, which takes the memory for the pointed-at records
        // and arrays from the scope's allocator.
        ConstantTransferScope scope(allocator);
        controller->Transfer(transfer);
        // A read that ran out of bytes is rejected before validation looks at the records, since
        // they may be only partly filled.
        if (transfer.GetCachedReader().IsOutOfBounds() || !ValidateControllerConstant(controller))
            return nullptr;
        return controller;
    }
}
}
