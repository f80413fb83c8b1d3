// The internal calls of "RivizAdudiv.Rigidbody2D" and "RivizAdudiv.PhysicsMaterial2D". A null,
// destroyed or wrongly typed `this` raises NullReferenceException and does nothing.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

// Declared ahead of its definition at the end, the one function here with external linkage; the
// bindings themselves stay in the unnamed namespace and are reached through the table.
void RegisterRigidbody2DBindings();

namespace
{
    // Pi divided by 180, used by MoveRotation alone: 90 degrees becomes about 1.5708 radians.
    const float kBindingDegreesToRadians = 0.017453292f;

    // Resolves the managed `this` for the Rigidbody2D calls. They test the pointer before using
    // it, so after a failed conversion a getter returns zero or leaves its out value unwritten,
    // and a setter changes nothing.
    Rigidbody2D* Body2D(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<Rigidbody2D>(self);
    }

// Makes a getter and a setter for a vector property. Vectors cross the boundary by pointer in both
// directions, so the getter returns void and writes through value. On a failed `this` the caller's
// vector keeps what it held before.
#define DUROZ_BODY2D_VECTOR(name, getter, setter)                              \
    void Rigidbody2D_INTERNAL_get_##name(MonoObject* self, Vector2f* value)    \
    {                                                                          \
        if (const Rigidbody2D* body = Body2D(self))                            \
            *value = body->getter();                                           \
    }                                                                          \
    void Rigidbody2D_INTERNAL_set_##name(MonoObject* self, const Vector2f* value) \
    {                                                                          \
        if (Rigidbody2D* body = Body2D(self))                                  \
            body->setter(*value);                                              \
    }
    // The first argument becomes part of the function name: position yields
    // Rigidbody2D_INTERNAL_get_position and Rigidbody2D_INTERNAL_set_position. The table below
    // forms both the registered string and the function address from that same spelling, so a
    // renamed property has to change in both places.
    DUROZ_BODY2D_VECTOR(position, GetPosition, SetPosition)
    DUROZ_BODY2D_VECTOR(velocity, GetVelocity, SetVelocity)
    DUROZ_BODY2D_VECTOR(centerOfMass, GetCenterOfMass, SetCenterOfMass)
#undef DUROZ_BODY2D_VECTOR

    void Rigidbody2D_INTERNAL_get_worldCenterOfMass(MonoObject* self, Vector2f* value)
    {
        // Written out by hand because this value has no setter, while the macro above always makes
        // a pair.
        if (const Rigidbody2D* body = Body2D(self))
            *value = body->GetWorldCenterOfMass();
    }

// Makes a getter and a setter for a property that fits in a register. The cast in the getter
// brings the native result, whatever its type, to the type the managed side reads. A failed `this`
// returns 0, and the setter passes its value on without a range check.
#define DUROZ_BODY2D_VALUE(name, type, getter, setter)            \
    type Rigidbody2D_get_##name(MonoObject* self)                 \
    {                                                             \
        const Rigidbody2D* body = Body2D(self);                   \
        return body != nullptr ? (type)body->getter() : (type)0;  \
    }                                                             \
    void Rigidbody2D_set_##name(MonoObject* self, type value)     \
    {                                                             \
        if (Rigidbody2D* body = Body2D(self))                     \
            body->setter(value);                                  \
    }
    // The values pass through unscaled, rotation included; MoveRotation below is the call that
    // converts its angle. The last three rows carry modes as plain int, so a number outside the
    // known modes reaches the native setter as it is.
    DUROZ_BODY2D_VALUE(rotation, float, GetRotation, SetRotation)
    DUROZ_BODY2D_VALUE(angularVelocity, float, GetAngularVelocity, SetAngularVelocity)
    DUROZ_BODY2D_VALUE(mass, float, GetMass, SetMass)
    DUROZ_BODY2D_VALUE(inertia, float, GetInertia, SetInertia)
    DUROZ_BODY2D_VALUE(drag, float, GetDrag, SetDrag)
    DUROZ_BODY2D_VALUE(angularDrag, float, GetAngularDrag, SetAngularDrag)
    DUROZ_BODY2D_VALUE(gravityScale, float, GetGravityScale, SetGravityScale)
    DUROZ_BODY2D_VALUE(interpolation, int, GetInterpolation, SetInterpolation)
    DUROZ_BODY2D_VALUE(sleepMode, int, GetSleepMode, SetSleepMode)
    DUROZ_BODY2D_VALUE(collisionDetectionMode, int, GetCollisionDetectionMode, SetCollisionDetectionMode)
#undef DUROZ_BODY2D_VALUE

#define DUROZ_BODY2D_FLAG(name, getter, setter)                   \
    MonoBoolean Rigidbody2D_get_##name(MonoObject* self)          \
    {                                                             \
        const Rigidbody2D* body = Body2D(self);                   \
        return body != nullptr && body->getter();                 \
    }                                                             \
    void Rigidbody2D_set_##name(MonoObject* self, MonoBoolean value) \
    {                                                             \
        if (Rigidbody2D* body = Body2D(self))                     \
            body->setter(value != 0);                             \
    }
    DUROZ_BODY2D_FLAG(isKinematic, GetIsKinematic, SetIsKinematic)
    DUROZ_BODY2D_FLAG(fixedAngle, GetFixedAngle, SetFixedAngle)
    DUROZ_BODY2D_FLAG(simulated, IsSimulated, SetSimulated)
#undef DUROZ_BODY2D_FLAG

    MonoBoolean Rigidbody2D_IsSleeping(MonoObject* self)
    {
        // The null test comes first, so that && stops before the call on a failed `this` and the
        // method answers false.
        const Rigidbody2D* body = Body2D(self);
        return body != nullptr && body->IsSleeping();
    }
    // Asks the body itself and does not negate IsSleeping. The difference shows on a failed
    // `this`, where both answer false.
    MonoBoolean Rigidbody2D_IsAwake(MonoObject* self)
    {
        const Rigidbody2D* body = Body2D(self);
        return body != nullptr && body->IsAwake();
    }
    // A failed `this` raises inside Body2D, and the call then ends without touching a body.
    void Rigidbody2D_Sleep(MonoObject* self)
    {
        if (Rigidbody2D* body = Body2D(self))
            body->Sleep();
    }
    void Rigidbody2D_WakeUp(MonoObject* self)
    {
        if (Rigidbody2D* body = Body2D(self))
            body->WakeUp();
    }

    // Besides a valid `this` this needs the object behind GetBody(). While that is null the move
    // is dropped without an exception, unlike a null `this`, which raises.
    void Rigidbody2D_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector2f* position)
    {
        Rigidbody2D* body = Body2D(self);
        // The order counts: GetBody() may be called only once body is known not to be null.
        if (body != nullptr && body->GetBody() != nullptr)
            body->MovePosition(*position);
    }
    // Takes degrees from the script and hands radians to the native method, so a script value of
    // 180 arrives as about 3.1416. The float comes by value, where MovePosition gets a pointer to
    // its vector.
    void Rigidbody2D_INTERNAL_CALL_MoveRotation(MonoObject* self, float degrees)
    {
        Rigidbody2D* body = Body2D(self);
        // The one place where the angle is converted. A caller that already holds radians must not
        // come through here, or the angle shrinks by a factor of about 57.
        if (body != nullptr && body->GetBody() != nullptr)
            body->MoveRotation(degrees * kBindingDegreesToRadians);
    }
    // The mode goes on as the raw int from the script. GetBody() is not tested here, in contrast
    // to the two move calls above, so a body without it still receives the call.
    void Rigidbody2D_INTERNAL_CALL_AddForce(MonoObject* self, const Vector2f* force, int mode)
    {
        if (Rigidbody2D* body = Body2D(self))
            body->AddForce(*force, mode);
    }
    // Differs from AddForce in the native method alone; the force is passed on unrotated, and
    // turning it is left to the body.
    void Rigidbody2D_INTERNAL_CALL_AddRelativeForce(MonoObject* self, const Vector2f* force, int mode)
    {
        if (Rigidbody2D* body = Body2D(self))
            body->AddRelativeForce(*force, mode);
    }
    // Both vectors come as pointers and are read only after the body has been resolved, so a
    // failed `this` never dereferences them.
    void Rigidbody2D_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector2f* force, const Vector2f* position, int mode)
    {
        if (Rigidbody2D* body = Body2D(self))
            body->AddForceAtPosition(*force, *position, mode);
    }
    // The torque goes on in the unit the script uses, with no angle conversion as in MoveRotation.
    void Rigidbody2D_AddTorque(MonoObject* self, float torque, int mode)
    {
        if (Rigidbody2D* body = Body2D(self))
            body->AddTorque(torque, mode);
    }

// Makes a call that takes one vector and writes another. The name serves twice, as the tail of the
// function name and as the Rigidbody2D method to call, so it must be spelled exactly like that
// method. GetPoint, for example, runs body->GetPoint(*value) and stores the answer in result.
#define DUROZ_BODY2D_CONVERSION(name)                                                                                   \
    void Rigidbody2D_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_##name(MonoObject* self, const Vector2f* value, Vector2f* result) \
    {                                                                                                                   \
        if (const Rigidbody2D* body = Body2D(self))                                                                     \
            *result = body->name(*value);                                                                               \
    }
    // A new conversion needs a row here and a matching row in the table; with the first alone the
    // function exists but scripts cannot reach it.
    DUROZ_BODY2D_CONVERSION(GetPoint)
    DUROZ_BODY2D_CONVERSION(GetRelativePoint)
    DUROZ_BODY2D_CONVERSION(GetVector)
    DUROZ_BODY2D_CONVERSION(GetRelativeVector)
    DUROZ_BODY2D_CONVERSION(GetPointVelocity)
    DUROZ_BODY2D_CONVERSION(GetRelativePointVelocity)
#undef DUROZ_BODY2D_CONVERSION

    // PhysicsMaterial2D.

    void PhysicsMaterial2D_Internal_Create(MonoObject* self, MonoString* name)
    {
        // A null name counts as an empty one. The text is kept in a local so that the pointer from
        // c_str() stays valid during the creation below.
        const core::string text = name != nullptr ? ScriptingStringToUTF8(name) : core::string();
        PhysicsMaterial2D* material = PhysicsMaterial2D::CreateFromCode(text.c_str());
        // Ties the managed object to the new native material. The friction and bounciness calls
        // depend on this link, since they find the material through `self`.
        if (material != nullptr && self != nullptr)
            BindScriptingObject(self, material);
    }

// The scalar property pair again, with its own macro because `this` must resolve to a
// PhysicsMaterial2D and not to a body. A failed `this` reads as 0.0f, and values are set without
// clamping.
#define DUROZ_MATERIAL2D_VALUE(name, getter, setter)                                   \
    float PhysicsMaterial2D_get_##name(MonoObject* self)                              \
    {                                                                                 \
        const PhysicsMaterial2D* material = ScriptingObjectToObjectOrRaise<PhysicsMaterial2D>(self); \
        return material != nullptr ? material->getter() : 0.0f;                       \
    }                                                                                 \
    void PhysicsMaterial2D_set_##name(MonoObject* self, float value)                  \
    {                                                                                 \
        if (PhysicsMaterial2D* material = ScriptingObjectToObjectOrRaise<PhysicsMaterial2D>(self)) \
            material->setter(value);                                                  \
    }
    // The table rows for these are spelled out in full, because its row macros put Rigidbody2D
    // into both the string and the function name.
    DUROZ_MATERIAL2D_VALUE(friction, GetFriction, SetFriction)
    DUROZ_MATERIAL2D_VALUE(bounciness, GetBounciness, SetBounciness)
#undef DUROZ_MATERIAL2D_VALUE

#define DUROZ_BODY2D_CALL(name) { "RivizAdudiv.Rigidbody2D::" #name, &Rigidbody2D_##name }
#define DUROZ_BODY2D_PROPERTY(name) DUROZ_BODY2D_CALL(get_##name), DUROZ_BODY2D_CALL(set_##name)
    const ScriptingInternalCall kRigidbody2DBindings[] = {
        DUROZ_BODY2D_CALL(INTERNAL_get_position),
        DUROZ_BODY2D_CALL(INTERNAL_set_position),
        DUROZ_BODY2D_PROPERTY(rotation),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_MovePosition),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_MoveRotation),
        DUROZ_BODY2D_CALL(INTERNAL_get_velocity),
        DUROZ_BODY2D_CALL(INTERNAL_set_velocity),
        DUROZ_BODY2D_PROPERTY(angularVelocity),
        DUROZ_BODY2D_PROPERTY(mass),
        DUROZ_BODY2D_CALL(INTERNAL_get_centerOfMass),
        DUROZ_BODY2D_CALL(INTERNAL_set_centerOfMass),
        DUROZ_BODY2D_CALL(INTERNAL_get_worldCenterOfMass),
        DUROZ_BODY2D_PROPERTY(inertia),
        DUROZ_BODY2D_PROPERTY(drag),
        DUROZ_BODY2D_PROPERTY(angularDrag),
        DUROZ_BODY2D_PROPERTY(gravityScale),
        DUROZ_BODY2D_PROPERTY(isKinematic),
        DUROZ_BODY2D_PROPERTY(fixedAngle),
        DUROZ_BODY2D_CALL(IsSleeping),
        DUROZ_BODY2D_CALL(IsAwake),
        DUROZ_BODY2D_CALL(Sleep),
        DUROZ_BODY2D_CALL(WakeUp),
        DUROZ_BODY2D_PROPERTY(simulated),
        DUROZ_BODY2D_PROPERTY(interpolation),
        DUROZ_BODY2D_PROPERTY(sleepMode),
        DUROZ_BODY2D_PROPERTY(collisionDetectionMode),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_AddForce),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_AddRelativeForce),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_AddForceAtPosition),
        DUROZ_BODY2D_CALL(AddTorque),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity),
        DUROZ_BODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity),
        { "RivizAdudiv.PhysicsMaterial2D::Internal_Create", &PhysicsMaterial2D_Internal_Create },
        { "RivizAdudiv.PhysicsMaterial2D::get_friction", &PhysicsMaterial2D_get_friction },
        { "RivizAdudiv.PhysicsMaterial2D::set_friction", &PhysicsMaterial2D_set_friction },
        { "RivizAdudiv.PhysicsMaterial2D::get_bounciness", &PhysicsMaterial2D_get_bounciness },
        { "RivizAdudiv.PhysicsMaterial2D::set_bounciness", &PhysicsMaterial2D_set_bounciness },
    };
#undef DUROZ_BODY2D_PROPERTY
#undef DUROZ_BODY2D_CALL
}

// Makes the calls above available to managed code. Mono finds an internal call by its full name,
// so each string in the table must match the managed class and method exactly.
void RegisterRigidbody2DBindings()
{
    // The table is passed without a count, so adding a row needs no change here.
    RegisterScriptingInternalCalls(kRigidbody2DBindings);
}
