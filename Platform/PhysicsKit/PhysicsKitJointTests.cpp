/*
 * Drives the kit's joints through its public calls and checks what comes back. A typical test
 * makes unit cubes or other bodies in the fixture's m_Scene, fills in a joint description, creates
 * the joint, steps with Run or Simulate, and then reads poses, states or the saved description.
 * Refused descriptions are counted through the reports in m_Stream. Breaks arrive through a notify
 * that stores them and also decides whether the broken joint is released. Notify and contact
 * objects live on the test's stack, so the tests that register them set the scene's pointer back
 * to null at the end.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    struct BreakRecord
    {
        float force;
        // Good only for comparing once the notify has answered true, because the kit releases the
        // joint right after the call.
        PhysicsKit::Joint* joint;
    };

    class RecordingNotify : public PhysicsKit::Notify
    {
    public:
        bool OnJointBreak(float breakingImpulse, PhysicsKit::Joint* joint) override
        {
            // Records first and then answers with the release member, so one object can cover both
            // outcomes: true has the kit release the joint, false leaves it in the scene as
            // broken.
            breaks.push_back(BreakRecord{ breakingImpulse, joint });
            return release;
        }
        std::vector<BreakRecord> breaks;
        bool release = true;
    };

    class PhysicsKitJointTest : public PhysicsKitTest
    {
    protected:
        // A unit cube of mass 1 hanging where it is made.
        PhysicsKit::Actor* Cube(const Vector3f& position) { return Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), position, true); }

        // Anchors at the top of the cube and at the world point above it.
        template<class Description>
        static Description HungFromWorld(PhysicsKit::Actor* cube, const Vector3f& worldAnchor)
        {
            Description description;
            description.actors[0] = cube;
            // A plain subtraction is a local anchor only while the body is unrotated, so call this
            // before the scene has turned it. A door at (0.5, 1, 0) with the world anchor (0, 1,
            // 0) gets (-0.5, 0, 0), its left edge.
            description.localAnchor[0] = worldAnchor - PhysicsKit::GetGlobalPose(cube).position;
            // The second actor is left null, which stands for the world, so this anchor is a world
            // position as it is.
            description.localAnchor[1] = worldAnchor;
            return description;
        }

        static Vector3f Position(const PhysicsKit::Actor* actor) { return PhysicsKit::GetGlobalPose(actor).position; }
    };
}

TEST_F(PhysicsKitJointTest, DescriptionsAreRefusedWhenTheyCannotTieTwoBodies)
{
    PhysicsKit::Actor* cube = Cube(Vector3f(0.0f, 5.0f, 0.0f));
    PhysicsKit::Actor* ground = MakeGround();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one thing and leaves the rest acceptable, so a failure points at a single
    // rule; the text is printed to say which.
    struct Case
    {
        const char* what;
        PhysicsKit::Actor* a;
        PhysicsKit::Actor* b;
        float anchorX;
        float maxForce;
    } cases[] = {
        { "no actor at all", nullptr, nullptr, 0.0f, 1.0f },
        { "both actors the same", cube, cube, 0.0f, 1.0f },
        { "a static actor", cube, ground, 0.0f, 1.0f },
        { "an anchor that is not finite", cube, nullptr, nan, 1.0f },
        { "a maximum force of 0", cube, nullptr, 0.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        PhysicsKit::RevoluteJointDescription description;
        description.actors[0] = c.a;
        description.actors[1] = c.b;
        description.localAnchor[0].x = c.anchorX;
        description.maxForce = c.maxForce;
        // Emptied on every pass so that the count of 1 below belongs to this attempt alone.
        m_Stream.reports.clear();
        EXPECT_EQ(nullptr, PhysicsKit::CreateJoint(m_Scene, description)) << c.what;
        EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter)) << c.what;
    }
    // A refusal must not leave a half-made joint in the scene's list.
    EXPECT_EQ(0, PhysicsKit::GetJointCount(m_Scene));

    PhysicsKit::RevoluteJointDescription good;
    good.actors[1] = cube;
    PhysicsKit::Joint* joint = PhysicsKit::CreateJoint(m_Scene, good);
    ASSERT_NE(nullptr, joint) << "the world may be either actor";
    PhysicsKit::RevoluteJointDescription bad = good;
    // With the cube already in slot 1, this makes both actors the same, which the load has to
    // refuse without touching the joint.
    bad.actors[0] = cube;
    EXPECT_FALSE(PhysicsKit::LoadJoint(joint, bad));
    // A description of another kind is refused for saving too, rather than being partly filled in.
    PhysicsKit::D6JointDescription otherKind;
    EXPECT_FALSE(PhysicsKit::SaveJoint(joint, otherKind));
    PhysicsKit::RevoluteJointDescription saved;
    ASSERT_TRUE(PhysicsKit::SaveJoint(joint, saved));
    EXPECT_EQ(nullptr, saved.actors[0]) << "the refused load changed nothing";
    EXPECT_EQ(cube, saved.actors[1]);
}

TEST_F(PhysicsKitJointTest, WhatIsLoadedIsSavedExactly)
{
    PhysicsKit::Actor* a = Cube(Vector3f(0.0f, 5.0f, 0.0f));
    PhysicsKit::Actor* b = Cube(Vector3f(2.0f, 5.0f, 0.0f));
    PhysicsKit::D6JointDescription description;
    description.actors[0] = a;
    description.actors[1] = b;
    description.localAnchor[0] = Vector3f(1.0f, 0.0f, 0.0f);
    description.localAnchor[1] = Vector3f(-1.0f, 0.0f, 0.0f);
    // Length 3 on purpose: the kit normalises the axis when it builds the frame, and this shows
    // that the stored description keeps the original.
    description.localAxis[0] = Vector3f(0.0f, 0.0f, 3.0f);
    description.twistMotion = PhysicsKit::kMotionLimited;
    description.twistLimit.low.value = -0.5f;
    description.twistLimit.high = PhysicsKit::SoftJointLimit{ 0.7f, 0.2f, 3.0f, 4.0f };
    description.slerpDrive.driveType = PhysicsKit::kDrivePosition;
    description.slerpDrive.spring = 50.0f;
    // Length 2, for the same reason as the axis: it is used as the identity rotation but has to
    // come back unscaled.
    description.driveOrientation = Quaternionf(0.0f, 0.0f, 0.0f, 2.0f);
    description.projectionDistance = 0.25f;
    description.flags = PhysicsKit::kD6SlerpDrive;
    description.maxForce = 10.0f;
    description.userData = &description;
    PhysicsKit::Joint* joint = PhysicsKit::CreateJoint(m_Scene, description);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(PhysicsKit::kJointD6, PhysicsKit::GetJointType(joint));
    EXPECT_EQ(PhysicsKit::kJointSimulating, PhysicsKit::GetJointState(joint));
    EXPECT_EQ(&description, PhysicsKit::GetJointUserData(joint));
    EXPECT_FALSE(PhysicsKit::IsSceneEmpty(m_Scene));
    // Steps the scene before saving, to show that simulation does not write back into the
    // description.
    Run(0.1f);

    PhysicsKit::D6JointDescription saved;
    ASSERT_TRUE(PhysicsKit::SaveJoint(joint, saved));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 3.0f), saved.localAxis[0]) << "kept as given, not normalised";
    EXPECT_EQ(0.7f, saved.twistLimit.high.value);
    EXPECT_EQ(4.0f, saved.twistLimit.high.damping);
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f), saved.driveOrientation);
    EXPECT_EQ(0.25f, saved.projectionDistance);
    EXPECT_EQ(10.0f, saved.maxForce);

    // The first value is the largest finite float, which in effect means a joint that no force
    // breaks; it has to be accepted and returned unchanged.
    PhysicsKit::SetBreakable(joint, 3.4028235e38f, 7.0f);
    float force = 0.0f, torque = 0.0f;
    PhysicsKit::GetBreakable(joint, force, torque);
    EXPECT_EQ(3.4028235e38f, force);
    EXPECT_EQ(7.0f, torque);
    // The setters write to the stored description as well as to Bullet, so a later save has to
    // show the new target.
    PhysicsKit::SetDrivePosition(joint, Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(PhysicsKit::SaveJoint(joint, saved));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), saved.drivePosition);

    // Released while the joint still refers to it: the slot becomes null and the joint stops
    // acting, but it stays in the scene until it is released by its own call.
    PhysicsKit::ReleaseActor(b);
    EXPECT_EQ(PhysicsKit::kJointUnbound, PhysicsKit::GetJointState(joint)) << "an actor of the joint went";
    ASSERT_TRUE(PhysicsKit::SaveJoint(joint, saved));
    EXPECT_EQ(nullptr, saved.actors[1]);
    // A step with an unbound joint in the list must get by without its constraint.
    Run(0.1f);
    PhysicsKit::ReleaseJoint(joint);
    EXPECT_EQ(0, PhysicsKit::GetJointCount(m_Scene));
}

TEST_F(PhysicsKitJointTest, ARevoluteJointTurnsOnlyAboutItsAxisWithinItsLimits)
{
    // A door: hinged on its left edge (the world's y axis through x = 0), pushed round.
    PhysicsKit::Actor* door = Make(Box(Vector3f(0.5f, 1.0f, 0.05f)), Vector3f(0.5f, 1.0f, 0.0f), true);
    PhysicsKit::RevoluteJointDescription description = HungFromWorld<PhysicsKit::RevoluteJointDescription>(door, Vector3f(0.0f, 1.0f, 0.0f));
    // Both frames share the same axis and normal in an unturned door, so the hinge angle starts at
    // 0 and the limits of -0.5 and 0.5 lie evenly around it.
    description.localAxis[0] = description.localAxis[1] = Vector3f(0.0f, 1.0f, 0.0f);
    description.localNormal[0] = description.localNormal[1] = Vector3f(1.0f, 0.0f, 0.0f);
    description.limits.low.value = -0.5f;
    description.limits.high.value = 0.5f;
    description.flags = PhysicsKit::kRevoluteLimitEnabled;
    PhysicsKit::Joint* hinge = PhysicsKit::CreateJoint(m_Scene, description);
    ASSERT_NE(nullptr, hinge);

    float largest = 0.0f;
    // The torque is applied again on every step, so the door is pressed against its limit for the
    // whole run, and the largest angle seen catches any overshoot that the final reading would
    // miss.
    for (int i = 0; i < 120; i++)
    {
        PhysicsKit::AddTorque(door, Vector3f(0.0f, 20.0f, 0.0f), PhysicsKit::kForceModeForce, true);
        PhysicsKit::Simulate(m_Scene, kKitStep);
        largest = std::max(largest, std::fabs(PhysicsKit::GetRevoluteAngle(hinge)));
    }
    // Taking off the hinge's height leaves the offset from hinge to centre. At 0.5 rad it is about
    // 0.44 along x and 0.24 along z, whose length is again 0.5, half the door's width.
    const Vector3f hingePoint = Position(door) - Vector3f(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(0.5f, std::sqrt(hingePoint.x * hingePoint.x + hingePoint.z * hingePoint.z), 0.02f) << "the edge stays on the hinge";
    EXPECT_NEAR(1.0f, Position(door).y, 0.02f) << "gravity does not pull it down";
    EXPECT_NEAR(0.5f, std::fabs(PhysicsKit::GetRevoluteAngle(hinge)), 0.05f) << "held at its limit";
    EXPECT_LT(largest, 0.6f);

    // Without the limit a motor turns it on, at its speed, the sign of angle and velocity agreeing.
    PhysicsKit::SetRevoluteFlags(hinge, PhysicsKit::kRevoluteMotorEnabled);
    PhysicsKit::SetRevoluteMotor(hinge, PhysicsKit::MotorDescription{ 2.0f, 100.0f, false });
    Run(0.5f);
    // From about 0.5 rad, half a second at 2 rad/s adds about 1 rad, which stays short of pi, so
    // the angle does not wrap between the two readings.
    const float before = PhysicsKit::GetRevoluteAngle(hinge);
    const float velocity = PhysicsKit::GetRevoluteVelocity(hinge);
    EXPECT_NEAR(2.0f, std::fabs(velocity), 0.2f);
    PhysicsKit::Simulate(m_Scene, kKitStep);
    const float after = PhysicsKit::GetRevoluteAngle(hinge);
    EXPECT_GT((after - before) * velocity, 0.0f) << "the velocity is the angle's rate";
    EXPECT_EQ((uint32_t)PhysicsKit::kRevoluteMotorEnabled, PhysicsKit::GetRevoluteFlags(hinge));
}

TEST_F(PhysicsKitJointTest, ADistanceJointKeepsItsRangeAndLetsGoInside)
{
    PhysicsKit::Actor* ball = Make(Sphere(0.1f), Vector3f(0.0f, 4.0f, 0.0f), true);
    PhysicsKit::DistanceJointDescription description;
    description.actors[0] = ball;
    // The world end sits at y = 5 and the ball starts 1 below it, between the minimum of 0.5 and
    // the maximum of 2, so no force acts at first.
    description.localAnchor[1] = Vector3f(0.0f, 5.0f, 0.0f);
    description.minDistance = 0.5f;
    description.maxDistance = 2.0f;
    description.flags = PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled;
    PhysicsKit::Joint* rope = PhysicsKit::CreateJoint(m_Scene, description);
    ASSERT_NE(nullptr, rope);
    Run(0.2f);
    // Free fall covers about 0.2 in 0.2 seconds, which brings the ball to about 3.8.
    EXPECT_LT(Position(ball).y, 3.9f) << "free to fall within the range";
    Run(2.0f);
    // The world point at 5 less the maximum of 2.
    EXPECT_NEAR(3.0f, Position(ball).y, 0.05f) << "held at the maximum";

    // The minimum pushes it away from the point it was put next to.
    PhysicsKit::SetGlobalPose(ball, PhysicsKit::Pose{ Vector3f(0.0f, 4.9f, 0.0f), Quaternionf::identity });
    // Without gravity and with no speed left, only the joint can move the ball from its distance
    // of 0.1 out towards 0.5.
    PhysicsKit::SetGravity(m_Scene, Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsKit::SetLinearVelocity(ball, Vector3f(0.0f, 0.0f, 0.0f));
    Run(1.0f);
    EXPECT_GT(5.0f - Position(ball).y, 0.45f);
}

TEST_F(PhysicsKitJointTest, AJointPastItsBreakForceBreaksAfterTheStepAndIsToldOnce)
{
    RecordingNotify notify;
    PhysicsKit::SetNotify(m_Scene, &notify);
    // A chain of three cubes under the world, the weakest link at the top.
    PhysicsKit::Actor* cubes[3];
    PhysicsKit::Joint* links[3];
    // The centres are at 4.5, 3.5 and 2.5, so the faces touch and the top of the first cube is at
    // 5, where the world anchor is.
    for (int i = 0; i < 3; i++)
        cubes[i] = Cube(Vector3f(0.0f, 4.5f - 1.0f * i, 0.0f));
    for (int i = 0; i < 3; i++)
    {
        PhysicsKit::D6JointDescription description;
        description.xMotion = description.yMotion = description.zMotion = PhysicsKit::kMotionLocked;
        description.actors[0] = cubes[i];
        description.actors[1] = i > 0 ? cubes[i - 1] : nullptr;
        description.localAnchor[0] = Vector3f(0.0f, 0.5f, 0.0f);
        // The first link ends at a world point, the others at the bottom face of the cube above.
        description.localAnchor[1] = i > 0 ? Vector3f(0.0f, -0.5f, 0.0f) : Vector3f(0.0f, 5.0f, 0.0f);
        description.maxForce = 1000.0f;
        links[i] = PhysicsKit::CreateJoint(m_Scene, description);
        ASSERT_NE(nullptr, links[i]);
    }
    Run(0.5f);
    ASSERT_TRUE(notify.breaks.empty());
    // Three cubes weigh about 29 N: the top link holds them at rest, not under a pull.
    PhysicsKit::SetBreakable(links[0], 40.0f, 3.4028235e38f);
    Run(0.2f);
    ASSERT_TRUE(notify.breaks.empty());
    PhysicsKit::AddForce(cubes[2], Vector3f(0.0f, -3.0f, 0.0f), PhysicsKit::kForceModeImpulse, true);
    // One step only, as the break has to be reported by the step that caused it.
    PhysicsKit::Simulate(m_Scene, kKitStep);
    ASSERT_EQ(1u, notify.breaks.size()) << "the top link breaks, the others hold";
    EXPECT_EQ(links[0], notify.breaks[0].joint);
    EXPECT_GT(notify.breaks[0].force, 40.0f);
    EXPECT_EQ(2, PhysicsKit::GetJointCount(m_Scene)) << "released, as the notify asked";
    Run(0.5f);
    EXPECT_LT(Position(cubes[0]).y, 4.0f) << "the chain falls";
    EXPECT_NEAR(1.0f, Position(cubes[0]).y - Position(cubes[1]).y, 0.05f) << "still linked below";
    EXPECT_EQ(1u, notify.breaks.size());

    // A notify that keeps the joint finds it broken, and a load leaves it broken.
    notify.release = false;
    // The remaining cubes are falling freely and their link carries almost nothing, so even a
    // limit of 1 holds until the next impulse.
    PhysicsKit::SetBreakable(links[1], 1.0f, 3.4028235e38f);
    PhysicsKit::AddForce(cubes[2], Vector3f(0.0f, -3.0f, 0.0f), PhysicsKit::kForceModeImpulse, true);
    PhysicsKit::Simulate(m_Scene, kKitStep);
    ASSERT_EQ(2u, notify.breaks.size());
    EXPECT_EQ(PhysicsKit::kJointBroken, PhysicsKit::GetJointState(links[1]));
    PhysicsKit::D6JointDescription saved;
    ASSERT_TRUE(PhysicsKit::SaveJoint(links[1], saved));
    EXPECT_TRUE(PhysicsKit::LoadJoint(links[1], saved));
    EXPECT_EQ(PhysicsKit::kJointBroken, PhysicsKit::GetJointState(links[1]));
    PhysicsKit::SetNotify(m_Scene, nullptr);
}

TEST_F(PhysicsKitJointTest, CollisionBetweenTheTwoBodiesFollowsTheJointFlag)
{
    PhysicsKit::SetGravity(m_Scene, Vector3f(0.0f, 0.0f, 0.0f));
    RecordingContacts contacts;
    PhysicsKit::SetContactReport(m_Scene, &contacts);
    PhysicsKit::SetActorGroupPairFlags(m_Scene, 0, 0, PhysicsKit::kNotifyOnTouch);
    PhysicsKit::Actor* a = Cube(Vector3f(0.0f, 0.0f, 0.0f));
    // Half-widths of 0.5 at a distance of 0.9 overlap by 0.1, so the two would touch at once if
    // collision were on. The anchors meet at x = 0.45, so the joint itself has nothing to correct.
    PhysicsKit::Actor* b = Cube(Vector3f(0.9f, 0.0f, 0.0f));
    PhysicsKit::D6JointDescription description;
    description.actors[0] = a;
    description.actors[1] = b;
    description.localAnchor[0] = Vector3f(0.45f, 0.0f, 0.0f);
    description.localAnchor[1] = Vector3f(-0.45f, 0.0f, 0.0f);
    description.xMotion = description.yMotion = description.zMotion = PhysicsKit::kMotionLocked;
    PhysicsKit::Joint* joint = PhysicsKit::CreateJoint(m_Scene, description);
    ASSERT_NE(nullptr, joint);
    Run(0.1f);
    EXPECT_TRUE(contacts.events.empty()) << "jointed bodies do not collide by default";
    description.jointFlags = PhysicsKit::kJointCollisionEnabled;
    // Loading makes the constraint again, which is how the changed collision flag reaches Bullet.
    ASSERT_TRUE(PhysicsKit::LoadJoint(joint, description));
    Run(0.1f);
    EXPECT_FALSE(contacts.events.empty()) << "with the flag they do";
    PhysicsKit::SetContactReport(m_Scene, nullptr);
}
