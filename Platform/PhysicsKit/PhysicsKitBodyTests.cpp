/*
 * Exercises rigid bodies through the PhysicsKit calls: creation and refusal, mass properties,
 * forces, damping, flags, triggers, kinematic motion, sleep and sweeps. The tests share one
 * fixture whose scene is set to run one simulation step per call, so that results can be checked
 * against hand-computed values. A test typically fills a description, creates an actor from it,
 * changes it or queues work on it, steps the scene and reads the state back. The order matters:
 * forces and kinematic targets show no effect until a step has run, while pose, mass and sleep
 * changes are read back at once. Error checks clear the message stream first, then count the
 * reports of one kind.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    // Seconds per step. Expected values are built from it, so a change carries through the
    // formulas, but the tests that wait for a body to fall depend on step count times this length:
    // 30 steps are 0.6 s.
    const float kStep = 0.02f;

    // Compares each component on its own, so the tolerance bounds the error per axis and not the
    // length of the difference.
    void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what = "")
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }

    class PhysicsKitBodyTest : public PhysicsKitTest
    {
    protected:
        // The base set-up runs first because the timing call needs m_Scene ready. With variable
        // timing each Simulate call is a single step of kStep, which the exact per-step formulas
        // below rely on.
        void SetUp() override
        {
            PhysicsKitTest::SetUp();
            // One step of exactly the time simulated.
            PhysicsKit::SetTiming(m_Scene, 1.0f, 8, PhysicsKit::kTimeStepVariable);
        }

        // Passes the body by address, so the description has to live until CreateActor returns;
        // callers keep it in a local or a temporary that lasts for the full call. Returns null
        // when the description is refused. Without shapes the actor is a bare mass that collides
        // with nothing.
        PhysicsKit::Actor* MakeBody(const PhysicsKit::BodyDescription& body, const Vector3f& position, const PhysicsKit::ShapeDescription* shapes = nullptr,
                                    int shapeCount = 0)
        {
            PhysicsKit::ActorDescription actor;
            actor.globalPose.position = position;
            actor.body = &body;
            actor.shapes = shapes;
            actor.shapeCount = shapeCount;
            return PhysicsKit::CreateActor(m_Scene, actor);
        }

        // Adds the no-gravity flag to the default flags instead of replacing them, so clearing
        // that one flag later gives the defaults back. Angular damping is zeroed so that a spin
        // changes only by what a test does to it.
        static PhysicsKit::BodyDescription Floating(float mass = 1.0f)
        {
            PhysicsKit::BodyDescription body;
            body.mass = mass;
            body.flags |= PhysicsKit::kBodyDisableGravity;
            body.angularDamping = 0.0f;
            return body;
        }

        void Step(int count = 1)
        {
            for (int i = 0; i < count; i++)
                PhysicsKit::Simulate(m_Scene, kStep);
        }
    };
}

TEST_F(PhysicsKitBodyTest, ABodyNeedsNoShapesButPositiveMassAndInertiaAndSavesWhatMakesItAgain)
{
    PhysicsKit::BodyDescription body;
    body.mass = 3.0f;
    body.massSpaceInertia = Vector3f(1.0f, 2.0f, 3.0f);
    body.linearVelocity = Vector3f(1.0f, 0.0f, 0.0f);
    // This and the other plain values are read back before any step and compared exactly, so they
    // must be stored without being rounded or recomputed.
    body.wakeUpCounter = 0.39999998f;
    body.linearDamping = 0.5f;
    body.angularDamping = 0.25f;
    // Above the accepted range on purpose: it is brought down to 255, and the body is still
    // created.
    body.solverIterationCount = 500;
    body.flags = PhysicsKit::kBodyDefaultFlags | PhysicsKit::kBodyDisableGravity | PhysicsKit::kBodyFrozenRotationX;
    PhysicsKit::Actor* actor = MakeBody(body, Vector3f(0.0f, 2.0f, 0.0f));
    ASSERT_NE(nullptr, actor);
    EXPECT_TRUE(PhysicsKit::IsDynamic(actor));
    EXPECT_EQ(0, PhysicsKit::GetShapeCount(actor));

    const PhysicsKit::BodyDescription saved = PhysicsKit::SaveBody(actor);
    EXPECT_EQ(3.0f, saved.mass);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), saved.massSpaceInertia);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), saved.linearVelocity);
    EXPECT_EQ(0.39999998f, saved.wakeUpCounter);
    EXPECT_EQ(0.5f, saved.linearDamping);
    EXPECT_EQ(0.25f, saved.angularDamping);
    EXPECT_EQ(255, saved.solverIterationCount) << "kept within 1 to 255";
    EXPECT_EQ(body.flags, saved.flags);
    EXPECT_EQ(body.flags, PhysicsKit::GetBodyFlags(actor));
    // A negative threshold marks "not set". The saved description keeps that mark, while the
    // getter on the next line resolves it to the scene's value; saving the resolved value would
    // tie the body to one scene's setting.
    EXPECT_EQ(-1.0f, saved.sleepLinearVelocity) << "the scene's until set";
    EXPECT_NEAR(0.15f, PhysicsKit::GetSleepLinearVelocity(actor), 1e-6f);
    EXPECT_EQ(7.0f, PhysicsKit::GetMaxAngularVelocity(actor));

    struct Case
    {
        const char* what;
        float mass;
        Vector3f inertia;
    };
    // Each entry breaks one rule and keeps the other value valid, so a refusal can only come from
    // the value named. A single zero axis is enough to refuse an inertia.
    const Case refused[] = {
        { "no mass", 0.0f, Vector3f(1.0f, 1.0f, 1.0f) },
        { "negative mass", -1.0f, Vector3f(1.0f, 1.0f, 1.0f) },
        { "flat inertia", 1.0f, Vector3f(1.0f, 0.0f, 1.0f) },
        { "infinite inertia", 1.0f, Vector3f(std::numeric_limits<float>::infinity(), 1.0f, 1.0f) },
    };
    for (const Case& c : refused)
    {
        PhysicsKit::BodyDescription bad;
        bad.mass = c.mass;
        bad.massSpaceInertia = c.inertia;
        // Cleared for every case, so the count of 1 belongs to this creation alone and also shows
        // that a refusal is reported once, not once per bad field.
        m_Stream.reports.clear();
        EXPECT_EQ(nullptr, MakeBody(bad, Vector3f())) << c.what;
        EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter)) << c.what;
    }
}

TEST_F(PhysicsKitBodyTest, MassFromShapesFindsTheCentreAndPrincipalAxesAndLeavesTheShapesWhereTheyStand)
{
    // Two unit cubes centred at x = 1 and x = 3, so that the centre of mass, x = 2, differs from
    // the actor's origin. The large sphere at the origin would pull the centre towards 0 if it
    // were weighed.
    PhysicsKit::ShapeDescription shapes[3] = { Box(Vector3f(0.5f, 0.5f, 0.5f)), Box(Vector3f(0.5f, 0.5f, 0.5f)), Sphere(2.0f) };
    shapes[0].localPose.position = Vector3f(1.0f, 0.0f, 0.0f);
    shapes[1].localPose.position = Vector3f(3.0f, 0.0f, 0.0f);
    // A trigger weighs nothing.
    shapes[2].flags = PhysicsKit::kShapeTrigger;
    PhysicsKit::Actor* actor = MakeBody(Floating(), Vector3f(0.0f, 5.0f, 0.0f), shapes, 3);
    ASSERT_NE(nullptr, actor);
    Vector3f min, max;
    PhysicsKit::GetShapeWorldBounds(PhysicsKit::GetShape(actor, 1), min, max);
    // Shape 1 stands at (3, 5, 0) with half size 0.5, so its lowest corner is (2.5, 4.5, -0.5).
    // The same corner is checked again after the mass update.
    ExpectNear(Vector3f(2.5f, 4.5f, -0.5f), min, 1e-5f);

    // Density 0 with a total mass of 4 selects the total: it is shared out by volume, 2 for each
    // cube.
    PhysicsKit::UpdateMassFromShapes(actor, 0.0f, 4.0f);
    EXPECT_EQ(4.0f, PhysicsKit::GetMass(actor));
    const PhysicsKit::Pose frame = PhysicsKit::GetMassLocalPose(actor);
    ExpectNear(Vector3f(2.0f, 0.0f, 0.0f), frame.position, 1e-5f, "between the boxes");
    // Each box of mass 2 has 2/6 about its centre; the two a unit from the centre add 2 x 2 x 1
    // about y and z.
    const Vector3f inertia = PhysicsKit::GetMassSpaceInertia(actor);
    // Sorted because the order of the principal axes is not part of what is promised. The smallest
    // value, 0.667, is about the line through both cubes; the other two are 4.667.
    float sorted[3] = { inertia.x, inertia.y, inertia.z };
    std::sort(sorted, sorted + 3);
    EXPECT_NEAR(4.0f / 6.0f, sorted[0], 1e-4f);
    EXPECT_NEAR(4.0f / 6.0f + 4.0f, sorted[1], 1e-4f);
    EXPECT_NEAR(4.0f / 6.0f + 4.0f, sorted[2], 1e-4f);
    ExpectNear(Vector3f(2.0f, 5.0f, 0.0f), PhysicsKit::GetGlobalMassPosition(actor), 1e-5f);
    ExpectNear(Vector3f(0.0f, 5.0f, 0.0f), PhysicsKit::GetGlobalPose(actor).position, 1e-5f, "the actor stays where it is");
    PhysicsKit::GetShapeWorldBounds(PhysicsKit::GetShape(actor, 1), min, max);
    ExpectNear(Vector3f(2.5f, 4.5f, -0.5f), min, 1e-5f, "and so do its shapes");

    // By density: two unit boxes of density 3.
    PhysicsKit::UpdateMassFromShapes(actor, 3.0f, 0.0f);
    // Now the density counts and the total is 0: two cubes of volume 1 at density 3 weigh 6.
    EXPECT_NEAR(6.0f, PhysicsKit::GetMass(actor), 1e-5f);

    // Spinning about y turns the shapes about the actor's origin, not the centre of mass.
    PhysicsKit::SetAngularVelocity(actor, Vector3f(0.0f, 0.5f, 0.0f));
    Step(10);
    const Vector3f centre = PhysicsKit::GetGlobalMassPosition(actor);
    ExpectNear(Vector3f(2.0f, 5.0f, 0.0f), Vector3f(std::sqrt(centre.x * centre.x + centre.z * centre.z), centre.y, 0.0f), 1e-3f);
}

TEST_F(PhysicsKitBodyTest, ExplicitMassPropertiesChangeOnlyWhatTheyName)
{
    PhysicsKit::ShapeDescription box = Box(Vector3f(0.5f, 0.5f, 0.5f));
    PhysicsKit::Actor* actor = MakeBody(Floating(2.0f), Vector3f(), &box, 1);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), PhysicsKit::GetMassSpaceInertia(actor)) << "a described body keeps its inertia whatever its shapes";
    // Mass and inertia are independent here: raising the mass from 2 to 5 does not scale the
    // inertia, which stays at 1 on each axis.
    PhysicsKit::SetMass(actor, 5.0f);
    EXPECT_EQ(5.0f, PhysicsKit::GetMass(actor));
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), PhysicsKit::GetMassSpaceInertia(actor));
    // Moves the centre of mass within the actor. The actor's own pose must read the same before
    // and after, so the offset has to be taken out again whenever the pose is reported.
    PhysicsKit::SetMassOffsetLocalPosition(actor, Vector3f(0.0f, 1.0f, 0.0f));
    ExpectNear(Vector3f(0.0f, 1.0f, 0.0f), PhysicsKit::GetGlobalMassPosition(actor), 1e-6f);
    ExpectNear(Vector3f(), PhysicsKit::GetGlobalPose(actor).position, 1e-6f);
    // A turned mass frame at the origin is no identity either; back at the origin unturned, the
    // actor's pose is Bullet's again.
    PhysicsKit::SetMassOffsetLocalPosition(actor, Vector3f());
    // The quaternion holds half the angle, so this turns the mass frame by 0.5 radians about y.
    PhysicsKit::SetMassOffsetLocalOrientation(actor, Quaternionf(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)));
    const PhysicsKit::Pose turned = PhysicsKit::GetGlobalPose(actor);
    // The absolute value is taken because a quaternion and its negative stand for the same
    // rotation.
    EXPECT_NEAR(1.0f, std::fabs(turned.rotation.w), 1e-6f) << "the actor does not turn with its mass frame";
    ExpectNear(Vector3f(), turned.position, 1e-6f);
    PhysicsKit::SetMassOffsetLocalOrientation(actor, Quaternionf());
    PhysicsKit::SetGlobalPose(actor, PhysicsKit::Pose{ Vector3f(1.0f, 2.0f, 3.0f), Quaternionf() });
    Step();
    ExpectNear(Vector3f(1.0f, 2.0f, 3.0f), PhysicsKit::GetGlobalPose(actor).position, 1e-6f);
    // With the mass frame back at identity the centre of mass is the actor's position, so exact
    // equality is expected and not just nearness.
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), PhysicsKit::GetGlobalMassPosition(actor));
    // The offset is put back so that the inertia checks below run on a body whose mass frame is
    // not the identity.
    PhysicsKit::SetMassOffsetLocalPosition(actor, Vector3f(0.0f, 1.0f, 0.0f));
    m_Stream.reports.clear();
    PhysicsKit::SetMassSpaceInertia(actor, Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
    // A refused inertia must leave the old one whole, with no axis already overwritten.
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), PhysicsKit::GetMassSpaceInertia(actor));
    PhysicsKit::SetMassSpaceInertia(actor, Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(Vector3f(2.0f, 3.0f, 4.0f), PhysicsKit::GetMassSpaceInertia(actor));
}

// Runs every listed mode on a fresh body, then looks at the queued totals before a step uses them,
// and ends with a kinematic body, which queues nothing.
TEST_F(PhysicsKitBodyTest, ForcesWaitForTheNextStepAndEachModeChangesTheVelocityAsItSays)
{
    struct Case
    {
        PhysicsKit::ForceMode mode;
        float expected;
    };
    // Mass 2, a vector of 4 along x, one step of 0.02 s.
    const Case cases[] = {
        { PhysicsKit::kForceModeForce, 4.0f / 2.0f * kStep },
        { PhysicsKit::kForceModeImpulse, 4.0f / 2.0f },
        { PhysicsKit::kForceModeVelocityChange, 4.0f },
        { PhysicsKit::kForceModeSmoothImpulse, 4.0f / 2.0f },
        { PhysicsKit::kForceModeSmoothVelocityChange, 4.0f },
        { PhysicsKit::kForceModeAcceleration, 4.0f * kStep },
    };
    // For the vector of 4 the expected speeds are 0.04 for a force, 2 for an impulse, 4 for a
    // velocity change and 0.08 for an acceleration. Only the modes that are not accelerations or
    // velocity changes divide by the mass, and only force and acceleration scale with the step.
    for (const Case& c : cases)
    {
        PhysicsKit::Actor* actor = MakeBody(Floating(2.0f), Vector3f());
        PhysicsKit::AddForce(actor, Vector3f(4.0f, 0.0f, 0.0f), c.mode, true);
        EXPECT_EQ(Vector3f(), PhysicsKit::GetLinearVelocity(actor)) << c.mode << ": not before the step";
        Step();
        EXPECT_NEAR(c.expected, PhysicsKit::GetLinearVelocity(actor).x, 1e-5f) << c.mode;
        // A second step with nothing added must leave the speed as it was; a queue that was not
        // emptied would double it.
        Step();
        EXPECT_NEAR(c.expected, PhysicsKit::GetLinearVelocity(actor).x, 1e-5f) << c.mode << ": once";
        PhysicsKit::ReleaseActor(actor);
    }

    // A force off the centre turns the body as well; a local force follows the actor's turn.
    PhysicsKit::Actor* actor = MakeBody(Floating(1.0f), Vector3f());
    PhysicsKit::AddForceAtPosition(actor, Vector3f(0.0f, 0.0f, 1.0f), Vector3f(1.0f, 0.0f, 0.0f), PhysicsKit::kForceModeImpulse, true);
    Vector3f force, impulse, torque, angular;
    // Reads the queued totals without a step. The impulse-like modes land in the linear and
    // angular impulse, not in force and torque.
    PhysicsKit::GetPendingForces(actor, force, impulse, torque, angular);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), impulse);
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), angular) << "(1, 0, 0) x (0, 0, 1)";
    // Half of a quarter turn goes into the sine and cosine, giving 90 degrees about z. The
    // impulses already queued are in world space, so they survive the new pose unturned.
    PhysicsKit::SetGlobalPose(actor, PhysicsKit::Pose{ Vector3f(), Quaternionf(0.0f, 0.0f, std::sin(0.25f * 3.14159265f), std::cos(0.25f * 3.14159265f)) });
    PhysicsKit::AddLocalForce(actor, Vector3f(1.0f, 0.0f, 0.0f), PhysicsKit::kForceModeImpulse, true);
    // A velocity change is queued as an angular impulse by multiplying with the inertia. Local x
    // is world y after the turn, so it adds (0, 1, 0) to the (0, -1, 0) already waiting.
    PhysicsKit::AddLocalTorque(actor, Vector3f(1.0f, 0.0f, 0.0f), PhysicsKit::kForceModeVelocityChange, true);
    PhysicsKit::GetPendingForces(actor, force, impulse, torque, angular);
    ExpectNear(Vector3f(0.0f, 1.0f, 1.0f), impulse, 1e-5f, "x of the actor turned a quarter about z is the world's y");
    ExpectNear(Vector3f(0.0f, 0.0f, 0.0f), angular, 1e-5f, "(0, 1, 0) of the inertia 1 cancels (0, -1, 0)");

    // Kinematic bodies take none.
    PhysicsKit::BodyDescription kinematic = Floating(1.0f);
    kinematic.flags |= PhysicsKit::kBodyKinematic;
    PhysicsKit::Actor* moved = MakeBody(kinematic, Vector3f());
    PhysicsKit::AddForce(moved, Vector3f(1.0f, 0.0f, 0.0f), PhysicsKit::kForceModeImpulse, true);
    PhysicsKit::GetPendingForces(moved, force, impulse, torque, angular);
    EXPECT_EQ(Vector3f(), impulse);
}

TEST_F(PhysicsKitBodyTest, DampingAndTheAngularSpeedLimitActEachStep)
{
    PhysicsKit::BodyDescription body = Floating(1.0f);
    body.linearDamping = 5.0f;
    body.angularDamping = 0.0f;
    body.linearVelocity = Vector3f(2.0f, 0.0f, 0.0f);
    PhysicsKit::Actor* actor = MakeBody(body, Vector3f());
    Step();
    // Damping divides the speed by 1 + step x damping: 2 / 1.1 is about 1.818. The position then
    // moves by the damped speed, about 0.036, so damping has to come before the move.
    EXPECT_NEAR(2.0f / (1.0f + kStep * 5.0f), PhysicsKit::GetLinearVelocity(actor).x, 1e-5f);
    EXPECT_NEAR(2.0f / (1.0f + kStep * 5.0f) * kStep, PhysicsKit::GetGlobalPose(actor).position.x, 1e-5f);

    PhysicsKit::SetAngularVelocity(actor, Vector3f(0.0f, 100.0f, 0.0f));
    Step();
    // Angular damping is 0 in this body, so the drop from 100 to 7 comes from the limit alone.
    EXPECT_NEAR(7.0f, Magnitude(PhysicsKit::GetAngularVelocity(actor)), 1e-4f) << "the scene's limit";
    PhysicsKit::SetMaxAngularVelocity(actor, 50.0f);
    PhysicsKit::SetAngularVelocity(actor, Vector3f(0.0f, 100.0f, 0.0f));
    Step();
    EXPECT_NEAR(50.0f, Magnitude(PhysicsKit::GetAngularVelocity(actor)), 1e-3f) << "its own";
}

TEST_F(PhysicsKitBodyTest, FlagsFreezeAxesTurnGravityOffAndMakeBodiesKinematic)
{
    PhysicsKit::BodyDescription falling;
    falling.angularDamping = 0.0f;
    PhysicsKit::Actor* free = MakeBody(falling, Vector3f(0.0f, 10.0f, 0.0f));
    // The description is reused after the first actor was made from it. That actor must still
    // fall, so later edits to a description do not reach bodies already created.
    falling.flags |= PhysicsKit::kBodyFrozenPositionY;
    PhysicsKit::Actor* frozen = MakeBody(falling, Vector3f(5.0f, 10.0f, 0.0f));
    PhysicsKit::BodyDescription floating = Floating();
    PhysicsKit::Actor* weightless = MakeBody(floating, Vector3f(10.0f, 10.0f, 0.0f));
    Step(10);
    EXPECT_LT(Height(free), 9.9f);
    // Exact, unlike the falling checks: nothing may touch y on a frozen or weightless body, not
    // even by a rounding error.
    EXPECT_EQ(10.0f, Height(frozen));
    EXPECT_EQ(10.0f, Height(weightless));

    PhysicsKit::ClearBodyFlag(weightless, PhysicsKit::kBodyDisableGravity);
    Step(10);
    EXPECT_LT(Height(weightless), 9.9f);
    EXPECT_EQ(PhysicsKit::kBodyDefaultFlags, PhysicsKit::GetBodyFlags(weightless));

    // Kinematic: no gravity, reaches its target during the step with the velocity of the move,
    // then stays.
    PhysicsKit::RaiseBodyFlag(free, PhysicsKit::kBodyKinematic);
    // The body was falling when it became kinematic, so an unchanged position over five steps
    // shows that its old speed no longer carries it.
    const Vector3f start = PhysicsKit::GetGlobalPose(free).position;
    Step(5);
    EXPECT_EQ(start, PhysicsKit::GetGlobalPose(free).position);
    PhysicsKit::MoveGlobalPosition(free, start + Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(start, PhysicsKit::GetGlobalPose(free).position) << "not before the step";
    Step();
    ExpectNear(start + Vector3f(1.0f, 0.0f, 0.0f), PhysicsKit::GetGlobalPose(free).position, 1e-5f);
    // Moving 1 unit in 0.02 s is a speed of 50. The next step has no new target, so the speed
    // returns to 0 and the body does not coast on.
    EXPECT_NEAR(1.0f / kStep, PhysicsKit::GetLinearVelocity(free).x, 1e-2f);
    Step();
    ExpectNear(start + Vector3f(1.0f, 0.0f, 0.0f), PhysicsKit::GetGlobalPose(free).position, 1e-5f);
    EXPECT_NEAR(0.0f, PhysicsKit::GetLinearVelocity(free).x, 1e-4f);
    EXPECT_FALSE(PhysicsKit::IsSleeping(free));
    m_Stream.reports.clear();
    PhysicsKit::MoveGlobalPosition(weightless, Vector3f());
    EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidOperation)) << "a body that moves by itself has no targets";
}

TEST_F(PhysicsKitBodyTest, ABodysTriggersFollowItReportOverlapsAndStopNothing)
{
    RecordingTriggers triggers;
    PhysicsKit::SetTriggerReport(m_Scene, &triggers);
    MakeGround();
    PhysicsKit::Actor* wall = Make(Box(Vector3f(0.5f, 5.0f, 5.0f)), Vector3f(3.0f, 5.0f, 0.0f), false);
    // A solid box with a wide trigger sphere around it, sliding towards the wall on the ground.
    PhysicsKit::ShapeDescription shapes[2] = { Box(Vector3f(0.5f, 0.5f, 0.5f)), Sphere(1.5f) };
    // Shape 1 is the trigger and shape 0 the solid box; the checks below rely on this order.
    shapes[1].flags = PhysicsKit::kShapeTrigger;
    PhysicsKit::BodyDescription body;
    body.angularDamping = 0.0f;
    PhysicsKit::Actor* actor = MakeBody(body, Vector3f(0.0f, 0.5f, 0.0f), shapes, 2);
    ASSERT_NE(nullptr, actor);
    Step(30);
    EXPECT_NEAR(0.5f, Height(actor), 0.05f) << "the box rests on the ground, the sphere goes through it";
    ASSERT_FALSE(triggers.events.empty()) << "the sphere overlaps the ground";
    for (const TriggerEvent& event : triggers.events)
        EXPECT_EQ(PhysicsKit::GetShape(actor, 1), event.trigger);
    // Drops the ground events, so the search after the move sees only what the new position
    // caused.
    triggers.events.clear();

    // The sphere of radius 1.5 reached x = 1.5 before and reaches 2.5 now, which is the near face
    // of the wall. The solid box ends at 1.5 and stays clear of it, so only the trigger can report
    // the wall.
    PhysicsKit::SetGlobalPose(actor, PhysicsKit::Pose{ Vector3f(1.0f, 0.5f, 0.0f), Quaternionf() });
    Step();
    bool wallEntered = false;
    for (const TriggerEvent& event : triggers.events)
        wallEntered = wallEntered || (event.other == PhysicsKit::GetShape(wall, 0) && event.status == PhysicsKit::kShapeTriggerOnEnter);
    EXPECT_TRUE(wallEntered) << "the trigger moved with its body";

    // Queries find the trigger once, as a shape of the body.
    struct Count : PhysicsKit::RaycastReport
    {
        bool OnHit(const PhysicsKit::RaycastHit& hit) override
        {
            hits.push_back(hit.shape);
            return true;
        }
        std::vector<PhysicsKit::Shape*> hits;
    } count;
    // The ray starts at y = 10 and runs 9 units down to y = 1, level with the top of the resting
    // box and short of the ground, so the ground adds no hit.
    PhysicsKit::RaycastAllShapes(m_Scene, Vector3f(1.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 9.0f, PhysicsKit::kAllShapes, 0xFFFFFFFFu, count);
    EXPECT_EQ((std::vector<PhysicsKit::Shape*>{ PhysicsKit::GetShape(actor, 0), PhysicsKit::GetShape(actor, 1) }).size(), count.hits.size());

    // Turning the box into a trigger lets the body fall through the ground.
    PhysicsKit::SetShapeFlags(PhysicsKit::GetShape(actor, 0), PhysicsKit::kShapeTrigger);
    Step(30);
    // The box is 0.5 from centre to face, so a centre below -0.5 means that it has passed the
    // ground's surface entirely.
    EXPECT_LT(Height(actor), -0.5f);
}

TEST_F(PhysicsKitBodyTest, KinematicBodiesMeetStaticTriggersButNoStaticShapesAndDisabledCollisionMeetsNothing)
{
    RecordingTriggers triggers;
    RecordingContacts contacts;
    PhysicsKit::SetTriggerReport(m_Scene, &triggers);
    PhysicsKit::SetContactReport(m_Scene, &contacts);
    // Asks for touch notices between bodies of group 0. Without this the empty contact list below
    // would prove nothing, as no contact would have been asked for.
    PhysicsKit::SetActorGroupPairFlags(m_Scene, 0, 0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnTouch | PhysicsKit::kNotifyOnEndTouch);
    PhysicsKit::ShapeDescription zone = Box(Vector3f(1.0f, 1.0f, 1.0f));
    zone.flags = PhysicsKit::kShapeTrigger;
    PhysicsKit::Actor* trigger = Make(zone, Vector3f(0.0f, 0.0f, 0.0f), false);
    Make(Box(Vector3f(1.0f, 1.0f, 1.0f)), Vector3f(10.0f, 0.0f, 0.0f), false);
    PhysicsKit::BodyDescription kinematic = Floating();
    kinematic.flags |= PhysicsKit::kBodyKinematic;
    PhysicsKit::ShapeDescription box = Box(Vector3f(0.5f, 0.5f, 0.5f));
    // Each kinematic box starts inside something: this one inside the trigger zone, the next one
    // inside the static solid box at x = 10.
    PhysicsKit::Actor* mover = MakeBody(kinematic, Vector3f(0.0f, 0.5f, 0.0f), &box, 1);
    PhysicsKit::Actor* other = MakeBody(kinematic, Vector3f(10.0f, 0.5f, 0.0f), &box, 1);
    Step(2);
    ASSERT_FALSE(triggers.events.empty());
    EXPECT_EQ(PhysicsKit::GetShape(trigger, 0), triggers.events[0].trigger);
    EXPECT_EQ(PhysicsKit::GetShape(mover, 0), triggers.events[0].other);
    EXPECT_TRUE(contacts.events.empty()) << "a kinematic body inside a static box touches nothing";
    (void)other;

    // A body whose collision is off falls through the ground.
    MakeGround();
    PhysicsKit::BodyDescription falling;
    PhysicsKit::Actor* ghost = MakeBody(falling, Vector3f(20.0f, 0.6f, 0.0f), &box, 1);
    // Raised before the first step, while the box is still 0.1 above the ground, so no contact has
    // formed that could hold it up.
    PhysicsKit::RaiseActorFlag(ghost, PhysicsKit::kActorDisableCollision);
    EXPECT_EQ((uint32_t)PhysicsKit::kActorDisableCollision, PhysicsKit::GetActorFlags(ghost));
    Step(30);
    EXPECT_LT(Height(ghost), -1.0f);
}

TEST_F(PhysicsKitBodyTest, PointVelocitiesAddTheTurnAndSleepStopsTheBody)
{
    PhysicsKit::BodyDescription body = Floating();
    body.linearVelocity = Vector3f(1.0f, 0.0f, 0.0f);
    body.angularVelocity = Vector3f(0.0f, 0.0f, 2.0f);
    PhysicsKit::Actor* actor = MakeBody(body, Vector3f(0.0f, 3.0f, 0.0f));
    // The turn adds angular velocity x lever: (0, 0, 2) x (1, 0, 0) = (0, 2, 0), on top of the
    // body's own (1, 0, 0). The local call names the same point, as the actor is not turned.
    ExpectNear(Vector3f(1.0f, 2.0f, 0.0f), PhysicsKit::GetPointVelocity(actor, Vector3f(1.0f, 3.0f, 0.0f)), 1e-5f);
    ExpectNear(Vector3f(1.0f, 2.0f, 0.0f), PhysicsKit::GetLocalPointVelocity(actor, Vector3f(1.0f, 0.0f, 0.0f)), 1e-5f);
    PhysicsKit::PutToSleep(actor);
    EXPECT_TRUE(PhysicsKit::IsSleeping(actor));
    // Sleep clears the velocity and does not merely pause it, so waking the body does not bring
    // the old motion back.
    EXPECT_EQ(Vector3f(), PhysicsKit::GetLinearVelocity(actor));
    PhysicsKit::WakeUp(actor, 0.4f);
    EXPECT_FALSE(PhysicsKit::IsSleeping(actor));
}

// Sweeps two stacked boxes along x past three obstacles, first for the nearest hit, then for all
// hits, then with filters and unusable input.
TEST_F(PhysicsKitBodyTest, AnActorSweepMovesItsSolidShapesAndMeetsEveryOtherActorOnce)
{
    PhysicsKit::ShapeDescription shapes[3] = { Box(Vector3f(0.5f, 0.5f, 0.5f)), Box(Vector3f(0.5f, 0.5f, 0.5f)), Sphere(3.0f) };
    shapes[1].localPose.position = Vector3f(0.0f, 2.0f, 0.0f);
    // The sphere of radius 3 already overlaps the high box at the start. If it were swept too, the
    // first hit would come at fraction 0.
    shapes[2].flags |= PhysicsKit::kShapeTrigger;
    PhysicsKit::Actor* actor = MakeBody(Floating(), Vector3f(), shapes, 3);
    PhysicsKit::Actor* near = Make(Box(Vector3f(0.5f, 3.0f, 0.5f)), Vector3f(5.0f, 0.0f, 0.0f), false);
    PhysicsKit::Actor* high = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(3.0f, 2.0f, 0.0f), false);
    PhysicsKit::Actor* moving = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(9.0f, 0.0f, 0.0f), true);
    PhysicsKit::SweepHit hits[8];
    const uint32_t both = PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics;
    ASSERT_EQ(1, PhysicsKit::LinearActorSweep(actor, Vector3f(20.0f, 0.0f, 0.0f), both, 8, hits));
    EXPECT_EQ(PhysicsKit::GetShape(high, 0), hits[0].shape) << "the upper box meets the high one first; the trigger sweeps nothing";
    // Fractions are of the whole motion of 20. The upper box's front is at 0.5 and the high box's
    // face at 2.5, so the gap of 2 gives 0.1.
    EXPECT_NEAR(2.0f / 20.0f, hits[0].fraction, 1e-3f);
    ASSERT_EQ(3, PhysicsKit::LinearActorSweep(actor, Vector3f(20.0f, 0.0f, 0.0f), both | PhysicsKit::kSweepAllHits, 8, hits));
    float fractionOfNear = -1.0f;
    // A set by shape: three hits that fill it with three different shapes show that none was
    // listed twice, though both boxes run into the tall one.
    std::set<PhysicsKit::Shape*> met;
    for (int i = 0; i < 3; i++)
    {
        met.insert(hits[i].shape);
        if (hits[i].shape == PhysicsKit::GetShape(near, 0))
            fractionOfNear = hits[i].fraction;
    }
    EXPECT_EQ((std::set<PhysicsKit::Shape*>{ PhysicsKit::GetShape(near, 0), PhysicsKit::GetShape(high, 0), PhysicsKit::GetShape(moving, 0) }), met)
        << "each once, its own shapes never";
    EXPECT_NEAR(4.0f / 20.0f, fractionOfNear, 1e-3f) << "met by both boxes, kept at the nearer";
    // Leaving out the dynamic actors drops the box at x = 9 and keeps the two static ones.
    EXPECT_EQ(2, PhysicsKit::LinearActorSweep(actor, Vector3f(20.0f, 0.0f, 0.0f), PhysicsKit::kSweepStatics | PhysicsKit::kSweepAllHits, 8, hits));
    // Nothing stands on the negative x side, so a result here could only come from the actor's own
    // shapes or from obstacles behind the motion.
    EXPECT_EQ(0, PhysicsKit::LinearActorSweep(actor, Vector3f(-20.0f, 0.0f, 0.0f), both, 8, hits));
    // A null actor and a motion that is not a number both give no hits and do not fail.
    EXPECT_EQ(0, PhysicsKit::LinearActorSweep(nullptr, Vector3f(20.0f, 0.0f, 0.0f), both, 8, hits));
    EXPECT_EQ(0, PhysicsKit::LinearActorSweep(actor, Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), both, 8, hits));
}
