// Skeletons, their poses and the joint frames of their bones, with the operations on them:
// creation and copying, index maps, conversion between local and global space, joint rotations
// to and from three axis values, and the small limb solvers of inverse kinematics. Nodes are
// stored parents first (every parent index is below its node's).
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/Math.h"

namespace vavizav
{
namespace skeleton
{
    struct Node
    {
        int32_t m_ParentId = -1;
        int32_t m_AxesId = -1;

        static const char* GetTypeString() { return "Node"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_ParentId, "m_ParentId");
            transfer.Transfer(m_AxesId, "m_AxesId");
        }
    };

    // Per-axis angle limits in radians; a new one has its minimum above its maximum.
    struct Limit
    {
        math::float4 m_Min = math::float4(1.0f);
        math::float4 m_Max = math::float4(-1.0f);

        static const char* GetTypeString() { return "Limit"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Min, "m_Min");
            transfer.Transfer(m_Max, "m_Max");
        }
    };

    // The joint frame and limits of one bone.
    struct Axes
    {
        enum
        {
            kEulerType = 3
        };
        math::float4 m_PreQ = math::quatIdentity();
        math::float4 m_PostQ = math::quatIdentity();
        math::float4 m_Sgn = math::float4(1.0f);
        Limit m_Limit;
        float m_Length = 1.0f;
        uint32_t m_Type = kEulerType;

        static const char* GetTypeString() { return "Axes"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_PreQ, "m_PreQ");
            transfer.Transfer(m_PostQ, "m_PostQ");
            transfer.Transfer(m_Sgn, "m_Sgn");
            transfer.Transfer(m_Limit, "m_Limit");
            transfer.Transfer(m_Length, "m_Length");
            transfer.Transfer(m_Type, "m_Type");
        }
    };

    struct Skeleton
    {
        uint32_t m_Count = 0;
        OffsetPtr<Node> m_Node;
        // m_Count entries, like m_Node.
        OffsetPtr<uint32_t> m_ID;
        uint32_t m_AxesCount = 0;
        OffsetPtr<Axes> m_AxesArray;

        static const char* GetTypeString() { return "Skeleton"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            if constexpr (transfer::kIsBlob<TransferFunction>)
            {
                transfer.Transfer(m_Count);
                transfer::BlobPointer(transfer, m_Node.Get(), m_Count);
                transfer::BlobPointer(transfer, m_ID.Get(), m_Count);
                transfer.Transfer(m_AxesCount);
                transfer::BlobPointer(transfer, m_AxesArray.Get(), m_AxesCount);
            }
            else
            {
                transfer::BlobVector(transfer, m_Count, m_Node, "m_Node", 8);
                // The identifiers share the node count: a different stored count is corrupt.
                uint32_t idCount = m_Count;
                transfer::BlobVector(transfer, idCount, m_ID, "m_ID", 4);
                if constexpr (transfer::kIsRead<TransferFunction>)
                {
                    if (idCount != m_Count)
                        transfer::FailRead(transfer);
                }
                transfer::BlobVector(transfer, m_AxesCount, m_AxesArray, "m_AxesArray", 88);
            }
        }
    };

    // One xform per node of the skeleton it belongs to.
    struct SkeletonPose
    {
        uint32_t m_Count = 0;
        OffsetPtr<math::xform> m_X;

        static const char* GetTypeString() { return "SkeletonPose"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_Count, m_X, "m_X", 48);
        }
    };

    // The default joint frame and limits of one bone, as the constant bone tables give them.
    struct AxesDescription
    {
        math::float4 q;   // not normalised
        math::float4 up;  // the direction the frame's Z axis is aligned with
        math::float4 min; // degrees
        math::float4 max; // degrees
        math::float4 sgn;
        int32_t type;
        // 0 towards the child, 1 +X, 2 +Y, 3 +Z, -1 -X, -2 -Y, any other -Z.
        int32_t axis;
    };

    Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
    void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
    SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
    void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

    void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination);
    // destination[map[i]] = source[i] for i below count; every entry must be a valid index.
    void SkeletonPoseCopyMapped(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* map);
    void SkeletonPoseCopyMatching(const Skeleton* skeletonA, const SkeletonPose* poseA, const Skeleton* skeletonB, SkeletonPose* poseB);
    int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id);
    void SkeletonMapNodes(int32_t* out, const Skeleton* skeletonA, const Skeleton* skeletonB);
    void SkeletonInvertMap(int32_t* out, const int32_t* forward, const Skeleton* skeletonA, const Skeleton* skeletonB);

    // The poses may be one and the same. A later node without a parent is a root of its own.
    void SkeletonPoseLocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
    void SkeletonPoseGlobalToLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local);
    void SkeletonPoseChainLocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stopNode);
    void SkeletonPoseChainLocalToGlobalRotation(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stopNode);
    void SkeletonPoseChainGlobalToLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stopNode);
    void SkeletonPoseChainGlobalToLocalRotation(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stopNode);

    // Axis values (x, y, z; w 0) of the node's rotation in the pose, and back.
    void RotationToAxes(math::float4& out, const Skeleton* skeleton, const SkeletonPose* pose, int32_t node);
    void AxesToRotation(const Skeleton* skeleton, SkeletonPose* pose, const math::float4& values, int32_t node);
    // mirror false: the mirrored side.
    void SetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, const AxesDescription& description, int32_t node, int32_t childNode,
                   bool mirror, float lengthScale);
    void ReplaceSwingKeepTwist(const Skeleton* skeleton, const math::float4& target, math::float4& rotation, int32_t node);
    void LimbStretch(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& goal, const math::float4& stretch,
                     SkeletonPose* local, const SkeletonPose* global);
    void TwoBoneSolve(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& goal, float weight,
                      SkeletonPose* local, SkeletonPose* global);

    // The frame and limit helpers of the axis conversions, for the human code and the tests.
    math::float4 HalfAngleTangent(const math::float4& angles);
    math::float4 LimitProject(const Limit& limit, const math::float4& angles);
    math::float4 LimitUnproject(const Limit& limit, const math::float4& values);
}
}
