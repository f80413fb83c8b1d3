/*
 * Keeps a kit capsule in step with a radius, total height, axis and centre held in the object's
 * space. The kit's capsule runs along y and is measured by radius and core length, so
 * ScaleDimensions converts the sizes and DirectionRotation supplies the turn onto the chosen axis.
 * Radius and height changes go through ApplyDimensions, while direction and centre changes only
 * refresh the pose through TransformChanged. Without a shape the setters just store, and Create
 * reads the values later.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics/CCDSkeletons.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(CapsuleCollider)

namespace
{
    // The cosine of a right angle in single precision.
    const float kRightAngleCosine = -4.371139e-08f;
}

CapsuleCollider::CapsuleCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Center(0.0f, 0.0f, 0.0f)
{
}

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
DUROZ_IMPLEMENT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = kDirectionY;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        // Fits a capsule standing along y: half extents of (0.3, 1, 0.5) give a radius of 0.5 and
        // a height of 2.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetHeight(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Transfer writes the fields without the setters, so an existing shape is updated here. The
    // two TransformChanged calls pass the masks that SetCenter and SetDirection use.
    if (m_Shape != nullptr)
    {
        ApplyDimensions();
        TransformChanged(kPositionAndRotationChanged | 0x80000000);
        TransformChanged(0x80000000);
    }
    Super::AwakeFromLoad(mode);
}

Quaternionf CapsuleCollider::DirectionRotation(int direction)
{
    switch (direction)
    {
        // A quarter turn about z, which lays the y axis along x; the next case does the same about
        // x to reach z.
        case kDirectionX: return Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f);
        case kDirectionZ: return Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f);
        // A half turn about x, so w is the cosine of 90 degrees. It maps y to -y, which leaves a
        // capsule's outline unchanged. Values outside the enum end up here too.
        default: return Quaternionf(1.0f, 0.0f, 0.0f, kRightAngleCosine);
    }
}

void CapsuleCollider::ScaleDimensions(float radius, float height, const Vector3f& scale, float& kitRadius, float& kitHeight)
{
    // The larger of the two scales wins, since the kit's capsule has a single radius; fabs allows
    // for mirrored scales.
    const float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    kitRadius = std::max(r, kMinimumColliderSize);
    // Takes both caps off the total height: radius 0.5 and height 2 under a scale of (1, 3, 2)
    // give r = 1 and a core of 6 - 2 = 4. When the height is no more than the diameter, the core
    // falls back to the minimum, so the shape is nearly a sphere.
    kitHeight = std::max(std::fabs(height * scale.y) - 2.0f * r, kMinimumColliderSize);
}

void CapsuleCollider::GetScaledDimensions(float& radius, float& height) const
{
    ScaleDimensions(m_Radius, m_Height, GetLossyScale(), radius, height);
}

void CapsuleCollider::ApplyDimensions()
{
    if (m_Shape == nullptr)
        return;
    float radius, height;
    GetScaledDimensions(radius, height);
    // The shape gets its new dimensions before the mass distribution is updated.
    PhysicsKit::SetCapsuleDimensions(m_Shape, radius, height);
    UpdateMassDistribution();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ApplyDimensions();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    ApplyDimensions();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    // The dimensions do not depend on the direction, so only the pose has to follow.
    if (m_Shape != nullptr)
        TransformChanged(0x80000000);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionAndRotationChanged | 0x80000000);
}

AABB CapsuleCollider::GetBounds()
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return Super::GetBounds();
    // Reads the dimensions from the shape itself, so scale and minimum sizes are already included.
    const PhysicsKit::ShapeDescription kit = PhysicsKit::GetShapeDescription(m_Shape);
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(*transform, position, rotation);
    const Vector3f top = position + RotateVectorByQuat(rotation, Vector3f(0.0f, 0.5f * kit.height, 0.0f));
    const Vector3f bottom = position + RotateVectorByQuat(rotation, Vector3f(0.0f, -0.5f * kit.height, 0.0f));
    const Vector3f grow(kit.radius, kit.radius, kit.radius);
    // The box around the core's two end points, grown by the radius on each axis: a core of 4
    // along world x with a radius of 1 gives half extents of (3, 1, 1).
    return AABB((top + bottom) * 0.5f, Abs(top - bottom) * 0.5f + grow);
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::ShapeDescription description;
    description.type = PhysicsKit::kShapeCapsule;
    GetScaledDimensions(description.radius, description.height);
    FinalizeCreate(description, true, ignore);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    float radius, height;
    GetScaledDimensions(radius, height);
    // Unlike ApplyDimensions, this leaves the mass distribution alone.
    PhysicsKit::SetCapsuleDimensions(m_Shape, radius, height);
    UpdateCCDSkeleton();
}

void CapsuleCollider::GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    position = transform.TransformPoint(m_Center);
    // The axis turn is on the right, so it applies first, in the object's own frame, and the
    // object's rotation then carries it along. Swapping the factors would turn the capsule about
    // world axes.
    rotation = transform.GetRotation() * DirectionRotation(m_Direction);
}

bool CapsuleCollider::GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    return GetShapePoseRelativeTo(colliderTransform, rigidbodyTransform, pose);
}

void CapsuleCollider::TransformChanged(int changeMask)
{
    Super::TransformChanged(changeMask);
    ApplyTransformChange(changeMask, true);
}

void CapsuleCollider::FetchPoseFromTransform()
{
    PlaceStaticActorAtTransform();
}

PhysicsKit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    float radius, height;
    GetScaledDimensions(radius, height);
    return CreateCapsuleSkeleton(scale * radius, scale * height);
}
