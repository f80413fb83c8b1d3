/*
 * Turns a stored distance and a rope flag into the length, minimum and maximum of a Box2D distance
 * joint. Create builds the joint from these fields, SetDistance adjusts a live joint in place, and
 * a change of mode goes through Recreate.
 */
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include <box2d/box2d.h>
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(DistanceJoint2D)

float ClampJointDistance(float distance)
{
    return ClampJointValue(distance, 0.005f, kJoint2DValueLimit);
}

void SetDistanceJointLengths(b2DistanceJoint& joint, float length, float minimum, float maximum)
{
    joint.SetLength(length);
    // Each limit is clamped against the other one's current value: open the upper one first.
    joint.SetMaxLength(b2_maxFloat);
    // Going from a rod of 2 to one of 5, a minimum of 5 set while the maximum was still 2 would be
    // cut to 2.
    joint.SetMinLength(minimum);
    joint.SetMaxLength(maximum);
}

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Distance(1.0f)
    , m_MaxDistanceOnly(false)
{
}

DistanceJoint2D::~DistanceJoint2D() = default;

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(DistanceJoint2D)

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJointDistance(m_Distance);
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = ClampJointDistance(distance);
    if (b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(GetJoint()))
        SetDistanceJointLengths(*joint, m_Distance, m_MaxDistanceOnly ? 0.0f : m_Distance, m_Distance);
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly)
{
    if (maxOnly == m_MaxDistanceOnly)
        return;
    // Stored before the rebuild, because Create reads the flag to choose the minimum.
    m_MaxDistanceOnly = maxOnly;
    if (GetJoint() != nullptr)
        Recreate();
}

void DistanceJoint2D::Create()
{
    if (!MayCreate(false))
        return;
    b2DistanceJointDef definition;
    SetLocalAnchors(definition);
    definition.length = m_Distance;
    definition.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    definition.maxLength = m_Distance;
    // Without stiffness no spring pulls towards the length, so the limits alone hold the anchors:
    // a distance of 3 gives a rod 3 and 3, a rope 0 and 3.
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
    CreateJoint(definition);
}
