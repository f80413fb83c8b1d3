/*
 * Gives new hand and human records their starting values and decides whether a stored avatar
 * constant may be used. ReadAvatarConstant takes a record from the allocator, runs its Transfer
 * over the stored bytes and passes it to IsValidAvatarConstant, returning null if a step fails.
 * The checks work outward from the skeletons: each is tested first, and its node count then bounds
 * the poses, bone indices and index maps that refer to it. Later checks dereference what earlier
 * ones found non-null, so their order matters.
 */
#include "Runtime/Animator/vavizav/AvatarConstant.h"

#include "Runtime/Animator/vavizav/HumanGoalRotation.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"

#include "Runtime/Serialization/BinaryReadTransfer.h"

namespace vavizav
{
namespace human
{
    // These weights add up to 82.5, not to 1; the Human constructor divides by the sum. The last
    // three bones weigh nothing.
    const float kDefaultBoneMass[kLastBone] = {
        12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
        0.5f, 2.0f, 2.0f, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f,
    };

    Hand::Hand()
    {
        // -1 stands for no bone and passes IndexInRange whatever the node count, while 0 would
        // name the first node.
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }

    Human::Human()
    {
        // Summed here rather than written down, so the table can change and the masses still add
        // up to about 1. With the present table bone 0 gets 12 / 82.5, about 0.145.
        float total = 0.0f;
        for (float mass : kDefaultBoneMass)
            total += mass;
        for (int i = 0; i < kLastBone; i++)
        {
            m_HumanBoneIndex[i] = -1;
            m_HumanBoneMass[i] = kDefaultBoneMass[i] / total;
            m_ColliderIndex[i] = -1;
        }
    }
}

namespace animation
{
    using skeleton::Skeleton;
    using skeleton::SkeletonPose;

    namespace
    {
        bool IsValidSkeleton(const Skeleton* skeleton)
        {
            if (skeleton == nullptr)
                return false;
            // The arrays may be null when their count is 0, as in the empty skeleton of a generic
            // rig's human.
            if (skeleton->m_Count > 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull()))
                return false;
            if (skeleton->m_AxesCount > 0 && skeleton->m_AxesArray.IsNull())
                return false;
            for (uint32_t i = 0; i < skeleton->m_Count; i++)
            {
                const skeleton::Node& node = skeleton->m_Node[i];
                // A parent has a lower index than its child, so a forward pass meets parents first
                // and no chain of parents can loop. Node 3 may have parent -1, 0, 1 or 2; node 0
                // must have -1.
                if (node.m_ParentId < -1 || node.m_ParentId >= static_cast<int32_t>(i))
                    return false;
                if (node.m_AxesId < -1 || node.m_AxesId >= static_cast<int32_t>(skeleton->m_AxesCount))
                    return false;
            }
            return true;
        }

        // One entry per skeleton node: the pose steps, retargeting and the eyes' look-at read the
        // reference, default and human poses node by node. A skeleton without nodes needs none.
        bool FitsSkeleton(const OffsetPtr<SkeletonPose>& pose, uint32_t nodeCount)
        {
            if (nodeCount == 0)
                return pose.IsNull() || pose->m_Count == 0;
            return !pose.IsNull() && pose->m_Count == nodeCount && !pose->m_X.IsNull();
        }

        // The stored root-motion chain pose is not read (the workspace makes its own), and the
        // builder leaves it empty: empty or whole.
        bool EmptyOrFitsSkeleton(const OffsetPtr<SkeletonPose>& pose, uint32_t nodeCount)
        {
            return pose.IsNull() || pose->m_Count == 0 || FitsSkeleton(pose, nodeCount);
        }

        // With a count of 5, -1 and 0 to 4 pass, while -2 and 5 do not. With a count of 0 just -1
        // passes, so indices into something empty must be unset.
        bool IndexInRange(int32_t index, uint32_t count) { return index == -1 || (index >= 0 && static_cast<uint32_t>(index) < count); }

        bool IndicesInRange(const int32_t* indices, uint32_t length, uint32_t count)
        {
            for (uint32_t i = 0; i < length; i++)
            {
                if (!IndexInRange(indices[i], count))
                    return false;
            }
            return true;
        }

        // An index array is empty or has one entry per source node, each a target node or -1.
        bool IsValidIndexArray(uint32_t length, const OffsetPtr<int32_t>& indices, uint32_t sourceCount, uint32_t targetCount)
        {
            // An empty map passes whatever the source count; IsValidAvatarConstant refuses it
            // separately for a human with nodes.
            if (length == 0)
                return true;
            return length == sourceCount && !indices.IsNull() && IndicesInRange(indices.Get(), length, targetCount);
        }

        bool IsValidHand(const OffsetPtr<human::Hand>& hand, uint32_t nodeCount)
        {
            return hand.IsNull() || IndicesInRange(hand->m_HandBoneIndex, human::kLastPhalange, nodeCount);
        }

        bool IsValidHuman(const human::Human& human)
        {
            if (!IsValidSkeleton(human.m_Skeleton.Get()))
                return false;
            const uint32_t nodes = human.m_Skeleton->m_Count;
            if (!FitsSkeleton(human.m_SkeletonPose, nodes))
                return false;
            if (!IsValidHand(human.m_LeftHand, nodes) || !IsValidHand(human.m_RightHand, nodes))
                return false;
            if ((human.m_HandlesCount > 0 && human.m_Handles.IsNull()) || (human.m_ColliderCount > 0 && human.m_ColliderArray.IsNull()))
                return false;
            if (!IndicesInRange(human.m_HumanBoneIndex, human::kLastBone, nodes))
                return false;
            if (!IndicesInRange(human.m_ColliderIndex, human::kLastBone, human.m_ColliderCount))
                return false;
            // A generic rig's stored human has no nodes and its bones are all -1, so it has to
            // leave here, before the required bones are asked for.
            if (nodes == 0)
                return true;
            // The set-up, inverse kinematics and limb code index these without testing for -1.
            for (int32_t bone = 0; bone < human::kLastBone; bone++)
            {
                if (human::RequiredBone(bone) && human.m_HumanBoneIndex[bone] == -1)
                    return false;
            }
            // Limb nodes have axes; the lower and end nodes a parent, whose rotation they read.
            for (const int32_t* limb : human::HumanLimbGoalTable)
            {
                for (int column = 1; column < 4; column++)
                {
                    // The bone index is used without a test for -1, which relies on the bones in
                    // columns 1 to 3 being required ones, already checked by the loop above.
                    const skeleton::Node& node = human.m_Skeleton->m_Node[human.m_HumanBoneIndex[limb[column]]];
                    if (node.m_AxesId == -1 || (column > 1 && node.m_ParentId == -1))
                        return false;
                }
            }
            return true;
        }
    }

    bool AvatarConstant::IsHuman() const
    {
        // A non-null human is not enough: a generic constant read back from storage has one too,
        // with an empty skeleton.
        return !m_Human.IsNull() && !m_Human->m_Skeleton.IsNull() && m_Human->m_Skeleton->m_Count > 0;
    }

    bool IsValidAvatarConstant(const AvatarConstant& constant)
    {
        if (!IsValidSkeleton(constant.m_AvatarSkeleton.Get()))
            return false;
        const uint32_t nodes = constant.m_AvatarSkeleton->m_Count;
        if (!FitsSkeleton(constant.m_AvatarSkeletonPose, nodes) || !FitsSkeleton(constant.m_DefaultPose, nodes))
            return false;
        // Names may be left out altogether, but a partial list is refused, since entry i belongs
        // to node i.
        if (constant.m_SkeletonNameIDCount != 0 && (constant.m_SkeletonNameIDCount != nodes || constant.m_SkeletonNameIDArray.IsNull()))
            return false;
        if (!IndexInRange(constant.m_RootMotionBoneIndex, nodes))
            return false;

        // Stays 0 without a human. The human map must then be empty, and the reverse map either
        // empty or one -1 per avatar node.
        uint32_t humanNodes = 0;
        if (!constant.m_Human.IsNull())
        {
            if (!IsValidHuman(*constant.m_Human))
                return false;
            humanNodes = constant.m_Human->m_Skeleton->m_Count;
        }
        if (!IsValidIndexArray(constant.m_HumanSkeletonIndexCount, constant.m_HumanSkeletonIndexArray, humanNodes, nodes))
            return false;
        // The human pose reaches the avatar's skeleton through this map: a human needs it whole.
        if (humanNodes > 0 && constant.m_HumanSkeletonIndexCount != humanNodes)
            return false;
        if (!IsValidIndexArray(constant.m_HumanSkeletonReverseIndexCount, constant.m_HumanSkeletonReverseIndexArray, nodes, humanNodes))
            return false;

        uint32_t chainNodes = 0;
        if (!constant.m_RootMotionSkeleton.IsNull())
        {
            if (!IsValidSkeleton(constant.m_RootMotionSkeleton.Get()))
                return false;
            chainNodes = constant.m_RootMotionSkeleton->m_Count;
        }
        if (!EmptyOrFitsSkeleton(constant.m_RootMotionSkeletonPose, chainNodes))
            return false;
        return IsValidIndexArray(constant.m_RootMotionSkeletonIndexCount, constant.m_RootMotionSkeletonIndexArray, chainNodes, nodes);
    }

    AvatarConstant* ReadAvatarConstant(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator)
    {
        AvatarConstant* constant = transfer::AllocateRecords<AvatarConstant>(allocator, 1);
        if (constant == nullptr)
        {
            transfer::FailRead(transfer);
            return nullptr;
        }
        // Lives until the function returns, so it covers the Transfer call, which is itself given
        // no allocator.
        ConstantTransferScope scope(allocator);
        constant->Transfer(transfer);
        // The bounds test comes first: after a read past the end the fields may be half filled,
        // and there is no point in walking them.
        if (transfer.GetCachedReader().IsOutOfBounds() || !IsValidAvatarConstant(*constant))
            return nullptr;
        return constant;
    }
}
}
