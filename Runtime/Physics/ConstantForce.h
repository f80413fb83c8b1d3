// ConstantForce: pushes the rigid body of its game object every fixed step with a world force,
// a force in the body's frame, a world torque and a torque in the body's frame.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"

class ConstantForce : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(ConstantForce, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    ConstantForce(MemoryLabel label, CreationMode mode);
    ~ConstantForce() override;
    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& force) { m_Force = force; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& force) { m_RelativeForce = force; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& torque) { m_Torque = torque; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& torque) { m_RelativeTorque = torque; }

private:
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
    BehaviourListNode m_FixedUpdateNode;
};
