/*
 * Checks the physics joints from both sides: the values a joint component stores, and the
 * description read back from the kit joint behind it. A typical test makes a box with a body, adds
 * a joint, changes settings and compares the saved description with numbers worked out by hand.
 * Objects that start active get their kit joint as the joint is added; some tests start inactive
 * so that settings are in place before it is made. Further tests step the scene for limits and
 * breaking, or look at the serialized bytes and type trees, whose field order is part of the
 * stored format.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"
#include "Tests/Support/VectorExpectations.h"

namespace
{
    // Has to agree with the text SetLimits logs, since the hinge limit test counts this message
    // and expects it once.
    const char* const kHingeOutOfBounds = "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";
    const float kInfinity = std::numeric_limits<float>::infinity();

    // The axis must have unit length, or the quaternion is not a rotation. Dividing by 360 rather
    // than 180 gives the half angle directly: 90 degrees becomes 0.785 radians, so sine and cosine
    // are both about 0.7071.
    Quaternionf TurnedAbout(const Vector3f& axis, float degrees)
    {
        const float half = degrees * 3.14159265f / 360.0f;
        return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
    }

    class JointTest : public FixedStepPhysicsTest
    {
    protected:
        // A unit box with a body at the position.
        static Rigidbody* BoxBody(const char* name, const Vector3f& position, bool active = true)
        {
            // The position is set before the body is added, so the body starts out there. Passing
            // active as false delays the kit objects until the test calls Activate, which lets it
            // configure a joint first.
            GameObject* gameObject = MakeGameObject(name, active);
            TransformOf(gameObject)->SetPosition(position);
            Add<BoxCollider>(gameObject);
            return Add<Rigidbody>(gameObject);
        }

        // Puts the joint on the body's own game object, so that body becomes the joint's own side;
        // the connected side stays empty until SetConnectedBody.
        template<class T>
        static T* JointOn(Rigidbody* body)
        {
            return Add<T>(body->GetGameObject());
        }

        // Reads the kit's copy of the settings, not the component's fields, so a setter that
        // stores a value without passing it on is noticed. Description has to be the kind that
        // fits the joint: revolute for a hinge, distance for a spring, D6 for the fixed, character
        // and configurable joints.
        template<class Description>
        static Description Saved(const Joint* joint)
        {
            Description description;
            // An EXPECT because a fatal assertion cannot be used in a function that returns a
            // value. With no kit joint the failure is recorded and the untouched description goes
            // back, so later comparisons in the test may fail as well.
            EXPECT_NE(nullptr, joint->GetKitJoint());
            if (joint->GetKitJoint() != nullptr)
            {
                EXPECT_TRUE(PhysicsKit::SaveJoint(joint->GetKitJoint(), description));
            }
            return description;
        }
    };
}

TEST_F(JointTest, ANewJointFitsItsAnchorToTheTopOfItsMeshAndItsFramesToItsBody)
{
    Rigidbody* meshed = BoxBody("meshed", Vector3f(0.0f, 2.0f, 0.0f));
    // The mesh has to be on the object before the joint is added, because the anchor is fitted at
    // that moment. Centre 0 plus half height 0.5 gives y = 0.5 in the body's space; the body's
    // height of 2 plays no part.
    Mesh* mesh = Create<Mesh>();
    mesh->SetBounds(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)));
    Add<MeshFilter>(meshed->GetGameObject())->SetSharedMesh(mesh);
    HingeJoint* topped = JointOn<HingeJoint>(meshed);
    EXPECT_EQ(Vector3f(0.0f, 0.5f, 0.0f), topped->GetAnchor()) << "the top centre of the unit cube";
    EXPECT_EQ(Vector3f(0.0f, 0.5f, 0.0f), Saved<PhysicsKit::RevoluteJointDescription>(topped).localAnchor[0]) << "and so is the kit's";

    Rigidbody* bare = BoxBody("bare", Vector3f(3.0f, 2.0f, 0.0f));
    HingeJoint* hinge = JointOn<HingeJoint>(bare);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), hinge->GetAnchor()) << "no renderer, no mesh";
    ASSERT_NE(nullptr, hinge->GetKitJoint()) << "made with its active object";
    // Auto-configured without a connected body: the world point of the anchor is stored.
    EXPECT_EQ(Vector3f(3.0f, 2.0f, 0.0f), hinge->GetConnectedAnchor());
    const PhysicsKit::RevoluteJointDescription kit = Saved<PhysicsKit::RevoluteJointDescription>(hinge);
    EXPECT_EQ(bare->GetActor(), kit.actors[0]);
    EXPECT_EQ(nullptr, kit.actors[1]) << "tied to the world";
    EXPECT_EQ(hinge, kit.userData);

    // Axis (0, 0, 0) acts as (1, 0, 0); an anchor at the origin still gives a perpendicular normal.
    hinge->SetAxis(Vector3f(0.0f, 0.0f, 0.0f));
    const PhysicsKit::RevoluteJointDescription zeroAxis = Saved<PhysicsKit::RevoluteJointDescription>(hinge);
    ExpectVectorNear(Vector3f(1.0f, 0.0f, 0.0f), zeroAxis.localAxis[0], "", 1e-6f);
    // With a zero axis a normal derived from it could collapse to zero length or end up parallel
    // to the axis, so both its length and its right angle to the axis are checked.
    EXPECT_NEAR(1.0f, Magnitude(zeroAxis.localNormal[0]), 1e-5f);
    EXPECT_NEAR(0.0f, Dot(zeroAxis.localNormal[0], zeroAxis.localAxis[0]), 1e-5f);

    // Turned and offset: the anchors come into the actor frames by rotation alone.
    Rigidbody* other = BoxBody("other", Vector3f(0.0f, 5.0f, 0.0f));
    // Worked through: the own body at (3, 2, 0) plus the anchor (0, 0.5, 0) is (3, 2.5, 0) in the
    // world. Less the other body's position (0, 5, 0) that is (3, -2.5, 0), and undoing the 90
    // degree turn about y moves the 3 from x to z. World x becomes the other body's z in the same
    // way.
    TransformOf(other->GetGameObject())->SetRotation(TurnedAbout(Vector3f(0.0f, 1.0f, 0.0f), 90.0f));
    hinge->SetAnchor(Vector3f(0.0f, 0.5f, 0.0f));
    hinge->SetConnectedBody(other);
    const PhysicsKit::RevoluteJointDescription tied = Saved<PhysicsKit::RevoluteJointDescription>(hinge);
    EXPECT_EQ(other->GetActor(), tied.actors[1]);
    ExpectVectorNear(Vector3f(0.0f, 0.5f, 0.0f), tied.localAnchor[0], "", 1e-5f);
    ExpectVectorNear(Vector3f(0.0f, -2.5f, 3.0f), tied.localAnchor[1], "the world anchor (3, 2.5, 0) seen from the turned body", 1e-4f);
    ExpectVectorNear(Vector3f(0.0f, -2.5f, 3.0f), hinge->GetConnectedAnchor(), "", 1e-4f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 1.0f), tied.localAxis[1], "world x in the turned body", 1e-5f);

    // The consistency check clears a connected body that is the joint's own.
    hinge->SetConnectedBody(bare);
    hinge->CheckConsistency();
    EXPECT_TRUE(hinge->GetConnectedBody().IsNull());
}

TEST_F(JointTest, BreakLimitsReachTheKitWithoutInfinity)
{
    // Nothing is set before the first look at the kit, so this covers the reset limits. Both
    // arrive as the largest finite float, the value KitLimit gives for positive infinity.
    FixedJoint* joint = JointOn<FixedJoint>(BoxBody("fixed", Vector3f()));
    const PhysicsKit::D6JointDescription kit = Saved<PhysicsKit::D6JointDescription>(joint);
    EXPECT_EQ(3.4028235e38f, kit.maxForce);
    EXPECT_EQ(3.4028235e38f, kit.maxTorque);
    // A fixed joint is a D6 joint with its three translations and three rotations all locked; one
    // free motion would let the bodies drift apart along it.
    for (int motion : { kit.xMotion, kit.yMotion, kit.zMotion, kit.swing1Motion, kit.swing2Motion, kit.twistMotion })
        EXPECT_EQ(PhysicsKit::kMotionLocked, motion);
    // The torque is set first and read after the force has been set, which shows that passing on
    // one limit does not reset the other.
    joint->SetBreakTorque(5.0f);
    joint->SetBreakForce(kInfinity);
    float force = 0.0f, torque = 0.0f;
    PhysicsKit::GetBreakable(joint->GetKitJoint(), force, torque);
    EXPECT_EQ(3.4028235e38f, force);
    EXPECT_EQ(5.0f, torque);
    EXPECT_EQ(kInfinity, joint->GetBreakForce()) << "stored as set";

    joint->SetEnableCollision(true);
    EXPECT_EQ((uint32_t)PhysicsKit::kJointCollisionEnabled, Saved<PhysicsKit::D6JointDescription>(joint).jointFlags);
    EXPECT_TRUE(joint->GetEnableCollision());
}

TEST_F(JointTest, HingeLimitsAreClampedAndOrderedForTheKitWhileTheStoredOnesStay)
{
    HingeJoint* hinge = JointOn<HingeJoint>(BoxBody("door", Vector3f()));
    JointLimits limits;
    limits.min = 400.0f;
    limits.max = -30.0f;
    limits.minBounce = 0.25f;
    limits.maxBounce = 0.5f;
    // The capture has to exist before SetLimits, or the message would be logged unseen.
    LogEntryCapture log;
    hinge->SetLimits(limits);
    EXPECT_EQ(1, log.Count(kHingeOutOfBounds)) << log.Describe();
    PhysicsKit::RevoluteJointDescription kit = Saved<PhysicsKit::RevoluteJointDescription>(hinge);
    // The minimum of 400 degrees is cut to 360, which is 6.2831855 radians, and the maximum of -30
    // is -0.5235988. The minimum is now the larger one, so the two ends change places, each taking
    // its bounce along: low gets 0.5 and high gets 0.25.
    EXPECT_EQ(-0.5235988f, kit.limits.low.value);
    EXPECT_EQ(6.2831855f, kit.limits.high.value);
    EXPECT_EQ(0.5f, kit.limits.low.restitution) << "the whole triple moved";
    EXPECT_EQ(0.25f, kit.limits.high.restitution);
    EXPECT_EQ(400.0f, hinge->GetLimits().min);
    EXPECT_EQ(-30.0f, hinge->GetLimits().max);

    JointMotor motor;
    // Angles and angular speeds are converted for the kit, 90 degrees to a quarter turn in radians
    // and 180 to half a turn, while the motor's force goes through unchanged.
    motor.targetVelocity = 90.0f;
    motor.force = 10.0f;
    hinge->SetMotor(motor);
    JointSpring spring;
    spring.spring = 3.0f;
    spring.targetPosition = 180.0f;
    hinge->SetSpring(spring);
    kit = Saved<PhysicsKit::RevoluteJointDescription>(hinge);
    EXPECT_FLOAT_EQ(1.5707964f, kit.motor.velocityTarget);
    EXPECT_EQ(10.0f, kit.motor.maxForce);
    EXPECT_FLOAT_EQ(3.1415927f, kit.spring.targetValue);

    // Setting limits, motor and spring values switches none of them on. The use flags do, one bit
    // each: limits with spring give 1 + 4 = 5, then motor with spring gives 2 + 4 = 6. The spring
    // stays on across the change, so each setter must leave the other bits as they were.
    EXPECT_EQ(0u, PhysicsKit::GetRevoluteFlags(hinge->GetKitJoint()));
    hinge->SetUseLimits(true);
    hinge->SetUseSpring(true);
    EXPECT_EQ(5u, PhysicsKit::GetRevoluteFlags(hinge->GetKitJoint()));
    hinge->SetUseLimits(false);
    hinge->SetUseMotor(true);
    EXPECT_EQ(6u, PhysicsKit::GetRevoluteFlags(hinge->GetKitJoint()));

    // Without a kit joint the angle and velocity are 0 and setters only store.
    hinge->GetGameObject()->Deactivate(0);
    EXPECT_EQ(nullptr, hinge->GetKitJoint());
    EXPECT_EQ(0.0f, hinge->GetAngle());
    EXPECT_EQ(0.0f, hinge->GetVelocity());
    // The maximum is still -30, so the stored minimum lies above it; the component keeps the pair
    // as given and does not order it.
    limits.min = -10.0f;
    hinge->SetLimits(limits);
    EXPECT_EQ(-10.0f, hinge->GetLimits().min);
}

TEST_F(JointTest, AHingeDoorSwingsWithinItsLimits)
{
    // The scale makes a door 1 wide, 2 high and 0.1 thick, and the anchor at x = -0.5 puts the
    // hinge on its left edge. Gravity is off so that the torque about the vertical axis is the
    // load that turns it.
    Rigidbody* door = BoxBody("door", Vector3f(0.0f, 1.0f, 0.0f));
    TransformOf(door->GetGameObject())->SetLocalScale(Vector3f(1.0f, 2.0f, 0.1f));
    door->SetUseGravity(false);
    HingeJoint* hinge = JointOn<HingeJoint>(door);
    JointLimits limits;
    limits.min = -45.0f;
    limits.max = 45.0f;
    hinge->SetLimits(limits);
    hinge->SetUseLimits(true);
    hinge->SetAxis(Vector3f(0.0f, 1.0f, 0.0f));
    hinge->SetAnchor(Vector3f(-0.5f, 0.0f, 0.0f));
    float largest = 0.0f;
    for (int i = 0; i < 100; i++)
    {
        // The torque is added again before each step, so the door is still being pushed when the
        // loop ends and rests against the limit instead of swinging back.
        door->AddTorque(Vector3f(0.0f, 5.0f, 0.0f), 0);
        Step();
        // Keeps the widest angle of the whole run, since the final angle alone would not show an
        // overshoot earlier on. The absolute value leaves open which way the kit counts as
        // positive.
        largest = std::max(largest, std::fabs(hinge->GetAngle()));
    }
    EXPECT_NEAR(45.0f, std::fabs(hinge->GetAngle()), 3.0f) << "pushed against its limit";
    EXPECT_LT(largest, 50.0f);
    // The point is given in the door's own space, so it moves with the door. It comes back to its
    // starting place (-0.5, 1, 0) only if the door turned about that edge and did not slide.
    const Vector3f edge = TransformOf(door->GetGameObject())->TransformPoint(Vector3f(-0.5f, 0.0f, 0.0f));
    ExpectVectorNear(Vector3f(-0.5f, 1.0f, 0.0f), edge, "the hinged edge stays", 0.03f);
}

TEST_F(JointTest, ASpringJointOrdersItsDistancesAgainstTheDescriptorsMinimum)
{
    // The first pair reaches the kit as given although its minimum 1 is above its maximum 0.5. The
    // second, 0.3 and 0, is exchanged to 0 and 0.3. A minimum above the maximum is therefore not
    // enough to cause an exchange.
    struct Case
    {
        float min, max;
        float kitMin, kitMax;
    } cases[] = { { 1.0f, 0.5f, 1.0f, 0.5f }, { 0.3f, 0.0f, 0.0f, 0.3f } };
    for (const Case& c : cases)
    {
        // Made inactive so that both distances are stored before Activate creates the kit joint;
        // the ordering seen here is that of creation, not of a setter on a live joint.
        Rigidbody* body = BoxBody("sprung", Vector3f(), false);
        SpringJoint* spring = JointOn<SpringJoint>(body);
        EXPECT_EQ(2.0f, spring->GetSpring()) << "reset";
        EXPECT_EQ(0.2f, spring->GetDamper());
        spring->SetMinDistance(c.min);
        spring->SetMaxDistance(c.max);
        body->GetGameObject()->Activate();
        const PhysicsKit::DistanceJointDescription kit = Saved<PhysicsKit::DistanceJointDescription>(spring);
        EXPECT_EQ(c.kitMin, kit.minDistance) << c.min << " " << c.max;
        EXPECT_EQ(c.kitMax, kit.maxDistance) << c.min << " " << c.max;
        EXPECT_EQ(7u, kit.flags);
        EXPECT_EQ(2.0f, kit.spring.spring);
    }
}

TEST_F(JointTest, StoredFormsRoundTripInTheirFileOrder)
{
    HingeJoint* hinge = JointOn<HingeJoint>(BoxBody("stored", Vector3f()));
    JointLimits limits;
    limits.min = -10.0f;
    limits.max = 20.0f;
    limits.minBounce = 0.1f;
    limits.maxBounce = 0.2f;
    // Set to something other than 0 so that the value would show in the object read back if it
    // were written.
    limits.minHardness = 7.0f;
    hinge->SetLimits(limits);
    hinge->SetBreakForce(12.0f);
    hinge->SetAnchor(Vector3f(1.0f, 2.0f, 3.0f));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*hinge, bytes);
    // A fresh joint with reset values, on no game object, so the values compared below must have
    // come from the buffer.
    HingeJoint* read = Create<HingeJoint>();
    ReadObjectFromBuffer(*read, bytes);
    EXPECT_EQ(-10.0f, read->GetLimits().min);
    EXPECT_EQ(20.0f, read->GetLimits().max);
    EXPECT_EQ(0.1f, read->GetLimits().minBounce);
    EXPECT_EQ(0.2f, read->GetLimits().maxBounce);
    EXPECT_EQ(0.0f, read->GetLimits().minHardness) << "not stored";
    EXPECT_EQ(12.0f, read->GetBreakForce());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), read->GetAnchor());

    // The file order of the limits: min, max, minBounce, maxBounce, right after the align of
    // m_UseLimits, and the tail after them.
    const size_t tail = 4 + 4 + 1;
    // The sizes are unsigned, so on a shorter buffer the subtraction below would wrap round and
    // read far outside it; the assertion ends the test first.
    ASSERT_GT(bytes.size(), tail + 16);
    float fields[4];
    std::memcpy(fields, bytes.data() + bytes.size() - tail - 16, 16);
    EXPECT_EQ(-10.0f, fields[0]);
    EXPECT_EQ(20.0f, fields[1]);
    EXPECT_EQ(0.1f, fields[2]);
    EXPECT_EQ(0.2f, fields[3]);

    // A spring joint stores no axis: its head is one Vector3f shorter than a fixed joint's.
    SpringJoint* spring = JointOn<SpringJoint>(BoxBody("spring", Vector3f()));
    FixedJoint* fixed = JointOn<FixedJoint>(BoxBody("fixed", Vector3f()));
    dynamic_array<uint8_t> fixedBytes(kMemTempAlloc);
    dynamic_array<uint8_t> springBytes(kMemTempAlloc);
    WriteObjectToBuffer(*fixed, fixedBytes);
    spring->SetMaxDistance(4.0f);
    WriteObjectToBuffer(*spring, springBytes);
    // The missing axis takes away 12 bytes, and the spring, damper, minimum and maximum distance
    // add four floats, 16 bytes. Fields added to either joint change this sum.
    EXPECT_EQ(fixedBytes.size() - 12 + 16, springBytes.size());
    SpringJoint* readSpring = Create<SpringJoint>();
    ReadObjectFromBuffer(*readSpring, springBytes);
    EXPECT_EQ(4.0f, readSpring->GetMaxDistance());
}

TEST_F(JointTest, ACharacterJointLocksPositionAndLimitsItsTwistAndSwings)
{
    Rigidbody* body = BoxBody("limb", Vector3f());
    // The turn has to come before the joint is added, because the joint takes the body's world
    // rotation as its target rotation when it is created.
    TransformOf(body->GetGameObject())->SetRotation(TurnedAbout(Vector3f(0.0f, 0.0f, 1.0f), 30.0f));
    CharacterJoint* joint = JointOn<CharacterJoint>(body);
    PhysicsKit::D6JointDescription kit = Saved<PhysicsKit::D6JointDescription>(joint);
    EXPECT_EQ(PhysicsKit::kMotionLocked, kit.xMotion);
    EXPECT_EQ(PhysicsKit::kMotionLocked, kit.zMotion);
    EXPECT_EQ(PhysicsKit::kMotionLimited, kit.twistMotion);
    EXPECT_EQ(PhysicsKit::kMotionLimited, kit.swing1Motion);
    // The expected values repeat the steps of DegreesToKit in the same order, so that rounding
    // agrees. They are the reset limits: twist from -20 to 70 degrees, first swing 40, second
    // swing 0.
    EXPECT_FLOAT_EQ(-20.0f / 360.0f * 2.0f * 3.1415927f, kit.twistLimit.low.value);
    EXPECT_FLOAT_EQ(70.0f / 360.0f * 2.0f * 3.1415927f, kit.twistLimit.high.value);
    EXPECT_FLOAT_EQ(40.0f / 360.0f * 2.0f * 3.1415927f, kit.swing1Limit.value);
    EXPECT_EQ(0.0f, kit.swing2Limit.value);
    EXPECT_EQ((uint32_t)PhysicsKit::kD6SlerpDrive, kit.flags);
    EXPECT_EQ(50.0f, kit.slerpDrive.spring);
    EXPECT_EQ(5.0f, kit.twistDrive.damping);
    EXPECT_EQ(20.0f, kit.swingDrive.forceLimit);
    EXPECT_EQ(0u, kit.slerpDrive.driveType) << "the drives stay off";
    const Quaternionf created = joint->GetTargetRotation();
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    EXPECT_NEAR(1.0f, std::fabs(Dot(created, TurnedAbout(Vector3f(0.0f, 0.0f, 1.0f), 30.0f))), 1e-5f) << "the world rotation at creation";

    // Low above high: the whole limits change places.
    SoftJointLimit low{ 30.0f, 0.1f, 2.0f, 3.0f };
    SoftJointLimit high{ -10.0f, 0.4f, 5.0f, 6.0f };
    joint->SetLowTwistLimit(low);
    joint->SetHighTwistLimit(high);
    kit = Saved<PhysicsKit::D6JointDescription>(joint);
    EXPECT_FLOAT_EQ(-10.0f / 360.0f * 2.0f * 3.1415927f, kit.twistLimit.low.value);
    EXPECT_EQ(0.4f, kit.twistLimit.low.restitution);
    EXPECT_EQ(5.0f, kit.twistLimit.low.spring);
    EXPECT_EQ(6.0f, kit.twistLimit.low.damping);
    EXPECT_FLOAT_EQ(30.0f / 360.0f * 2.0f * 3.1415927f, kit.twistLimit.high.value);
    EXPECT_EQ(0.1f, kit.twistLimit.high.restitution);

    // The target rotation reaches the kit through the configuration rotation; unit length.
    joint->SetTargetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
    EXPECT_EQ(Quaternionf::identity, joint->GetTargetRotation());
    joint->SetTargetAngularVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), Saved<PhysicsKit::D6JointDescription>(joint).driveAngularVelocity);

    // Without a kit joint a target rotation changes nothing.
    body->GetGameObject()->Deactivate(0);
    // Differs from the hinge's setters, which still store while there is no kit joint. A rotation
    // set on an inactive character joint is lost, and the getter goes on returning the earlier
    // one.
    joint->SetTargetRotation(TurnedAbout(Vector3f(1.0f, 0.0f, 0.0f), 60.0f));
    EXPECT_EQ(Quaternionf::identity, joint->GetTargetRotation());

    // The consistency check clamps silently.
    joint->SetLowTwistLimit(SoftJointLimit{ -200.0f, 0.0f, 0.0f, 0.0f });
    joint->SetHighTwistLimit(SoftJointLimit{ 250.0f, 0.0f, 0.0f, 0.0f });
    joint->SetSwing1Limit(SoftJointLimit{ -5.0f, 0.0f, 0.0f, 0.0f });
    joint->SetSwing2Limit(SoftJointLimit{ 190.0f, 0.0f, 0.0f, 0.0f });
    // Started after the setters, so an entry in it can come from CheckConsistency alone.
    LogEntryCapture log;
    joint->CheckConsistency();
    EXPECT_EQ(-180.0f, joint->GetLowTwistLimit().limit);
    EXPECT_EQ(180.0f, joint->GetHighTwistLimit().limit);
    EXPECT_EQ(0.0f, joint->GetSwing1Limit().limit);
    EXPECT_EQ(180.0f, joint->GetSwing2Limit().limit);
    EXPECT_EQ(0u, log.Size()) << log.Describe();
}

TEST_F(JointTest, AConfigurableJointResetsFreeAndPassesItsSettingsThrough)
{
    ConfigurableJoint* joint = JointOn<ConfigurableJoint>(BoxBody("configured", Vector3f()));
    // Read before a setter has run, so these are the reset values: six free motions, drives
    // without a practical force limit, and a projection angle of 5 degrees, 0.08726646 in radians.
    PhysicsKit::D6JointDescription kit = Saved<PhysicsKit::D6JointDescription>(joint);
    for (int motion : { kit.xMotion, kit.yMotion, kit.zMotion, kit.swing1Motion, kit.swing2Motion, kit.twistMotion })
        EXPECT_EQ(PhysicsKit::kMotionFree, motion);
    EXPECT_EQ(3.4028235e38f, kit.xDrive.forceLimit);
    EXPECT_EQ(3.4028235e38f, kit.slerpDrive.forceLimit);
    EXPECT_EQ(0.1f, kit.projectionDistance);
    EXPECT_FLOAT_EQ(0.08726646f, kit.projectionAngle);
    EXPECT_EQ(0u, kit.flags);

    joint->SetRotationDriveMode(1);
    // The settings are addressed by index: motion 3 is the twist, limits 1 and 2 are its low and
    // high ends, and drive 4 is the swing drive. The limits of 30 and -30 arrive in the wrong
    // order and are exchanged for the kit.
    joint->SetMotion(3, PhysicsKit::kMotionLimited);
    joint->SetLimit(1, SoftJointLimit{ 30.0f, 0.0f, 0.0f, 0.0f });
    joint->SetLimit(2, SoftJointLimit{ -30.0f, 0.0f, 0.0f, 0.0f });
    JointDrive drive;
    drive.mode = 3;
    drive.positionSpring = 8.0f;
    joint->SetDrive(4, drive);
    joint->SetTargetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
    joint->SetTargetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    kit = Saved<PhysicsKit::D6JointDescription>(joint);
    EXPECT_EQ((uint32_t)PhysicsKit::kD6SlerpDrive, kit.flags);
    EXPECT_EQ(PhysicsKit::kMotionLimited, kit.twistMotion);
    EXPECT_LT(kit.twistLimit.low.value, kit.twistLimit.high.value) << "exchanged";
    EXPECT_EQ(3u, kit.swingDrive.driveType);
    EXPECT_EQ(8.0f, kit.swingDrive.spring);
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f), kit.driveOrientation) << "unnormalised";
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), kit.drivePosition);
}

TEST_F(JointTest, SwappedBodiesKeepTheirFramesAndWorldSpaceAxesIgnoreTheRotation)
{
    // The other body is 2 along x, so the anchor at x = 1 lies at 1 - 2 = -1 in its frame. With
    // the bodies swapped the own frame sits in slot 1 and the connected one in slot 0.
    Rigidbody* own = BoxBody("own", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody* other = BoxBody("other", Vector3f(2.0f, 0.0f, 0.0f));
    ConfigurableJoint* joint = JointOn<ConfigurableJoint>(own);
    joint->SetConnectedBody(other);
    joint->SetAnchor(Vector3f(1.0f, 0.0f, 0.0f));
    joint->SetSwapBodies(true);
    PhysicsKit::D6JointDescription kit = Saved<PhysicsKit::D6JointDescription>(joint);
    EXPECT_EQ(other->GetActor(), kit.actors[0]) << "the connected body's actor first";
    EXPECT_EQ(own->GetActor(), kit.actors[1]);
    ExpectVectorNear(Vector3f(1.0f, 0.0f, 0.0f), kit.localAnchor[1], "", 1e-5f);
    ExpectVectorNear(Vector3f(-1.0f, 0.0f, 0.0f), kit.localAnchor[0], "", 1e-5f);

    // Changed while the swap is on, so the setters too must write to the swapped slots. The
    // connected anchor follows: 0.5 - 2 = -1.5.
    joint->SetAnchor(Vector3f(0.5f, 0.0f, 0.0f));
    joint->SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
    kit = Saved<PhysicsKit::D6JointDescription>(joint);
    ExpectVectorNear(Vector3f(0.5f, 0.0f, 0.0f), kit.localAnchor[1], "the own anchor on the own body", 1e-5f);
    ExpectVectorNear(Vector3f(-1.5f, 0.0f, 0.0f), kit.localAnchor[0], "", 1e-5f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 1.0f), kit.localAxis[1], "", 1e-5f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 1.0f), kit.localAxis[0], "", 1e-5f);

    // Configured in world space: the kit's world axes are the given ones however the body turns.
    Rigidbody* turned = BoxBody("turned", Vector3f(5.0f, 0.0f, 0.0f), false);
    const Quaternionf rotation = TurnedAbout(Vector3f(0.0f, 1.0f, 0.0f), 90.0f);
    TransformOf(turned->GetGameObject())->SetRotation(rotation);
    ConfigurableJoint* world = JointOn<ConfigurableJoint>(turned);
    world->SetConfiguredInWorldSpace(true);
    turned->GetGameObject()->Activate();
    kit = Saved<PhysicsKit::D6JointDescription>(world);
    ExpectVectorNear(Vector3f(1.0f, 0.0f, 0.0f), RotateVectorByQuat(rotation, kit.localAxis[0]), "", 1e-5f);
    ExpectVectorNear(Vector3f(0.0f, 1.0f, 0.0f), RotateVectorByQuat(rotation, kit.localNormal[0]), "", 1e-5f);
}

TEST_F(JointTest, AJointFoundBrokenAfterAReloadIsMadeAgainAndTheSettingsLeaveABrokenOneAlone)
{
    Rigidbody* body = BoxBody("weak", Vector3f(0.0f, 3.0f, 0.0f));
    ConfigurableJoint* joint = JointOn<ConfigurableJoint>(body);
    // A new configurable joint is free in every direction and would carry no load. Locking the
    // three positions makes it hold the body's weight, which is more than the break force of 0.5.
    for (int i = 0; i < 3; i++)
        joint->SetMotion(i, PhysicsKit::kMotionLocked);
    // The notify keeps broken joints while it is away.
    PhysicsKit::Notify* notify = PhysicsKit::GetNotify(MainScene());
    // The old notify has to be fetched before this call and put back after the step, or joints
    // that break later in the scene would go unreported.
    PhysicsKit::SetNotify(MainScene(), nullptr);
    joint->SetBreakForce(0.5f);
    Step();
    PhysicsKit::SetNotify(MainScene(), notify);
    PhysicsKit::Joint* broken = joint->GetKitJoint();
    ASSERT_EQ(PhysicsKit::kJointBroken, PhysicsKit::GetJointState(broken));
    joint->SetProjectionDistance(3.0f);
    PhysicsKit::D6JointDescription kit;
    ASSERT_TRUE(PhysicsKit::SaveJoint(broken, kit));
    EXPECT_EQ(0.1f, kit.projectionDistance) << "ApplyAllSettings left it alone";
    // Create replaces the broken kit joint, so the pointer in broken must not be used from here
    // on. The count of 1 shows that the old one was not left in the scene.
    joint->Create();
    ASSERT_NE(nullptr, joint->GetKitJoint());
    EXPECT_EQ(PhysicsKit::kJointSimulating, PhysicsKit::GetJointState(joint->GetKitJoint()));
    EXPECT_EQ(1, PhysicsKit::GetJointCount(MainScene())) << "the broken one released";
}

TEST_F(JointTest, AJointChainBreaksUnderLoadAndTheBrokenJointIsDestroyed)
{
    Rigidbody* top = BoxBody("top", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody* bottom = BoxBody("bottom", Vector3f(0.0f, 4.0f, 0.0f));
    FixedJoint* anchor = JointOn<FixedJoint>(top);
    FixedJoint* link = JointOn<FixedJoint>(bottom);
    link->SetConnectedBody(top);
    link->SetBreakForce(30.0f);
    // The link is destroyed when it breaks, so its pointer cannot be tested afterwards. The ID
    // stays usable, and the lookup gives null once the object is gone.
    const int linkID = link->GetInstanceID();
    for (int i = 0; i < 10; i++)
        Step();
    EXPECT_NE(nullptr, FindObjectByInstanceID(linkID)) << "the chain holds its own weight";
    // One push far above the break force of 30. The next step breaks the link between the two
    // boxes, while the top one stays tied to the world by its own joint.
    bottom->AddForce(Vector3f(0.0f, -2000.0f, 0.0f), 0);
    Step();
    EXPECT_EQ(nullptr, FindObjectByInstanceID(linkID)) << "broken and destroyed";
    EXPECT_EQ(1, PhysicsKit::GetJointCount(MainScene()));
    EXPECT_NE(nullptr, anchor->GetKitJoint());
    for (int i = 0; i < 10; i++)
        Step();
    EXPECT_LT(TransformOf(bottom->GetGameObject())->GetPosition().y, 3.9f) << "falls away";
    EXPECT_NEAR(5.0f, TransformOf(top->GetGameObject())->GetPosition().y, 0.02f);
}

TEST_F(JointTest, AJointOutlivingPhysicsLetsGoOfItsKitJoint)
{
    HingeJoint* hinge = JointOn<HingeJoint>(BoxBody("survivor", Vector3f()));
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    // The kit joint goes away with its scene while the component lives on, so the component must
    // drop its pointer or the calls below would use freed memory.
    ASSERT_TRUE(RestartPhysics());
    EXPECT_EQ(nullptr, hinge->GetKitJoint()) << "its scene went";
    hinge->SetBreakForce(3.0f);
    EXPECT_EQ(0.0f, hinge->GetAngle());
    // Destroying the joint has to work without a kit joint as well; hinge is not usable after
    // this.
    DestroyObjectImmediate(hinge->GetGameObject());
}

TEST_F(JointTest, TypeTreesNameTheStoredFieldsInOrderWithTheirFlags)
{
    // The lists hold the top level fields in stored order, so moving, renaming or adding one in a
    // joint's Transfer fails here. The hinge has to stay first, because the checks below take
    // cases[0] and find its fields by their position in this list.
    struct Case
    {
        Object* object;
        std::vector<std::string> fields;
    } cases[] = {
        { Create<HingeJoint>(),
          { "m_GameObject", "m_ConnectedBody", "m_Anchor", "m_Axis", "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor", "m_UseSpring", "m_Spring",
            "m_UseMotor", "m_Motor", "m_UseLimits", "m_Limits", "m_BreakForce", "m_BreakTorque", "m_EnableCollision" } },
        { Create<SpringJoint>(),
          { "m_GameObject", "m_ConnectedBody", "m_Anchor", "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor", "m_Spring", "m_Damper", "m_MinDistance",
            "m_MaxDistance", "m_BreakForce", "m_BreakTorque", "m_EnableCollision" } },
        { Create<CharacterJoint>(),
          { "m_GameObject", "m_ConnectedBody", "m_Anchor", "m_Axis", "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor", "m_SwingAxis", "m_LowTwistLimit",
            "m_HighTwistLimit", "m_Swing1Limit", "m_Swing2Limit", "m_BreakForce", "m_BreakTorque", "m_EnableCollision" } },
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        GenerateTypeTree(*c.object, tree);
        std::vector<std::string> fields;
        for (const TypeTree& child : tree.m_Children)
            fields.push_back(child.m_Name.c_str());
        EXPECT_EQ(c.fields, fields) << c.object->GetClassName();
    }

    TypeTree hinge;
    GenerateTypeTree(*cases[0].object, hinge);
    // Walks to a child by position and returns a reference into the tree, so the tree must outlive
    // the result. There is no range check: the index must be below the number of children.
    const auto child = [](const TypeTree& tree, size_t index) -> const TypeTree& { return *std::next(tree.m_Children.begin(), (long)index); };
    const TypeTree& limits = child(hinge, 11);
    EXPECT_STREQ("JointLimits", limits.m_Type.c_str());
    std::vector<std::string> limitFields;
    // Inside this loop child is the node and hides the lambda of the same name.
    for (const TypeTree& child : limits.m_Children)
    {
        limitFields.push_back(child.m_Name.c_str());
        // Masked to the one bit, so other flags on the field do not matter.
        EXPECT_EQ(0x800, child.m_MetaFlag & 0x800) << child.m_Name.c_str();
    }
    EXPECT_EQ((std::vector<std::string>{ "min", "max", "minBounce", "maxBounce" }), limitFields);
    EXPECT_EQ(0x800, child(hinge, 1).m_MetaFlag & 0x800) << "m_ConnectedBody";
    EXPECT_EQ(0x200000, child(hinge, 2).m_MetaFlag & 0x200000) << "a Vector3f";
    const TypeTree& motor = child(hinge, 9);
    // Fatal, because the next line takes the child at index 2 and would run past the end of a
    // shorter list.
    ASSERT_EQ(3u, motor.m_Children.size());
    EXPECT_EQ(0x100, child(motor, 2).m_MetaFlag & 0x100) << "freeSpin";

    TypeTree configurable;
    GenerateTypeTree(*Create<ConfigurableJoint>(), configurable);
    // Without this flag the loop would pass quietly if no field were called m_XDrive, and the
    // version would go unchecked.
    bool foundDrive = false;
    for (const TypeTree& child : configurable.m_Children)
    {
        if (std::string(child.m_Name.c_str()) == "m_XDrive")
        {
            foundDrive = true;
            EXPECT_EQ(2, child.m_Version) << "JointDrive";
        }
    }
    EXPECT_TRUE(foundDrive);
}
