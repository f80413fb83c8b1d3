/*
 * Keeps a kit box shape in step with a size and a centre held in the object's space. Create builds
 * the shape from the stored values; the setters, loading and scale changes push them into a shape
 * that already exists. The size reaches the kit as half extents under the lossy scale, while the
 * centre affects only the pose. Without a shape the setters just store, and Create reads the
 * values later.
 */
#include "Runtime/Physics/BoxCollider.h"

#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics/CCDSkeletons.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(BoxCollider)

BoxCollider::BoxCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Size(0.0f, 0.0f, 0.0f)
    , m_Center(0.0f, 0.0f, 0.0f)
{
}

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size", 0x800);
    transfer.Transfer(m_Center, "m_Center");
}
DUROZ_IMPLEMENT_SERIALIZE(BoxCollider)

void BoxCollider::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void BoxCollider::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        // Extents are half sizes, hence the doubling. Using the setters also updates an existing
        // shape.
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Transfer writes the fields without going through the setters, so an existing shape gets its
    // size and pose here.
    if (m_Shape != nullptr)
    {
        ApplySize();
        TransformChanged(kPositionAndRotationChanged | 0x80000000);
    }
    Super::AwakeFromLoad(mode);
}

Vector3f BoxCollider::GetScaledHalfExtents() const
{
    // Abs keeps a mirrored scale from giving negative extents: a size of 2 under a scale of -3
    // gives -6, halved to -3, then 3.
    return Abs(Scale(GetLossyScale(), m_Size) * 0.5f);
}

void BoxCollider::ApplySize()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetBoxHalfExtents(m_Shape, GetScaledHalfExtents());
    UpdateMassDistribution();
    UpdateCCDSkeleton();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    ApplySize();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionAndRotationChanged | 0x80000000);
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    // Runs before the new shape is made, so Create can also replace an earlier one.
    Cleanup();
    PhysicsKit::ShapeDescription description;
    description.type = PhysicsKit::kShapeBox;
    description.halfExtents = GetScaledHalfExtents();
    FinalizeCreate(description, true, ignore);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // Pushes the extents as ApplySize does, but leaves the mass distribution alone.
    PhysicsKit::SetBoxHalfExtents(m_Shape, GetScaledHalfExtents());
    UpdateCCDSkeleton();
}

void BoxCollider::GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    // The centre takes the full transform, scale included: (1, 0, 0) under a uniform scale of 2
    // lies 2 units from the object's origin.
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
}

bool BoxCollider::GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    return GetShapePoseRelativeTo(colliderTransform, rigidbodyTransform, pose);
}

void BoxCollider::TransformChanged(int changeMask)
{
    Super::TransformChanged(changeMask);
    ApplyTransformChange(changeMask, true);
}

PhysicsKit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    // The extents are fixed into the mesh, so ApplySize and ScaleChanged each call
    // UpdateCCDSkeleton after a change.
    return CreateBoxSkeleton(GetScaledHalfExtents() * scale);
}
