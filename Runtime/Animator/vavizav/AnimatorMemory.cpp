/*
 * Builds and frees the memories, workspaces, inputs and outputs an animator needs, with sizes
 * taken from its avatar and controller constants. A creator makes its main record first, stores
 * the counts, then fills in the arrays, while a Building notes whether any allocation failed.
 * Finish then returns the record or hands the partly built one to the matching destroyer. The
 * destroyers therefore have to cope with absent parts, and must be given the allocator that was
 * used for creation. Parts passed in from outside, such as skeletons and constants, are referenced
 * and not freed here.
 */
#include "Runtime/Animator/vavizav/AnimatorMemory.h"

#include <algorithm>

namespace vavizav
{
namespace
{
    // Allocations of one creation; any that fails marks the whole creation failed, and the
    // matching destruction then frees what was made.
    struct Building
    {
        memory::Allocator& allocator;
        // Once false it stays false, so a creator can go on through several allocations and ask
        // once at the end.
        bool ok = true;

        // A count of zero gives null without marking a failure, so null alone does not mean that
        // memory ran out. Callers that loop over the result are bounded by the same count and do
        // not touch it.
        template<class T>
        T* Records(size_t count)
        {
            if (count == 0)
                return nullptr;
            T* records = transfer::AllocateRecords<T>(allocator, count);
            ok = ok && records != nullptr;
            return records;
        }

        // A null from here is a real failure, since the count is 1.
        template<class T>
        T* Record()
        {
            return Records<T>(1);
        }

        // Brings the result of another creator into the same flag. Use it where null means
        // failure; a part that may rightly be absent must not pass through here.
        template<class T>
        T* Check(T* made)
        {
            ok = ok && made != nullptr;
            return made;
        }
    };

    // The destroyer may meet fields that were not reached before the failure, so cleaning up
    // relies on fresh records starting with null pointers. With a chained allocator its Deallocate
    // calls do nothing, and the bytes come back at Release.
    template<class T, class Destroy>
    T* Finish(Building& building, T* record, Destroy&& destroy)
    {
        if (building.ok)
            return record;
        destroy(record, building.allocator);
        return nullptr;
    }

    // Accepts a null avatar, so creators can ask without checking first.
    bool HasHuman(const animation::AvatarConstant* avatar) { return avatar != nullptr && avatar->IsHuman(); }
    // A human avatar counts as having root motion even when its bone index is -1; a generic one
    // needs an index.
    bool HasRootMotion(const animation::AvatarConstant* avatar) { return HasHuman(avatar) || (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1); }
}

namespace statemachine
{
    // Starts the machine in its default state, with one weight per motion set.
    StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* machine, memory::Allocator& allocator)
    {
        Building b{ allocator };
        StateMachineMemory* memory = b.Record<StateMachineMemory>();
        // Without the main record there is nothing to take apart, so this returns directly and
        // skips Finish. The other creators that use a Building do the same.
        if (memory == nullptr)
            return nullptr;
        memory->m_MotionSetCount = machine->m_MotionSetCount;
        memory->m_MotionSetAutoWeightArray = b.Records<float>(machine->m_MotionSetCount);
        memory->m_CurrentStateIndex = machine->m_DefaultState;
        return Finish(b, memory, DestroyStateMachineMemory);
    }

    void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
    {
        if (memory == nullptr)
            return;
        // The array goes first, because its pointer lives in the record freed next.
        allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
        allocator.Deallocate(memory);
    }

    namespace
    {
        // Fills an output that is embedded in a larger record. Two motion sets with a capacity of
        // 3 give two lists, each with five arrays of 3 entries.
        void CreateStateOutput(Building& b, StateOutput& output, uint32_t motionSets, uint32_t capacity)
        {
            // Stored before the allocation so that the destroyer can walk the lists of a creation
            // that fails later.
            output.m_MotionSetCount = motionSets;
            output.m_Motions = b.Records<MotionList>(motionSets);
            // Tests the array instead of the flag: after a failed inner array the loop goes on,
            // and the null entries are left for the destroyer.
            for (uint32_t m = 0; output.m_Motions != nullptr && m < motionSets; m++)
            {
                MotionList& list = output.m_Motions[m];
                list.m_Capacity = capacity;
                list.m_MotionIndex = b.Records<uint32_t>(capacity);
                list.m_Weight = b.Records<float>(capacity);
                list.m_Reverse = b.Records<bool>(capacity);
                list.m_Mirror = b.Records<bool>(capacity);
                list.m_CycleOffset = b.Records<float>(capacity);
            }
        }

        // Frees what the output points to but not the output itself, which is part of the
        // StateMachineOutput. The lists are read for their arrays before their own array is freed.
        void DestroyStateOutput(StateOutput& output, memory::Allocator& allocator)
        {
            for (uint32_t m = 0; output.m_Motions != nullptr && m < output.m_MotionSetCount; m++)
            {
                MotionList& list = output.m_Motions[m];
                allocator.Deallocate(list.m_CycleOffset);
                allocator.Deallocate(list.m_Mirror);
                allocator.Deallocate(list.m_Reverse);
                allocator.Deallocate(list.m_Weight);
                allocator.Deallocate(list.m_MotionIndex);
            }
            allocator.Deallocate(output.m_Motions);
        }

        // Finds the node count of the biggest blend tree in the machine: trees of 3, 7 and 5 nodes
        // give 7. Scratch space of that size fits whichever tree is evaluated. Without trees the
        // answer is 0, and the scratch arrays stay null without that being a failure.
        uint32_t LargestTree(const StateMachineConstant* machine)
        {
            uint32_t largest = 0;
            for (uint32_t s = 0; s < machine->m_StateConstantCount; s++)
            {
                const StateConstant& state = *machine->m_StateConstantArray[s];
                for (uint32_t t = 0; t < state.m_BlendTreeCount; t++)
                    largest = std::max(largest, state.m_BlendTreeConstantArray[t]->m_NodeCount);
            }
            return largest;
        }
    }

    // The current and the next state get separate lists, both with room for motionCount motions
    // per set. CreateControllerWorkspace passes the motion count of the whole controller, not of
    // this machine.
    StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant* machine, uint32_t motionCount, memory::Allocator& allocator)
    {
        Building b{ allocator };
        StateMachineOutput* output = b.Record<StateMachineOutput>();
        if (output == nullptr)
            return nullptr;
        CreateStateOutput(b, output->m_CurrentState, machine->m_MotionSetCount, motionCount);
        CreateStateOutput(b, output->m_NextState, machine->m_MotionSetCount, motionCount);
        return Finish(b, output, DestroyStateMachineOutput);
    }

    void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
    {
        if (output == nullptr)
            return;
        DestroyStateOutput(output->m_NextState, allocator);
        DestroyStateOutput(output->m_CurrentState, allocator);
        allocator.Deallocate(output);
    }

    // Holds one input, output and scratch workspace per motion set. Leaves are sized by
    // motionCount and the scratch arrays by the largest tree, so the two capacities are
    // independent.
    StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* machine, uint32_t motionCount, memory::Allocator& allocator)
    {
        Building b{ allocator };
        StateMachineWorkspace* workspace = b.Record<StateMachineWorkspace>();
        if (workspace == nullptr)
            return nullptr;
        const uint32_t sets = machine->m_MotionSetCount;
        const uint32_t nodes = LargestTree(machine);
        workspace->m_MotionSetCount = sets;
        workspace->m_Inputs = b.Records<blendtree::BlendTreeInput>(sets);
        workspace->m_Outputs = b.Records<blendtree::BlendTreeOutput>(sets);
        workspace->m_Workspaces = b.Records<blendtree::BlendTreeWorkspace>(sets);
        // The flag is part of the condition because the body indexes both m_Outputs and
        // m_Workspaces; if either is missing, the loop must not start.
        for (uint32_t m = 0; b.ok && m < sets; m++)
        {
            blendtree::BlendTreeOutput& output = workspace->m_Outputs[m];
            output.m_Capacity = motionCount;
            output.m_Leaves = b.Records<blendtree::BlendTreeLeaf>(motionCount);
            blendtree::BlendTreeWorkspace& scratch = workspace->m_Workspaces[m];
            scratch.m_Capacity = nodes;
            scratch.m_NodeWeights = b.Records<float>(nodes);
            scratch.m_ChildWeights = b.Records<float>(nodes);
            scratch.m_NeighborIndices = b.Records<int32_t>(nodes);
            scratch.m_WorkVectors = b.Records<Vector2f>(nodes);
            scratch.m_CutNeighbors = b.Records<uint32_t>(nodes);
        }
        return Finish(b, workspace, DestroyStateMachineWorkspace);
    }

    void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
    {
        if (workspace == nullptr)
            return;
        // The scratch arrays and the leaves are freed in separate loops, since one outer array can
        // exist without the other after a failed creation.
        for (uint32_t m = 0; workspace->m_Workspaces != nullptr && m < workspace->m_MotionSetCount; m++)
        {
            blendtree::BlendTreeWorkspace& scratch = workspace->m_Workspaces[m];
            allocator.Deallocate(scratch.m_CutNeighbors);
            allocator.Deallocate(scratch.m_WorkVectors);
            allocator.Deallocate(scratch.m_NeighborIndices);
            allocator.Deallocate(scratch.m_ChildWeights);
            allocator.Deallocate(scratch.m_NodeWeights);
        }
        for (uint32_t m = 0; workspace->m_Outputs != nullptr && m < workspace->m_MotionSetCount; m++)
            allocator.Deallocate(workspace->m_Outputs[m].m_Leaves);
        allocator.Deallocate(workspace->m_Workspaces);
        allocator.Deallocate(workspace->m_Outputs);
        allocator.Deallocate(workspace->m_Inputs);
        allocator.Deallocate(workspace);
    }
}

namespace animation
{
    using skeleton::SkeletonPose;

    // Stores the given skeletons, poses and human as pointers and allocates just the record and
    // its index maps. The destroyer leaves the passed-in parts alone, so the caller has to keep
    // them for as long as the constant is used and free them itself.
    AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* defaultPose, human::Human* human,
                                         skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const math::xform& rootMotionBoneX,
                                         memory::Allocator& allocator)
    {
        Building b{ allocator };
        AvatarConstant* constant = b.Record<AvatarConstant>();
        if (constant == nullptr)
            return nullptr;
        constant->m_AvatarSkeleton = skeleton;
        constant->m_AvatarSkeletonPose = pose;
        constant->m_DefaultPose = defaultPose;
        constant->m_Human = human;
        constant->m_RootMotionSkeleton = rootMotionSkeleton;
        constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
        constant->m_RootMotionBoneX = rootMotionBoneX;
        const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
        // A human avatar needs maps in both directions between its human skeleton and the full
        // skeleton. With 20 human nodes and 50 avatar nodes, forward has 20 entries and reverse
        // has 50.
        if (human != nullptr && !human->m_Skeleton.IsNull() && skeleton != nullptr)
        {
            const skeleton::Skeleton* humanSkeleton = human->m_Skeleton.Get();
            int32_t* forward = b.Records<int32_t>(humanSkeleton->m_Count);
            int32_t* reverse = b.Records<int32_t>(nodes);
            if (b.ok)
            {
                // Forward has to be filled first, because it is the input from which the reverse
                // map is made.
                skeleton::SkeletonMapNodes(forward, humanSkeleton, skeleton);
                skeleton::SkeletonInvertMap(reverse, forward, humanSkeleton, skeleton);
                constant->m_HumanSkeletonIndexArray = forward;
                constant->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
                constant->m_HumanSkeletonReverseIndexArray = reverse;
                constant->m_HumanSkeletonReverseIndexCount = nodes;
            }
            else
            {
                // The maps are not attached to the constant yet, so its destroyer would not find
                // them. Either one may be null here.
                allocator.Deallocate(forward);
                allocator.Deallocate(reverse);
            }
        }
        else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
        {
            // Reached when the human branch does not apply: a generic avatar with a root motion
            // bone gets one map, from its root motion skeleton to the full one.
            int32_t* map = b.Records<int32_t>(rootMotionSkeleton->m_Count);
            // Null means a failure already noted by the Building, or a skeleton without nodes, for
            // which the map and its count are simply left unset.
            if (map != nullptr)
            {
                skeleton::SkeletonMapNodes(map, rootMotionSkeleton, skeleton);
                constant->m_RootMotionSkeletonIndexArray = map;
                constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
            }
        }
        return Finish(b, constant, DestroyAvatarConstant);
    }

    // Frees the maps and the record. The skeletons, poses and human that the constant points to
    // still belong to whoever passed them in.
    void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
    {
        if (constant == nullptr)
            return;
        allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
        allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
        allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
        allocator.Deallocate(constant);
    }

    // The avatar has no influence on the size of the input, so its parameter is unnamed.
    AnimatorInput* CreateAnimatorInput(const AvatarConstant*, memory::Allocator& allocator)
    {
        return transfer::AllocateRecords<AnimatorInput>(allocator, 1);
    }

    void DestroyAnimatorInput(AnimatorInput* input, memory::Allocator& allocator)
    {
        if (input == nullptr)
            return;
        // Not allocated at creation. Whoever sets this array must take it from the same allocator,
        // because it is given back here.
        allocator.Deallocate(input->m_GotoStateInfos);
        allocator.Deallocate(input);
    }

    AnimatorMemory* CreateAnimatorMemory(const AvatarConstant*, memory::Allocator& allocator)
    {
        return transfer::AllocateRecords<AnimatorMemory>(allocator, 1);
    }

    void DestroyAnimatorMemory(AnimatorMemory* memory, memory::Allocator& allocator)
    {
        // No null check before this: no field of the record is read, so the pointer goes straight
        // to the allocator.
        allocator.Deallocate(memory);
    }

    // Provides scratch poses for one of two cases, human or generic root motion. An avatar that is
    // neither, or no avatar, still gets a valid workspace whose pose pointers are unset.
    AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, memory::Allocator& allocator)
    {
        Building b{ allocator };
        AvatarWorkspace* workspace = b.Record<AvatarWorkspace>();
        if (workspace == nullptr)
            return nullptr;
        if (HasHuman(avatar) && !avatar->m_AvatarSkeleton.IsNull())
        {
            // Body poses are sized by the human skeleton, not by the avatar's full skeleton.
            const skeleton::Skeleton* humanSkeleton = avatar->m_Human->m_Skeleton.Get();
            workspace->m_BodySkeletonPose = b.Check(skeleton::CreateSkeletonPose(humanSkeleton, allocator));
            workspace->m_BodySkeletonPoseA = b.Check(skeleton::CreateSkeletonPose(humanSkeleton, allocator));
            workspace->m_BodySkeletonPoseB = b.Check(skeleton::CreateSkeletonPose(humanSkeleton, allocator));
            workspace->m_HumanPose = b.Record<human::HumanPose>();
        }
        else if (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1)
        {
            // These poses cover just the nodes of the root motion skeleton, so they can be much
            // smaller than a pose of the whole avatar.
            const skeleton::Skeleton* chain = avatar->m_RootMotionSkeleton.Get();
            workspace->m_RootMotionSkeletonPoseA = b.Check(skeleton::CreateSkeletonPose(chain, allocator));
            workspace->m_RootMotionSkeletonPoseB = b.Check(skeleton::CreateSkeletonPose(chain, allocator));
        }
        return Finish(b, workspace, DestroyAvatarWorkspace);
    }

    // Frees the poses of both cases without asking which one was built, so the avatar is not
    // needed here; unused pointers are null.
    void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
    {
        if (workspace == nullptr)
            return;
        allocator.Deallocate(workspace->m_HumanPose);
        skeleton::DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseB, allocator);
        skeleton::DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseA, allocator);
        skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseB, allocator);
        skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseA, allocator);
        skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPose, allocator);
        allocator.Deallocate(workspace);
    }

    AnimatorOutput* CreateAnimatorOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& allocator)
    {
        Building b{ allocator };
        AnimatorOutput* output = b.Record<AnimatorOutput>();
        if (output == nullptr)
            return nullptr;
        // A skeleton pose is left out for a non-human avatar that has its transforms. Human with
        // transforms: made. Generic without transforms: made. Generic with transforms: not made.
        // No avatar: not made. Readers of the output must expect null here.
        if (!(hasTransformHierarchy && !HasHuman(avatar)) && avatar != nullptr)
            output->m_SkeletonPoseOutput = b.Check(skeleton::CreateSkeletonPose(avatar->m_AvatarSkeleton.Get(), allocator));
        // Motion output follows root motion, so a human avatar gets it even with a bone index of
        // -1.
        if (HasRootMotion(avatar))
            output->m_MotionOutput = b.Record<MotionState>();
        if (HasHuman(avatar))
        {
            output->m_HumanPoseOutput = b.Record<human::HumanPose>();
            output->m_HumanPoseGoalOutput = b.Record<human::HumanPose>();
        }
        return Finish(b, output, DestroyAnimatorOutput);
    }

    void DestroyAnimatorOutput(AnimatorOutput* output, memory::Allocator& allocator)
    {
        if (output == nullptr)
            return;
        allocator.Deallocate(output->m_HumanPoseGoalOutput);
        allocator.Deallocate(output->m_HumanPoseOutput);
        allocator.Deallocate(output->m_MotionOutput);
        skeleton::DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
        allocator.Deallocate(output);
    }

    // Prepares the lasting state of a controller: its values, layer weights, blending state per
    // layer and a memory per state machine. The controller must not be null, while the avatar may
    // be; the human and motion parts are then left out.
    ControllerMemory* CreateControllerMemory(const ControllerConstant* controller, const AvatarConstant* avatar, const ValueArrayConstant* dynamicValues,
                                             memory::Allocator& allocator)
    {
        Building b{ allocator };
        ControllerMemory* memory = b.Record<ControllerMemory>();
        if (memory == nullptr)
            return nullptr;
        // Both counts are set before their arrays exist, because the destroyer uses them to walk
        // whatever was made.
        memory->m_StateMachineCount = controller->m_StateMachineCount;
        memory->m_LayerCount = controller->m_LayerCount;
        ValueArray* values = b.Check(CreateValueArray(controller->m_Values.Get(), allocator));
        memory->m_Values = values;
        // Defaults are copied in when the controller has them; otherwise the values stay as
        // CreateValueArray made them.
        if (values != nullptr && !controller->m_DefaultValues.IsNull())
            ValueArrayCopy(controller->m_DefaultValues.Get(), values);

        float* weights = b.Records<float>(controller->m_LayerCount);
        memory->m_LayerWeights = weights;
        TransitionBlendState* blending = b.Records<TransitionBlendState>(controller->m_LayerCount);
        memory->m_InteruptedTransitionsBlendingStateArray = blending;
        // With the flag still true and at least one layer, weights and blending are known to be
        // present, so the body can index them. A failure inside a layer ends the loop before the
        // next.
        for (uint32_t l = 0; b.ok && l < controller->m_LayerCount; l++)
        {
            weights[l] = controller->m_LayerArray[l]->m_DefaultWeight;
            TransitionBlendState& state = blending[l];
            // Blending arrays are laid out by dynamicValues, while m_Values above follows the
            // controller's own value list. The two layouts must not be mixed up.
            state.m_DynamicValuesBlending = b.Check(CreateValueArray(dynamicValues, allocator));
            state.m_DynamicValuesBlendingMask = b.Check(CreateValueArrayMask(dynamicValues, allocator));
            if (HasRootMotion(avatar))
                state.m_MotionBlending = b.Record<MotionState>();
            if (HasHuman(avatar))
                state.m_HumanPoseBlending = b.Record<human::HumanPose>();
        }

        OffsetPtr<statemachine::StateMachineMemory>* machines = b.Records<OffsetPtr<statemachine::StateMachineMemory>>(controller->m_StateMachineCount);
        memory->m_StateMachineMemory = machines;
        // Stops at the first failure. Entries after it stay null, which DestroyStateMachineMemory
        // accepts.
        for (uint32_t m = 0; b.ok && m < controller->m_StateMachineCount; m++)
            machines[m] = b.Check(statemachine::CreateStateMachineMemory(controller->m_StateMachineArray[m].Get(), allocator));
        return Finish(b, memory, DestroyControllerMemory);
    }

    // Undoes the creation from the inside out: what the machine and layer entries point to is
    // freed before the arrays that hold those entries, and the record goes last.
    void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
    {
        if (memory == nullptr)
            return;
        for (uint32_t m = 0; !memory->m_StateMachineMemory.IsNull() && m < memory->m_StateMachineCount; m++)
            statemachine::DestroyStateMachineMemory(memory->m_StateMachineMemory[m].Get(), allocator);
        allocator.Deallocate(memory->m_StateMachineMemory.Get());
        for (uint32_t l = 0; !memory->m_InteruptedTransitionsBlendingStateArray.IsNull() && l < memory->m_LayerCount; l++)
        {
            TransitionBlendState& state = memory->m_InteruptedTransitionsBlendingStateArray[l];
            allocator.Deallocate(state.m_HumanPoseBlending.Get());
            allocator.Deallocate(state.m_MotionBlending.Get());
            DestroyValueArrayMask(state.m_DynamicValuesBlendingMask.Get(), allocator);
            DestroyValueArray(state.m_DynamicValuesBlending.Get(), allocator);
        }
        allocator.Deallocate(memory->m_InteruptedTransitionsBlendingStateArray.Get());
        allocator.Deallocate(memory->m_LayerWeights.Get());
        DestroyValueArray(memory->m_Values.Get(), allocator);
        allocator.Deallocate(memory);
    }

    // Makes parallel arrays in which index i describes one input: values, weight and, where
    // needed, motion and human pose. A capacity of 0 gives a valid record with null arrays.
    BlendInputs* CreateBlendInputs(uint32_t capacity, const ValueArrayConstant* dynamicValues, bool rootMotion, bool human, memory::Allocator& allocator)
    {
        Building b{ allocator };
        BlendInputs* inputs = b.Record<BlendInputs>();
        if (inputs == nullptr)
            return nullptr;
        inputs->m_Capacity = capacity;
        inputs->m_Values = b.Records<ValueArray*>(capacity);
        for (uint32_t i = 0; inputs->m_Values != nullptr && i < capacity; i++)
            inputs->m_Values[i] = b.Check(CreateValueArray(dynamicValues, allocator));
        // Motions are made for a human even when rootMotion is false, so the function does not
        // depend on the caller passing both flags as true.
        if (rootMotion || human)
            inputs->m_Motions = b.Records<MotionState>(capacity);
        if (human)
            inputs->m_Poses = b.Records<human::HumanPose>(capacity);
        inputs->m_Weights = b.Records<float>(capacity);
        return Finish(b, inputs, DestroyBlendInputs);
    }

    void DestroyBlendInputs(BlendInputs* inputs, memory::Allocator& allocator)
    {
        if (inputs == nullptr)
            return;
        allocator.Deallocate(inputs->m_Weights);
        allocator.Deallocate(inputs->m_Poses);
        allocator.Deallocate(inputs->m_Motions);
        // The value arrays are separate allocations, so they have to go before the pointer array
        // that leads to them.
        for (uint32_t i = 0; inputs->m_Values != nullptr && i < inputs->m_Capacity; i++)
            DestroyValueArray(inputs->m_Values[i], allocator);
        allocator.Deallocate(inputs->m_Values);
        allocator.Deallocate(inputs);
    }

    // Allocates the scratch space for evaluating a controller, sized for its motion count so that
    // the arrays need not grow. The order of allocation is free except where a size comes from an
    // earlier step, as with motionSets.
    ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* controller, const AvatarConstant* avatar,
                                                   const ValueArrayConstant* dynamicValues, memory::Allocator& allocator)
    {
        Building b{ allocator };
        ControllerWorkspace* workspace = b.Record<ControllerWorkspace>();
        if (workspace == nullptr)
            return nullptr;
        const uint32_t motions = GetControllerMotionCount(controller);
        const uint32_t machines = controller->m_StateMachineCount;
        workspace->m_StateMachineCount = machines;
        workspace->m_StateMachineOutput = b.Records<statemachine::StateMachineOutput*>(machines);
        workspace->m_StateMachineWorkspace = b.Records<statemachine::StateMachineWorkspace*>(machines);
        uint32_t motionSets = 0;
        for (uint32_t m = 0; b.ok && m < machines; m++)
        {
            const statemachine::StateMachineConstant* machine = controller->m_StateMachineArray[m].Get();
            // The timing weights are shared by the machines, so they are sized for the largest:
            // machines with 1 and 3 motion sets need 3 entries.
            motionSets = std::max(motionSets, machine->m_MotionSetCount);
            workspace->m_StateMachineOutput[m] = b.Check(statemachine::CreateStateMachineOutput(machine, motions, allocator));
            statemachine::StateMachineWorkspace* machineWorkspace = b.Check(statemachine::CreateStateMachineWorkspace(machine, motions, allocator));
            workspace->m_StateMachineWorkspace[m] = machineWorkspace;
            // The workspace may be null after a failed creation, and the flag is not looked at
            // again until the next round. The value list is borrowed from the controller, which
            // must therefore outlive this workspace.
            if (machineWorkspace != nullptr)
                machineWorkspace->m_ValuesConstant = controller->m_Values.Get();
        }
        workspace->m_MotionSetCount = motionSets;
        workspace->m_MotionSetTimingWeightArray = b.Records<float>(motionSets);
        workspace->m_BlendInputs = b.Check(CreateBlendInputs(motions, dynamicValues, HasRootMotion(avatar), HasHuman(avatar), allocator));
        workspace->m_LayerValues = b.Check(CreateValueArray(dynamicValues, allocator));
        if (HasRootMotion(avatar))
            workspace->m_LayerMotion = b.Record<MotionState>();
        if (HasHuman(avatar))
            workspace->m_LayerPose = b.Record<human::HumanPose>();
        // Leaves room for each layer to play the controller's full motion count: 2 layers and 5
        // motions give 10 entries.
        workspace->m_PlayedMotionCapacity = controller->m_LayerCount * motions;
        workspace->m_PlayedMotions = b.Records<PlayedMotion>(workspace->m_PlayedMotionCapacity);
        // Start values, stop values and the three masks are separate arrays over the same dynamic
        // values, so an index means the same value in each of them.
        workspace->m_StartValues = b.Check(CreateValueArray(dynamicValues, allocator));
        workspace->m_StopValues = b.Check(CreateValueArray(dynamicValues, allocator));
        workspace->m_BlendMask = b.Check(CreateValueArrayMask(dynamicValues, allocator));
        workspace->m_LayerMask = b.Check(CreateValueArrayMask(dynamicValues, allocator));
        workspace->m_PendingMask = b.Check(CreateValueArrayMask(dynamicValues, allocator));
        return Finish(b, workspace, DestroyControllerWorkspace);
    }

    // Frees in roughly the reverse order of creation. Parts left out for the avatar, or not
    // reached by a failed creation, are null and pass through.
    void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
    {
        if (workspace == nullptr)
            return;
        DestroyValueArrayMask(workspace->m_PendingMask, allocator);
        DestroyValueArrayMask(workspace->m_LayerMask, allocator);
        DestroyValueArrayMask(workspace->m_BlendMask, allocator);
        DestroyValueArray(workspace->m_StopValues, allocator);
        DestroyValueArray(workspace->m_StartValues, allocator);
        allocator.Deallocate(workspace->m_PlayedMotions);
        allocator.Deallocate(workspace->m_LayerPose);
        allocator.Deallocate(workspace->m_LayerMotion);
        DestroyValueArray(workspace->m_LayerValues, allocator);
        DestroyBlendInputs(workspace->m_BlendInputs, allocator);
        allocator.Deallocate(workspace->m_MotionSetTimingWeightArray);
        // The two pointer arrays are tested separately inside the loop, since one can exist
        // without the other. Their entries may be null too, which both destroyers accept.
        for (uint32_t m = 0; m < workspace->m_StateMachineCount; m++)
        {
            if (workspace->m_StateMachineWorkspace != nullptr)
                statemachine::DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[m], allocator);
            if (workspace->m_StateMachineOutput != nullptr)
                statemachine::DestroyStateMachineOutput(workspace->m_StateMachineOutput[m], allocator);
        }
        allocator.Deallocate(workspace->m_StateMachineWorkspace);
        allocator.Deallocate(workspace->m_StateMachineOutput);
        allocator.Deallocate(workspace);
    }
}
}
