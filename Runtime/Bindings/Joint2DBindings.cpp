// The internal calls of "RivizAdudiv.Joint2D", "RivizAdudiv.AnchoredJoint2D" and the five 2D joint
// kinds. A null, destroyed or wrongly typed `this` raises NullReferenceException and does
// nothing. Angles cross in degrees; the value records are the joints' own.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"

// Gives managed scripts their way into the 2D joints: a table pairs each managed method name with
// a native function, and RegisterJoint2DBindings hands that table to the scripting layer. Apart
// from connectedBody, which is written by hand, the functions are stamped out by macros, one macro
// for each shape of call: scalar, flag, record, read-only value and value that depends on a time
// step. Each function resolves the managed object to its native joint, then forwards to a single
// getter or setter. The functions keep no state of their own between calls. Registration has to
// come before a script first uses one of these names.
void RegisterJoint2DBindings();

namespace
{
    // The joint holds a reference to the body, not a bare pointer, so the result comes in two
    // steps: resolve the reference to a native body, then fetch the managed object for it. Null is
    // returned both for an unresolved joint and for a joint whose reference leads to no body; just
    // the first case leaves an exception.
    MonoObject* Joint2D_get_connectedBody(MonoObject* self)
    {
        const Joint2D* joint = ScriptingObjectToObjectOrRaise<Joint2D>(self);
        // Resolve may yield null, for instance when nothing is connected, so the body gets its own
        // test below.
        Rigidbody2D* body = joint != nullptr ? joint->GetConnectedRigidBody().Resolve() : nullptr;
        return body != nullptr ? GetScriptingObject(body) : nullptr;
    }
    // The two arguments are treated differently. The joint goes through the raising resolver,
    // while the body goes through the plain one, because null is a legal value here: it stores an
    // empty reference.
    void Joint2D_set_connectedBody(MonoObject* self, MonoObject* body)
    {
        // The body is looked at only once the joint has resolved, so a bad `this` changes nothing
        // whatever body was passed.
        if (Joint2D* joint = ScriptingObjectToObjectOrRaise<Joint2D>(self))
            joint->SetConnectedBody(PPtr<Rigidbody2D>(ScriptingObjectToObject<Rigidbody2D>(body)));
    }

// Getter and setter for a scalar property. The fallback is (type)0, so type must be something a
// plain 0 converts to; structures belong in the record macro. With SpringJoint2D, distance and
// float it defines SpringJoint2D_get_distance and SpringJoint2D_set_distance, the very names
// DUROZ_JOINT2D_PAIR looks for in the table. The expansion is whole function definitions, so its
// uses take no semicolon.
#define DUROZ_JOINT2D_VALUE(Class, name, type, getter, setter)                   \
    type Class##_get_##name(MonoObject* self)                                    \
    {                                                                            \
        const Class* joint = ScriptingObjectToObjectOrRaise<Class>(self);        \
        return joint != nullptr ? (type)joint->getter() : (type)0;               \
    }                                                                            \
    void Class##_set_##name(MonoObject* self, type value)                        \
    {                                                                            \
        if (Class* joint = ScriptingObjectToObjectOrRaise<Class>(self))          \
            joint->setter(value);                                                \
    }
// Getter and setter for a yes or no property. It is apart from the scalar macro because a managed
// boolean crosses as MonoBoolean: the setter compares it with 0, so a 2 reaches the joint as true
// just as a 1 does. An unresolved joint reads as false.
#define DUROZ_JOINT2D_FLAG(Class, name, getter, setter)                          \
    MonoBoolean Class##_get_##name(MonoObject* self)                             \
    {                                                                            \
        const Class* joint = ScriptingObjectToObjectOrRaise<Class>(self);        \
        return joint != nullptr && joint->getter();                              \
    }                                                                            \
    void Class##_set_##name(MonoObject* self, MonoBoolean value)                 \
    {                                                                            \
        if (Class* joint = ScriptingObjectToObjectOrRaise<Class>(self))          \
            joint->setter(value != 0);                                           \
    }
// Getter and setter for a structure, which crosses by pointer in both directions. The pointer is
// used directly, so the caller must supply storage for one whole record. When the joint does not
// resolve, the getter leaves that storage as it was. The functions carry INTERNAL_get_ and
// INTERNAL_set_ in their names and therefore need DUROZ_JOINT2D_RECORD_PAIR in the table, not the
// plain pair.
#define DUROZ_JOINT2D_RECORD(Class, name, type, getter, setter)                  \
    void Class##_INTERNAL_get_##name(MonoObject* self, type* value)              \
    {                                                                            \
        if (const Class* joint = ScriptingObjectToObjectOrRaise<Class>(self))    \
            *value = joint->getter();                                            \
    }                                                                            \
    void Class##_INTERNAL_set_##name(MonoObject* self, const type* value)        \
    {                                                                            \
        if (Class* joint = ScriptingObjectToObjectOrRaise<Class>(self))          \
            joint->setter(*value);                                               \
    }
// The getter half of the scalar macro, for quantities a script can read but not assign. The cast
// lets limitState cross as an int whatever integral or enum type the joint returns. A 0 is also a
// possible reading, so only the exception tells an unresolved joint from a real zero.
#define DUROZ_JOINT2D_READING(Class, name, type, getter)                         \
    type Class##_get_##name(MonoObject* self)                                    \
    {                                                                            \
        const Class* joint = ScriptingObjectToObjectOrRaise<Class>(self);        \
        return joint != nullptr ? (type)joint->getter() : (type)0;               \
    }
// A reading that depends on the time step, which is passed on to the joint unchanged. The exported
// name and the native getter are separate parameters, although the uses here give the same word
// for both.
#define DUROZ_JOINT2D_STEP(Class, name, getter)                                  \
    float Class##_INTERNAL_CALL_##name(MonoObject* self, float timeStep)         \
    {                                                                            \
        const Class* joint = ScriptingObjectToObjectOrRaise<Class>(self);        \
        return joint != nullptr ? joint->getter(timeStep) : 0.0f;                \
    }
// Defines two functions, the reaction force and, through DUROZ_JOINT2D_STEP, the reaction torque.
// The force is a Vector2f and so is written through a pointer, while the torque is a plain float
// result. The class name occurs twice in the force function because the managed method name itself
// starts with the class: the table macro puts SpringJoint2D_ in front of
// SpringJoint2D_CUSTOM_INTERNAL_GetReactionForce.
#define DUROZ_JOINT2D_REACTION(Class)                                                             \
    void Class##_##Class##_CUSTOM_INTERNAL_GetReactionForce(MonoObject* self, float timeStep, Vector2f* value) \
    {                                                                                             \
        if (const Class* joint = ScriptingObjectToObjectOrRaise<Class>(self))                     \
            *value = joint->GetReactionForce(timeStep);                                           \
    }                                                                                             \
    DUROZ_JOINT2D_STEP(Class, GetReactionTorque, GetReactionTorque)

    // From here on each use defines functions that must also be listed in kJoint2DBindings. A
    // table entry without its function fails to compile, but a function without an entry is merely
    // never registered, so a new member has to be added in both places with matching macros.
    DUROZ_JOINT2D_FLAG(Joint2D, collideConnected, GetCollideConnected, SetCollideConnected)
    DUROZ_JOINT2D_RECORD(AnchoredJoint2D, anchor, Vector2f, GetAnchor, SetAnchor)
    DUROZ_JOINT2D_RECORD(AnchoredJoint2D, connectedAnchor, Vector2f, GetConnectedAnchor, SetConnectedAnchor)

    DUROZ_JOINT2D_VALUE(SpringJoint2D, distance, float, GetDistance, SetDistance)
    DUROZ_JOINT2D_VALUE(SpringJoint2D, dampingRatio, float, GetDampingRatio, SetDampingRatio)
    DUROZ_JOINT2D_VALUE(SpringJoint2D, frequency, float, GetFrequency, SetFrequency)
    DUROZ_JOINT2D_REACTION(SpringJoint2D)

    DUROZ_JOINT2D_VALUE(DistanceJoint2D, distance, float, GetDistance, SetDistance)
    DUROZ_JOINT2D_FLAG(DistanceJoint2D, maxDistanceOnly, GetMaxDistanceOnly, SetMaxDistanceOnly)
    DUROZ_JOINT2D_REACTION(DistanceJoint2D)

    DUROZ_JOINT2D_FLAG(HingeJoint2D, useMotor, GetUseMotor, SetUseMotor)
    DUROZ_JOINT2D_FLAG(HingeJoint2D, useLimits, GetUseLimits, SetUseLimits)
    DUROZ_JOINT2D_RECORD(HingeJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
    DUROZ_JOINT2D_RECORD(HingeJoint2D, limits, JointAngleLimit2D, GetLimits, SetLimits)
    DUROZ_JOINT2D_READING(HingeJoint2D, limitState, int, GetLimitState)
    DUROZ_JOINT2D_READING(HingeJoint2D, referenceAngle, float, GetReferenceAngle)
    DUROZ_JOINT2D_READING(HingeJoint2D, jointAngle, float, GetJointAngle)
    DUROZ_JOINT2D_READING(HingeJoint2D, jointSpeed, float, GetJointSpeed)
    DUROZ_JOINT2D_REACTION(HingeJoint2D)
    DUROZ_JOINT2D_STEP(HingeJoint2D, GetMotorTorque, GetMotorTorque)

    DUROZ_JOINT2D_VALUE(SliderJoint2D, angle, float, GetAngle, SetAngle)
    DUROZ_JOINT2D_FLAG(SliderJoint2D, useMotor, GetUseMotor, SetUseMotor)
    DUROZ_JOINT2D_FLAG(SliderJoint2D, useLimits, GetUseLimits, SetUseLimits)
    DUROZ_JOINT2D_RECORD(SliderJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
    DUROZ_JOINT2D_RECORD(SliderJoint2D, limits, JointTranslationLimits2D, GetLimits, SetLimits)
    DUROZ_JOINT2D_READING(SliderJoint2D, limitState, int, GetLimitState)
    DUROZ_JOINT2D_READING(SliderJoint2D, referenceAngle, float, GetReferenceAngle)
    DUROZ_JOINT2D_READING(SliderJoint2D, jointTranslation, float, GetJointTranslation)
    DUROZ_JOINT2D_READING(SliderJoint2D, jointSpeed, float, GetJointSpeed)
    DUROZ_JOINT2D_STEP(SliderJoint2D, GetMotorForce, GetMotorForce)

    DUROZ_JOINT2D_RECORD(WheelJoint2D, suspension, JointSuspension2D, GetSuspension, SetSuspension)
    DUROZ_JOINT2D_FLAG(WheelJoint2D, useMotor, GetUseMotor, SetUseMotor)
    DUROZ_JOINT2D_RECORD(WheelJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
    DUROZ_JOINT2D_READING(WheelJoint2D, jointTranslation, float, GetJointTranslation)
    DUROZ_JOINT2D_READING(WheelJoint2D, jointSpeed, float, GetJointSpeed)
    DUROZ_JOINT2D_STEP(WheelJoint2D, GetMotorTorque, GetMotorTorque)

#undef DUROZ_JOINT2D_REACTION
#undef DUROZ_JOINT2D_STEP
#undef DUROZ_JOINT2D_READING
#undef DUROZ_JOINT2D_RECORD
#undef DUROZ_JOINT2D_FLAG
#undef DUROZ_JOINT2D_VALUE

#define DUROZ_JOINT2D_CALL(Class, name) { "RivizAdudiv." #Class "::" #name, &Class##_##name }
#define DUROZ_JOINT2D_PAIR(Class, name) DUROZ_JOINT2D_CALL(Class, get_##name), DUROZ_JOINT2D_CALL(Class, set_##name)
#define DUROZ_JOINT2D_RECORD_PAIR(Class, name) DUROZ_JOINT2D_CALL(Class, INTERNAL_get_##name), DUROZ_JOINT2D_CALL(Class, INTERNAL_set_##name)
    const ScriptingInternalCall kJoint2DBindings[] = {
        DUROZ_JOINT2D_PAIR(Joint2D, connectedBody),
        DUROZ_JOINT2D_PAIR(Joint2D, collideConnected),
        DUROZ_JOINT2D_RECORD_PAIR(AnchoredJoint2D, anchor),
        DUROZ_JOINT2D_RECORD_PAIR(AnchoredJoint2D, connectedAnchor),
        DUROZ_JOINT2D_PAIR(SpringJoint2D, distance),
        DUROZ_JOINT2D_PAIR(SpringJoint2D, dampingRatio),
        DUROZ_JOINT2D_PAIR(SpringJoint2D, frequency),
        DUROZ_JOINT2D_CALL(SpringJoint2D, SpringJoint2D_CUSTOM_INTERNAL_GetReactionForce),
        DUROZ_JOINT2D_CALL(SpringJoint2D, INTERNAL_CALL_GetReactionTorque),
        DUROZ_JOINT2D_PAIR(DistanceJoint2D, distance),
        DUROZ_JOINT2D_PAIR(DistanceJoint2D, maxDistanceOnly),
        DUROZ_JOINT2D_CALL(DistanceJoint2D, DistanceJoint2D_CUSTOM_INTERNAL_GetReactionForce),
        DUROZ_JOINT2D_CALL(DistanceJoint2D, INTERNAL_CALL_GetReactionTorque),
        DUROZ_JOINT2D_PAIR(HingeJoint2D, useMotor),
        DUROZ_JOINT2D_PAIR(HingeJoint2D, useLimits),
        DUROZ_JOINT2D_RECORD_PAIR(HingeJoint2D, motor),
        DUROZ_JOINT2D_RECORD_PAIR(HingeJoint2D, limits),
        DUROZ_JOINT2D_CALL(HingeJoint2D, get_limitState),
        DUROZ_JOINT2D_CALL(HingeJoint2D, get_referenceAngle),
        DUROZ_JOINT2D_CALL(HingeJoint2D, get_jointAngle),
        DUROZ_JOINT2D_CALL(HingeJoint2D, get_jointSpeed),
        DUROZ_JOINT2D_CALL(HingeJoint2D, HingeJoint2D_CUSTOM_INTERNAL_GetReactionForce),
        DUROZ_JOINT2D_CALL(HingeJoint2D, INTERNAL_CALL_GetReactionTorque),
        DUROZ_JOINT2D_CALL(HingeJoint2D, INTERNAL_CALL_GetMotorTorque),
        DUROZ_JOINT2D_PAIR(SliderJoint2D, angle),
        DUROZ_JOINT2D_PAIR(SliderJoint2D, useMotor),
        DUROZ_JOINT2D_PAIR(SliderJoint2D, useLimits),
        DUROZ_JOINT2D_RECORD_PAIR(SliderJoint2D, motor),
        DUROZ_JOINT2D_RECORD_PAIR(SliderJoint2D, limits),
        DUROZ_JOINT2D_CALL(SliderJoint2D, get_limitState),
        DUROZ_JOINT2D_CALL(SliderJoint2D, get_referenceAngle),
        DUROZ_JOINT2D_CALL(SliderJoint2D, get_jointTranslation),
        DUROZ_JOINT2D_CALL(SliderJoint2D, get_jointSpeed),
        DUROZ_JOINT2D_CALL(SliderJoint2D, INTERNAL_CALL_GetMotorForce),
        DUROZ_JOINT2D_RECORD_PAIR(WheelJoint2D, suspension),
        DUROZ_JOINT2D_PAIR(WheelJoint2D, useMotor),
        DUROZ_JOINT2D_RECORD_PAIR(WheelJoint2D, motor),
        DUROZ_JOINT2D_CALL(WheelJoint2D, get_jointTranslation),
        DUROZ_JOINT2D_CALL(WheelJoint2D, get_jointSpeed),
        DUROZ_JOINT2D_CALL(WheelJoint2D, INTERNAL_CALL_GetMotorTorque),
    };
#undef DUROZ_JOINT2D_RECORD_PAIR
#undef DUROZ_JOINT2D_PAIR
#undef DUROZ_JOINT2D_CALL
}

// Defined outside the unnamed namespace so that start-up code elsewhere can link to it, while the
// table and its functions stay private.
void RegisterJoint2DBindings()
{
    // The array is passed as it is, without a separate count, so adding an entry needs no change
    // here.
    RegisterScriptingInternalCalls(kJoint2DBindings);
}
