// "RivizAdudiv.Physics", "RivizAdudiv.Rigidbody", "RivizAdudiv.ConstantForce",
// "RivizAdudiv.RaycastHit", "RivizAdudiv.PhysicMaterial", "RivizAdudiv.Collider" and the
// colliders' own classes. Every call on an instance resolves
// it with the raising resolver first; queries taking a direction find nothing for one not
// longer than 1e-5 and take it normalised otherwise.
#include "Runtime/Bindings/PhysicsBindings.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <pthread.h>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
    // A query direction must be longer than this. UnitDirection divides by the length, so the
    // limit also keeps near-zero vectors from being blown up into an arbitrary direction.
    const float kShortestDirection = 1e-5f;

    // Where the managed RaycastHit keeps each field, from the runtime; the mirror's own
    // offsets while the managed record is missing.
    struct HitLayout
    {
        // Class the offsets below were read from, and the key of the cache in RaycastHitLayout.
        // Null means that the offsets are still those of RaycastHitNative.
        MonoClass* klass = nullptr;
        // Byte offsets from the start of a record. WriteScriptingRaycastHit adds them to the
        // record's address, so a wrong one would overwrite a neighbouring field.
        int point = offsetof(RaycastHitNative, point);
        int normal = offsetof(RaycastHitNative, normal);
        int faceID = offsetof(RaycastHitNative, faceID);
        int distance = offsetof(RaycastHitNative, distance);
        int uv = offsetof(RaycastHitNative, uv);
        // The one field that holds a managed reference. It is written through StoreHitCollider,
        // while the other fields are copied as plain bytes.
        int collider = offsetof(RaycastHitNative, collider);
    };

    // Takes a pointer to member, so one function can fetch whichever common class the caller
    // names. The result is null while there is no MonoManager, and callers have to allow for that.
    MonoClass* CommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

    const HitLayout& RaycastHitLayout()
    {
        // One layout shared by all calls and returned by reference. Once it is filled, a call
        // costs the class lookup and one pointer comparison.
        static HitLayout layout;
        MonoClass* klass = CommonClass(&CommonScriptingClasses::raycastHit);
        // A null class on the very first call matches the initial null key, so the mirror's
        // default offsets are returned without any reading.
        if (klass == layout.klass)
            return layout;
        // Goes back to the mirror's offsets before reading, so nothing from a former class stays
        // behind. If the class has become null, these defaults are the final answer.
        layout = HitLayout();
        layout.klass = klass;
        // Each slot pairs the address of one offset inside the static layout with the managed
        // field's name, so the reader fills the layout in place. The strings have to match the
        // managed field names exactly.
        const ScriptingFieldOffsetSlot fields[] = { { &layout.point, "m_Point" },       { &layout.normal, "m_Normal" }, { &layout.faceID, "m_FaceID" },
                                                    { &layout.distance, "m_Distance" }, { &layout.uv, "m_UV" },         { &layout.collider, "m_Collider" } };
        // Skipped without a class: there is nothing to read from, and the defaults set above
        // stand.
        if (klass != nullptr)
            ReadScriptingValueTypeFieldOffsets(klass, fields, sizeof(fields) / sizeof(fields[0]));
        return layout;
    }

    // The end of this thread's stack, asked once per thread; a start-up value that no address
    // passes when it cannot be told.
    const char* ThreadStackEnd()
    {
        // Each thread has its own copy because each has its own stack. Null means not asked yet.
        thread_local const char* end = nullptr;
        if (end == nullptr)
        {
            // Set before the query, so a failure is remembered too and the thread does not ask
            // again. With an end of 1 the test in StoreHitCollider fails for real addresses, and
            // the collider is then stored through the barrier.
            end = reinterpret_cast<const char*>(1);
            pthread_attr_t attributes;
            if (pthread_getattr_np(pthread_self(), &attributes) == 0)
            {
                void* base = nullptr;
                size_t size = 0;
                // pthread_attr_getstack gives the lowest address and the size, so their sum is one
                // past the highest byte. A base of 0x7000 with a size of 0x1000 gives an end of
                // 0x8000.
                if (pthread_attr_getstack(&attributes, &base, &size) == 0 && base != nullptr)
                    end = static_cast<const char*>(base) + size;
                // pthread_getattr_np fills the attributes with resources that must be released, so
                // this runs whether or not the stack range could be read.
                pthread_attr_destroy(&attributes);
            }
        }
        return end;
    }

    // A hit record on this thread's stack (behaviour code's out local, the usual case) takes its
    // collider as a plain store: the collector scans stacks whole and wants no barrier for them,
    // and the barrier's entry into the runtime cost more than the rest of the record. Records
    // inside managed objects and arrays keep the barrier.
    void StoreHitCollider(char* slot, MonoObject* value)
    {
        // The stack grows downwards, so the callers' locals lie between this frame and the stack's
        // end. With a frame at 0x7f00 and an end at 0x8000, a slot at 0x7f80 gets the plain store
        // and one at 0x9000 goes through the barrier. The end itself is outside the range.
        if (slot >= static_cast<const char*>(__builtin_frame_address(0)) && slot < ThreadStackEnd())
            *reinterpret_cast<MonoObject**>(slot) = value;
        else
            StoreScriptingReference(slot, value);
    }

    void ClearHitCollider(void* record)
    {
        // Empties the collider alone, so that a failed query does not leave the caller holding the
        // collider of an earlier hit. A null record means the caller wants no details, and nothing
        // is done.
        if (record != nullptr)
            StoreHitCollider(static_cast<char*>(record) + RaycastHitLayout().collider, nullptr);
    }

    MonoArray* HitArray(const dynamic_array<RaycastHit>& hits)
    {
        // Gives null only when the managed RaycastHit class is missing. With the class there, no
        // hits give an array of length zero, so script code can loop over the result without a
        // null check.
        MonoClass* klass = CommonClass(&CommonScriptingClasses::raycastHit);
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(klass, hits.size());
        // Asked once for the whole array, since the elements are value records laid out one after
        // another and share one size.
        const int elementSize = GetScriptingValueArrayElementSize(array);
        // A size of zero or less skips the writing altogether, since element addresses could not
        // be worked out from it. Otherwise element i is filled in place, in the order the query
        // gave the hits.
        for (uint32_t i = 0; i < hits.size() && elementSize > 0; i++)
            WriteScriptingRaycastHit(ScriptingArrayElementAddressSized(array, elementSize, i), hits[i]);
        return array;
    }

    MonoArray* EmptyHitArray()
    {
        // Goes through HitArray with an empty list, so a direction that is too short gives script
        // code the same zero-length array as a query that met nothing.
        return HitArray(dynamic_array<RaycastHit>(kMemTempAlloc));
    }

    MonoArray* ColliderArray(const dynamic_array<Collider*>& colliders)
    {
        // Follows the same rule as HitArray: null without the managed class, else one element for
        // each collider in the query's order.
        MonoClass* klass = CommonClass(&CommonScriptingClasses::collider);
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(klass, colliders.size());
        // The elements here are references and not value records, so each is stored with
        // ScriptingArraySetObject instead of being written at an element address.
        for (uint32_t i = 0; i < colliders.size(); i++)
            ScriptingArraySetObject(array, i, GetScriptingObject(colliders[i]));
        return array;
    }

    // The direction check of every query: false for one too short, else it is made a unit one.
    bool UnitDirection(const Vector3f* direction, Vector3f& unit)
    {
        // A null direction counts as length zero, so it fails the test below in the same way as a
        // zero vector.
        const float length = direction != nullptr ? Magnitude(*direction) : 0.0f;
        // Written as a negated comparison so that a NaN length is refused as well: NaN > 1e-5 is
        // false. A length exactly at the limit is refused too, and unit is then left as it was.
        if (!(length > kShortestDirection))
            return false;
        // For (0, 0, 2) the length is 2 and unit becomes (0, 0, 1). Only callers that got true may
        // use unit.
        unit = *direction / length;
        return true;
    }

    // Vectors arrive from managed code by address. A null address is read as a default-constructed
    // Vector3f, so the bindings can pass arguments on without testing each one.
    Vector3f In(const Vector3f* value) { return value != nullptr ? *value : Vector3f(); }
    // The rotation overload falls back to the identity, so a null pointer means no rotation.
    Quaternionf In(const Quaternionf* value) { return value != nullptr ? *value : Quaternionf::identity; }

    // Counterpart of In for results. A null slot drops the value, but the argument has been
    // computed by then, so the getter behind it runs either way.
    template<class T>
    void Out(T* slot, const T& value)
    {
        if (slot != nullptr)
            *slot = value;
    }

    // RivizAdudiv.Physics.

    void Physics_INTERNAL_get_gravity(Vector3f* value)
    {
        // The settings live in the PhysicsManager, which may be absent. In that case the getters
        // in this group give a fixed value and the setters do nothing, and neither raises an
        // error.
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        Out(value, manager != nullptr ? manager->GetGravity() : Vector3f());
    }
    void Physics_INTERNAL_set_gravity(const Vector3f* value)
    {
        // Without a manager the new gravity is dropped and not kept for later, so a later read
        // does not see it.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetGravity(In(value));
    }
    float Physics_get_minPenetrationForPenalty()
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetMinPenetrationForPenalty() : 1.0f;
    }
    void Physics_set_minPenetrationForPenalty(float value)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetMinPenetrationForPenalty(value);
    }
    float Physics_get_bounceThreshold()
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetBounceThreshold() : 0.0f;
    }
    void Physics_set_bounceThreshold(float value)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetBounceThreshold(value);
    }
    float Physics_get_sleepVelocity()
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetSleepVelocity() : 0.0f;
    }
    void Physics_set_sleepVelocity(float value)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetSleepVelocity(value);
    }
    float Physics_get_sleepAngularVelocity()
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetSleepAngularVelocity() : 0.0f;
    }
    void Physics_set_sleepAngularVelocity(float value)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetSleepAngularVelocity(value);
    }
    float Physics_get_maxAngularVelocity()
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetMaxAngularVelocity() : 0.0f;
    }
    void Physics_set_maxAngularVelocity(float value)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetMaxAngularVelocity(value);
    }
    int Physics_get_solverIterationCount()
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetSolverIterationCount() : 0;
    }
    void Physics_set_solverIterationCount(int value)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetSolverIterationCount(value);
    }
    // Kept for old code: the kit has no such force.
    float Physics_get_penetrationPenaltyForce() { return 0.0f; }
    // The value is thrown away: setting 5 and reading it back gives 0. The pair stays in
    // kPhysicsBindings, so the managed names still find a function.
    void Physics_set_penetrationPenaltyForce(float) {}

    MonoBoolean Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, RaycastHitNative* hit, float distance, int layerMask)
    {
        Vector3f unit;
        RaycastHit found;
        // The order matters: UnitDirection fills unit, and the && keeps the query from running
        // with an unfilled one. The cast keeps the mask's bits, so a managed mask of -1 becomes
        // 0xFFFFFFFF, with all 32 layer bits set.
        if (UnitDirection(direction, unit) && SceneQueries::Raycast(Ray(In(origin), unit), found, distance, (uint32_t)layerMask))
        {
            // The result is gathered in a native RaycastHit first and copied to the managed record
            // only once the hit is certain.
            WriteScriptingRaycastHit(hit, found);
            return 1;
        }
        // A miss leaves the record as it was but for its collider; a hit writes every field, so
        // only a miss pays for the cleared reference.
        ClearHitCollider(hit);
        return 0;
    }
    MonoBoolean Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
    {
        Vector3f unit;
        // Yes or no only, with no record to fill or clear. The && binds tighter than the ?:, so a
        // direction that is too short gives 0 without a query.
        return UnitDirection(direction, unit) && SceneQueries::RaycastTest(Ray(In(origin), unit), distance, (uint32_t)layerMask) ? 1 : 0;
    }
    MonoArray* Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
    {
        Vector3f unit;
        // A bad direction is answered with an empty array and not with null, which matches what
        // the query gives when nothing lies in the way.
        if (!UnitDirection(direction, unit))
            return EmptyHitArray();
        return HitArray(SceneQueries::RaycastAll(Ray(In(origin), unit), distance, (uint32_t)layerMask));
    }
    MonoBoolean Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction, RaycastHitNative* hit,
                                                           float distance, int layerMask)
    {
        Vector3f unit;
        // Checked before any other work. The two points and the radius are passed on unchecked, so
        // limits on them are a matter for SceneQueries.
        if (!UnitDirection(direction, unit))
            return 0;
        RaycastHit found;
        if (!SceneQueries::CapsuleCast(In(point1), In(point2), radius, unit, found, distance, (uint32_t)layerMask))
            return 0;
        // Reached only after a hit, so the record is not written before this point.
        WriteScriptingRaycastHit(hit, found);
        return 1;
    }
    MonoArray* Physics_INTERNAL_CALL_CapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction, float distance, int layerMask)
    {
        Vector3f unit;
        // Same answer as RaycastAll for a direction that is too short: a zero-length array, and no
        // query is run.
        if (!UnitDirection(direction, unit))
            return EmptyHitArray();
        return HitArray(SceneQueries::CapsuleCastAll(In(point1), In(point2), radius, unit, distance, (uint32_t)layerMask));
    }
    MonoArray* Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* center, float radius, int layerMask)
    {
        // No direction is involved, so there is no length check. The result is an array of
        // colliders and not of hit records, because an overlap has no point or distance to report.
        return ColliderArray(SceneQueries::OverlapSphere(In(center), radius, (uint32_t)layerMask));
    }
    MonoBoolean Physics_INTERNAL_CALL_CheckSphere(const Vector3f* center, float radius, int layerMask)
    {
        // Asks the same kind of question as OverlapSphere but wants only whether something is
        // there, so no managed array is allocated.
        return SceneQueries::CheckSphere(In(center), radius, (uint32_t)layerMask) ? 1 : 0;
    }
    MonoBoolean Physics_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask)
    {
        return SceneQueries::CheckCapsule(In(start), In(end), radius, (uint32_t)layerMask) ? 1 : 0;
    }
    void Physics_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, MonoBoolean ignore)
    {
        // Both arguments are colliders that must exist, so both go through the raising resolver.
        // The first is settled before the second is looked at, so one call does not try to raise
        // for both.
        Collider* first = ScriptingObjectToObjectOrRaise<Collider>(collider1);
        if (first == nullptr)
            return;
        Collider* second = ScriptingObjectToObjectOrRaise<Collider>(collider2);
        if (second == nullptr)
            return;
        // The manager takes references, which is why both pointers are tested above. ignore may
        // hold other values than 1, so it is compared with 0 to get a true bool.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->IgnoreCollision(*first, *second, ignore != 0);
    }
    void Physics_IgnoreLayerCollision(int layer1, int layer2, MonoBoolean ignore)
    {
        // The layer numbers are passed on as they come, with no range check here. A change made
        // while there is no manager is lost.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->IgnoreLayerCollision(layer1, layer2, ignore != 0);
    }
    MonoBoolean Physics_GetIgnoreLayerCollision(int layer1, int layer2)
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        // Without a manager the answer is 0, meaning that the two layers are not set to ignore
        // each other.
        return manager != nullptr && manager->GetIgnoreLayerCollision(layer1, layer2) ? 1 : 0;
    }

    // RivizAdudiv.Rigidbody.

    Rigidbody* Body(MonoObject* self)
    {
        // Shared entry of the Rigidbody calls. Callers still test the result, because raising does
        // not spare them a null: a getter then leaves its slot alone or gives zero, and a setter
        // does nothing.
        return ScriptingObjectToObjectOrRaise<Rigidbody>(self);
    }

// Makes the getter and setter of a vector property, which cross the boundary by address. For
// velocity it defines Rigidbody_INTERNAL_get_velocity and Rigidbody_INTERNAL_set_velocity. When
// the body cannot be resolved, the caller's slot keeps what it held.
#define DUROZ_BODY_VECTOR_PROPERTY(name, getter, setter)                           \
    void Rigidbody_INTERNAL_get_##name(MonoObject* self, Vector3f* value)          \
    {                                                                              \
        if (Rigidbody* body = Body(self))                                          \
            Out(value, body->getter());                                            \
    }                                                                              \
    void Rigidbody_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)    \
    {                                                                              \
        if (Rigidbody* body = Body(self))                                          \
            body->setter(In(value));                                               \
    }
// For numbers, passed and returned by value. The casts turn the native result into the type the
// managed side declares, and an unresolved body reads as zero. The generated names lack the
// INTERNAL_ part that the vector macro adds.
#define DUROZ_BODY_PROPERTY(name, type, getter, setter)                            \
    type Rigidbody_get_##name(MonoObject* self)                                    \
    {                                                                              \
        const Rigidbody* body = Body(self);                                        \
        return body != nullptr ? (type)body->getter() : (type)0;                   \
    }                                                                              \
    void Rigidbody_set_##name(MonoObject* self, type value)                        \
    {                                                                              \
        if (Rigidbody* body = Body(self))                                          \
            body->setter(value);                                                   \
    }
// For flags. A MonoBoolean is an integer and not a C++ bool, so reading yields exactly 1 or 0, and
// writing treats anything but 0 as true.
#define DUROZ_BODY_FLAG_PROPERTY(name, getter, setter)                             \
    MonoBoolean Rigidbody_get_##name(MonoObject* self)                             \
    {                                                                              \
        const Rigidbody* body = Body(self);                                        \
        return body != nullptr && body->getter() ? 1 : 0;                          \
    }                                                                              \
    void Rigidbody_set_##name(MonoObject* self, MonoBoolean value)                 \
    {                                                                              \
        if (Rigidbody* body = Body(self))                                          \
            body->setter(value != 0);                                              \
    }

    // A name given here must also stand in kRigidbodyBindings, since these lines only define the
    // functions. constraints, collisionDetectionMode and interpolation cross as plain ints, and
    // their setters receive the number unchecked.
    DUROZ_BODY_VECTOR_PROPERTY(velocity, GetVelocity, SetVelocity)
    DUROZ_BODY_VECTOR_PROPERTY(angularVelocity, GetAngularVelocity, SetAngularVelocity)
    DUROZ_BODY_VECTOR_PROPERTY(centerOfMass, GetCenterOfMass, SetCenterOfMass)
    DUROZ_BODY_VECTOR_PROPERTY(inertiaTensor, GetInertiaTensor, SetInertiaTensor)
    DUROZ_BODY_VECTOR_PROPERTY(position, GetPosition, SetPosition)
    DUROZ_BODY_PROPERTY(drag, float, GetDrag, SetDrag)
    DUROZ_BODY_PROPERTY(angularDrag, float, GetAngularDrag, SetAngularDrag)
    DUROZ_BODY_PROPERTY(mass, float, GetMass, SetMass)
    DUROZ_BODY_PROPERTY(constraints, int, GetConstraints, SetConstraints)
    DUROZ_BODY_PROPERTY(collisionDetectionMode, int, GetCollisionDetectionMode, SetCollisionDetectionMode)
    DUROZ_BODY_PROPERTY(interpolation, int, GetInterpolation, SetInterpolation)
    DUROZ_BODY_PROPERTY(solverIterationCount, int, GetSolverIterationCount, SetSolverIterationCount)
    DUROZ_BODY_PROPERTY(sleepVelocity, float, GetSleepVelocity, SetSleepVelocity)
    DUROZ_BODY_PROPERTY(sleepAngularVelocity, float, GetSleepAngularVelocity, SetSleepAngularVelocity)
    DUROZ_BODY_PROPERTY(maxAngularVelocity, float, GetMaxAngularVelocity, SetMaxAngularVelocity)
    DUROZ_BODY_FLAG_PROPERTY(useGravity, GetUseGravity, SetUseGravity)
    DUROZ_BODY_FLAG_PROPERTY(isKinematic, GetIsKinematic, SetIsKinematic)
    DUROZ_BODY_FLAG_PROPERTY(freezeRotation, GetFreezeRotation, SetFreezeRotation)
    DUROZ_BODY_FLAG_PROPERTY(detectCollisions, GetDetectCollisions, SetDetectCollisions)
    DUROZ_BODY_FLAG_PROPERTY(useConeFriction, GetUseConeFriction, SetUseConeFriction)

#undef DUROZ_BODY_VECTOR_PROPERTY
#undef DUROZ_BODY_PROPERTY
#undef DUROZ_BODY_FLAG_PROPERTY

    void Rigidbody_INTERNAL_get_worldCenterOfMass(MonoObject* self, Vector3f* value)
    {
        // Has a getter and no setter, so it is written out by hand; the vector macro would also
        // have defined a setter.
        if (Rigidbody* body = Body(self))
            Out(value, body->GetWorldCenterOfMass());
    }
    void Rigidbody_INTERNAL_get_inertiaTensorRotation(MonoObject* self, Quaternionf* value)
    {
        // The rotation properties are spelled out because the vector macro is fixed to Vector3f.
        // Out and In work for Quaternionf too, through the template and the overload.
        if (Rigidbody* body = Body(self))
            Out(value, body->GetInertiaTensorRotation());
    }
    void Rigidbody_INTERNAL_set_inertiaTensorRotation(MonoObject* self, const Quaternionf* value)
    {
        // A null rotation arrives here as the identity and not as an all-zero quaternion, which
        // would not be a rotation.
        if (Rigidbody* body = Body(self))
            body->SetInertiaTensorRotation(In(value));
    }
    void Rigidbody_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
    {
        if (Rigidbody* body = Body(self))
            Out(value, body->GetRotation());
    }
    void Rigidbody_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
    {
        if (Rigidbody* body = Body(self))
            body->SetRotation(In(value));
    }
    void Rigidbody_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector3f* position)
    {
        // Calls a different native method from the position property's setter, so the two must not
        // be merged even though their parameters look alike.
        if (Rigidbody* body = Body(self))
            body->MovePosition(In(position));
    }
    void Rigidbody_INTERNAL_CALL_MoveRotation(MonoObject* self, const Quaternionf* rotation)
    {
        if (Rigidbody* body = Body(self))
            body->MoveRotation(In(rotation));
    }
    void Rigidbody_INTERNAL_CALL_SetDensity(MonoObject* self, float density)
    {
        if (Rigidbody* body = Body(self))
            body->SetDensity(density);
    }
    void Rigidbody_INTERNAL_CALL_AddForce(MonoObject* self, const Vector3f* force, int mode)
    {
        // mode is the managed enum's number, handed over unchecked. The same holds for the other
        // force and torque calls below.
        if (Rigidbody* body = Body(self))
            body->AddForce(In(force), mode);
    }
    void Rigidbody_INTERNAL_CALL_AddRelativeForce(MonoObject* self, const Vector3f* force, int mode)
    {
        if (Rigidbody* body = Body(self))
            body->AddRelativeForce(In(force), mode);
    }
    void Rigidbody_INTERNAL_CALL_AddTorque(MonoObject* self, const Vector3f* torque, int mode)
    {
        if (Rigidbody* body = Body(self))
            body->AddTorque(In(torque), mode);
    }
    void Rigidbody_INTERNAL_CALL_AddRelativeTorque(MonoObject* self, const Vector3f* torque, int mode)
    {
        if (Rigidbody* body = Body(self))
            body->AddRelativeTorque(In(torque), mode);
    }
    void Rigidbody_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
    {
        if (Rigidbody* body = Body(self))
            body->AddForceAtPosition(In(force), In(position), mode);
    }
    void Rigidbody_INTERNAL_CALL_AddExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius, float upwardsModifier, int mode)
    {
        // Only the position comes by address; the force, radius and upwards modifier are plain
        // numbers. A null position is replaced as in the other calls, and the rest goes through in
        // the native method's order.
        if (Rigidbody* body = Body(self))
            body->AddExplosionForce(force, In(position), radius, upwardsModifier, mode);
    }
    void Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position, Vector3f* value)
    {
        // An unresolved body ends the call before the slot is touched, so the caller keeps its
        // former value there.
        Rigidbody* body = Body(self);
        if (body == nullptr)
            return;
        Out(value, body->ClosestPointOnBounds(In(position)));
    }
    void Rigidbody_INTERNAL_CALL_GetRelativePointVelocity(MonoObject* self, const Vector3f* localPoint, Vector3f* value)
    {
        // The point is read through In and the velocity goes back through the slot, since a
        // Vector3f result is not returned by value in these calls.
        if (Rigidbody* body = Body(self))
            Out(value, body->GetRelativePointVelocity(In(localPoint)));
    }
    void Rigidbody_INTERNAL_CALL_GetPointVelocity(MonoObject* self, const Vector3f* worldPoint, Vector3f* value)
    {
        if (Rigidbody* body = Body(self))
            Out(value, body->GetPointVelocity(In(worldPoint)));
    }
    void Rigidbody_INTERNAL_CALL_Sleep(MonoObject* self)
    {
        if (Rigidbody* body = Body(self))
            body->Sleep();
    }
    MonoBoolean Rigidbody_INTERNAL_CALL_IsSleeping(MonoObject* self)
    {
        const Rigidbody* body = Body(self);
        // An unresolved body reads as not sleeping. The null test has to come first, since the &&
        // is what guards the call.
        return body != nullptr && body->IsSleeping() ? 1 : 0;
    }
    void Rigidbody_INTERNAL_CALL_WakeUp(MonoObject* self)
    {
        if (Rigidbody* body = Body(self))
            body->WakeUp();
    }
    MonoBoolean Rigidbody_INTERNAL_CALL_SweepTest(MonoObject* self, const Vector3f* direction, RaycastHitNative* hit, float distance)
    {
        // The body is resolved before the direction is checked, so a dead object is reported even
        // when the direction would have been refused.
        const Rigidbody* body = Body(self);
        if (body == nullptr)
            return 0;
        Vector3f unit;
        if (!UnitDirection(direction, unit))
            return 0;
        RaycastHit found;
        // The body sweeps itself, so no origin or shape is passed. unit has been filled by the
        // check above.
        if (!body->SweepTest(unit, distance, found))
            return 0;
        WriteScriptingRaycastHit(hit, found);
        return 1;
    }
    MonoArray* Rigidbody_INTERNAL_CALL_SweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
    {
        // The two early exits differ: an unresolved body gives null, while a direction that is too
        // short gives an empty array.
        const Rigidbody* body = Body(self);
        if (body == nullptr)
            return nullptr;
        Vector3f unit;
        if (!UnitDirection(direction, unit))
            return EmptyHitArray();
        // The native call fills a temporary list, which HitArray copies into managed memory before
        // the list goes out of scope.
        dynamic_array<RaycastHit> hits(kMemTempAlloc);
        body->SweepTestAll(unit, distance, hits);
        return HitArray(hits);
    }

    // RivizAdudiv.ConstantForce: the fields alone.

#define DUROZ_CONSTANT_FORCE_VECTOR(name, getter, setter)                             \
    void ConstantForce_INTERNAL_get_##name(MonoObject* self, Vector3f* value)         \
    {                                                                                 \
        if (ConstantForce* force = ScriptingObjectToObjectOrRaise<ConstantForce>(self)) \
            Out(value, force->getter());                                              \
    }                                                                                 \
    void ConstantForce_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)   \
    {                                                                                 \
        if (ConstantForce* force = ScriptingObjectToObjectOrRaise<ConstantForce>(self)) \
            force->setter(In(value));                                                 \
    }

    // Each line defines the INTERNAL_get_ and INTERNAL_set_ functions that kConstantForceBindings
    // lists under the same name. The object is resolved again on each call, so no pointer to the
    // component is kept between calls.
    DUROZ_CONSTANT_FORCE_VECTOR(force, GetForce, SetForce)
    DUROZ_CONSTANT_FORCE_VECTOR(relativeForce, GetRelativeForce, SetRelativeForce)
    DUROZ_CONSTANT_FORCE_VECTOR(torque, GetTorque, SetTorque)
    DUROZ_CONSTANT_FORCE_VECTOR(relativeTorque, GetRelativeTorque, SetRelativeTorque)

#undef DUROZ_CONSTANT_FORCE_VECTOR

    // RivizAdudiv.RaycastHit.

    Vector2f RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord(MonoObject* collider, const Vector2f* barycentric, const Vector3f* point, int faceID, int channel)
    {
        // Uses the resolver that does not raise, because a hit may well have no collider. Script
        // code then reads (0, 0) and gets no exception.
        const Collider* resolved = ScriptingObjectToObject<Collider>(collider);
        if (resolved == nullptr)
            return Vector2f(0.0f, 0.0f);
        // barycentric is a Vector2f, which In has no overload for, so its null case is handled on
        // the spot. The cast turns a faceID of -1 into 0xFFFFFFFF, the largest unsigned index.
        return SceneQueries::GetTextureCoord(resolved, barycentric != nullptr ? *barycentric : Vector2f(), In(point), (uint32_t)faceID, channel);
    }

    // RivizAdudiv.PhysicMaterial.

    PhysicMaterial* PhysicMaterialOf(MonoObject* self)
    {
        // The material counterpart of Body, with the same rule for callers: test for null before
        // use.
        return ScriptingObjectToObjectOrRaise<PhysicMaterial>(self);
    }

    void PhysicMaterial_Internal_CreateDynamicsMaterial(MonoObject* self, MonoString* name)
    {
        // Runs when script code makes a material: the managed object exists already, and this
        // gives it a native one. Creating, naming and binding happen in that order, so the managed
        // object is not tied to a material without its name.
        PhysicMaterial* material = CreateObjectFromCode<PhysicMaterial>(kAwakeCreatedByCode, kMemBaseObject);
        if (material == nullptr)
            return;
        // The converted string is a temporary that lives until the end of this statement, so its
        // c_str pointer is valid for the whole of SetName. Keeping that pointer in a variable for
        // later would leave it dangling.
        material->SetName(name != nullptr ? ScriptingStringToUTF8(name).c_str() : "");
        // Ties the managed object to the new material. From here on PhysicMaterialOf can resolve
        // self, which the property calls below depend on.
        if (self != nullptr)
            BindScriptingObject(self, material);
    }

// The same pattern as the number properties of the Rigidbody: the getter casts to the managed type
// and gives zero for an unresolved material, and the setter does nothing then.
#define DUROZ_MATERIAL_PROPERTY(name, type, getter, setter)                \
    type PhysicMaterial_get_##name(MonoObject* self)                       \
    {                                                                      \
        const PhysicMaterial* material = PhysicMaterialOf(self);                   \
        return material != nullptr ? (type)material->getter() : (type)0;   \
    }                                                                      \
    void PhysicMaterial_set_##name(MonoObject* self, type value)           \
    {                                                                      \
        if (PhysicMaterial* material = PhysicMaterialOf(self))                     \
            material->setter(value);                                       \
    }

    // Adding a property takes a line here and one in kPhysicMaterialBindings. The two combine
    // settings cross as ints.
    DUROZ_MATERIAL_PROPERTY(dynamicFriction, float, GetDynamicFriction, SetDynamicFriction)
    DUROZ_MATERIAL_PROPERTY(staticFriction, float, GetStaticFriction, SetStaticFriction)
    DUROZ_MATERIAL_PROPERTY(bounciness, float, GetBounciness, SetBounciness)
    DUROZ_MATERIAL_PROPERTY(dynamicFriction2, float, GetDynamicFriction2, SetDynamicFriction2)
    DUROZ_MATERIAL_PROPERTY(staticFriction2, float, GetStaticFriction2, SetStaticFriction2)
    DUROZ_MATERIAL_PROPERTY(frictionCombine, int, GetFrictionCombine, SetFrictionCombine)
    DUROZ_MATERIAL_PROPERTY(bounceCombine, int, GetBounceCombine, SetBounceCombine)

#undef DUROZ_MATERIAL_PROPERTY

    void PhysicMaterial_INTERNAL_get_frictionDirection2(MonoObject* self, Vector3f* value)
    {
        // A vector, so it goes by address and under INTERNAL_ names, unlike the properties made by
        // the macro above.
        if (PhysicMaterial* material = PhysicMaterialOf(self))
            Out(value, material->GetFrictionDirection2());
    }
    void PhysicMaterial_INTERNAL_set_frictionDirection2(MonoObject* self, const Vector3f* value)
    {
        if (PhysicMaterial* material = PhysicMaterialOf(self))
            material->SetFrictionDirection2(In(value));
    }

    // RivizAdudiv.Collider and the colliders' own classes.

    MonoBoolean Collider_get_enabled(MonoObject* self)
    {
        // Resolved as the base type Collider, so the calls in this group serve the derived
        // collider classes too.
        const Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self);
        return collider != nullptr && collider->GetEnabled() ? 1 : 0;
    }
    void Collider_set_enabled(MonoObject* self, MonoBoolean value)
    {
        if (Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self))
            collider->SetEnabled(value != 0);
    }
    MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
    {
        const Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self);
        // An unresolved collider gives null. Otherwise the native body is turned into its managed
        // object before it is returned.
        return collider != nullptr ? GetScriptingObject(collider->GetAttachedRigidbody()) : nullptr;
    }
    MonoBoolean Collider_get_isTrigger(MonoObject* self)
    {
        const Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self);
        return collider != nullptr && collider->GetIsTrigger() ? 1 : 0;
    }
    void Collider_set_isTrigger(MonoObject* self, MonoBoolean value)
    {
        if (Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self))
            collider->SetIsTrigger(value != 0);
    }
    // The collider's own instance of its material, made (and taken) on first asking.
    MonoObject* Collider_get_material(MonoObject* self)
    {
        // Reading this property can change the collider, which is why the pointer is not const
        // here, unlike in the sharedMaterial getter.
        Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self);
        if (collider == nullptr)
            return nullptr;
        PhysicMaterial* current = collider->GetMaterial();
        PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(current, collider->GetInstanceID());
        // Skipping the store when nothing changed spares the collider a needless SetMaterial. When
        // it did change, the store is what makes later edits of the returned material act on this
        // collider.
        if (own != current)
            collider->SetMaterial(PPtr<PhysicMaterial>(own));
        return GetScriptingObject(own);
    }
    void Collider_set_material(MonoObject* self, MonoObject* material)
    {
        // Serves both set_material and set_sharedMaterial in kColliderBindings. The collider must
        // resolve, but the material goes through the resolver that does not raise, so script code
        // may pass null for no material.
        if (Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self))
            collider->SetMaterial(PPtr<PhysicMaterial>(ScriptingObjectToObject<PhysicMaterial>(material)));
    }
    MonoObject* Collider_get_sharedMaterial(MonoObject* self)
    {
        const Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self);
        // Hands out the collider's current material without making an instance, so changes made
        // through it reach whatever else uses that material.
        return collider != nullptr ? GetScriptingObject(collider->GetMaterial()) : nullptr;
    }
    void Collider_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position, Vector3f* value)
    {
        Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self);
        if (collider == nullptr)
            return;
        Vector3f closest;
        // The native method reports the squared distance as well. Managed code is not given it, so
        // it is dropped after the call.
        float sqrDistance = 0.0f;
        collider->ClosestPointOnBounds(In(position), closest, sqrDistance);
        Out(value, closest);
    }
    void Collider_INTERNAL_get_bounds(MonoObject* self, AABB* value)
    {
        // The bounds go back by address like the vectors; Out is a template and takes an AABB just
        // as well.
        if (Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self))
            Out(value, collider->GetBounds());
    }
    MonoBoolean Collider_INTERNAL_CALL_Internal_Raycast(MonoObject* self, const Ray* ray, RaycastHitNative* hit, float distance)
    {
        Collider* collider = ScriptingObjectToObjectOrRaise<Collider>(self);
        if (collider == nullptr)
            return 0;
        // Cleared before the ray is looked at, so that both a null ray and a miss leave no old
        // collider in the record. On a hit the field is written again below.
        ClearHitCollider(hit);
        RaycastHit found;
        // The ray goes to the collider as given; UnitDirection is not run on it. The null test
        // comes first because the call dereferences ray.
        if (ray == nullptr || !collider->Raycast(*ray, distance, found))
            return 0;
        // Only this collider was asked, so it is set as the one hit whatever the native call left
        // in the field. Managed code reads the collider from this record.
        found.collider = collider;
        WriteScriptingRaycastHit(hit, found);
        return 1;
    }

// klass is both the type that self is resolved as and the first part of the function name:
// BoxCollider with center gives BoxCollider_INTERNAL_get_center. An unresolved object leaves the
// slot unwritten.
#define DUROZ_COLLIDER_VECTOR(klass, name, getter, setter)                            \
    void klass##_INTERNAL_get_##name(MonoObject* self, Vector3f* value)              \
    {                                                                                \
        if (klass* collider = ScriptingObjectToObjectOrRaise<klass>(self))           \
            Out(value, collider->getter());                                          \
    }                                                                                \
    void klass##_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)        \
    {                                                                                \
        if (klass* collider = ScriptingObjectToObjectOrRaise<klass>(self))           \
            collider->setter(In(value));                                             \
    }
// The by-value partner of the macro above. The names have no INTERNAL_ part, so SphereCollider
// with radius gives SphereCollider_get_radius, and the binding table has to use the matching form.
#define DUROZ_COLLIDER_VALUE(klass, name, type, getter, setter)                       \
    type klass##_get_##name(MonoObject* self)                                        \
    {                                                                                \
        const klass* collider = ScriptingObjectToObjectOrRaise<klass>(self);         \
        return collider != nullptr ? (type)collider->getter() : (type)0;             \
    }                                                                                \
    void klass##_set_##name(MonoObject* self, type value)                            \
    {                                                                                \
        if (klass* collider = ScriptingObjectToObjectOrRaise<klass>(self))           \
            collider->setter(value);                                                 \
    }

    // Properties with the same name in several classes are still separate functions, each
    // resolving self as its own class. A line added here also needs one in kColliderBindings, or
    // in kWheelColliderBindings for the wheel.
    DUROZ_COLLIDER_VECTOR(BoxCollider, center, GetCenter, SetCenter)
    DUROZ_COLLIDER_VECTOR(BoxCollider, size, GetSize, SetSize)
    DUROZ_COLLIDER_VECTOR(SphereCollider, center, GetCenter, SetCenter)
    DUROZ_COLLIDER_VALUE(SphereCollider, radius, float, GetRadius, SetRadius)
    DUROZ_COLLIDER_VECTOR(CapsuleCollider, center, GetCenter, SetCenter)
    DUROZ_COLLIDER_VALUE(CapsuleCollider, radius, float, GetRadius, SetRadius)
    DUROZ_COLLIDER_VALUE(CapsuleCollider, height, float, GetHeight, SetHeight)
    DUROZ_COLLIDER_VALUE(CapsuleCollider, direction, int, GetDirection, SetDirection)
    DUROZ_COLLIDER_VECTOR(RaycastCollider, center, GetCenter, SetCenter)
    DUROZ_COLLIDER_VALUE(RaycastCollider, length, float, GetLength, SetLength)
    DUROZ_COLLIDER_VECTOR(CharacterController, center, GetCenter, SetCenter)
    DUROZ_COLLIDER_VALUE(CharacterController, radius, float, GetRadius, SetRadius)
    DUROZ_COLLIDER_VALUE(CharacterController, height, float, GetHeight, SetHeight)
    DUROZ_COLLIDER_VALUE(CharacterController, slopeLimit, float, GetSlopeLimit, SetSlopeLimit)
    DUROZ_COLLIDER_VALUE(CharacterController, stepOffset, float, GetStepOffset, SetStepOffset)

    DUROZ_COLLIDER_VECTOR(WheelCollider, center, GetCenter, SetCenter)
    DUROZ_COLLIDER_VALUE(WheelCollider, radius, float, GetRadius, SetRadius)
    DUROZ_COLLIDER_VALUE(WheelCollider, suspensionDistance, float, GetSuspensionDistance, SetSuspensionDistance)
    DUROZ_COLLIDER_VALUE(WheelCollider, mass, float, GetMass, SetMass)
    DUROZ_COLLIDER_VALUE(WheelCollider, motorTorque, float, GetMotorTorque, SetMotorTorque)
    DUROZ_COLLIDER_VALUE(WheelCollider, brakeTorque, float, GetBrakeTorque, SetBrakeTorque)
    DUROZ_COLLIDER_VALUE(WheelCollider, steerAngle, float, GetSteerAngle, SetSteerAngle)

#undef DUROZ_COLLIDER_VECTOR
#undef DUROZ_COLLIDER_VALUE

    // Spring and curves are copied whole.
#define DUROZ_WHEEL_RECORD(name, type, getter, setter)                                \
    void WheelCollider_INTERNAL_get_##name(MonoObject* self, type* value)            \
    {                                                                                \
        const WheelCollider* wheel = ScriptingObjectToObjectOrRaise<WheelCollider>(self); \
        if (wheel != nullptr && value != nullptr)                                    \
            *value = wheel->getter();                                                \
    }                                                                                \
    void WheelCollider_INTERNAL_set_##name(MonoObject* self, const type* value)      \
    {                                                                                \
        if (WheelCollider* wheel = ScriptingObjectToObjectOrRaise<WheelCollider>(self)) \
            wheel->setter(value != nullptr ? *value : type());                       \
    }
    DUROZ_WHEEL_RECORD(suspensionSpring, JointSpring, GetSuspensionSpring, SetSuspensionSpring)
    DUROZ_WHEEL_RECORD(forwardFriction, WheelFrictionCurve, GetForwardFriction, SetForwardFriction)
    DUROZ_WHEEL_RECORD(sidewaysFriction, WheelFrictionCurve, GetSidewaysFriction, SetSidewaysFriction)
#undef DUROZ_WHEEL_RECORD

    MonoBoolean WheelCollider_get_isGrounded(MonoObject* self)
    {
        const WheelCollider* wheel = ScriptingObjectToObjectOrRaise<WheelCollider>(self);
        // An unresolved wheel reads as not on the ground, the same value as for a wheel in the
        // air.
        return wheel != nullptr && wheel->IsGrounded() ? 1 : 0;
    }
    float WheelCollider_get_rpm(MonoObject* self)
    {
        const WheelCollider* wheel = ScriptingObjectToObjectOrRaise<WheelCollider>(self);
        // Read-only: there is a getter alone, and an unresolved wheel reads as 0.
        return wheel != nullptr ? wheel->GetRpm() : 0.0f;
    }
    MonoBoolean WheelCollider_GetGroundHit(MonoObject* self, WheelHitNative* hit)
    {
        const WheelCollider* wheel = ScriptingObjectToObjectOrRaise<WheelCollider>(self);
        WheelGroundHit found;
        // The null test guards the native call. When the wheel touches nothing the answer is 0 and
        // the caller's record is not touched.
        if (wheel == nullptr || !wheel->GetGroundHit(found))
            return 0;
        // A null record is allowed: the caller still learns that there is a ground hit, only
        // without the details.
        if (hit != nullptr)
        {
            // Fields are set through the mirror struct and not through looked-up offsets as for
            // RaycastHit, so WheelHitNative has to agree with the managed record field by field.
            hit->point = found.point;
            hit->normal = found.normal;
            hit->forwardDirection = found.forwardDir;
            hit->sidewaysDirection = found.sidewaysDir;
            hit->force = found.force;
            hit->forwardSlip = found.forwardSlip;
            hit->sidewaysSlip = found.sidewaysSlip;
            // The one managed reference in the record. It takes the barrier store wherever the
            // record lies, without the stack test that StoreHitCollider makes.
            StoreScriptingReference(&hit->collider, GetScriptingObject(found.collider));
        }
        return 1;
    }

    MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
    {
        const MeshCollider* collider = ScriptingObjectToObjectOrRaise<MeshCollider>(self);
        // Gives the mesh the collider refers to, without making a copy of its own as the material
        // getter does.
        return collider != nullptr ? GetScriptingObject(collider->GetSharedMesh()) : nullptr;
    }
    void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* mesh)
    {
        // The collider must resolve, but the mesh may be null, so it goes through the resolver
        // that does not raise.
        if (MeshCollider* collider = ScriptingObjectToObjectOrRaise<MeshCollider>(self))
            collider->SetSharedMesh(PPtr<Mesh>(ScriptingObjectToObject<Mesh>(mesh)));
    }
    MonoObject* TerrainCollider_get_terrainData(MonoObject* self)
    {
        const TerrainCollider* collider = ScriptingObjectToObjectOrRaise<TerrainCollider>(self);
        return collider != nullptr ? GetScriptingObject(collider->GetTerrainData()) : nullptr;
    }
    void TerrainCollider_set_terrainData(MonoObject* self, MonoObject* terrainData)
    {
        // Same split as for the mesh: self through the raising resolver, the data through the
        // quiet one.
        if (TerrainCollider* collider = ScriptingObjectToObjectOrRaise<TerrainCollider>(self))
            collider->SetTerrainData(PPtr<TerrainData>(ScriptingObjectToObject<TerrainData>(terrainData)));
    }
    MonoBoolean MeshCollider_get_convex(MonoObject* self)
    {
        const MeshCollider* collider = ScriptingObjectToObjectOrRaise<MeshCollider>(self);
        return collider != nullptr && collider->GetConvex() ? 1 : 0;
    }
    void MeshCollider_set_convex(MonoObject* self, MonoBoolean value)
    {
        // Any value other than 0 counts as true, so the setter receives a proper bool.
        if (MeshCollider* collider = ScriptingObjectToObjectOrRaise<MeshCollider>(self))
            collider->SetConvex(value != 0);
    }
    MonoBoolean MeshCollider_get_smoothSphereCollisions(MonoObject* self)
    {
        const MeshCollider* collider = ScriptingObjectToObjectOrRaise<MeshCollider>(self);
        return collider != nullptr && collider->GetSmoothSphereCollisions() ? 1 : 0;
    }
    void MeshCollider_set_smoothSphereCollisions(MonoObject* self, MonoBoolean value)
    {
        if (MeshCollider* collider = ScriptingObjectToObjectOrRaise<MeshCollider>(self))
            collider->SetSmoothSphereCollisions(value != 0);
    }

    MonoBoolean CharacterController_INTERNAL_CALL_SimpleMove(MonoObject* self, const Vector3f* speed)
    {
        CharacterController* controller = ScriptingObjectToObjectOrRaise<CharacterController>(self);
        // The result is whatever SimpleMove reports, turned into 1 or 0. An unresolved controller
        // gives 0, and then nothing has moved.
        return controller != nullptr && controller->SimpleMove(In(speed)) ? 1 : 0;
    }
    int CharacterController_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* motion)
    {
        CharacterController* controller = ScriptingObjectToObjectOrRaise<CharacterController>(self);
        // Move's result goes to managed code as a plain int. 0 also stands for an unresolved
        // controller.
        return controller != nullptr ? static_cast<int>(controller->Move(In(motion))) : 0;
    }
    MonoBoolean CharacterController_get_isGrounded(MonoObject* self)
    {
        const CharacterController* controller = ScriptingObjectToObjectOrRaise<CharacterController>(self);
        return controller != nullptr && controller->IsGrounded() ? 1 : 0;
    }
    void CharacterController_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
    {
        // The slot is written only if the controller resolves, so the caller's value otherwise
        // stays.
        if (const CharacterController* controller = ScriptingObjectToObjectOrRaise<CharacterController>(self))
            Out(value, controller->GetVelocity());
    }
    int CharacterController_get_collisionFlags(MonoObject* self)
    {
        const CharacterController* controller = ScriptingObjectToObjectOrRaise<CharacterController>(self);
        // Reads the flags the controller holds without moving it, and converts them to int in the
        // same way as the Move call.
        return controller != nullptr ? static_cast<int>(controller->GetCollisionFlags()) : 0;
    }
    MonoBoolean CharacterController_get_detectCollisions(MonoObject* self)
    {
        const CharacterController* controller = ScriptingObjectToObjectOrRaise<CharacterController>(self);
        // A property of the controller's own, resolved as a CharacterController; the one of the
        // same name on Rigidbody is a separate pair of functions.
        return controller != nullptr && controller->GetDetectCollisions() ? 1 : 0;
    }
    void CharacterController_set_detectCollisions(MonoObject* self, MonoBoolean value)
    {
        if (CharacterController* controller = ScriptingObjectToObjectOrRaise<CharacterController>(self))
            controller->SetDetectCollisions(value != 0);
    }

// Builds the managed name and the function's address from one word, so the two cannot drift apart.
// IgnoreCollision gives "RivizAdudiv.Physics::IgnoreCollision" with &Physics_IgnoreCollision, and
// a word without a matching function does not compile.
#define DUROZ_PHYSICS_CALL(method) { "RivizAdudiv.Physics::" #method, &Physics_##method }
#define DUROZ_BODY_CALL(method) { "RivizAdudiv.Rigidbody::" #method, &Rigidbody_##method }
// For the by-value and flag properties: one line gives two entries, so drag lists get_drag and
// set_drag.
#define DUROZ_BODY_PROPERTY_CALLS(name) DUROZ_BODY_CALL(get_##name), DUROZ_BODY_CALL(set_##name)
// For properties that go by address. Using this macro for a by-value property, or the one above
// for a vector, would name a function that does not exist and fail to compile.
#define DUROZ_BODY_VECTOR_CALLS(name) DUROZ_BODY_CALL(INTERNAL_get_##name), DUROZ_BODY_CALL(INTERNAL_set_##name)
// Spells out both entries at once, since all properties of this class are vectors and use the
// INTERNAL_ form.
#define DUROZ_CONSTANT_FORCE_CALLS(name) \
    { "RivizAdudiv.ConstantForce::INTERNAL_get_" #name, &ConstantForce_INTERNAL_get_##name }, { "RivizAdudiv.ConstantForce::INTERNAL_set_" #name, &ConstantForce_INTERNAL_set_##name }
// For the by-value material properties only; the vector property is listed by hand in the table.
#define DUROZ_MATERIAL_CALLS(name) \
    { "RivizAdudiv.PhysicMaterial::get_" #name, &PhysicMaterial_get_##name }, { "RivizAdudiv.PhysicMaterial::set_" #name, &PhysicMaterial_set_##name }

    // Links names to functions. The string must equal what the runtime asks for, letter by letter.
    // A function that is defined above but not listed here cannot be found by name or registered.
    const ScriptingInternalCall kPhysicsBindings[] = {
        DUROZ_PHYSICS_CALL(INTERNAL_get_gravity),
        DUROZ_PHYSICS_CALL(INTERNAL_set_gravity),
        DUROZ_PHYSICS_CALL(get_minPenetrationForPenalty),
        DUROZ_PHYSICS_CALL(set_minPenetrationForPenalty),
        DUROZ_PHYSICS_CALL(get_bounceThreshold),
        DUROZ_PHYSICS_CALL(set_bounceThreshold),
        DUROZ_PHYSICS_CALL(get_sleepVelocity),
        DUROZ_PHYSICS_CALL(set_sleepVelocity),
        DUROZ_PHYSICS_CALL(get_sleepAngularVelocity),
        DUROZ_PHYSICS_CALL(set_sleepAngularVelocity),
        DUROZ_PHYSICS_CALL(get_maxAngularVelocity),
        DUROZ_PHYSICS_CALL(set_maxAngularVelocity),
        DUROZ_PHYSICS_CALL(get_solverIterationCount),
        DUROZ_PHYSICS_CALL(set_solverIterationCount),
        DUROZ_PHYSICS_CALL(get_penetrationPenaltyForce),
        DUROZ_PHYSICS_CALL(set_penetrationPenaltyForce),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_Internal_Raycast),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_Internal_RaycastTest),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_RaycastAll),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_Internal_CapsuleCast),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_CapsuleCastAll),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_OverlapSphere),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_CheckSphere),
        DUROZ_PHYSICS_CALL(INTERNAL_CALL_CheckCapsule),
        DUROZ_PHYSICS_CALL(IgnoreCollision),
        DUROZ_PHYSICS_CALL(IgnoreLayerCollision),
        DUROZ_PHYSICS_CALL(GetIgnoreLayerCollision),
    };

    // The order of the entries carries no meaning, as FindPhysicsInternalCall compares names.
    // Properties with a getter alone, such as worldCenterOfMass, are listed singly, since the pair
    // macros would ask for a setter too.
    const ScriptingInternalCall kRigidbodyBindings[] = {
        DUROZ_BODY_VECTOR_CALLS(velocity),
        DUROZ_BODY_VECTOR_CALLS(angularVelocity),
        DUROZ_BODY_PROPERTY_CALLS(drag),
        DUROZ_BODY_PROPERTY_CALLS(angularDrag),
        DUROZ_BODY_PROPERTY_CALLS(mass),
        DUROZ_BODY_CALL(INTERNAL_CALL_SetDensity),
        DUROZ_BODY_PROPERTY_CALLS(useGravity),
        DUROZ_BODY_PROPERTY_CALLS(isKinematic),
        DUROZ_BODY_PROPERTY_CALLS(freezeRotation),
        DUROZ_BODY_PROPERTY_CALLS(constraints),
        DUROZ_BODY_PROPERTY_CALLS(collisionDetectionMode),
        DUROZ_BODY_CALL(INTERNAL_CALL_AddForce),
        DUROZ_BODY_CALL(INTERNAL_CALL_AddRelativeForce),
        DUROZ_BODY_CALL(INTERNAL_CALL_AddTorque),
        DUROZ_BODY_CALL(INTERNAL_CALL_AddRelativeTorque),
        DUROZ_BODY_CALL(INTERNAL_CALL_AddForceAtPosition),
        DUROZ_BODY_CALL(INTERNAL_CALL_AddExplosionForce),
        DUROZ_BODY_CALL(INTERNAL_CALL_ClosestPointOnBounds),
        DUROZ_BODY_CALL(INTERNAL_CALL_GetRelativePointVelocity),
        DUROZ_BODY_CALL(INTERNAL_CALL_GetPointVelocity),
        DUROZ_BODY_VECTOR_CALLS(centerOfMass),
        DUROZ_BODY_CALL(INTERNAL_get_worldCenterOfMass),
        DUROZ_BODY_CALL(INTERNAL_get_inertiaTensorRotation),
        DUROZ_BODY_CALL(INTERNAL_set_inertiaTensorRotation),
        DUROZ_BODY_VECTOR_CALLS(inertiaTensor),
        DUROZ_BODY_PROPERTY_CALLS(detectCollisions),
        DUROZ_BODY_PROPERTY_CALLS(useConeFriction),
        DUROZ_BODY_VECTOR_CALLS(position),
        DUROZ_BODY_CALL(INTERNAL_get_rotation),
        DUROZ_BODY_CALL(INTERNAL_set_rotation),
        DUROZ_BODY_CALL(INTERNAL_CALL_MovePosition),
        DUROZ_BODY_CALL(INTERNAL_CALL_MoveRotation),
        DUROZ_BODY_PROPERTY_CALLS(interpolation),
        DUROZ_BODY_CALL(INTERNAL_CALL_Sleep),
        DUROZ_BODY_CALL(INTERNAL_CALL_IsSleeping),
        DUROZ_BODY_CALL(INTERNAL_CALL_WakeUp),
        DUROZ_BODY_PROPERTY_CALLS(solverIterationCount),
        DUROZ_BODY_PROPERTY_CALLS(sleepVelocity),
        DUROZ_BODY_PROPERTY_CALLS(sleepAngularVelocity),
        DUROZ_BODY_PROPERTY_CALLS(maxAngularVelocity),
        DUROZ_BODY_CALL(INTERNAL_CALL_SweepTest),
        DUROZ_BODY_CALL(INTERNAL_CALL_SweepTestAll),
    };

    // Four vector properties, each expanding to two entries, so the table has eight.
    const ScriptingInternalCall kConstantForceBindings[] = {
        DUROZ_CONSTANT_FORCE_CALLS(force),
        DUROZ_CONSTANT_FORCE_CALLS(relativeForce),
        DUROZ_CONSTANT_FORCE_CALLS(torque),
        DUROZ_CONSTANT_FORCE_CALLS(relativeTorque),
    };

    // A table with a single entry keeps this class in the same form as the rest, so lookup and
    // registration need no special case.
    const ScriptingInternalCall kRaycastHitBindings[] = {
        { "RivizAdudiv.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord", &RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord },
    };

    // The creating call and the two frictionDirection2 entries are written out because
    // DUROZ_MATERIAL_CALLS makes only get_ and set_ names.
    const ScriptingInternalCall kPhysicMaterialBindings[] = {
        { "RivizAdudiv.PhysicMaterial::Internal_CreateDynamicsMaterial", &PhysicMaterial_Internal_CreateDynamicsMaterial },
        DUROZ_MATERIAL_CALLS(dynamicFriction),
        DUROZ_MATERIAL_CALLS(staticFriction),
        DUROZ_MATERIAL_CALLS(bounciness),
        { "RivizAdudiv.PhysicMaterial::INTERNAL_get_frictionDirection2", &PhysicMaterial_INTERNAL_get_frictionDirection2 },
        { "RivizAdudiv.PhysicMaterial::INTERNAL_set_frictionDirection2", &PhysicMaterial_INTERNAL_set_frictionDirection2 },
        DUROZ_MATERIAL_CALLS(dynamicFriction2),
        DUROZ_MATERIAL_CALLS(staticFriction2),
        DUROZ_MATERIAL_CALLS(frictionCombine),
        DUROZ_MATERIAL_CALLS(bounceCombine),
    };

// Here the class is a parameter as well, so the same macros serve all the collider classes.
// Collider with get_enabled gives "RivizAdudiv.Collider::get_enabled" and &Collider_get_enabled.
#define DUROZ_CLASS_CALL(klass, method) { "RivizAdudiv." #klass "::" #method, &klass##_##method }
#define DUROZ_CLASS_PAIR(klass, name) DUROZ_CLASS_CALL(klass, get_##name), DUROZ_CLASS_CALL(klass, set_##name)
// Chosen by the INTERNAL_ form of the names and not by the value's type, so it also fits the
// wheel's spring and friction records.
#define DUROZ_CLASS_VECTOR_PAIR(klass, name) DUROZ_CLASS_CALL(klass, INTERNAL_get_##name), DUROZ_CLASS_CALL(klass, INTERNAL_set_##name)

    // set_sharedMaterial is written out because it shares Collider_set_material; there is no
    // function of its own for the macro to name. The getters do differ, since only get_material
    // makes an instance.
    const ScriptingInternalCall kColliderBindings[] = {
        DUROZ_CLASS_PAIR(Collider, enabled),
        DUROZ_CLASS_CALL(Collider, get_attachedRigidbody),
        DUROZ_CLASS_PAIR(Collider, isTrigger),
        DUROZ_CLASS_PAIR(Collider, material),
        DUROZ_CLASS_CALL(Collider, get_sharedMaterial),
        { "RivizAdudiv.Collider::set_sharedMaterial", &Collider_set_material },
        DUROZ_CLASS_CALL(Collider, INTERNAL_CALL_ClosestPointOnBounds),
        DUROZ_CLASS_CALL(Collider, INTERNAL_get_bounds),
        DUROZ_CLASS_CALL(Collider, INTERNAL_CALL_Internal_Raycast),
        DUROZ_CLASS_VECTOR_PAIR(BoxCollider, center),
        DUROZ_CLASS_VECTOR_PAIR(BoxCollider, size),
        DUROZ_CLASS_VECTOR_PAIR(SphereCollider, center),
        DUROZ_CLASS_PAIR(SphereCollider, radius),
        DUROZ_CLASS_VECTOR_PAIR(CapsuleCollider, center),
        DUROZ_CLASS_PAIR(CapsuleCollider, radius),
        DUROZ_CLASS_PAIR(CapsuleCollider, height),
        DUROZ_CLASS_PAIR(CapsuleCollider, direction),
        DUROZ_CLASS_VECTOR_PAIR(RaycastCollider, center),
        DUROZ_CLASS_PAIR(RaycastCollider, length),
        DUROZ_CLASS_PAIR(MeshCollider, sharedMesh),
        DUROZ_CLASS_PAIR(MeshCollider, convex),
        DUROZ_CLASS_PAIR(MeshCollider, smoothSphereCollisions),
        DUROZ_CLASS_PAIR(TerrainCollider, terrainData),
        DUROZ_CLASS_CALL(CharacterController, INTERNAL_CALL_SimpleMove),
        DUROZ_CLASS_CALL(CharacterController, INTERNAL_CALL_Move),
        DUROZ_CLASS_CALL(CharacterController, get_isGrounded),
        DUROZ_CLASS_CALL(CharacterController, INTERNAL_get_velocity),
        DUROZ_CLASS_CALL(CharacterController, get_collisionFlags),
        DUROZ_CLASS_PAIR(CharacterController, radius),
        DUROZ_CLASS_PAIR(CharacterController, height),
        DUROZ_CLASS_VECTOR_PAIR(CharacterController, center),
        DUROZ_CLASS_PAIR(CharacterController, slopeLimit),
        DUROZ_CLASS_PAIR(CharacterController, stepOffset),
        DUROZ_CLASS_PAIR(CharacterController, detectCollisions),
    };

    // suspensionSpring and the two friction curves use the vector form because their functions
    // take an address and carry the INTERNAL_ prefix.
    const ScriptingInternalCall kWheelColliderBindings[] = {
        DUROZ_CLASS_VECTOR_PAIR(WheelCollider, center),
        DUROZ_CLASS_PAIR(WheelCollider, radius),
        DUROZ_CLASS_PAIR(WheelCollider, suspensionDistance),
        DUROZ_CLASS_VECTOR_PAIR(WheelCollider, suspensionSpring),
        DUROZ_CLASS_PAIR(WheelCollider, mass),
        DUROZ_CLASS_VECTOR_PAIR(WheelCollider, forwardFriction),
        DUROZ_CLASS_VECTOR_PAIR(WheelCollider, sidewaysFriction),
        DUROZ_CLASS_PAIR(WheelCollider, motorTorque),
        DUROZ_CLASS_PAIR(WheelCollider, brakeTorque),
        DUROZ_CLASS_PAIR(WheelCollider, steerAngle),
        DUROZ_CLASS_CALL(WheelCollider, get_isGrounded),
        DUROZ_CLASS_CALL(WheelCollider, get_rpm),
        DUROZ_CLASS_CALL(WheelCollider, GetGroundHit),
    };

#undef DUROZ_CLASS_CALL
#undef DUROZ_CLASS_PAIR
#undef DUROZ_CLASS_VECTOR_PAIR
#undef DUROZ_PHYSICS_CALL
#undef DUROZ_BODY_CALL
#undef DUROZ_BODY_PROPERTY_CALLS
#undef DUROZ_BODY_VECTOR_CALLS
#undef DUROZ_CONSTANT_FORCE_CALLS
#undef DUROZ_MATERIAL_CALLS

    // Gives tables of different lengths one type, so that a single loop can walk all of them. It
    // only points at the entries and owns nothing.
    struct PhysicsCallTable
    {
        // First entry of an array that has to outlive this record, because FindPhysicsInternalCall
        // hands out pointers into it.
        const ScriptingInternalCall* calls;
        // Number of entries, not bytes; the loops stop here, as the arrays have no end marker.
        size_t count;
    };
    PhysicsCallTable JointCallTable()
    {
        PhysicsCallTable table;
        // The call returns the entries and sets the count through its argument. Wrapping it in a
        // function lets both values go into the array below as one element.
        table.calls = GetJointInternalCalls(table.count);
        return table;
    }
    PhysicsCallTable ClothCallTable()
    {
        PhysicsCallTable table;
        // The cloth entries come in the same way as the joint ones, with the count filled by the
        // call that returns the array.
        table.calls = GetClothInternalCalls(table.count);
        return table;
    }
    // A new binding table has to be added here to be found and registered. The joint and cloth
    // rows call functions, so the array is filled during static initialisation; another file's
    // static initialiser cannot count on it being ready.
    const PhysicsCallTable kPhysicsCallTables[] = {
        { kPhysicsBindings, sizeof(kPhysicsBindings) / sizeof(kPhysicsBindings[0]) },
        { kRigidbodyBindings, sizeof(kRigidbodyBindings) / sizeof(kRigidbodyBindings[0]) },
        { kConstantForceBindings, sizeof(kConstantForceBindings) / sizeof(kConstantForceBindings[0]) },
        { kRaycastHitBindings, sizeof(kRaycastHitBindings) / sizeof(kRaycastHitBindings[0]) },
        { kPhysicMaterialBindings, sizeof(kPhysicMaterialBindings) / sizeof(kPhysicMaterialBindings[0]) },
        { kColliderBindings, sizeof(kColliderBindings) / sizeof(kColliderBindings[0]) },
        { kWheelColliderBindings, sizeof(kWheelColliderBindings) / sizeof(kWheelColliderBindings[0]) },
        JointCallTable(),
        ClothCallTable(),
    };
}

void WriteScriptingRaycastHit(void* record, const RaycastHit& hit)
{
    // Callers pass their record pointer straight through, so a null one is caught here and means
    // that the details are not wanted.
    if (record == nullptr)
        return;
    // The offsets are those of the managed class where it is known, so the same code fills a
    // script's local record and an element of an array made by HitArray.
    const HitLayout& layout = RaycastHitLayout();
    char* bytes = static_cast<char*>(record);
    // Copies bytes because the target is a raw address plus an offset and not a typed object. The
    // size is that of the native field, so the managed field must be just as large.
    std::memcpy(bytes + layout.point, &hit.point, sizeof(hit.point));
    std::memcpy(bytes + layout.normal, &hit.normal, sizeof(hit.normal));
    std::memcpy(bytes + layout.faceID, &hit.faceID, sizeof(hit.faceID));
    std::memcpy(bytes + layout.distance, &hit.distance, sizeof(hit.distance));
    std::memcpy(bytes + layout.uv, &hit.textureCoord, sizeof(hit.textureCoord));
    // The native collider is turned into its managed object and stored as a reference. A memcpy
    // would skip the barrier that records inside managed objects and arrays need.
    StoreHitCollider(bytes + layout.collider, GetScriptingObject(hit.collider));
}

// Walks the tables in order and compares each name, so the cost grows with the number of entries.
// The first exact match, class prefix included, is returned as a pointer into the table, which the
// caller must not free. An unknown name gives null, and name itself must not be null.
const ScriptingInternalCall* FindPhysicsInternalCall(const char* name)
{
    for (const PhysicsCallTable& table : kPhysicsCallTables)
    {
        for (size_t i = 0; i < table.count; i++)
        {
            if (std::strcmp(table.calls[i].name, name) == 0)
                return &table.calls[i];
        }
    }
    return nullptr;
}

void RegisterPhysicsBindings()
{
    // Hands the tables over one at a time. Lookup and registration walk the same list, so a call
    // that can be found by name is also registered here.
    for (const PhysicsCallTable& table : kPhysicsCallTables)
        RegisterScriptingInternalCalls(table.calls, table.count);
}
