// What the main scene's reports record while the kit steps: trigger, contact and joint-break
// events, kept in the physics manager's vectors and sent as messages after the step. The
// report objects only append; no engine code runs inside the kit.
#pragma once

#include <cstdint>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Math/Vector3f.h"

class Collider;
class Rigidbody;

struct TriggerRecord
{
    // 1 enter, 2 exit, 4 stay.
    int status;
    Collider* trigger;
    Collider* other;
};

struct ContactPointRecord
{
    Collider* thisCollider;
    Collider* otherCollider;
    Vector3f point;
    Vector3f normal;
};

struct ContactRecord
{
    // 2 contact started, 4 ended, 8 touching.
    uint32_t events;
    // 0 while the message goes to the first actor's receiver, 1 to the second's.
    uint8_t side;
    // The actors' user data; null for static actors.
    Rigidbody* rigidbodies[2];
    // The collider of each actor's first shape.
    Collider* colliders[2];
    Vector3f sumNormalForce;
    Vector3f sumFrictionForce;
    // The first actor's linear velocity minus the second's (static actors count as resting).
    Vector3f relativeVelocity;
    std::vector<ContactPointRecord, stl_allocator<ContactPointRecord, kMemPhysics>> points;
};

struct JointBreakRecord
{
    float impulse;
    // 0 when the kit joint had no engine joint.
    int jointInstanceID;
};

using TriggerRecords = std::vector<TriggerRecord, stl_allocator<TriggerRecord, kMemPhysics>>;
using ContactRecords = std::vector<ContactRecord, stl_allocator<ContactRecord, kMemPhysics>>;
using JointBreakRecords = std::vector<JointBreakRecord, stl_allocator<JointBreakRecord, kMemPhysics>>;

class TriggerMessage : public PhysicsKit::TriggerReport
{
public:
    explicit TriggerMessage(TriggerRecords& records)
        : m_Records(records) {}
    void OnTrigger(PhysicsKit::Shape* triggerShape, PhysicsKit::Shape* otherShape, uint32_t status) override;

private:
    TriggerRecords& m_Records;
};

class ContactMessage : public PhysicsKit::ContactReport
{
public:
    explicit ContactMessage(ContactRecords& records)
        : m_Records(records) {}
    void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t events) override;

private:
    ContactRecords& m_Records;
};

class BrokenJointMessage : public PhysicsKit::Notify
{
public:
    explicit BrokenJointMessage(JointBreakRecords& records)
        : m_Records(records) {}
    bool OnJointBreak(float breakingImpulse, PhysicsKit::Joint* joint) override;

private:
    JointBreakRecords& m_Records;
};
