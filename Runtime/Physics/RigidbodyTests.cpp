/*
 * Checks the physics body component against the kit actor behind it. The tests place game objects,
 * add colliders and bodies, then change them through the component, through the Transform or
 * directly on the actor, and read the result back from the other side. Simulated time passes only
 * where a test calls Step; the interpolation, frame start and time-stopped phases are run by
 * calling the installed physics hooks by hand. The fixture adds helpers for placing objects,
 * reading pending forces and loading stored objects by their note. A static list and the renderer
 * callback that fills it outlive a single test, so the fixture resets both.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicsStep.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    // These texts are matched against captured log entries, so they have to stay letter for letter
    // what the runtime logs.
    const char* const kInertiaRefused = "Inertia tensor must be larger then zero in all coordinates.";
    const char* const kNoRigidbody = "ConstantForce requires a Rigidbody component, but non is present.";
    const char* const kNotFinite = "Invalid parameter because it was infinity or nan.";

    // The tolerance holds for each component by itself, not for the length of the difference. A
    // tolerance of 0 asks for equal components.
    void ExpectNearVector(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what = "")
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }

    // A quaternion and its negative stand for the same rotation, so the sign is evened out before
    // the components are compared.
    void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance, const std::string& what = "")
    {
        // With expected (0, 0, 0, 1) and actual (0, 0, 0, -1) the dot product is -1, the sign
        // becomes -1, and w is compared as 1 with 1. Without this the same rotation would fail by
        // 2.
        const float sign = Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(expected.x, sign * actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, sign * actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, sign * actual.z, tolerance) << what;
        EXPECT_NEAR(expected.w, sign * actual.w, tolerance) << what;
    }

    Quaternionf TurnedAboutY(float degrees)
    {
        // A quaternion holds the half angle, hence 360 and not 180 in the conversion to radians:
        // 90 degrees give 0.7854, and sine and cosine are both 0.7071.
        const float half = degrees * 3.14159265f / 360.0f;
        return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    }

    // What a renderer saw of the collider classes' transform messages while poses changed.
    std::vector<bool>& ColliderMessagesOnAtWrite()
    {
        // Made on first use and kept until the program ends, so entries of one test would be seen
        // by the next if SetUp did not clear them.
        static std::vector<bool> seen;
        return seen;
    }

    void NoteColliderMessages(Object*, int, MessageData*)
    {
        // Samples the handler at the moment the renderer is told of a change, which lies inside
        // the pose write. Asking after the step would only show the restored state.
        ColliderMessagesOnAtWrite().push_back(GetMessageHandler().HasMessageCallback(kClassID_BoxCollider, kOnTransformChanged.messageID));
    }

    class RigidbodyTest : public FixedStepPhysicsTest
    {
    protected:
        void SetUp() override
        {
            FixedStepPhysicsTest::SetUp();
            ColliderMessagesOnAtWrite().clear();
        }

        void TearDown() override
        {
            // Taken away before the base class tears down, so that objects changed during the
            // teardown no longer reach the callback, even when a test returned early from a failed
            // assertion.
            MeshRendererForward() = nullptr;
            FixedStepPhysicsTest::TearDown();
        }

        static GameObject* Placed(const char* name, const Vector3f& position, bool active = true)
        {
            GameObject* gameObject = MakeGameObject(name, active);
            // The position is set before a caller adds components, so a body added afterwards
            // finds its Transform already in place and no test has to account for an extra move.
            TransformOf(gameObject)->SetPosition(position);
            return gameObject;
        }

        // A unit box collider with a body, on a new object at the position.
        static Rigidbody* BoxBody(const char* name, const Vector3f& position)
        {
            GameObject* gameObject = Placed(name, position);
            // The collider comes first, so adding the body also goes through the path where it
            // takes over a shape that already exists.
            Add<BoxCollider>(gameObject);
            return Add<Rigidbody>(gameObject);
        }

        // Reads what is waiting on the actor, so it has to be called before a step uses it up.
        // Impulses are fetched but dropped; a test of an impulse mode calls GetPendingForces
        // itself. The actor must exist, as it is handed on unchecked.
        static Vector3f PendingForce(const Rigidbody* rigidbody, Vector3f* torque = nullptr)
        {
            Vector3f force, impulse, turn, angularImpulse;
            PhysicsKit::GetPendingForces(rigidbody->GetActor(), force, impulse, turn, angularImpulse);
            if (torque != nullptr)
                *torque = turn;
            return force;
        }

        // Picks one object of the stored set by its note. A missing note records a failure and
        // gives an empty object, so the caller goes on and may report further failures that follow
        // from the first.
        static SerializedFixtureObject StoredBody(const char* note)
        {
            std::vector<SerializedFixtureObject> objects;
            std::string error;
            // The fatal ASSERT macros return without a value and so cannot be used in a function
            // that returns one; this failure is recorded and the loop then finds nothing.
            EXPECT_TRUE(ReadSerializedFixtureObjects("v9_le_rigidbodies", objects, error)) << error;
            for (SerializedFixtureObject& object : objects)
            {
                // The vector is local and the loop variable is a reference to its element, so the
                // element is moved out explicitly instead of being copied.
                if (object.note == note)
                    return std::move(object);
            }
            ADD_FAILURE() << "no stored object " << note;
            return SerializedFixtureObject();
        }
    };
}

TEST_F(RigidbodyTest, ABodyAboveABoxFallsAndRestsWithItsTransformFollowing)
{
    // The slab is 1 high with its centre at -0.5, so its top lies at y = 0. The unit crate has a
    // half height of 0.5 and therefore has to come to rest with its centre at 0.5.
    GameObject* ground = Placed("ground", Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(ground)->SetSize(Vector3f(20.0f, 1.0f, 20.0f));
    Rigidbody* body = BoxBody("crate", Vector3f(0.0f, 3.0f, 0.0f));
    ASSERT_NE(nullptr, body->GetActor());
    EXPECT_TRUE(body->IsInMainScene());
    EXPECT_EQ(body, body->GetGameObject()->QueryComponent<BoxCollider>()->GetAttachedRigidbody());
    Step();
    EXPECT_LT(TransformOf(body->GetGameObject())->GetPosition().y, 3.0f) << "the first step already moves it";
    // A free fall from 3 to 0.5 takes about 0.7 seconds. At 0.02 seconds a step that is some 36
    // steps, which leaves most of the 300 for settling.
    for (int i = 0; i < 300; i++)
        Step();
    const Vector3f resting = TransformOf(body->GetGameObject())->GetPosition();
    EXPECT_NEAR(0.5f, resting.y, 0.03f) << "on the ground";
    EXPECT_NEAR(0.0f, resting.x, 1e-3f);
    EXPECT_LT(Magnitude(body->GetVelocity()), 0.05f);
    // Compares both sides of the write-back: GetPosition asks the body, while resting was read
    // from the Transform.
    ExpectNearVector(body->GetPosition(), resting, 1e-5f, "the Transform shows the actor");
}

TEST_F(RigidbodyTest, TheKitBodyIsMadeFromTheStoredFields)
{
    // Has to come before the body is made: the kit body is expected to carry this count further
    // down, although it is no field of the stored object.
    m_Manager->SetSolverIterationCount(9);
    GameObject* gameObject = Placed("stored", Vector3f(1.0f, 2.0f, 3.0f));
    // Follows the order of a load: the fields are read first, then the component joins its game
    // object, and only then is it awakened, so the actor is checked with the stored values in
    // place.
    Rigidbody* body = Create<Rigidbody>();
    ReadObjectFromBuffer(*body, StoredBody("body with every field set").bytes);
    gameObject->AddComponentInternal(*body);
    body->AwakeFromLoad(kAwakeFromLoadQueue);
    ASSERT_NE(nullptr, body->GetActor());
    const PhysicsKit::BodyDescription kit = PhysicsKit::SaveBody(body->GetActor());
    EXPECT_FLOAT_EQ(2.5f, kit.mass);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), kit.massSpaceInertia);
    EXPECT_EQ(0.39999998f, kit.wakeUpCounter);
    EXPECT_FLOAT_EQ(0.5f, kit.linearDamping);
    EXPECT_FLOAT_EQ(0.25f, kit.angularDamping);
    // The terms are separate bits, so adding them equals combining them: 2304 + 1 + 128 + 126 =
    // 2559, or 0x9FF. 0x900 is what a fresh body carries, as checked at the end of this test, and
    // 126 is 2 + 4 + 8 + 16 + 32 + 64, the six axis bits.
    EXPECT_EQ(0x900u + 1u + 128u + 126u, kit.flags);
    EXPECT_EQ(9, kit.solverIterationCount);
    EXPECT_EQ(-1.0f, kit.maxAngularVelocity);
    EXPECT_EQ(-1.0f, kit.sleepLinearVelocity);
    EXPECT_EQ(std::numeric_limits<float>::max(), kit.contactReportThreshold);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), body->GetCenterOfMass()) << "no colliders";
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), body->GetInertiaTensor());
    EXPECT_EQ(2, body->GetCollisionDetectionMode());
    EXPECT_EQ(2, body->GetInterpolation());
    // The link from the actor back to its component, by which code that is handed a kit actor can
    // find the body.
    EXPECT_EQ(body, PhysicsKit::GetUserData(body->GetActor()));
    ExpectNearVector(Vector3f(1.0f, 2.0f, 3.0f), body->GetPosition(), 1e-6f, "placed at its Transform");
    EXPECT_EQ(1, body->GetTransformDriven()) << "kinematic, placed by its Transform";

    Rigidbody* massless = Create<Rigidbody>();
    ReadObjectFromBuffer(*massless, StoredBody("body without mass").bytes);
    // Called by hand before the body is awakened, so the raised mass is already in the field when
    // the actor is asked for it below.
    massless->CheckConsistency();
    Placed("massless", Vector3f())->AddComponentInternal(*massless);
    massless->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_FLOAT_EQ(1e-7f, massless->GetMass());

    // A body added by code, without stored data, shows the defaults. With no collider to derive
    // anything from, the centre stays at the origin and the inertia at 1 on all axes.
    Rigidbody* fresh = Add<Rigidbody>(Placed("fresh", Vector3f()));
    EXPECT_FLOAT_EQ(1.0f, fresh->GetMass());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), fresh->GetCenterOfMass());
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), fresh->GetInertiaTensor());
    EXPECT_EQ(0x900u, PhysicsKit::GetBodyFlags(fresh->GetActor()));
    EXPECT_TRUE(fresh->GetUseGravity());
    EXPECT_FLOAT_EQ(0.05f, fresh->GetAngularDrag());
}

TEST_F(RigidbodyTest, StoredFormsHaveTheirFieldsAndRoundTrip)
{
    Rigidbody* body = Create<Rigidbody>();
    TypeTree tree;
    GenerateTypeTree(*body, tree);
    // Version, field names, types and order together describe the stored form. A change to one of
    // them changes what existing data is read as, so this expectation should not be adjusted
    // lightly.
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<int> flags;
    for (const TypeTree& child : tree.m_Children)
    {
        fields.emplace_back(child.m_Name.c_str(), child.m_Type.c_str());
        // The two alignment flags are masked out, so the comparison covers only the other flags of
        // a field.
        flags.push_back(child.m_MetaFlag & ~(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "m_GameObject", "PPtr<GameObject>" }, { "m_Mass", "float" },         { "m_Drag", "float" },        { "m_AngularDrag", "float" },
        { "m_UseGravity", "bool" },             { "m_IsKinematic", "bool" },   { "m_Interpolate", "UInt8" }, { "m_Constraints", "int" },
        { "m_CollisionDetection", "int" },
    };
    EXPECT_EQ(expected, fields);
    // Drops the entry of m_GameObject, so the eight flags left line up with the eight fields from
    // m_Mass to m_CollisionDetection. 0x400001, for instance, belongs to m_Constraints.
    flags.erase(flags.begin());
    EXPECT_EQ((std::vector<int>{ 2048, 2048, 2048, 2048, 0, 0, 0x400001, 0 }), flags);

    ConstantForce* force = Create<ConstantForce>();
    TypeTree forceTree;
    GenerateTypeTree(*force, forceTree);
    std::vector<std::string> forceFields;
    for (const TypeTree& child : forceTree.m_Children)
        forceFields.push_back(child.m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{ "m_GameObject", "m_Enabled", "m_Force", "m_RelativeForce", "m_Torque", "m_RelativeTorque" }), forceFields);

    for (const char* note : { "reset body", "body with every field set", "body without mass", "reset constant force", "constant force set" })
    {
        const SerializedFixtureObject stored = StoredBody(note);
        // The note decides the class: those containing "constant" are read as ConstantForce, the
        // others as Rigidbody. A new note in the list has to keep to that.
        Object* loaded = CreateObjectFromClassID(std::strstr(note, "constant") != nullptr ? kClassID_ConstantForce : kClassID_Rigidbody, 0, kMemBaseObject,
                                                 kCreateObjectDefault);
        ReadObjectFromBuffer(*loaded, stored.bytes);
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*loaded, written);
        // Fatal on purpose: the byte comparison below runs over the written size and would read
        // past the stored bytes if the two differed.
        ASSERT_EQ(stored.bytes.size(), written.size()) << note;
        EXPECT_EQ(0, memcmp(stored.bytes.data(), written.data(), written.size())) << note;
        // Made directly by class ID inside the loop, so the loop also destroys it before taking
        // the next note.
        DestroySingleObject(loaded);
    }
    // Starts from Reset instead of from stored bytes, so it pins the default values themselves,
    // which a round trip cannot do.
    Rigidbody* reset = Create<Rigidbody>();
    reset->Reset();
    dynamic_array<uint8_t> fresh(kMemTempAlloc);
    WriteObjectToBuffer(*reset, fresh);
    const SerializedFixtureObject stored = StoredBody("reset body");
    ASSERT_EQ(stored.bytes.size(), fresh.size());
    EXPECT_EQ(0, memcmp(stored.bytes.data(), fresh.data(), fresh.size())) << "what Reset makes";

    // All twelve components differ, so two vectors swapped in reading would show here. A round
    // trip would miss that if the writing swapped them in the same way.
    ConstantForce* set = Create<ConstantForce>();
    ReadObjectFromBuffer(*set, StoredBody("constant force set").bytes);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), set->GetForce());
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), set->GetRelativeForce());
    EXPECT_EQ(Vector3f(7.0f, 8.0f, 9.0f), set->GetTorque());
    EXPECT_EQ(Vector3f(-1.0f, -2.0f, -3.0f), set->GetRelativeTorque());
    EXPECT_FALSE(set->GetEnabled());
}

TEST_F(RigidbodyTest, ConstraintsGravityAndFreezingWakeOnlyWhatTheyRelease)
{
    Rigidbody* body = BoxBody("body", Vector3f());
    // Put to sleep first, so that the checks can tell a change that wakes the body from one that
    // does not. SetConstraints(0) below wakes it because it releases axes that were held.
    body->Sleep();
    body->SetConstraints(126);
    EXPECT_TRUE(body->IsSleeping()) << "freezing wakes nothing";
    EXPECT_EQ(126, body->GetConstraints());
    body->SetConstraints(0);
    EXPECT_FALSE(body->IsSleeping()) << "releasing an axis wakes";
    EXPECT_EQ(0, body->GetConstraints());
    // 0x7FF also has bits outside the six axes, such as 1 and 128. Masked with 126 it leaves 126,
    // so a caller cannot switch on other body flags through the constraints.
    body->SetConstraints(0x7FF);
    EXPECT_EQ(126, body->GetConstraints()) << "only the six axes";

    // The sum is 118. The rotation bits 16, 32 and 64 make up 112, so unfreezing leaves 6 and
    // freezing again gives 118. Position bit 8 is left out to show that neither call fills it in.
    body->SetConstraints(2 | 4 | 16 | 32 | 64);
    EXPECT_TRUE(body->GetFreezeRotation());
    body->SetFreezeRotation(false);
    EXPECT_EQ(2 | 4, body->GetConstraints()) << "the position bits stay";
    EXPECT_FALSE(body->GetFreezeRotation());
    body->SetFreezeRotation(true);
    EXPECT_EQ(2 | 4 | 16 | 32 | 64, body->GetConstraints());

    body->Sleep();
    body->SetUseGravity(false);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_FALSE(body->GetUseGravity());
    // The kit stores the opposite of the property: its flag is set while gravity is off.
    EXPECT_NE(0u, PhysicsKit::GetBodyFlags(body->GetActor()) & PhysicsKit::kBodyDisableGravity);
    body->SetUseGravity(true);
    EXPECT_FALSE(body->IsSleeping()) << "gravity back on wakes";
    EXPECT_TRUE(body->GetUseGravity());
    body->WakeUp();
    // Compared exactly, with the same value the kit body had when it was made from stored fields,
    // so waking and creating start the counter alike.
    EXPECT_EQ(0.39999998f, PhysicsKit::GetWakeCounter(body->GetActor()));

    body->SetDrag(0.75f);
    body->SetAngularDrag(0.125f);
    EXPECT_FLOAT_EQ(0.75f, PhysicsKit::GetLinearDamping(body->GetActor()));
    EXPECT_FLOAT_EQ(0.125f, body->GetAngularDrag());
    body->SetDetectCollisions(false);
    // Stored inverted as well: the actor flag is set when collisions are not detected, and the
    // getter turns it round again.
    EXPECT_EQ((uint32_t)PhysicsKit::kActorDisableCollision, PhysicsKit::GetActorFlags(body->GetActor()) & PhysicsKit::kActorDisableCollision);
    EXPECT_FALSE(body->GetDetectCollisions());
    body->SetDetectCollisions(true);
    EXPECT_TRUE(body->GetDetectCollisions());
    body->SetUseConeFriction(false);
    EXPECT_NE(0u, PhysicsKit::GetActorFlags(body->GetActor()) & PhysicsKit::kActorForceConeFriction);
    EXPECT_FALSE(body->GetUseConeFriction());
    // These four settings are read back from the body after it was made, so they apply to this one
    // body and not to the manager's defaults.
    body->SetSolverIterationCount(12);
    body->SetSleepVelocity(0.5f);
    body->SetSleepAngularVelocity(0.25f);
    body->SetMaxAngularVelocity(3.0f);
    EXPECT_EQ(12, body->GetSolverIterationCount());
    EXPECT_FLOAT_EQ(0.5f, body->GetSleepVelocity()) << "no squaring";
    EXPECT_FLOAT_EQ(0.25f, body->GetSleepAngularVelocity());
    EXPECT_FLOAT_EQ(3.0f, body->GetMaxAngularVelocity());
}

TEST_F(RigidbodyTest, SettingTheMassFrameEndsTheAutomaticDistribution)
{
    LogEntryCapture log;
    Rigidbody* body = BoxBody("body", Vector3f());
    EXPECT_TRUE(body->GetAutomaticMassDistribution());
    body->SetMass(4.0f);
    EXPECT_FLOAT_EQ(4.0f, body->GetMass());
    // A solid cube with side 1 has the inertia m x (1 + 1) / 12 on each axis, which is m / 6:
    // 0.6667 for mass 4. That the tensor follows SetMass shows the distribution is still
    // automatic.
    const Vector3f before = body->GetInertiaTensor();
    EXPECT_NEAR(4.0f / 6.0f, before.x, 1e-4f) << "a unit box of mass 4";
    // One component that is not above the limit is enough to refuse the whole tensor. The call
    // still switches the automatic distribution off, so a refused value is not without effect.
    body->SetInertiaTensor(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(1, log.Count(kInertiaRefused)) << log.Describe();
    EXPECT_EQ(before, body->GetInertiaTensor()) << "kept";
    EXPECT_FALSE(body->GetAutomaticMassDistribution()) << "ended all the same";
    // Under the automatic distribution mass 8 would give 8 / 6 = 1.3333. The tensor staying at
    // 0.6667 shows that mass and inertia are now independent.
    body->SetMass(8.0f);
    EXPECT_FLOAT_EQ(8.0f, body->GetMass());
    EXPECT_EQ(before, body->GetInertiaTensor()) << "the mass alone changes now";
    body->SetInertiaTensor(Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(Vector3f(2.0f, 3.0f, 4.0f), body->GetInertiaTensor());

    Rigidbody* other = BoxBody("other", Vector3f(5.0f, 0.0f, 0.0f));
    // The centre is given in the body's own space. With the body at x = 5 the world centre becomes
    // (5, 0.25, 0). Setting it ends the automatic distribution just as setting the tensor does.
    other->SetCenterOfMass(Vector3f(0.0f, 0.25f, 0.0f));
    EXPECT_FALSE(other->GetAutomaticMassDistribution());
    ExpectNearVector(Vector3f(0.0f, 0.25f, 0.0f), other->GetCenterOfMass(), 1e-6f);
    ExpectNearVector(Vector3f(5.0f, 0.25f, 0.0f), other->GetWorldCenterOfMass(), 1e-5f);
    other->SetInertiaTensorRotation(TurnedAboutY(90.0f));
    ExpectSameRotation(TurnedAboutY(90.0f), other->GetInertiaTensorRotation(), 1e-5f);
}

TEST_F(RigidbodyTest, AKinematicBodyTakesNoForcesAndExplosionsPushFromTheClosestPoint)
{
    Rigidbody* body = BoxBody("body", Vector3f());
    // Kinematic for the next four calls, each of which must leave no force behind; the body then
    // turns dynamic again and takes the same explosion.
    body->SetIsKinematic(true);
    body->AddForce(Vector3f(1.0f, 2.0f, 3.0f), 0);
    body->AddForceAtPosition(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 0.0f, 0.0f), 0);
    body->AddExplosionForce(10.0f, Vector3f(3.0f, 0.0f, 0.0f), 6.0f, 0.0f, 0);
    body->AddTorque(Vector3f(1.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), PendingForce(body));
    body->SetIsKinematic(false);

    // The distance runs to the closest point of the box, (0.5, 0, 0), so it is 3 - 0.5 = 2.5 and
    // the force 10 x (1 - 2.5 / 6) = 5.8333. Measured to the body's centre it would be 10 x (1 - 3
    // / 6) = 5.
    body->AddExplosionForce(10.0f, Vector3f(3.0f, 0.0f, 0.0f), 6.0f, 0.0f, 0);
    Vector3f torque;
    ExpectNearVector(Vector3f(-5.833333f, 0.0f, 0.0f), PendingForce(body, &torque), 1e-5f, "falloff 1 - 2.5 / 6");
    ExpectNearVector(Vector3f(0.0f, 0.0f, 0.0f), torque, 1e-5f, "applied on the line through the centre");
    EXPECT_EQ(Vector3f(0.5f, 0.0f, 0.0f), body->ClosestPointOnBounds(Vector3f(3.0f, 0.0f, 0.0f)));

    Rigidbody* lifted = BoxBody("lifted", Vector3f(0.0f, 0.0f, 10.0f));
    lifted->AddExplosionForce(10.0f, Vector3f(3.0f, 0.0f, 10.0f), 6.0f, 1.0f, 0);
    // The point comes from the centre lowered by 1: (0.5, -0.5, 10); the falloff from the
    // distance to the real centre.
    const Vector3f along = Normalize(Vector3f(-2.5f, 0.5f, 0.0f));
    // The direction has length 1 after normalizing, so the push keeps the strength 5.8333 and is
    // about (-5.720, 1.144, 0). The modifier changes direction and point of attack, not strength.
    const Vector3f pushed = along * (10.0f * (1.0f - 2.5f / 6.0f));
    ExpectNearVector(pushed, PendingForce(lifted, &torque), 1e-4f, "upwards modifier");
    // The arm goes from the centre of mass to the closest point. Its cross product with the push
    // has only a z part: 0.5 x 1.144 - 0.5 x 5.720 = -2.288.
    ExpectNearVector(Cross(Vector3f(0.5f, -0.5f, 0.0f), pushed), torque, 1e-4f, "at the lowered closest point");

    Rigidbody* far = BoxBody("far", Vector3f(0.0f, 0.0f, 20.0f));
    // A radius of 0 means no falloff instead of no reach: the nearest point is 99.5 away and the
    // body still gets the full 10.
    far->AddExplosionForce(10.0f, Vector3f(100.0f, 0.0f, 20.0f), 0.0f, 0.0f, 0);
    ExpectNearVector(Vector3f(-10.0f, 0.0f, 0.0f), PendingForce(far), 1e-5f, "radius 0: the full force at any distance");

    Rigidbody* inside = BoxBody("inside", Vector3f(0.0f, 0.0f, 30.0f));
    // The explosion sits at the centre of the box, so the closest point equals it and no direction
    // can be taken from the two. Up is used instead, at distance 0 and so with full force.
    inside->AddExplosionForce(10.0f, Vector3f(0.0f, 0.0f, 30.0f), 5.0f, 0.0f, 0);
    ExpectNearVector(Vector3f(0.0f, 10.0f, 0.0f), PendingForce(inside), 1e-5f, "a closest point at the centre pushes up");

    Rigidbody* bare = Add<Rigidbody>(Placed("bare", Vector3f(1.0f, 2.0f, 3.0f)));
    ExpectNearVector(Vector3f(1.0f, 2.0f, 3.0f), bare->ClosestPointOnBounds(Vector3f(10.0f, 10.0f, 10.0f)), 1e-6f, "no shapes: the centre of mass");

    // The body has not been turned, so the relative force equals the world one, and the check is
    // about the mode alone: the value has to arrive among the impulses.
    body->AddRelativeForce(Vector3f(0.0f, 1.0f, 0.0f), PhysicsKit::kForceModeImpulse);
    Vector3f force, impulse, turn, angular;
    PhysicsKit::GetPendingForces(body->GetActor(), force, impulse, turn, angular);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), impulse) << "the mode goes to the kit";
}

TEST_F(RigidbodyTest, CollidersAttachToTheNearestBodyUpTheirParents)
{
    GameObject* grandparent = Placed("grandparent", Vector3f());
    Rigidbody* outer = Add<Rigidbody>(grandparent);
    GameObject* parent = Placed("parent", Vector3f(0.0f, 1.0f, 0.0f));
    // The objects were placed in world space first, and the positions expected below show that
    // parenting keeps them there.
    TransformOf(parent)->SetParent(TransformOf(grandparent));
    Rigidbody* inner = Add<Rigidbody>(parent);
    GameObject* child = Placed("child", Vector3f(0.0f, 2.0f, 0.0f));
    TransformOf(child)->SetParent(TransformOf(parent));
    BoxCollider* box = Add<BoxCollider>(child);
    EXPECT_EQ(inner, box->GetAttachedRigidbody());
    EXPECT_EQ(1, PhysicsKit::GetShapeCount(inner->GetActor()));
    // Destroying a body hands its shapes on instead of dropping them. The shape is asked for anew
    // after each destruction, since a pointer from before need not be the one in use afterwards.
    DestroyObjectImmediate(inner);
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(outer, box->GetAttachedRigidbody()) << "the grandparent's body takes it";
    // The child stands 1 above its parent but 2 above the grandparent. A local y of 2 shows that
    // the pose was worked out again for the new actor and not carried over.
    const PhysicsKit::Pose local = PhysicsKit::GetShapeDescription(box->GetShape()).localPose;
    ExpectNearVector(Vector3f(0.0f, 2.0f, 0.0f), local.position, 1e-5f, "relative to the grandparent");
    DestroyObjectImmediate(outer);
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(nullptr, box->GetAttachedRigidbody()) << "then it stands alone";
    EXPECT_FALSE(PhysicsKit::IsDynamic(PhysicsKit::GetActor(box->GetShape())));
}

TEST_F(RigidbodyTest, TriggersAddNoMassAndReparentingMovesStaticColliders)
{
    GameObject* holder = Placed("holder", Vector3f());
    Add<BoxCollider>(holder);
    Rigidbody* body = Add<Rigidbody>(holder);
    GameObject* side = Placed("side", Vector3f(2.0f, 0.0f, 0.0f));
    TransformOf(side)->SetParent(TransformOf(holder));
    BoxCollider* sideBox = Add<BoxCollider>(side);
    // Equal boxes at x = 0 and x = 2 balance at (0 + 2) / 2 = 1. Turning one into a trigger takes
    // it out of the sum and leaves 0, and turning it back brings 1 again, so each change
    // redistributes the mass.
    ExpectNearVector(Vector3f(1.0f, 0.0f, 0.0f), body->GetCenterOfMass(), 1e-4f, "two equal boxes");
    sideBox->SetIsTrigger(true);
    ExpectNearVector(Vector3f(0.0f, 0.0f, 0.0f), body->GetCenterOfMass(), 1e-4f, "a trigger has no mass");
    sideBox->SetIsTrigger(false);
    ExpectNearVector(Vector3f(1.0f, 0.0f, 0.0f), body->GetCenterOfMass(), 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, body->GetMass()) << "the body's mass is spread, not added";

    GameObject* loose = Placed("loose", Vector3f(0.0f, 0.0f, 5.0f));
    SphereCollider* ball = Add<SphereCollider>(loose);
    EXPECT_EQ(nullptr, ball->GetAttachedRigidbody());
    // Nothing but the parent changes here: the collider has to notice from the hierarchy that it
    // now belongs to a body, and on leaving that it no longer does.
    TransformOf(loose)->SetParent(TransformOf(holder));
    EXPECT_EQ(body, ball->GetAttachedRigidbody()) << "moved onto the body's actor";
    TransformOf(loose)->SetParent(nullptr);
    ASSERT_NE(nullptr, ball->GetShape());
    EXPECT_EQ(nullptr, ball->GetAttachedRigidbody()) << "and back on a static actor";

    LogEntryCapture log;
    const PhysicsKit::Pose kept = PhysicsKit::GetShapeDescription(sideBox->GetShape()).localPose;
    // An infinite position is refused with at least one message, and the shape keeps its last
    // finite pose, so the bad value does not reach the kit.
    TransformOf(side)->SetLocalPosition(Vector3f(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    EXPECT_LE(1, log.Count(kNotFinite)) << log.Describe();
    EXPECT_EQ(kept.position, PhysicsKit::GetShapeDescription(sideBox->GetShape()).localPose.position) << "the old pose stays";
}

TEST_F(RigidbodyTest, DeactivationKeepsTheBodyInTheInactiveSceneWithItsVelocity)
{
    Rigidbody* body = BoxBody("body", Vector3f(0.0f, 10.0f, 0.0f));
    GameObject* gameObject = body->GetGameObject();
    // Set before the object is deactivated, since the actor survives that in the other scene and
    // has to bring the velocity back.
    body->SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(body->GetDepthNode().IsInList());
    gameObject->Deactivate(0);
    ASSERT_NE(nullptr, body->GetActor());
    EXPECT_FALSE(body->IsInMainScene());
    EXPECT_EQ(GetInactiveScene(), PhysicsKit::GetScene(body->GetActor()));
    // The depth lists are walked to write poses after a step, so only a body in the main scene may
    // be in one.
    EXPECT_FALSE(body->GetDepthNode().IsInList());
    EXPECT_EQ(0, PhysicsKit::GetShapeCount(body->GetActor())) << "the collider's shape went with its object";
    gameObject->Activate();
    EXPECT_TRUE(body->IsInMainScene());
    EXPECT_EQ(GetDynamicsScene(), PhysicsKit::GetScene(body->GetActor()));
    ExpectNearVector(Vector3f(1.0f, 2.0f, 3.0f), body->GetVelocity(), 1e-5f, "the velocity came along");
    EXPECT_EQ(1, PhysicsKit::GetShapeCount(body->GetActor())) << "the collider is back on it";
    EXPECT_TRUE(body->GetDepthNode().IsInList());

    GameObject* sleeping = Placed("sleeping", Vector3f(), false);
    Rigidbody* late = Add<Rigidbody>(sleeping);
    ASSERT_NE(nullptr, late->GetActor());
    EXPECT_FALSE(late->IsInMainScene()) << "made while inactive";
    // The mode is stored at once, but the node is made only when the body enters the main scene.
    // Activating the object below has to create it without the mode being set again.
    late->SetInterpolation(Rigidbody::kInterpolate);
    EXPECT_EQ(nullptr, late->GetInterpolationNode()) << "nothing interpolates outside the main scene";
    sleeping->Activate();
    ASSERT_NE(nullptr, late->GetInterpolationNode());
    // A skip of 1 marks a node that has no pose from before a step yet, so nothing may be blended
    // from it.
    EXPECT_EQ(1, late->GetInterpolationNode()->skip);

    GameObject* crate = Placed("crate", Vector3f(5.0f, 0.0f, 0.0f));
    // The reverse of adding a collider to an existing body: the collider stands alone first and
    // has to be moved over when the body arrives.
    BoxCollider* first = Add<BoxCollider>(crate);
    Rigidbody* added = Add<Rigidbody>(crate);
    EXPECT_EQ(added, first->GetAttachedRigidbody()) << "a body added by code takes the colliders there are";
}

TEST_F(RigidbodyTest, AKinematicBodyMovedByItsTransformStaysThereUntilCodeMovesIt)
{
    Rigidbody* body = BoxBody("body", Vector3f());
    body->SetIsKinematic(true);
    EXPECT_EQ(0, body->GetTransformDriven());
    Transform* transform = TransformOf(body->GetGameObject());
    transform->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(1, body->GetTransformDriven());
    Step();
    // Moves the actor behind the Transform's back. If the next step wrote poses for this body, the
    // Transform would jump to x = 7; it stays at 1 because the Transform is in charge.
    PhysicsKit::SetGlobalPosition(body->GetActor(), Vector3f(7.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), transform->GetPosition()) << "no pose written back";

    // Moving the body by code puts the simulation in charge again, so the following step writes
    // the pose to the Transform.
    body->MovePosition(Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(0, body->GetTransformDriven());
    Step();
    ExpectNearVector(Vector3f(2.0f, 0.0f, 0.0f), transform->GetPosition(), 1e-5f, "MovePosition clears it");

    // Setting the Transform raises the flag again, so that the setter after it has something to
    // clear. The same pairing is used for the rotation and for isKinematic.
    transform->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    body->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(0, body->GetTransformDriven()) << "the position setter clears it";
    transform->SetRotation(TurnedAboutY(30.0f));
    body->SetRotation(TurnedAboutY(40.0f));
    EXPECT_EQ(0, body->GetTransformDriven()) << "the rotation setter clears it";
    transform->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    // The body is kinematic already; the call clears the flag even though the value does not
    // change.
    body->SetIsKinematic(true);
    EXPECT_EQ(0, body->GetTransformDriven()) << "isKinematic clears it";

    Rigidbody* dynamic = BoxBody("dynamic", Vector3f(0.0f, 0.0f, 10.0f));
    dynamic->SetUseGravity(false);
    // A dynamic body is teleported by its Transform but never counts as driven by it, because the
    // simulation goes on moving it and its poses must still be written back.
    TransformOf(dynamic->GetGameObject())->SetPosition(Vector3f(0.0f, 5.0f, 10.0f));
    ExpectNearVector(Vector3f(0.0f, 5.0f, 10.0f), dynamic->GetPosition(), 1e-6f, "a dynamic body is set where its Transform is");
    EXPECT_EQ(0, dynamic->GetTransformDriven());
}

TEST_F(RigidbodyTest, TheFixedStepWritesPosesParentFirstWithColliderMessagesOff)
{
    GameObject* root = Placed("root", Vector3f(0.0f, 10.0f, 0.0f));
    Add<SphereCollider>(root);
    Rigidbody* top = Add<Rigidbody>(root);
    GameObject* middle = Placed("middle", Vector3f(3.0f, 10.0f, 0.0f));
    TransformOf(middle)->SetParent(TransformOf(root));
    Add<SphereCollider>(middle);
    Rigidbody* centre = Add<Rigidbody>(middle);
    GameObject* leaf = Placed("leaf", Vector3f(6.0f, 10.0f, 0.0f));
    TransformOf(leaf)->SetParent(TransformOf(middle));
    Add<SphereCollider>(leaf);
    Rigidbody* end = Add<Rigidbody>(leaf);
    // The velocities differ, so the three bodies drift apart. If a child were written before its
    // parent, the parent's later write would carry the child's Transform along and leave it off
    // its actor.
    centre->SetVelocity(Vector3f(0.0f, 5.0f, 0.0f));
    end->SetVelocity(Vector3f(2.0f, 0.0f, 0.0f));
    // Each body is filed under its depth below other bodies, and going through the lists from 0
    // upwards gives the parent-first order.
    EXPECT_EQ(&top->GetDepthNode(), m_Manager->GetDepthList(0).next);
    EXPECT_EQ(&centre->GetDepthNode(), m_Manager->GetDepthList(1).next);
    EXPECT_EQ(&end->GetDepthNode(), m_Manager->GetDepthList(2).next);

    // The renderer is the observer: it is told when the leaf's Transform changes and so lets the
    // callback run in the middle of the write.
    AddRenderer(leaf);
    MeshRendererForward() = &NoteColliderMessages;
    for (int i = 0; i < 5; i++)
        Step();
    MeshRendererForward() = nullptr;
    for (Rigidbody* body : { top, centre, end })
        ExpectNearVector(body->GetPosition(), TransformOf(body->GetGameObject())->GetPosition(), 1e-4f, body->GetGameObject()->GetName());
    // Without this check the loop below would pass on an empty list, and a write that notified
    // nobody would look correct.
    ASSERT_FALSE(ColliderMessagesOnAtWrite().empty()) << "the poses were written with notifications";
    // A collider that heard of the write would treat it as a move by code and push the pose back
    // to the actor it came from.
    for (bool on : ColliderMessagesOnAtWrite())
        EXPECT_FALSE(on) << "colliders hear nothing of the write";
    // Switching the messages off is temporary. Were they left off, later moves by code would no
    // longer reach the colliders.
    EXPECT_TRUE(GetMessageHandler().HasMessageCallback(kClassID_BoxCollider, kOnTransformChanged.messageID)) << "and again afterwards";
    EXPECT_TRUE(m_Manager->GetTransformMessagesEnabled());
}

TEST_F(RigidbodyTest, ObjectsAskingForItHearOfTheVelocityAfterTheWrite)
{
    // The obstacle asks for "OnDidVelocityChange" (bit 0x20) and keeps what it hears.
    GameObject* gameObject = Placed("listener", Vector3f(0.0f, 10.0f, 0.0f));
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*gameObject, kClassID_NavMeshObstacle, nullptr));
    Rigidbody* body = Add<Rigidbody>(gameObject);
    // With gravity off the velocity remains (1, 0, 0) through the step, so the obstacle can be
    // checked against a plain number.
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(0x20u, gameObject->GetSupportedMessages() & 0x20u);
    // Still zero: setting the velocity does not notify anyone. The obstacle learns of it in the
    // step.
    ExpectNearVector(Vector3f(0.0f, 0.0f, 0.0f), obstacle->GetVelocity(), 0.0f);
    // Without a body nothing is told.
    GameObject* still = Placed("still", Vector3f(0.0f, 20.0f, 0.0f));
    NavMeshObstacle* alone = static_cast<NavMeshObstacle*>(AddComponent(*still, kClassID_NavMeshObstacle, nullptr));
    Step();
    ExpectNearVector(Vector3f(1.0f, 0.0f, 0.0f), obstacle->GetVelocity(), 1e-5f);
    ExpectNearVector(Vector3f(0.0f, 0.0f, 0.0f), alone->GetVelocity(), 0.0f);
}

TEST_F(RigidbodyTest, InterpolationSharesOutTheTimeSinceTheLastFixedStep)
{
    float elapsed = 0.0f;
    EXPECT_EQ(0.0f, PhysicsStep::InterpolationFactor(100.0, 100.0, 0.02f, elapsed)) << "right at a fixed step";
    EXPECT_EQ(0.0f, elapsed);
    // 0.01 seconds after the last fixed step, with steps of 0.02, is a factor of 0.01 / 0.02 =
    // 0.5.
    EXPECT_NEAR(0.5f, PhysicsStep::InterpolationFactor(100.01, 100.0, 0.02f, elapsed), 1e-4f);
    // 0.05 / 0.02 would be 2.5 and is cut to 1. The elapsed time is handed out uncut, because
    // extrapolation needs the real time that has passed.
    EXPECT_EQ(1.0f, PhysicsStep::InterpolationFactor(100.05, 100.0, 0.02f, elapsed)) << "never above 1";
    EXPECT_NEAR(0.05f, elapsed, 1e-6f);
    EXPECT_EQ(0.0f, PhysicsStep::InterpolationFactor(99.0, 100.0, 0.02f, elapsed)) << "never below 0";
    // Near 1e7 neighbouring floats lie 1 apart, so a hundredth would vanish. The times have to be
    // subtracted as doubles and only the small difference turned into a float.
    EXPECT_NEAR(0.5f, PhysicsStep::InterpolationFactor(1e7 + 0.01, 1e7, 0.02f, elapsed), 1e-3f) << "after long play the fraction stays";

    Rigidbody* body = BoxBody("smooth", Vector3f(0.0f, 10.0f, 0.0f));
    body->SetUseGravity(false);
    body->SetInterpolation(Rigidbody::kInterpolate);
    ASSERT_NE(nullptr, body->GetInterpolationNode());
    EXPECT_EQ(body->GetInterpolationNode(), m_Manager->GetInterpolationList().next);
    EXPECT_EQ(1, body->GetInterpolationNode()->skip);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), body->GetInterpolationNode()->previousPosition);
    body->SetVelocity(Vector3f(10.0f, 0.0f, 0.0f));
    m_Time->SetCurTime(1.0);
    // Uses up the fixed steps that the jump to time 1 makes due. The loop body is empty, so only
    // the clock advances and the body stays put until the one Step that is measured.
    while (m_Time->StepFixedTime())
    {
    }
    Step();
    // The step stored the pose from before it and cleared the mark, so from here on there are two
    // poses to blend.
    EXPECT_EQ(0, body->GetInterpolationNode()->skip);
    ExpectNearVector(Vector3f(0.0f, 10.0f, 0.0f), body->GetInterpolationNode()->previousPosition, 1e-5f, "the pose before the step");
    Transform* transform = TransformOf(body->GetGameObject());
    const double fixedTime = m_Time->GetFixedTime();
    m_Time->SetCurTime(fixedTime);
    InstalledPhysicsHooks()->interpolation();
    ExpectNearVector(Vector3f(0.0f, 10.0f, 0.0f), transform->GetPosition(), 1e-4f, "t = 0 shows the previous pose");
    // The body moves 10 x 0.02 = 0.2 in the step. Half a step later the factor is 0.5, which shows
    // it at x = 0.1.
    m_Time->SetCurTime(fixedTime + 0.01);
    InstalledPhysicsHooks()->interpolation();
    ExpectNearVector(Vector3f(0.1f, 10.0f, 0.0f), transform->GetPosition(), 1e-3f, "halfway to the step's 0.2");
    m_Time->SetCurTime(fixedTime + 1.0);
    InstalledPhysicsHooks()->interpolation();
    ExpectNearVector(body->GetPosition(), transform->GetPosition(), 1e-4f, "t stops at 1");

    // A move by code makes the stored previous pose meaningless: blending from it would draw the
    // body sliding across from its old place. The mark is set until a step provides a new pose.
    transform->SetPosition(Vector3f(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(1, body->GetInterpolationNode()->skip) << "teleported";
    InstalledPhysicsHooks()->interpolation();
    EXPECT_EQ(Vector3f(-5.0f, 0.0f, 0.0f), transform->GetPosition()) << "shown where it was put until the next step";

    Rigidbody* ahead = BoxBody("ahead", Vector3f(0.0f, 30.0f, 0.0f));
    ahead->SetUseGravity(false);
    ahead->SetInterpolation(Rigidbody::kExtrapolate);
    TransformOf(ahead->GetGameObject())->SetRotation(TurnedAboutY(30.0f));
    ahead->SetVelocity(Vector3f(0.0f, 0.0f, 2.0f));
    Step();
    m_Time->SetCurTime(m_Time->GetFixedTime() + 0.01);
    InstalledPhysicsHooks()->interpolation();
    // Extrapolation starts from the simulated position and adds velocity times elapsed time: 2 x
    // 0.01 = 0.02 along z.
    ExpectNearVector(ahead->GetPosition() + Vector3f(0.0f, 0.0f, 0.02f), TransformOf(ahead->GetGameObject())->GetPosition(), 1e-4f, "position + velocity x e");
    ExpectSameRotation(TurnedAboutY(30.0f), TransformOf(ahead->GetGameObject())->GetRotation(), 1e-5f, "no spin keeps the rotation");
    // No step follows before the hook runs, so the hook uses the velocity the body has now. 1
    // radian per second over 0.01 seconds turns it by 0.573 degrees.
    ahead->SetAngularVelocity(Vector3f(0.0f, 1.0f, 0.0f));
    InstalledPhysicsHooks()->interpolation();
    ExpectSameRotation(TurnedAboutY(30.0f + 0.01f * 180.0f / 3.14159265f), TransformOf(ahead->GetGameObject())->GetRotation(), 1e-4f, "turned by w x e");

    // Values beyond the three modes are stored as they are, so they survive a round trip, while
    // the node of the former mode is released.
    body->SetInterpolation(7);
    EXPECT_EQ(7, body->GetInterpolation()) << "the byte is kept";
    EXPECT_EQ(nullptr, body->GetInterpolationNode()) << "but nothing interpolates";
}

TEST_F(RigidbodyTest, TheFirstFixedStepOfAFrameShowsTheTruePosesSilently)
{
    Rigidbody* body = BoxBody("smooth", Vector3f(0.0f, 10.0f, 0.0f));
    body->SetInterpolation(Rigidbody::kInterpolate);
    Transform* transform = TransformOf(body->GetGameObject());
    // Gives the object a listener for changes of its Transform; with nobody to be told, the empty
    // list at the end would prove little.
    AddRenderer(body->GetGameObject());
    // Puts the actor somewhere the Transform does not show, standing in for a frame in which the
    // Transform holds an interpolated pose.
    PhysicsKit::SetGlobalPosition(body->GetActor(), Vector3f(4.0f, 10.0f, 0.0f));
    // Making and placing the object may have sent messages too, so the record is emptied just
    // before the hook.
    RecordedMessages().clear();
    InstalledPhysicsHooks()->fixedStart();
    EXPECT_EQ(Vector3f(4.0f, 10.0f, 0.0f), transform->GetPosition());
    EXPECT_TRUE(TransformMessages().empty()) << "no change notification";
}

TEST_F(RigidbodyTest, WhileTimeStandsStillNoPoseIsWrittenNorInterpolationTouched)
{
    GameObject* ground = Placed("ground", Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(ground)->SetSize(Vector3f(20.0f, 1.0f, 20.0f));
    // At y = 0.45 the bottom of the box lies at -0.05, inside the slab whose top is at 0, so the
    // two touch from the start.
    Rigidbody* body = BoxBody("resting", Vector3f(0.0f, 0.45f, 0.0f));
    body->SetInterpolation(Rigidbody::kInterpolate);
    // A position that no part of the setup produces, so a write to the node would be noticed.
    body->GetInterpolationNode()->previousPosition = Vector3f(9.0f, 9.0f, 9.0f);
    // The actor is moved away from its Transform for the same reason: if the hook wrote poses, y
    // would become 0.4.
    PhysicsKit::SetGlobalPosition(body->GetActor(), Vector3f(0.0f, 0.4f, 0.0f));
    InstalledPhysicsHooks()->timeStopped();
    EXPECT_EQ(0.45f, TransformOf(body->GetGameObject())->GetPosition().y) << "no pose written back";
    EXPECT_EQ(1, body->GetInterpolationNode()->skip);
    EXPECT_EQ(Vector3f(9.0f, 9.0f, 9.0f), body->GetInterpolationNode()->previousPosition);
    EXPECT_TRUE(m_Manager->GetContactRecords().empty()) << "the reports were dispatched";
    EXPECT_TRUE(m_Manager->GetTriggerRecords().empty());
}

TEST_F(RigidbodyTest, ConstantForcePushesItsBodyEveryFixedStepOrComplains)
{
    LogEntryCapture log;
    // Added past the component requirements, which would bring a body along.
    GameObject* lonely = Placed("lonely", Vector3f());
    ConstantForce* complaining = Create<ConstantForce>();
    lonely->AddComponentInternal(*complaining);
    // Awakened by hand, as AddComponentInternal is used alone here; the check after next shows
    // that the force has then joined its manager.
    complaining->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_EQ(nullptr, lonely->QueryComponent<Rigidbody>());
    EXPECT_TRUE(complaining->IsAddedToManager());
    // Two updates give two messages: the complaint comes on each fixed update and not just the
    // first.
    GetFixedBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    EXPECT_EQ(2, log.Count(kNoRigidbody)) << log.Describe();
    complaining->SetEnabled(false);
    GetFixedBehaviourManager().Update();
    EXPECT_EQ(2, log.Count(kNoRigidbody)) << "disabled, nothing";

    Rigidbody* body = BoxBody("pushed", Vector3f(0.0f, 0.0f, 10.0f));
    ConstantForce* push = Add<ConstantForce>(body->GetGameObject());
    push->SetForce(Vector3f(1.0f, 0.0f, 0.0f));
    push->SetRelativeForce(Vector3f(0.0f, 2.0f, 0.0f));
    // A turn about y leaves the local force (0, 2, 0) as it is, but would turn the world force (1,
    // 0, 0) into (0, 0, -1). The sum (1, 2, 0) shows that the world force is not turned.
    TransformOf(body->GetGameObject())->SetRotation(TurnedAboutY(90.0f));
    GetFixedBehaviourManager().Update();
    ExpectNearVector(Vector3f(1.0f, 2.0f, 0.0f), PendingForce(body), 1e-5f, "world and local forces");
    // The step uses up the pending force, so the zero expected below is not mixed with what was
    // added before.
    Step();

    body->SetIsKinematic(true);
    GetFixedBehaviourManager().Update();
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), PendingForce(body)) << "kinematic, nothing";
    EXPECT_EQ(2, log.Count(kNoRigidbody)) << "and no message";

    body->SetIsKinematic(false);
    push->SetForce(Vector3f());
    push->SetRelativeForce(Vector3f());
    body->Sleep();
    // Counting starts after the setup, so the calls counted come from the update: at least four,
    // as many as the component has vectors. Skipping zero vectors would save calls but let the
    // body stay asleep.
    PhysicsKit::TestControl::ResetCallCount();
    GetFixedBehaviourManager().Update();
    EXPECT_FALSE(body->IsSleeping()) << "zero vectors still reach the body (and wake it)";
    EXPECT_LE(4u, PhysicsKit::TestControl::GetCallCount());
}

TEST_F(RigidbodyTest, RootMotionDrivesTheBodyOnce)
{
    // Two settings are needed because the delta is the difference between them: 10.02 - 10 = 0.02,
    // whose inverse is 50.
    m_Time->SetCurTime(10.0);
    m_Time->SetCurTime(10.02);
    ASSERT_NEAR(50.0f, m_Time->GetInvDeltaTime(), 1e-2f);
    Rigidbody* body = BoxBody("walker", Vector3f());
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.1f, 0.0f, 0.0f);
    motion.targetRotation = TurnedAboutY(20.0f);
    motion.gravityWeight = 0.0f;
    // The message carries only the address of the record, so the record has to live until the send
    // returns; the receiver marks it in place through didApply.
    MessageData data(kMessageParameterAnimatorMove, reinterpret_cast<intptr_t>(&motion));
    body->GetGameObject()->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    EXPECT_EQ(1, motion.didApply);
    // The displacement is turned into a velocity: 0.1 x 50 = 5, which covers the distance in one
    // frame.
    ExpectNearVector(Vector3f(5.0f, 0.0f, 0.0f), body->GetVelocity(), 1e-3f);
    // A gravity weight of 0 cancels gravity by an opposite force, 9.81 for a body of mass 1,
    // instead of changing the body's gravity setting.
    ExpectNearVector(Vector3f(0.0f, 9.81f, 0.0f), PendingForce(body), 1e-4f, "gravity taken away");
    ExpectSameRotation(TurnedAboutY(20.0f), body->GetRotation(), 1e-5f);
    // The velocity is cleared so that a second use of the same record would show as 5 again. The
    // record is still marked as applied from the first send.
    body->SetVelocity(Vector3f());
    body->GetGameObject()->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), body->GetVelocity()) << "a consumed record does nothing";

    Rigidbody* kinematic = BoxBody("puppet", Vector3f(1.0f, 0.0f, 0.0f));
    kinematic->SetIsKinematic(true);
    // A kinematic body has no use for a velocity, so the displacement is added to its position:
    // (1, 0, 0) becomes (1, 0.5, 0).
    RootMotionData moved;
    moved.deltaPosition = Vector3f(0.0f, 0.5f, 0.0f);
    moved.targetRotation = TurnedAboutY(45.0f);
    MessageData kinematicData(kMessageParameterAnimatorMove, reinterpret_cast<intptr_t>(&moved));
    kinematic->GetGameObject()->SendMessageAny(kOnAnimatorMoveBuiltin, kinematicData);
    ExpectNearVector(Vector3f(1.0f, 0.5f, 0.0f), kinematic->GetPosition(), 1e-5f);
    ExpectSameRotation(TurnedAboutY(45.0f), kinematic->GetRotation(), 1e-5f);
    EXPECT_EQ(1, moved.didApply);
}

TEST_F(RigidbodyTest, CollisionDetectionModesGiveTheShapesSkeletons)
{
    Rigidbody* body = BoxBody("fast", Vector3f());
    BoxCollider* box = body->GetGameObject()->QueryComponent<BoxCollider>();
    EXPECT_EQ(nullptr, PhysicsKit::GetShapeCCDSkeleton(box->GetShape()));
    body->SetCollisionDetectionMode(Rigidbody::kContinuous);
    EXPECT_EQ(1, body->GetCollisionDetectionMode());
    EXPECT_NE(nullptr, PhysicsKit::GetShapeCCDSkeleton(box->GetShape()));
    // Both continuous modes give the shape a skeleton; the flag checked here is what tells the
    // second from the first.
    EXPECT_EQ(0u, PhysicsKit::GetShapeDescription(box->GetShape()).flags & PhysicsKit::kShapeDynamicDynamicCCD);
    body->SetCollisionDetectionMode(Rigidbody::kContinuousDynamic);
    EXPECT_NE(0u, PhysicsKit::GetShapeDescription(box->GetShape()).flags & PhysicsKit::kShapeDynamicDynamicCCD);
    GameObject* child = Placed("child", Vector3f(0.0f, 2.0f, 0.0f));
    TransformOf(child)->SetParent(TransformOf(body->GetGameObject()));
    // The collider is added after the mode was set, so its shape has to take the mode over from
    // the body when it is made.
    SphereCollider* ball = Add<SphereCollider>(child);
    EXPECT_NE(nullptr, PhysicsKit::GetShapeCCDSkeleton(ball->GetShape())) << "a new shape is made fast at once";
    EXPECT_NE(0u, PhysicsKit::GetShapeDescription(ball->GetShape()).flags & PhysicsKit::kShapeDynamicDynamicCCD);
    // Counted while box and ball each hold a skeleton, so going back to discrete has to lower the
    // number by exactly 2. Comparing with the earlier count keeps skeletons held elsewhere out of
    // it.
    const int skeletons = PhysicsKit::GetCCDSkeletonCount(GetPhysicsSDK());
    body->SetCollisionDetectionMode(Rigidbody::kDiscrete);
    EXPECT_EQ(nullptr, PhysicsKit::GetShapeCCDSkeleton(box->GetShape()));
    EXPECT_EQ(skeletons - 2, PhysicsKit::GetCCDSkeletonCount(GetPhysicsSDK())) << "released";
}

TEST_F(RigidbodyTest, SweepsMoveTheBodysShapesAndTheModuleAnswersForBodies)
{
    Rigidbody* body = BoxBody("sweeper", Vector3f());
    GameObject* wall = Placed("wall", Vector3f(5.0f, 0.0f, 0.0f));
    BoxCollider* wallBox = Add<BoxCollider>(wall);
    GameObject* further = Placed("further", Vector3f(9.0f, 0.0f, 0.0f));
    BoxCollider* furtherBox = Add<BoxCollider>(further);
    RaycastHit hit;
    ASSERT_TRUE(body->SweepTest(Vector3f(1.0f, 0.0f, 0.0f), std::numeric_limits<float>::infinity(), hit));
    EXPECT_EQ(wallBox, hit.collider);
    // The wall's near face is at 5 - 0.5 = 4.5 and the body's front at 0.5, so the shape travels 4
    // before touching. The distance is the way moved, not the gap between centres, and a sweep of
    // 3 finds nothing.
    EXPECT_NEAR(4.0f, hit.distance, 1e-2f);
    ExpectNearVector(Vector3f(-1.0f, 0.0f, 0.0f), hit.normal, 1e-3f);
    EXPECT_FALSE(body->SweepTest(Vector3f(-1.0f, 0.0f, 0.0f), 100.0f, hit));
    EXPECT_FALSE(body->SweepTest(Vector3f(1.0f, 0.0f, 0.0f), 3.0f, hit)) << "short of the wall";
    dynamic_array<RaycastHit> all(kMemTempAlloc);
    // The second wall is met after 8.5 - 0.5 = 8, within the 20 allowed. The first does not stop
    // the sweep, and the body's own box is not among the hits.
    body->SweepTestAll(Vector3f(1.0f, 0.0f, 0.0f), 20.0f, all);
    ASSERT_EQ(2u, all.size());
    // The order of the hits is left open, so callers that need the nearest first have to sort.
    EXPECT_TRUE((all[0].collider == wallBox && all[1].collider == furtherBox) || (all[0].collider == furtherBox && all[1].collider == wallBox));
    Rigidbody* bare = Add<Rigidbody>(Placed("bare", Vector3f(0.0f, 10.0f, 0.0f)));
    EXPECT_FALSE(bare->SweepTest(Vector3f(1.0f, 0.0f, 0.0f), 100.0f, hit)) << "no shapes, nothing";

    IPhysics* physics = GetIPhysics();
    ASSERT_NE(nullptr, physics);
    body->SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), physics->GetRigidbodyVelocity(*body));
    // The module takes a general component, so it has to check the class itself; a collider is
    // answered with zero.
    EXPECT_EQ(Vector3f(), physics->GetRigidbodyVelocity(*wallBox)) << "not a body";
    RigidbodyState state;
    state.position = Vector3f(0.0f, 3.0f, 0.0f);
    state.rotation = TurnedAboutY(10.0f);
    state.velocity = Vector3f(0.0f, 0.0f, 1.0f);
    state.angularVelocity = Vector3f(0.0f, 0.5f, 0.0f);
    // Position, rotation and both velocities are written in one call and must be read back
    // together, with no step in between to change them.
    physics->SetRigidbodyState(*body, state);
    const RigidbodyState read = physics->GetRigidbodyState(*body);
    ExpectNearVector(state.position, read.position, 1e-5f);
    ExpectSameRotation(state.rotation, read.rotation, 1e-5f);
    ExpectNearVector(state.velocity, read.velocity, 1e-5f);
    ExpectNearVector(state.angularVelocity, read.angularVelocity, 1e-5f);
}

TEST_F(RigidbodyTest, WithoutPhysicsABodyHasNoActorAndAnswersZero)
{
    GameObject* gameObject = Placed("body", Vector3f());
    Rigidbody* body = Add<Rigidbody>(gameObject);
    ASSERT_NE(nullptr, body->GetActor());
    // The scenes go away under a living component. Its pointer has to be cleared by then, or the
    // calls below would use a released actor.
    RestartPhysics();
    EXPECT_EQ(nullptr, body->GetActor()) << "forgotten with the kit";
    EXPECT_FALSE(body->GetDepthNode().IsInList());
    body->SetMass(3.0f);
    body->SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    body->AddForce(Vector3f(1.0f, 0.0f, 0.0f), 0);
    // Zero, and neither the default 1 nor the 3 just set: without an actor the setter drops its
    // value and the getter does not fall back on a stored field.
    EXPECT_EQ(0.0f, body->GetMass());
    EXPECT_EQ(Vector3f(), body->GetVelocity());
    EXPECT_FALSE(body->IsSleeping());
    // Reset has to work without an actor too, since it is called here on a component whose kit is
    // gone.
    body->Reset();
    EXPECT_EQ(0, body->GetInterpolation());
}
