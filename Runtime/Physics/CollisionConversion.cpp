/*
 * Turns native contact data into managed objects that behaviour messages can carry. Installing
 * puts a small adapter into the scripting hooks; from then on a collision message passes its
 * record as an untyped pointer, and the adapter hands it to the converter, which fills a managed
 * object field by field. Controller hits take a separate path that is called directly and needs no
 * hook. Both paths give null when the manager, the managed class or the new instance is missing.
 */
#include "Runtime/Physics/CollisionConversion.h"

#include "Runtime/Mono/Behaviours/CollisionConversionHooks.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Host/ScriptingValueRecords.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    // Matches the hook's untyped signature, so whatever is passed must really be a ContactRecord;
    // a null record gives a null argument.
    MonoObject* ConvertCollisionForMessages(void* record)
    {
        return record != nullptr ? ConvertContactRecordToScripting(*static_cast<const ContactRecord*>(record)) : nullptr;
    }
}

MonoObject* ConvertContactRecordToScripting(const ContactRecord& record)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& classes = manager->GetCommonClasses();
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    MonoObject* collision = InstantiateScriptingObject(classes.collision);
    if (collision == nullptr)
        return nullptr;
    // The record is stored once for both bodies and side picks the receiver. For side 0 the other
    // body is entry 1, for any other value it is entry 0.
    const bool second = record.side != 0;
    const int other = second ? 0 : 1;
    // Negated for side 0 only: a stored (0, -5, 0) reaches side 0 as (0, 5, 0) and side 1
    // unchanged. The normals below flip the opposite way, for side 1 only.
    const Vector3f relativeVelocity = second ? record.relativeVelocity : -record.relativeVelocity;
    SetScriptingRecordValue(collision, "m_RelativeVelocity", &relativeVelocity);
    SetScriptingRecordObject(collision, "m_Rigidbody", GetScriptingObject(record.rigidbodies[other]));
    SetScriptingRecordObject(collision, "m_Collider", GetScriptingObject(record.colliders[other]));
    MonoArray* contacts = CreateScriptingRecordArray(classes.contactPoint, record.points.size());
    MonoObject* point = CreateScriptingValueRecord(classes.contactPoint);
    // One point record is refilled for each contact, and all four of its fields are overwritten
    // before it is stored, so nothing carries over from the previous contact. If the array or the
    // point could not be created, the loop is skipped and the collision is still returned.
    for (size_t i = 0; i < record.points.size() && contacts != nullptr && point != nullptr; i++)
    {
        const ContactPointRecord& contact = record.points[i];
        const Vector3f normal = second ? -contact.normal : contact.normal;
        SetScriptingRecordValue(point, "m_Point", &contact.point);
        SetScriptingRecordValue(point, "m_Normal", &normal);
        SetScriptingRecordObject(point, "m_ThisCollider", GetScriptingObject(second ? contact.otherCollider : contact.thisCollider));
        SetScriptingRecordObject(point, "m_OtherCollider", GetScriptingObject(second ? contact.thisCollider : contact.otherCollider));
        SetScriptingRecordArrayElement(contacts, i, point);
    }
    SetScriptingRecordObject(collision, "m_Contacts", reinterpret_cast<MonoObject*>(contacts));
    return collision;
}

void InstallCollisionConversion()
{
    // The setter takes the 3D and 2D conversions together, so the current 2D one is read and
    // passed back to keep it installed.
    SetScriptingCollisionConversions(&ConvertCollisionForMessages, GetScriptingCollisionConversion2D());
}

void RemoveCollisionConversion()
{
    // Clears the hook only while it still holds this adapter, so a conversion installed later by
    // other code survives.
    if (GetScriptingCollisionConversion() == &ConvertCollisionForMessages)
        SetScriptingCollisionConversions(nullptr, GetScriptingCollisionConversion2D());
}

MonoObject* CreateControllerColliderHitObject(Object* controller, Object* collider, const Vector3f& point, const Vector3f& normal, const Vector3f& moveDirection,
                                              float moveLength)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr || manager->GetCommonClasses().controllerColliderHit == nullptr)
        return nullptr;
    MonoObject* hit = InstantiateScriptingObject(manager->GetCommonClasses().controllerColliderHit);
    if (hit == nullptr)
        return nullptr;
    // The managed push flag is a 32-bit word.
    const int32_t push = 0;
    // Fields are found by name, so these strings must stay in step with the managed class. Plain
    // values are passed by address, which is why push is a local variable.
    SetScriptingRecordObject(hit, "m_Controller", GetScriptingObject(controller));
    SetScriptingRecordObject(hit, "m_Collider", GetScriptingObject(collider));
    SetScriptingRecordValue(hit, "m_Point", &point);
    SetScriptingRecordValue(hit, "m_Normal", &normal);
    SetScriptingRecordValue(hit, "m_MoveDirection", &moveDirection);
    SetScriptingRecordValue(hit, "m_MoveLength", &moveLength);
    SetScriptingRecordValue(hit, "m_Push", &push);
    return hit;
}
