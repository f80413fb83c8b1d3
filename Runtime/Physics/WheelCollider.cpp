#include "Runtime/Physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(WheelCollider)

namespace
{
    // The kit material the physics manager keeps for wheels.
    const int kWheelMaterialIndex = 2;
    const uint32_t kWheelSlipVelocityFlags = PhysicsKit::kWheelLateralSlipVelocity | PhysicsKit::kWheelLongitudinalSlipVelocity;
    const float kMinimumWheelMass = 0.00001f;
    // 20 fixed steps of 0.02 s.
    const float kWheelWakeCounter = 20.0f * 0.02f;
    const float kTwoPi = 6.2831855f;

    PhysicsKit::TireFunction TireFunctionOf(const WheelFrictionCurve& curve)
    {
        PhysicsKit::TireFunction function;
        function.extremumSlip = curve.extremumSlip;
        function.extremumValue = curve.extremumValue;
        function.asymptoteSlip = curve.asymptoteSlip;
        function.asymptoteValue = curve.asymptoteValue;
        function.stiffnessFactor = curve.stiffnessFactor;
        return function;
    }

    WheelFrictionCurve ResetCurve()
    {
        WheelFrictionCurve curve;
        curve.extremumSlip = 1.0f;
        curve.extremumValue = 20000.0f;
        curve.asymptoteSlip = 2.0f;
        curve.asymptoteValue = 10000.0f;
        curve.stiffnessFactor = 1.0f;
        return curve;
    }
}

WheelCollider::WheelCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_Radius(1.0f)
    , m_SuspensionDistance(0.1f)
    , m_Mass(1.0f)
{
    m_SuspensionSpring.spring = 1.0f;
}

template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    Duroz::Component::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 0x800);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 0x800);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction", 0x800);
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction", 0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(WheelCollider)

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_SuspensionSpring = JointSpring();
    m_SuspensionSpring.spring = 1.0f;
    m_ForwardFriction = ResetCurve();
    m_SidewaysFriction = ResetCurve();
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

void WheelCollider::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(ResetCurve());
    SetSidewaysFriction(ResetCurve());
}

void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // A loaded wheel's values reach the live kit wheel, in the setters' order.
    if (m_Shape != nullptr)
    {
        TransformChanged(kPositionAndRotationChanged);
        PhysicsKit::SetWheelRadius(m_Shape, GetScaledRadius());
        PhysicsKit::SetWheelSuspensionTravel(m_Shape, GetScaledSuspensionTravel());
        PhysicsKit::SetWheelSuspension(m_Shape, m_SuspensionSpring.spring, m_SuspensionSpring.damper, m_SuspensionSpring.targetPosition);
        PhysicsKit::SetWheelLongitudinalTireFunction(m_Shape, TireFunctionOf(m_ForwardFriction));
        PhysicsKit::SetWheelLateralTireFunction(m_Shape, TireFunctionOf(m_SidewaysFriction));
        PhysicsKit::SetWheelInverseMass(m_Shape, 1.0f / std::max(m_Mass, kMinimumWheelMass));
        WakeBody();
    }
    Super::AwakeFromLoad(mode);
}

void WheelCollider::SetIsTrigger(bool)
{
    m_IsTrigger = false;
}

void WheelCollider::WakeBody()
{
    if (m_Shape != nullptr)
        PhysicsKit::WakeUp(PhysicsKit::GetActor(m_Shape), kWheelWakeCounter);
}

float WheelCollider::GetScaledRadius() const
{
    return std::max(std::fabs(m_Radius * GetLossyScale().y), kMinimumColliderSize);
}

float WheelCollider::GetScaledSuspensionTravel() const
{
    return std::max(std::fabs(m_SuspensionDistance * GetLossyScale().y), kMinimumColliderSize);
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionAndRotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelRadius(m_Shape, GetScaledRadius());
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance == m_SuspensionDistance)
        return;
    m_SuspensionDistance = distance;
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelSuspensionTravel(m_Shape, GetScaledSuspensionTravel());
    WakeBody();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (spring == m_SuspensionSpring)
        return;
    m_SuspensionSpring = spring;
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelSuspension(m_Shape, spring.spring, spring.damper, spring.targetPosition);
    WakeBody();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (curve != m_ForwardFriction)
        m_ForwardFriction = curve;
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelLongitudinalTireFunction(m_Shape, TireFunctionOf(m_ForwardFriction));
    WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (curve != m_SidewaysFriction)
        m_SidewaysFriction = curve;
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelLateralTireFunction(m_Shape, TireFunctionOf(m_SidewaysFriction));
    WakeBody();
}

void WheelCollider::SetMass(float mass)
{
    if (mass == m_Mass)
        return;
    m_Mass = std::max(mass, kMinimumWheelMass);
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelInverseMass(m_Shape, 1.0f / m_Mass);
    WakeBody();
}

float WheelCollider::GetMotorTorque() const
{
    return m_Shape != nullptr ? PhysicsKit::GetShapeDescription(m_Shape).wheel.motorTorque : 0.0f;
}

void WheelCollider::SetMotorTorque(float torque)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelMotorTorque(m_Shape, torque);
    WakeBody();
}

float WheelCollider::GetBrakeTorque() const
{
    return m_Shape != nullptr ? PhysicsKit::GetShapeDescription(m_Shape).wheel.brakeTorque : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelBrakeTorque(m_Shape, torque);
    WakeBody();
}

float WheelCollider::GetSteerAngle() const
{
    return m_Shape != nullptr ? PhysicsKit::GetShapeDescription(m_Shape).wheel.steerAngle * 0.5f / 3.14159265f * 360.0f : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelSteerAngle(m_Shape, degrees / 360.0f * kTwoPi);
    WakeBody();
}

bool WheelCollider::IsGrounded() const
{
    return m_Shape != nullptr && PhysicsKit::GetWheelContact(m_Shape, nullptr);
}

float WheelCollider::GetRpm() const
{
    return m_Shape != nullptr ? PhysicsKit::GetWheelAxleSpeed(m_Shape) / kTwoPi * 60.0f : 0.0f;
}

bool WheelCollider::GetGroundHit(WheelGroundHit& hit) const
{
    PhysicsKit::WheelContact contact;
    if (m_Shape == nullptr || !PhysicsKit::GetWheelContact(m_Shape, &contact))
        return false;
    hit.point = contact.point;
    hit.normal = contact.normal;
    hit.forwardDir = contact.longitudinalDirection;
    hit.sidewaysDir = contact.lateralDirection;
    hit.force = contact.contactForce;
    hit.forwardSlip = contact.longitudinalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    hit.collider = contact.otherShape != nullptr ? static_cast<Collider*>(PhysicsKit::GetShapeUserData(contact.otherShape)) : nullptr;
    return true;
}

void WheelCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::ShapeDescription description;
    description.type = PhysicsKit::kShapeWheel;
    PhysicsKit::WheelDescription& wheel = description.wheel;
    wheel.radius = GetScaledRadius();
    wheel.suspensionTravel = GetScaledSuspensionTravel();
    wheel.spring = m_SuspensionSpring.spring;
    wheel.damper = m_SuspensionSpring.damper;
    wheel.targetValue = m_SuspensionSpring.targetPosition;
    wheel.longitudinal = TireFunctionOf(m_ForwardFriction);
    wheel.lateral = TireFunctionOf(m_SidewaysFriction);
    wheel.inverseWheelMass = 1.0f / std::max(m_Mass, kMinimumWheelMass);
    wheel.wheelFlags = kWheelSlipVelocityFlags;
    description.materialIndex = kWheelMaterialIndex;
    m_IsTrigger = false;
    if (FindNewAttachedRigidbody(ignore) == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    FinalizeCreate(description, false, ignore);
}

void WheelCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::SetWheelRadius(m_Shape, GetScaledRadius());
    PhysicsKit::SetWheelSuspensionTravel(m_Shape, GetScaledSuspensionTravel());
    WakeBody();
}

void WheelCollider::GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
}

bool WheelCollider::GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    return GetShapePoseRelativeTo(colliderTransform, rigidbodyTransform, pose);
}

void WheelCollider::TransformChanged(int changeMask)
{
    // No collider part: a reparented wheel stays on its body until it is made again.
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    if (Rigidbody* rigidbody = GetAttachedRigidbody())
    {
        Duroz::GameObject* rigidbodyObject = rigidbody->GetGameObject();
        Transform* rigidbodyTransform = rigidbodyObject != nullptr ? rigidbodyObject->QueryComponentExact<Transform>() : nullptr;
        PhysicsKit::Pose pose;
        if (rigidbodyTransform != nullptr && GetRelativePose(*transform, *rigidbodyTransform, pose))
            PhysicsKit::SetShapeLocalPose(m_Shape, pose);
    }
    else
        FetchPoseFromTransform();
    if ((changeMask & kScaleChanged) != 0)
        ScaleChanged();
    WakeBody();
}
