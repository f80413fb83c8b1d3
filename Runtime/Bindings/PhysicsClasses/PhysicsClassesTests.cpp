// The engine's physics classes under the runtime: behaviour code on real scenes, and a recording
// registration that shows what every short overload hands its internal call. The runtime keeps
// a method's binding for the rest of the process once it is called, so the recorders are bound
// once at start-up, for this binary alone, and pass every call on to the registered function.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsStep.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Tests/Support/PhysicsTestFixture.h"
#include "Tests/Support/ScriptedPhysicsTestFixture.h"

namespace physicsclasses
{
    // The string is built on first use and is shared by the recorders and the tests. It keeps
    // growing until someone clears it, so a test clears it right before the calls it wants to
    // compare.
    std::string& Log()
    {
        static std::string log;
        return log;
    }

    // %g prints up to six significant digits without trailing zeros, so 5.0f becomes "5", 0.5f
    // becomes "0.5" and an infinite distance becomes "inf". The expected texts below rely on these
    // spellings.
    std::string F(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }
    // The parts are joined by commas without spaces, because a space separates one argument from
    // the next in a log line. A null pointer is logged as "null" instead of being read.
    std::string V(const Vector3f* v) { return v != nullptr ? F(v->x) + "," + F(v->y) + "," + F(v->z) : "null"; }
    std::string I(int value) { return std::to_string(value); }

    // Whose hit record reached the call: the caller's carries distance 77, a local one is all zero.
    std::string Owner(const RaycastHitNative* hit)
    {
        if (hit == nullptr)
            return "none";
        // The marker is tested before the bytes, so a caller's record counts as the caller's
        // whatever its other fields hold.
        if (hit->distance == 77.0f)
            return "caller";
        // The comparison covers the whole record byte by byte. A local record with a single field
        // left unset would therefore show up as "other".
        static const RaycastHitNative zero = {};
        return std::memcmp(hit, &zero, sizeof(zero)) == 0 ? "zeroed" : "other";
    }

    // The semicolon ends each entry, so a log of two calls reads "first;second;" and a test can
    // compare order and number of calls in one string.
    void Note(const std::string& line) { Log() += line + ";"; }

    // The registered function of the call; null for one not registered yet.
    template<class F>
    F Real(const char* name)
    {
        // The lookup goes by the full registered name, and the cast is not checked: F has to be
        // the exact signature of the registered function. Inside this template F is the type
        // parameter and hides the number formatter above.
        const ScriptingInternalCall* call = FindPhysicsInternalCall(name);
        return call != nullptr ? reinterpret_cast<F>(call->function) : nullptr;
    }

    // What the lightmap case wants of the texture coordinate, where a box has none.
    bool gFixedTexCoord = false;

    // The pattern of the recorders that forward: note the arguments first, then call the
    // registered function. The order matters here, since the real call may fill the hit record and
    // Owner has to see it as the caller handed it over.
    MonoBoolean RecordRaycast(const Vector3f* origin, const Vector3f* direction, RaycastHitNative* hit, float distance, int mask)
    {
        Note("Raycast " + V(origin) + " " + V(direction) + " " + F(distance) + " " + I(mask) + " " + Owner(hit));
        // The static keeps the first answer for the life of the process, so the first call has to
        // come after the physics calls are registered. Taking the type from the recorder itself
        // keeps both signatures the same.
        static const auto real = Real<decltype(&RecordRaycast)>("RivizAdudiv.Physics::INTERNAL_CALL_Internal_Raycast");
        return real != nullptr ? real(origin, direction, hit, distance, mask) : 0;
    }
    // The form without a hit record has its own internal call, and the word "Test" keeps it apart
    // from "Raycast" in the log. That shows which of the two an overload chose.
    MonoBoolean RecordRaycastTest(const Vector3f* origin, const Vector3f* direction, float distance, int mask)
    {
        Note("Test " + V(origin) + " " + V(direction) + " " + F(distance) + " " + I(mask));
        static const auto real = Real<decltype(&RecordRaycastTest)>("RivizAdudiv.Physics::INTERNAL_CALL_Internal_RaycastTest");
        return real != nullptr ? real(origin, direction, distance, mask) : 0;
    }
    // The managed array of the registered function is returned untouched, so a scene test sees
    // real results through the recorder.
    MonoArray* RecordRaycastAll(const Vector3f* origin, const Vector3f* direction, float distance, int mask)
    {
        Note("All " + V(origin) + " " + V(direction) + " " + F(distance) + " " + I(mask));
        static const auto real = Real<decltype(&RecordRaycastAll)>("RivizAdudiv.Physics::INTERNAL_CALL_RaycastAll");
        return real != nullptr ? real(origin, direction, distance, mask) : nullptr;
    }
    // The log order differs from the parameter order: the owner of the hit record is written last,
    // after distance and mask. Sphere casts arrive here too, with the same point given twice.
    MonoBoolean RecordCapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction, RaycastHitNative* hit, float distance,
                                  int mask)
    {
        Note("Capsule " + V(point1) + " " + V(point2) + " " + F(radius) + " " + V(direction) + " " + F(distance) + " " + I(mask) + " " + Owner(hit));
        static const auto real = Real<decltype(&RecordCapsuleCast)>("RivizAdudiv.Physics::INTERNAL_CALL_Internal_CapsuleCast");
        return real != nullptr ? real(point1, point2, radius, direction, hit, distance, mask) : 0;
    }
    // There is no hit record to classify, because the results come back as an array. The entry
    // therefore ends with the mask.
    MonoArray* RecordCapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction, float distance, int mask)
    {
        Note("CapsuleAll " + V(point1) + " " + V(point2) + " " + F(radius) + " " + V(direction) + " " + F(distance) + " " + I(mask));
        static const auto real = Real<decltype(&RecordCapsuleCastAll)>("RivizAdudiv.Physics::INTERNAL_CALL_CapsuleCastAll");
        return real != nullptr ? real(point1, point2, radius, direction, distance, mask) : nullptr;
    }
    // The mask is the argument to watch: the two-argument form arrives with -1, while the sphere
    // check below arrives with -5.
    MonoArray* RecordOverlapSphere(const Vector3f* center, float radius, int mask)
    {
        Note("Overlap " + V(center) + " " + F(radius) + " " + I(mask));
        static const auto real = Real<decltype(&RecordOverlapSphere)>("RivizAdudiv.Physics::INTERNAL_CALL_OverlapSphere");
        return real != nullptr ? real(center, radius, mask) : nullptr;
    }
    MonoBoolean RecordCheckSphere(const Vector3f* center, float radius, int mask)
    {
        Note("CheckSphere " + V(center) + " " + F(radius) + " " + I(mask));
        static const auto real = Real<decltype(&RecordCheckSphere)>("RivizAdudiv.Physics::INTERNAL_CALL_CheckSphere");
        return real != nullptr ? real(center, radius, mask) : 0;
    }
    MonoBoolean RecordCheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int mask)
    {
        Note("CheckCapsule " + V(start) + " " + V(end) + " " + F(radius) + " " + I(mask));
        static const auto real = Real<decltype(&RecordCheckCapsule)>("RivizAdudiv.Physics::INTERNAL_CALL_CheckCapsule");
        return real != nullptr ? real(start, end, radius, mask) : 0;
    }

    // Kind is an index from 0 to 3 into kNames and selects both the log word and the registered
    // name. Each instantiation has a static of its own, so the four calls do not share one
    // function pointer.
    template<int Kind>
    void RecordBodyForce(MonoObject* self, const Vector3f* force, int mode)
    {
        static const char* const kNames[] = { "AddForce", "AddRelativeForce", "AddTorque", "AddRelativeTorque" };
        Note(std::string(kNames[Kind]) + " " + V(force) + " " + I(mode));
        // The joined name is a temporary that lives until the end of this full expression, which
        // covers the lookup. With Kind 2 it ends in "INTERNAL_CALL_AddTorque".
        static const auto real = Real<void (*)(MonoObject*, const Vector3f*, int)>((std::string("RivizAdudiv.Rigidbody::INTERNAL_CALL_") + kNames[Kind]).c_str());
        if (real != nullptr)
            real(self, force, mode);
    }
    // Force comes before position in both the call and the log. The test gives them different
    // values, 1,2,3 and 4,5,6, so a swap would be visible.
    void RecordForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
    {
        Note("AddForceAtPosition " + V(force) + " " + V(position) + " " + I(mode));
        static const auto real = Real<decltype(&RecordForceAtPosition)>("RivizAdudiv.Rigidbody::INTERNAL_CALL_AddForceAtPosition");
        if (real != nullptr)
            real(self, force, position, mode);
    }
    // The three plain floats are easy to mix up, so the log keeps them in call order: force,
    // position, radius, upwards, mode. "10 1,2,3 4 2 0" is force 10, radius 4, upwards 2 and mode
    // 0.
    void RecordExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius, float upwards, int mode)
    {
        Note("AddExplosionForce " + F(force) + " " + V(position) + " " + F(radius) + " " + F(upwards) + " " + I(mode));
        static const auto real = Real<decltype(&RecordExplosionForce)>("RivizAdudiv.Rigidbody::INTERNAL_CALL_AddExplosionForce");
        if (real != nullptr)
            real(self, force, position, radius, upwards, mode);
    }
    // Unlike the scene queries, the body's sweep has no layer mask. The entry holds direction,
    // distance and the owner of the record, noted before the real call can write to it.
    MonoBoolean RecordSweepTest(MonoObject* self, const Vector3f* direction, RaycastHitNative* hit, float distance)
    {
        Note("SweepTest " + V(direction) + " " + F(distance) + " " + Owner(hit));
        static const auto real = Real<decltype(&RecordSweepTest)>("RivizAdudiv.Rigidbody::INTERNAL_CALL_SweepTest");
        return real != nullptr ? real(self, direction, hit, distance) : 0;
    }
    MonoArray* RecordSweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
    {
        Note("SweepTestAll " + V(direction) + " " + F(distance));
        static const auto real = Real<decltype(&RecordSweepTestAll)>("RivizAdudiv.Rigidbody::INTERNAL_CALL_SweepTestAll");
        return real != nullptr ? real(self, direction, distance) : nullptr;
    }

    // The three cloth recorders note the call and stop there; nothing is forwarded. The object is
    // ignored, so its parameter has no name.
    void RecordClothForce(MonoObject*, const Vector3f* force, const Vector3f* position, float radius, int mode)
    {
        Note("ClothForce " + V(force) + " " + V(position) + " " + F(radius) + " " + I(mode));
    }
    // The collider is reduced to present or null, and the two flags print as 0 or 1. "Attach
    // collider 1 0" is a tearable attachment that is not two-way.
    void RecordAttach(MonoObject*, MonoObject* collider, MonoBoolean tearable, MonoBoolean twoWay)
    {
        Note(std::string("Attach ") + (collider != nullptr ? "collider" : "null") + " " + I(tearable) + " " + I(twoWay));
    }
    void RecordFading(MonoObject*, MonoBoolean enabled, float time)
    {
        Note("Fading " + I(enabled) + " " + F(time));
    }

    void RecordCreateMaterial(MonoObject* self, MonoString* name)
    {
        // A null name is logged as the word "null" while an empty one leaves nothing after the
        // space, so the two stay distinguishable. The conversion is skipped for null.
        Note(std::string("Material ") + (name != nullptr ? ScriptingStringToUTF8(name).c_str() : "null"));
        static const auto real = Real<decltype(&RecordCreateMaterial)>("RivizAdudiv.PhysicMaterial::Internal_CreateDynamicsMaterial");
        if (real != nullptr)
            real(self, name);
    }

    // The hinge's limits as a native side stores them, words 2 and 5 included.
    float gStoredLimits[6] = { 1, 2, 3, 4, 5, 6 };
    // All six floats, 24 bytes, are copied into the caller's buffer, which has to have room for
    // them. The managed struct must therefore span six words as well.
    void RecordGetLimits(MonoObject*, float* limits)
    {
        std::memcpy(limits, gStoredLimits, sizeof(gStoredLimits));
    }
    void RecordSetLimits(MonoObject*, const float* limits)
    {
        // The six words are logged in storage order. As the stored ones are 1 to 6, all different,
        // a lost or swapped word changes the text.
        std::string words = "SetLimits";
        for (int i = 0; i < 6; i++)
            words += " " + F(limits[i]);
        Note(words);
    }

    // This one writes nothing to the log. It exists to replace the answer while gFixedTexCoord is
    // set, and otherwise hands the call to the registered function.
    Vector2f RecordTexCoord(MonoObject* collider, const Vector2f* barycentric, const Vector3f* point, int face, int channel)
    {
        // The two channels answer differently, 0.25 for channel 1 and 0.75 for any other, so a
        // caller that asks for the wrong one gets a visibly different result.
        if (gFixedTexCoord)
            return channel == 1 ? Vector2f(0.25f, 0.25f) : Vector2f(0.75f, 0.75f);
        static const auto real = Real<decltype(&RecordTexCoord)>("RivizAdudiv.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord");
        return real != nullptr ? real(collider, barycentric, point, face, channel) : Vector2f(0.0f, 0.0f);
    }

    // Names here must match the registered ones letter for letter, since binding goes by name and
    // the forwarding recorders look up the same text. The cloth and hinge entries are the five
    // that do not forward, so they answer without an engine object behind them.
    const ScriptingInternalCall kRecorders[] = {
        { "RivizAdudiv.Physics::INTERNAL_CALL_Internal_Raycast", &RecordRaycast },
        { "RivizAdudiv.Physics::INTERNAL_CALL_Internal_RaycastTest", &RecordRaycastTest },
        { "RivizAdudiv.Physics::INTERNAL_CALL_RaycastAll", &RecordRaycastAll },
        { "RivizAdudiv.Physics::INTERNAL_CALL_Internal_CapsuleCast", &RecordCapsuleCast },
        { "RivizAdudiv.Physics::INTERNAL_CALL_CapsuleCastAll", &RecordCapsuleCastAll },
        { "RivizAdudiv.Physics::INTERNAL_CALL_OverlapSphere", &RecordOverlapSphere },
        { "RivizAdudiv.Physics::INTERNAL_CALL_CheckSphere", &RecordCheckSphere },
        { "RivizAdudiv.Physics::INTERNAL_CALL_CheckCapsule", &RecordCheckCapsule },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_AddForce", &RecordBodyForce<0> },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_AddRelativeForce", &RecordBodyForce<1> },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_AddTorque", &RecordBodyForce<2> },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_AddRelativeTorque", &RecordBodyForce<3> },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_AddForceAtPosition", &RecordForceAtPosition },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_AddExplosionForce", &RecordExplosionForce },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_SweepTest", &RecordSweepTest },
        { "RivizAdudiv.Rigidbody::INTERNAL_CALL_SweepTestAll", &RecordSweepTestAll },
        { "RivizAdudiv.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord", &RecordTexCoord },
        { "RivizAdudiv.PhysicMaterial::Internal_CreateDynamicsMaterial", &RecordCreateMaterial },
        { "RivizAdudiv.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition", &RecordClothForce },
        { "RivizAdudiv.InteractiveCloth::AttachToCollider", &RecordAttach },
        { "RivizAdudiv.SkinnedCloth::SetEnabledFading", &RecordFading },
        { "RivizAdudiv.HingeJoint::INTERNAL_get_limits", &RecordGetLimits },
        { "RivizAdudiv.HingeJoint::INTERNAL_set_limits", &RecordSetLimits },
    };

    // The shared ground of the physics cases: it points the runtime at the engine's record
    // classes, names the objects it places and turns the result of a managed call into text that
    // can be compared.
    class PhysicsClassesTest : public ScriptedPhysicsTest
    {
    protected:
        void SetUp() override
        {
            ScriptedPhysicsTest::SetUp();
            // A fatal failure or a skip in the base only ends the base's own SetUp, and control
            // still returns here. Without this check the lines below would use a runtime that may
            // not have come up.
            if (IsSkipped() || HasFatalFailure())
                return;
            // The engine's own records, whatever an earlier case of the process installed.
            CommonScriptingClasses& common = Manager().GetCommonClasses();
            common.raycastHit = EngineClass("RaycastHit");
            common.collider = EngineClass("Collider");
            common.collision = EngineClass("Collision");
            common.contactPoint = EngineClass("ContactPoint");
            common.controllerColliderHit = EngineClass("ControllerColliderHit");
            // A fixed step length makes cases that count steps repeatable: 30 steps of 0.02 s are
            // 0.6 s of simulated time.
            m_Time->SetFixedDeltaTime(0.02f);
        }

        void TearDown() override
        {
            // The flag is global to the process, so leaving it set would give later cases the
            // fixed texture coordinates.
            gFixedTexCoord = false;
            ScriptedPhysicsTest::TearDown();
        }

        // The recorders stay bound all the time, so starting a recording just means dropping what
        // the scene set-up has logged so far.
        static void Record() { Log().clear(); }

        // Named, since the answers name the objects.
        GameObject* Placed(const char* name, const Vector3f& position, Transform* parent = nullptr)
        {
            // This overload hides the base's Placed, which is why the base is named in full.
            GameObject* gameObject = ScriptedPhysicsTest::Placed(position, parent);
            gameObject->SetName(name);
            return gameObject;
        }

        // T selects which component of the new object is returned, while a box collider is added
        // in any case. The component has to exist by then, as it is looked up after the add.
        template<class T>
        T* Box(const char* name, const Vector3f& position, Transform* parent = nullptr)
        {
            GameObject* gameObject = Placed(name, position, parent);
            Add<BoxCollider>(gameObject);
            return gameObject->QueryComponent<T>();
        }

        static Transform* TransformOf(GameObject* gameObject) { return gameObject->QueryComponent<Transform>(); }
        // Gives the managed object that stands for an engine object. It goes into an argument list
        // as it is, whereas a vector, float or int is passed by its address.
        static MonoObject* W(Object* object) { return GetScriptingObject(object); }

        // The list is taken by value, so it stays alive during the call and its data can be passed
        // as a plain array. An empty list is passed with a count of zero.
        static std::string Call(const char* method, std::vector<void*> arguments = {})
        {
            return ToText(CallTestStatic("PhysicsClassCalls", method, arguments.data(), (int)arguments.size()));
        }

        // Runs one fixed step through the installed hooks rather than by calling the physics code
        // directly.
        static void Step() { InstalledPhysicsHooks()->fixedStep(); }
    };
}
using namespace physicsclasses;

// The runtime's own allocations stay until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its exact name, hence the C linkage. Each
    // suppression is a line of its own, and this one matches leaks whose stack passes through the
    // Mono library.
    return "leak:libmonosgen-2.0\n";
}

// Defined outside the namespace, so the start-up code can link to it by its plain name.
void RegisterTestInternalCalls()
{
    BindScriptingInternalCalls(kRecorders);
}

// One table of every short overload against the arguments its internal call receives.
TEST_F(PhysicsClassesTest, EveryShortQueryFormPassesItsDefaults)
{
    Record();
    CallTestStatic("PhysicsClassCalls", "QueryOverloads", nullptr, 0);
    // A mask of 9 is one the caller gave, and -5 is the default: in two's complement -5 has every
    // bit set but bit 2 (value 4), so it means all layers except layer 2. An omitted distance
    // arrives as "inf".
    const std::vector<std::string> expected = {
        // Raycast: vector test forms, vector hit forms, then the same through a Ray.
        "Test 1,2,3 0,0,1 5 9", "Test 1,2,3 0,0,1 5 -5", "Test 1,2,3 0,0,1 inf -5",
        "Raycast 1,2,3 0,0,1 5 9 caller", "Raycast 1,2,3 0,0,1 5 -5 caller", "Raycast 1,2,3 0,0,1 inf -5 caller",
        "Test 1,2,3 0,0,1 5 9", "Test 1,2,3 0,0,1 5 -5", "Test 1,2,3 0,0,1 inf -5",
        "Raycast 1,2,3 0,0,1 5 9 caller", "Raycast 1,2,3 0,0,1 5 -5 caller", "Raycast 1,2,3 0,0,1 inf -5 caller",
        "All 1,2,3 0,0,1 5 9", "All 1,2,3 0,0,1 5 -5", "All 1,2,3 0,0,1 inf -5",
        "All 1,2,3 0,0,1 5 9", "All 1,2,3 0,0,1 5 -5", "All 1,2,3 0,0,1 inf -5",
        // Linecast: end - start unnormalised, its length as the distance.
        "Test 1,2,3 0,0,4 4 9", "Test 1,2,3 0,0,4 4 -5", "Raycast 1,2,3 0,0,4 4 9 caller", "Raycast 1,2,3 0,0,4 4 -5 caller",
        // CapsuleCast without a hit uses a zero-filled local one.
        "Capsule 1,2,3 4,5,6 0.5 0,0,1 5 9 zeroed", "Capsule 1,2,3 4,5,6 0.5 0,0,1 5 -5 zeroed", "Capsule 1,2,3 4,5,6 0.5 0,0,1 inf -5 zeroed",
        "Capsule 1,2,3 4,5,6 0.5 0,0,1 5 9 caller", "Capsule 1,2,3 4,5,6 0.5 0,0,1 5 -5 caller", "Capsule 1,2,3 4,5,6 0.5 0,0,1 inf -5 caller",
        // SphereCast: the origin as both points.
        "Capsule 1,2,3 1,2,3 0.5 0,0,1 5 9 caller", "Capsule 1,2,3 1,2,3 0.5 0,0,1 5 -5 caller", "Capsule 1,2,3 1,2,3 0.5 0,0,1 inf -5 caller",
        "Capsule 1,2,3 1,2,3 0.5 0,0,1 5 9 zeroed", "Capsule 1,2,3 1,2,3 0.5 0,0,1 5 -5 zeroed", "Capsule 1,2,3 1,2,3 0.5 0,0,1 inf -5 zeroed",
        "Capsule 1,2,3 1,2,3 0.5 0,0,1 5 9 caller", "Capsule 1,2,3 1,2,3 0.5 0,0,1 5 -5 caller", "Capsule 1,2,3 1,2,3 0.5 0,0,1 inf -5 caller",
        "CapsuleAll 1,2,3 4,5,6 0.5 0,0,1 5 9", "CapsuleAll 1,2,3 4,5,6 0.5 0,0,1 5 -5", "CapsuleAll 1,2,3 4,5,6 0.5 0,0,1 inf -5",
        "CapsuleAll 1,2,3 1,2,3 0.5 0,0,1 5 9", "CapsuleAll 1,2,3 1,2,3 0.5 0,0,1 5 -5", "CapsuleAll 1,2,3 1,2,3 0.5 0,0,1 inf -5",
        "CapsuleAll 1,2,3 1,2,3 0.5 0,0,1 5 9", "CapsuleAll 1,2,3 1,2,3 0.5 0,0,1 5 -5", "CapsuleAll 1,2,3 1,2,3 0.5 0,0,1 inf -5",
        // Two-argument OverlapSphere takes every layer; the check tests the default mask.
        "Overlap 1,2,3 0.5 9", "Overlap 1,2,3 0.5 -1", "CheckSphere 1,2,3 0.5 9", "CheckSphere 1,2,3 0.5 -5",
        "CheckCapsule 1,2,3 4,5,6 0.5 9", "CheckCapsule 1,2,3 4,5,6 0.5 -5",
    };
    // Joining the rows with the log's own separator gives one string, so a missing, extra or
    // reordered call fails as surely as a wrong argument.
    std::string joined;
    for (const std::string& line : expected)
        joined += line + ";";
    EXPECT_EQ(joined, Log());
}

TEST_F(PhysicsClassesTest, BodyAndClothShortFormsPassModeZeroAndTheirDefaults)
{
    Rigidbody* body = Add<Rigidbody>(Placed("Body", Vector3f()));
    BoxCollider* box = Box<BoxCollider>("Box", Vector3f(0.0f, 0.0f, 5.0f));
    // Cleared after the scene is built, so calls made while adding components cannot get into the
    // comparison.
    Record();
    void* bodyArgument[1] = { W(body) };
    CallTestStatic("PhysicsClassCalls", "BodyOverloads", bodyArgument, 1);
    // The last call of each force trio carries a mode other than 0 (1, 2, 5 and 1), which shows
    // that a given mode gets through and is not replaced by the default. The shorter explosion
    // form supplies 0 for upwards, and the short sweeps an infinite distance.
    EXPECT_EQ("AddForce 1,2,3 0;AddForce 1,2,3 0;AddForce 1,2,3 1;"
              "AddRelativeForce 1,2,3 0;AddRelativeForce 1,2,3 0;AddRelativeForce 1,2,3 2;"
              "AddTorque 1,2,3 0;AddTorque 1,2,3 0;AddTorque 1,2,3 5;"
              "AddRelativeTorque 1,2,3 0;AddRelativeTorque 1,2,3 0;AddRelativeTorque 1,2,3 1;"
              "AddForceAtPosition 1,2,3 4,5,6 0;AddExplosionForce 10 1,2,3 4 2 0;AddExplosionForce 10 1,2,3 4 0 0;"
              "SweepTest 0,0,1 inf caller;SweepTestAll 0,0,1 inf;",
              Log());

    // Cleared again, so the cloth calls are compared without the body calls before them.
    Log().clear();
    // An ordinary box is enough here, since the cloth recorders never touch an engine object and
    // check the collider just for null.
    void* clothArgument[1] = { W(box) };
    CallTestStatic("PhysicsClassCalls", "ClothOverloads", clothArgument, 1);
    EXPECT_EQ("ClothForce 1,2,3 4,5,6 0.5 0;Attach collider 0 0;Attach collider 1 0;Fading 1 0.5;", Log());
}

// The hinge's limits come back exactly as the native side stored them, the carried words too.
TEST_F(PhysicsClassesTest, JointRecordsKeepTheirWords)
{
    EXPECT_EQ("1 True 0 | 0.25 0.75", Call("JointRecords")) << "free spin is the word 1; both bounciness pairs are one word";
    Record();
    // The managed side reads the limits through RecordGetLimits and writes them back through
    // RecordSetLimits, so the log shows what survived the trip through the managed struct.
    CallTestStatic("PhysicsClassCalls", "HingeLimitsRoundTrip", nullptr, 0);
    EXPECT_EQ("SetLimits 1 2 3 4 5 6;", Log());
}

TEST_F(PhysicsClassesTest, TheLightmapCoordinateIsTheSecondChannelThroughTheRenderersTilingAndOffset)
{
    GameObject* target = Placed("Target", Vector3f(0.0f, 0.0f, 5.0f));
    Add<BoxCollider>(target);
    // The renderer is needed because the lightmap coordinate goes through its tiling and offset,
    // not straight from the collider.
    Add<MeshRenderer>(target);
    Vector3f origin(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 1.0f);
    // With the fixed answers on, channel 1 gives 0.25,0.25. Had the first channel been read, the
    // text would begin with 0.75,0.75.
    gFixedTexCoord = true;
    EXPECT_EQ("0.25,0.25 -> 1,0.5 | System.NullReferenceException(Object reference not set to an instance of an object)",
              Call("LightmapCoord", { &origin, &direction }));
}

TEST_F(PhysicsClassesTest, QueriesOnASceneKeepTheirMasksAndClearWhatAMissLeaves)
{
    Box<BoxCollider>("Box", Vector3f(0.0f, 0.0f, 5.0f));
    GameObject* hidden = Placed("Hidden", Vector3f(10.0f, 0.0f, 0.0f));
    // Layer 2 is the one the default mask leaves out, so this box is found by calls that name
    // their layers or take all of them.
    hidden->SetLayer(2);
    Add<BoxCollider>(hidden);
    Vector3f origin(0.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
    // The box is one unit deep and centred at z = 5, so its near face is at 4.5, which is the
    // distance a ray from the origin reports.
    EXPECT_EQ("True True True True True True Box 4.5", Call("RayAndVectorFormsAgree", { &origin, &forward }));

    // Rays at x = 0, 5 and 10 from z = -5: the box, nothing, the hidden box (layer 2).
    Vector3f start(0.0f, 0.0f, -5.0f);
    float step = 5.0f;
    int count = 3;
    // From z = -5 the first box is hit at 5 + 4.5 = 9.5 and the hidden one at 5 - 0.5 = 4.5. The
    // query after each slash uses the default mask: on the third ray it misses, yet still shows
    // the 4.5 left by the hit just before it.
    EXPECT_EQ("True Box 9.5 0,0,4.5 / True Box 9.5 | "
              "False null 9.5 0,0,4.5 / False null 9.5 | "
              "True Hidden 4.5 10,0,-0.5 / False null 4.5 | "
              "10,0,-5 0,0,1",
              Call("RaysInALoop", { &start, &forward, &step, &count }))
        << "a miss keeps the point and distance of the hit before it and clears only the collider";
    // The second query misses. Its 4.5 is left from the first one, so writing back into a field
    // follows the same rule as a local record.
    EXPECT_EQ("True Box | False null 4.5", Call("HitInAField", { &origin, &forward })) << "a record inside an object";

    // The ray starts beside the visible box and runs straight into the hidden one, and the
    // sphere's centre lies inside the hidden box. The layer mask alone decides each answer.
    Vector3f beside(10.0f, 0.0f, -5.0f), center(10.0f, 0.0f, 0.0f);
    EXPECT_EQ("False True 1 False True", Call("LayerDefaults", { &beside, &forward, &center }))
        << "Raycast(ray) and CheckSphere(p, r) leave layer 2 out, the all-layers forms and OverlapSphere(p, r) take it";

    EXPECT_EQ("True Box null Box | False null True True | False 0", Call("EmptyQueries", { &origin, &forward }))
        << "a static box answers its own transform; a miss clears it; Linecast(p, p) and a zero direction find nothing";
}

TEST_F(PhysicsClassesTest, AHitOnAChildColliderAnswersTheBodyOnItsParent)
{
    GameObject* parent = Placed("Parent", Vector3f(20.0f, 0.0f, 0.0f));
    Rigidbody* body = Add<Rigidbody>(parent);
    body->SetIsKinematic(true);
    // The position is a world position even with a parent: the child stands at x = 20, where the
    // ray runs, and not at 40.
    Box<BoxCollider>("Child", Vector3f(20.0f, 0.0f, 5.0f), TransformOf(parent));
    Vector3f origin(20.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
    // The collider names the child, while body and transform name the parent that carries the
    // rigidbody.
    EXPECT_EQ("True Child Parent Parent True 0,0", Call("HitOwners", { &origin, &forward }));
    // The weights of the three corners add up to 1. Two of them are stored and the first is
    // derived: 0.1 and 0.2 give 1 - 0.1 - 0.2 = 0.7.
    EXPECT_EQ("0.25,0.25,0.5 | 0.1,0.2 | 0.7,0.1,0.2", Call("Barycentric"));
}

TEST_F(PhysicsClassesTest, BodyMembersReachTheBodyAndADestroyedOneRaisesFromTheNativeSide)
{
    Rigidbody* body = Add<Rigidbody>(Placed("Body", Vector3f()));
    EXPECT_EQ("7 90 45", Call("BodyMembers", { W(body) }));
    EXPECT_FLOAT_EQ(7.0f, body->GetMaxAngularVelocity());
    // A turn of 45 degrees has w = cos(22.5 degrees) = 0.92388. The absolute value is taken
    // because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(0.9238795f, std::fabs(body->GetRotation().w), 1e-5f) << "MoveRotation reached the body";

    // The managed object is fetched while the body still exists. After the destroy the pointer
    // must not be used, but the managed object can still be handed to behaviour code.
    MonoObject* stale = W(body);
    DestroyObjectImmediate(body);
    EXPECT_EQ("System.NullReferenceException() System.NullReferenceException() System.NullReferenceException() "
              "System.NullReferenceException(Object reference not set to an instance of an object)",
              Call("DestroyedBody", { stale }))
        << "the native side raises with an empty message; a null reference fails before native code";
}

TEST_F(PhysicsClassesTest, ColliderMembersRoundTripThroughTheirShapes)
{
    BoxCollider* box = Box<BoxCollider>("Box", Vector3f(0.0f, 0.0f, 5.0f));
    // Extents are half the size, so 2,4,6 gives 1,2,3. The bounds are in world space: a centre of
    // 0.5,0,0 on an object at z = 5 becomes 0.5,0,5.
    EXPECT_EQ("2,4,6 1,2,3 | 0.5,0,0 2,2,2 | 0.5,0,5 2,2,2", Call("BoxMembers", { W(box) }));
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 2.0f), box->GetSize());

    // Placed 50 units up, out of the way of the rays cast along y = 0 further down.
    MeshCollider* meshCollider = Add<MeshCollider>(Placed("Mesh", Vector3f(0.0f, 50.0f, 0.0f)));
    Mesh* mesh = Make<Mesh>();
    // Four corners and four triangles form a closed tetrahedron. Each edge is used once in each
    // direction, so all faces wind the same way.
    const Vector3f corners[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) };
    const uint32_t triangles[12] = { 0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2 };
    mesh->SetVertices(corners, 4);
    mesh->SetTriangles(triangles, 12, 0, 0);
    EXPECT_EQ("True True", Call("MeshMembers", { W(meshCollider), W(mesh) }));

    // The ray along z passes through the first box and meets this one at 10 - 0.5 = 9.5. The other
    // box covers x from 4.5 to 5.5, so the ray at x = 0 misses it.
    BoxCollider* far = Box<BoxCollider>("Far", Vector3f(0.0f, 0.0f, 10.0f));
    BoxCollider* aside = Box<BoxCollider>("Aside", Vector3f(5.0f, 0.0f, 5.0f));
    Vector3f origin(0.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
    EXPECT_EQ("True Far 9.5 | False null", Call("OwnRaycast", { W(far), W(aside), &origin, &forward }))
        << "the box in front is not this collider";

    Record();
    EXPECT_EQ("Ice [] True | 0,0,1 1,0,0 | 0.5 0.25", Call("Materials")) << "both direction pairs and both bounciness pairs are one value";
    EXPECT_EQ("Material Ice;Material null;", Log()) << "the constructor without a name passes null";
}

TEST_F(PhysicsClassesTest, TheControllerAnswersItsFlagsAndItsHitRecordsNameTheBodies)
{
    // One unit high and centred at -0.5, the floor has its top face exactly at y = 0.
    Add<BoxCollider>(Placed("Floor", Vector3f(0.0f, -0.5f, 0.0f)))->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
    GameObject* walker = Placed("Walker", Vector3f(0.0f, 1.1f, 0.0f));
    CharacterController* controller = Add<CharacterController>(walker);
    // With nothing but the floor to touch, the flags are 4, the contact below.
    EXPECT_EQ("4 True 4", Call("ControllerMove", { W(controller) }));
    EXPECT_EQ("False True 1 0", Call("ControllerHitPush")) << "any non-zero push word reads true; true stores 1";

    GameObject* crate = Placed("Crate", Vector3f(3.0f, 2.0f, 0.0f));
    // The crate covers x from 2.5 to 3.5 and y from 0 to 4, so the walker meets its side on the
    // way to x = 5 and cannot pass over it.
    Add<BoxCollider>(crate)->SetSize(Vector3f(1.0f, 4.0f, 10.0f));
    // A kinematic body is not pushed away by contacts, yet the hit record still has a rigidbody to
    // name.
    Add<Rigidbody>(crate)->SetIsKinematic(true);
    AddBehaviour(walker, MakeScript("ControllerHitReader"));
    // Drops anything recorded so far, so the comparison below covers this one move.
    TakeRecorded();
    Vector3f motion(5.0f, -0.5f, 0.0f);
    // The flags combine: 4 for the floor as before, plus 1 for the crate at the side.
    EXPECT_EQ("5", Call("ControllerMoveBy", { W(controller), &motion }));
    // One message for each thing touched, the crate first. The floor has no rigidbody, so its
    // place reads "none" while collider and object are still named.
    EXPECT_EQ("Crate Walker True Crate Crate Crate False;Floor Walker True none Floor Floor False", TakeRecorded());
}

// A wheel answers through its records and, once a step has cast it onto the floor, the ground it
// stands on; without a body it has no shape and touches nothing.
TEST_F(PhysicsClassesTest, TheWheelsRecordsRoundTripAndItsGroundHitNamesTheFloor)
{
    GameObject* loose = Placed("Loose", Vector3f(10.0f, 1.0f, 0.0f));
    WheelCollider* alone = Add<WheelCollider>(loose);
    // No rigidbody on the object, so the wheel reports no ground even though asking is allowed.
    EXPECT_EQ("False False null", Call("WheelGround", { W(alone) }));

    Add<BoxCollider>(Placed("Floor", Vector3f(0.0f, -0.5f, 0.0f)))->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
    GameObject* car = Placed("Car", Vector3f(0.0f, 1.0f, 0.0f));
    // At 0.2 high and centred at y = 1 the box ends at 0.9, well clear of the floor. Ground
    // contact can therefore come from the wheel alone.
    Add<BoxCollider>(car)->SetSize(Vector3f(1.0f, 0.2f, 1.0f));
    // The body is added before the wheel, so the wheel has one to belong to from the start.
    Add<Rigidbody>(car);
    WheelCollider* wheel = Add<WheelCollider>(car);
    EXPECT_EQ("0,-0.5,0 0.4 0.3 | 20000 500 0.25 | 0.6 0.75 2 0.9 | 20 15 5 30", Call("WheelMembers", { W(wheel) }));
    // The value is read back from the engine object, the third number of the spring group above.
    // This shows that the managed record reached the collider and was not just echoed.
    EXPECT_EQ(0.25f, wheel->GetSuspensionSpring().targetPosition);
    EXPECT_EQ(0.9f, wheel->GetSidewaysFriction().extremumSlip);
    Step();
    const std::string ground = Call("WheelGround", { W(wheel) });
    // Just the start of the text is compared: find returns 0 when it begins with these words. What
    // follows depends on the simulation and is printed on failure.
    EXPECT_EQ(0u, ground.find("True True Floor 0,1,0 True ")) << ground;
}

TEST_F(PhysicsClassesTest, CollisionMessagesCarryTheirRecords)
{
    GameObject* ground = Placed("Ground", Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(ground)->SetSize(Vector3f(20.0f, 1.0f, 20.0f));
    MonoBehaviour* groundReader = AddBehaviour(ground, MakeScript("CollisionRecordReader"));
    // The crate's lower face starts at 0.6 - 0.5 = 0.1, so it has to fall before it touches. At a
    // gravity of 9.81 that takes about 0.14 s, or some eight steps, well within the loop's 30.
    GameObject* crate = Placed("Crate", Vector3f(0.0f, 0.6f, 0.0f));
    Add<BoxCollider>(crate);
    Add<Rigidbody>(crate);
    MonoBehaviour* crateReader = AddBehaviour(crate, MakeScript("CollisionRecordReader"));
    for (MonoBehaviour* reader : { groundReader, crateReader })
    {
        MonoObject* instance = reader->GetInstance();
        // A behaviour whose script failed to start has no instance, and the class lookup below
        // needs one, so the case ends here.
        ASSERT_NE(nullptr, instance);
        // For a field of reference type Mono takes the object itself, not the address of a
        // variable that holds it. The label tells the two readers apart in the shared record, "G"
        // for the ground and "B" for the crate.
        mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "label"),
                             mono_string_new(mono_domain_get(), reader == groundReader ? "G" : "B"));
    }
    std::string heard;
    // Stops at the first step that delivers a message, so later contact messages cannot add to the
    // text. If nothing arrives, the comparison fails on an empty string.
    for (int i = 0; i < 30 && heard.empty(); i++)
    {
        Step();
        heard = TakeRecorded();
    }
    // Each side gets a record seen from its own end: the contact lists the other collider first
    // and its own second, "Ground/Crate" for the crate and "Crate/Ground" for the ground.
    EXPECT_EQ("B:True Ground Ground Ground True True True True True Ground Ground/Crate;"
              "G:False Crate Crate Crate True True True True True Crate Crate/Ground",
              heard)
        << "against the static box the body sees no rigidbody and the box's own objects";
}
