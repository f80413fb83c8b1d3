// HingeJoint2D: a pivot between the bodies (Box2D's revolute joint) with a motor and angle
// limits in degrees. The relative angle that counts as zero survives rebuilds. Box2D keeps no
// limit state: it is classified before each step as the solver would see it.
#pragma once

#include "Runtime/Physics2D/Joint2D.h"

struct JointAngleLimit2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

class HingeJoint2D : public AnchoredJoint2D
{
    DUROZ_DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    HingeJoint2D(MemoryLabel label, CreationMode mode);
    ~HingeJoint2D() override;
    void CheckConsistency() override;
    void Reset() override;
    void DestroyJoint(bool keepReferenceAngle) override;
    void PrepareStep() override;

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Clamped; turns the motor on.
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimit2D& GetLimits() const { return m_AngleLimits; }
    // Clamped, stored as given; Box2D gets the smaller as its lower limit. Turns the limits on.
    void SetLimits(const JointAngleLimit2D& limits);

    // Live values, 0 without a joint; angles in degrees.
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

protected:
    void Create() override;

private:
    JointMotor2D m_Motor;
    JointAngleLimit2D m_AngleLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    SavedReferenceAngle2D m_SavedReferenceAngle;
    int m_LimitState;
};

// The limits in radians, lower first, for Box2D: a NaN limit counts as the other one (both: 0).
void GetOrderedLimits(float first, float second, float scale, float& lower, float& upper);
