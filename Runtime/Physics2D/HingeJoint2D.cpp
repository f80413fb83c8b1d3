/*
 * Keeps motor and limits in degrees and hands them to a Box2D revolute joint in radians. The
 * setters store the value first and then pass it to a live joint, so without one the next Create
 * picks it up. DestroyJoint and Create share the saved reference angle, which carries the zero
 * pose across a rebuild. PrepareStep classifies the limit state that GetLimitState later reports.
 */
#include "Runtime/Physics2D/HingeJoint2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(HingeJoint2D)

namespace
{
    // Unlike the other joint values a NaN limit stays NaN until the joint orders the pair.
    float ClampHingeAngle(float angle)
    {
        if (std::isnan(angle))
            return angle;
        return ClampJointValue(angle, -kJoint2DValueLimit, kJoint2DValueLimit);
    }
}

// Limits of 90 and -30 degrees come out as about -0.524 and 1.571 radians. NaN and 45 become 45
// twice, which locks the hinge at that angle once limits are enabled.
void GetOrderedLimits(float first, float second, float scale, float& lower, float& upper)
{
    if (std::isnan(first))
        first = std::isnan(second) ? 0.0f : second;
    // The first limit is a number by now, so copying it cannot bring a NaN back.
    if (std::isnan(second))
        second = first;
    lower = std::min(first, second) * scale;
    upper = std::max(first, second) * scale;
}

HingeJoint2D::HingeJoint2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_UseMotor(false)
    , m_UseLimits(false)
    , m_LimitState(kLimitInactive)
{
}

HingeJoint2D::~HingeJoint2D() = default;

template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}
DUROZ_IMPLEMENT_SERIALIZE(HingeJoint2D)

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor = ClampJointMotor(m_Motor);
    // The two limits are clamped one by one and not sorted, so the stored pair may stay reversed
    // until GetOrderedLimits.
    m_AngleLimits.m_LowerAngle = ClampHingeAngle(m_AngleLimits.m_LowerAngle);
    m_AngleLimits.m_UpperAngle = ClampHingeAngle(m_AngleLimits.m_UpperAngle);
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimit2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void HingeJoint2D::DestroyJoint(bool keepReferenceAngle)
{
    const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(GetJoint());
    // The angle has to be read before the base class destroys the joint that holds it.
    m_SavedReferenceAngle.Update(keepReferenceAngle, joint != nullptr, joint != nullptr ? joint->GetReferenceAngle() : 0.0f);
    Super::DestroyJoint(keepReferenceAngle);
}

void HingeJoint2D::Create()
{
    if (!MayCreate(false))
        return;
    b2RevoluteJointDef definition;
    SetLocalAnchors(definition);
    // If the zero were taken anew from bodies standing 30 degrees apart, the limits would shift by
    // those 30 degrees with each such rebuild.
    definition.referenceAngle = m_SavedReferenceAngle.ForCreation(*this);
    definition.enableLimit = m_UseLimits;
    GetOrderedLimits(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle, kJoint2DDegreesToRadians, definition.lowerAngle,
                     definition.upperAngle);
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    // A new joint has not been classified yet and reads as inactive until the next PrepareStep.
    m_LimitState = kLimitInactive;
    CreateJoint(definition);
}

void HingeJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetJoint()))
        joint->EnableMotor(use);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetJoint()))
        joint->EnableLimit(use);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampJointMotor(motor);
    m_UseMotor = true;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimit2D& limits)
{
    m_AngleLimits.m_LowerAngle = ClampHingeAngle(limits.m_LowerAngle);
    m_AngleLimits.m_UpperAngle = ClampHingeAngle(limits.m_UpperAngle);
    m_UseLimits = true;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetJoint()))
    {
        float lower, upper;
        // Box2D asserts that the lower limit does not exceed the upper, so the joint gets the
        // ordered pair while the fields keep the caller's order.
        GetOrderedLimits(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle, kJoint2DDegreesToRadians, lower, upper);
        joint->EnableLimit(true);
        joint->SetLimits(lower, upper);
    }
}

void HingeJoint2D::PrepareStep()
{
    const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(GetJoint());
    // Cleared first, so that the early returns below leave no state from an earlier step.
    m_LimitState = kLimitInactive;
    if (joint == nullptr || !joint->IsLimitEnabled())
        return;
    float massA, inertiaA, massB, inertiaB;
    // The casts are there because Box2D's body getters are not const; nothing is changed through
    // them.
    GetInverseMassAndInertia(*const_cast<b2RevoluteJoint*>(joint)->GetBodyA(), massA, inertiaA);
    GetInverseMassAndInertia(*const_cast<b2RevoluteJoint*>(joint)->GetBodyB(), massB, inertiaB);
    // With no inverse inertia on either side neither body can turn, and Box2D's solver skips the
    // limits as well.
    if (inertiaA + inertiaB == 0.0f)
        return;
    const float lower = joint->GetLowerLimit();
    const float upper = joint->GetUpperLimit();
    const float angle = joint->GetJointAngle();
    // Tested before the angle, since limits this close act as one. Box2D's angular slop is 2
    // degrees, so limits of 10 and 13 count as equal wherever the hinge stands, while 10 and 20 go
    // on to the comparisons.
    if (std::fabs(upper - lower) < 2.0f * b2_angularSlop)
        m_LimitState = kLimitEqual;
    else if (angle <= lower)
        m_LimitState = kLimitAtLower;
    else if (angle >= upper)
        m_LimitState = kLimitAtUpper;
}

int HingeJoint2D::GetLimitState() const
{
    // The field keeps its last value when the joint is destroyed, so the joint is checked before
    // it is reported.
    return GetJoint() != nullptr ? m_LimitState : kLimitInactive;
}

float HingeJoint2D::GetReferenceAngle() const
{
    const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(GetJoint());
    return joint != nullptr ? joint->GetReferenceAngle() * kJoint2DRadiansToDegrees : 0.0f;
}

float HingeJoint2D::GetJointAngle() const
{
    const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(GetJoint());
    return joint != nullptr ? joint->GetJointAngle() * kJoint2DRadiansToDegrees : 0.0f;
}

float HingeJoint2D::GetJointSpeed() const
{
    const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(GetJoint());
    return joint != nullptr ? joint->GetJointSpeed() * kJoint2DRadiansToDegrees : 0.0f;
}

float HingeJoint2D::GetMotorTorque(float timeStep) const
{
    bool valid = false;
    const float inverse = ReciprocalTimeStep(timeStep, valid);
    const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(GetJoint());
    // Box2D multiplies the motor's last impulse by the inverse step: an impulse of 0.1 over a step
    // of 0.02 seconds is a torque of 5. A step without a valid reciprocal gives 0.
    return joint != nullptr && valid ? joint->GetMotorTorque(inverse) : 0.0f;
}
