/*
 * Turns a frequency and damping ratio into the stiffness and damping of a Box2D distance joint.
 * Those depend on the mass felt along the axis, which changes as the bodies turn, so PrepareStep
 * recomputes them before a step. The setters reach the live joint through ApplySpring, and Create
 * builds the joint from the same fields; both finish with PrepareStep.
 */
#include "Runtime/Physics2D/SpringJoint2D.h"
#include <box2d/box2d.h>
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SpringJoint2D)

float DistanceJointAxisMass(const b2Joint& joint)
{
    // Box2D's body getters are not const, hence the casts; the joint is only read.
    const b2Body& bodyA = *const_cast<b2Joint&>(joint).GetBodyA();
    const b2Body& bodyB = *const_cast<b2Joint&>(joint).GetBodyB();
    const b2Vec2 anchorA = joint.GetAnchorA();
    const b2Vec2 anchorB = joint.GetAnchorB();
    b2Vec2 axis = anchorB - anchorA;
    // Normalize returns the length before scaling. Anchors that nearly coincide give no usable
    // direction, so the axis becomes zero and the rotational terms below vanish.
    if (axis.Normalize() <= b2_linearSlop)
        axis.SetZero();
    float massA, inertiaA, massB, inertiaB;
    GetInverseMassAndInertia(bodyA, massA, inertiaA);
    GetInverseMassAndInertia(bodyB, massB, inertiaB);
    const float crossA = b2Cross(anchorA - bodyA.GetWorldCenter(), axis);
    const float crossB = b2Cross(anchorB - bodyB.GetWorldCenter(), axis);
    // Inverse masses add up along the axis: two bodies of mass 1 with anchors at their centres
    // give 1 / (1 + 1) = 0.5. If neither body can move the sum is 0, and 0 is returned instead of
    // dividing.
    const float inverse = massA + inertiaA * crossA * crossA + massB + inertiaB * crossB * crossB;
    return inverse != 0.0f ? 1.0f / inverse : 0.0f;
}

SpringJoint2D::SpringJoint2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Distance(1.0f)
    , m_DampingRatio(0.0f)
    , m_Frequency(1.0f)
{
}

SpringJoint2D::~SpringJoint2D() = default;

template<class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}
DUROZ_IMPLEMENT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJointDistance(m_Distance);
    m_DampingRatio = ClampJointValue(m_DampingRatio, 0.0f, 1.0f);
    // A negative frequency becomes 0, which selects the rigid rod.
    m_Frequency = ClampJointValue(m_Frequency, 0.0f, kJoint2DValueLimit);
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampJointDistance(distance);
    ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampJointValue(ratio, 0.0f, 1.0f);
    ApplySpring();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampJointValue(frequency, 0.0f, kJoint2DValueLimit);
    ApplySpring();
}

void SpringJoint2D::ApplySpring()
{
    b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(GetJoint());
    if (joint == nullptr)
        return;
    // Frequency 0 is a rigid rod, never a spring without stiffness.
    const bool rigid = m_Frequency == 0.0f;
    // Equal minimum and maximum lengths make the rod: distance 3 at frequency 0 gives 3 and 3.
    // Otherwise the range is left open, so the spring alone pulls towards the distance.
    SetDistanceJointLengths(*joint, m_Distance, rigid ? m_Distance : 0.0f, rigid ? m_Distance : b2_maxFloat);
    PrepareStep();
}

void SpringJoint2D::PrepareStep()
{
    b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(GetJoint());
    if (joint == nullptr)
        return;
    // Both stay 0 for the rod, which is held by its length limits.
    float stiffness = 0.0f, damping = 0.0f;
    if (m_Frequency > 0.0f)
        GetSpringStiffness(DistanceJointAxisMass(*joint), m_Frequency, m_DampingRatio, stiffness, damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void SpringJoint2D::Create()
{
    if (!MayCreate(false))
        return;
    b2DistanceJointDef definition;
    SetLocalAnchors(definition);
    definition.length = m_Distance;
    const bool rigid = m_Frequency == 0.0f;
    definition.minLength = rigid ? m_Distance : 0.0f;
    definition.maxLength = rigid ? m_Distance : b2_maxFloat;
    CreateJoint(definition);
    // Runs after CreateJoint because the mass is measured on the live joint; the definition sets
    // no stiffness or damping.
    PrepareStep();
}
