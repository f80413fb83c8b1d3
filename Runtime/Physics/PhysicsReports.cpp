#include "Runtime/Physics/PhysicsReports.h"

#include "Runtime/Physics/Joint.h"

namespace
{
    // A collider's shapes carry it as their user data.
    Collider* ColliderOfShape(const PhysicsKit::Shape* shape)
    {
        return shape != nullptr ? static_cast<Collider*>(PhysicsKit::GetShapeUserData(shape)) : nullptr;
    }
}

void TriggerMessage::OnTrigger(PhysicsKit::Shape* triggerShape, PhysicsKit::Shape* otherShape, uint32_t status)
{
    m_Records.push_back(TriggerRecord{ (int)status, ColliderOfShape(triggerShape), ColliderOfShape(otherShape) });
}

void ContactMessage::OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t events)
{
    ContactRecord record;
    record.events = events;
    record.side = 0;
    for (int i = 0; i < 2; i++)
    {
        PhysicsKit::Actor* actor = pair.actors[i];
        record.rigidbodies[i] = PhysicsKit::IsDynamic(actor) ? static_cast<Rigidbody*>(PhysicsKit::GetUserData(actor)) : nullptr;
        record.colliders[i] = PhysicsKit::GetShapeCount(actor) > 0 ? ColliderOfShape(PhysicsKit::GetShape(actor, 0)) : nullptr;
    }
    record.sumNormalForce = pair.sumNormalForce;
    record.sumFrictionForce = pair.sumFrictionForce;
    record.relativeVelocity = PhysicsKit::GetLinearVelocity(pair.actors[0]) - PhysicsKit::GetLinearVelocity(pair.actors[1]);
    record.points.reserve((size_t)pair.pointCount);
    for (int i = 0; i < pair.pointCount; i++)
    {
        const PhysicsKit::ContactPoint& point = pair.points[i];
        record.points.push_back(ContactPointRecord{ ColliderOfShape(point.shapes[0]), ColliderOfShape(point.shapes[1]), point.point, point.normal });
    }
    m_Records.push_back(std::move(record));
}

bool BrokenJointMessage::OnJointBreak(float breakingImpulse, PhysicsKit::Joint* kitJoint)
{
    // The kit releases the joint after this: the engine joint forgets it, never to re-create it.
    Joint* joint = static_cast<Joint*>(PhysicsKit::GetJointUserData(kitJoint));
    int instanceID = 0;
    if (joint != nullptr && joint->GetKitJoint() == kitJoint)
    {
        joint->ForgetKitJoint();
        instanceID = joint->GetInstanceID();
    }
    m_Records.push_back(JointBreakRecord{ breakingImpulse, instanceID });
    return true;
}
