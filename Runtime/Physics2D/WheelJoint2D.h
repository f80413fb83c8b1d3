// WheelJoint2D: a wheel on a sprung axle (Box2D's wheel joint) with a motor. It needs a connected
// rigid body. Box2D takes the suspension as a stiffness and a damping, set before every step from
// the mass the joint moves along its axis.
#pragma once

#include "Runtime/Physics2D/Joint2D.h"

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    // The direction of the suspension axis in body A's frame, in degrees.
    float m_Angle = 90.0f;

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

class WheelJoint2D : public AnchoredJoint2D
{
    DUROZ_DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    WheelJoint2D(MemoryLabel label, CreationMode mode);
    ~WheelJoint2D() override;
    void CheckConsistency() override;
    void Reset() override;
    void PrepareStep() override;

    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    // Stored as given; a live joint is rebuilt.
    void SetSuspension(const JointSuspension2D& suspension);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Stored as given; turns the motor on.
    void SetMotor(const JointMotor2D& motor);

    // Live values, 0 without a joint.
    float GetJointTranslation() const;
    // Degrees per second.
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

protected:
    void Create() override;

private:
    JointSuspension2D m_Suspension;
    JointMotor2D m_Motor;
    bool m_UseMotor;
};
