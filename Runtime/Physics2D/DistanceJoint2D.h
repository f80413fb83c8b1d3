// DistanceJoint2D: keeps the two anchors at a fixed distance (a rod), or at most that distance
// (a rope). Box2D has one distance joint for both: a rod's length is its lower and upper limit,
// a rope's its upper limit alone.
#pragma once

#include "Runtime/Physics2D/Joint2D.h"

class b2DistanceJoint;

class DistanceJoint2D : public AnchoredJoint2D
{
    DUROZ_DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    DistanceJoint2D(MemoryLabel label, CreationMode mode);
    ~DistanceJoint2D() override;
    void CheckConsistency() override;
    void Reset() override;

    float GetDistance() const { return m_Distance; }
    // Clamped to [0.005, 1000000]; the live joint takes it.
    void SetDistance(float distance);
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    // A new mode rebuilds the joint; the same one changes nothing.
    void SetMaxDistanceOnly(bool maxOnly);

protected:
    void Create() override;

private:
    float m_Distance;
    bool m_MaxDistanceOnly;
};

// The rest length and the limits of a live distance joint, in an order Box2D's clamps accept.
void SetDistanceJointLengths(b2DistanceJoint& joint, float length, float minimum, float maximum);
// The rest length of a distance joint's anchors as bounds.
float ClampJointDistance(float distance);
