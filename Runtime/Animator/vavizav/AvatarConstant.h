// The avatar constant: the rig's full skeleton with its reference and default poses and node
// names, the human description of a humanoid rig with its index maps to the full skeleton, and
// the root-motion chain of a generic rig. Built once, then shared read-only.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/Skeleton.h"

class BinaryReadTransfer;

namespace vavizav
{
namespace human
{
    enum
    {
        kLastBone = 24,
        kLastPhalange = 15
    };

    struct Hand
    {
        int32_t m_HandBoneIndex[kLastPhalange];

        Hand();
        static const char* GetTypeString() { return "Hand"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::StaticVector(transfer, m_HandBoneIndex, "m_HandBoneIndex");
        }
    };

    struct Handle
    {
        math::xform m_X;
        uint32_t m_ParentHumanIndex = 0xffffffffu;
        uint32_t m_ID = 0xffffffffu;

        static const char* GetTypeString() { return "Handle"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_X, "m_X");
            transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
            transfer.Transfer(m_ID, "m_ID");
        }
    };

    // The human's collider record (not the physics component).
    struct Collider
    {
        math::xform m_X;
        uint32_t m_Type = 1;
        uint32_t m_XMotionType = 0;
        uint32_t m_YMotionType = 0;
        uint32_t m_ZMotionType = 0;
        float m_MinLimitX = 0.0f;
        float m_MaxLimitX = 0.0f;
        float m_MaxLimitY = 0.0f;
        float m_MaxLimitZ = 0.0f;

        static const char* GetTypeString() { return "Collider"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_X, "m_X");
            transfer.Transfer(m_Type, "m_Type");
            transfer.Transfer(m_XMotionType, "m_XMotionType");
            transfer.Transfer(m_YMotionType, "m_YMotionType");
            transfer.Transfer(m_ZMotionType, "m_ZMotionType");
            transfer.Transfer(m_MinLimitX, "m_MinLimitX");
            transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
            transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
            transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
        }
    };

    struct Human
    {
        math::xform m_RootX;
        OffsetPtr<skeleton::Skeleton> m_Skeleton;
        OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
        OffsetPtr<Hand> m_LeftHand;
        OffsetPtr<Hand> m_RightHand;
        uint32_t m_HandlesCount = 0;
        OffsetPtr<Handle> m_Handles;
        uint32_t m_ColliderCount = 0;
        OffsetPtr<Collider> m_ColliderArray;
        int32_t m_HumanBoneIndex[kLastBone];
        float m_HumanBoneMass[kLastBone];
        int32_t m_ColliderIndex[kLastBone];
        float m_Scale = 1.0f;
        float m_ArmTwist = 0.5f;
        float m_ForeArmTwist = 0.5f;
        float m_UpperLegTwist = 0.5f;
        float m_LegTwist = 0.5f;
        float m_ArmStretch = 0.05f;
        float m_LegStretch = 0.05f;
        float m_FeetSpacing = 0.0f;
        bool m_HasLeftHand = false;
        bool m_HasRightHand = false;

        Human();
        static const char* GetTypeString() { return "Human"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_RootX, "m_RootX");
            transfer::OffsetPtrField(transfer, m_Skeleton, "m_Skeleton");
            transfer::OffsetPtrField(transfer, m_SkeletonPose, "m_SkeletonPose");
            transfer::OffsetPtrField(transfer, m_LeftHand, "m_LeftHand");
            transfer::OffsetPtrField(transfer, m_RightHand, "m_RightHand");
            transfer::BlobVector(transfer, m_HandlesCount, m_Handles, "m_Handles", 56);
            transfer::BlobVector(transfer, m_ColliderCount, m_ColliderArray, "m_ColliderArray", 76);
            transfer::StaticVector(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
            transfer::StaticVector(transfer, m_HumanBoneMass, "m_HumanBoneMass");
            transfer::StaticVector(transfer, m_ColliderIndex, "m_ColliderIndex");
            transfer.Transfer(m_Scale, "m_Scale");
            transfer.Transfer(m_ArmTwist, "m_ArmTwist");
            transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
            transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
            transfer.Transfer(m_LegTwist, "m_LegTwist");
            transfer.Transfer(m_ArmStretch, "m_ArmStretch");
            transfer.Transfer(m_LegStretch, "m_LegStretch");
            transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
            transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
            transfer.Transfer(m_HasRightHand, "m_HasRightHand");
            transfer.Align();
        }
    };

    // The default relative mass of each body bone, in bone order.
    extern const float kDefaultBoneMass[kLastBone];
}

namespace animation
{
    struct AvatarConstant
    {
        OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
        OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
        OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
        uint32_t m_SkeletonNameIDCount = 0;
        OffsetPtr<uint32_t> m_SkeletonNameIDArray;
        OffsetPtr<human::Human> m_Human;
        uint32_t m_HumanSkeletonIndexCount = 0;
        OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
        uint32_t m_HumanSkeletonReverseIndexCount = 0;
        OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
        int32_t m_RootMotionBoneIndex = -1;
        math::xform m_RootMotionBoneX;
        OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
        OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
        uint32_t m_RootMotionSkeletonIndexCount = 0;
        OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

        // Human exactly when it has a human whose skeleton has a node.
        bool IsHuman() const;

        static const char* GetTypeString() { return "AvatarConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::OffsetPtrField(transfer, m_AvatarSkeleton, "m_AvatarSkeleton");
            transfer::OffsetPtrField(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
            transfer::OffsetPtrField(transfer, m_DefaultPose, "m_DefaultPose");
            transfer::BlobVector(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", 4);
            transfer::OffsetPtrField(transfer, m_Human, "m_Human");
            transfer::BlobVector(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray", 4);
            transfer::BlobVector(transfer, m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray", 4);
            transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
            transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
            transfer::OffsetPtrField(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton");
            transfer::OffsetPtrField(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
            transfer::BlobVector(transfer, m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray", 4);
            transfer.Align();
        }
    };

    // What stored data must hold before anything walks it: parents before their nodes, every
    // axes, bone, finger, collider and index entry in range or -1, the root-motion bone in range,
    // poses and name lists empty or as long as their skeletons.
    bool IsValidAvatarConstant(const AvatarConstant& constant);

    // Reads a stored constant (file form) into the allocator. Null when the bytes are corrupt or
    // the constant breaks the rules above; what was allocated for it goes with the allocator.
    AvatarConstant* ReadAvatarConstant(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator);
}
}
