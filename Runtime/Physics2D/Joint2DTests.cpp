/*
 * Exercises the joint components against a real Box2D world and against stored objects with known
 * contents. The behaviour tests place unit-mass boxes, add a joint, change it through its setters,
 * step the world and compare both the component's getters and the Box2D joint underneath. Setters
 * may replace that Box2D joint, so raw pointers are fetched again after a change that rebuilds it.
 * The last test needs no stepping: it reads stored bytes and compares the fields with the facts
 * recorded beside them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics2DTestFixture.h"

namespace
{
    const char* const kShapesAndJoints = "v9_le_physics2d_shapes_joints";

    // Returns by value, because the parsed document is a temporary that ends with the statement.
    nlohmann::json JointFacts(const SerializedFixtureObject& stored)
    {
        return nlohmann::json::parse(stored.entry)["physics"];
    }

    // Also serves pairs that are not points, such as a motor's speed and force or a pair of
    // limits, so that both numbers are compared at once.
    Vector2f JointVector(const nlohmann::json& pair)
    {
        return Vector2f(pair[0].get<float>(), pair[1].get<float>());
    }

    int CountJointWarnings(LogEntryCapture& log, const std::string& text)
    {
        int count = 0;
        for (const LogEntryCapture::Entry& entry : log.Entries())
        {
            // Matches a part of the message, so the line break that ends the logged text does not
            // matter.
            if (entry.mode == kLogModeWarning && entry.message.find(text) != std::string::npos)
                count++;
        }
        return count;
    }
}

// Shared helpers for the joint tests. BoxBody gives bodies of a known mass, which lets the
// expected stiffness, damping and forces be worked out by hand.
class Joint2DTest : public Physics2DTest
{
protected:
    // A unit box body: mass 1 from its rule, whatever the box.
    Rigidbody2D* BoxBody(const char* name, const Vector3f& position)
    {
        Rigidbody2D* body = BodyAt(name, position);
        AttachBox(body, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 1.0f);
        return body;
    }

    template<class T>
    T* JointOn(Rigidbody2D* body)
    {
        // The game object is active, so the component can build its joint as soon as it is added;
        // the setters called afterwards then act on a live joint.
        return Add<T>(body->GetGameObject());
    }

    static void Steps(int count)
    {
        for (int i = 0; i < count; i++)
            Step();
    }

    static float Distance(const Rigidbody2D* body, const Vector2f& point)
    {
        const Vector2f p = body->GetPosition();
        return std::hypot(p.x - point.x, p.y - point.y);
    }
};

TEST_F(Joint2DTest, AJointPinsToTheWorldOrAnotherBodyAndNeverToItsOwn)
{
    Rigidbody2D* body = BoxBody("Swing", Vector3f(1.0f, 0.0f, 0.0f));
    HingeJoint2D* hinge = JointOn<HingeJoint2D>(body);
    ASSERT_NE(nullptr, hinge->GetJoint());
    EXPECT_EQ(body->GetBody(), hinge->GetJoint()->GetBodyA());
    EXPECT_EQ(GetPhysics2DGroundBody(), hinge->GetJoint()->GetBodyB()) << "no connected body: the ground";
    // CreateJoint stores the pointer as a Joint2D, so it is read back as one and then compared
    // with the hinge.
    EXPECT_EQ(hinge, reinterpret_cast<Joint2D*>(hinge->GetJoint()->GetUserData().pointer));

    // One unit to the left of a body at x = 1 is the world origin, where the connected anchor also
    // lies. The pin holds from the start and the body swings on a radius of 1.
    hinge->SetAnchor(Vector2f(-1.0f, 0.0f));
    hinge->SetConnectedAnchor(Vector2f(0.0f, 0.0f));
    Steps(100);
    EXPECT_NEAR(1.0f, Distance(body, Vector2f(0.0f, 0.0f)), 0.01f) << "swinging round the world point";
    // The distance was already 1 before the first step, so this line is what shows that the body
    // has swung down.
    EXPECT_LT(body->GetPosition().y, -0.5f);

    Rigidbody2D* other = BoxBody("Other", Vector3f(5.0f, 0.0f, 0.0f));
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(other));
    ASSERT_NE(nullptr, hinge->GetJoint());
    EXPECT_EQ(other->GetBody(), hinge->GetJoint()->GetBodyB());

    LogEntryCapture log;
    const std::string itself = "Cannot create 2D joint on 'Swing' as it connects to itself.";
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(body));
    EXPECT_EQ(nullptr, hinge->GetJoint());
    // SetCollideConnected rebuilds whatever the value, so it makes a second attempt and brings the
    // count of warnings to two.
    hinge->SetCollideConnected(true);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    EXPECT_EQ(2, CountJointWarnings(log, itself)) << "each attempt warns\n" << log.Describe();
    // Expects every entry captured so far to come from the hinge, so it has to run before the
    // stray joint below logs its own.
    for (const LogEntryCapture::Entry& entry : log.Entries())
        EXPECT_EQ(hinge->GetInstanceID(), entry.context);

    // A scene file may hold a joint on a game object without a rigid body.
    GameObject* bare = Placed("Bare", Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D* stray = Create<HingeJoint2D>();
    stray->Reset();
    bare->AddComponentNoNotify(*stray);
    // The component was added without notification, so the awake is called by hand; the
    // created-by-engine mode is one of the two that lead to Recreate.
    stray->AwakeFromLoad(kAwakeCreatedByEngine);
    EXPECT_EQ(nullptr, stray->GetJoint());
    // A lower bound, since what matters is that the warning appears, not how many times the awake
    // tries.
    EXPECT_GE(CountJointWarnings(log, "Cannot create 2D joint on 'Bare' as it has no Rigidbody2D."), 1) << log.Describe();
}

TEST_F(Joint2DTest, AnchorsAreScaledAndADisabledJointTakesTheNewOnesWhenEnabled)
{
    Rigidbody2D* body = BoxBody("Scaled", Vector3f(0.0f, 0.0f, 0.0f));
    // Set before the anchor, because the scale is read when the joint is built. The anchor (1, 0)
    // then reaches Box2D as (2, 0), and (0, 0.5) further down as (0, 1).
    TransformOf(body->GetGameObject())->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    HingeJoint2D* hinge = JointOn<HingeJoint2D>(body);
    hinge->SetAnchor(Vector2f(1.0f, 0.0f));
    ASSERT_NE(nullptr, hinge->GetJoint());
    EXPECT_EQ(b2Vec2(2.0f, 0.0f), static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetLocalAnchorA()) << "scaled, not rotated";

    hinge->SetEnabled(false);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    // SetAnchor rebuilds only a live joint, so a disabled one must not come back through it.
    hinge->SetAnchor(Vector2f(0.0f, 0.5f));
    EXPECT_EQ(nullptr, hinge->GetJoint()) << "only stored";
    hinge->SetEnabled(true);
    ASSERT_NE(nullptr, hinge->GetJoint());
    // Enabling goes through Recreate, which reads the stored anchor again: 0.5 * 2 = 1.
    EXPECT_EQ(b2Vec2(0.0f, 1.0f), static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetLocalAnchorA());
}

TEST_F(Joint2DTest, TheConnectedBodyGoingTakesTheJointUntilTheJointIsRebuilt)
{
    Rigidbody2D* body = BoxBody("A", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D* other = BoxBody("B", Vector3f(2.0f, 0.0f, 0.0f));
    HingeJoint2D* hinge = JointOn<HingeJoint2D>(body);
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(other));
    ASSERT_NE(nullptr, hinge->GetJoint());

    // The hinge sits on the other object, so its joint can only go by way of the connected body.
    other->GetGameObject()->Deactivate(0);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    other->GetGameObject()->Activate();
    EXPECT_EQ(nullptr, hinge->GetJoint()) << "the connected object alone does not bring it back";
    // Switching the hinge off and on calls its own Recreate, which now finds the connected object
    // active again.
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);
    ASSERT_NE(nullptr, hinge->GetJoint());

    // A mark that a rebuild would not carry over: the same value still rebuilds.
    static_cast<b2RevoluteJoint*>(hinge->GetJoint())->SetMaxMotorTorque(123.0f);
    hinge->SetCollideConnected(false);
    ASSERT_NE(nullptr, hinge->GetJoint());
    // The torque of 123 was written straight into the Box2D joint. Finding the motor's default of
    // 10000 shows that a new joint was built.
    EXPECT_EQ(10000.0f, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetMaxMotorTorque());

    // Its own body going takes it too; a joint destroyed alone lets go of the Box2D joint.
    body->GetGameObject()->Deactivate(0);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    body->GetGameObject()->Activate();
    ASSERT_NE(nullptr, hinge->GetJoint());
    // Counts the joints in the world itself, so a rebuild that left an old one behind would show
    // here.
    EXPECT_EQ(1, World().GetJointCount());
    DestroyObjectImmediate(hinge);
    EXPECT_EQ(0, World().GetJointCount());
}

TEST_F(Joint2DTest, DistanceJointsHoldARodOrARopeAndSpringsTakeTheirStiffnessFromTheMass)
{
    const struct
    {
        // The distance is held between 0.005 and 1000000, and NaN takes the minimum like 0 does.
        float set;
        float stored;
    } clamps[] = { { 0.0f, 0.005f }, { 2000000.0f, 1000000.0f }, { 2.0f, 2.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.005f } };
    Rigidbody2D* body = BoxBody("Weight", Vector3f(0.0f, -1.0f, 0.0f));
    DistanceJoint2D* distance = JointOn<DistanceJoint2D>(body);
    for (const auto& row : clamps)
    {
        distance->SetDistance(row.set);
        EXPECT_EQ(row.stored, distance->GetDistance()) << row.set;
    }

    distance->SetDistance(1.0f);
    b2DistanceJoint* rod = static_cast<b2DistanceJoint*>(distance->GetJoint());
    ASSERT_NE(nullptr, rod);
    EXPECT_FLOAT_EQ(1.0f, rod->GetMinLength());
    EXPECT_FLOAT_EQ(1.0f, rod->GetMaxLength());
    // Sends the body towards the pivot. A rope would let it come closer, while a rod with equal
    // minimum and maximum length keeps it at 1.
    body->GetBody()->SetLinearVelocity(b2Vec2(0.0f, 5.0f));
    Steps(50);
    EXPECT_NEAR(1.0f, Distance(body, Vector2f(0.0f, 0.0f)), 0.01f) << "a rod";

    distance->SetMaxDistanceOnly(true);
    // Fetched again, because the rod's pointer may not outlive the change of mode.
    b2DistanceJoint* rope = static_cast<b2DistanceJoint*>(distance->GetJoint());
    ASSERT_NE(nullptr, rope);
    EXPECT_FLOAT_EQ(1.0f, rope->GetMaxLength());
    EXPECT_LT(rope->GetMinLength(), 0.01f);
    // A mark that the component knows nothing of: it would be lost if setting the same mode again
    // built a new joint.
    rope->SetStiffness(7.0f);
    distance->SetMaxDistanceOnly(true);
    EXPECT_EQ(7.0f, static_cast<b2DistanceJoint*>(distance->GetJoint())->GetStiffness()) << "the same mode builds nothing";
    distance->SetDistance(2.0f);
    EXPECT_FLOAT_EQ(2.0f, static_cast<b2DistanceJoint*>(distance->GetJoint())->GetMaxLength());
    // The body hung 1 below the pivot and now has 1 more to fall before the rope of length 2 goes
    // taut.
    Steps(100);
    EXPECT_NEAR(2.0f, Distance(body, Vector2f(0.0f, 0.0f)), 0.01f) << "the rope hangs at its length";
    body->GetBody()->SetLinearVelocity(b2Vec2(0.0f, 8.0f));
    Step();
    // One step upwards must already bring the body more than 0.05 nearer, which a joint with a
    // fixed length would prevent.
    EXPECT_LT(Distance(body, Vector2f(0.0f, 0.0f)), 1.95f) << "a rope does not push";
    // 0.00005 is below the smallest accepted time step, so both reactions are zero although the
    // joint exists.
    EXPECT_EQ(Vector2f(0.0f, 0.0f), distance->GetReactionForce(0.00005f));
    EXPECT_EQ(0.0f, distance->GetReactionTorque(0.00005f));

    Rigidbody2D* sprung = BoxBody("Sprung", Vector3f(5.0f, -1.0f, 0.0f));
    sprung->SetGravityScale(0.0f);
    SpringJoint2D* spring = JointOn<SpringJoint2D>(sprung);
    // Without a connected body this is a world point, one unit straight above the body at (5, -1).
    spring->SetConnectedAnchor(Vector2f(5.0f, 0.0f));
    spring->SetDampingRatio(3.0f);
    // A damping ratio of 3 is cut to the upper bound of 1.
    EXPECT_EQ(1.0f, spring->GetDampingRatio());
    spring->SetDampingRatio(0.5f);
    b2DistanceJoint* soft = static_cast<b2DistanceJoint*>(spring->GetJoint());
    ASSERT_NE(nullptr, soft);
    // PrepareStep runs just before each world step, so the spring's values are read only after
    // one.
    Step();
    // The anchor on the body's centre against the ground: the mass along the axis is the body's.
    const float omega = 2.0f * 3.1415927f;
    // With mass 1 and 1 Hz, omega is 6.283: the stiffness is its square, 39.48, and the damping at
    // ratio 0.5 is 2 * 0.5 * 6.283 = 6.283.
    EXPECT_NEAR(omega * omega, soft->GetStiffness(), 1e-3f);
    EXPECT_NEAR(2.0f * 0.5f * omega, soft->GetDamping(), 1e-4f);
    EXPECT_LT(soft->GetMinLength(), soft->GetLength());
    spring->SetFrequency(0.0f);
    Step();
    EXPECT_FLOAT_EQ(soft->GetLength(), soft->GetMinLength()) << "frequency 0: rigid at the next step";
    EXPECT_FLOAT_EQ(soft->GetLength(), soft->GetMaxLength());
    // Holds for a stiffness of 0 but fails for NaN, since a comparison with NaN is false.
    EXPECT_GT(soft->GetStiffness() + 1.0f, 0.0f);

    // Hanging under gravity the rod pulls up with the weight.
    sprung->SetGravityScale(1.0f);
    Steps(60);
    // A unit mass weighs 9.81, an impulse of 0.1962 over 0.02 seconds. The absolute value leaves
    // open which of the two bodies the force is given for.
    EXPECT_NEAR(9.81f, std::fabs(spring->GetReactionForce(0.02f).y), 0.2f);
}

TEST_F(Joint2DTest, HingeLimitsAndMotorsReachBox2DInRadiansAndTheZeroAngleSurvivesRebuilds)
{
    Rigidbody2D* body = BoxBody("Wheel", Vector3f(0.0f, 0.0f, 0.0f));
    body->SetGravityScale(0.0f);
    HingeJoint2D* hinge = JointOn<HingeJoint2D>(body);
    JointAngleLimit2D limits;
    // Crossed on purpose: the component keeps 45 and -45 as they are, while Box2D must receive
    // them in order, as -0.785 and 0.785 radians.
    limits.m_LowerAngle = 45.0f;
    limits.m_UpperAngle = -45.0f;
    hinge->SetLimits(limits);
    EXPECT_TRUE(hinge->GetUseLimits());
    EXPECT_EQ(45.0f, hinge->GetLimits().m_LowerAngle) << "stored as given";
    EXPECT_EQ(-45.0f, hinge->GetLimits().m_UpperAngle);
    // The first pass sees the joint as SetLimits left it, the second as Recreate builds it, so
    // both ways of passing the limits on must agree.
    for (int rebuilt = 0; rebuilt < 2; rebuilt++)
    {
        const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(hinge->GetJoint());
        ASSERT_NE(nullptr, joint);
        EXPECT_TRUE(joint->IsLimitEnabled());
        EXPECT_FLOAT_EQ(-45.0f * 0.017453292f, joint->GetLowerLimit()) << rebuilt;
        EXPECT_FLOAT_EQ(45.0f * 0.017453292f, joint->GetUpperLimit()) << rebuilt;
        hinge->Recreate();
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        // A NaN limit takes the value of the other one, which closes the range to a single angle:
        // NaN and 30 give 30 and 30. With both NaN the range closes at 0.
        float lower, upper, boxLower, boxUpper;
    } nanRows[] = { { nan, 30.0f, 30.0f, 30.0f }, { 20.0f, nan, 20.0f, 20.0f }, { nan, nan, 0.0f, 0.0f } };
    for (const auto& row : nanRows)
    {
        limits.m_LowerAngle = row.lower;
        limits.m_UpperAngle = row.upper;
        hinge->SetLimits(limits);
        for (int rebuilt = 0; rebuilt < 2; rebuilt++)
        {
            const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(hinge->GetJoint());
            ASSERT_NE(nullptr, joint);
            EXPECT_FLOAT_EQ(row.boxLower * 0.017453292f, joint->GetLowerLimit());
            EXPECT_FLOAT_EQ(row.boxUpper * 0.017453292f, joint->GetUpperLimit());
            hinge->Recreate();
        }
    }
    // The last row left both limits at 0, which would hold the hinge still and keep the motor
    // below from turning it.
    hinge->SetUseLimits(false);

    JointMotor2D motor;
    motor.m_MotorSpeed = 90.0f;
    motor.m_MaximumMotorForce = 2000000.0f;
    hinge->SetMotor(motor);
    EXPECT_TRUE(hinge->GetUseMotor());
    EXPECT_EQ(1000000.0f, hinge->GetMotor().m_MaximumMotorForce);
    const b2RevoluteJoint* driven = static_cast<const b2RevoluteJoint*>(hinge->GetJoint());
    EXPECT_TRUE(driven->IsMotorEnabled());
    // 90 degrees per second is 1.5707963 radians per second, the unit Box2D works in.
    EXPECT_FLOAT_EQ(1.5707963f, driven->GetMotorSpeed());
    Steps(10);
    // GetJointSpeed converts back, so the measured speed is compared in degrees.
    EXPECT_NEAR(90.0f, hinge->GetJointSpeed(), 0.5f);
    EXPECT_EQ(0.0f, hinge->GetMotorTorque(0.00005f));
    hinge->SetUseMotor(false);
    body->GetBody()->SetAngularVelocity(0.0f);

    // The connected body turned by 30 degrees (the angle is B's less A's): a rebuild for a new
    // anchor keeps the zero, switching off and on measures it again.
    TransformOf(body->GetGameObject())->SetRotation(Quaternionf::identity);
    Rigidbody2D* axle = BoxBody("Axle", Vector3f(0.0f, 0.0f, 0.0f));
    axle->SetGravityScale(0.0f);
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(axle));
    TransformOf(axle->GetGameObject())->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 30.0f * 0.017453292f)));
    EXPECT_NEAR(30.0f, hinge->GetJointAngle(), 1e-3f);
    // The same anchor as before, but with a live joint the setter still rebuilds. A zero measured
    // again at this point would turn the 30 degrees into 0.
    hinge->SetConnectedAnchor(Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(30.0f, hinge->GetJointAngle(), 1e-3f) << "the saved zero";
    EXPECT_NEAR(0.0f, hinge->GetReferenceAngle(), 1e-3f);
    // Disabling destroys the joint without keeping the reference angle, unlike the rebuild above.
    hinge->SetEnabled(false);
    EXPECT_EQ(0.0f, hinge->GetJointAngle()) << "no joint";
    hinge->SetEnabled(true);
    EXPECT_NEAR(0.0f, hinge->GetJointAngle(), 1e-3f) << "measured again";
    // The new zero is the connected body's 30 degrees less the own body's 0, so the joint angle
    // reads 30 - 30 = 0.
    EXPECT_NEAR(30.0f, hinge->GetReferenceAngle(), 1e-3f);
}

TEST_F(Joint2DTest, AHingeResolvesItsLimitStateAsTheSolverSeesIt)
{
    // A pendulum pinned at its right end: body A swings down anticlockwise, so the joint angle
    // (B's less A's) falls onto the lower limit.
    Rigidbody2D* body = BoxBody("Pendulum", Vector3f(-1.0f, 0.0f, 0.0f));
    HingeJoint2D* hinge = JointOn<HingeJoint2D>(body);
    // Puts the pin at the world origin, one unit to the right of the body's centre at x = -1.
    hinge->SetAnchor(Vector2f(1.0f, 0.0f));
    hinge->SetConnectedAnchor(Vector2f(0.0f, 0.0f));
    JointAngleLimit2D limits;
    limits.m_LowerAngle = -10.0f;
    limits.m_UpperAngle = 10.0f;
    hinge->SetLimits(limits);
    EXPECT_EQ(Joint2D::kLimitInactive, hinge->GetLimitState()) << "nothing measured yet";
    // Enough steps for the body to swing down 10 degrees and come to rest on the limit; the
    // tolerance of 1 degree allows for a soft stop.
    Steps(120);
    EXPECT_EQ(Joint2D::kLimitAtLower, hinge->GetLimitState());
    EXPECT_NEAR(-10.0f, hinge->GetJointAngle(), 1.0f);

    // Equal limits are a state of their own, reported as kLimitEqual and not as the lower or the
    // upper one.
    limits.m_LowerAngle = 5.0f;
    limits.m_UpperAngle = 5.0f;
    hinge->SetLimits(limits);
    Step();
    EXPECT_EQ(Joint2D::kLimitEqual, hinge->GetLimitState());
    hinge->SetUseLimits(false);
    Step();
    EXPECT_EQ(Joint2D::kLimitInactive, hinge->GetLimitState());
    hinge->SetUseLimits(true);
    // The limits are on again and still both 5, which gave kLimitEqual before. With the rotation
    // fixed and the ground static, both inverse inertias are 0 and no limit can act.
    body->SetFixedAngle(true);
    Step();
    EXPECT_EQ(Joint2D::kLimitInactive, hinge->GetLimitState()) << "neither body can turn";
}

TEST_F(Joint2DTest, ASliderMovesAlongItsAngleAndOrdersItsLimits)
{
    Rigidbody2D* body = BoxBody("Slide", Vector3f(3.0f, 0.0f, 0.0f));
    SliderJoint2D* slider = JointOn<SliderJoint2D>(body);
    // Matches the body's position, so the slider starts at translation 0 with nothing to correct.
    slider->SetConnectedAnchor(Vector2f(3.0f, 0.0f));
    slider->SetAngle(90.0f);
    const b2PrismaticJoint* joint = static_cast<const b2PrismaticJoint*>(slider->GetJoint());
    ASSERT_NE(nullptr, joint);
    // 90 degrees gives the axis (cos 90, sin 90) = (0, 1), up to float rounding.
    EXPECT_NEAR(0.0f, joint->GetLocalAxisA().x, 1e-6f);
    EXPECT_NEAR(1.0f, joint->GetLocalAxisA().y, 1e-6f);
    // A purely sideways push: an unconstrained body would leave x = 3, whereas the slider must
    // cancel it.
    body->GetBody()->SetLinearVelocity(b2Vec2(4.0f, 0.0f));
    Steps(25);
    EXPECT_NEAR(3.0f, body->GetPosition().x, 1e-3f) << "no sideways movement";
    EXPECT_LT(body->GetPosition().y, -0.5f) << "falls along body A's y axis";
    // The ground is body B at y = 0, so a body that has fallen to y = -2 reads 0 - (-2) = 2.
    EXPECT_NEAR(-body->GetPosition().y, slider->GetJointTranslation(), 1e-3f) << "B's anchor less A's along the axis";

    JointTranslationLimits2D limits;
    limits.m_LowerTranslation = 2.0f;
    limits.m_UpperTranslation = 1.0f;
    slider->SetLimits(limits);
    EXPECT_EQ(2.0f, slider->GetLimits().m_LowerTranslation);
    // Unlike a hinge, which stores crossed limits as given, the slider changes the stored value: 2
    // and 1 become 2 and 2.
    EXPECT_EQ(2.0f, slider->GetLimits().m_UpperTranslation) << "the upper raised to the lower";
    Step();
    EXPECT_EQ(Joint2D::kLimitEqual, slider->GetLimitState());
    limits.m_LowerTranslation = -1.0f;
    limits.m_UpperTranslation = 1.0f;
    slider->SetLimits(limits);
    // Reversed gravity lifts body A. The translation is B's less A's, so it falls until the body
    // stands 1 above its anchor, at the lower limit of -1.
    body->SetGravityScale(-1.0f);
    Steps(60);
    EXPECT_EQ(Joint2D::kLimitAtLower, slider->GetLimitState());
    EXPECT_NEAR(-1.0f, slider->GetJointTranslation(), 0.02f);

    JointMotor2D motor;
    // Equal to kJoint2DRadiansToDegrees, so kJoint2DDegreesToRadians turns it into 1. A factor
    // applied only when setting or only when reading would miss the expected speed.
    motor.m_MotorSpeed = 57.29578f;
    motor.m_MaximumMotorForce = 1000.0f;
    slider->SetMotor(motor);
    EXPECT_TRUE(slider->GetUseMotor());
    Steps(5);
    EXPECT_NEAR(57.29578f, slider->GetJointSpeed(), 0.5f) << "read with the factor it was set with";
    // The motor moves the body down against the reversed gravity, so it has to apply a force; its
    // sign is left open.
    EXPECT_GT(std::fabs(slider->GetMotorForce(0.02f)), 0.0f);
}

TEST_F(Joint2DTest, AWheelNeedsAConnectedBodyAndSpringsAlongItsSuspensionAxis)
{
    Rigidbody2D* car = BoxBody("Car", Vector3f(0.0f, 0.0f, 0.0f));
    WheelJoint2D* wheel = JointOn<WheelJoint2D>(car);
    EXPECT_EQ(nullptr, wheel->GetJoint()) << "no connected body, no joint";
    // The getters must cope with a missing joint, the normal state of a wheel until a body is
    // connected.
    EXPECT_EQ(0.0f, wheel->GetJointSpeed());
    EXPECT_EQ(0.0f, wheel->GetJointTranslation());

    Rigidbody2D* tyre = BoxBody("Tyre", Vector3f(0.0f, -1.0f, 0.0f));
    // One unit below the car's centre is the tyre's own centre, so the two anchors meet and the
    // spring starts unstretched.
    wheel->SetAnchor(Vector2f(0.0f, -1.0f));
    wheel->SetConnectedBody(PPtr<Rigidbody2D>(tyre));
    b2WheelJoint* joint = static_cast<b2WheelJoint*>(wheel->GetJoint());
    ASSERT_NE(nullptr, joint);
    EXPECT_NEAR(0.0f, joint->GetLocalAxisA().x, 1e-6f) << "suspension angle 90";
    EXPECT_NEAR(1.0f, joint->GetLocalAxisA().y, 1e-6f);
    // Two unit masses along the axis through both centres: half a unit moves.
    const float omega = 2.0f * 3.1415927f * 2.0f;
    // Two bodies of inverse mass 1 give 1 / (1 + 1) = 0.5. At 2 Hz omega is 12.566, so the
    // stiffness is 0.5 * 157.9 = 78.96 and the damping at ratio 0.7 is 8.796.
    EXPECT_NEAR(0.5f * omega * omega, joint->GetStiffness(), 1e-2f);
    EXPECT_NEAR(2.0f * 0.5f * 0.7f * omega, joint->GetDamping(), 1e-3f);

    JointSuspension2D suspension;
    suspension.m_Angle = 0.0f;
    suspension.m_Frequency = 0.0f;
    wheel->SetSuspension(suspension);
    // Box2D takes the axis only at creation, so the new angle means a new joint and the old
    // pointer must not be used.
    joint = static_cast<b2WheelJoint*>(wheel->GetJoint());
    ASSERT_NE(nullptr, joint);
    EXPECT_NEAR(1.0f, joint->GetLocalAxisA().x, 1e-6f);
    EXPECT_EQ(0.0f, joint->GetStiffness()) << "no spring";

    JointMotor2D motor;
    motor.m_MotorSpeed = 180.0f;
    motor.m_MaximumMotorForce = 1000.0f;
    wheel->SetMotor(motor);
    EXPECT_TRUE(wheel->GetUseMotor());
    // Read through the pointer fetched before SetMotor, which relies on a motor change reaching
    // the live joint without a rebuild.
    EXPECT_FLOAT_EQ(180.0f * 0.017453292f, joint->GetMotorSpeed());
    // Without gravity the car and tyre do not fall, and the motor alone sets the relative spin.
    car->SetGravityScale(0.0f);
    tyre->SetGravityScale(0.0f);
    Steps(10);
    EXPECT_NEAR(180.0f, wheel->GetJointSpeed(), 2.0f);
    EXPECT_EQ(0.0f, wheel->GetMotorTorque(0.00001f));
}

TEST_F(Joint2DTest, StoredShapesAndJointsMatchTheIndependentWriterAndLoadClamped)
{
    // Each note names one stored object, covering the default state of a type or one with its
    // fields changed.
    for (const char* note : { "reset edge", "edge of four points, a disabled trigger" })
        ExpectStoredBytesRoundTrip<EdgeCollider2D>(note, kShapesAndJoints);
    ExpectStoredBytesRoundTrip<PolygonCollider2D>("polygon of a ring and an empty path", kShapesAndJoints);
    for (const char* note : { "reset distance joint", "rope with every field set" })
        ExpectStoredBytesRoundTrip<DistanceJoint2D>(note, kShapesAndJoints);
    ExpectStoredBytesRoundTrip<SpringJoint2D>("reset spring", kShapesAndJoints);
    for (const char* note : { "reset hinge", "hinge with every field set" })
        ExpectStoredBytesRoundTrip<HingeJoint2D>(note, kShapesAndJoints);
    ExpectStoredBytesRoundTrip<SliderJoint2D>("reset slider", kShapesAndJoints);
    ExpectStoredBytesRoundTrip<WheelJoint2D>("reset wheel", kShapesAndJoints);

    // What the writer's reset objects hold is what Reset gives.
    {
        // These objects are never added to a game object, so no Box2D joint is built and only
        // their fields are compared.
        DistanceJoint2D* reset = Create<DistanceJoint2D>();
        reset->Reset();
        DistanceJoint2D* stored = Create<DistanceJoint2D>();
        ReadObjectFromBuffer(*stored, Stored2DObject("reset distance joint", kShapesAndJoints).bytes);
        EXPECT_EQ(reset->GetDistance(), stored->GetDistance());
        HingeJoint2D* hinge = Create<HingeJoint2D>();
        hinge->Reset();
        EXPECT_EQ(359.0f, hinge->GetLimits().m_UpperAngle);
        EXPECT_EQ(10000.0f, hinge->GetMotor().m_MaximumMotorForce);
        WheelJoint2D* wheel = Create<WheelJoint2D>();
        wheel->Reset();
        EXPECT_FLOAT_EQ(0.7f, wheel->GetSuspension().m_DampingRatio);
        EXPECT_EQ(90.0f, wheel->GetSuspension().m_Angle);
    }

    const SerializedFixtureObject edge = Stored2DObject("edge of four points, a disabled trigger", kShapesAndJoints);
    EdgeCollider2D* line = Create<EdgeCollider2D>();
    ReadObjectFromBuffer(*line, edge.bytes);
    ASSERT_EQ(4, line->GetPointCount());
    // The expected point comes from the recorded facts and not from a literal, so the reader is
    // checked against values it did not produce.
    EXPECT_EQ(JointVector(JointFacts(edge)["points"][2]), line->GetPoints()[2]);
    EXPECT_TRUE(line->GetIsTrigger());
    EXPECT_FALSE(line->GetEnabled());

    const SerializedFixtureObject ring = Stored2DObject("polygon of a ring and an empty path", kShapesAndJoints);
    PolygonCollider2D* polygon = Create<PolygonCollider2D>();
    ReadObjectFromBuffer(*polygon, ring.bytes);
    const nlohmann::json paths = JointFacts(ring)["paths"];
    // The counts are asserted before anything is indexed, and they include the empty path, which
    // must be kept and not skipped.
    ASSERT_EQ(paths.size(), polygon->GetPaths().GetPathCount());
    for (size_t i = 0; i < paths.size(); i++)
    {
        ASSERT_EQ(paths[i].size(), polygon->GetPaths().GetPath(i).size());
        for (size_t k = 0; k < paths[i].size(); k++)
            EXPECT_EQ(JointVector(paths[i][k]), polygon->GetPaths().GetPath(i)[k]);
    }

    const SerializedFixtureObject rope = Stored2DObject("rope with every field set", kShapesAndJoints);
    DistanceJoint2D* loadedRope = Create<DistanceJoint2D>();
    ReadObjectFromBuffer(*loadedRope, rope.bytes);
    EXPECT_TRUE(loadedRope->GetCollideConnected());
    EXPECT_FALSE(loadedRope->GetEnabled());
    EXPECT_EQ(JointVector(JointFacts(rope)["anchor"]), loadedRope->GetAnchor());
    EXPECT_EQ(JointVector(JointFacts(rope)["connected_anchor"]), loadedRope->GetConnectedAnchor());
    EXPECT_EQ(2.5f, loadedRope->GetDistance());
    EXPECT_TRUE(loadedRope->GetMaxDistanceOnly());

    const SerializedFixtureObject wildDistance = Stored2DObject("distance joint out of range", kShapesAndJoints);
    DistanceJoint2D* clampedDistance = Create<DistanceJoint2D>();
    ReadObjectFromBuffer(*clampedDistance, wildDistance.bytes);
    // Reading is followed by an explicit call, because the ranges are enforced there. The facts of
    // the out-of-range objects hold the values expected after it, not the raw ones.
    clampedDistance->CheckConsistency();
    EXPECT_EQ(JointVector(JointFacts(wildDistance)["anchor"]), clampedDistance->GetAnchor());
    EXPECT_EQ(JointVector(JointFacts(wildDistance)["connected_anchor"]), clampedDistance->GetConnectedAnchor());
    EXPECT_EQ(JointFacts(wildDistance)["distance"].get<float>(), clampedDistance->GetDistance());

    const SerializedFixtureObject wildSpring = Stored2DObject("spring out of range", kShapesAndJoints);
    SpringJoint2D* spring = Create<SpringJoint2D>();
    ReadObjectFromBuffer(*spring, wildSpring.bytes);
    spring->CheckConsistency();
    EXPECT_EQ(JointFacts(wildSpring)["distance"].get<float>(), spring->GetDistance());
    EXPECT_EQ(JointFacts(wildSpring)["damping_ratio"].get<float>(), spring->GetDampingRatio()) << "3 becomes 1";
    EXPECT_EQ(JointFacts(wildSpring)["frequency"].get<float>(), spring->GetFrequency());

    const SerializedFixtureObject setHinge = Stored2DObject("hinge with every field set", kShapesAndJoints);
    const SerializedFixtureObject wildHinge = Stored2DObject("hinge out of range", kShapesAndJoints);
    // The hinge within its ranges goes through the same checks, so CheckConsistency must also
    // leave good values alone.
    for (const SerializedFixtureObject* stored : { &setHinge, &wildHinge })
    {
        HingeJoint2D* hinge = Create<HingeJoint2D>();
        ReadObjectFromBuffer(*hinge, stored->bytes);
        hinge->CheckConsistency();
        const nlohmann::json facts = JointFacts(*stored);
        EXPECT_EQ(JointVector(facts["motor"]), Vector2f(hinge->GetMotor().m_MotorSpeed, hinge->GetMotor().m_MaximumMotorForce)) << stored->note;
        EXPECT_EQ(JointVector(facts["limits"]), Vector2f(hinge->GetLimits().m_LowerAngle, hinge->GetLimits().m_UpperAngle)) << stored->note;
        // The facts may leave a flag out, which then counts as false.
        EXPECT_EQ(facts.value("use_motor", false), hinge->GetUseMotor()) << stored->note;
        EXPECT_EQ(facts.value("use_limits", false), hinge->GetUseLimits()) << stored->note;
    }

    const SerializedFixtureObject crossed = Stored2DObject("slider with its limits crossed", kShapesAndJoints);
    SliderJoint2D* slider = Create<SliderJoint2D>();
    ReadObjectFromBuffer(*slider, crossed.bytes);
    slider->CheckConsistency();
    EXPECT_EQ(JointFacts(crossed)["angle"].get<float>(), slider->GetAngle());
    EXPECT_EQ(JointVector(JointFacts(crossed)["motor"]), Vector2f(slider->GetMotor().m_MotorSpeed, slider->GetMotor().m_MaximumMotorForce));
    // The facts give the limits as the slider holds them after CheckConsistency, so this covers
    // the load path of the ordering that SetLimits showed above.
    EXPECT_EQ(JointVector(JointFacts(crossed)["limits"]),
              Vector2f(slider->GetLimits().m_LowerTranslation, slider->GetLimits().m_UpperTranslation));
    EXPECT_TRUE(slider->GetUseMotor());
    EXPECT_TRUE(slider->GetUseLimits());

    const SerializedFixtureObject wildWheel = Stored2DObject("wheel out of range", kShapesAndJoints);
    WheelJoint2D* wheel = Create<WheelJoint2D>();
    ReadObjectFromBuffer(*wheel, wildWheel.bytes);
    wheel->CheckConsistency();
    const nlohmann::json suspension = JointFacts(wildWheel)["suspension"];
    // The recorded array runs damping ratio, frequency, angle; an index out of step would compare
    // the wrong fields.
    EXPECT_EQ(suspension[0].get<float>(), wheel->GetSuspension().m_DampingRatio);
    EXPECT_EQ(suspension[1].get<float>(), wheel->GetSuspension().m_Frequency);
    EXPECT_EQ(suspension[2].get<float>(), wheel->GetSuspension().m_Angle);
    EXPECT_TRUE(wheel->GetUseMotor());
}
