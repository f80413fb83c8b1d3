/*
 * Builds the kit shape of a downward probe and keeps it up to date: a capsule whose height comes
 * from the length and the object's y scale, and whose radius depends only on whether the collider
 * is a trigger. Create describes the shape and hands it to the base class; from then on the
 * setters, loading and scale changes act on the live shape. Edits made while no shape exists only
 * change the fields, which Create and the pose methods read later.
 */
#include "Runtime/Physics/RaycastCollider.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(RaycastCollider)

namespace
{
    const float kSolidProbeRadius = 0.00001f;
    const float kTriggerProbeRadius = 0.05f;
}

RaycastCollider::RaycastCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Center(0.0f, 0.0f, 0.0f)
{
}

template<class TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", 0x800);
    transfer.Transfer(m_Length, "m_Length", 0x800);
}
DUROZ_IMPLEMENT_SERIALIZE(RaycastCollider)

void RaycastCollider::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_RaycastCollider, kOnTransformChanged, &RaycastCollider::OnTransformChanged, kMessageParameterInt);
}

// The collider's own handler, with the same effect as the base's.
void RaycastCollider::OnTransformChanged(Object* receiver, int messageID, MessageData* data)
{
    Collider::OnTransformChanged(receiver, messageID, data);
}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Length = 1.0f;
}

void RaycastCollider::PostReset()
{
    // Goes through the setters, so a live shape is updated too. With no game object or no bounds
    // to fit, the probe gets length 1 at the origin.
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
        return;
    }
    SetLength(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void RaycastCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The loaded fields may differ from those the live shape was built with, so its height and its
    // pose are both worked out again.
    if (m_Shape != nullptr)
    {
        PhysicsKit::SetCapsuleDimensions(m_Shape, PhysicsKit::GetShapeDescription(m_Shape).radius, GetScaledHeight());
        TransformChanged(kPositionAndRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

float RaycastCollider::GetScaledHeight() const
{
    // A mirrored scale still gives a positive height, and a tiny one is held at the minimum:
    // length 2 under a y scale of -1.5 gives 3.
    return std::max(std::fabs(m_Length * GetLossyScale().y), kMinimumColliderSize);
}

// Unlike the height, the radius is not multiplied by the object's scale.
float RaycastCollider::GetKitRadius() const
{
    return m_IsTrigger ? kTriggerProbeRadius : kSolidProbeRadius;
}

void RaycastCollider::SetLength(float length)
{
    if (length == m_Length)
        return;
    m_Length = length;
    if (m_Shape != nullptr)
        PhysicsKit::SetCapsuleDimensions(m_Shape, PhysicsKit::GetShapeDescription(m_Shape).radius, GetScaledHeight());
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionAndRotationChanged);
}

void RaycastCollider::Create(const Rigidbody* ignore)
{
    // An earlier shape goes first, so a second Create replaces it.
    Cleanup();
    PhysicsKit::ShapeDescription description;
    description.type = PhysicsKit::kShapeCapsule;
    description.radius = GetKitRadius();
    description.height = GetScaledHeight();
    description.capsuleFlags = PhysicsKit::kCapsuleSwept;
    FinalizeCreate(description, true, ignore);
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        PhysicsKit::SetCapsuleDimensions(m_Shape, PhysicsKit::GetShapeDescription(m_Shape).radius, GetScaledHeight());
}

void RaycastCollider::GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    // The capsule is placed by its middle, half a length below the centre: centre (0, 1, 0) with
    // length 2 gives the local point (0, 0, 0), and the probe runs from local y 1 down to -1.
    position = transform.TransformPoint(m_Center + Vector3f(0.0f, -0.5f * m_Length, 0.0f));
    // The half turn of a capsule along any axis but x and z.
    rotation = transform.GetRotation() * CapsuleCollider::DirectionRotation(CapsuleCollider::kDirectionY);
}

bool RaycastCollider::GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    return GetShapePoseRelativeTo(colliderTransform, rigidbodyTransform, pose);
}

// Not moved to another rigid body when its parents change, and never adds mass.
void RaycastCollider::TransformChanged(int changeMask)
{
    ApplyTransformChange(changeMask, false);
}

void RaycastCollider::FetchPoseFromTransform()
{
    PlaceStaticActorAtTransform();
}
