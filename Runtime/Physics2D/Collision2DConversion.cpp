// The managed Collision2D of a 2D collision message, built from the pair's record as the
// receiver sees it: the other party's body and collider, the velocity and normals turned to point
// from the other towards the receiver, and each contact with the receiver's collider first.
#include "Runtime/Mono/Behaviours/CollisionConversionHooks.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Host/ScriptingValueRecords.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    // The cast is unchecked, so the pointer must address a Collision2DRecord, such as the pending
    // record whose address Deliver sends with kMessageParameterCollision2D. The record's
    // deliverToA has to be set by then, because it decides whose view is built.
    MonoObject* ConvertCollision2DForMessages(void* record)
    {
        return CreateScriptingCollision2D(static_cast<const Collision2DRecord*>(record));
    }
}

// Returns null when the record, the manager or either managed class is absent, or when the object
// cannot be created. Both classes are checked before anything is instantiated.
MonoObject* CreateScriptingCollision2D(const Collision2DRecord* record)
{
    MonoManager* manager = GetMonoManager();
    if (record == nullptr || manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& classes = manager->GetCommonClasses();
    if (classes.collision2D == nullptr || classes.contactPoint2D == nullptr)
        return nullptr;
    MonoObject* collision = InstantiateScriptingObject(classes.collision2D);
    if (collision == nullptr)
        return nullptr;
    const bool towardsA = record->deliverToA;
    Rigidbody2D* rigidbody = towardsA ? record->rigidbodyB : record->rigidbodyA;
    Collider2D* other = towardsA ? record->colliderB : record->colliderA;
    Collider2D* receiving = towardsA ? record->colliderA : record->colliderB;
    // The record holds B's velocity minus A's and a normal pointing from A to B, which already
    // suits B as receiver. For A both are negated: a normal of (0, 1) becomes (0, -1), and a
    // velocity of (3, 0) becomes (-3, 0).
    const float sign = towardsA ? -1.0f : 1.0f;
    const Vector2f relativeVelocity(sign * record->relativeVelocity.x, sign * record->relativeVelocity.y);
    const Vector2f normal(sign * record->normal.x, sign * record->normal.y);
    SetScriptingRecordObject(collision, "m_Rigidbody", rigidbody != nullptr ? GetScriptingObject(rigidbody) : nullptr);
    SetScriptingRecordObject(collision, "m_Collider", other != nullptr ? GetScriptingObject(other) : nullptr);
    SetScriptingRecordValue(collision, "m_RelativeVelocity", &relativeVelocity);
    // Clamped to 0..2 because PreSolve fills two point slots; a record without a manifold yields
    // an empty array.
    const int count = record->pointCount < 0 ? 0 : record->pointCount > 2 ? 2 : record->pointCount;
    MonoArray* contacts = CreateScriptingRecordArray(classes.contactPoint2D, (size_t)count);
    // One point object is refilled for each contact. Only m_Point differs between the contacts, as
    // the normal and both colliders belong to the whole pair.
    MonoObject* point = CreateScriptingValueRecord(classes.contactPoint2D);
    MonoObject* receivingObject = receiving != nullptr ? GetScriptingObject(receiving) : nullptr;
    MonoObject* otherObject = other != nullptr ? GetScriptingObject(other) : nullptr;
    // If the array or the point object could not be created, the loop is skipped and the collision
    // is still returned.
    for (int i = 0; i < count && contacts != nullptr && point != nullptr; i++)
    {
        SetScriptingRecordValue(point, "m_Point", &record->points[i]);
        SetScriptingRecordValue(point, "m_Normal", &normal);
        SetScriptingRecordObject(point, "m_Collider", receivingObject);
        SetScriptingRecordObject(point, "m_OtherCollider", otherObject);
        SetScriptingRecordArrayElement(contacts, (size_t)i, point);
    }
    SetScriptingRecordObject(collision, "m_Contacts", reinterpret_cast<MonoObject*>(contacts));
    return collision;
}

void InstallCollision2DConversion()
{
    // The setter takes two conversions together, so the first is read back and passed through
    // unchanged while the second is replaced.
    SetScriptingCollisionConversions(GetScriptingCollisionConversion(), &ConvertCollision2DForMessages);
}
