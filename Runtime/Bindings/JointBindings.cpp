// The joint internal calls of "RivizAdudiv.Joint" and its classes: one of the physics call
// tables. Values go in and out in engine units; every call resolves its instance with the
// raising resolver first.
#include "Runtime/Bindings/PhysicsBindings.h"

#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    namespace JointCalls
    {
        // Writes a getter's result to the caller's slot, and drops it when the slot is null. The
        // result is an argument, so the joint's getter has already run by the time the slot is
        // tested. T is deduced from both parameters and the two must agree: a getter that returns
        // another type than the slot's fails to compile instead of being converted.
        template<class T>
        void Out(T* slot, const T& value)
        {
            if (slot != nullptr)
                *slot = value;
        }
        // Reads a setter's argument by pointer. A null pointer does not cancel the set: the
        // joint's setter still runs, with a value-initialised T. For a HingeJoint motor, a null
        // argument therefore stores whatever JointMotor() produces.
        template<class T>
        T In(const T* value)
        {
            return value != nullptr ? *value : T();
        }
        Quaternionf In(const Quaternionf* value) { return value != nullptr ? *value : Quaternionf::identity; }

        // Returns the managed object of the body at the other end of the joint, or null after
        // raising when the joint does not resolve.
        MonoObject* Joint_get_connectedBody(MonoObject* self)
        {
            const Joint* joint = ScriptingObjectToObjectOrRaise<Joint>(self);
            // The cast turns the reference kept by the joint into the Rigidbody pointer that
            // GetScriptingObject takes.
            return joint != nullptr ? GetScriptingObject(static_cast<Rigidbody*>(joint->GetConnectedBody())) : nullptr;
        }
        // Connects the joint to another body. Passing null is legal and gives the joint an empty
        // reference, which is why only `self` goes through the raising resolver.
        void Joint_set_connectedBody(MonoObject* self, MonoObject* body)
        {
            // The joint is resolved first, so with a bad `self` the body argument is never
            // examined. A body that does not resolve to a Rigidbody ends up as the same empty
            // reference as null.
            if (Joint* joint = ScriptingObjectToObjectOrRaise<Joint>(self))
                joint->SetConnectedBody(PPtr<Rigidbody>(ScriptingObjectToObject<Rigidbody>(body)));
        }

// A getter and setter pair over a value passed by reference.
#define DUROZ_JOINT_VALUE_CALLS(Klass, name, Type, getter, setter)                     \
    void Klass##_INTERNAL_get_##name(MonoObject* self, Type* value)                    \
    {                                                                                  \
        if (const Klass* joint = ScriptingObjectToObjectOrRaise<Klass>(self))          \
            Out(value, joint->getter);                                                 \
    }                                                                                  \
    void Klass##_INTERNAL_set_##name(MonoObject* self, const Type* value)              \
    {                                                                                  \
        if (Klass* joint = ScriptingObjectToObjectOrRaise<Klass>(self))                \
            joint->setter(In(value));                                                  \
    }
// A pair over a plain value; Wire is its type across the call, Type the engine's.
#define DUROZ_JOINT_PLAIN_CALLS(Klass, name, Wire, getter, setter)                     \
    Wire Klass##_get_##name(MonoObject* self)                                          \
    {                                                                                  \
        const Klass* joint = ScriptingObjectToObjectOrRaise<Klass>(self);              \
        return joint != nullptr ? static_cast<Wire>(joint->getter) : Wire();           \
    }                                                                                  \
    void Klass##_set_##name(MonoObject* self, Wire value)                              \
    {                                                                                  \
        if (Klass* joint = ScriptingObjectToObjectOrRaise<Klass>(self))                \
            joint->setter(value);                                                      \
    }
// A pair over a boolean. As in the two macros above, getter is a complete call with its
// parentheses, such as GetUseMotor(), while setter is a bare name to which the macro adds the
// argument. The getter's expression groups as (joint != nullptr && joint->getter) ? 1 : 0, so an
// unresolved joint gives 0 without being touched. The setter compares with 0, so any non-zero byte
// from the managed side counts as true.
#define DUROZ_JOINT_BOOL_CALLS(Klass, name, getter, setter)                            \
    MonoBoolean Klass##_get_##name(MonoObject* self)                                   \
    {                                                                                  \
        const Klass* joint = ScriptingObjectToObjectOrRaise<Klass>(self);              \
        return joint != nullptr && joint->getter ? 1 : 0;                              \
    }                                                                                  \
    void Klass##_set_##name(MonoObject* self, MonoBoolean value)                       \
    {                                                                                  \
        if (Klass* joint = ScriptingObjectToObjectOrRaise<Klass>(self))                \
            joint->setter(value != 0);                                                 \
    }

        // The macro chosen here fixes which table macro must be used below.
        // DUROZ_JOINT_VALUE_CALLS makes INTERNAL_get_ and INTERNAL_set_ functions and goes with
        // DUROZ_JOINT_VALUE_PAIR; the plain and boolean macros make get_ and set_ functions and go
        // with DUROZ_JOINT_PAIR. For axis this gives Joint_INTERNAL_get_axis, registered as
        // "RivizAdudiv.Joint::INTERNAL_get_axis". A mismatched pair names functions that do not
        // exist and stops the build. Structures such as Vector3f or JointMotor take the
        // by-reference form, while floats, ints and booleans cross directly.
        DUROZ_JOINT_VALUE_CALLS(Joint, axis, Vector3f, GetAxis(), SetAxis)
        DUROZ_JOINT_VALUE_CALLS(Joint, anchor, Vector3f, GetAnchor(), SetAnchor)
        DUROZ_JOINT_VALUE_CALLS(Joint, connectedAnchor, Vector3f, GetConnectedAnchor(), SetConnectedAnchor)
        DUROZ_JOINT_BOOL_CALLS(Joint, autoConfigureConnectedAnchor, GetAutoConfigureConnectedAnchor(), SetAutoConfigureConnectedAnchor)
        DUROZ_JOINT_PLAIN_CALLS(Joint, breakForce, float, GetBreakForce(), SetBreakForce)
        DUROZ_JOINT_PLAIN_CALLS(Joint, breakTorque, float, GetBreakTorque(), SetBreakTorque)
        DUROZ_JOINT_BOOL_CALLS(Joint, enableCollision, GetEnableCollision(), SetEnableCollision)

        DUROZ_JOINT_VALUE_CALLS(HingeJoint, motor, JointMotor, GetMotor(), SetMotor)
        DUROZ_JOINT_VALUE_CALLS(HingeJoint, limits, JointLimits, GetLimits(), SetLimits)
        DUROZ_JOINT_VALUE_CALLS(HingeJoint, spring, JointSpring, GetSpring(), SetSpring)
        DUROZ_JOINT_BOOL_CALLS(HingeJoint, useMotor, GetUseMotor(), SetUseMotor)
        DUROZ_JOINT_BOOL_CALLS(HingeJoint, useLimits, GetUseLimits(), SetUseLimits)
        DUROZ_JOINT_BOOL_CALLS(HingeJoint, useSpring, GetUseSpring(), SetUseSpring)
        float HingeJoint_get_velocity(MonoObject* self)
        {
            // Written out by hand, like the angle below, because the property can only be read and
            // the macros above always define a setter too.
            const HingeJoint* joint = ScriptingObjectToObjectOrRaise<HingeJoint>(self);
            // Zero is also what a hinge at rest may report, so the raised exception, not the
            // value, marks a joint that did not resolve.
            return joint != nullptr ? joint->GetVelocity() : 0.0f;
        }
        // Read-only as well: the table lists get_angle alone, through DUROZ_JOINT_CALL instead of
        // a pair.
        float HingeJoint_get_angle(MonoObject* self)
        {
            const HingeJoint* joint = ScriptingObjectToObjectOrRaise<HingeJoint>(self);
            // The angle is passed on exactly as the joint reports it, with no conversion or
            // wrapping at this level.
            return joint != nullptr ? joint->GetAngle() : 0.0f;
        }

        // The spring of a SpringJoint is one float and crosses directly, unlike the spring of a
        // HingeJoint, which is a JointSpring record passed by pointer. The class name in front
        // keeps the two sets of functions apart. Further down, ConfigurableJoint members are told
        // apart by an index, and each family counts from 0 on its own: index 3 is angularXMotion
        // among the motions, angularYLimit among the limits and angularXDrive among the drives.
        // Changing an index makes a property silently read and write a neighbour, because the
        // compiler sees nothing wrong.
        DUROZ_JOINT_PLAIN_CALLS(SpringJoint, spring, float, GetSpring(), SetSpring)
        DUROZ_JOINT_PLAIN_CALLS(SpringJoint, damper, float, GetDamper(), SetDamper)
        DUROZ_JOINT_PLAIN_CALLS(SpringJoint, minDistance, float, GetMinDistance(), SetMinDistance)
        DUROZ_JOINT_PLAIN_CALLS(SpringJoint, maxDistance, float, GetMaxDistance(), SetMaxDistance)

        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, swingAxis, Vector3f, GetSwingAxis(), SetSecondaryAxis)
        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, lowTwistLimit, SoftJointLimit, GetLowTwistLimit(), SetLowTwistLimit)
        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, highTwistLimit, SoftJointLimit, GetHighTwistLimit(), SetHighTwistLimit)
        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, swing1Limit, SoftJointLimit, GetSwing1Limit(), SetSwing1Limit)
        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, swing2Limit, SoftJointLimit, GetSwing2Limit(), SetSwing2Limit)
        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, targetRotation, Quaternionf, GetTargetRotation(), SetTargetRotation)
        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, targetAngularVelocity, Vector3f, GetTargetAngularVelocity(), SetTargetAngularVelocity)
        DUROZ_JOINT_VALUE_CALLS(CharacterJoint, rotationDrive, JointDrive, GetRotationDrive(), SetRotationDrive)

// The configurable joint's numbered members: motions, limits and drives by index.
#define DUROZ_CONFIGURABLE_MOTION_CALLS(name, index)                                                       \
    int ConfigurableJoint_get_##name(MonoObject* self)                                                     \
    {                                                                                                      \
        const ConfigurableJoint* joint = ScriptingObjectToObjectOrRaise<ConfigurableJoint>(self);          \
        return joint != nullptr ? joint->GetMotion(index) : 0;                                             \
    }                                                                                                      \
    void ConfigurableJoint_set_##name(MonoObject* self, int value)                                         \
    {                                                                                                      \
        if (ConfigurableJoint* joint = ScriptingObjectToObjectOrRaise<ConfigurableJoint>(self))            \
            joint->SetMotion(index, value);                                                                \
    }
#define DUROZ_CONFIGURABLE_INDEXED_CALLS(name, Type, getter, setter, index)                                \
    void ConfigurableJoint_INTERNAL_get_##name(MonoObject* self, Type* value)                              \
    {                                                                                                      \
        if (const ConfigurableJoint* joint = ScriptingObjectToObjectOrRaise<ConfigurableJoint>(self))      \
            Out(value, joint->getter(index));                                                              \
    }                                                                                                      \
    void ConfigurableJoint_INTERNAL_set_##name(MonoObject* self, const Type* value)                        \
    {                                                                                                      \
        if (ConfigurableJoint* joint = ScriptingObjectToObjectOrRaise<ConfigurableJoint>(self))            \
            joint->setter(index, In(value));                                                               \
    }

        DUROZ_JOINT_VALUE_CALLS(ConfigurableJoint, secondaryAxis, Vector3f, GetSecondaryAxis(), SetSecondaryAxis)
        DUROZ_CONFIGURABLE_MOTION_CALLS(xMotion, 0)
        DUROZ_CONFIGURABLE_MOTION_CALLS(yMotion, 1)
        DUROZ_CONFIGURABLE_MOTION_CALLS(zMotion, 2)
        DUROZ_CONFIGURABLE_MOTION_CALLS(angularXMotion, 3)
        DUROZ_CONFIGURABLE_MOTION_CALLS(angularYMotion, 4)
        DUROZ_CONFIGURABLE_MOTION_CALLS(angularZMotion, 5)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(linearLimit, SoftJointLimit, GetLimit, SetLimit, 0)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(lowAngularXLimit, SoftJointLimit, GetLimit, SetLimit, 1)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(highAngularXLimit, SoftJointLimit, GetLimit, SetLimit, 2)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(angularYLimit, SoftJointLimit, GetLimit, SetLimit, 3)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(angularZLimit, SoftJointLimit, GetLimit, SetLimit, 4)
        DUROZ_JOINT_VALUE_CALLS(ConfigurableJoint, targetPosition, Vector3f, GetTargetPosition(), SetTargetPosition)
        DUROZ_JOINT_VALUE_CALLS(ConfigurableJoint, targetVelocity, Vector3f, GetTargetVelocity(), SetTargetVelocity)
        DUROZ_JOINT_VALUE_CALLS(ConfigurableJoint, targetRotation, Quaternionf, GetTargetRotation(), SetTargetRotation)
        DUROZ_JOINT_VALUE_CALLS(ConfigurableJoint, targetAngularVelocity, Vector3f, GetTargetAngularVelocity(), SetTargetAngularVelocity)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(xDrive, JointDrive, GetDrive, SetDrive, 0)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(yDrive, JointDrive, GetDrive, SetDrive, 1)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(zDrive, JointDrive, GetDrive, SetDrive, 2)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(angularXDrive, JointDrive, GetDrive, SetDrive, 3)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(angularYZDrive, JointDrive, GetDrive, SetDrive, 4)
        DUROZ_CONFIGURABLE_INDEXED_CALLS(slerpDrive, JointDrive, GetDrive, SetDrive, 5)
        DUROZ_JOINT_PLAIN_CALLS(ConfigurableJoint, rotationDriveMode, int, GetRotationDriveMode(), SetRotationDriveMode)
        DUROZ_JOINT_PLAIN_CALLS(ConfigurableJoint, projectionMode, int, GetProjectionMode(), SetProjectionMode)
        DUROZ_JOINT_PLAIN_CALLS(ConfigurableJoint, projectionDistance, float, GetProjectionDistance(), SetProjectionDistance)
        DUROZ_JOINT_PLAIN_CALLS(ConfigurableJoint, projectionAngle, float, GetProjectionAngle(), SetProjectionAngle)
        DUROZ_JOINT_BOOL_CALLS(ConfigurableJoint, configuredInWorldSpace, GetConfiguredInWorldSpace(), SetConfiguredInWorldSpace)
        DUROZ_JOINT_BOOL_CALLS(ConfigurableJoint, swapBodies, GetSwapBodies(), SetSwapBodies)

#undef DUROZ_JOINT_VALUE_CALLS
#undef DUROZ_JOINT_PLAIN_CALLS
#undef DUROZ_JOINT_BOOL_CALLS
#undef DUROZ_CONFIGURABLE_MOTION_CALLS
#undef DUROZ_CONFIGURABLE_INDEXED_CALLS

#define DUROZ_JOINT_CALL(klass, method) { "RivizAdudiv." #klass "::" #method, &klass##_##method }
#define DUROZ_JOINT_PAIR(klass, name) DUROZ_JOINT_CALL(klass, get_##name), DUROZ_JOINT_CALL(klass, set_##name)
#define DUROZ_JOINT_VALUE_PAIR(klass, name) DUROZ_JOINT_CALL(klass, INTERNAL_get_##name), DUROZ_JOINT_CALL(klass, INTERNAL_set_##name)

        const ScriptingInternalCall kJointBindings[] = {
            DUROZ_JOINT_PAIR(Joint, connectedBody),
            DUROZ_JOINT_VALUE_PAIR(Joint, axis),
            DUROZ_JOINT_VALUE_PAIR(Joint, anchor),
            DUROZ_JOINT_VALUE_PAIR(Joint, connectedAnchor),
            DUROZ_JOINT_PAIR(Joint, autoConfigureConnectedAnchor),
            DUROZ_JOINT_PAIR(Joint, breakForce),
            DUROZ_JOINT_PAIR(Joint, breakTorque),
            DUROZ_JOINT_PAIR(Joint, enableCollision),
            DUROZ_JOINT_VALUE_PAIR(HingeJoint, motor),
            DUROZ_JOINT_VALUE_PAIR(HingeJoint, limits),
            DUROZ_JOINT_VALUE_PAIR(HingeJoint, spring),
            DUROZ_JOINT_PAIR(HingeJoint, useMotor),
            DUROZ_JOINT_PAIR(HingeJoint, useLimits),
            DUROZ_JOINT_PAIR(HingeJoint, useSpring),
            DUROZ_JOINT_CALL(HingeJoint, get_velocity),
            DUROZ_JOINT_CALL(HingeJoint, get_angle),
            DUROZ_JOINT_PAIR(SpringJoint, spring),
            DUROZ_JOINT_PAIR(SpringJoint, damper),
            DUROZ_JOINT_PAIR(SpringJoint, minDistance),
            DUROZ_JOINT_PAIR(SpringJoint, maxDistance),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, swingAxis),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, lowTwistLimit),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, highTwistLimit),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, swing1Limit),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, swing2Limit),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, targetRotation),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, targetAngularVelocity),
            DUROZ_JOINT_VALUE_PAIR(CharacterJoint, rotationDrive),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, secondaryAxis),
            DUROZ_JOINT_PAIR(ConfigurableJoint, xMotion),
            DUROZ_JOINT_PAIR(ConfigurableJoint, yMotion),
            DUROZ_JOINT_PAIR(ConfigurableJoint, zMotion),
            DUROZ_JOINT_PAIR(ConfigurableJoint, angularXMotion),
            DUROZ_JOINT_PAIR(ConfigurableJoint, angularYMotion),
            DUROZ_JOINT_PAIR(ConfigurableJoint, angularZMotion),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, linearLimit),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, lowAngularXLimit),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, highAngularXLimit),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, angularYLimit),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, angularZLimit),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, targetPosition),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, targetVelocity),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, targetRotation),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, targetAngularVelocity),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, xDrive),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, yDrive),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, zDrive),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, angularXDrive),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, angularYZDrive),
            DUROZ_JOINT_VALUE_PAIR(ConfigurableJoint, slerpDrive),
            DUROZ_JOINT_PAIR(ConfigurableJoint, rotationDriveMode),
            DUROZ_JOINT_PAIR(ConfigurableJoint, projectionMode),
            DUROZ_JOINT_PAIR(ConfigurableJoint, projectionDistance),
            DUROZ_JOINT_PAIR(ConfigurableJoint, projectionAngle),
            DUROZ_JOINT_PAIR(ConfigurableJoint, configuredInWorldSpace),
            DUROZ_JOINT_PAIR(ConfigurableJoint, swapBodies),
        };

#undef DUROZ_JOINT_CALL
#undef DUROZ_JOINT_PAIR
#undef DUROZ_JOINT_VALUE_PAIR
    }
}

// Hands the table out instead of registering it, so that the caller can register it along with
// other tables. The table sits in an unnamed namespace, which makes this function the way other
// source files reach it. The returned pointer refers to constant data that lives as long as the
// program, so the caller may keep it and must not release it.
const ScriptingInternalCall* GetJointInternalCalls(size_t& count)
{
    // The length has to be worked out here, where the array type is still known; the returned
    // pointer no longer carries it. Each pair macro contributes two elements, so the 54 pairs and
    // the 2 single hinge readings give a count of 110. New entries are counted without further
    // change.
    count = sizeof(JointCalls::kJointBindings) / sizeof(JointCalls::kJointBindings[0]);
    // The array decays to a pointer to its first entry, which is only usable together with the
    // count set above.
    return JointCalls::kJointBindings;
}
