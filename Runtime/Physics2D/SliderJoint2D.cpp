/*
 * Keeps the slider's settings in clamped fields that outlast the Box2D joint, and copies them into
 * a definition in Create or into the live joint in the setters. The axis is the exception: Box2D
 * cannot change it on a live joint, so SetAngle rebuilds. DestroyJoint saves the reference angle
 * that the next Create reads back. PrepareStep has to run before a step for GetLimitState to be
 * current, since the state is cached there; the other live getters ask the joint directly.
 */
#include "Runtime/Physics2D/SliderJoint2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SliderJoint2D)

namespace
{
    // Clamps each end first and orders them afterwards, so lower 5 and upper 2 become 5 and 5.
    // Box2D asserts that lower does not exceed upper.
    JointTranslationLimits2D ClampedTranslationLimits(const JointTranslationLimits2D& limits)
    {
        JointTranslationLimits2D clamped;
        clamped.m_LowerTranslation = ClampJointValue(limits.m_LowerTranslation, -kJoint2DValueLimit, kJoint2DValueLimit);
        clamped.m_UpperTranslation = ClampJointValue(limits.m_UpperTranslation, -kJoint2DValueLimit, kJoint2DValueLimit);
        if (clamped.m_UpperTranslation < clamped.m_LowerTranslation)
            clamped.m_UpperTranslation = clamped.m_LowerTranslation;
        return clamped;
    }
}

SliderJoint2D::SliderJoint2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Angle(0.0f)
    , m_UseMotor(false)
    , m_UseLimits(false)
    , m_LimitState(kLimitInactive)
{
}

SliderJoint2D::~SliderJoint2D() = default;

// The order of the calls is the order of the stored data, so moving one changes the layout. The
// limit state and the saved reference angle are runtime state and are not written.
template<class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
}
DUROZ_IMPLEMENT_SERIALIZE(SliderJoint2D)

void SliderJoint2D::CheckConsistency()
{
    // Loading writes the fields without going through the setters, so their clamps are repeated
    // here; unlike SetMotor and SetLimits, this leaves the two use flags alone.
    Super::CheckConsistency();
    m_Angle = ClampJointValue(m_Angle, -kJoint2DValueLimit, kJoint2DValueLimit);
    m_Motor = ClampJointMotor(m_Motor);
    m_TranslationLimits = ClampedTranslationLimits(m_TranslationLimits);
}

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Angle = 0.0f;
    m_Motor = JointMotor2D();
    m_TranslationLimits = JointTranslationLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void SliderJoint2D::DestroyJoint(bool keepReferenceAngle)
{
    const b2PrismaticJoint* joint = static_cast<const b2PrismaticJoint*>(GetJoint());
    // The angle has to be read before the base call, which destroys the joint it comes from.
    // Without a joint the flag is false and 0 is passed.
    m_SavedReferenceAngle.Update(keepReferenceAngle, joint != nullptr, joint != nullptr ? joint->GetReferenceAngle() : 0.0f);
    Super::DestroyJoint(keepReferenceAngle);
}

void SliderJoint2D::Create()
{
    if (!MayCreate(false))
        return;
    b2PrismaticJointDef definition;
    SetLocalAnchors(definition);
    // A unit vector in body A's frame: 30 degrees gives about (0.87, 0.50).
    definition.localAxisA.Set(std::cos(m_Angle * kJoint2DDegreesToRadians), std::sin(m_Angle * kJoint2DDegreesToRadians));
    definition.referenceAngle = m_SavedReferenceAngle.ForCreation(*this);
    definition.enableLimit = m_UseLimits;
    definition.lowerTranslation = m_TranslationLimits.m_LowerTranslation;
    definition.upperTranslation = m_TranslationLimits.m_UpperTranslation;
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    // A stored speed of 90 reaches Box2D as about 1.57, and GetJointSpeed applies the opposite
    // factor to return 90.
    definition.motorSpeed = m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians;
    m_LimitState = kLimitInactive;
    CreateJoint(definition);
}

void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = ClampJointValue(degrees, -kJoint2DValueLimit, kJoint2DValueLimit);
    if (GetJoint() != nullptr)
        Recreate();
}

void SliderJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(GetJoint()))
        joint->EnableMotor(use);
}

void SliderJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(GetJoint()))
        joint->EnableLimit(use);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampJointMotor(motor);
    // Setting a motor switches it on even without a joint, so a later Create enables it. To keep
    // it off, call SetUseMotor(false) afterwards.
    m_UseMotor = true;
    if (b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(GetJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians);
        joint->SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
    }
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits = ClampedTranslationLimits(limits);
    m_UseLimits = true;
    if (b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(GetJoint()))
    {
        joint->EnableLimit(true);
        joint->SetLimits(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    }
}

void SliderJoint2D::PrepareStep()
{
    const b2PrismaticJoint* joint = static_cast<const b2PrismaticJoint*>(GetJoint());
    m_LimitState = kLimitInactive;
    if (joint == nullptr || !joint->IsLimitEnabled())
        return;
    const float lower = joint->GetLowerLimit();
    const float upper = joint->GetUpperLimit();
    const float translation = joint->GetJointTranslation();
    // Tested first because nearly equal limits would otherwise be reported as lower or upper. With
    // Box2D's default slop of 0.005 the threshold is 0.01, so limits 1.000 and 1.005 count as
    // equal. A translation strictly between wider limits stays inactive.
    if (std::fabs(upper - lower) < 2.0f * b2_linearSlop)
        m_LimitState = kLimitEqual;
    else if (translation <= lower)
        m_LimitState = kLimitAtLower;
    else if (translation >= upper)
        m_LimitState = kLimitAtUpper;
}

int SliderJoint2D::GetLimitState() const
{
    // The cached state can outlive its joint, so the joint is checked too. New limits show up here
    // after the next PrepareStep.
    return GetJoint() != nullptr ? m_LimitState : kLimitInactive;
}

float SliderJoint2D::GetReferenceAngle() const
{
    const b2PrismaticJoint* joint = static_cast<const b2PrismaticJoint*>(GetJoint());
    return joint != nullptr ? joint->GetReferenceAngle() * kJoint2DRadiansToDegrees : 0.0f;
}

float SliderJoint2D::GetJointTranslation() const
{
    const b2PrismaticJoint* joint = static_cast<const b2PrismaticJoint*>(GetJoint());
    return joint != nullptr ? joint->GetJointTranslation() : 0.0f;
}

float SliderJoint2D::GetJointSpeed() const
{
    const b2PrismaticJoint* joint = static_cast<const b2PrismaticJoint*>(GetJoint());
    return joint != nullptr ? joint->GetJointSpeed() * kJoint2DRadiansToDegrees : 0.0f;
}

float SliderJoint2D::GetMotorForce(float timeStep) const
{
    bool valid = false;
    // Box2D multiplies the motor impulse by the inverse step: 0.02 gives 50, so an impulse of 0.1
    // reads as a force of 5. A step without a valid reciprocal yields 0.
    const float inverse = ReciprocalTimeStep(timeStep, valid);
    const b2PrismaticJoint* joint = static_cast<const b2PrismaticJoint*>(GetJoint());
    return joint != nullptr && valid ? joint->GetMotorForce(inverse) : 0.0f;
}
