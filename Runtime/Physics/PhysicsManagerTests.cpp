/*
 * Checks the physics settings manager against the kit it drives: values go in through the
 * manager's setters, stored bytes or layer calls, and come out again both through its getters and
 * directly from the SDK and its scenes. The fixture supplies a manager in m_Manager; tests about
 * start-up set a condition first, such as a failing SDK or a processor count, and then restart
 * physics, since these are read while it starts. The SDK, the scenes, the installed hooks and the
 * callback list are process-wide, so a test's outcome depends on which start came last. Later
 * tests replace the main scene and follow the manager's settings and the materials onto the new
 * one.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    // A value the kit refuses, used to provoke one of its errors.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();

    // Compares function addresses, so it tells whether start-up put ResetPhysicsScene itself into
    // the level clean-up callbacks, and whether shutdown or a failed start leaves it out.
    bool ResetIsRegistered()
    {
        for (CallbackArray::Function slot : GetGlobalCallbacks()[GlobalCallbacks::kAfterUnusedAssetsGone].slots)
        {
            if (slot == &ResetPhysicsScene)
                return true;
        }
        return false;
    }

    // Measures the pose's origin: a box of half extent 0.5 resting on a surface at y = 0 answers
    // 0.5.
    float Height(const PhysicsKit::Actor* actor) { return PhysicsKit::GetGlobalPose(actor).position.y; }

    // Drives the kit's main scene directly, without the fixed-step hook, so no TimeManager is
    // needed. The step count is rounded, not cut, so a product just under a whole number does not
    // lose a step; 1.0 gives 60 steps.
    void Step(float seconds)
    {
        for (int i = 0; i < (int)std::lround(seconds * 60.0f); i++)
            PhysicsKit::Simulate(GetDynamicsScene(), 1.0f / 60.0f);
    }


    // The expected values travel with the stored object as JSON. They are parsed anew on each call
    // and returned by value, so the result outlives the temporary document; a missing "physics"
    // key gives a null value.
    nlohmann::json FactsOf(const SerializedFixtureObject& stored)
    {
        return nlohmann::json::parse(stored.entry)["physics"];
    }

    // Only friction, restitution and flags vary between the kit's own materials; the directional
    // friction must be zero and both combine modes average for each one checked here. Dynamic
    // friction comes before static in the arguments.
    void ExpectMaterial(const PhysicsKit::MaterialDescription& d, float dynamicFriction, float staticFriction, float restitution, uint32_t flags)
    {
        EXPECT_FLOAT_EQ(dynamicFriction, d.dynamicFriction);
        EXPECT_FLOAT_EQ(staticFriction, d.staticFriction);
        EXPECT_FLOAT_EQ(restitution, d.restitution);
        EXPECT_EQ(0.0f, d.dynamicFrictionV);
        EXPECT_EQ(0.0f, d.staticFrictionV);
        EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), d.anisotropyDirection);
        EXPECT_EQ(flags, d.flags);
        EXPECT_EQ(PhysicsKit::kCombineAverage, d.frictionCombine);
        EXPECT_EQ(PhysicsKit::kCombineAverage, d.restitutionCombine);
    }
}

TEST_F(PhysicsTest, WithoutTheSDKPhysicsIsInertAndEveryGetterAnswersItsDefault)
{
    // Has to be set before the restart, because the SDK is created during it.
    PhysicsKit::TestControl::SetSDKCreationFails(true);
    LogEntryCapture log;
    EXPECT_FALSE(RestartPhysics());
    EXPECT_EQ(1, log.Count("Couldn't load physics")) << log.Describe();
    EXPECT_EQ(nullptr, GetPhysicsSDK());
    EXPECT_EQ(nullptr, GetDynamicsScene());
    EXPECT_EQ(nullptr, GetInactiveScene());
    EXPECT_EQ(0, GetClothScenePoolSize());
    EXPECT_EQ(nullptr, InstalledPhysicsHooks());
    EXPECT_FALSE(ResetIsRegistered());

    PhysicsManager* manager = MakeManager();
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), manager->GetGravity());
    // Without the SDK the getter answers 1.0, not the 0.01 that a running kit holds once the
    // manager has set it.
    EXPECT_EQ(1.0f, manager->GetMinPenetrationForPenalty()) << "the skin width without the kit";
    EXPECT_FLOAT_EQ(2.0f, manager->GetBounceThreshold());
    EXPECT_FLOAT_EQ(0.15f, manager->GetSleepVelocity());
    EXPECT_FLOAT_EQ(0.14f, manager->GetSleepAngularVelocity());
    EXPECT_FLOAT_EQ(7.0f, manager->GetMaxAngularVelocity());
    EXPECT_EQ(6, manager->GetSolverIterationCount());
    // These three setters drop their value without the SDK, even though the solver count and the
    // layer matrix are fields of the manager itself. The getters below must therefore still give
    // 6, 2.0 and a full mask.
    manager->SetSolverIterationCount(20);
    manager->SetBounceThreshold(5.0f);
    manager->IgnoreLayerCollision(1, 2, true);
    EXPECT_EQ(6, manager->GetSolverIterationCount());
    EXPECT_FLOAT_EQ(2.0f, manager->GetBounceThreshold());
    EXPECT_EQ(0xFFFFFFFFu, manager->GetLayerCollisionMask(1));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(1, 2));
    // Gravity is the exception: the manager stores it even when there is no scene to pass it to.
    manager->SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), manager->GetGravity());
    // The module interface stays available after a failed start and reads the manager's gravity;
    // it is CleanupPhysics that takes it away.
    ASSERT_NE(nullptr, GetIPhysics());
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), GetIPhysics()->GetGravity());
    PhysicMaterial* material = MakeMaterial("M");
    // Without the kit a material has index -1, which differs from the 0 of a material that a
    // running scene refused.
    EXPECT_EQ(-1, material->GetMaterialIndex());
    material->SetBounciness(0.5f);
    ResetPhysicsScene();
    EXPECT_EQ(1, log.Count("Couldn't load physics")) << "nothing else went wrong";
}

TEST_F(PhysicsTest, WithoutCookingPhysicsStillRuns)
{
    // Failing to start cooking is reported but not fatal: scenes, hooks and the reset callback
    // must all be there afterwards.
    PhysicsKit::TestControl::SetCookingStartFails(true);
    LogEntryCapture log;
    ASSERT_TRUE(RestartPhysics());
    // The count compares whole messages, so the trailing space is what tells the cooking failure
    // from the failure to create the SDK, whose message lacks it.
    EXPECT_EQ(1, log.Count("Couldn't load physics ")) << log.Describe();
    EXPECT_EQ(0, log.Count("Couldn't load physics"));
    EXPECT_NE(nullptr, GetDynamicsScene());
    ASSERT_NE(nullptr, InstalledPhysicsHooks());
    const PhysicsLoopHooks& hooks = *InstalledPhysicsHooks();
    EXPECT_TRUE(hooks.fixedStep && hooks.interpolation && hooks.timeStopped && hooks.cloth && hooks.fixedStart);
    EXPECT_TRUE(ResetIsRegistered());
}

TEST_F(PhysicsTest, StartingLogsNothingButTheKitsErrorsReachTheLog)
{
    // The capture opens before the restart so that anything logged during start-up would be
    // counted.
    LogEntryCapture log;
    ASSERT_TRUE(RestartPhysics());
    m_Manager = MakeManager();
    EXPECT_EQ(0u, log.Size()) << "the kit's notice of software simulation is dropped: " << log.Describe();
    // The kit rejects the NaN, names its parameter 4 (where the bounce threshold lives) in the
    // error and keeps the old value. As the getter reads from the kit, it still answers 2.0.
    m_Manager->SetBounceThreshold(kNaN);
    ASSERT_EQ(1u, log.Size());
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find("physics parameter 4")) << log.Describe();
    EXPECT_FLOAT_EQ(2.0f, m_Manager->GetBounceThreshold()) << "the kit kept its value";

    // Shutdown must undo each process-wide registration: the installer is called with null, the
    // module interface goes and the reset callback leaves its slot.
    CleanupPhysics();
    EXPECT_EQ(nullptr, InstalledPhysicsHooks());
    EXPECT_EQ(nullptr, GetIPhysics());
    EXPECT_FALSE(ResetIsRegistered());
}

TEST_F(PhysicsTest, TheClothPoolHasFourSlotsPerProcessorUpToThirtyTwo)
{
    // One processor gives a single slot; from two on it is four each, cut at 32, so 3 gives 12 and
    // 16 gives 32 rather than 64.
    const struct
    {
        int processors;
        int slots;
    } cases[] = { { 1, 1 }, { 2, 8 }, { 3, 12 }, { 8, 32 }, { 16, 32 } };
    for (const auto& c : cases)
    {
        // The pool is sized while physics starts, so the count must be set before each restart.
        SetProcessorCountForTesting(c.processors);
        ASSERT_TRUE(RestartPhysics());
        EXPECT_EQ(c.slots, GetClothScenePoolSize()) << c.processors;
        // Slots start without a scene; one is made only when a cloth needs it.
        for (int slot = 0; slot < GetClothScenePoolSize(); slot++)
            EXPECT_EQ(nullptr, GetClothScene(slot));
    }
}

TEST_F(PhysicsTest, ScenesAndKitMaterialsStartAsTheManagerExpects)
{
    PhysicsKit::Scene* main = MainScene();
    PhysicsKit::Scene* inactive = GetInactiveScene();
    ASSERT_NE(nullptr, inactive);
    EXPECT_NE(main, inactive);
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), PhysicsKit::GetGravity(main));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), PhysicsKit::GetGravity(inactive));
    // The starting values differ from those expected of the main scene, so a GetTiming that left
    // its outputs untouched would fail.
    float step = 0.0f;
    int iterations = 0;
    PhysicsKit::TimeStepMethod method = PhysicsKit::kTimeStepFixed;
    PhysicsKit::GetTiming(main, step, iterations, method);
    EXPECT_EQ(1.0f, step);
    EXPECT_EQ(8, iterations);
    EXPECT_EQ(PhysicsKit::kTimeStepVariable, method);
    PhysicsKit::GetTiming(inactive, step, iterations, method);
    EXPECT_EQ(0.016666668f, step);
    EXPECT_EQ(8, iterations);
    EXPECT_EQ(PhysicsKit::kTimeStepFixed, method);

    // Indices 1 and 2 are fixed materials without friction, differing only in their flags. Index 0
    // holds the default material's values, here the built-in 0.6 because the manager has no
    // default material set.
    ExpectMaterial(PhysicsKit::SaveMaterial(PhysicsKit::GetMaterialFromIndex(main, 1)), 0.0f, 0.0f, 0.0f, 0);
    ExpectMaterial(PhysicsKit::SaveMaterial(PhysicsKit::GetMaterialFromIndex(main, 2)), 0.0f, 0.0f, 0.0f, 16);
    ExpectMaterial(PhysicsKit::SaveMaterial(PhysicsKit::GetMaterialFromIndex(main, 0)), 0.6f, 0.6f, 0.0f, 0);

    // A pair that includes group 2 carries 14, otherwise a pair that includes group 1 carries 6,
    // and the remaining pairs listed carry none. Both 0-1 and 1-0 are asked to show that the order
    // of the groups does not matter.
    const struct
    {
        int a, b;
        uint32_t flags;
    } pairs[] = { { 0, 0, 0 }, { 0, 1, 6 }, { 1, 0, 6 }, { 1, 1, 6 }, { 1, 2, 14 }, { 0, 2, 14 }, { 2, 2, 14 }, { 3, 3, 0 } };
    for (const auto& p : pairs)
        EXPECT_EQ(p.flags, PhysicsKit::GetActorGroupPairFlags(main, p.a, p.b)) << p.a << " " << p.b;
}

TEST_F(PhysicsTest, TheManagerStartsWithItsDefaultsAndSetsTheKitsParameters)
{
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), m_Manager->GetGravity());
    EXPECT_EQ(6, m_Manager->GetSolverIterationCount());
    EXPECT_TRUE(m_Manager->GetRaycastsHitTriggers());
    EXPECT_TRUE(m_Manager->GetTransformMessagesEnabled());
    EXPECT_TRUE(m_Manager->GetDefaultMaterial().IsNull());
    for (int layer = 0; layer < 32; layer++)
        EXPECT_EQ(0xFFFFFFFFu, m_Manager->GetLayerCollisionMask(layer)) << layer;
    // Read from the kit by parameter number, because the manager has no getters for 8, 73 and 98.
    const struct
    {
        int parameter;
        float value;
    } parameters[] = { { 1, 0.01f }, { 8, 1.0f }, { 73, 0.01f }, { 98, 0.0f } };
    for (const auto& p : parameters)
        EXPECT_FLOAT_EQ(p.value, PhysicsKit::GetParameter(GetPhysicsSDK(), p.parameter)) << p.parameter;
    // Without this check an empty list would let the loop below pass without testing anything. The
    // list may hold only concrete classes derived from Collider.
    EXPECT_FALSE(m_Manager->GetColliderClassIDs().empty());
    for (int classID : m_Manager->GetColliderClassIDs())
        EXPECT_TRUE(IsDerivedFrom(classID, kClassID_Collider) && !ClassTableIsAbstract(classID)) << classID;

    // Settings are moved off their defaults first, so that Reset has something to undo, both in
    // the manager's fields and in the kit's parameter.
    m_Manager->SetGravity(Vector3f(1.0f, 2.0f, 3.0f));
    m_Manager->SetSolverIterationCount(30);
    m_Manager->SetMinPenetrationForPenalty(0.2f);
    m_Manager->IgnoreLayerCollision(4, 7, true);
    m_Manager->Reset();
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), m_Manager->GetGravity());
    EXPECT_EQ(6, m_Manager->GetSolverIterationCount());
    EXPECT_FLOAT_EQ(0.01f, m_Manager->GetMinPenetrationForPenalty());
    EXPECT_EQ(0xFFFFFFFFu, m_Manager->GetLayerCollisionMask(4));
}

TEST_F(PhysicsTest, KitParametersAreStoredInTheKitsOwnForm)
{
    // Each row runs one setter and getter pair through member pointers. The two sleep velocities
    // are stored squared (0.15 becomes 0.0225) and the bounce threshold negated (2 becomes -2),
    // while the other two are stored as given. The getter must turn the stored form back into the
    // value set.
    const struct
    {
        void (PhysicsManager::*set)(float);
        float (PhysicsManager::*get)() const;
        float value;
        int parameter;
        float stored;
    } cases[] = {
        { &PhysicsManager::SetSleepVelocity, &PhysicsManager::GetSleepVelocity, 0.15f, 2, 0.0225f },
        { &PhysicsManager::SetSleepAngularVelocity, &PhysicsManager::GetSleepAngularVelocity, 0.14f, 3, 0.0196f },
        { &PhysicsManager::SetBounceThreshold, &PhysicsManager::GetBounceThreshold, 2.0f, 4, -2.0f },
        { &PhysicsManager::SetMaxAngularVelocity, &PhysicsManager::GetMaxAngularVelocity, 9.0f, 7, 9.0f },
        { &PhysicsManager::SetMinPenetrationForPenalty, &PhysicsManager::GetMinPenetrationForPenalty, 0.05f, 1, 0.05f },
        { &PhysicsManager::SetSleepVelocity, &PhysicsManager::GetSleepVelocity, 0.5f, 2, 0.25f },
        { &PhysicsManager::SetBounceThreshold, &PhysicsManager::GetBounceThreshold, 3.5f, 4, -3.5f },
    };
    for (const auto& c : cases)
    {
        (m_Manager->*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.stored, PhysicsKit::GetParameter(GetPhysicsSDK(), c.parameter)) << c.parameter;
        EXPECT_FLOAT_EQ(c.value, (m_Manager->*c.get)()) << c.parameter;
    }
    // The count is clamped into 1 to 100 rather than refused: -5 becomes 1 and 500 becomes 100,
    // while both limits themselves pass unchanged.
    const struct
    {
        int value;
        int kept;
    } counts[] = { { 0, 1 }, { -5, 1 }, { 1, 1 }, { 50, 50 }, { 100, 100 }, { 500, 100 } };
    for (const auto& c : counts)
    {
        m_Manager->SetSolverIterationCount(c.value);
        EXPECT_EQ(c.kept, m_Manager->GetSolverIterationCount()) << c.value;
    }
}

TEST_F(PhysicsTest, AChangeOfGravityReachesTheMainSceneAndWakesItsDynamicActors)
{
    // The ground's top lies at y = 0 and the box's underside touches it, so the box is at rest.
    // Box, static ground and an actor in the inactive scene together show which actors a change of
    // gravity wakes.
    PhysicsKit::Actor* ground = MakeKitBox(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(10.0f, 0.5f, 10.0f), false, 0);
    PhysicsKit::Actor* box = MakeKitBox(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), true, 0);
    PhysicsKit::ShapeDescription shape;
    PhysicsKit::ActorDescription description;
    description.dynamic = true;
    description.shapes = &shape;
    description.shapeCount = 1;
    PhysicsKit::Actor* inactive = PhysicsKit::CreateActor(GetInactiveScene(), description);

    // Setting an equal gravity must not reach the actors, or each repeated assignment would keep
    // resting bodies awake.
    m_Manager->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(0.0f, PhysicsKit::GetWakeCounter(box)) << "the same gravity wakes nothing";

    m_Manager->SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), PhysicsKit::GetGravity(MainScene()));
    EXPECT_EQ(0.39999998f, PhysicsKit::GetWakeCounter(box));
    EXPECT_EQ(0.0f, PhysicsKit::GetWakeCounter(ground));
    // The inactive scene keeps zero gravity and its actor stays asleep, although that actor is
    // dynamic too.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), PhysicsKit::GetGravity(GetInactiveScene()));
    EXPECT_EQ(0.0f, PhysicsKit::GetWakeCounter(inactive));
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), GetIPhysics()->GetGravity());

    // The stored gravity reaches a scene at the manager's awake, without waking anything.
    PhysicsKit::WakeUp(box, 0.0f);
    // The scene is changed behind the manager's back, so only the awake can bring the stored
    // gravity back. The box's wake counter was set to zero just before, to show that this path
    // does not wake it as SetGravity does.
    PhysicsKit::SetGravity(MainScene(), Vector3f());
    m_Manager->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), PhysicsKit::GetGravity(MainScene()));
    EXPECT_EQ(0.0f, PhysicsKit::GetWakeCounter(box));
}

TEST_F(PhysicsTest, LayerNumbersOutsideTheMatrixAreRefused)
{
    LogEntryCapture log;
    const char* message = "layer numbers must be between 0 and 31";
    // Either argument out of range is enough for a refusal, with one error for each call, and
    // neither the valid layer's row nor any other changes.
    m_Manager->IgnoreLayerCollision(32, 0, true);
    m_Manager->IgnoreLayerCollision(-1, 0, true);
    m_Manager->IgnoreLayerCollision(0, 32, false);
    EXPECT_EQ(3, log.Count(message));
    for (int layer = 0; layer < 32; layer++)
        EXPECT_EQ(0xFFFFFFFFu, m_Manager->GetLayerCollisionMask(layer));
    // Queries are checked too: they answer false and log, which brings the three errors above to
    // five.
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(0, -1));
    EXPECT_EQ(5, log.Count(message));
}

TEST_F(PhysicsTest, TheLayerMatrixStaysSymmetricAndAgreesWithTheKit)
{
    m_Manager->IgnoreLayerCollision(5, 5, true);
    // On the diagonal both halves of the symmetric update hit the same bit, so exactly one bit is
    // cleared.
    EXPECT_EQ(~(1u << 5), m_Manager->GetLayerCollisionMask(5));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(5, 5));

    // The calls mix argument orders on purpose: 3-9 is ignored and then restored as 9-3, and 12-4
    // is ignored twice in opposite orders, which must not toggle it back. Layer 31 exercises the
    // top bit of the word.
    const struct
    {
        int a, b;
        bool ignore;
    } calls[] = { { 3, 9, true }, { 9, 3, false }, { 0, 31, true }, { 31, 31, true }, { 12, 4, true }, { 4, 12, true }, { 31, 0, false }, { 7, 8, true } };
    for (const auto& c : calls)
        m_Manager->IgnoreLayerCollision(c.a, c.b, c.ignore);
    for (int i = 0; i < 32; i++)
    {
        for (int j = 0; j < 32; j++)
        {
            // The mask comes from the manager's own matrix. Comparing it with its mirrored bit and
            // with GetIgnoreLayerCollision over all 32 by 32 pairs shows that no call touched a
            // neighbouring bit.
            const bool collides = (m_Manager->GetLayerCollisionMask(i) & (1u << j)) != 0;
            EXPECT_EQ(collides, (m_Manager->GetLayerCollisionMask(j) & (1u << i)) != 0) << i << " " << j;
            EXPECT_EQ(!collides, m_Manager->GetIgnoreLayerCollision(i, j)) << i << " " << j;
        }
    }
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(12, 4));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(3, 9));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(0, 31));
}

TEST_F(PhysicsTest, IgnoredLayersLetKitBoxesPassThroughEachOther)
{
    PhysicsKit::Actor* ground = MakeKitBox(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(10.0f, 0.5f, 10.0f), false, 9);
    PhysicsKit::Actor* box = MakeKitBox(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), true, 8);
    // The layers are those given to the two boxes, 9 for the ground and 8 for the falling one.
    m_Manager->IgnoreLayerCollision(8, 9, true);
    Step(1.0f);
    // Free fall for one second covers about 4.9, so a box that passes through ends near -3.9, far
    // below the 0.5 at which the ground would hold it.
    EXPECT_LT(Height(box), -1.0f);

    PhysicsKit::SetGlobalPose(box, PhysicsKit::Pose{ Vector3f(0.0f, 1.0f, 0.0f), Quaternionf() });
    // The box still has the speed of its fall, so it is stopped as well as moved back; otherwise
    // it would hit the ground at far more than the speed of a drop from 1.0.
    PhysicsKit::SetLinearVelocity(box, Vector3f());
    m_Manager->IgnoreLayerCollision(8, 9, false);
    Step(1.0f);
    EXPECT_NEAR(0.5f, Height(box), 0.05f);
    (void)ground;
}

TEST_F(PhysicsTest, BeforeTheManagerAwakesGroupThreeIgnoresItself)
{
    ASSERT_TRUE(RestartPhysics());
    // A scene straight after start-up has collisions within group 3 switched off. The manager's
    // matrix, full by default, overrides that only when a manager awakes.
    EXPECT_FALSE(PhysicsKit::GetGroupCollisionFlag(MainScene(), 3, 3));
    EXPECT_TRUE(PhysicsKit::GetGroupCollisionFlag(MainScene(), 3, 4));
    m_Manager = MakeManager();
    EXPECT_TRUE(PhysicsKit::GetGroupCollisionFlag(MainScene(), 3, 3)) << "the matrix applied at the awake";
}

TEST_F(PhysicsTest, DeepHierarchiesShareTheLastDepthList)
{
    RigidbodyListNode nodes[4];
    LogEntryCapture log;
    m_Manager->AddToDepthList(62, nodes[0]);
    EXPECT_EQ(0u, log.Size());
    EXPECT_EQ(&nodes[0], m_Manager->GetDepthList(62).next);
    // Depth 63 already logs the warning although it is the last list's own number, so 63 and 200
    // give two messages while 62 gives none.
    m_Manager->AddToDepthList(63, nodes[1]);
    m_Manager->AddToDepthList(200, nodes[2]);
    m_Manager->AddToDepthList(0, nodes[3]);
    const char* message = "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange";
    EXPECT_EQ(2, log.Count(message));
    RigidbodyListNode& last = m_Manager->GetDepthList(63);
    EXPECT_EQ(&nodes[1], last.next);
    EXPECT_EQ(&nodes[2], last.next->next);
    // The lists are circular: after the last node comes the head again.
    EXPECT_EQ(&last, last.next->next->next) << "in the order they came";
    EXPECT_EQ(&nodes[3], m_Manager->GetDepthList(0).next);
    // The nodes live on this test's stack while the manager's lists still link to them, so they
    // must be unlinked before the array goes.
    for (RigidbodyListNode& node : nodes)
        node.RemoveFromList();
}

TEST_F(PhysicsTest, TheStoredFormListsTheTenFieldsInOrder)
{
    TypeTree tree;
    GenerateTypeTree(*m_Manager, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("PhysicsManager", tree.m_Type);
    // The order of the rows is the order of the fields in the stored bytes, so moving a field
    // would break the reading of existing data that relies on it.
    const struct
    {
        const char* name;
        const char* type;
        int flags;
    } fields[] = {
        { "m_Gravity", "Vector3f", 2048 | 0x200000 },
        { "m_DefaultMaterial", "PPtr<PhysicMaterial>", 2048 },
        { "m_BounceThreshold", "float", 0 },
        { "m_SleepVelocity", "float", 0 },
        { "m_SleepAngularVelocity", "float", 0 },
        { "m_MaxAngularVelocity", "float", 0 },
        { "m_MinPenetrationForPenalty", "float", 0 },
        { "m_SolverIterationCount", "int", 0 },
        { "m_RaycastsHitTriggers", "bool", kAlignBytesFlag },
        { "m_LayerCollisionMatrix", "vector", 0 },
    };
    // An assertion, because the loop below advances the child iterator once per row and would run
    // past the end of a shorter tree.
    ASSERT_EQ(sizeof(fields) / sizeof(fields[0]), tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const auto& f : fields)
    {
        EXPECT_EQ(f.name, child->m_Name);
        EXPECT_EQ(f.type, child->m_Type) << f.name;
        EXPECT_EQ(f.flags, child->m_MetaFlag) << f.name;
        ++child;
    }
    for (const char* axis : { "m_Gravity.x", "m_Gravity.y", "m_Gravity.z" })
        EXPECT_EQ("float", FindTypeTreeByPath(tree, axis)->m_Type);
    const TypeTree* words = FindTypeTreeByPath(tree, "m_LayerCollisionMatrix.Array.data");
    ASSERT_NE(nullptr, words);
    EXPECT_EQ("unsigned int", words->m_Type);
}

TEST_F(PhysicsTest, TheGeneratorsResetManagerIsWhatTheManagerWrites)
{
    const SerializedFixtureObject stored = StoredPhysicsObject("reset manager");
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*m_Manager, written);
    // The sizes must agree before the comparison, since memcmp reads that many bytes from both
    // buffers. Comparing raw bytes also catches changes of padding and field order that a round
    // trip would hide.
    ASSERT_EQ(stored.bytes.size(), written.size());
    EXPECT_EQ(0, memcmp(stored.bytes.data(), written.data(), written.size()));
}

TEST_F(PhysicsTest, WrittenSettingsReadBackIntoTheKit)
{
    m_Manager->SetGravity(Vector3f(0.5f, -3.0f, 1.0f));
    m_Manager->SetBounceThreshold(3.0f);
    m_Manager->SetSleepVelocity(0.25f);
    m_Manager->SetSleepAngularVelocity(0.5f);
    m_Manager->SetMaxAngularVelocity(11.0f);
    m_Manager->SetMinPenetrationForPenalty(0.03f);
    m_Manager->SetSolverIterationCount(17);
    m_Manager->SetRaycastsHitTriggers(false);
    m_Manager->IgnoreLayerCollision(2, 30, true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*m_Manager, bytes);

    m_Manager->Reset();
    // Each of these is moved off the value just written, so a read that skipped a field would
    // leave 1.0, or true, behind and be noticed.
    m_Manager->SetBounceThreshold(1.0f);
    m_Manager->SetSleepVelocity(1.0f);
    m_Manager->SetSleepAngularVelocity(1.0f);
    m_Manager->SetMaxAngularVelocity(1.0f);
    m_Manager->SetRaycastsHitTriggers(true);
    ReadObjectFromBuffer(*m_Manager, bytes);
    EXPECT_EQ(Vector3f(0.5f, -3.0f, 1.0f), m_Manager->GetGravity());
    // Reading puts these five straight into the kit in its own form: -3 for a threshold of 3,
    // 0.0625 for 0.25 squared and 0.25 for 0.5 squared.
    EXPECT_FLOAT_EQ(-3.0f, PhysicsKit::GetParameter(GetPhysicsSDK(), 4));
    EXPECT_FLOAT_EQ(0.0625f, PhysicsKit::GetParameter(GetPhysicsSDK(), 2));
    EXPECT_FLOAT_EQ(0.25f, PhysicsKit::GetParameter(GetPhysicsSDK(), 3));
    EXPECT_FLOAT_EQ(11.0f, PhysicsKit::GetParameter(GetPhysicsSDK(), 7));
    EXPECT_FLOAT_EQ(0.03f, PhysicsKit::GetParameter(GetPhysicsSDK(), 1));
    EXPECT_EQ(17, m_Manager->GetSolverIterationCount());
    EXPECT_FALSE(m_Manager->GetRaycastsHitTriggers());
    // One ignored pair clears one bit in each of two rows: bit 30 of row 2 and bit 2 of row 30.
    EXPECT_EQ(~(1u << 30), m_Manager->GetLayerCollisionMask(2));
    EXPECT_EQ(~(1u << 2), m_Manager->GetLayerCollisionMask(30));
    // Reading fills only the manager's matrix and gravity; the awake carries them to the scene, so
    // it has to follow the read.
    m_Manager->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(30, 2)) << "the matrix reaches the kit at the awake";
    EXPECT_EQ(Vector3f(0.5f, -3.0f, 1.0f), PhysicsKit::GetGravity(MainScene()));
}

TEST_F(PhysicsTest, StoredSettingsFromTheGeneratorLoadCorrected)
{
    const SerializedFixtureObject old = StoredPhysicsObject("older bounce threshold name");
    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> renames;
    // Data stored under the field's older name loads only because that name is registered as a
    // rename, so the registration is checked before the value.
    ASSERT_TRUE(GetFieldRenames("PhysicsManager", "m_BounceThreshold", renames));
    EXPECT_NE(renames.end(), std::find(renames.begin(), renames.end(), TypeTreeString(FactsOf(old)["field_name"].get<std::string>().c_str())));
    ReadObjectFromBuffer(*m_Manager, old.bytes);
    EXPECT_EQ(FactsOf(old)["bounce_threshold"].get<float>(), m_Manager->GetBounceThreshold());

    // The solver count is brought into range on reading too, not just in the setter, so stored
    // data cannot carry a count past the limits.
    for (const char* note : { "solver count 0", "solver count 500" })
    {
        const SerializedFixtureObject stored = StoredPhysicsObject(note);
        ReadObjectFromBuffer(*m_Manager, stored.bytes);
        EXPECT_EQ(FactsOf(stored)["solver"].get<int>(), m_Manager->GetSolverIterationCount()) << note;
    }

    // The matrix is always 32 words: a short one is filled, a long one cut, each with an error.
    for (const char* note : { "matrix of 2 words", "matrix of 40 words" })
    {
        const SerializedFixtureObject stored = StoredPhysicsObject(note);
        const nlohmann::json facts = FactsOf(stored);
        // A new capture for each object, so that its single error is counted apart from the one
        // before.
        LogEntryCapture log;
        ReadObjectFromBuffer(*m_Manager, stored.bytes);
        ASSERT_EQ(1u, log.Size()) << note;
        EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
        EXPECT_NE(std::string::npos, log.Entries()[0].message.find(std::to_string(facts["stored_words"].get<int>()) + " layers")) << log.Describe();
        for (int layer = 0; layer < 32; layer++)
            EXPECT_EQ(facts["matrix"][layer].get<uint32_t>(), m_Manager->GetLayerCollisionMask(layer)) << note << " " << layer;
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*m_Manager, written);
        // The sum is 12 bytes of gravity, 8 of material reference, 20 for five floats, 4 for the
        // solver count, 4 for the padded bool, 4 for the array length and 128 for the 32 words.
        EXPECT_EQ(180u, written.size()) << "written back with 32 words";
        m_Manager->AwakeFromLoad(kAwakeFromLoadQueue);
        EXPECT_EQ(log.Size(), 1u) << "applying the matrix reads no word past the 32";
    }
}

TEST_F(PhysicsTest, TheFixedStepSimulatesTheMainSceneByTheFixedTimestep)
{
    TimeManager* time = Create<TimeManager>();
    // The fixed-step hook takes its step from the time manager in the context, so one must be in
    // place before the hook is called.
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    time->SetFixedDeltaTime(0.1f);
    ASSERT_NE(nullptr, InstalledPhysicsHooks());
    PhysicsKit::Actor* ball = MakeKitBox(Vector3f(0.0f, 10.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), true, 0);
    InstalledPhysicsHooks()->timeStopped();
    EXPECT_EQ(10.0f, Height(ball)) << "a stopped step moves nothing";
    for (int i = 0; i < 10; i++)
        InstalledPhysicsHooks()->fixedStep();
    // Ten steps of 0.1 make one second, in which an exact fall covers 4.905. Coarse steps drift
    // from that; adding velocity before position, for example, gives 5.40, so the tolerance is
    // wide.
    EXPECT_NEAR(10.0f - 0.5f * 9.81f, Height(ball), 0.6f) << "one second of falling";
    // The context is process-wide, so the pointer to this test's object is taken out again.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
}

TEST_F(PhysicsTest, AfterALevelAnEmptyMainSceneIsMadeAgainAndMaterialsFollowIt)
{
    PhysicMaterial* wood = MakeMaterial("Wood");
    PhysicMaterial* ice = MakeMaterial("Ice");
    // A value other than the default shows whether the remade kit material gets the settings of
    // its PhysicMaterial.
    ice->SetDynamicFriction(0.05f);
    PhysicsKit::Scene* oldMain = MainScene();
    PhysicsKit::Scene* inactive = GetInactiveScene();
    // Left on the old scene only, so the new one shows as new.
    PhysicsKit::SetActorGroupPairFlags(oldMain, 20, 20, 8);
    m_Manager->IgnoreLayerCollision(1, 2, true);

    // Goes through the callback list rather than calling ResetPhysicsScene, so the registration is
    // tested along with the reset.
    GetGlobalCallbacks()[GlobalCallbacks::kAfterUnusedAssetsGone].Invoke();
    ASSERT_NE(nullptr, MainScene());
    EXPECT_NE(oldMain, MainScene());
    EXPECT_EQ(inactive, GetInactiveScene());
    // The mark set on the old scene is gone, while the flags of 0-1 are back: the new scene has
    // had its start-up set-up repeated.
    EXPECT_EQ(0u, PhysicsKit::GetActorGroupPairFlags(MainScene(), 20, 20));
    EXPECT_EQ(6u, PhysicsKit::GetActorGroupPairFlags(MainScene(), 0, 1));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(1, 2)) << "the manager awoke on the new scene";
    for (PhysicMaterial* material : { wood, ice })
    {
        ASSERT_NE(nullptr, material->GetKitMaterial()) << material->GetName();
        // Kit pointer and index must name the same material of the new scene; a pointer kept from
        // the old one would refer to a scene that is gone. Indices 0 to 2 belong to the kit's own
        // materials, hence at least 3.
        EXPECT_EQ(material->GetKitMaterial(), PhysicsKit::GetMaterialFromIndex(MainScene(), material->GetMaterialIndex()));
        EXPECT_GE(material->GetMaterialIndex(), 3);
    }
    EXPECT_FLOAT_EQ(0.05f, PhysicsKit::SaveMaterial(ice->GetKitMaterial()).dynamicFriction);
    ExpectMaterial(PhysicsKit::SaveMaterial(PhysicsKit::GetMaterialFromIndex(MainScene(), 0)), 0.6f, 0.6f, 0.0f, 0);
}

TEST_F(PhysicsTest, AMaterialTheNewSceneRefusesStaysOnTheDefaultIndex)
{
    PhysicMaterial* wood = MakeMaterial("Wood");
    LogEntryCapture log;
    // Switched on only after the material exists, so the refusal happens while the reset makes it
    // again.
    PhysicsKit::TestControl::SetMaterialsRefused(true);
    ResetPhysicsScene();
    EXPECT_EQ(1, log.Count("Invalid physics material Wood")) << log.Describe();
    // The material falls back to index 0, so shapes using it get the default values, and its kit
    // pointer is cleared rather than left on the old scene's material.
    EXPECT_EQ(0, wood->GetMaterialIndex());
    EXPECT_EQ(nullptr, wood->GetKitMaterial());
}

TEST_F(PhysicsTest, AnActorKeptAcrossLevelsKeepsTheOldScene)
{
    PhysicMaterial* wood = MakeMaterial("Wood");
    PhysicsKit::Material* kit = wood->GetKitMaterial();
    PhysicsKit::Scene* main = MainScene();
    // One actor, even a static one, means the main scene is not empty, so the reset must leave it
    // and the kit materials made in it alone.
    PhysicsKit::Actor* kept = MakeKitBox(Vector3f(), Vector3f(1.0f, 1.0f, 1.0f), false, 0);
    ResetPhysicsScene();
    EXPECT_EQ(main, MainScene());
    EXPECT_EQ(kit, wood->GetKitMaterial());
    PhysicsKit::ReleaseActor(kept);
}
