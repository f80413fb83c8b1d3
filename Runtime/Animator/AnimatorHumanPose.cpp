// Animator: the root and body transforms, feet and bones of a human avatar.
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animation/AnimatorHierarchyBinding.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AnimatorInternal.h"

using namespace AnimatorComponentDetail;

namespace
{
    // Gives the avatar's human only when the avatar is there, is human and has a human skeleton,
    // otherwise null. The body and bone methods use it as their gate, so they fall back to
    // defaults for a generic avatar.
    const vavizav::human::Human* HumanWithSkeleton(const AnimatorEvaluationData& data)
    {
        const animation::AvatarConstant* avatar = data.avatarConstant;
        if (avatar == nullptr || !avatar->IsHuman())
            return nullptr;
        const vavizav::human::Human* human = avatar->m_Human.Get();
        return human != nullptr && !human->m_Skeleton.IsNull() ? human : nullptr;
    }
}

Vector3f Animator::GetRootPosition() const
{
    // The root lives in the evaluation memory, so it is available for any avatar type once that
    // memory exists; before that it reads as the origin.
    return m_EvaluationData.memory != nullptr ? ToVector(m_EvaluationData.memory->m_AvatarX.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetRootPosition(const Vector3f& position)
{
    // Without evaluation memory the value is dropped, not kept for later.
    if (m_EvaluationData.memory != nullptr)
        m_EvaluationData.memory->m_AvatarX.t = Position(position);
}

Quaternionf Animator::GetRootRotation() const
{
    // Normalized on reading, since the setter stores the quaternion as given: after setting (0, 0,
    // 0, 2) this returns (0, 0, 0, 1). A zero-length one reads as identity.
    return m_EvaluationData.memory != nullptr ? ToNormalizedQuaternion(m_EvaluationData.memory->m_AvatarX.q) : Quaternionf::identity;
}

void Animator::SetRootRotation(const Quaternionf& rotation)
{
    if (m_EvaluationData.memory != nullptr)
        m_EvaluationData.memory->m_AvatarX.q = Rotation(rotation);
}

Vector3f Animator::GetBodyPosition() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    // The body transform is the root of the goal pose in the output, so it needs a human avatar,
    // an output and that pose; if one is missing the result is the origin.
    if (HumanWithSkeleton(data) == nullptr || data.output == nullptr || data.output->m_HumanPoseGoalOutput == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return ToVector(data.output->m_HumanPoseGoalOutput->m_RootX.t);
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    // Same conditions as the getter, so a write is accepted exactly when it could be read back.
    if (HumanWithSkeleton(data) != nullptr && data.output != nullptr && data.output->m_HumanPoseGoalOutput != nullptr)
        data.output->m_HumanPoseGoalOutput->m_RootX.t = Position(position);
}

Quaternionf Animator::GetBodyRotation() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    if (HumanWithSkeleton(data) == nullptr || data.output == nullptr || data.output->m_HumanPoseGoalOutput == nullptr)
        return Quaternionf::identity;
    // Normalized here for the same reason as the root rotation.
    return ToNormalizedQuaternion(data.output->m_HumanPoseGoalOutput->m_RootX.q);
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    if (HumanWithSkeleton(data) != nullptr && data.output != nullptr && data.output->m_HumanPoseGoalOutput != nullptr)
        data.output->m_HumanPoseGoalOutput->m_RootX.q = Rotation(rotation);
}

float Animator::GetGravityWeight() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    // The motion output is optional within the output, so both pointers are checked.
    return data.output != nullptr && data.output->m_MotionOutput != nullptr ? data.output->m_MotionOutput->m_GravityWeight : 0.0f;
}

float Animator::GetPivotWeight() const
{
    return m_EvaluationData.memory != nullptr ? m_EvaluationData.memory->m_PivotWeight : 0.0f;
}

float Animator::GetFeetPivotActive() const
{
    // The feet and mass center settings live in the evaluation input. Without one the getters give
    // 0 or false and the setters do nothing, so a value set too early is lost.
    return m_EvaluationData.input != nullptr ? m_EvaluationData.input->m_FeetPivotActive : 0.0f;
}

void Animator::SetFeetPivotActive(float value)
{
    if (m_EvaluationData.input != nullptr)
        m_EvaluationData.input->m_FeetPivotActive = value;
}

bool Animator::GetStabilizeFeet() const
{
    return m_EvaluationData.input != nullptr && m_EvaluationData.input->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool value)
{
    if (m_EvaluationData.input != nullptr)
        m_EvaluationData.input->m_StabilizeFeet = value;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return m_EvaluationData.input != nullptr && m_EvaluationData.input->m_LayersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool value)
{
    if (m_EvaluationData.input != nullptr)
        m_EvaluationData.input->m_LayersAffectMassCenter = value;
}

float Animator::GetHumanScale() const
{
    const animation::AvatarConstant* avatar = m_EvaluationData.avatarConstant;
    // Falls back to 1, not 0, so that multiplying by the scale leaves values of a non-human avatar
    // unchanged.
    return avatar != nullptr && avatar->IsHuman() ? avatar->m_Human->m_Scale : 1.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const animation::AvatarConstant* avatar = m_EvaluationData.avatarConstant;
    // The flag picks the foot: true for left here, false for right in the next method.
    return avatar != nullptr && avatar->IsHuman() ? vavizav::human::HumanGetFootBottomHeight(avatar->m_Human.Get(), true) : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const animation::AvatarConstant* avatar = m_EvaluationData.avatarConstant;
    return avatar != nullptr && avatar->IsHuman() ? vavizav::human::HumanGetFootBottomHeight(avatar->m_Human.Get(), false) : 0.0f;
}

bool Animator::IsOptimizable() const
{
    // Having an avatar is enough; whether it is human isn't looked at.
    return GetAvatar() != nullptr;
}

Transform* Animator::GetAvatarRoot() const
{
    return TransformOf(*this);
}

// Follows three index tables: human bone to human skeleton node, that node to avatar skeleton
// node, and that one to the bound Transform. Each index is checked before the next table is read,
// and a bone that the avatar doesn't map ends in null.
Transform* Animator::GetBoneTransform(int humanBone) const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    const vavizav::human::Human* human = HumanWithSkeleton(data);
    if (human == nullptr || data.avatarBindings == nullptr || humanBone < 0)
        return nullptr;
    // Body bones, then the fifteen phalanges of each hand.
    int humanIndex = -1;
    if (humanBone < vavizav::human::kLastBone)
        humanIndex = human->m_HumanBoneIndex[humanBone];
    else
    {
        // Bones past the body count on through the left hand, then the right. With 15 per hand,
        // kLastBone + 17 gives finger 17, which is the right hand's entry 17 % 15 = 2.
        const int finger = humanBone - vavizav::human::kLastBone;
        const int perHand = vavizav::human::kLastPhalange;
        // An index beyond both hands picks no hand, so humanIndex stays -1 and the result is null.
        const vavizav::human::Hand* hand = finger < perHand ? human->m_LeftHand.Get() : finger < 2 * perHand ? human->m_RightHand.Get() : nullptr;
        if (hand != nullptr)
            humanIndex = hand->m_HandBoneIndex[finger % perHand];
    }
    const animation::AvatarConstant* avatar = data.avatarConstant;
    // The sign is tested first: cast to unsigned, -1 would turn into a huge number.
    if (humanIndex < 0 || uint32_t(humanIndex) >= avatar->m_HumanSkeletonIndexCount)
        return nullptr;
    const int32_t node = avatar->m_HumanSkeletonIndexArray[humanIndex];
    // The bindings are a separate list from the avatar's tables, so the node is checked against
    // their own size.
    if (node < 0 || size_t(node) >= data.avatarBindings->nodes.size())
        return nullptr;
    return data.avatarBindings->nodes[node];
}

bool Animator::IsBoneTransform(const Transform* transform) const
{
    const AnimatorSkeletonTransforms* bindings = m_EvaluationData.avatarBindings;
    if (transform == nullptr || bindings == nullptr)
        return false;
    // Searches all bound skeleton nodes by pointer, so a node that isn't mapped to a human bone
    // counts too. The cost grows with the size of the skeleton.
    for (const Transform* node : bindings->nodes)
    {
        if (node == transform)
            return true;
    }
    return false;
}
