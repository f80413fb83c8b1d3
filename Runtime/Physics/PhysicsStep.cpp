#include "Runtime/Physics/PhysicsStep.h"

#include <cmath>
#include <cstring>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    // While physics writes poses itself, the classes' "OnTransformChanged" is off class-wide
    // (instead of per object), then back as it was.
    class TransformMessagesOff
    {
    public:
        TransformMessagesOff(const dynamic_array<int>& classIDs, bool rigidbodies)
            : m_Handler(GetMessageHandlerPtr())
            , m_Classes(kMemTempAlloc)
            , m_Was(kMemTempAlloc)
        {
            if (m_Handler == nullptr)
                return;
            m_Classes.assign(classIDs.begin(), classIDs.end());
            if (rigidbodies)
                m_Classes.push_back(kClassID_Rigidbody);
            for (int classID : m_Classes)
            {
                m_Was.push_back(m_Handler->HasMessageCallback(classID, kOnTransformChanged.messageID) ? 1 : 0);
                m_Handler->SetMessageCallbackEnabled(classID, kOnTransformChanged.messageID, false);
            }
        }
        ~TransformMessagesOff()
        {
            if (m_Handler == nullptr)
                return;
            for (uint32_t i = 0; i < m_Classes.size(); i++)
                m_Handler->SetMessageCallbackEnabled(m_Classes[i], kOnTransformChanged.messageID, m_Was[i] != 0);
        }
        TransformMessagesOff(const TransformMessagesOff&) = delete;
        TransformMessagesOff& operator=(const TransformMessagesOff&) = delete;

    private:
        MessageHandler* m_Handler;
        dynamic_array<int> m_Classes;
        dynamic_array<uint8_t> m_Was;
    };

    Transform* RigidbodyTransform(const Rigidbody& rigidbody)
    {
        Duroz::GameObject* gameObject = rigidbody.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
    }

    // The rigid body a collider's shape hangs on, or the collider itself.
    Duroz::Component* BodyOrCollider(Collider& collider)
    {
        Rigidbody* rigidbody = collider.GetAttachedRigidbody();
        return rigidbody != nullptr ? static_cast<Duroz::Component*>(rigidbody) : &collider;
    }

    void SendToObject(Duroz::Component& receiver, const MessageIdentifier& message, Collider& argument)
    {
        MessageData data = MessageData::ObjectPointer(&argument, kClassID_Collider);
        receiver.SendMessageAny(message, data);
    }

    void DispatchTriggers(TriggerRecords& records)
    {
        for (size_t i = 0; i < records.size(); i++)
        {
            const TriggerRecord record = records[i];
            if (record.trigger == nullptr || record.other == nullptr)
                continue;
            const MessageIdentifier& message = record.status == 1 ? kOnTriggerEnter : record.status == 2 ? kOnTriggerExit : kOnTriggerStay;
            Collider& trigger = *record.trigger;
            Collider& other = *record.other;
            SendToObject(trigger, message, other);
            Duroz::Component* otherBody = BodyOrCollider(other);
            SendToObject(*otherBody, message, trigger);
            if (otherBody->GetGameObjectInstanceID() != other.GetGameObjectInstanceID() && other.GetIsTrigger())
                SendToObject(other, message, trigger);
            Duroz::Component* triggerBody = BodyOrCollider(trigger);
            if (triggerBody->GetGameObjectInstanceID() != trigger.GetGameObjectInstanceID())
                SendToObject(*triggerBody, message, other);
        }
        records.clear();
    }

    void DispatchContacts(ContactRecords& records)
    {
        struct Event
        {
            uint32_t bit;
            const MessageIdentifier* message;
        };
        const Event events[3] = { { 2, &kOnCollisionEnter }, { 4, &kOnCollisionExit }, { 8, &kOnCollisionStay } };
        for (size_t i = 0; i < records.size(); i++)
        {
            for (const Event& event : events)
            {
                if ((records[i].events & event.bit) == 0)
                    continue;
                for (uint8_t side = 0; side < 2; side++)
                {
                    ContactRecord& record = records[i];
                    record.side = side;
                    Duroz::Component* receiver = record.rigidbodies[side] != nullptr ? static_cast<Duroz::Component*>(record.rigidbodies[side]) : record.colliders[side];
                    if (receiver == nullptr)
                        continue;
                    MessageData data(kMessageParameterCollision, reinterpret_cast<intptr_t>(&record));
                    receiver->SendMessageAny(*event.message, data);
                }
            }
        }
        records.clear();
    }

    void DispatchJointBreaks(JointBreakRecords& records)
    {
        for (size_t i = 0; i < records.size(); i++)
        {
            const JointBreakRecord record = records[i];
            if (record.jointInstanceID == 0)
                continue;
            Duroz::Component* joint = PPtr<Duroz::Component>::FromInstanceID(record.jointInstanceID).Resolve();
            Duroz::GameObject* gameObject = joint != nullptr ? joint->GetGameObject() : nullptr;
            if (gameObject != nullptr && gameObject->IsActive())
            {
                uint32_t bits = 0;
                std::memcpy(&bits, &record.impulse, sizeof(bits));
                MessageData data(kMessageParameterIntAsFloat, (intptr_t)bits);
                gameObject->SendMessageAny(kOnJointBreak, data);
            }
            joint = PPtr<Duroz::Component>::FromInstanceID(record.jointInstanceID).Resolve();
            if (joint != nullptr && joint->GetGameObject() != nullptr)
            {
                SetDisableImmediateDestruction(false);
                DestroyObjectImmediate(joint);
                SetDisableImmediateDestruction(true);
            }
        }
        records.clear();
    }

    // The write-back after a step, parent bodies before their children's.
    void WritePosesBack(PhysicsManager& manager)
    {
        const TransformMessagesOff off(manager.GetColliderClassIDs(), false);
        manager.SetTransformMessagesEnabled(false);
        for (int depth = 0; depth < PhysicsManager::kDepthListCount; depth++)
        {
            RigidbodyListNode& list = manager.GetDepthList(depth);
            for (RigidbodyListNode* node = list.next; node != &list;)
            {
                RigidbodyListNode* next = node->next;
                Rigidbody* rigidbody = node->rigidbody;
                PhysicsKit::Actor* actor = rigidbody->GetActor();
                Transform* transform = RigidbodyTransform(*rigidbody);
                if (actor != nullptr && transform != nullptr && !PhysicsKit::IsSleeping(actor) && rigidbody->GetTransformDriven() == 0)
                {
                    const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(actor);
                    transform->SetPositionAndRotationNormalized(pose.position, pose.rotation);
                    Duroz::GameObject* gameObject = rigidbody->GetGameObject();
                    if (gameObject != nullptr && (gameObject->GetSupportedMessages() & 0x20) != 0)
                    {
                        Vector3f velocity = PhysicsKit::GetLinearVelocity(actor);
                        MessageData data(kMessageParameterVelocityChange, reinterpret_cast<intptr_t>(&velocity));
                        gameObject->SendMessageAny(kOnDidVelocityChange, data);
                    }
                }
                node = next;
            }
        }
        manager.SetTransformMessagesEnabled(true);
    }
}

namespace PhysicsStep
{
    void DispatchReports(PhysicsManager& manager)
    {
        const bool wasDisabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        DispatchTriggers(manager.GetTriggerRecords());
        DispatchContacts(manager.GetContactRecords());
        DispatchJointBreaks(manager.GetJointBreakRecords());
        SetDisableImmediateDestruction(wasDisabled);
    }

    void FixedStep()
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        const TimeManager* time = GetTimeManagerPtr();
        if (GetPhysicsSDK() == nullptr || manager == nullptr || time == nullptr)
            return;
        InterpolationNode& interpolated = manager->GetInterpolationList();
        for (InterpolationNode* node = interpolated.next; node != &interpolated; node = node->next)
        {
            node->skip = 0;
            const PhysicsKit::Actor* actor = node->rigidbody->GetActor();
            if (node->rigidbody->GetInterpolation() == Rigidbody::kInterpolate && actor != nullptr)
            {
                const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(actor);
                node->previousPosition = pose.position;
                node->previousRotation = pose.rotation;
            }
        }
        PhysicsKit::Simulate(GetDynamicsScene(), time->GetFixedDeltaTime());
        WritePosesBack(*manager);
        DispatchReports(*manager);
    }

    void TimeStopped()
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (GetPhysicsSDK() == nullptr || manager == nullptr)
            return;
        PhysicsKit::Simulate(GetDynamicsScene(), 0.0f);
        DispatchReports(*manager);
    }

    float InterpolationFactor(double now, double lastFixedStep, float fixedStep, float& elapsed)
    {
        // The doubles are subtracted first: after long play a float time has no fraction left.
        elapsed = (float)(now - lastFixedStep);
        const float t = elapsed / fixedStep;
        if (!(t > 0.0f))
            return 0.0f;
        return t < 1.0f ? t : 1.0f;
    }

    void Interpolate()
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        const TimeManager* time = GetTimeManagerPtr();
        if (GetPhysicsSDK() == nullptr || manager == nullptr || time == nullptr)
            return;
        float elapsed = 0.0f;
        const float t = InterpolationFactor(time->GetCurTime(), time->GetFixedTime(), time->GetFixedDeltaTime(), elapsed);
        const TransformMessagesOff off(manager->GetColliderClassIDs(), true);
        InterpolationNode& interpolated = manager->GetInterpolationList();
        for (InterpolationNode* node = interpolated.next; node != &interpolated;)
        {
            InterpolationNode* next = node->next;
            Rigidbody& rigidbody = *node->rigidbody;
            const PhysicsKit::Actor* actor = rigidbody.GetActor();
            Transform* transform = RigidbodyTransform(rigidbody);
            if (node->skip == 0 && actor != nullptr && transform != nullptr && !PhysicsKit::IsSleeping(actor))
            {
                const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(actor);
                Vector3f position;
                Quaternionf rotation;
                if (rigidbody.GetInterpolation() == Rigidbody::kExtrapolate)
                {
                    position = pose.position + PhysicsKit::GetLinearVelocity(actor) * elapsed;
                    const Vector3f spin = PhysicsKit::GetAngularVelocity(actor);
                    const float speed = Magnitude(spin);
                    Quaternionf step = Quaternionf::identity;
                    if (speed > 1e-5f)
                    {
                        const float half = elapsed * speed * 0.5f;
                        const Vector3f axis = spin * (std::sin(half) / speed);
                        step = Quaternionf(axis.x, axis.y, axis.z, std::cos(half));
                        const float length = Magnitude(step);
                        step = length < 1e-5f ? Quaternionf::identity : step / length;
                    }
                    rotation = step * pose.rotation;
                }
                else
                {
                    position = pose.position * t + node->previousPosition * (1.0f - t);
                    rotation = Slerp(node->previousRotation, pose.rotation, t);
                }
                transform->SetPositionAndRotationNormalized(position, rotation);
            }
            node = next;
        }
    }

    void FixedStart()
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (GetPhysicsSDK() == nullptr || manager == nullptr)
            return;
        InterpolationNode& interpolated = manager->GetInterpolationList();
        for (InterpolationNode* node = interpolated.next; node != &interpolated; node = node->next)
        {
            const PhysicsKit::Actor* actor = node->rigidbody->GetActor();
            Transform* transform = RigidbodyTransform(*node->rigidbody);
            if (actor == nullptr || transform == nullptr || PhysicsKit::IsSleeping(actor))
                continue;
            const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(actor);
            transform->SetPositionAndRotationSilently(pose.position, pose.rotation);
        }
    }
}
