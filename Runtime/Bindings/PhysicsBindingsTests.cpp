// The physics calls under the runtime: bound to test names of the test assembly (the managed
// physics classes that declare them come later), with test records standing in for the
// engine's RaycastHit, Collision and ContactPoint.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/CollisionConversion.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/PhysicsTestFixture.h"
#include "Tests/Support/ScriptedPhysicsTestFixture.h"

// Gives the managed test class the real engine calls: each probe name is bound to the function
// found under the engine's own name, so a managed test method runs the production code. The tests
// below reach the calls in two ways. Some run a managed probe, which also covers marshalling and
// exceptions, and others take the function pointer by name and call it directly. Both ways end in
// the same look-up, FindPhysicsInternalCall, and the expectations then read the native component
// or the physics kit to see what the call really did.
void BindPhysicsCallProbes()
{
    // Each pair holds the name the test assembly declares, then the engine name whose function
    // answers for it. A new managed probe needs a row here as well as its declaration on the
    // managed side.
    static const struct
    {
        const char* probe;
        const char* call;
    } kProbes[] = {
        { "DurozTests.PhysicsCalls::Raycast", "RivizAdudiv.Physics::INTERNAL_CALL_Internal_Raycast" },
        { "DurozTests.PhysicsCalls::RaycastAll", "RivizAdudiv.Physics::INTERNAL_CALL_RaycastAll" },
        { "DurozTests.PhysicsCalls::OverlapSphere", "RivizAdudiv.Physics::INTERNAL_CALL_OverlapSphere" },
        { "DurozTests.PhysicsCalls::GetPenetrationPenaltyForce", "RivizAdudiv.Physics::get_penetrationPenaltyForce" },
        { "DurozTests.PhysicsCalls::SetPenetrationPenaltyForce", "RivizAdudiv.Physics::set_penetrationPenaltyForce" },
        { "DurozTests.PhysicsCalls::GetSolverIterationCount", "RivizAdudiv.Physics::get_solverIterationCount" },
        { "DurozTests.PhysicsCalls::SetSolverIterationCount", "RivizAdudiv.Physics::set_solverIterationCount" },
        { "DurozTests.PhysicsCalls::GetMass", "RivizAdudiv.Rigidbody::get_mass" },
        { "DurozTests.PhysicsCalls::AddForce", "RivizAdudiv.Rigidbody::INTERNAL_CALL_AddForce" },
        { "DurozTests.PhysicsCalls::GetVelocity", "RivizAdudiv.Rigidbody::INTERNAL_get_velocity" },
        { "DurozTests.PhysicsCalls::SweepTestAll", "RivizAdudiv.Rigidbody::INTERNAL_CALL_SweepTestAll" },
        { "DurozTests.PhysicsCalls::SetIsKinematic", "RivizAdudiv.Rigidbody::set_isKinematic" },
        { "DurozTests.PhysicsCalls::SetColliderEnabled", "RivizAdudiv.Collider::set_enabled" },
        { "DurozTests.PhysicsCalls::GetIsKinematic", "RivizAdudiv.Rigidbody::get_isKinematic" },
        { "DurozTests.PhysicsCalls::TexCoord", "RivizAdudiv.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord" },
        { "DurozTests.PhysicsCalls::CreateMaterial", "RivizAdudiv.PhysicMaterial::Internal_CreateDynamicsMaterial" },
    };
    // Filled on the first run and kept for the life of the process, so a later run binds the same
    // entries again without another search. The renamed entries live here and not in the engine's
    // tables.
    static std::vector<ScriptingInternalCall> calls;
    if (calls.empty())
    {
        for (const auto& probe : kProbes)
        {
            const ScriptingInternalCall* found = FindPhysicsInternalCall(probe.call);
            // A name the look-up does not know is left out, and the remaining probes are still
            // bound.
            if (found == nullptr)
                continue;
            // The found entry is const and belongs to the engine's table, so a copy takes the new
            // name while the function pointer stays the same. The name points at a string literal
            // from the table above, which stays valid as long as the copy does.
            ScriptingInternalCall renamed = *found;
            renamed.name = probe.probe;
            calls.push_back(renamed);
        }
    }
    BindScriptingInternalCalls(calls.data(), calls.size());
}

namespace
{
    // Finds a call by its engine name and casts its function to F. The cast checks nothing, so F
    // has to repeat the native signature exactly: vectors and structures by pointer, managed bools
    // as MonoBoolean, enums as int, and the object itself first for instance calls.
    template<class F>
    F PhysicsCall(const char* name)
    {
        const ScriptingInternalCall* call = FindPhysicsInternalCall(name);
        // The non-fatal check is needed because gtest's ASSERT forms return without a value and
        // cannot stand in a function that returns one. An unknown name therefore fails the test,
        // with the name in the message, and yields a null pointer.
        EXPECT_NE(nullptr, call) << name;
        return call != nullptr ? reinterpret_cast<F>(call->function) : nullptr;
    }

    // Adds to the scripted physics fixture the managed classes that hits and collisions are
    // written into, and short helpers to place components and call the managed probes.
    class PhysicsBindingsTest : public ScriptedPhysicsTest
    {
    protected:
        void SetUp() override
        {
            ScriptedPhysicsTest::SetUp();
            // A skip or a fatal failure in the base SetUp leaves just that function, so it has to
            // be asked for here before the manager is used.
            if (IsSkipped() || HasFatalFailure())
                return;
            // The conversions look up their managed classes in this shared table, so the test
            // records have to be in it before a test makes its first call. The class for
            // controller hits is not set here; the controller test adds it itself.
            CommonScriptingClasses& common = Manager().GetCommonClasses();
            common.raycastHit = TestClass("ProbeHit");
            common.collider = EngineClass("Component");
            common.collision = TestClass("ProbeCollision");
            common.contactPoint = TestClass("ProbeContactPoint");
            ASSERT_NE(nullptr, common.raycastHit);
            ASSERT_NE(nullptr, common.collision);
        }

        // Moves the object first and adds the component afterwards, so the component starts life
        // at its final place. The move happens on each call: adding a second component to a placed
        // object needs the same position again, or the object is carried off to the new one. T
        // must be the class that T::kClassID names, since the cast is unchecked.
        template<class T>
        T* AddTo(GameObject* gameObject, const Vector3f& position)
        {
            gameObject->QueryComponent<Transform>()->SetPosition(position);
            return static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
        }

        // Arguments follow Mono's invoke convention: a value type is passed as the address of the
        // value, an object as its own pointer. Most probes answer with a string that packs their
        // results, parted by bars; a number comes back boxed and has to be unboxed.
        static MonoObject* Probe(const char* method, void** arguments, int count) { return CallTestStatic("PhysicsCalls", method, arguments, count); }
        static std::string Text(MonoObject* string) { return ToText(string); }
        // Objects are compared by instance ID because the probes answer in text, where a pointer
        // would mean nothing.
        static std::string IdOf(Object* object) { return std::to_string(object->GetInstanceID()); }

    };
}

// Covers the three ways a cast can end: no usable direction, a hit and a miss. The probe starts
// from a record that is already filled, so a field the call leaves alone shows its old value.
TEST_F(PhysicsBindingsTest, ARaycastWithoutADirectionClearsOnlyTheColliderAndAsksTheKitNothing)
{
    BoxCollider* box = AddTo<BoxCollider>(MakeGameObject(), Vector3f(0.0f, 0.0f, 5.0f));
    Vector3f origin(0.0f, 0.0f, 0.0f);
    // An exact zero and a vector one millionth long are both too short to be made a unit vector,
    // and the call has to treat them alike.
    for (const Vector3f& direction : { Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1e-6f) })
    {
        Vector3f along = direction;
        void* arguments[3] = { &origin, &along, GetScriptingObject(box) };
        // Reset after the box and its managed object exist, so that the count covers the cast
        // alone.
        PhysicsKit::TestControl::ResetCallCount();
        // The point 1,2,3 and the numbers 7 and 9 are what the record held before the call. The
        // collider went in as the box and comes back null, which is the one change.
        EXPECT_EQ("False|1,2,3|7|9|null", Text(Probe("RaycastOver", arguments, 3))) << direction.z;
        EXPECT_EQ(0u, PhysicsKit::TestControl::GetCallCount()) << "no kit call";
    }
    // The box is one unit wide around z = 5, so its near face lies at 4.5. With the direction of
    // length 2 taken as it is, the distance would be 2.25; the expected 4.5 shows that it is
    // measured in world units.
    Vector3f ahead(0.0f, 0.0f, 2.0f);
    void* arguments[3] = { &origin, &ahead, nullptr };
    EXPECT_EQ("True|0,0,4.5|4.5|0|" + IdOf(box), Text(Probe("RaycastOver", arguments, 3))) << "a long direction is made a unit one";
    Vector3f away(0.0f, 0.0f, -1.0f);
    arguments[1] = &away;
    // The box goes in again as the old collider; with null left over from the hit above, a miss
    // that cleared nothing would look the same.
    arguments[2] = GetScriptingObject(box);
    EXPECT_EQ("False|1,2,3|7|9|null", Text(Probe("RaycastOver", arguments, 3))) << "a miss clears the collider too";
}

// The calls that return arrays answer an unusable direction or no hit with an empty array, so
// managed code can loop over the result without a null check. The texts start with the array's
// length.
TEST_F(PhysicsBindingsTest, ArraysOfHitsAreNeverNullAndCarryTheCollidersObjects)
{
    BoxCollider* near = AddTo<BoxCollider>(MakeGameObject(), Vector3f(0.0f, 0.0f, 5.0f));
    SphereCollider* far = AddTo<SphereCollider>(MakeGameObject(), Vector3f(0.0f, 0.0f, 10.0f));
    Vector3f origin(0.0f, 0.0f, 0.0f);
    Vector3f zero(0.0f, 0.0f, 0.0f);
    void* arguments[2] = { &origin, &zero };
    EXPECT_EQ("0", Text(Probe("RaycastAllOver", arguments, 2)));
    Vector3f ahead(0.0f, 0.0f, 1.0f);
    arguments[1] = &ahead;
    const std::string all = Text(Probe("RaycastAllOver", arguments, 2));
    // Both orders are accepted, since the call makes no promise to sort by distance. The sphere
    // around z = 10 has a radius of 0.5, hence its distance of 9.5.
    EXPECT_TRUE(all == "2|" + IdOf(near) + "@4.5|" + IdOf(far) + "@9.5" || all == "2|" + IdOf(far) + "@9.5|" + IdOf(near) + "@4.5") << all;

    // A radius of 1 around z = 5 reaches from 4 to 6. That takes in the box and stays well short
    // of the sphere, which begins at 9.5.
    Vector3f centre(0.0f, 0.0f, 5.0f);
    float radius = 1.0f;
    void* overlap[2] = { &centre, &radius };
    EXPECT_EQ("1|" + IdOf(near), Text(Probe("OverlapAt", overlap, 2)));

    // The body joins the object of the near box, with the box's position repeated because AddTo
    // moves the object.
    Rigidbody* body = AddTo<Rigidbody>(near->GetGameObject(), Vector3f(0.0f, 0.0f, 5.0f));
    void* sweep[2] = { GetScriptingObject(body), &zero };
    EXPECT_EQ("0", Text(Probe("SweepAllOf", sweep, 2))) << "a zero direction: an empty array";
    sweep[1] = &ahead;
    // The sweep carries the box forward and meets the sphere. The count of 1 also shows that the
    // body's own box is not reported as a hit.
    EXPECT_EQ("1", Text(Probe("SweepAllOf", sweep, 2)));
}

// Some settings are stored in another form than scripts see, so the test compares both the
// getter's answer and the parameter held by the kit.
TEST_F(PhysicsBindingsTest, SettingsAnswerAsTheManagerKeepsThem)
{
    EXPECT_EQ("0", Text(Probe("PenaltyAfterSet", nullptr, 0)));
    // The solver count is clamped at both ends: 500 comes back as 100, and 0 as 1.
    int count = 500;
    void* arguments[1] = { &count };
    EXPECT_EQ(100, *(int*)mono_object_unbox(Probe("SolverCountAfter", arguments, 1)));
    count = 0;
    EXPECT_EQ(1, *(int*)mono_object_unbox(Probe("SolverCountAfter", arguments, 1)));

    auto setGravity = PhysicsCall<void (*)(const Vector3f*)>("RivizAdudiv.Physics::INTERNAL_set_gravity");
    auto getGravity = PhysicsCall<void (*)(Vector3f*)>("RivizAdudiv.Physics::INTERNAL_get_gravity");
    const Vector3f down(0.0f, -2.0f, 0.0f);
    setGravity(&down);
    Vector3f read;
    getGravity(&read);
    EXPECT_EQ(down, read);
    auto setSleep = PhysicsCall<void (*)(float)>("RivizAdudiv.Physics::set_sleepVelocity");
    auto getSleep = PhysicsCall<float (*)()>("RivizAdudiv.Physics::get_sleepVelocity");
    setSleep(0.5f);
    EXPECT_FLOAT_EQ(0.5f, getSleep());
    // A sleep velocity of 0.5 is kept as 0.5 * 0.5 = 0.25, and the getter takes the root again.
    // Writing the kit parameter directly therefore needs the squared value.
    EXPECT_FLOAT_EQ(0.25f, PhysicsKit::GetParameter(GetPhysicsSDK(), PhysicsKit::kParameterSleepLinearVelocitySquared)) << "the square is stored";
    auto setBounce = PhysicsCall<void (*)(float)>("RivizAdudiv.Physics::set_bounceThreshold");
    setBounce(3.0f);
    // The threshold changes sign on its way to the kit: 3 for a script is -3 there.
    EXPECT_FLOAT_EQ(-3.0f, PhysicsKit::GetParameter(GetPhysicsSDK(), PhysicsKit::kParameterBounceThreshold));
    auto ignoreLayers = PhysicsCall<void (*)(int, int, MonoBoolean)>("RivizAdudiv.Physics::IgnoreLayerCollision");
    auto ignoredLayers = PhysicsCall<MonoBoolean (*)(int, int)>("RivizAdudiv.Physics::GetIgnoreLayerCollision");
    // The pair is set as 3, 4 and read as 4, 3, because ignoring holds for both orders. The flag
    // goes in as 255 and comes out as 1, so the getter does not hand back the raw byte.
    ignoreLayers(3, 4, 255);
    EXPECT_EQ(1, ignoredLayers(4, 3));
}

// A managed object can outlive its native body. The probe makes five body calls and reports for
// each the name of the exception raised, or none.
TEST_F(PhysicsBindingsTest, BodyCallsOnADestroyedBodyRaiseNullReference)
{
    GameObject* gameObject = MakeGameObject();
    Rigidbody* body = AddTo<Rigidbody>(gameObject, Vector3f());
    // The managed object is fetched while the body lives and kept in the argument array, so the
    // second run uses the same reference after the body is gone.
    MonoObject* wrapper = GetScriptingObject(body);
    void* arguments[1] = { wrapper };
    EXPECT_EQ("none|none|none|none|none", Text(Probe("BodyCallsRaise", arguments, 1)));
    DestroyObjectImmediate(body);
    const std::string raised = "System.NullReferenceException";
    EXPECT_EQ(raised + "|" + raised + "|" + raised + "|" + raised + "|" + raised, Text(Probe("BodyCallsRaise", arguments, 1)));
    // A null reference has to end in the same exception as a reference whose body was destroyed.
    // The argument array itself is not null, just its one entry.
    void* none[1] = { nullptr };
    EXPECT_EQ(raised + "|" + raised + "|" + raised + "|" + raised + "|" + raised, Text(Probe("BodyCallsRaise", none, 1)));
}

// Mono passes a bool as one byte that need not be 0 or 1, so the native side has to test for
// non-zero instead of comparing with 1.
TEST_F(PhysicsBindingsTest, AnyNonZeroByteIsTrue)
{
    Rigidbody* body = AddTo<Rigidbody>(MakeGameObject(), Vector3f());
    MonoMethod* set = TestMethod("PhysicsCalls", "SetIsKinematic", 2);
    ASSERT_NE(nullptr, set);
    // The order matters. 255 arrives while the body is already kinematic, so a call that compared
    // with 1 would switch it off and be noticed; 0 comes last and shows that the flag can be
    // cleared.
    for (uint8_t value : { (uint8_t)1, (uint8_t)255, (uint8_t)0 })
    {
        uint8_t raw = value;
        void* arguments[2] = { GetScriptingObject(body), &raw };
        MonoObject* raised = nullptr;
        // Invoked directly, so the byte is read from memory as it stands and 255 reaches the call
        // unchanged.
        mono_runtime_invoke(set, nullptr, arguments, &raised);
        EXPECT_EQ(nullptr, raised);
        EXPECT_EQ(value != 0, body->GetIsKinematic()) << (int)value;
    }
}

// Unlike the body calls, this one takes a null collider as a normal case and answers 0,0. The
// first part of the text is the exception's name, or none.
TEST_F(PhysicsBindingsTest, TextureCoordinatesOfANullColliderAreZeroWithoutAnException)
{
    void* arguments[1] = { nullptr };
    EXPECT_EQ("none|0,0", Text(Probe("TexCoordOf", arguments, 1)));
    BoxCollider* box = AddTo<BoxCollider>(MakeGameObject(), Vector3f());
    arguments[0] = GetScriptingObject(box);
    EXPECT_EQ("none|0,0", Text(Probe("TexCoordOf", arguments, 1))) << "a box has none";
}

// The native material is made from the managed side here, so the link between the two objects has
// to be complete in both directions once the call returns.
TEST_F(PhysicsBindingsTest, ScriptingCreationMakesANamedMaterialBoundToItsObject)
{
    MonoString* name = CreateScriptingStringFromCString("Rubber");
    void* arguments[1] = { name };
    MonoObject* wrapper = Probe("MakeMaterial", arguments, 1);
    ASSERT_NE(nullptr, wrapper);
    // From the managed object to the native one. The ID check below covers the second field that
    // ties them, and the last check of this group goes the other way and must find this same
    // managed object, not a new one.
    PhysicMaterial* material = static_cast<PhysicMaterial*>(GetCachedPtrFromScriptingWrapper(wrapper));
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(kClassID_PhysicMaterial, material->GetClassID());
    EXPECT_STREQ("Rubber", material->GetName());
    EXPECT_EQ(material->GetInstanceID(), GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_NE(nullptr, material->GetKitMaterial()) << "awoken";
    EXPECT_EQ(wrapper, GetScriptingObject(material));

    auto setBounce = PhysicsCall<void (*)(MonoObject*, float)>("RivizAdudiv.PhysicMaterial::set_bounciness");
    auto getBounce = PhysicsCall<float (*)(MonoObject*)>("RivizAdudiv.PhysicMaterial::get_bounciness");
    setBounce(wrapper, 0.75f);
    EXPECT_FLOAT_EQ(0.75f, getBounce(wrapper));
    auto setCombine = PhysicsCall<void (*)(MonoObject*, int)>("RivizAdudiv.PhysicMaterial::set_frictionCombine");
    auto getCombine = PhysicsCall<int (*)(MonoObject*)>("RivizAdudiv.PhysicMaterial::get_frictionCombine");
    // The combine mode crosses as a plain integer and is kept as given.
    setCombine(wrapper, 3);
    EXPECT_EQ(3, getCombine(wrapper));
    // The scripting call made this material and not the fixture's Make, so the test destroys it
    // itself, after the last use of its managed object.
    DestroySingleObject(material);
}

// Calls the native functions directly with managed objects and checks the result on the component,
// so a call wired to the wrong setter is noticed.
TEST_F(PhysicsBindingsTest, BodyAndForceCallsReachTheirComponents)
{
    GameObject* gameObject = MakeGameObject();
    AddTo<BoxCollider>(gameObject, Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody* body = AddTo<Rigidbody>(gameObject, Vector3f());
    MonoObject* wrapper = GetScriptingObject(body);
    auto setVelocity = PhysicsCall<void (*)(MonoObject*, const Vector3f*)>("RivizAdudiv.Rigidbody::INTERNAL_set_velocity");
    const Vector3f velocity(1.0f, 2.0f, 3.0f);
    setVelocity(wrapper, &velocity);
    EXPECT_EQ(velocity, body->GetVelocity());
    auto closest = PhysicsCall<void (*)(MonoObject*, const Vector3f*, Vector3f*)>("RivizAdudiv.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds");
    const Vector3f from(3.0f, 0.0f, 0.0f);
    // Filled with 9s so that an output that was never written cannot pass. The unit box around the
    // origin ends at x = 0.5, which is the point of its bounds nearest to (3, 0, 0).
    Vector3f point(9.0f, 9.0f, 9.0f);
    closest(wrapper, &from, &point);
    EXPECT_EQ(Vector3f(0.5f, 0.0f, 0.0f), point);
    auto setInterpolation = PhysicsCall<void (*)(MonoObject*, int)>("RivizAdudiv.Rigidbody::set_interpolation");
    auto getInterpolation = PhysicsCall<int (*)(MonoObject*)>("RivizAdudiv.Rigidbody::get_interpolation");
    // 5 is kept and read back as it is, but no interpolation node is made for it.
    setInterpolation(wrapper, 5);
    EXPECT_EQ(5, getInterpolation(wrapper));
    EXPECT_EQ(nullptr, body->GetInterpolationNode());
    auto setRotation = PhysicsCall<void (*)(MonoObject*, const Quaternionf*)>("RivizAdudiv.Rigidbody::INTERNAL_set_rotation");
    auto getRotation = PhysicsCall<void (*)(MonoObject*, Quaternionf*)>("RivizAdudiv.Rigidbody::INTERNAL_get_rotation");
    // A quarter turn about y: the sine and the cosine of half the angle, 45 degrees, are both
    // 0.7071.
    const Quaternionf turned(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    setRotation(wrapper, &turned);
    Quaternionf read;
    getRotation(wrapper, &read);
    EXPECT_NEAR(turned.y, read.y, 1e-6f);
    auto sweep = PhysicsCall<MonoBoolean (*)(MonoObject*, const Vector3f*, RaycastHitNative*, float)>("RivizAdudiv.Rigidbody::INTERNAL_CALL_SweepTest");
    RaycastHitNative hit = {};
    // The same limit as for raycasts: a direction of one millionth counts as none, so the sweep
    // reports no hit.
    const Vector3f tiny(1e-6f, 0.0f, 0.0f);
    EXPECT_EQ(0, sweep(wrapper, &tiny, &hit, 10.0f));

    ConstantForce* force = AddTo<ConstantForce>(gameObject, Vector3f());
    MonoObject* forceWrapper = GetScriptingObject(force);
    auto setTorque = PhysicsCall<void (*)(MonoObject*, const Vector3f*)>("RivizAdudiv.ConstantForce::INTERNAL_set_relativeTorque");
    auto getTorque = PhysicsCall<void (*)(MonoObject*, Vector3f*)>("RivizAdudiv.ConstantForce::INTERNAL_get_relativeTorque");
    const Vector3f torque(0.0f, 4.0f, 0.0f);
    setTorque(forceWrapper, &torque);
    Vector3f torqueRead;
    getTorque(forceWrapper, &torqueRead);
    EXPECT_EQ(torque, torqueRead);
    EXPECT_EQ(torque, force->GetRelativeTorque());

    // The conversion checks the native class as well as the link. A derived class passes for its
    // base, and an unrelated one gives null instead of a wrongly typed pointer.
    EXPECT_EQ(body, ScriptingObjectToObject<Rigidbody>(wrapper));
    BoxCollider* box = gameObject->QueryComponent<BoxCollider>();
    EXPECT_EQ(box, ScriptingObjectToObject<Collider>(GetScriptingObject(box))) << "a box collider is a collider";
    EXPECT_EQ(nullptr, ScriptingObjectToObject<Collider>(wrapper)) << "a body is not";
}

// One contact record serves both objects. The field side says which of them is being told, and the
// conversion picks the other body and collider and turns the vectors to suit that receiver.
TEST_F(PhysicsBindingsTest, ACollisionShowsTheOtherSideToEachReceiver)
{
    GameObject* first = MakeGameObject();
    BoxCollider* firstBox = AddTo<BoxCollider>(first, Vector3f());
    Rigidbody* firstBody = AddTo<Rigidbody>(first, Vector3f());
    GameObject* second = MakeGameObject();
    SphereCollider* secondBall = AddTo<SphereCollider>(second, Vector3f(0.0f, 0.0f, 3.0f));
    // Index 0 is the object with a box and a body, index 1 the one with just a sphere. The contact
    // point and its normal are stored as seen from index 0.
    ContactRecord record;
    record.events = 2;
    record.side = 0;
    record.rigidbodies[0] = firstBody;
    record.rigidbodies[1] = nullptr;
    record.colliders[0] = firstBox;
    record.colliders[1] = secondBall;
    record.relativeVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    record.points.push_back(ContactPointRecord{ firstBox, secondBall, Vector3f(0.0f, 0.0f, 0.5f), Vector3f(0.0f, 0.0f, 1.0f) });

    auto vector = [](MonoObject* object, const char* name) {
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
        Vector3f value;
        mono_field_get_value(object, field, &value);
        return value;
    };
    auto reference = [](MonoObject* object, const char* name) { return GetScriptingObjectFieldByName(object, name); };
    // Returns nothing, as the ASSERT macros require, and hands its results back through
    // references. A failed ASSERT leaves just this lambda, so the caller goes on with the old
    // values.
    auto contact = [](MonoObject* collision, int index, int& thisID, int& otherID, Vector3f& normal) {
        MonoArray* contacts = (MonoArray*)GetScriptingObjectFieldByName(collision, "m_Contacts");
        ASSERT_NE(nullptr, contacts);
        ASSERT_EQ(1u, GetScriptingArrayLength(contacts));
        // The array holds the contact structures inline and not as references, so the address is
        // found from the element size the runtime gives. The field offsets added below count from
        // the start of the element.
        char* element = ScriptingArrayElementAddressSized(contacts, GetScriptingValueArrayElementSize(contacts), (uintptr_t)index);
        std::memcpy(&normal, element + GetScriptingValueArrayFieldOffset(contacts, "m_Normal"), sizeof(normal));
        MonoObject* thisCollider = *(MonoObject**)(element + GetScriptingValueArrayFieldOffset(contacts, "m_ThisCollider"));
        MonoObject* otherCollider = *(MonoObject**)(element + GetScriptingValueArrayFieldOffset(contacts, "m_OtherCollider"));
        thisID = GetInstanceIDFromScriptingWrapper(thisCollider);
        otherID = GetInstanceIDFromScriptingWrapper(otherCollider);
    };

    MonoObject* toFirst = ConvertContactRecordToScripting(record);
    ASSERT_NE(nullptr, toFirst);
    EXPECT_EQ(Vector3f(-1.0f, -2.0f, -3.0f), vector(toFirst, "m_RelativeVelocity")) << "side 0: negated";
    EXPECT_EQ(nullptr, reference(toFirst, "m_Rigidbody")) << "the other has no body";
    EXPECT_EQ(GetScriptingObject(secondBall), reference(toFirst, "m_Collider"));
    int thisID = 0, otherID = 0;
    Vector3f normal;
    contact(toFirst, 0, thisID, otherID, normal);
    EXPECT_EQ(firstBox->GetInstanceID(), thisID);
    EXPECT_EQ(secondBall->GetInstanceID(), otherID);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), normal);

    // The same record is converted again with side as the one change, so each difference below
    // comes from the side alone.
    record.side = 1;
    MonoObject* toSecond = ConvertContactRecordToScripting(record);
    ASSERT_NE(nullptr, toSecond);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), vector(toSecond, "m_RelativeVelocity")) << "side 1: as stored";
    EXPECT_EQ(GetScriptingObject(firstBody), reference(toSecond, "m_Rigidbody"));
    EXPECT_EQ(GetScriptingObject(firstBox), reference(toSecond, "m_Collider"));
    // The point was stored as box against sphere with the normal (0, 0, 1). For the sphere's
    // object the two colliders change places, and the normal has to turn with them to keep its
    // meaning.
    contact(toSecond, 0, thisID, otherID, normal);
    EXPECT_EQ(secondBall->GetInstanceID(), thisID) << "colliders swapped";
    EXPECT_EQ(firstBox->GetInstanceID(), otherID);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -1.0f), normal) << "normal negated";

    IPhysics* physics = GetIPhysics();
    ASSERT_NE(nullptr, physics);
    // The optional module interface takes the record by address and has to lead to the same
    // conversion.
    EXPECT_NE(nullptr, physics->ConvertCollision(&record));
    // Done last, because the conversions above need the class.
    Manager().GetCommonClasses().collision = nullptr;
    EXPECT_EQ(nullptr, ConvertContactRecordToScripting(record)) << "without the managed class, null";
}

// Goes through the material, raycast and mesh calls of colliders in turn. The first read of the
// material has a side effect: it gives the collider a copy of its own.
TEST_F(PhysicsBindingsTest, ColliderCallsGiveTheCollidersOwnMaterialAndRaysOfTheColliderAlone)
{
    using ObjectGetter = MonoObject* (*)(MonoObject*);
    using ObjectSetter = void (*)(MonoObject*, MonoObject*);
    const ObjectGetter getMaterial = PhysicsCall<ObjectGetter>("RivizAdudiv.Collider::get_material");
    const ObjectGetter getShared = PhysicsCall<ObjectGetter>("RivizAdudiv.Collider::get_sharedMaterial");
    const ObjectSetter setShared = PhysicsCall<ObjectSetter>("RivizAdudiv.Collider::set_sharedMaterial");
    // A fatal check on all three at once, since the pointers are called without a further test
    // from here on.
    ASSERT_TRUE(getMaterial != nullptr && getShared != nullptr && setShared != nullptr);

    PhysicMaterial* wood = Make<PhysicMaterial>();
    wood->Reset();
    wood->SetName("Wood");
    wood->AwakeFromLoad(kAwakeCreatedByCode);
    BoxCollider* box = AddTo<BoxCollider>(MakeGameObject(), Vector3f(0.0f, 0.0f, 5.0f));
    MonoObject* self = GetScriptingObject(box);
    setShared(self, GetScriptingObject(wood));
    EXPECT_EQ(wood, static_cast<PhysicMaterial*>(box->GetMaterial()));
    // The read copies the shared Wood, names the copy with the suffix (Instance) and puts it in
    // the place of the original. Changes made through it leave Wood and its other users alone.
    MonoObject* first = getMaterial(self);
    ASSERT_NE(nullptr, first);
    PhysicMaterial* own = ScriptingObjectToObject<PhysicMaterial>(first);
    ASSERT_NE(nullptr, own);
    EXPECT_STREQ("Wood (Instance)", own->GetName());
    EXPECT_EQ(first, getMaterial(self)) << "already the collider's own";
    // After the first read the shared getter answers with the copy too, because the collider holds
    // one material and not a pair.
    EXPECT_EQ(first, getShared(self));
    setShared(self, nullptr);
    EXPECT_EQ(nullptr, getShared(self)) << "no material";
    // With no material set there is nothing to copy, so the read starts from the default one and
    // still does not return null.
    EXPECT_STREQ("Default (Instance)", ScriptingObjectToObject<PhysicMaterial>(getMaterial(self))->GetName());

    // The collider's own ray: the hit names it; disabled, nothing and the collider cleared.
    using Cast = MonoBoolean (*)(MonoObject*, const Ray*, RaycastHitNative*, float);
    // Takes a whole ray by address and fills a hit record, testing this one collider and not the
    // scene.
    const Cast cast = PhysicsCall<Cast>("RivizAdudiv.Collider::INTERNAL_CALL_Internal_Raycast");
    ASSERT_NE(nullptr, cast);
    const Ray ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    RaycastHitNative hit = RaycastHitNative();
    hit.collider = nullptr;
    EXPECT_EQ(1, cast(self, &ray, &hit, 100.0f));
    EXPECT_EQ(self, hit.collider);
    EXPECT_NEAR(4.5f, hit.distance, 1e-5f);
    box->SetEnabled(false);
    // 9 marks the field, so that a failed cast that wrote a distance would show up.
    hit.distance = 9.0f;
    EXPECT_EQ(0, cast(self, &ray, &hit, 100.0f));
    EXPECT_EQ(nullptr, hit.collider);
    EXPECT_EQ(9.0f, hit.distance) << "the other fields stay";

    // A mesh collider's mesh and kind.
    using FlagSetter = void (*)(MonoObject*, MonoBoolean);
    MeshCollider* meshCollider = AddTo<MeshCollider>(MakeGameObject(), Vector3f());
    Mesh* mesh = Make<Mesh>();
    const Vector3f corners[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) };
    // Four triangles over four corners close a tetrahedron, a solid from which a convex shape can
    // be built.
    const uint32_t triangles[12] = { 0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2 };
    mesh->SetVertices(corners, 4);
    mesh->SetTriangles(triangles, 12, 0, 0);
    PhysicsCall<ObjectSetter>("RivizAdudiv.MeshCollider::set_sharedMesh")(GetScriptingObject(meshCollider), GetScriptingObject(mesh));
    EXPECT_EQ(GetScriptingObject(mesh), PhysicsCall<ObjectGetter>("RivizAdudiv.MeshCollider::get_sharedMesh")(GetScriptingObject(meshCollider)));
    ASSERT_NE(nullptr, meshCollider->GetShape());
    // The convex flag changes the kind of kit shape, so the shape is fetched from the collider
    // again below instead of being kept from before the call.
    PhysicsCall<FlagSetter>("RivizAdudiv.MeshCollider::set_convex")(GetScriptingObject(meshCollider), 255);
    EXPECT_TRUE(meshCollider->GetConvex());
    EXPECT_EQ(PhysicsKit::kShapeConvex, PhysicsKit::GetShapeDescription(meshCollider->GetShape()).type);
}

// A move has two results: the flags it returns, and a message to the scripts on the object for
// each shape it ran into. The receiver script writes the messages down as text, and TakeRecorded
// hands them over and empties the list.
TEST_F(PhysicsBindingsTest, ControllerMovesAnswerTheirFlagsAndTellTheObjectOfEachShapeOnce)
{
    Manager().GetCommonClasses().controllerColliderHit = TestClass("ProbeControllerHit");
    ASSERT_NE(nullptr, Manager().GetCommonClasses().controllerColliderHit);
    BoxCollider* floor = AddTo<BoxCollider>(MakeGameObject(), Vector3f(0.0f, -0.5f, 0.0f));
    // One unit high around y = -0.5, so the top of the floor lies at y = 0. The wall is one unit
    // wide around x = 3, turns its face to the walker at x = 2.5 and stands on the floor.
    floor->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
    BoxCollider* wall = AddTo<BoxCollider>(MakeGameObject(), Vector3f(3.0f, 2.0f, 0.0f));
    wall->SetSize(Vector3f(1.0f, 4.0f, 10.0f));
    GameObject* walker = MakeGameObject();
    CharacterController* controller = AddTo<CharacterController>(walker, Vector3f(0.0f, 1.1f, 0.0f));
    MonoBehaviour* receiver = AddBehaviour(walker, MakeScript("ControllerHitReceiver"));
    ASSERT_NE(nullptr, receiver->GetInstance());
    MonoObject* self = GetScriptingObject(controller);

    using MoveCall = int (*)(MonoObject*, const Vector3f*);
    const MoveCall move = PhysicsCall<MoveCall>("RivizAdudiv.CharacterController::INTERNAL_CALL_Move");
    ASSERT_NE(nullptr, move);
    // Drops whatever the script recorded while it was being set up, so the text below belongs to
    // the move.
    TakeRecorded();
    // Far enough along x to be stopped by the wall, and down by 0.5 so that the floor is met as
    // well.
    const Vector3f motion(5.0f, -0.5f, 0.0f);
    const int flags = move(self, &motion);
    EXPECT_EQ(1 | 4, flags) << "the wall and the floor";
    EXPECT_EQ(static_cast<uint32_t>(flags), controller->GetCollisionFlags());
    const std::string by = " by " + IdOf(controller);
    // The lengths are those of each part of the move and not the distance covered: 5 along x, then
    // 0.5 down plus a step offset of 0.3, which makes 0.80. The order of the two messages is part
    // of the check.
    EXPECT_EQ(":hit(" + IdOf(wall) + by + " normal (-1.00,0.00,0.00) length 5.00 push False);:hit(" + IdOf(floor) + by + " normal (0.00,1.00,0.00) length 0.80 push False)",
              TakeRecorded())
        << "the wall on the way along, then the floor on the way down by the move and the step offset";
    using FlagGetter = MonoBoolean (*)(MonoObject*);
    EXPECT_EQ(1, PhysicsCall<FlagGetter>("RivizAdudiv.CharacterController::get_isGrounded")(self));

    MonoBoolean yes = 1;
    // A handler that disables the controller stops the rest, and the transform stays.
    mono_field_set_value(receiver->GetInstance(), mono_class_get_field_from_name(mono_object_get_class(receiver->GetInstance()), "disable"),
                         &yes);
    TakeRecorded();
    const Vector3f before = walker->QueryComponent<Transform>()->GetPosition();
    const Vector3f again(1.0f, -0.5f, 0.0f);
    move(self, &again);
    // The wall's message comes first and its handler ends the move, so the part that goes down
    // never runs and the floor is not reported.
    EXPECT_EQ(":hit(" + IdOf(wall) + by + " normal (-1.00,0.00,0.00) length 1.00 push False)", TakeRecorded());
    EXPECT_EQ(nullptr, controller->GetController());
    EXPECT_EQ(before, walker->QueryComponent<Transform>()->GetPosition());
    // Without a kit controller the call answers 0 instead of failing, and no flags from the
    // earlier move leak through.
    EXPECT_EQ(0, move(self, &again)) << "no controller, no move";

    // The controller refuses to be a trigger through the runtime too.
    PhysicsCall<void (*)(MonoObject*, MonoBoolean)>("RivizAdudiv.Collider::set_isTrigger")(self, 1);
    EXPECT_EQ(0, PhysicsCall<FlagGetter>("RivizAdudiv.Collider::get_isTrigger")(self));
}

// Sets values through the calls and reads them back from the kit joint, where units and names
// differ. SaveJoint copies the kit joint's present state into a description, so it has to be
// called again after each change.
TEST_F(PhysicsBindingsTest, JointCallsReachTheJointsInEngineUnits)
{
    GameObject* hung = MakeGameObject();
    AddTo<Rigidbody>(hung, Vector3f(3.0f, 5.0f, 0.0f));
    Rigidbody* holderBody = AddTo<Rigidbody>(MakeGameObject(), Vector3f(3.0f, 6.0f, 0.0f));
    // The object is at this position already; it is repeated because AddTo would move it
    // otherwise.
    HingeJoint* hinge = AddTo<HingeJoint>(hung, Vector3f(3.0f, 5.0f, 0.0f));
    MonoObject* self = GetScriptingObject(hinge);
    using ObjectSetter = void (*)(MonoObject*, MonoObject*);
    using ObjectGetter = MonoObject* (*)(MonoObject*);
    PhysicsCall<ObjectSetter>("RivizAdudiv.Joint::set_connectedBody")(self, GetScriptingObject(holderBody));
    EXPECT_EQ(GetScriptingObject(holderBody), PhysicsCall<ObjectGetter>("RivizAdudiv.Joint::get_connectedBody")(self));
    PhysicsKit::RevoluteJointDescription kit;
    ASSERT_TRUE(PhysicsKit::SaveJoint(hinge->GetKitJoint(), kit));
    // The joint's own body takes index 0, so the connected one is found at index 1.
    EXPECT_EQ(holderBody->GetActor(), kit.actors[1]);

    // None through the runtime: the kit joint hangs from the world again.
    PhysicsCall<ObjectSetter>("RivizAdudiv.Joint::set_connectedBody")(self, nullptr);
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    ASSERT_TRUE(PhysicsKit::SaveJoint(hinge->GetKitJoint(), kit));
    EXPECT_EQ(nullptr, kit.actors[1]) << "tied to the world";
    EXPECT_EQ(PhysicsKit::kJointSimulating, PhysicsKit::GetJointState(hinge->GetKitJoint()));
    EXPECT_EQ(nullptr, PhysicsCall<ObjectGetter>("RivizAdudiv.Joint::get_connectedBody")(self));

    // Structures whole, by reference, in degrees.
    JointLimits limits;
    limits.min = -20.0f;
    limits.minBounce = 0.5f;
    limits.minHardness = 3.0f;
    limits.max = 40.0f;
    PhysicsCall<void (*)(MonoObject*, const JointLimits*)>("RivizAdudiv.HingeJoint::INTERNAL_set_limits")(self, &limits);
    // A fresh structure, so the values checked below can come from the getter alone.
    JointLimits back;
    PhysicsCall<void (*)(MonoObject*, JointLimits*)>("RivizAdudiv.HingeJoint::INTERNAL_get_limits")(self, &back);
    EXPECT_EQ(3.0f, back.minHardness) << "all six floats";
    EXPECT_EQ(40.0f, back.max);
    ASSERT_TRUE(PhysicsKit::SaveJoint(hinge->GetKitJoint(), kit));
    // Scripts give degrees and the kit keeps radians: 40 / 360 * 2 * pi is about 0.698. The
    // hardness has no unit to convert and passes as it is.
    EXPECT_FLOAT_EQ(40.0f / 360.0f * 2.0f * 3.1415927f, kit.limits.high.value);
    EXPECT_EQ(3.0f, kit.limits.low.hardness);
    // 2 stands for true here, another byte that a comparison with 1 would miss.
    PhysicsCall<void (*)(MonoObject*, MonoBoolean)>("RivizAdudiv.HingeJoint::set_useLimits")(self, 2);
    EXPECT_TRUE(hinge->GetUseLimits()) << "any non-zero byte is true";
    EXPECT_EQ(1u, PhysicsKit::GetRevoluteFlags(hinge->GetKitJoint()));

    const Vector3f axis(0.0f, 0.0f, 1.0f);
    PhysicsCall<void (*)(MonoObject*, const Vector3f*)>("RivizAdudiv.Joint::INTERNAL_set_axis")(self, &axis);
    EXPECT_EQ(axis, hinge->GetAxis());
    PhysicsCall<void (*)(MonoObject*, float)>("RivizAdudiv.Joint::set_breakForce")(self, 7.0f);
    EXPECT_EQ(7.0f, PhysicsCall<float (*)(MonoObject*)>("RivizAdudiv.Joint::get_breakForce")(self));

    // The configurable joint's enums arrive as integers and its drives whole.
    ConfigurableJoint* configurable = AddTo<ConfigurableJoint>(MakeGameObject(), Vector3f(9.0f, 0.0f, 0.0f));
    MonoObject* other = GetScriptingObject(configurable);
    PhysicsCall<void (*)(MonoObject*, int)>("RivizAdudiv.ConfigurableJoint::set_angularYMotion")(other, 0);
    // The motions share one indexed store. Index 4 is the angular y motion, which the kit knows as
    // swing 1, as the saved description shows below.
    EXPECT_EQ(0, configurable->GetMotion(4));
    JointDrive drive;
    drive.mode = 2;
    drive.maximumForce = 9.0f;
    PhysicsCall<void (*)(MonoObject*, const JointDrive*)>("RivizAdudiv.ConfigurableJoint::INTERNAL_set_slerpDrive")(other, &drive);
    PhysicsKit::D6JointDescription six;
    ASSERT_TRUE(PhysicsKit::SaveJoint(configurable->GetKitJoint(), six));
    EXPECT_EQ(PhysicsKit::kMotionLocked, six.swing1Motion);
    EXPECT_EQ(2u, six.slerpDrive.driveType);
    EXPECT_EQ(9.0f, six.slerpDrive.forceLimit);
    // A quaternion of length 2 has to arrive with its length unchanged, so the call does no
    // normalising on the way to the kit.
    const Quaternionf unnormalised(0.0f, 0.0f, 0.0f, 2.0f);
    PhysicsCall<void (*)(MonoObject*, const Quaternionf*)>("RivizAdudiv.ConfigurableJoint::INTERNAL_set_targetRotation")(other, &unnormalised);
    ASSERT_TRUE(PhysicsKit::SaveJoint(configurable->GetKitJoint(), six));
    EXPECT_EQ(unnormalised, six.driveOrientation);

    // Without a kit joint the angle is 0.
    hung->Deactivate(0);
    // Deactivating the object has taken the kit joint away, and the getter has to notice that
    // before it asks the kit for an angle.
    EXPECT_EQ(0.0f, PhysicsCall<float (*)(MonoObject*)>("RivizAdudiv.HingeJoint::get_angle")(self));
}

// Starts with the interactive cloth, whose settings reach the kit cloth, and goes on to the
// skinned cloth, whose coefficients cross as an array of managed records.
TEST_F(PhysicsBindingsTest, ClothCallsReachTheClothsArraysAndParameters)
{
    // A unit square in the xy plane made of two triangles, with its normals along z. The four
    // corners differ, so welding merges none of them and the vertex counts below stay at 4.
    const Vector3f quad[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0) };
    const Vector3f up[4] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    const uint32_t triangles[6] = { 0, 1, 2, 0, 2, 3 };
    Mesh* mesh = Make<Mesh>();
    mesh->SetVertices(quad, 4);
    mesh->SetNormals(up, 4);
    mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
    GameObject* gameObject = MakeGameObject();
    InteractiveCloth* cloth = AddTo<InteractiveCloth>(gameObject, Vector3f());
    MonoObject* self = GetScriptingObject(cloth);
    // Set before the mesh, since the length of the vertex array checked below counts on it.
    PhysicsCall<void (*)(MonoObject*, float)>("RivizAdudiv.InteractiveCloth::set_tearFactor")(self, 1.0f);
    PhysicsCall<void (*)(MonoObject*, MonoObject*)>("RivizAdudiv.InteractiveCloth::set_mesh")(self, GetScriptingObject(mesh));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(GetScriptingObject(mesh), PhysicsCall<MonoObject* (*)(MonoObject*)>("RivizAdudiv.InteractiveCloth::get_mesh")(self));

    // The whole array, room for tearing included.
    MonoArray* vertices = PhysicsCall<MonoArray* (*)(MonoObject*)>("RivizAdudiv.Cloth::get_vertices")(self);
    ASSERT_NE(nullptr, vertices);
    // Four vertices from the mesh and as many again kept free for tearing. A script must not take
    // the array's length for the number of vertices in use.
    ASSERT_EQ(8u, GetScriptingArrayLength(vertices));
    EXPECT_EQ(Vector3f(1, 1, 0), *reinterpret_cast<Vector3f*>(ScriptingArrayElementAddressSized(vertices, sizeof(Vector3f), 2)));
    MonoArray* normals = PhysicsCall<MonoArray* (*)(MonoObject*)>("RivizAdudiv.Cloth::get_normals")(self);
    ASSERT_EQ(8u, GetScriptingArrayLength(normals));

    const Vector3f acceleration(0.0f, 2.0f, 0.0f);
    PhysicsCall<void (*)(MonoObject*, const Vector3f*)>("RivizAdudiv.Cloth::INTERNAL_set_externalAcceleration")(self, &acceleration);
    Vector3f back;
    PhysicsCall<void (*)(MonoObject*, Vector3f*)>("RivizAdudiv.Cloth::INTERNAL_get_externalAcceleration")(self, &back);
    EXPECT_EQ(acceleration, back);
    PhysicsCall<void (*)(MonoObject*, float)>("RivizAdudiv.InteractiveCloth::set_friction")(self, 1.5f);
    EXPECT_EQ(1.0f, PhysicsCall<float (*)(MonoObject*)>("RivizAdudiv.InteractiveCloth::get_friction")(self)) << "clamped by the operation";
    PhysicsCall<void (*)(MonoObject*, MonoBoolean)>("RivizAdudiv.Cloth::set_enabled")(self, 7);
    // Switched on with 7 and then off with 0, so the cloth ends disabled. The kit cloth is put to
    // sleep and not released, which is why it can still be asked.
    PhysicsCall<void (*)(MonoObject*, MonoBoolean)>("RivizAdudiv.Cloth::set_enabled")(self, 0);
    EXPECT_FALSE(cloth->GetEnabled());
    EXPECT_TRUE(PhysicsKit::IsClothSleeping(cloth->GetKitCloth()));
    EXPECT_EQ(0, PhysicsCall<MonoBoolean (*)(MonoObject*)>("RivizAdudiv.InteractiveCloth::get_isTeared")(self));

    ClothRenderer* renderer = AddTo<ClothRenderer>(gameObject, Vector3f());
    PhysicsCall<void (*)(MonoObject*, MonoBoolean)>("RivizAdudiv.ClothRenderer::set_pauseWhenNotVisible")(GetScriptingObject(renderer), 0);
    EXPECT_FALSE(renderer->GetPauseWhenNotVisible());

    // Coefficients as the managed record, one per welded vertex.
    GameObject* figure = MakeGameObject();
    // The renderer and its mesh come first, because the skinned cloth takes its vertices from
    // them.
    AddTo<SkinnedMeshRenderer>(figure, Vector3f())->SetMesh(mesh);
    SkinnedCloth* cape = AddTo<SkinnedCloth>(figure, Vector3f());
    cape->CreateKitCloth();
    ASSERT_EQ(4u, cape->GetCoefficients().size());
    MonoObject* capeObject = GetScriptingObject(cape);
    MonoArray* coefficients = PhysicsCall<MonoArray* (*)(MonoObject*)>("RivizAdudiv.SkinnedCloth::get_coefficients")(capeObject);
    ASSERT_NE(nullptr, coefficients);
    ASSERT_EQ(4u, GetScriptingArrayLength(coefficients));
    EXPECT_EQ(EngineClass("ClothSkinningCoefficient"), mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(coefficients))));
    // The native structure is laid straight over the managed element, 16 bytes apart, so both
    // sides have to keep the same layout and size.
    ClothConstrainCoefficients* first = reinterpret_cast<ClothConstrainCoefficients*>(ScriptingArrayElementAddressSized(coefficients, 16, 0));
    EXPECT_EQ(0.05f, first->maxDistance);
    EXPECT_EQ(0.5f, first->collisionSphereRadius);
    // Changes the managed array in place; the set call then has to carry the value over to the
    // cloth.
    first->maxDistance = 0.2f;
    PhysicsCall<void (*)(MonoObject*, MonoArray*)>("RivizAdudiv.SkinnedCloth::set_coefficients")(capeObject, coefficients);
    EXPECT_EQ(0.2f, cape->GetCoefficients()[0].maxDistance);
    {
        LogEntryCapture log;
        // Five records for four vertices. The call has to refuse the whole array, log once and
        // leave the cloth as it was: a new managed array is filled with zeros, so a partial copy
        // would turn the first distance from 0.2 to 0.
        MonoArray* wrong = CreateScriptingArray(EngineClass("ClothSkinningCoefficient"), 5);
        PhysicsCall<void (*)(MonoObject*, MonoArray*)>("RivizAdudiv.SkinnedCloth::set_coefficients")(capeObject, wrong);
        EXPECT_EQ(1, log.Count("Number of coefficients must match number of vertices!"));
        EXPECT_EQ(0.2f, cape->GetCoefficients()[0].maxDistance);
    }
    // Disabling with a fade sets a target of 0 to be reached over the 2 seconds given, instead of
    // switching the cloth off at once.
    PhysicsCall<void (*)(MonoObject*, MonoBoolean, float)>("RivizAdudiv.SkinnedCloth::SetEnabledFading")(capeObject, 0, 2.0f);
    EXPECT_EQ(0.0f, cape->GetFadeTarget());
    EXPECT_EQ(2.0f, cape->GetFadeTime());
}
