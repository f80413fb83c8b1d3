// SliderJoint2D: movement along one axis of body A (Box2D's prismatic joint) with a motor and
// translation limits; the axis angle is in degrees. The relative angle that counts as zero
// survives rebuilds; the limit state is classified before each step.
#pragma once

#include "Runtime/Physics2D/Joint2D.h"

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

class SliderJoint2D : public AnchoredJoint2D
{
    DUROZ_DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    SliderJoint2D(MemoryLabel label, CreationMode mode);
    ~SliderJoint2D() override;
    void CheckConsistency() override;
    void Reset() override;
    void DestroyJoint(bool keepReferenceAngle) override;
    void PrepareStep() override;

    float GetAngle() const { return m_Angle; }
    // Clamped; a live joint is rebuilt along the new axis.
    void SetAngle(float degrees);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Clamped; turns the motor on.
    void SetMotor(const JointMotor2D& motor);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    // Clamped, the upper raised to the lower; turns the limits on.
    void SetLimits(const JointTranslationLimits2D& limits);

    // Live values, 0 without a joint.
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointTranslation() const;
    // Scaled as the motor speed is, so that a speed set and read agree.
    float GetJointSpeed() const;
    float GetMotorForce(float timeStep) const;

protected:
    void Create() override;

private:
    float m_Angle;
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    SavedReferenceAngle2D m_SavedReferenceAngle;
    int m_LimitState;
};
