/*
 * Exercises the rigid body component against a real Box2D world, mostly by setting something
 * through the component and reading it back from both the component and its b2Body. Bodies come
 * from the shared physics fixture, and a test that needs simulation calls Step, whose time step
 * the expected velocities take as 0.02 seconds. The cases cover mass data, clamping of bad input,
 * one-step kinematic moves, life without a body, transform changes, the serialized layout, root
 * motion and module shutdown. Component angles are mostly in degrees while Box2D's are in radians,
 * so many expectations convert between them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/Physics2DTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    // Needed for MoveRotation and the b2Body getters, which use radians, while SetRotation,
    // GetRotation and the angular velocity accessors use degrees.
    const float kRadiansPerDegree = 0.017453292f;

    // Goes through the message handler because the component's root motion handler is private. The
    // call hands over the caller's own record, so didApply can be read from it afterwards.
    void SendRootMotion(Rigidbody2D* rigidbody, RootMotionData& motion)
    {
        // The message is built with a null object and its value then overwritten with the record's
        // address, which the receiver must cast back to the same type.
        MessageData data = MessageData::ObjectPointer(nullptr, kMessageParameterAnimatorMove);
        data.value = reinterpret_cast<intptr_t>(&motion);
        GetMessageHandler().HandleMessage(rigidbody, kClassID_Rigidbody2D, kOnAnimatorMoveBuiltin.messageID, &data);
    }
}

class Rigidbody2DTest : public Physics2DTest
{
protected:
    Rigidbody2D* FloatingBody(const char* name, const Vector3f& position)
    {
        // Without gravity, a Step changes only what the test itself set in motion.
        Rigidbody2D* rigidbody = BodyAt(name, position);
        rigidbody->SetGravityScale(0.0f);
        return rigidbody;
    }
};

TEST_F(Rigidbody2DTest, MassIsTheFieldAndTheCentreAndInertiaComeFromTheNonTriggerShapes)
{
    Rigidbody2D* body = BodyAt("Body", Vector3f(0.0f, 0.0f, 0.0f));
    // Mass is held between 0.0001 and 1000000. NaN ends at the lower bound, so it can't reach
    // Box2D.
    body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, body->GetMass());
    body->SetMass(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.0001f, body->GetMass());
    body->SetMass(5e6f);
    EXPECT_FLOAT_EQ(1000000.0f, body->GetMass());

    // Two unit boxes, at x = 0 (density 1) and x = 2 (density 3): the centre lies at 1.5.
    AttachBox(body, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 1.0f);
    AttachBox(body, 0.5f, 0.5f, b2Vec2(2.0f, 0.0f), 3.0f);
    // Box2D works out mass from densities as fixtures are added, here 1 + 3 = 4. The field must
    // win with 5, while the centre stays density weighted: (1 * 0 + 3 * 2) / 4 = 1.5.
    body->SetMass(5.0f);
    EXPECT_FLOAT_EQ(5.0f, body->GetBody()->GetMass());
    EXPECT_FLOAT_EQ(1.5f, body->GetCenterOfMass().x);
    EXPECT_FLOAT_EQ(0.0f, body->GetCenterOfMass().y);
    // The shapes' own inertia about the centre (4 units of mass), scaled to the mass of 5.
    const float shapes = 1.0f / 6.0f + 1.5f * 1.5f + 3.0f * (1.0f / 6.0f + 0.5f * 0.5f);
    // A unit box has inertia 1/6 per unit of mass, and the boxes lie 1.5 and 0.5 from the centre.
    // That gives 2.4167 + 1.25 = 3.6667 for mass 4, and 4.5833 for mass 5.
    EXPECT_NEAR(shapes * 5.0f / 4.0f, body->GetInertia(), 1e-4f);
    // The component reports inertia about the centre of mass, but Box2D reports it about the body
    // origin, which adds mass times squared distance: 4.5833 + 5 * 2.25 = 15.8333.
    EXPECT_NEAR(body->GetInertia() + 5.0f * 1.5f * 1.5f, body->GetBody()->GetInertia(), 1e-3f);

    // A trigger has no say: mass 5, inertia 1, the centre at the origin.
    Rigidbody2D* trigger = BodyAt("Trigger", Vector3f(3.0f, 0.0f, 0.0f));
    // The box is off centre and has density, so any contribution from it would show in the centre
    // or the inertia.
    AttachBox(trigger, 1.0f, 1.0f, b2Vec2(0.5f, 0.5f), 2.0f, true);
    trigger->SetMass(5.0f);
    EXPECT_FLOAT_EQ(5.0f, trigger->GetBody()->GetMass());
    EXPECT_FLOAT_EQ(1.0f, trigger->GetInertia());
    EXPECT_EQ(0.0f, trigger->GetCenterOfMass().x);
    EXPECT_EQ(0.0f, trigger->GetCenterOfMass().y);
}

TEST_F(Rigidbody2DTest, FixedAngleHasNoInertiaAndIgnoresASetCentreUntilItIsTurnedOff)
{
    Rigidbody2D* body = BodyAt("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AttachBox(body, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 1.0f);
    body->SetFixedAngle(true);
    EXPECT_EQ(0.0f, body->GetInertia());
    // The centre is remembered but not applied while the angle is fixed, so the getter still
    // answers 0 here and 0.25 once rotation is allowed again.
    body->SetCenterOfMass(Vector2f(0.25f, 0.0f));
    EXPECT_EQ(0.0f, body->GetCenterOfMass().x);
    body->SetFixedAngle(false);
    EXPECT_FLOAT_EQ(0.25f, body->GetCenterOfMass().x) << "the override comes back";
    EXPECT_GT(body->GetInertia(), 0.0f);
    // Zero is raised to 0.0001, because zero inertia is how Box2D represents a body that can't
    // rotate.
    body->SetInertia(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, body->GetInertia());
    body->SetInertia(3.0f);
    EXPECT_FLOAT_EQ(3.0f, body->GetInertia());
}

TEST_F(Rigidbody2DTest, AFarOrNonFiniteCentreOfMassNeverAbortsBox2D)
{
    Rigidbody2D* body = BodyAt("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AttachBox(body, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 1.0f);
    // The largest mass gives the hardest case. Box2D subtracts mass times squared centre distance
    // from the inertia about the origin and asserts that the rest is positive. At a centre of
    // (1000000, 1000000) that product is 2e18, where neighbouring floats are about 1.4e11 apart,
    // so the box's own inertia of about 166667 would be rounded away.
    body->SetMass(1000000.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad component rejects the whole vector: the finite y of 1 isn't taken either.
    body->SetCenterOfMass(Vector2f(nan, 1.0f));
    EXPECT_EQ(0.0f, body->GetCenterOfMass().y) << "a non-finite centre is ignored";
    const struct
    {
        Vector2f given;
        Vector2f stored;
    } rows[] = { { Vector2f(1000000.0f, 1000000.0f), Vector2f(1000000.0f, 1000000.0f) },
                 { Vector2f(5e7f, -5e7f), Vector2f(1000000.0f, -1000000.0f) },
                 { Vector2f(12345.678f, 0.001f), Vector2f(12345.678f, 0.001f) } };
    for (const auto& row : rows)
    {
        body->SetCenterOfMass(row.given);
        // Compared exactly, because the centre must come back as given or clamped per component to
        // 1000000 either way, with no rounding from the mass calculation.
        EXPECT_EQ(row.stored.x, body->GetCenterOfMass().x);
        EXPECT_EQ(row.stored.y, body->GetCenterOfMass().y);
        EXPECT_GT(body->GetInertia(), 0.0f);
        Step();
    }
}

// Box2D asserts on a body made at a position or angle that is not finite: such a body starts at
// the origin, unturned, instead of ending the process.
TEST_F(Rigidbody2DTest, ABodyWhoseTransformIsNotFiniteStartsAtTheOrigin)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        Vector3f position;
        Vector3f parentScale;
        Quaternionf rotation;
    } rows[] = {
        { "a NaN position", Vector3f(nan, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Quaternionf::identity },
        { "an infinite position", Vector3f(0.0f, -infinity, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Quaternionf::identity },
        { "under an infinitely scaled parent", Vector3f(1.0f, 2.0f, 0.0f), Vector3f(infinity, 1.0f, 1.0f), Quaternionf::identity },
        { "a NaN rotation", Vector3f(3.0f, 4.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Quaternionf(nan, nan, nan, nan) },
    };
    for (const auto& row : rows)
    {
        GameObject* parent = Placed("Parent", Vector3f(0.0f, 0.0f, 0.0f));
        TransformOf(parent)->SetLocalScale(row.parentScale);
        GameObject* child = Placed("Body", Vector3f(0.0f, 0.0f, 0.0f), parent);
        TransformOf(child)->SetLocalPosition(row.position);
        TransformOf(child)->SetLocalRotation(row.rotation);
        // Added last, since the body takes its starting pose from the transform, and that pose
        // must already be the bad one.
        Rigidbody2D* body = Add<Rigidbody2D>(child);
        ASSERT_NE(nullptr, body->GetBody()) << row.what;
        const b2Vec2 at = body->GetBody()->GetPosition();
        const bool finite = std::isfinite(at.x) && std::isfinite(at.y);
        EXPECT_TRUE(finite && std::isfinite(body->GetBody()->GetAngle())) << row.what;
        // Only the NaN rotation row gets in here. Its x of 3 must survive, so a bad angle doesn't
        // discard a good position.
        if (std::isfinite(row.position.x) && std::isfinite(row.position.y) && std::isfinite(row.parentScale.x))
        {
            EXPECT_EQ(row.position.x, at.x) << row.what << ": a finite position is kept";
        }
        Step();
    }
}

TEST_F(Rigidbody2DTest, MovePositionReachesItsTargetInOneStepThenTheEarlierMotionReturns)
{
    Rigidbody2D* body = BodyAt("Mover", Vector3f(0.0f, 0.0f, 0.0f));
    body->SetDrag(0.5f);
    body->SetVelocity(Vector2f(0.0f, 2.0f));
    body->MovePosition(Vector2f(1.0f, 0.0f));
    // The move is made by velocity: 1 unit in a step of 0.02 seconds is 50 units per second.
    // Gravity scale and damping are zeroed meanwhile, as either would make the body miss its
    // target.
    EXPECT_FLOAT_EQ(50.0f, body->GetBody()->GetLinearVelocity().x);
    EXPECT_EQ(0.0f, body->GetBody()->GetGravityScale());
    EXPECT_EQ(0.0f, body->GetBody()->GetLinearDamping());
    EXPECT_FLOAT_EQ(2.0f, body->GetVelocity().y) << "the saved velocity answers while the move is pending";
    // Setting the velocity now changes what returns, not the move.
    body->SetVelocity(Vector2f(0.0f, 3.0f));
    EXPECT_FLOAT_EQ(50.0f, body->GetBody()->GetLinearVelocity().x);
    Step();
    EXPECT_NEAR(1.0f, body->GetPosition().x, 1e-5f);
    EXPECT_NEAR(0.0f, body->GetPosition().y, 1e-5f);
    // Once the step is over, the velocity set during the move, the gravity scale and the drag are
    // all back on the body. The y position stayed at 0 because the saved velocity took no part in
    // the step.
    EXPECT_EQ(0.0f, body->GetBody()->GetLinearVelocity().x);
    EXPECT_FLOAT_EQ(3.0f, body->GetBody()->GetLinearVelocity().y);
    EXPECT_EQ(1.0f, body->GetBody()->GetGravityScale());
    EXPECT_EQ(0.5f, body->GetBody()->GetLinearDamping());
}

TEST_F(Rigidbody2DTest, MoveRotationTakesTheShortWayRound)
{
    Rigidbody2D* body = FloatingBody("Turner", Vector3f(0.0f, 0.0f, 0.0f));
    body->SetAngularDrag(0.0f);
    body->SetRotation(170.0f);
    body->MoveRotation(-170.0f * kRadiansPerDegree);
    // From 170 to -170 degrees is -340 directly but +20 the short way. Turning 20 degrees in 0.02
    // seconds is 1000 degrees, or about 17.45 radians, per second.
    EXPECT_NEAR(20.0f * kRadiansPerDegree / 0.02f, body->GetBody()->GetAngularVelocity(), 1e-3f);
    Step();
    // The body's angle isn't wrapped, so turning past 180 reads 190 and not -170.
    EXPECT_NEAR(190.0f, body->GetRotation(), 1e-3f);
    EXPECT_EQ(0.0f, body->GetAngularVelocity());
}

TEST_F(Rigidbody2DTest, RotationAndPositionSettersClampAndMakingABodyKinematicStopsIt)
{
    Rigidbody2D* body = FloatingBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    // Angles are limited to 1000000 degrees either way, which is 17453.293 radians. NaN falls to
    // the lower limit, as it does for each position component below.
    body->SetRotation(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(-17453.293f, body->GetBody()->GetAngle());
    body->SetRotation(2e6f);
    EXPECT_FLOAT_EQ(17453.293f, body->GetBody()->GetAngle());
    body->SetRotation(90.0f);
    EXPECT_FLOAT_EQ(90.0f * kRadiansPerDegree, body->GetBody()->GetAngle());
    body->SetPosition(Vector2f(std::numeric_limits<float>::quiet_NaN(), 3e6f));
    EXPECT_EQ(-1000000.0f, body->GetPosition().x);
    EXPECT_EQ(1000000.0f, body->GetPosition().y);

    body->SetVelocity(Vector2f(4.0f, 1.0f));
    body->SetAngularVelocity(90.0f);
    EXPECT_FLOAT_EQ(90.0f, body->GetAngularVelocity());
    // Box2D keeps moving a kinematic body at whatever velocity it has, so the change of type must
    // clear both velocities or the body would drift in the next step.
    body->SetIsKinematic(true);
    EXPECT_EQ(b2_kinematicBody, body->GetBody()->GetType());
    EXPECT_EQ(0.0f, body->GetVelocity().x);
    EXPECT_EQ(0.0f, body->GetAngularVelocity());
    const Vector2f at = body->GetPosition();
    Step();
    EXPECT_EQ(at.x, body->GetPosition().x);
}

TEST_F(Rigidbody2DTest, AnInactiveObjectHasNoBodyAndAnswersZeroValues)
{
    Rigidbody2D* body = BodyAt("Body", Vector3f(2.0f, 3.0f, 0.0f));
    AttachBox(body, 0.5f, 0.5f, b2Vec2(0.5f, 0.0f), 1.0f);
    // The world's ground body and this one.
    EXPECT_EQ(2, World().GetBodyCount());
    body->GetGameObject()->Deactivate(0);
    EXPECT_EQ(nullptr, body->GetBody());
    EXPECT_EQ(1, World().GetBodyCount()) << "only the ground is left";
    EXPECT_EQ(0.0f, body->GetInertia());
    EXPECT_EQ(0.0f, body->GetCenterOfMass().x);
    EXPECT_EQ(0.0f, body->GetVelocity().x);
    // Having no body counts as awake, so these two getters stay opposites.
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_FLOAT_EQ(2.0f, body->GetPosition().x) << "the transform answers without a body";
    body->SetMass(3.0f);
    EXPECT_FLOAT_EQ(3.0f, body->GetMass()) << "the field keeps the value";
    // The list is circular, and a head whose next is itself is empty. The deactivated body must
    // not be the first entry at depth 0.
    EXPECT_FALSE(Manager().GetDepthList(0).next != &Manager().GetDepthList(0) && Manager().GetDepthList(0).next->rigidbody == body);

    body->GetGameObject()->Activate();
    ASSERT_NE(nullptr, body->GetBody());
    // Activation builds a new Box2D body from the component's fields, so the mass set while there
    // was none takes effect now.
    EXPECT_FLOAT_EQ(3.0f, body->GetBody()->GetMass());
    EXPECT_FLOAT_EQ(2.0f, body->GetBody()->GetPosition().x);
}

TEST_F(Rigidbody2DTest, AScriptMoveOfTheTransformMovesTheBodyAndEndsAPendingMove)
{
    Rigidbody2D* body = FloatingBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    body->MovePosition(Vector2f(2.0f, 0.0f));
    Transform* transform = TransformOf(body->GetGameObject());
    // No Step follows, so the body must take the new pose during this call. The pending move's 100
    // units per second must go too, or the next step would carry the body away from where the
    // script put it.
    transform->SetPosition(Vector3f(-3.0f, 1.0f, 4.0f));
    EXPECT_FLOAT_EQ(-3.0f, body->GetBody()->GetPosition().x);
    EXPECT_FLOAT_EQ(1.0f, body->GetBody()->GetPosition().y);
    EXPECT_FALSE(body->GetInterpolationState().movePositionPending);
    EXPECT_EQ(0.0f, body->GetBody()->GetLinearVelocity().x);
    transform->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 45.0f * kRadiansPerDegree)));
    EXPECT_NEAR(45.0f, body->GetRotation(), 1e-3f);
}

TEST_F(Rigidbody2DTest, TheStoredFormMatchesTheIndependentWriterAndLoadsClamped)
{
    Rigidbody2D* body = Create<Rigidbody2D>();
    body->Reset();
    TypeTree tree;
    GenerateTypeTree(*body, tree);
    EXPECT_EQ("Rigidbody2D", tree.m_Type);
    const struct
    {
        const char* name;
        const char* type;
        int size;
    } fields[] = { { "m_GameObject", "PPtr<GameObject>", 8 }, { "m_Mass", "float", 4 }, { "m_LinearDrag", "float", 4 },
                   { "m_AngularDrag", "float", 4 }, { "m_GravityScale", "float", 4 }, { "m_FixedAngle", "bool", 1 },
                   { "m_IsKinematic", "bool", 1 }, { "m_Interpolate", "UInt8", 1 }, { "m_SleepingMode", "UInt8", 1 },
                   { "m_CollisionDetection", "UInt8", 1 } };
    // Must hold before the loop, which advances the child iterator once per expected field without
    // checking for the end. The fields are compared in stored order.
    ASSERT_EQ(sizeof(fields) / sizeof(fields[0]), tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const auto& field : fields)
    {
        EXPECT_EQ(field.name, child->m_Name);
        EXPECT_EQ(field.type, child->m_Type) << field.name;
        EXPECT_EQ(field.size, child->m_ByteSize) << field.name;
        ++child;
    }

    for (const char* note : { "reset body", "body with every field set" })
        ExpectStoredBytesRoundTrip<Rigidbody2D>(note);
    const SerializedFixtureObject set = Stored2DObject("body with every field set");
    const nlohmann::json every = nlohmann::json::parse(set.entry)["physics"];
    Rigidbody2D* full = Create<Rigidbody2D>();
    ReadObjectFromBuffer(*full, set.bytes);
    EXPECT_EQ(every["gravity_scale"].get<float>(), full->GetGravityScale());
    EXPECT_TRUE(full->GetFixedAngle());
    EXPECT_TRUE(full->GetIsKinematic());
    EXPECT_EQ(every["interpolate"].get<int>(), full->GetInterpolation());
    EXPECT_EQ(every["sleeping"].get<int>(), full->GetSleepMode());

    const SerializedFixtureObject wild = Stored2DObject("body out of range");
    const nlohmann::json facts = nlohmann::json::parse(wild.entry)["physics"];
    Rigidbody2D* clamped = Create<Rigidbody2D>();
    ReadObjectFromBuffer(*clamped, wild.bytes);
    // Brings the out-of-range values just read into range. The expected results come from the
    // fixture's own record, not from limits repeated here.
    clamped->CheckConsistency();
    EXPECT_EQ(facts["mass"].get<float>(), clamped->GetMass());
    EXPECT_EQ(facts["linear_drag"].get<float>(), clamped->GetDrag());
    EXPECT_EQ(facts["interpolate"].get<int>(), clamped->GetInterpolation());
    EXPECT_EQ(facts["sleeping"].get<int>(), clamped->GetSleepMode());
    EXPECT_EQ(facts["detection"].get<int>(), clamped->GetCollisionDetectionMode());
}

TEST_F(Rigidbody2DTest, RootMotionMovesKinematicBodiesKeepsFallingOnesFallingAndIsConsumedOnce)
{
    m_Time->SetCurTime(0.0);
    // Two settings of the clock make a frame of 0.1 seconds, by which root motion divides a
    // displacement to get a velocity.
    m_Time->SetCurTime(0.1);
    Rigidbody2D* kinematic = BodyAt("Kinematic", Vector3f(1.0f, 1.0f, 0.0f));
    kinematic->SetIsKinematic(true);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.5f, -0.25f, 9.0f);
    motion.targetRotation = EulerToQuaternion(Vector3f(0.0f, 0.0f, 30.0f * kRadiansPerDegree));
    SendRootMotion(kinematic, motion);
    // A kinematic body is placed directly: 1 + 0.5 and 1 - 0.25, with no step needed.
    EXPECT_FLOAT_EQ(1.5f, kinematic->GetBody()->GetPosition().x);
    EXPECT_FLOAT_EQ(0.75f, kinematic->GetBody()->GetPosition().y);
    EXPECT_NEAR(30.0f * kRadiansPerDegree, kinematic->GetBody()->GetAngle(), 1e-5f);
    EXPECT_EQ(1, motion.didApply);
    // The record still has didApply set from the first send. Applied again, it would put x at 2.
    SendRootMotion(kinematic, motion);
    EXPECT_FLOAT_EQ(1.5f, kinematic->GetBody()->GetPosition().x) << "a consumed record is left alone";

    Rigidbody2D* falling = BodyAt("Falling", Vector3f(0.0f, 5.0f, 0.0f));
    falling->SetVelocity(Vector2f(0.0f, -4.0f));
    RootMotionData walk;
    walk.deltaPosition = Vector3f(0.2f, 0.3f, 0.0f);
    // The weight chooses the vertical velocity: 1 keeps the body's -4, and 0 takes the animation's
    // 0.3 / 0.1 = 3. Horizontal velocity comes from the animation here.
    walk.gravityWeight = 1.0f;
    SendRootMotion(falling, walk);
    EXPECT_FLOAT_EQ(2.0f, falling->GetBody()->GetLinearVelocity().x) << "0.2 over the frame's 0.1 s";
    EXPECT_FLOAT_EQ(-4.0f, falling->GetBody()->GetLinearVelocity().y) << "gravity weight 1 keeps the vertical velocity";
    EXPECT_EQ(1, walk.didApply);

    // A fresh record is needed, because the previous one is already marked as applied.
    RootMotionData carried;
    carried.deltaPosition = Vector3f(0.0f, 0.3f, 0.0f);
    carried.gravityWeight = 0.0f;
    SendRootMotion(falling, carried);
    EXPECT_FLOAT_EQ(3.0f, falling->GetBody()->GetLinearVelocity().y) << "gravity weight 0 takes the animation's";
}

TEST_F(Rigidbody2DTest, TheModuleCanGoWhileBodiesLiveAndTheyLetGoOfIt)
{
    Rigidbody2D* body = BodyAt("Survivor", Vector3f(0.0f, 0.0f, 0.0f));
    AttachBox(body, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 1.0f);
    // The world takes its Box2D bodies with it, so the component must drop its pointer and leave
    // the manager's list. The calls below then run with no body and no module.
    CleanupPhysics2DModule();
    EXPECT_EQ(nullptr, body->GetBody());
    EXPECT_FALSE(body->GetDepthNode().IsInList());
    body->SetMass(2.0f);
    body->AddForce(Vector2f(1.0f, 0.0f), Rigidbody2D::kImpulse);
    DestroySingleObject(body->GetGameObject());
    // Comes after the object is destroyed, so that the component's destruction also runs without a
    // module, and leaves the module running again when the test ends.
    InitializePhysics2DModule();
}
