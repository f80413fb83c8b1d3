/*
 * Keeps a wheel joint's suspension and motor settings, clamps and serializes them, and turns them
 * into a Box2D wheel joint. Create puts the axis and motor into the definition and leaves the
 * spring at zero; PrepareStep then works out stiffness and damping from the current mass along the
 * axis. The setters store the value first and then update or rebuild a live joint, so settings
 * made without one apply at the next Create.
 */
#include "Runtime/Physics2D/WheelJoint2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(WheelJoint2D)

namespace
{
    // The mass a wheel joint moves along its suspension axis, as its bodies stand.
    float WheelAxisMass(const b2WheelJoint& joint)
    {
        const b2Body& bodyA = *const_cast<b2WheelJoint&>(joint).GetBodyA();
        const b2Body& bodyB = *const_cast<b2WheelJoint&>(joint).GetBodyB();
        const b2Vec2 anchorA = joint.GetAnchorA();
        const b2Vec2 anchorB = joint.GetAnchorB();
        const b2Vec2 axis = bodyA.GetWorldVector(joint.GetLocalAxisA());
        const b2Vec2 offset = anchorB - anchorA;
        float massA, inertiaA, massB, inertiaB;
        // Despite their names, massA and massB receive inverse masses, which can be added directly
        // below.
        GetInverseMassAndInertia(bodyA, massA, inertiaA);
        GetInverseMassAndInertia(bodyB, massB, inertiaB);
        // Body A's lever arm runs from its centre of mass to anchor B, where the suspension force
        // acts.
        const float crossA = b2Cross(offset + (anchorA - bodyA.GetWorldCenter()), axis);
        const float crossB = b2Cross(anchorB - bodyB.GetWorldCenter(), axis);
        const float inverse = massA + massB + inertiaA * crossA * crossA + inertiaB * crossB * crossB;
        // Inverse masses 0.5 and 1.5 with no lever arms give 1 / 2 = 0.5; two bodies that cannot
        // move sum to 0 and yield 0 instead of a division by zero.
        return inverse > 0.0f ? 1.0f / inverse : 0.0f;
    }
}

WheelJoint2D::WheelJoint2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_UseMotor(false)
{
}

WheelJoint2D::~WheelJoint2D() = default;

template<class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}
DUROZ_IMPLEMENT_SERIALIZE(WheelJoint2D)

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Suspension.m_DampingRatio = ClampJointValue(m_Suspension.m_DampingRatio, 0.0f, 1.0f);
    m_Suspension.m_Frequency = ClampJointValue(m_Suspension.m_Frequency, 0.0f, kJoint2DValueLimit);
    m_Suspension.m_Angle = ClampJointValue(m_Suspension.m_Angle, -kJoint2DValueLimit, kJoint2DValueLimit);
    m_Motor = ClampJointMotor(m_Motor);
}

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_Motor = JointMotor2D();
    m_UseMotor = false;
}

void WheelJoint2D::Create()
{
    if (!MayCreate(true))
        return;
    b2WheelJointDef definition;
    SetLocalAnchors(definition);
    // Degrees to radians: the default 90 gives about 1.5708, so the axis is (0, 1) in body A's
    // frame.
    const float theta = m_Suspension.m_Angle / 360.0f * 2.0f * 3.1415927f;
    definition.localAxisA.Set(std::cos(theta), std::sin(theta));
    definition.enableMotor = m_UseMotor;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians;
    // WheelAxisMass needs an existing joint, so the spring starts at zero and PrepareStep sets it
    // below.
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
    CreateJoint(definition);
    PrepareStep();
}

void WheelJoint2D::PrepareStep()
{
    b2WheelJoint* joint = static_cast<b2WheelJoint*>(GetJoint());
    if (joint == nullptr)
        return;
    float stiffness = 0.0f, damping = 0.0f;
    // A frequency of 0 leaves both values at zero, which means no spring force.
    if (m_Suspension.m_Frequency > 0.0f)
        GetSpringStiffness(WheelAxisMass(*joint), m_Suspension.m_Frequency, m_Suspension.m_DampingRatio, stiffness, damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = suspension;
    // Box2D takes the axis only from the definition, so a new angle needs a new joint.
    if (GetJoint() != nullptr)
        Recreate();
}

void WheelJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (b2WheelJoint* joint = static_cast<b2WheelJoint*>(GetJoint()))
        joint->EnableMotor(use);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    m_UseMotor = true;
    if (b2WheelJoint* joint = static_cast<b2WheelJoint*>(GetJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

float WheelJoint2D::GetJointTranslation() const
{
    const b2WheelJoint* joint = static_cast<const b2WheelJoint*>(GetJoint());
    return joint != nullptr ? joint->GetJointTranslation() : 0.0f;
}

float WheelJoint2D::GetJointSpeed() const
{
    b2Joint* joint = GetJoint();
    if (joint == nullptr)
        return 0.0f;
    // B turning at 3 rad/s and A at 1 rad/s give 2 rad/s, about 114.6 degrees per second.
    return (joint->GetBodyB()->GetAngularVelocity() - joint->GetBodyA()->GetAngularVelocity()) * kJoint2DRadiansToDegrees;
}

float WheelJoint2D::GetMotorTorque(float timeStep) const
{
    bool valid = false;
    // Box2D multiplies the motor's impulse by the inverse time step to get a torque, so a step
    // without a valid reciprocal yields 0.
    const float inverse = ReciprocalTimeStep(timeStep, valid);
    const b2WheelJoint* joint = static_cast<const b2WheelJoint*>(GetJoint());
    return joint != nullptr && valid ? joint->GetMotorTorque(inverse) : 0.0f;
}
