#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics/CCDSkeletons.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SphereCollider)

SphereCollider::SphereCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Center(0.0f, 0.0f, 0.0f)
{
}

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Center, "m_Center");
}
DUROZ_IMPLEMENT_SERIALIZE(SphereCollider)

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        SetRadius(std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z)));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        ApplyRadius();
        TransformChanged(kPositionAndRotationChanged | 0x80000000);
    }
    Super::AwakeFromLoad(mode);
}

float SphereCollider::GetScaledRadius() const
{
    const Vector3f scale = Abs(GetLossyScale());
    return std::max(std::fabs(m_Radius * std::max(scale.x, std::max(scale.y, scale.z))), kMinimumColliderSize);
}

void SphereCollider::ApplyRadius()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetSphereRadius(m_Shape, GetScaledRadius());
    UpdateMassDistribution();
    UpdateCCDSkeleton();
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ApplyRadius();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionAndRotationChanged | 0x80000000);
}

AABB SphereCollider::GetBounds()
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return Super::GetBounds();
    const float radius = PhysicsKit::GetShapeDescription(m_Shape).radius;
    return AABB(transform->TransformPoint(m_Center), Vector3f(radius, radius, radius));
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::ShapeDescription description;
    description.type = PhysicsKit::kShapeSphere;
    description.radius = GetScaledRadius();
    FinalizeCreate(description, true, ignore);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetSphereRadius(m_Shape, GetScaledRadius());
    UpdateCCDSkeleton();
}

void SphereCollider::GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
}

bool SphereCollider::GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    return GetShapePoseRelativeTo(colliderTransform, rigidbodyTransform, pose);
}

void SphereCollider::TransformChanged(int changeMask)
{
    Super::TransformChanged(changeMask);
    ApplyTransformChange(changeMask, true);
}

PhysicsKit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    return CreateSphereSkeleton(scale * GetScaledRadius());
}
