/*
 * Builds and frees the clip set of a controller and the sampling memory that goes with it.
 * CreateClipSet takes its sizes from the controller and leaves the entries blank; once they are
 * filled in, CreateClipSetMemory reads them to size one memory per clip plus one output buffer.
 * Both creators record counts before they allocate and hand a half-built object to their own
 * destroy function on failure, so the destroy functions must cope with missing arrays. What was
 * made with an allocator has to be destroyed with the same one.
 */
#include "Runtime/Animator/vavizav/ClipSet.h"

#include <algorithm>
#include <new>

namespace vavizav
{
namespace animation
{
    namespace
    {
        // Null means either a count of 0 or a failed allocation, so callers have to look at the
        // count to tell the two apart.
        template<class T>
        T* NewArray(memory::Allocator& allocator, uint32_t count, const T& value)
        {
            if (count == 0)
                return nullptr;
            T* array = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
            if (array != nullptr)
                std::fill(array, array + count, value);
            return array;
        }

        // Clips a node blends at once: a leaf counts 1; a 1D node the largest pair of
        // neighbours (the first child alone), any other node all its children.
        uint32_t NodeMeasure(const blendtree::BlendTreeConstant& tree, uint32_t index, uint32_t depth)
        {
            // Without a loop in the child indices, depth stays below m_NodeCount; going past it
            // means a node leads back to itself, and this check ends the recursion. A child index
            // out of range adds nothing.
            if (index >= tree.m_NodeCount || depth > tree.m_NodeCount)
                return 0;
            const blendtree::BlendTreeNodeConstant& node = *tree.m_NodeArray[index];
            uint32_t measure = node.m_ClipID != 0xFFFFFFFFu ? 1 : 0;
            if (node.m_BlendType != blendtree::kBlend1D)
            {
                for (uint32_t c = 0; c < node.m_ChildCount; c++)
                    measure += NodeMeasure(tree, node.m_ChildIndices[c], depth + 1);
                return measure;
            }
            uint32_t largest = 0, previous = 0;
            for (uint32_t c = 0; c < node.m_ChildCount; c++)
            {
                const uint32_t child = NodeMeasure(tree, node.m_ChildIndices[c], depth + 1);
                // Children that measure 1, 3 and 2 give 1, then 1 + 3 = 4, then 3 + 2 = 5, so the
                // result is 5 and not the sum 6.
                largest = std::max(largest, c == 0 ? child : previous + child);
                previous = child;
            }
            return measure + largest;
        }
    }

    // Takes the maximum over the trees of every state in every layer's machine and never adds
    // trees together. The result is 0 when no tree holds a clip.
    uint32_t GetControllerBlendMeasure(const ControllerConstant* controller)
    {
        uint32_t largest = 0;
        for (uint32_t l = 0; l < controller->m_LayerCount; l++)
        {
            const uint32_t machineIndex = controller->m_LayerArray[l]->m_StateMachineIndex;
            // A layer without a machine, or with an index past the machine array, is skipped
            // before the array is read.
            if (machineIndex == statemachine::kNoIndex || machineIndex >= controller->m_StateMachineCount)
                continue;
            const statemachine::StateMachineConstant& machine = *controller->m_StateMachineArray[machineIndex];
            for (uint32_t s = 0; s < machine.m_StateConstantCount; s++)
            {
                const statemachine::StateConstant& state = *machine.m_StateConstantArray[s];
                for (uint32_t t = 0; t < state.m_BlendTreeCount; t++)
                {
                    const blendtree::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[t];
                    // Node 0 is the root, so an empty tree has nothing to start from.
                    if (tree.m_NodeCount > 0)
                        largest = std::max(largest, NodeMeasure(tree, 0, 0));
                }
            }
        }
        return largest;
    }

    float GetClipSetLeafLength(const ClipSet* set, uint32_t slot)
    {
        if (set == nullptr || slot >= set->m_ClipCount || set->m_Clips[slot].m_Clip == nullptr)
            return 0.0f;
        const ClipMuscleConstant& clip = *set->m_Clips[slot].m_Clip;
        return clip.m_StopTime - clip.m_StartTime;
    }

    // The controller must not be null. Clip entries start empty, value map entries at -1 and layer
    // masks at null; m_Values stays null here, yet the set owns whatever is stored there later.
    ClipSet* CreateClipSet(const ControllerConstant* controller, uint32_t clipCount, memory::Allocator& allocator)
    {
        void* record = allocator.Allocate(sizeof(ClipSet), alignof(ClipSet));
        if (record == nullptr)
            return nullptr;
        ClipSet* set = new (record) ClipSet();
        set->m_LayerCount = controller->m_LayerCount;
        set->m_ClipCount = clipCount;
        set->m_ValueCount = controller->m_Values.IsNull() ? 0 : controller->m_Values->m_Count;
        set->m_Clips = NewArray(allocator, clipCount, ClipSetClip());
        set->m_ValueMap = NewArray(allocator, set->m_ValueCount, int32_t(-1));
        set->m_LayerMasks = NewArray<ValueArrayMask*>(allocator, set->m_LayerCount, nullptr);
        // A null array is a failure only where its count is above 0; a set without clips, values
        // or layers is valid.
        if ((clipCount > 0 && set->m_Clips == nullptr) || (set->m_ValueCount > 0 && set->m_ValueMap == nullptr) ||
            (set->m_LayerCount > 0 && set->m_LayerMasks == nullptr))
        {
            DestroyClipSet(set, allocator);
            return nullptr;
        }
        const uint32_t measure = GetControllerBlendMeasure(controller);
        // Twice the measure, and at least 2: a measure of 4 gives 8, a measure of 0 gives 2.
        set->m_BlendCapacity = measure == 0 ? 2 : 2 * measure;
        return set;
    }

    // Frees the index tables, masks and values along with the set, but not the clips themselves,
    // which are only borrowed.
    void DestroyClipSet(ClipSet* set, memory::Allocator& allocator)
    {
        if (set == nullptr)
            return;
        // The layer count is already set when the mask allocation fails, so the array is tested as
        // well as the count.
        for (uint32_t l = 0; set->m_LayerMasks != nullptr && l < set->m_LayerCount; l++)
            DestroyValueArrayMask(set->m_LayerMasks[l], allocator);
        for (uint32_t c = 0; set->m_Clips != nullptr && c < set->m_ClipCount; c++)
        {
            ClipSetClip& clip = set->m_Clips[c];
            // The tables are reachable only through the entries, so they go before m_Clips does.
            for (uint16_t* table : { clip.m_FloatIndices, clip.m_ReferenceIndices, clip.m_PositionIndices, clip.m_RotationIndices, clip.m_ScaleIndices })
                allocator.Deallocate(table);
        }
        allocator.Deallocate(set->m_Clips);
        allocator.Deallocate(set->m_ValueMap);
        allocator.Deallocate(set->m_LayerMasks);
        DestroyValueArrayConstant(set->m_Values, allocator);
        allocator.Deallocate(set);
    }

    // The memories run parallel to the set's clips: slot c samples entry c. Clips and curve counts
    // must be in place before this call, as later changes to the set do not resize anything.
    ClipSetMemory* CreateClipSetMemory(const ClipSet* set, int32_t mode, memory::Allocator& allocator)
    {
        void* record = allocator.Allocate(sizeof(ClipSetMemory), alignof(ClipSetMemory));
        if (record == nullptr)
            return nullptr;
        ClipSetMemory* memory = new (record) ClipSetMemory();
        memory->m_ClipCount = set->m_ClipCount;
        memory->m_Memories = NewArray<clip::ClipMemory*>(allocator, memory->m_ClipCount, nullptr);
        bool failed = memory->m_ClipCount > 0 && memory->m_Memories == nullptr;
        uint32_t largest = 0;
        for (uint32_t c = 0; !failed && c < memory->m_ClipCount; c++)
        {
            const ClipSetClip& entry = set->m_Clips[c];
            // An empty entry keeps a null memory, which is not a failure.
            if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip == nullptr)
                continue;
            const uint32_t count = mode == 1 ? entry.m_CurveCount : clip::GetClipCurveCount(*entry.m_Clip);
            memory->m_Memories[c] = clip::CreateClipMemory(*entry.m_Clip->m_Clip, count, allocator);
            failed = memory->m_Memories[c] == nullptr;
            // One output serves all the clips, so it has to hold the one with the most curves.
            largest = std::max(largest, count);
        }
        if (!failed)
        {
            void* output = allocator.Allocate(sizeof(ClipOutput), alignof(ClipOutput));
            memory->m_Output = output != nullptr ? new (output) ClipOutput() : nullptr;
            failed = memory->m_Output == nullptr;
            // With no curves at all the output exists with a count of 0 and null values.
            if (!failed && largest > 0)
            {
                memory->m_Output->m_Values = NewArray(allocator, largest, 0.0f);
                memory->m_Output->m_Count = largest;
                failed = memory->m_Output->m_Values == nullptr;
            }
        }
        if (failed)
        {
            DestroyClipSetMemory(memory, allocator);
            return nullptr;
        }
        return memory;
    }

    void DestroyClipSetMemory(ClipSetMemory* memory, memory::Allocator& allocator)
    {
        if (memory == nullptr)
            return;
        for (uint32_t c = 0; memory->m_Memories != nullptr && c < memory->m_ClipCount; c++)
            clip::DestroyClipMemory(memory->m_Memories[c], allocator);
        allocator.Deallocate(memory->m_Memories);
        // The values pointer lives in the output record, so it is read and freed before the record
        // is.
        if (memory->m_Output != nullptr)
            allocator.Deallocate(memory->m_Output->m_Values);
        allocator.Deallocate(memory->m_Output);
        allocator.Deallocate(memory);
    }
}
}
