// What the animator's files share: the frame lists kept with the evaluation data and the
// conversions between the engine's values and the evaluation's. Private to Runtime/Animator.
#pragma once

#include <cmath>
#include <vector>
#include "Runtime/Animation/AnimatorHierarchyBinding.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

// Per animator, kept with its evaluation data: the pose step's node and value lists and the
// controller's clips as the events step reads them.
struct AnimatorFrameLists
{
    std::vector<AnimatorSkeletonNodePose> poseNodes;
    std::vector<vavizav::animation::SkeletonValueIndices> valueIndices;
    RuntimeAnimatorController::Clips clips;
};

namespace animation = vavizav::animation;
namespace math = vavizav::math;

// Named: every file of this folder may share one unit.
// ToQuaternion stays beside its one caller (AnimatorEvaluationData.cpp): Avatar.cpp has a
// helper of that name, and these files' using-directive reaches the files merged after them.
namespace AnimatorComponentDetail
{
    inline math::float4 Position(const Vector3f& v) { return math::float4(v.x, v.y, v.z, 0.0f); }
    inline math::float4 Scale(const Vector3f& v) { return math::float4(v.x, v.y, v.z, 1.0f); }
    inline math::float4 Rotation(const Quaternionf& q) { return math::float4(q.x, q.y, q.z, q.w); }
    inline Vector3f ToVector(const math::float4& v) { return Vector3f(v.x, v.y, v.z); }
    inline Quaternionf ToNormalizedQuaternion(const math::float4& q)
    {
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        return length > 0.0f ? Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length) : Quaternionf::identity;
    }

    inline Transform* TransformOf(const Animator& animator)
    {
        Duroz::GameObject* gameObject = animator.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    }

    inline void FillPoseNodes(std::vector<AnimatorSkeletonNodePose>& nodes, const vavizav::skeleton::SkeletonPose& pose)
    {
        nodes.resize(pose.m_Count);
        for (uint32_t i = 0; i < pose.m_Count; i++)
            nodes[i] = { ToVector(pose.m_X[i].t), ToNormalizedQuaternion(pose.m_X[i].q), ToVector(pose.m_X[i].s) };
    }
}
