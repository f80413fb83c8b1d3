// A ray-cast wheel on a rigid body: a spring-damper suspension, a mass, motor and brake torque,
// a steering angle and two tire curves (forward and sideways) in place of surface friction. It
// needs a rigid body on its game object or a parent, is never a trigger and keeps no physic
// material of its own. Motor torque, brake torque and steering live only in the kit's wheel.
#pragma once

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/JointSpring.h"

struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", 0x800);
        transfer.Transfer(extremumValue, "extremumValue", 0x800);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", 0x800);
        transfer.Transfer(asymptoteValue, "asymptoteValue", 0x800);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", 0x800);
    }
    bool operator==(const WheelFrictionCurve& o) const
    {
        return extremumSlip == o.extremumSlip && extremumValue == o.extremumValue && asymptoteSlip == o.asymptoteSlip &&
               asymptoteValue == o.asymptoteValue && stiffnessFactor == o.stiffnessFactor;
    }
    bool operator!=(const WheelFrictionCurve& o) const { return !(*this == o); }
};

// What the wheel touched in the last step, as scripts read it.
struct WheelGroundHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

class WheelCollider : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(WheelCollider, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    WheelCollider(MemoryLabel label, CreationMode mode);
    void Reset() override;
    // Centre and radius from the object's renderer or mesh; both tire curves reset.
    void PostReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    bool SupportsMaterial() const override { return false; }
    void SetIsTrigger(bool trigger) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    // Kit values: 0 without a wheel.
    float GetMotorTorque() const;
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const;
    void SetBrakeTorque(float torque);
    // Degrees.
    float GetSteerAngle() const;
    void SetSteerAngle(float degrees);
    bool IsGrounded() const;
    // Revolutions per minute of the axle.
    float GetRpm() const;
    bool GetGroundHit(WheelGroundHit& hit) const;

    // The kit's sizes: the radius and travel times the y scale, never below the least size.
    float GetScaledRadius() const;
    float GetScaledSuspensionTravel() const;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const override;
    void TransformChanged(int changeMask) override;

protected:
    void GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

private:
    void WakeBody();

    Vector3f m_Center;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius;
    float m_SuspensionDistance;
    float m_Mass;
};
