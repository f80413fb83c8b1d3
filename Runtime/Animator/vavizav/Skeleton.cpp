/*
 * Allocates and frees skeletons and poses, matches the nodes of two skeletons by identifier, and
 * converts transforms between local and global space, for a whole pose or for one chain of
 * parents. Whole-pose conversions rely on parents being stored before their children: towards
 * global they run up through the indices, towards local down. Chain conversions follow the parent
 * indices from one node and read the transform above the stop node as it stands.
 */
#include "Runtime/Animator/vavizav/Skeleton.h"

#include <cstring>

namespace vavizav
{
namespace skeleton
{
    using math::xform;

    namespace
    {
        // Placement new builds the record with its field defaults at its final address, which
        // offset pointers need. Null means the allocation failed.
        template<class T>
        T* NewRecord(memory::Allocator& allocator, size_t alignment)
        {
            // The larger alignment wins: with 64-bit pointers the 4 asked for a Skeleton becomes
            // 8, while the 16 asked for a SkeletonPose stays.
            void* memory = allocator.Allocate(sizeof(T), alignment > alignof(T) ? alignment : alignof(T));
            return memory != nullptr ? new (memory) T() : nullptr;
        }

        int32_t ParentOf(const Skeleton* skeleton, int32_t node) { return skeleton->m_Node[node].m_ParentId; }
    }

    Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
    {
        Skeleton* skeleton = NewRecord<Skeleton>(allocator, 4);
        if (skeleton == nullptr)
            return nullptr;
        skeleton->m_Count = nodeCount;
        if (nodeCount > 0)
        {
            skeleton->m_Node = transfer::AllocateRecords<Node>(allocator, nodeCount);
            skeleton->m_ID = transfer::AllocateRecords<uint32_t>(allocator, nodeCount);
        }
        skeleton->m_AxesCount = axesCount;
        if (axesCount > 0)
            skeleton->m_AxesArray = transfer::AllocateRecords<Axes>(allocator, axesCount);
        return skeleton;
    }

    void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
    {
        if (skeleton == nullptr)
            return;
        allocator.Deallocate(skeleton->m_AxesArray.Get());
        allocator.Deallocate(skeleton->m_ID.Get());
        allocator.Deallocate(skeleton->m_Node.Get());
        // The record goes last, because the offset pointers read above lie inside it.
        allocator.Deallocate(skeleton);
    }

    SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
    {
        SkeletonPose* pose = NewRecord<SkeletonPose>(allocator, 16);
        if (pose == nullptr)
            return nullptr;
        const uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0;
        if (count > 0)
        {
            xform* x = transfer::AllocateRecords<xform>(allocator, count);
            // The count is set only with the array in hand, so a failed allocation leaves an empty
            // pose, as a null skeleton does.
            if (x != nullptr)
            {
                pose->m_X = x;
                pose->m_Count = count;
            }
        }
        return pose;
    }

    void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
    {
        if (pose == nullptr)
            return;
        allocator.Deallocate(pose->m_X.Get());
        allocator.Deallocate(pose);
    }

    void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination)
    {
        // The shorter pose decides; a longer destination keeps its tail, and neither count
        // changes. The guard also keeps the null arrays of empty poses away from memcpy.
        const uint32_t count = source->m_Count < destination->m_Count ? source->m_Count : destination->m_Count;
        if (count > 0)
            memcpy(static_cast<void*>(destination->m_X.Get()), source->m_X.Get(), sizeof(xform) * count);
    }

    void SkeletonPoseCopyMapped(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* map)
    {
        for (uint32_t i = 0; i < count; i++)
            destination->m_X[map[i]] = source->m_X[i];
    }

    // Nodes of B whose identifier A lacks keep what poseB held before. Each node of A costs a
    // linear search of B.
    void SkeletonPoseCopyMatching(const Skeleton* skeletonA, const SkeletonPose* poseA, const Skeleton* skeletonB, SkeletonPose* poseB)
    {
        for (uint32_t i = 0; i < skeletonA->m_Count; i++)
        {
            const int32_t j = SkeletonFindNode(skeletonB, skeletonA->m_ID[i]);
            if (j != -1)
                poseB->m_X[j] = poseA->m_X[i];
        }
    }

    // Compares in index order, so the lowest index wins among duplicates; -1 means not found or no
    // identifiers.
    int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id)
    {
        const uint32_t* ids = skeleton->m_ID.Get();
        for (uint32_t i = 0; ids != nullptr && i < skeleton->m_Count; i++)
        {
            if (ids[i] == id)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    void SkeletonMapNodes(int32_t* out, const Skeleton* skeletonA, const Skeleton* skeletonB)
    {
        for (uint32_t i = 0; i < skeletonA->m_Count; i++)
            out[i] = SkeletonFindNode(skeletonB, skeletonA->m_ID[i]);
    }

    void SkeletonInvertMap(int32_t* out, const int32_t* forward, const Skeleton* skeletonA, const Skeleton* skeletonB)
    {
        // Nodes of B that no entry maps to must read -1, so all are cleared first. A forward map
        // of { 2, -1, 0, -1 } onto three nodes gives { 2, -1, 0 }.
        for (uint32_t k = 0; k < skeletonB->m_Count; k++)
            out[k] = -1;
        for (uint32_t i = 0; i < skeletonA->m_Count; i++)
        {
            if (forward[i] != -1)
                out[forward[i]] = static_cast<int32_t>(i);
        }
    }

    void SkeletonPoseLocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
    {
        const uint32_t count = skeleton->m_Count;
        if (count == 0)
            return;
        const Node* nodes = skeleton->m_Node.Get();
        const xform* in = local->m_X.Get();
        xform* out = global->m_X.Get();
        out[0] = in[0];
        // Rising order means out[parent] is already global when a child needs it, and in[i] is
        // read before out[i] is written, which lets both poses be the same.
        for (uint32_t i = 1; i < count; i++)
        {
            const int32_t parent = nodes[i].m_ParentId;
            out[i] = parent < 0 ? in[i] : out[parent] * in[i];
        }
    }

    void SkeletonPoseGlobalToLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local)
    {
        const uint32_t count = skeleton->m_Count;
        if (count == 0)
            return;
        const Node* nodes = skeleton->m_Node.Get();
        const xform* in = global->m_X.Get();
        xform* out = local->m_X.Get();
        // Falling order keeps in[parent] global until its children are done, even in a shared
        // pose: with parents { -1, 0, 1 }, node 2 is converted against node 1 before node 1 is
        // overwritten. Stopping above 0 keeps the unsigned index from wrapping.
        for (uint32_t i = count - 1; i > 0; i--)
        {
            const int32_t parent = nodes[i].m_ParentId;
            out[i] = parent < 0 ? in[i] : math::invMul(in[parent], in[i]);
        }
        out[0] = in[0];
    }

    namespace
    {
        // Root-most first; the depth bound keeps a parent cycle in unchecked data from recursing
        // without end.
        template<bool RotationOnly>
        void ChainLocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stopNode,
                                uint32_t depth)
        {
            const int32_t parent = ParentOf(skeleton, node);
            if (parent < 0)
            {
                if (RotationOnly)
                    global->m_X[node].q = local->m_X[node].q;
                else
                    global->m_X[node] = local->m_X[node];
                return;
            }
            // Recursion ends at the stop node, so its parent's global transform must already be
            // right. For the chain 4, 3, 1, 0 and stop node 1, nodes 1, 3 and 4 are written in
            // that order from the existing global of 0.
            if (node != stopNode && depth < skeleton->m_Count)
                ChainLocalToGlobal<RotationOnly>(skeleton, local, global, parent, stopNode, depth + 1);
            // Normalising at each link keeps rounding errors from building up along the chain.
            if (RotationOnly)
                global->m_X[node].q = math::normalize(math::quatMul(global->m_X[parent].q, local->m_X[node].q));
            else
                global->m_X[node] = global->m_X[parent] * local->m_X[node];
        }

        template<bool RotationOnly>
        void ChainGlobalToLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stopNode)
        {
            // Going upwards, each step finds its parent's global value not yet overwritten, even
            // in a shared pose. The step limit ends a walk through a parent cycle, and a negative
            // node converts nothing.
            for (uint32_t steps = 0; node >= 0 && steps <= skeleton->m_Count; steps++)
            {
                const int32_t parent = ParentOf(skeleton, node);
                if (parent < 0)
                {
                    if (RotationOnly)
                        local->m_X[node].q = global->m_X[node].q;
                    else
                        local->m_X[node] = global->m_X[node];
                    return;
                }
                if (RotationOnly)
                    local->m_X[node].q = math::normalize(math::quatMul(math::quatConj(global->m_X[parent].q), global->m_X[node].q));
                else
                    local->m_X[node] = math::invMul(global->m_X[parent], global->m_X[node]);
                // Tested after the conversion, so the stop node itself is converted too.
                if (node == stopNode)
                    return;
                node = parent;
            }
        }
    }

    void SkeletonPoseChainLocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stopNode)
    {
        ChainLocalToGlobal<false>(skeleton, local, global, node, stopNode, 0);
    }

    void SkeletonPoseChainLocalToGlobalRotation(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stopNode)
    {
        ChainLocalToGlobal<true>(skeleton, local, global, node, stopNode, 0);
    }

    void SkeletonPoseChainGlobalToLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stopNode)
    {
        ChainGlobalToLocal<false>(skeleton, global, local, node, stopNode);
    }

    void SkeletonPoseChainGlobalToLocalRotation(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stopNode)
    {
        ChainGlobalToLocal<true>(skeleton, global, local, node, stopNode);
    }
}
}
