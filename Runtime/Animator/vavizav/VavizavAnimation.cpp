/*
 * Turns an avatar skeleton pose, which holds one transform per node, into matrices for the bones
 * of skinned meshes. BindBones maps bone name hashes to node indices, and those indices later pick
 * the transforms in ComputeBoneMatrices and in the job. The matrices come from the animator's own
 * pose output when it has one; otherwise ComputeBoneMatrices builds a temporary global pose from
 * the avatar's default pose. The job does the same conversion over a plain record that carries the
 * pose as an untyped pointer.
 */
#include "Runtime/Animator/vavizav/VavizavAnimation.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    namespace skeleton = vavizav::skeleton;
    namespace math = vavizav::math;

    void BoneMatrixFromXform(const math::xform& x, Matrix4x4f& out)
    {
        // The rotation is brought to unit length first, since SetTRS gets it as a pure rotation
        // next to a separate scale.
        const math::float4 q = math::normalize(x.q);
        out.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    }

    // Writes out[i] from node indices[i], so out follows the mesh's bone order, not the
    // skeleton's. Each index must name a node of the pose.
    void BoneMatricesFromPose(const skeleton::SkeletonPose& pose, const uint16_t* indices, int count, Matrix4x4f* out)
    {
        for (int i = 0; i < count; i++)
            BoneMatrixFromXform(pose.m_X[indices[i]], out[i]);
    }

    // Null covers both an animator without an output and an output without a pose; callers treat
    // the two alike.
    const skeleton::SkeletonPose* AnimatorGlobalPose(Animator& animator)
    {
        const vavizav::animation::AnimatorOutput* output = animator.GetSkeletonPoseOutput();
        return output != nullptr ? output->m_SkeletonPoseOutput : nullptr;
    }
}

const void* VavizavAnimation::GetGlobalPose(Object& animator)
{
    return AnimatorGlobalPose(static_cast<Animator&>(animator));
}

bool VavizavAnimation::ComputeBoneMatrices(Object& object, const uint16_t* boneIndices, int count, Matrix4x4f* out)
{
    Animator& animator = static_cast<Animator&>(object);
    if (const skeleton::SkeletonPose* pose = AnimatorGlobalPose(animator))
    {
        BoneMatricesFromPose(*pose, boneIndices, count, out);
        return true;
    }
    // The animator's own constant comes first, and the avatar asset's serves when the animator has
    // none.
    const vavizav::animation::AvatarConstant* constant = animator.GetAvatarConstant();
    if (constant == nullptr)
    {
        Avatar* avatar = animator.GetAvatar();
        constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    }
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_DefaultPose.IsNull())
        return false;
    const skeleton::Skeleton* avatarSkeleton = constant->m_AvatarSkeleton.Get();

    // The default pose with its root placed where the animator's game object stands.
    vavizav::memory::VavizavAllocator allocator(vavizav::memory::kVavizavMemoryLabel);
    // The working copy keeps the shared default pose unchanged. It has to be destroyed through the
    // same allocator on the way out.
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(avatarSkeleton, allocator);
    if (pose == nullptr)
        return false;
    skeleton::SkeletonPoseCopy(constant->m_DefaultPose.Get(), pose);
    Duroz::GameObject* gameObject = animator.GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform != nullptr && pose->m_Count > 0)
    {
        const Vector3f position = transform->GetPosition();
        const Quaternionf rotation = transform->GetRotation();
        const Vector3f scale = transform->GetWorldScaleLossy();
        // Replaces the default pose's root transform rather than combining with it. With the game
        // object at x = 5, unrotated and unscaled, a direct child at local x = 1 ends at x = 6.
        pose->m_X[0] = math::xform(math::float4(position.x, position.y, position.z, 0.0f), math::float4(rotation.x, rotation.y, rotation.z, rotation.w),
                                   math::float4(scale.x, scale.y, scale.z, 1.0f));
    }
    // Converts in place, so the root must already be set: its placement reaches the other nodes
    // through this step.
    skeleton::SkeletonPoseLocalToGlobal(avatarSkeleton, pose, pose);
    BoneMatricesFromPose(*pose, boneIndices, count, out);
    skeleton::DestroySkeletonPose(pose, allocator);
    return true;
}

IAnimation::BoneMatricesJobFunction VavizavAnimation::GetBoneMatricesJob()
{
    return &BoneMatricesJobFunc;
}

int VavizavAnimation::BoneMatricesJobFunc(void* record)
{
    const BoneMatricesJob& job = *static_cast<const BoneMatricesJob*>(record);
    const skeleton::SkeletonPose& pose = *static_cast<const skeleton::SkeletonPose*>(job.globalPose);
    for (int i = 0; i < job.boneCount; i++)
    {
        Matrix4x4f bone;
        BoneMatrixFromXform(pose.m_X[job.boneIndices[i]], bone);
        // boneIndices, bindPoses and outMatrices share the index i. Without bind poses the bare
        // bone matrix is stored and rootMatrix is not applied.
        job.outMatrices[i] = job.bindPoses != nullptr ? job.rootMatrix * bone * job.bindPoses[i] : bone;
    }
    return 0;
}

bool VavizavAnimation::BindBones(Object& object, const uint32_t* boneNameHashes, int count, uint16_t* out)
{
    Animator& animator = static_cast<Animator&>(object);
    if (animator.GetHasTransformHierarchy())
        return false;
    const vavizav::animation::AvatarConstant* constant = animator.GetAvatarConstant();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    // Zero bones bind successfully, but only once the checks above have found a skeleton.
    if (count == 0)
        return true;
    const skeleton::Skeleton* avatarSkeleton = constant->m_AvatarSkeleton.Get();
    bool found = true;
    for (int i = 0; i < count && found; i++)
    {
        const int32_t node = skeleton::SkeletonFindNode(avatarSkeleton, boneNameHashes[i]);
        // A miss is stored as 65535, from -1, and ends the loop, so out is only partly filled when
        // this returns false.
        out[i] = uint16_t(node);
        found = node != -1;
    }
    if (found)
        return true;
    Avatar* avatar = animator.GetAvatar();
    const core::string message =
        Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in optimized mode, or if the "
               "Avatar is valid for the attached SkinnedMeshRenderer.",
               avatar != nullptr ? avatar->GetName() : "");
    ErrorStringObject(message.c_str(), avatar != nullptr ? avatar->GetInstanceID() : 0);
    return false;
}
