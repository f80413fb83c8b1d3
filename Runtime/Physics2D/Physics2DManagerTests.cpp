/*
 * Checks the manager against a real Box2D world: tests step it and then compare each body's pose
 * with its transform, the depth and interpolation lists or the message bits. The filter test uses
 * bare Box2D bodies and attaches colliders to their fixtures by hand, while the pair test calls
 * the ignore table directly. Several expectations depend on the number of steps taken, because a
 * body joins the interpolation list in one step and has a previous pose from the next.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Tests/Support/Physics2DTestFixture.h"

namespace
{
    // Turns degrees into the radians the Euler functions work in: 30 becomes about 0.524.
    const float kDegrees = 0.017453292f;

    // The list is circular, so the walk ends on meeting the head again; an empty list gives false
    // at once.
    bool InList(const Rigidbody2DListNode& head, const Rigidbody2D* rigidbody)
    {
        for (const Rigidbody2DListNode* node = head.next; node != &head; node = node->next)
        {
            if (node->rigidbody == rigidbody)
                return true;
        }
        return false;
    }

    // Zero-based place in the list, or -1 when the body is not in it. Comparing two results is
    // meaningful just when both bodies were found.
    int IndexInList(const Rigidbody2DListNode& head, const Rigidbody2D* rigidbody)
    {
        int index = 0;
        for (const Rigidbody2DListNode* node = head.next; node != &head; node = node->next, index++)
        {
            if (node->rigidbody == rigidbody)
                return index;
        }
        return -1;
    }

    // A one by one box, since SetAsBox takes half extents. Box2D clones the shape, so the local
    // one may go out of scope; the body owns the fixture. Its user data stays zero, which the
    // filter test relies on for its first checks.
    b2Fixture* BoxFixture(b2Body* body, bool sensor)
    {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef definition;
        definition.shape = &box;
        definition.isSensor = sensor;
        definition.density = 1.0f;
        return body->CreateFixture(&definition);
    }
}

class Physics2DManagerTest : public Physics2DTest
{
protected:
    // The body is created straight in the world with no Rigidbody2D behind it, so the manager does
    // not list it and the test must destroy it.
    b2Body* MakeBody(b2BodyType type)
    {
        b2BodyDef definition;
        definition.type = type;
        return World().CreateBody(&definition);
    }

    // A collider stand-in with a game object on the layer, for the filter and the ignored pairs.
    Collider2D* MakeCollider(const char* name, int layer = 0)
    {
        GameObject* gameObject = MakeGameObject(name);
        gameObject->SetLayer(layer);
        return Add<BoxCollider2D>(gameObject);
    }
};

TEST_F(Physics2DManagerTest, AParentIsWrittenBeforeItsChildAndTheChildsOwnPoseWins)
{
    Rigidbody2D* parent = BodyAt("Parent", Vector3f(0.0f, 5.0f, 2.0f));
    Rigidbody2D* child = BodyAt("Child", Vector3f(1.0f, 5.0f, 3.0f), parent->GetGameObject());
    // The child stays where it is: were the parent written after it, the child's transform would
    // fall with the parent's.
    child->SetGravityScale(0.0f);
    EXPECT_TRUE(InList(Manager().GetDepthList(0), parent));
    EXPECT_TRUE(InList(Manager().GetDepthList(1), child));
    for (int i = 0; i < 5; i++)
        Step();
    const Vector3f parentPosition = TransformOf(parent->GetGameObject())->GetPosition();
    const Vector3f childPosition = TransformOf(child->GetGameObject())->GetPosition();
    EXPECT_LT(parentPosition.y, 5.0f);
    // The parent has fallen, and its transform agrees with its body, so the change came through
    // the write-back.
    EXPECT_FLOAT_EQ(parent->GetBody()->GetPosition().y, parentPosition.y);
    EXPECT_FLOAT_EQ(2.0f, parentPosition.z) << "z is the depth and is kept";
    EXPECT_FLOAT_EQ(1.0f, childPosition.x);
    EXPECT_FLOAT_EQ(5.0f, childPosition.y);
    EXPECT_FLOAT_EQ(3.0f, childPosition.z);
}

TEST_F(Physics2DManagerTest, BodiesDeeperThanSixtyTwoLevelsShareTheLastDepthList)
{
    GameObject* top = MakeGameObject("Level0");
    GameObject* parent = top;
    Rigidbody2D* at62 = nullptr;
    Rigidbody2D* at63 = nullptr;
    // Builds a chain in which the body at 62 gets the last unshared list and the one at 63 the
    // shared one. The third body is added after the loop, when parent is the level at depth 70.
    for (int depth = 1; depth <= 70; depth++)
    {
        GameObject* level = Placed("Level", Vector3f(0.0f, 10.0f, 0.0f), parent);
        if (depth == 62)
            at62 = Add<Rigidbody2D>(level);
        if (depth == 63)
            at63 = Add<Rigidbody2D>(level);
        parent = level;
    }
    Rigidbody2D* deepest = Add<Rigidbody2D>(parent);
    ASSERT_EQ(70, TransformOf(parent)->GetDepth());
    EXPECT_TRUE(InList(Manager().GetDepthList(62), at62));
    EXPECT_TRUE(InList(Manager().GetDepthList(63), at63));
    EXPECT_TRUE(InList(Manager().GetDepthList(63), deepest));
    // List 63 mixes depths, so writing ancestors first depends here on the order of adding.
    EXPECT_LT(IndexInList(Manager().GetDepthList(63), at63), IndexInList(Manager().GetDepthList(63), deepest)) << "in insertion order";
    Step();
    // The ancestors' bodies fall too and drag this transform with them; it matches its own body
    // because it is written after them.
    EXPECT_FLOAT_EQ(deepest->GetBody()->GetPosition().y, TransformOf(parent)->GetPosition().y) << "the deepest is written last and keeps its pose";
}

TEST_F(Physics2DManagerTest, TheWriteBackKeepsATiltAboutXAndSleepingBodiesAreNotWritten)
{
    Rigidbody2D* tilted = BodyAt("Tilted", Vector3f(0.0f, 0.0f, 0.0f));
    // The tilt makes the quaternion's x non-zero, which sends the write-back through Euler angles
    // instead of the plain turn about z.
    TransformOf(tilted->GetGameObject())->SetRotation(EulerToQuaternion(Vector3f(30.0f * kDegrees, 0.0f, 0.0f)));
    // Gives the body a z angle to write, so the test sees that angle change while the tilt stays.
    // The tolerance below allows for the trip through a quaternion.
    tilted->GetBody()->SetAngularVelocity(1.0f);
    Step();
    const Vector3f euler = QuaternionToEuler(TransformOf(tilted->GetGameObject())->GetRotation());
    EXPECT_NEAR(30.0f * kDegrees, euler.x, 1e-5f);
    EXPECT_NEAR(tilted->GetBody()->GetAngle(), euler.z, 1e-5f);
    EXPECT_GT(euler.z, 0.0f);

    GameObject* sleeper = Placed("Sleeper", Vector3f(4.0f, 4.0f, 0.0f));
    Rigidbody2D* asleep = Add<Rigidbody2D>(sleeper);
    asleep->Sleep();
    // Moves the body without waking it, as the assertion confirms. Body and transform now
    // disagree, (9, 9) against (4, 4), so a write-back would show.
    asleep->GetBody()->SetTransform(b2Vec2(9.0f, 9.0f), 0.0f);
    ASSERT_FALSE(asleep->GetBody()->IsAwake());
    Step();
    EXPECT_EQ(Vector3f(4.0f, 4.0f, 0.0f), TransformOf(sleeper)->GetPosition());
}

TEST_F(Physics2DManagerTest, ABodyLeftAtANonFinitePoseIsPutBackAtTheOrigin)
{
    Rigidbody2D* lost = BodyAt("Lost", Vector3f(1.0f, 2.0f, 7.0f));
    const float infinity = std::numeric_limits<float>::infinity();
    // Both position and velocity are made infinite, so the step cannot bring the body back to a
    // finite pose by itself.
    lost->GetBody()->SetTransform(b2Vec2(infinity, infinity), 0.0f);
    lost->GetBody()->SetLinearVelocity(b2Vec2(infinity, 3.0f));
    Step();
    EXPECT_EQ(0.0f, lost->GetBody()->GetPosition().x);
    EXPECT_EQ(0.0f, lost->GetBody()->GetPosition().y);
    // The write-back sets no velocity itself; the zeros come from resetting the body's pose.
    EXPECT_EQ(0.0f, lost->GetBody()->GetLinearVelocity().x);
    EXPECT_EQ(0.0f, lost->GetBody()->GetLinearVelocity().y);
    // Depth 7 survives because the write-back replaces just x and y.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 7.0f), TransformOf(lost->GetGameObject())->GetPosition());
}

TEST_F(Physics2DManagerTest, ABodyCoversAtMostTheSolversTwoUnitsInOneStep)
{
    // Box2D 2.4.1 fixes its largest translation per step at 2 units.
    Rigidbody2D* fast = BodyAt("Fast", Vector3f(0.0f, 0.0f, 0.0f));
    fast->SetGravityScale(0.0f);
    // At a step of 0.02 seconds this speed would cover 10 units. Gravity is off so that the whole
    // permitted translation lies along x.
    fast->SetVelocity(Vector2f(500.0f, 0.0f));
    Step();
    EXPECT_NEAR(2.0f, fast->GetPosition().x, 1e-4f);
    EXPECT_FLOAT_EQ(100.0f, m_Settings->GetMaxTranslationSpeed()) << "the setting is kept as set";
}

TEST_F(Physics2DManagerTest, InterpolationShowsThePreviousPoseJustAfterAStepAndTheCurrentOneLater)
{
    MessageHandler& handler = GetMessageHandler();
    Rigidbody2D* plain = BodyAt("Plain", Vector3f(0.0f, 0.0f, 0.0f));
    // With no interpolating body nothing is written and no message bit is touched.
    Step();
    // Cleared by hand to make the early return visible: had Interpolate gone on, it would have
    // switched the bit on at its end.
    handler.SetMessageCallbackEnabled(kClassID_Rigidbody2D, kOnTransformChanged.messageID, false);
    const Vector3f before = TransformOf(plain->GetGameObject())->GetPosition();
    m_Time->SetCurTime(0.01);
    Manager().Interpolate();
    EXPECT_FALSE(handler.HasMessageCallback(kClassID_Rigidbody2D, kOnTransformChanged.messageID)) << "left as it was";
    handler.SetMessageCallbackEnabled(kClassID_Rigidbody2D, kOnTransformChanged.messageID, true);
    EXPECT_EQ(before, TransformOf(plain->GetGameObject())->GetPosition());

    Rigidbody2D* smooth = BodyAt("Smooth", Vector3f(0.0f, 10.0f, 1.0f));
    smooth->SetInterpolation(Rigidbody2D::kInterpolate);
    Step(); // joins the interpolation list
    ASSERT_TRUE(InList(Manager().GetInterpolationList(), smooth));
    // The pose after the first step is what the second step records as the previous one, so it is
    // the value expected at the start of the blend.
    const float startY = smooth->GetBody()->GetPosition().y;
    Step();
    ASSERT_TRUE(smooth->GetInterpolationState().hasPreviousPose);
    Transform* transform = TransformOf(smooth->GetGameObject());
    // Puts the current time no later than the last fixed step, so the blend factor is clamped to
    // 0.
    m_Time->SetCurTime(0.0);
    Manager().Interpolate();
    EXPECT_FLOAT_EQ(startY, transform->GetPosition().y) << "just after a step: the previous pose";
    EXPECT_FLOAT_EQ(1.0f, transform->GetPosition().z);
    // Each Interpolate call sets the transform, just as a script would; losing the previous pose
    // here would end the smoothing after one frame.
    EXPECT_TRUE(smooth->GetInterpolationState().hasPreviousPose) << "the manager's own writes keep the previous pose";
    // Far more than one fixed step later, the factor is clamped to 1 and the transform stops at
    // the body's pose instead of running past it.
    m_Time->SetCurTime(1.0);
    Manager().Interpolate();
    EXPECT_FLOAT_EQ(smooth->GetBody()->GetPosition().y, transform->GetPosition().y) << "past a fixed step: the current pose";
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_Rigidbody2D, kOnTransformChanged.messageID));

    // A script move is a teleport: the previous pose goes.
    transform->SetPosition(Vector3f(5.0f, 5.0f, 1.0f));
    EXPECT_FALSE(smooth->GetInterpolationState().hasPreviousPose);
    // The move reaches the body at once, without a step in between.
    EXPECT_FLOAT_EQ(5.0f, smooth->GetBody()->GetPosition().x);
}

TEST_F(Physics2DManagerTest, TheFilterLetsPairsTouchOnlyWithADynamicBodyOrATrigger)
{
    ContactFilter2D filter;
    b2Body* kinematicA = MakeBody(b2_kinematicBody);
    b2Body* kinematicB = MakeBody(b2_kinematicBody);
    b2Body* dynamic = MakeBody(b2_dynamicBody);
    b2Fixture* a = BoxFixture(kinematicA, false);
    b2Fixture* b = BoxFixture(kinematicB, false);
    b2Fixture* sensor = BoxFixture(kinematicB, true);
    b2Fixture* moving = BoxFixture(dynamic, false);
    // No fixture has a collider yet, so body types and the sensor flag alone decide: two kinematic
    // bodies do not touch, but one sensor or one dynamic body is enough.
    EXPECT_FALSE(filter.ShouldCollide(a, b));
    EXPECT_TRUE(filter.ShouldCollide(a, sensor));
    EXPECT_TRUE(filter.ShouldCollide(a, moving));

    // With colliders: their enabled flags, their layers and the ignored pairs decide.
    Collider2D* first = MakeCollider("First", 8);
    Collider2D* second = MakeCollider("Second", 9);
    // The filter finds a fixture's collider through this pointer, so setting it by hand brings
    // layers, enabled flags and ignored pairs into play.
    a->GetUserData().pointer = reinterpret_cast<uintptr_t>(first);
    moving->GetUserData().pointer = reinterpret_cast<uintptr_t>(second);
    EXPECT_TRUE(filter.ShouldCollide(a, moving));
    m_Settings->IgnoreLayerCollision(8, 9, true);
    // The fixtures are passed the other way round, so the layer rule must hold in both orders.
    EXPECT_FALSE(filter.ShouldCollide(moving, a));
    m_Settings->IgnoreLayerCollision(8, 9, false);
    // Set as (second, first) and lifted below as (first, second): both must reach the same entry,
    // or the pair would stay ignored.
    Manager().IgnoreCollision(second, first, true);
    EXPECT_FALSE(filter.ShouldCollide(a, moving));
    Manager().IgnoreCollision(first, second, false);
    EXPECT_TRUE(filter.ShouldCollide(a, moving));
    second->SetEnabled(false);
    EXPECT_FALSE(filter.ShouldCollide(a, moving));
    // The pointers are cleared before the bodies go, so that destroying the fixtures finds no
    // collider behind them.
    a->GetUserData().pointer = 0;
    moving->GetUserData().pointer = 0;
    for (b2Body* body : { kinematicA, kinematicB, dynamic })
        World().DestroyBody(body);
}

TEST_F(Physics2DManagerTest, IgnoredPairsAreOneEntryEitherWayAndSelfOrNullPairsChangeNothing)
{
    Collider2D* a = MakeCollider("A");
    Collider2D* b = MakeCollider("B");
    Collider2D* c = MakeCollider("C");
    Manager().IgnoreCollision(a, b, true);
    EXPECT_TRUE(Manager().GetIgnoreCollision(b, a));
    EXPECT_TRUE(Manager().GetIgnoreCollision(a, b));
    // The swapped pair yields the same key and overwrites the entry, so the count stays at 1.
    Manager().IgnoreCollision(b, a, true);
    EXPECT_EQ(1u, Manager().GetIgnoredPairCount());

    Manager().IgnoreCollision(a, a, true);
    Manager().IgnoreCollision(a, nullptr, true);
    // Allowing a pair that was never ignored erases nothing and must not add an entry either.
    Manager().IgnoreCollision(a, c, false);
    EXPECT_EQ(1u, Manager().GetIgnoredPairCount());
    EXPECT_FALSE(Manager().GetIgnoreCollision(a, a));
    EXPECT_FALSE(Manager().GetIgnoreCollision(nullptr, a));
    EXPECT_FALSE(Manager().GetIgnoreCollision(a, c));

    Manager().IgnoreCollision(c, a, true);
    Manager().IgnoreCollision(b, c, true);
    // The table holds AB, AC and BC at this point. Removing A drops the first two, whichever side
    // of the entry A is stored on, and leaves BC.
    Manager().RemoveIgnoredCollisions(a);
    EXPECT_EQ(1u, Manager().GetIgnoredPairCount());
    EXPECT_TRUE(Manager().GetIgnoreCollision(c, b));
    Manager().IgnoreCollision(c, b, false);
    EXPECT_EQ(0u, Manager().GetIgnoredPairCount());
}
