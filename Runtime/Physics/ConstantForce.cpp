/*
 * Feeds four stored vectors to the Rigidbody of the same game object at each fixed step.
 * AddToManager enters the object's list node with the fixed behaviour manager and
 * RemoveFromManager takes it out again. The setters change just the fields, so a new value acts
 * from the next FixedUpdate.
 */
#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ConstantForce)

ConstantForce::ConstantForce(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Force(0.0f, 0.0f, 0.0f)
    , m_RelativeForce(0.0f, 0.0f, 0.0f)
    , m_Torque(0.0f, 0.0f, 0.0f)
    , m_RelativeTorque(0.0f, 0.0f, 0.0f)
    , m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce()
{
    // The node points back to this object, so it has to be out of the list before the object's
    // memory goes.
    m_FixedUpdateNode.RemoveFromList();
}

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}
DUROZ_IMPLEMENT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = Vector3f(0.0f, 0.0f, 0.0f);
    m_RelativeForce = Vector3f(0.0f, 0.0f, 0.0f);
    m_Torque = Vector3f(0.0f, 0.0f, 0.0f);
    m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::FixedUpdate()
{
    const Duroz::GameObject* gameObject = GetGameObject();
    Rigidbody* rigidbody = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    // A missing game object and a missing Rigidbody both end here, and the error is logged again
    // on each call for as long as that lasts.
    if (rigidbody == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    rigidbody->AddForce(m_Force, 0);
    rigidbody->AddRelativeForce(m_RelativeForce, 0);
    rigidbody->AddTorque(m_Torque, 0);
    rigidbody->AddRelativeTorque(m_RelativeTorque, 0);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, 0);
}

void ConstantForce::RemoveFromManager()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}
