/*
 * Holds an avatar's constant data, with its skeletons and human bone mapping, in one allocator,
 * together with a table of path names. Loading and SetAsset replace the constant as a whole, and
 * the user list is told of a change in AwakeFromLoad, in SetAsset and on destruction. Bone queries
 * start from the human part and go from bone number to node to axes, answering with a neutral
 * value when a step is missing. The parameter and muscle setters write straight into the constant
 * and send no message.
 */
#include "Runtime/Animator/Avatar.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Animator/StoredConstant.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/ConstantBlob.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Avatar)

namespace
{
    namespace math = vavizav::math;
    namespace skeleton = vavizav::skeleton;
    using vavizav::math::float4;

    // A human with an empty skeleton counts as none, so a non-null result always has at least one
    // skeleton node.
    const vavizav::human::Human* HumanOf(const vavizav::animation::AvatarConstant* avatar)
    {
        if (avatar == nullptr || avatar->m_Human.IsNull())
            return nullptr;
        const vavizav::human::Human* human = avatar->m_Human.Get();
        return !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0 ? human : nullptr;
    }

    Quaternionf ToQuaternion(const float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
    float4 FromQuaternion(const Quaternionf& q) { return float4(q.x, q.y, q.z, q.w); }
    const Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);
}

Avatar::Avatar(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Allocator(4096)
    , m_UserList(this, kMemDynamicArray)
{
}

Avatar::~Avatar()
{
    // Users hear of the change while the constant still exists; m_Avatar points into the
    // allocator, so it is cleared before the memory goes.
    m_UserList.SendMessage(kOnDidModifyAvatar);
    m_UserList.Clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Release();
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    using namespace vavizav::transfer;
    Super::Transfer(transfer);
    if constexpr (kIsRemap<TransferFunction>)
        return;
    // The size goes before the constant because reading the constant needs it.
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (kIsRead<TransferFunction>)
    {
        // A new read replaces the constant.
        m_Avatar = ReadStoredConstant(transfer, m_Allocator, m_AvatarSize, &vavizav::animation::ReadAvatarConstant, "avatar constant of the avatar", *this);
        m_TOS.clear();
    }
    else if constexpr (kIsTypeTree<TransferFunction>)
    {
        // The type tree asks for layout alone, so a default-built record is walked and the
        // avatar's own data stays out of it.
        vavizav::animation::AvatarConstant standIn;
        transfer.Transfer(standIn, "m_Avatar");
    }
    else
    {
        // Without a constant a new one is written; writing gives its missing records defaults.
        vavizav::ConstantTransferScope scope(m_Allocator);
        if (m_Avatar == nullptr)
            m_Avatar = AllocateRecords<vavizav::animation::AvatarConstant>(m_Allocator, 1);
        if (m_Avatar != nullptr)
            transfer.Transfer(*m_Avatar, "m_Avatar");
    }
    transfer.Transfer(m_TOS, "m_TOS");
    if constexpr (kIsRead<TransferFunction>)
    {
        // An object that ran out of bytes keeps no constant, whatever part of it was read.
        if (transfer.GetCachedReader().IsOutOfBounds())
        {
            m_Avatar = nullptr;
            m_Allocator.Release();
        }
    }
}

DUROZ_IMPLEMENT_SERIALIZE(Avatar)

void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_UserList.SendMessage(kOnDidModifyAvatar);
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    const vavizav::human::Human* human = HumanOf(m_Avatar);
    if (human == nullptr || m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const uint32_t count = human->m_Skeleton->m_Count;
    // An index table with one entry per human skeleton node is taken as valid; any other length is
    // replaced. Array and count change together, and only after the new table is filled, so a
    // failed allocation leaves the old pair in place.
    if (m_Avatar->m_HumanSkeletonIndexCount == count)
        return;
    int32_t* indices = vavizav::transfer::AllocateRecords<int32_t>(m_Allocator, count);
    if (indices == nullptr)
        return;
    skeleton::SkeletonMapNodes(indices, human->m_Skeleton.Get(), m_Avatar->m_AvatarSkeleton.Get());
    m_Avatar->m_HumanSkeletonIndexArray = indices;
    m_Avatar->m_HumanSkeletonIndexCount = count;
}

void Avatar::SetAsset(const vavizav::animation::AvatarConstant* constant, const vavizav::TOSMap& paths)
{
    // The copy is made before the old constant goes: the given one may be the avatar's own.
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    // Writing to a blob and placing it again yields a copy in this avatar's allocator, independent
    // of the constant passed in.
    const bool written = constant != nullptr && vavizav::WriteConstantBlob(*const_cast<vavizav::animation::AvatarConstant*>(constant), blob, false);
    const vavizav::TOSMap table = paths;
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Release();
    // A null or unwritable constant leaves the avatar empty with size 0, but the names are still
    // taken over and users are still told.
    if (written)
    {
        m_Avatar = vavizav::PlaceConstantBlob<vavizav::animation::AvatarConstant>(blob, m_Allocator);
        m_AvatarSize = m_Avatar != nullptr ? uint32_t(blob.size()) : 0;
    }
    m_TOS = table;
    m_UserList.SendMessage(kOnDidModifyAvatar);
}

bool Avatar::IsHuman() const
{
    return HumanOf(m_Avatar) != nullptr;
}

bool Avatar::HasRootMotion() const
{
    return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1;
}

float Avatar::GetHumanScale() const
{
    const vavizav::human::Human* human = HumanOf(m_Avatar);
    return human != nullptr ? human->m_Scale : 1.0f;
}

float Avatar::GetLeftFeetBottomHeight() const
{
    const skeleton::Axes* axes = IsHuman() ? AxesOfBone(vavizav::human::kLeftFoot) : nullptr;
    return axes != nullptr ? axes->m_Length : 0.0f;
}

float Avatar::GetRightFeetBottomHeight() const
{
    const skeleton::Axes* axes = IsHuman() ? AxesOfBone(vavizav::human::kRightFoot) : nullptr;
    return axes != nullptr ? axes->m_Length : 0.0f;
}

// Bone numbers run through the body bones below kLastBone, then kLastPhalange entries for the left
// hand and as many for the right: kLastBone + kLastPhalange is entry 0 of the right hand. The
// result is a node of the human skeleton, not of the avatar skeleton, or a negative number for
// none.
int Avatar::HumanBoneToSkeletonIndex(int bone) const
{
    const vavizav::human::Human* human = HumanOf(m_Avatar);
    if (bone < 0 || human == nullptr)
        return -1;
    if (bone < vavizav::human::kLastBone)
        return human->m_HumanBoneIndex[bone];
    const int phalanges = vavizav::human::kLastPhalange;
    const bool left = bone < vavizav::human::kLastBone + phalanges;
    const vavizav::human::Hand* hand = left ? human->m_LeftHand.Get() : human->m_RightHand.Get();
    const int finger = bone - vavizav::human::kLastBone - (left ? 0 : phalanges);
    if (hand == nullptr || finger >= phalanges)
        return -1;
    return hand->m_HandBoneIndex[finger];
}

const skeleton::Axes* Avatar::AxesOfBone(int bone) const
{
    const int node = HumanBoneToSkeletonIndex(bone);
    if (node < 0)
        return nullptr;
    // A non-negative node was found through HumanOf, so the human can't be null here.
    const skeleton::Skeleton& humanSkeleton = *HumanOf(m_Avatar)->m_Skeleton;
    if (uint32_t(node) >= humanSkeleton.m_Count)
        return nullptr;
    const int32_t axes = humanSkeleton.m_Node[node].m_AxesId;
    return axes >= 0 && uint32_t(axes) < humanSkeleton.m_AxesCount ? &humanSkeleton.m_AxesArray[axes] : nullptr;
}

float Avatar::GetAxisLength(int bone) const
{
    const skeleton::Axes* axes = AxesOfBone(bone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

Quaternionf Avatar::GetPreRotation(int bone) const
{
    const skeleton::Axes* axes = AxesOfBone(bone);
    return axes != nullptr ? ToQuaternion(math::normalize(axes->m_PreQ)) : kIdentity;
}

Quaternionf Avatar::GetPostRotation(int bone) const
{
    const skeleton::Axes* axes = AxesOfBone(bone);
    return axes != nullptr ? ToQuaternion(math::normalize(axes->m_PostQ)) : kIdentity;
}

Vector3f Avatar::GetLimitSign(int bone) const
{
    const skeleton::Axes* axes = AxesOfBone(bone);
    return axes != nullptr ? Vector3f(axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z) : Vector3f(1.0f, 1.0f, 1.0f);
}

bool Avatar::HasCollider(int bone) const
{
    // A negative bone would read before the table.
    const vavizav::human::Human* human = HumanOf(m_Avatar);
    // Only body bones are looked up in the table, so finger bones report no collider.
    return human != nullptr && bone >= 0 && bone < vavizav::human::kLastBone && human->m_ColliderIndex[bone] != -1;
}

Quaternionf Avatar::GetZYRoll(int bone, const Vector3f& muscles) const
{
    const skeleton::Axes* axes = AxesOfBone(bone);
    if (axes == nullptr)
        return kIdentity;
    const float4 angles = skeleton::LimitUnproject(axes->m_Limit, float4(muscles.x, muscles.y, muscles.z, 0.0f));
    const float4 t = skeleton::HalfAngleTangent(angles) * math::sgn(axes->m_Sgn);
    // This is the product of a swing (0, y, z, 1) and a twist (x, 0, 0, 1), multiplied out, with
    // x, y and z as signed half-angle tangents. Tangents of 1, 0 and 1 give (1, 1, 1, 1),
    // normalized to 0.5 each.
    return ToQuaternion(math::normalize(math::normalize(float4(t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1.0f))));
}

// Rebuilds the bone's rotation without its twist: the rotation is brought into the parent's frame,
// split into axis values, stripped of x and put together again on top of the parent and the
// pre-rotation. The post-rotation isn't multiplied in.
Quaternionf Avatar::GetZYPostQ(int bone, const Quaternionf& parent, const Quaternionf& rotation) const
{
    const skeleton::Axes* axes = AxesOfBone(bone);
    if (axes == nullptr)
        return kIdentity;
    const float4 p = FromQuaternion(parent);
    // The axis values of the bone's rotation in its parent's frame, through a one-node skeleton
    // that carries the bone's axes.
    skeleton::Node node;
    node.m_AxesId = 0;
    uint32_t id = 0;
    skeleton::Axes record = *axes;
    skeleton::Skeleton single;
    single.m_Count = 1;
    single.m_Node = &node;
    single.m_ID = &id;
    single.m_AxesCount = 1;
    single.m_AxesArray = &record;
    math::xform x;
    // The conjugate serves as the inverse, so parent must be a unit quaternion.
    x.q = math::quatMul(math::quatConj(p), FromQuaternion(rotation));
    skeleton::SkeletonPose pose;
    pose.m_Count = 1;
    pose.m_X = &x;
    float4 v;
    skeleton::RotationToAxes(v, &single, &pose, 0);
    v.x = 0.0f;
    float4 c;
    if (axes->m_Type == skeleton::Axes::kEulerType)
    {
        // The values taken as angles: no limits, no signs.
        const float4 qz(0.0f, 0.0f, std::sin(0.5f * v.z), std::cos(0.5f * v.z));
        const float4 qy(0.0f, std::sin(0.5f * v.y), 0.0f, std::cos(0.5f * v.y));
        c = math::quatMul(qz, qy);
    }
    else
    {
        const float4 t = skeleton::HalfAngleTangent(skeleton::LimitUnproject(axes->m_Limit, v)) * math::sgn(axes->m_Sgn);
        c = math::normalize(float4(0.0f, t.y, t.z, 1.0f));
    }
    return ToQuaternion(math::normalize(math::quatMul(math::quatMul(p, axes->m_PreQ), c)));
}

void Avatar::SetParameter(int id, float value)
{
    vavizav::human::Human* human = m_Avatar != nullptr && !m_Avatar->m_Human.IsNull() ? m_Avatar->m_Human.Get() : nullptr;
    if (human == nullptr)
        return;
    // The id is an index into this list, from 0 for the arm twist to 6 for the feet spacing, so
    // reordering it changes what callers set. Other ids are ignored.
    float* const parameters[] = { &human->m_ArmTwist, &human->m_ForeArmTwist, &human->m_UpperLegTwist, &human->m_LegTwist,
                                  &human->m_ArmStretch, &human->m_LegStretch, &human->m_FeetSpacing };
    if (id >= 0 && id < int(sizeof(parameters) / sizeof(parameters[0])))
        *parameters[id] = value;
}

void Avatar::SetMuscleMinMax(int muscle, float minDegrees, float maxDegrees)
{
    const int bone = vavizav::human::BoneFromMuscle(muscle);
    skeleton::Axes* axes = const_cast<skeleton::Axes*>(AxesOfBone(bone));
    if (axes == nullptr)
        return;
    for (int dof = 0; dof < 3; dof++)
    {
        if (vavizav::human::MuscleFromBone(bone, dof) != muscle)
            continue;
        // The factor is pi / 180, as the limits are stored in radians: 90 degrees becomes about
        // 1.5708. Only the one axis that belongs to the muscle is changed.
        axes->m_Limit.m_Min[dof] = minDegrees * 0.017453292f;
        axes->m_Limit.m_Max[dof] = maxDegrees * 0.017453292f;
        return;
    }
}
