// SpringJoint2D: pulls the anchors towards a rest distance with a spring of a frequency and a
// damping ratio; frequency 0 holds them rigidly at it. Box2D's distance joint takes a stiffness
// and a damping instead, set before every step from the mass the joint moves along its axis.
#pragma once

#include "Runtime/Physics2D/Joint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    DUROZ_DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    SpringJoint2D(MemoryLabel label, CreationMode mode);
    ~SpringJoint2D() override;
    void CheckConsistency() override;
    void Reset() override;
    void PrepareStep() override;

    // Each setter stores its value, the same one too, and hands it to the live joint.
    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

protected:
    void Create() override;

private:
    // The lengths, stiffness and damping of the live joint from the fields.
    void ApplySpring();

    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};

// The mass a distance joint moves along the line between its anchors, as its bodies stand.
float DistanceJointAxisMass(const b2Joint& joint);
