/*
 * Runs the 2D colliders in a Box2D world and checks where their fixtures land, which shapes are
 * refused and which contact messages arrive. SetUp installs script message hooks, so a contact
 * message for a listening object passes through HandleScripted and Listen into the shared
 * HeardMessages list, which tests count after stepping and clear between phases. OnHeard lets a
 * test act from inside a delivery. The edge and polygon tests further down judge the built chains
 * and convex pieces by their geometry.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonMath2D.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics2DTestFixture.h"

namespace
{
    // One delivered message, copied by value: the names are strings, so an entry can still be read
    // after its objects are destroyed. For trigger messages points stays 0 and the normal is not
    // filled from a record.
    struct Heard
    {
        std::string message;
        std::string receiver;
        std::string other;
        Vector2f normal;
        int points;
    };

    // The list is a function static and so lives on from one test to the next, which is why SetUp
    // clears it.
    std::vector<Heard>& HeardMessages()
    {
        static std::vector<Heard> heard;
        return heard;
    }

    // Set by a test: runs inside the listener's delivery.
    std::function<void()>& OnHeard()
    {
        static std::function<void()> action;
        return action;
    }

    void Listen(Object* receiver, int messageID, MessageData* data)
    {
        Heard heard;
        heard.message = GetMessageHandler().MessageIDToName(messageID);
        heard.receiver = static_cast<Duroz::Component*>(receiver)->GetName();
        heard.points = 0;
        // The payload has two forms: collision messages carry a record of the pair, trigger
        // messages carry the other collider itself. Reading one as the other would cast to the
        // wrong type.
        if (data->parameterClassID == kMessageParameterCollision2D)
        {
            const Collision2DRecord* record = reinterpret_cast<const Collision2DRecord*>(data->value);
            const Collider2D* other = record->deliverToA ? record->colliderB : record->colliderA;
            heard.other = other->GetName();
            // The record's normal runs from A to B, and it is turned so that the receiver sees it
            // pointing from the other collider to itself. With the ground as A under a box as B
            // the record holds (0, 1): the box hears (0, 1) and the ground (0, -1).
            const float sign = record->deliverToA ? -1.0f : 1.0f;
            heard.normal = Vector2f(sign * record->normal.x, sign * record->normal.y);
            heard.points = record->pointCount;
        }
        else
        {
            heard.other = reinterpret_cast<Collider2D*>(data->value)->GetName();
        }
        // Stored before the action runs, so an action can find the message it is reacting to; a
        // list size of 1 means the first delivery.
        HeardMessages().push_back(heard);
        if (OnHeard())
            OnHeard()();
    }

    // Messages reach game objects through one of their components: a script behaviour, whose
    // bridge hooks the tests fill.
    const int kListenerClass = kClassID_MonoBehaviour;

    bool Is2DContactMessage(int messageID)
    {
        for (const MessageIdentifier* message : { &kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D, &kOnTriggerEnter2D,
                                                  &kOnTriggerStay2D, &kOnTriggerExit2D })
        {
            if (message->messageID == messageID)
                return true;
        }
        return false;
    }

    void HandleScripted(Object* receiver, int messageID, MessageData* data)
    {
        if (Is2DContactMessage(messageID))
            Listen(receiver, messageID, data);
    }

    // Answers for the same set of messages that HandleScripted acts on, through the shared
    // Is2DContactMessage, so that the two hooks cannot drift apart.
    bool CanHandleScripted(Object*, int messageID, MessageData*)
    {
        return Is2DContactMessage(messageID);
    }

    // Gives -1 when the listener holds no record of the pair, which keeps that case apart from a
    // trigger's record with 0 points.
    int ListenerRecordPoints(const Collider2D* a, const Collider2D* b)
    {
        const Collision2DRecord* record = GetCollisionListener2D().FindRecord(a, b);
        return record != nullptr ? record->pointCount : -1;
    }

    // Counts the heard messages of one name; an empty receiver counts them for whichever object
    // heard them.
    int Count(const std::string& message, const std::string& receiver = "")
    {
        int count = 0;
        for (const Heard& heard : HeardMessages())
        {
            if (heard.message == message && (receiver.empty() || heard.receiver == receiver))
                count++;
        }
        return count;
    }
}

class Collider2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        // HandleScripted receives the messages and CanHandleScripted tells which ones are wanted.
        // Together they stand in for the script side, so no real script is needed.
        SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HandleScripted, &CanHandleScripted });
        HeardMessages().clear();
        OnHeard() = nullptr;
    }

    void TearDown() override
    {
        // The action is static and may hold pointers captured by the test, so it is dropped before
        // the base class tears the scene down.
        OnHeard() = nullptr;
        Physics2DTest::TearDown();
    }

    // An object whose contact messages are recorded. Without the added behaviour there is no
    // component to receive them, and Count would stay at 0 for its name.
    GameObject* Listening(const char* name, const Vector3f& position, GameObject* parent = nullptr)
    {
        GameObject* gameObject = Placed(name, position, parent);
        AddComponent(*gameObject, kListenerClass, nullptr);
        return gameObject;
    }

    BoxCollider2D* Box(GameObject* gameObject, const Vector2f& size)
    {
        BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
        box->SetSize(size);
        return box;
    }

    // A falling box over a wide static ground box.
    void DropOnGround(Rigidbody2D*& body, BoxCollider2D*& falling, BoxCollider2D*& ground)
    {
        // The ground's top lies at y = 0.5 and the falling box's underside at 1.2 - 0.5 = 0.7, so
        // the box starts 0.2 clear and its first contact comes from the fall. The ground has no
        // rigidbody and its fixture goes on the ground body; the falling box moves to its own body
        // when the rigidbody is added.
        GameObject* groundObject = Listening("Ground", Vector3f(0.0f, 0.0f, 0.0f));
        ground = Box(groundObject, Vector2f(10.0f, 1.0f));
        GameObject* fallingObject = Listening("Falling", Vector3f(0.0f, 1.2f, 0.0f));
        falling = Box(fallingObject, Vector2f(1.0f, 1.0f));
        body = Add<Rigidbody2D>(fallingObject);
    }

    static int Steps(int count)
    {
        for (int i = 0; i < count; i++)
            Step();
        return count;
    }
};

// Follows one collider through three situations: on an ancestor's body, at a new offset on that
// body, and on the ground body after the rigidbody is destroyed.
TEST_F(Collider2DTest, FixturesGoOnTheNearestBodyOrOnTheGround)
{
    GameObject* parent = Placed("Parent", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody2D* body = Add<Rigidbody2D>(parent);
    GameObject* child = Placed("Child", Vector3f(1.0f, 5.0f, 0.0f), parent);
    BoxCollider2D* childBox = Box(child, Vector2f(1.0f, 1.0f));
    ASSERT_EQ(1, childBox->GetShapeCount());
    EXPECT_EQ(body->GetBody(), childBox->GetFixtures()[0]->GetBody());
    EXPECT_EQ(body, childBox->GetAttachedRigidbody());
    const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(childBox->GetFixtures()[0]->GetShape());
    EXPECT_NEAR(1.0f, shape->m_centroid.x, 1e-5f) << "in the body's space: the child sits 1 to the right";
    EXPECT_NEAR(0.0f, shape->m_centroid.y, 1e-5f);

    BoxCollider2D* alone = Box(Placed("Alone", Vector3f(3.0f, 0.0f, 0.0f)), Vector2f(1.0f, 1.0f));
    EXPECT_EQ(GetPhysics2DGroundBody(), alone->GetFixtures()[0]->GetBody());
    EXPECT_EQ(nullptr, alone->GetAttachedRigidbody());

    TransformOf(child)->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    // Moving the child rebuilt its fixture and the old shape died with it, so the pointer has to
    // be fetched again before it is read.
    shape = static_cast<const b2PolygonShape*>(childBox->GetFixtures()[0]->GetShape());
    EXPECT_NEAR(2.0f, shape->m_centroid.x, 1e-5f) << "rebuilt at the new offset";

    // The body goes: the fixtures move to the ground.
    DestroyObjectImmediate(body);
    ASSERT_EQ(1, childBox->GetShapeCount());
    EXPECT_EQ(GetPhysics2DGroundBody(), childBox->GetFixtures()[0]->GetBody());
}

// A 2 x 2 box must report extents of exactly 1 within rounding, not 1 plus the skin. The depth of
// 4 comes from the transform, because the fixtures know no z, and the extent along z is 0.
TEST_F(Collider2DTest, BoundsLeaveOutTheSkinAndPointsNeedAnActiveObject)
{
    GameObject* gameObject = Placed("Box", Vector3f(0.0f, 0.0f, 4.0f));
    BoxCollider2D* box = Box(gameObject, Vector2f(2.0f, 2.0f));
    const AABB bounds = box->GetBounds();
    EXPECT_NEAR(0.0f, bounds.m_Center.x, 1e-6f);
    EXPECT_NEAR(0.0f, bounds.m_Center.y, 1e-6f);
    EXPECT_EQ(4.0f, bounds.m_Center.z);
    EXPECT_NEAR(1.0f, bounds.m_Extent.x, 1e-6f);
    EXPECT_NEAR(1.0f, bounds.m_Extent.y, 1e-6f);
    EXPECT_EQ(0.0f, bounds.m_Extent.z);
    EXPECT_TRUE(box->OverlapPoint(Vector2f(0.5f, -0.5f)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(1.5f, 0.0f)));
    gameObject->Deactivate(0);
    EXPECT_FALSE(box->OverlapPoint(Vector2f(0.5f, -0.5f)));
    EXPECT_EQ(0, box->GetShapeCount());
    // With the fixtures gone the bounds fall back to the transform's position, so the centre is
    // still meaningful.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 4.0f), box->GetBounds().m_Center);
}

TEST_F(Collider2DTest, ABoxClampsItsSizeAndADegenerateOneBuildsNothing)
{
    GameObject* gameObject = Placed("Box", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    EXPECT_EQ(1.0f, box->GetSize().x) << "fitted without a renderer: 1 x 1";
    EXPECT_EQ(0.0f, box->GetCenter().x);
    ASSERT_EQ(1, box->GetShapeCount());
    // A mark on the fixture that a rebuild would not carry over.
    box->GetFixtures()[0]->SetFriction(0.123f);
    // Had this call rebuilt the fixture, the friction would be the material's again and the mark
    // of 0.123 would be lost.
    box->SetSize(Vector2f(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.123f, box->GetFixtures()[0]->GetFriction()) << "the same size builds nothing";
    // The width is clamped to 0.0001 and stored, but a box that thin is no usable polygon. So the
    // size reads back as changed while the collider has no fixture and reports kNoShape.
    box->SetSize(Vector2f(0.0f, 5.0f));
    EXPECT_EQ(0.0001f, box->GetSize().x);
    EXPECT_EQ(5.0f, box->GetSize().y);
    EXPECT_EQ(0, box->GetShapeCount());
    EXPECT_EQ(Collider2D::kNoShape, box->GetErrorState());
    box->SetSize(Vector2f(2.0f, 5.0f));
    EXPECT_EQ(1, box->GetShapeCount());
    EXPECT_EQ(Collider2D::kNoError, box->GetErrorState());

    // Stored bytes with a NaN size and centre.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BoxCollider2D* stored = Create<BoxCollider2D>();
    stored->Reset();
    // The 7 here and the 9 of the centre are markers to be found in the written bytes; the 2 and
    // the 0 beside them stay as they are.
    stored->SetSize(Vector2f(7.0f, 2.0f));
    stored->SetCenter(Vector2f(9.0f, 0.0f));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*stored, bytes);
    for (const float marker : { 7.0f, 9.0f })
    {
        // Searches byte by byte, so the test needs no knowledge of where the fields lie. The bound
        // i + 4 keeps the compare and the copy inside the buffer.
        for (size_t i = 0; i + 4 <= bytes.size(); i++)
        {
            if (memcmp(bytes.data() + i, &marker, 4) == 0)
                memcpy(bytes.data() + i, &nan, 4);
        }
    }
    BoxCollider2D* loaded = Create<BoxCollider2D>();
    ReadObjectFromBuffer(*loaded, bytes);
    ASSERT_TRUE(std::isnan(loaded->GetSize().x));
    // One NaN component resets the whole size: y was stored as a valid 2 and still comes back as
    // 1. The centre goes back to 0 in the same call.
    loaded->CheckConsistency();
    EXPECT_EQ(1.0f, loaded->GetSize().x);
    EXPECT_EQ(1.0f, loaded->GetSize().y);
    EXPECT_EQ(0.0f, loaded->GetCenter().x);
}

// The y scale of 3 is the largest, so a radius of 2 becomes 6. The centre (0, 1) is scaled by axis
// and lands at (0, 3).
TEST_F(Collider2DTest, ACircleTakesTheLargerScaleAndADisabledOneWaitsForItsEnable)
{
    GameObject* gameObject = Placed("Ball", Vector3f(0.0f, 0.0f, 0.0f));
    TransformOf(gameObject)->SetLocalScale(Vector3f(1.0f, 3.0f, 1.0f));
    Add<Rigidbody2D>(gameObject);
    CircleCollider2D* circle = Add<CircleCollider2D>(gameObject);
    EXPECT_EQ(0.5f, circle->GetRadius()) << "fitted without a renderer";
    circle->SetRadius(2.0f);
    circle->SetCenter(Vector2f(0.0f, 1.0f));
    ASSERT_EQ(1, circle->GetShapeCount());
    const b2CircleShape* shape = static_cast<const b2CircleShape*>(circle->GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(6.0f, shape->m_radius);
    EXPECT_FLOAT_EQ(0.0f, shape->m_p.x);
    EXPECT_FLOAT_EQ(3.0f, shape->m_p.y);

    circle->SetEnabled(false);
    EXPECT_EQ(0, circle->GetShapeCount());
    // The setters go on clamping and storing while the collider is disabled. Enabling then builds
    // from the last value: a radius of 1 times the scale 3 gives 3.
    circle->SetRadius(0.0f);
    EXPECT_EQ(0.0001f, circle->GetRadius());
    circle->SetRadius(1.0f);
    EXPECT_EQ(0, circle->GetShapeCount()) << "a disabled collider builds nothing";
    circle->SetEnabled(true);
    ASSERT_EQ(1, circle->GetShapeCount());
    EXPECT_FLOAT_EQ(3.0f, circle->GetFixtures()[0]->GetShape()->m_radius);
}

// A centre Box2D cannot hold is refused as the other colliders refuse their points: no fixture,
// error state 1, and the body keeps a usable mass.
TEST_F(Collider2DTest, ACircleUnderANonFiniteScaleBuildsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The rows put the bad scale on the object itself or on its parent. The last one spoils the
    // depth alone, which a 2D shape does not use, and it must be refused all the same.
    const struct
    {
        const char* what;
        Vector3f scale;
        bool onParent;
    } rows[] = {
        { "a NaN scale", Vector3f(nan, 1.0f, 1.0f), false },
        { "an infinite scale", Vector3f(1.0f, infinity, 1.0f), false },
        { "a scale of minus infinity", Vector3f(-infinity, -infinity, 1.0f), false },
        { "an infinite scale of the parent", Vector3f(infinity, 1.0f, 1.0f), true },
        { "a NaN depth scale of the parent", Vector3f(1.0f, 1.0f, nan), true },
    };
    for (const auto& row : rows)
    {
        GameObject* parent = Placed("Parent", Vector3f(0.0f, 0.0f, 0.0f));
        GameObject* ball = Placed("Ball", Vector3f(1.0f, 2.0f, 0.0f), row.onParent ? parent : nullptr);
        TransformOf(row.onParent ? parent : ball)->SetLocalScale(row.scale);
        // Under a parent so scaled the object's own position is not finite: the circle stays static.
        Rigidbody2D* body = row.onParent ? nullptr : Add<Rigidbody2D>(ball);
        CircleCollider2D* circle = Add<CircleCollider2D>(ball);
        EXPECT_EQ(0, circle->GetShapeCount()) << row.what;
        EXPECT_EQ(Collider2D::kNoShape, circle->GetErrorState()) << row.what;
        if (body != nullptr)
        {
            // With no fixture made, no NaN or infinity reaches the body's mass computation, so
            // inertia and centre of mass stay finite.
            EXPECT_TRUE(std::isfinite(body->GetBody()->GetInertia())) << row.what;
            EXPECT_TRUE(std::isfinite(body->GetBody()->GetWorldCenter().x)) << row.what;
        }

        TransformOf(row.onParent ? parent : ball)->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        // Rebuilds explicitly, so the check does not hang on the scale change having rebuilt the
        // circle by itself. The error of the refused build must be gone afterwards.
        circle->RecreateShapes(false, nullptr);
        EXPECT_EQ(1, circle->GetShapeCount()) << row.what << ": a finite scale builds again";
        EXPECT_EQ(Collider2D::kNoError, circle->GetErrorState()) << row.what;
    }
}

TEST_F(Collider2DTest, ThePolygonCheckRefusesWhatBox2DWouldAssertOn)
{
    const Vector2f square[] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    const Vector2f collinear[] = { { 0, 0 }, { 1, 0 }, { 2, 0 } };
    // The points 0.04 apart count as one for this check, which leaves (0, 0), (1, 0) and (0, 1), a
    // proper triangle. In the next set the same merging leaves three points on a line, which
    // enclose no area.
    const Vector2f weldedToTriangle[] = { { 0, 0 }, { 0.04f, 0 }, { 1, 0 }, { 0, 1 } };
    const Vector2f weldedToLine[] = { { 0, 0 }, { 1, 0 }, { 1.04f, 0 }, { 2, 0 } };
    // A Box2D polygon holds at most eight vertices, so nine are refused although they form a fine
    // convex shape.
    const Vector2f nine[] = { { 1, 0 }, { 0.77f, 0.64f }, { 0.17f, 0.98f }, { -0.5f, 0.87f }, { -0.94f, 0.34f },
                              { -0.94f, -0.34f }, { -0.5f, -0.87f }, { 0.17f, -0.98f }, { 0.77f, -0.64f } };
    // The triangle is 1000 long and 0.0000001 high, so its area is only 0.00005.
    const Vector2f sliver[] = { { 0, 0 }, { 1000, 0 }, { 0, 0.0000001f } };
    const Vector2f nan[] = { { 0, 0 }, { 1, 0 }, { std::numeric_limits<float>::quiet_NaN(), 1 } };
    const struct
    {
        const char* what;
        const Vector2f* points;
        int count;
        bool valid;
    } rows[] = { { "unit square", square, 4, true },       { "three collinear points", collinear, 3, false },
                 { "a pair welds, a triangle stays", weldedToTriangle, 4, true },
                 { "a pair welds, a line stays", weldedToLine, 4, false },
                 { "nine points", nine, 9, false },        { "two points", square, 2, false },
                 { "area too small", sliver, 3, false },   { "a NaN point", nan, 3, false } };
    for (const auto& row : rows)
        EXPECT_EQ(row.valid, IsValidConvexPolygon2D(row.points, row.count)) << row.what;
}

// Sixty steps cover the fall and the landing. One enter per side is expected, then stays and no
// exit, which also shows that the resting contact does not flicker.
TEST_F(Collider2DTest, ABoxFallsRestsAndHearsOneEnterWithTheGroundsNormal)
{
    Rigidbody2D* body;
    BoxCollider2D* falling;
    BoxCollider2D* ground;
    DropOnGround(body, falling, ground);
    Steps(60);
    EXPECT_EQ(1, Count("OnCollisionEnter2D", "Falling"));
    EXPECT_EQ(1, Count("OnCollisionEnter2D", "Ground"));
    for (const Heard& heard : HeardMessages())
    {
        if (heard.message != "OnCollisionEnter2D")
            continue;
        // The normal points from the other object to the receiver: up for the falling box that
        // lies on the ground, down for the ground.
        const float up = heard.receiver == "Falling" ? 1.0f : -1.0f;
        EXPECT_NEAR(0.0f, heard.normal.x, 1e-4f) << heard.receiver;
        EXPECT_NEAR(up, heard.normal.y, 1e-4f) << "from the other towards " << heard.receiver;
        // A box lying flat on another touches along a face, for which Box2D gives two contact
        // points.
        EXPECT_EQ(2, heard.points);
        EXPECT_EQ(heard.receiver == "Falling" ? "Ground" : "Falling", heard.other);
    }
    EXPECT_GT(Count("OnCollisionStay2D", "Falling"), 0);
    EXPECT_EQ(0, Count("OnCollisionExit2D"));
    // The body and its collider share a game object: one message, not two.
    EXPECT_EQ(Count("OnCollisionEnter2D", "Falling"), 1);

    // Asleep on the static ground: the ground side keeps hearing stays.
    Steps(100);
    ASSERT_TRUE(body->IsSleeping());
    HeardMessages().clear();
    Step();
    EXPECT_EQ(1, Count("OnCollisionStay2D", "Ground"));
    // The box is 1 high, so its underside lies 0.5 below the body. It may not sink below the
    // ground's top at 0.5 and may float above it by at most two skins of 0.01.
    const float bottom = body->GetPosition().y - 0.5f;
    EXPECT_GE(bottom, 0.5f);
    EXPECT_LE(bottom, 0.5f + 0.02f) << "two polygon skins at most";
}

// Goes through four kinds of change on one resting pair: a new size, off and on, a new trigger
// flag, and the same flag again. The list is cleared before the phases so that their messages do
// not mix.
TEST_F(Collider2DTest, RebuildsKeepContactsAndSwitchingOffDropsThemWithoutAnExit)
{
    Rigidbody2D* body;
    BoxCollider2D* falling;
    BoxCollider2D* ground;
    DropOnGround(body, falling, ground);
    Steps(30);
    ASSERT_EQ(1, Count("OnCollisionEnter2D", "Falling"));

    HeardMessages().clear();
    // The rebuild destroys the ground's fixture and makes another. The contact is suspended over
    // that gap, and since the new fixtures touch again in the next step, the pair goes on with a
    // stay.
    ground->SetSize(Vector2f(12.0f, 1.0f));
    Step();
    EXPECT_EQ(0, Count("OnCollisionExit2D")) << "a shape rebuild is no separation";
    EXPECT_EQ(0, Count("OnCollisionEnter2D"));
    EXPECT_EQ(1, Count("OnCollisionStay2D", "Falling"));

    HeardMessages().clear();
    // Switching off removes the contact silently. The pair is forgotten with it, so enabling the
    // collider again counts as a new touch and gives a second enter.
    falling->SetEnabled(false);
    Step();
    EXPECT_EQ(0, Count("OnCollisionExit2D"));
    falling->SetEnabled(true);
    Step();
    EXPECT_EQ(1, Count("OnCollisionEnter2D", "Falling"));

    HeardMessages().clear();
    // The flag change drops the collision without an exit and starts a trigger in its place, heard
    // by both sides.
    ground->SetIsTrigger(true);
    Step();
    EXPECT_EQ(0, Count("OnCollisionExit2D"));
    EXPECT_EQ(1, Count("OnTriggerEnter2D", "Falling"));
    EXPECT_EQ(1, Count("OnTriggerEnter2D", "Ground"));
    EXPECT_EQ(0, ListenerRecordPoints(ground, falling)) << "a trigger counts no points";
    HeardMessages().clear();
    ground->SetIsTrigger(true);
    Step();
    EXPECT_EQ(0, Count("OnTriggerEnter2D")) << "the same value again keeps the contact";
    EXPECT_EQ(1, Count("OnTriggerStay2D", "Falling"));
}

// Friction and bounciness are read when a fixture is made. The test therefore compares the fixture
// before and after a rebuild, and then a collider without a material of its own.
TEST_F(Collider2DTest, MaterialsReachNewFixturesOnlyAndTheFallbackIsTheDefault)
{
    BoxCollider2D* box = Box(Placed("Box", Vector3f(0.0f, 0.0f, 0.0f)), Vector2f(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.4f, box->GetFixtures()[0]->GetFriction());
    EXPECT_EQ(0.0f, box->GetFixtures()[0]->GetRestitution());
    PhysicsMaterial2D* ice = PhysicsMaterial2D::CreateFromCode("Ice");
    ice->SetFriction(0.05f);
    ice->SetBounciness(0.5f);
    box->SetMaterial(PPtr<PhysicsMaterial2D>(ice));
    EXPECT_FLOAT_EQ(0.4f, box->GetFixtures()[0]->GetFriction()) << "until a rebuild";
    // The new size is just the means to force a rebuild, which is the moment the ice values reach
    // the fixture.
    box->SetSize(Vector2f(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.05f, box->GetFixtures()[0]->GetFriction());
    EXPECT_FLOAT_EQ(0.5f, box->GetFixtures()[0]->GetRestitution());

    PhysicsMaterial2D* rubber = PhysicsMaterial2D::CreateFromCode("Rubber");
    rubber->SetFriction(0.9f);
    m_Settings->SetDefaultMaterial(rubber);
    BoxCollider2D* plain = Box(Placed("Plain", Vector3f(4.0f, 0.0f, 0.0f)), Vector2f(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.9f, plain->GetFixtures()[0]->GetFriction());
    // The settings let go of the material before it is destroyed, so that they are not left
    // pointing at it.
    m_Settings->SetDefaultMaterial(nullptr);
    DestroySingleObject(ice);
    DestroySingleObject(rubber);
}

// Runs the same scene with the setting on and off. The handler disables the ground's collider
// during the first delivery; the record's other recipients then hear nothing, or all four are
// served.
TEST_F(Collider2DTest, DeleteStopsCallbacksEndsARecordsDeliveryWhenAHandlerSwitchesAColliderOff)
{
    for (bool stops : { true, false })
    {
        m_Settings->SetDeleteStopsCallbacks(stops);
        // The ground's collider on a child of the listening object: four recipients.
        GameObject* groundBody = Listening("GroundBody", Vector3f(0.0f, 0.0f, 0.0f));
        Rigidbody2D* groundRigidbody = Add<Rigidbody2D>(groundBody);
        // Kinematic, so that the ground has a rigidbody and with it a second listening object, yet
        // does not fall.
        groundRigidbody->SetIsKinematic(true);
        GameObject* groundChild = Listening("GroundChild", Vector3f(0.0f, 0.0f, 0.0f), groundBody);
        BoxCollider2D* ground = Box(groundChild, Vector2f(10.0f, 1.0f));
        // The underside lies at 0.9 - 0.5 = 0.4 and the ground's top at 0.5. The boxes overlap
        // from the start, so a single step is enough for the enter.
        GameObject* fallingBody = Listening("FallingBody", Vector3f(0.0f, 0.9f, 0.0f));
        Add<Rigidbody2D>(fallingBody);
        GameObject* fallingChild = Listening("FallingChild", Vector3f(0.0f, 0.9f, 0.0f), fallingBody);
        Box(fallingChild, Vector2f(1.0f, 1.0f));
        HeardMessages().clear();
        OnHeard() = [ground]() {
            // Acts on the first message alone. Listen has stored the entry by then, so the size is
            // 1 in the first delivery and larger later.
            if (HeardMessages().size() == 1)
                ground->SetEnabled(false);
        };
        Step();
        OnHeard() = nullptr;
        EXPECT_EQ(stops ? 1 : 4, Count("OnCollisionEnter2D")) << (stops ? "stops" : "goes on");
        // Both hierarchies go before the next round, which builds the scene afresh with the other
        // setting.
        DestroyObjectImmediate(groundBody);
        DestroyObjectImmediate(fallingBody);
    }
}

// Stacks two boxes with gaps of 0.02: the lower spans 0.52 to 1.52 over a ground that ends at 0.5,
// and the upper starts at 1.54. They settle quickly and then fall asleep.
TEST_F(Collider2DTest, TwoSleepingBodiesHearNoStayWhileTheGroundUnderThemDoes)
{
    Box(Listening("Ground", Vector3f(0.0f, 0.0f, 0.0f)), Vector2f(10.0f, 1.0f));
    GameObject* lower = Listening("Lower", Vector3f(0.0f, 1.02f, 0.0f));
    Box(lower, Vector2f(1.0f, 1.0f));
    Rigidbody2D* lowerBody = Add<Rigidbody2D>(lower);
    GameObject* upper = Listening("Upper", Vector3f(0.0f, 2.04f, 0.0f));
    Box(upper, Vector2f(1.0f, 1.0f));
    Rigidbody2D* upperBody = Add<Rigidbody2D>(upper);
    Steps(40);
    EXPECT_EQ(1, Count("OnCollisionEnter2D", "Upper"));
    EXPECT_EQ(2, Count("OnCollisionEnter2D", "Lower")) << "the ground and the upper box";
    Steps(100);
    ASSERT_TRUE(lowerBody->IsSleeping());
    ASSERT_TRUE(upperBody->IsSleeping());
    HeardMessages().clear();
    Step();
    // The pair of the two sleeping boxes gives no stays. The lower box still hears one, because
    // its other contact is with the static ground, and the ground hears the same contact from its
    // side.
    EXPECT_EQ(0, Count("OnCollisionStay2D", "Upper"));
    EXPECT_EQ(1, Count("OnCollisionStay2D", "Lower")) << "from the ground only";
    EXPECT_EQ(1, Count("OnCollisionStay2D", "Ground"));
    // One awake body in the pair is enough for its stays to start again.
    upperBody->WakeUp();
    HeardMessages().clear();
    Step();
    EXPECT_EQ(1, Count("OnCollisionStay2D", "Upper")) << "a woken body hears its stays again";
}

// Edge colliders.

namespace
{
    // The collider's stored points replaced, as a scene file could hold them, and rebuilt.
    void StoreEdgePoints(EdgeCollider2D& edge, const std::vector<Vector2f>& points)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(edge, bytes);
        // Cuts off the old list: a count of 4 bytes and 8 bytes per point, so 20 bytes for two
        // points. This holds as long as the points are the last thing the collider writes.
        bytes.resize_uninitialized(bytes.size() - 4 - 8 * (size_t)edge.GetPointCount());
        const int32_t count = (int32_t)points.size();
        const uint8_t* countBytes = reinterpret_cast<const uint8_t*>(&count);
        bytes.insert(bytes.end(), countBytes, countBytes + 4);
        for (const Vector2f& point : points)
        {
            const uint8_t* pointBytes = reinterpret_cast<const uint8_t*>(&point);
            bytes.insert(bytes.end(), pointBytes, pointBytes + 8);
        }
        ReadObjectFromBuffer(edge, bytes);
        // Reading the bytes changes the stored points; the explicit rebuild brings the fixtures
        // and the error state in line with them.
        edge.RecreateShapes(false, nullptr);
    }

    // Casts without a check, so it may be used on an edge collider's fixtures only.
    const b2ChainShape& ChainOf(const b2Fixture* fixture)
    {
        return *static_cast<const b2ChainShape*>(fixture->GetShape());
    }

    Mesh* MeshOfLocalBounds(const AABB& bounds)
    {
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetBounds(bounds);
        return mesh;
    }

    // Inside an odd number of the paths.
    bool InsideOddPaths(const std::vector<std::vector<Vector2f>>& paths, const Vector2f& p)
    {
        bool inside = false;
        for (const std::vector<Vector2f>& path : paths)
        {
            // j trails i by one and starts at the last point, which closes the path. For an empty
            // path the start value wraps around, but the loop body does not run.
            for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
            {
                const Vector2f& a = path[i];
                const Vector2f& b = path[j];
                // The first condition holds only if the ends lie on different sides of p.y, so the
                // division cannot be by zero. With one strict rule for both ends, a corner at the
                // height of p is not counted twice.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
        }
        return inside;
    }

    // The distance to the nearest outline segment, infinite without paths. Two equal neighbouring
    // points would divide zero by zero, so the paths given here must not repeat a point in a row.
    float DistanceToPaths(const std::vector<std::vector<Vector2f>>& paths, const Vector2f& p)
    {
        float best = INFINITY;
        for (const std::vector<Vector2f>& path : paths)
        {
            for (size_t i = 0; i < path.size(); i++)
            {
                const Vector2f& a = path[i];
                const Vector2f& b = path[(i + 1) % path.size()];
                const float dx = b.x - a.x, dy = b.y - a.y;
                float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
                // Holds the foot of the perpendicular on the segment. From (0, 0) to (2, 0) with p
                // = (3, 1), t is 1.5 and becomes 1, so the distance is taken to the end (2, 0).
                t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
                best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
            }
        }
        return best;
    }
}

TEST_F(Collider2DTest, AnEdgeChainWeldsItsPointsAndBuildsNothingFromTooFewOrOutOfRangePoints)
{
    EdgeCollider2D* edge = Add<EdgeCollider2D>(Placed("Line", Vector3f(0.0f, 0.0f, 0.0f)));
    ASSERT_EQ(2, edge->GetPointCount());
    EXPECT_EQ(Vector2f(-0.5f, 0.0f), edge->GetPoints()[0]);
    ASSERT_EQ(1, edge->GetShapeCount()) << "one chain however many points";
    EXPECT_EQ(1u, edge->GetUncountedFixtures().size()) << "its reverse side";

    // The second point lies 0.001 from the first and is merged with it when the chain is built.
    // The stored list keeps the three points; the chain has two.
    const Vector2f welded[3] = { Vector2f(0.0f, 0.0f), Vector2f(0.001f, 0.0f), Vector2f(1.0f, 0.0f) };
    EXPECT_TRUE(edge->SetPoints(welded, 3));
    EXPECT_EQ(3, edge->GetPointCount());
    EXPECT_EQ(2, ChainOf(edge->GetFixtures()[0]).m_count) << "the middle point welds away";
    EXPECT_EQ(b2Vec2(1.0f, 0.0f), ChainOf(edge->GetUncountedFixtures()[0]).m_vertices[0]) << "the reverse runs backwards";

    // The count of 1 hands over just the first point, and a line needs two. The refusal must leave
    // the points and the fixtures untouched.
    EXPECT_FALSE(edge->SetPoints(welded, 1));
    EXPECT_EQ(3, edge->GetPointCount()) << "too few points change nothing";
    EXPECT_EQ(1, edge->GetShapeCount());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        std::vector<Vector2f> points;
        int edgeCount;
    } refused[] = {
        { "one point", { Vector2f(1.0f, 1.0f) }, 0 },
        { "no points", {}, -1 },
        { "points within the weld distance", { Vector2f(0.0f, 0.0f), Vector2f(0.005f, 0.0f), Vector2f(0.0f, 0.007f) }, 2 },
        { "a NaN point", { Vector2f(0.0f, 0.0f), Vector2f(nan, 1.0f), Vector2f(2.0f, 0.0f) }, 2 },
        { "a point beyond 1000000", { Vector2f(0.0f, 0.0f), Vector2f(2000000.0f, 0.0f) }, 1 },
    };
    for (const auto& row : refused)
    {
        StoreEdgePoints(*edge, row.points);
        EXPECT_EQ(row.edgeCount, edge->GetEdgeCount()) << row.what;
        EXPECT_EQ(Collider2D::kNoShape, edge->GetErrorState()) << row.what;
        EXPECT_EQ(0, edge->GetShapeCount()) << row.what;
        EXPECT_TRUE(edge->GetUncountedFixtures().empty()) << row.what;
    }

    StoreEdgePoints(*edge, { Vector2f(0.0f, 0.0f), Vector2f(4.0f, 2.0f), Vector2f(1.0f, -1.0f) });
    EXPECT_EQ(Collider2D::kNoError, edge->GetErrorState());
    // x runs from 0 to 4 and y from -1 to 2, which gives the centre (2, 0.5) and the extents (2,
    // 1.5).
    const AABB bounds = edge->GetBounds();
    EXPECT_NEAR(2.0f, bounds.m_Center.x, 1e-5f);
    EXPECT_NEAR(0.5f, bounds.m_Center.y, 1e-5f);
    EXPECT_NEAR(2.0f, bounds.m_Extent.x, 1e-5f) << "the segments without the skin";
    EXPECT_NEAR(1.5f, bounds.m_Extent.y, 1e-5f);
    // A corner of the line, a point on its first segment, and one inside the triangle that the
    // three points span. None is contained, because a chain has no inside.
    for (const Vector2f& point : { Vector2f(0.0f, 0.0f), Vector2f(2.0f, 1.0f), Vector2f(1.5f, 0.5f) })
        EXPECT_FALSE(edge->OverlapPoint(point)) << "a chain contains no point";
}

// Two balls meet the line from opposite sides. A single Box2D chain collides from one side, so the
// ball below is held by the reverse fixture.
TEST_F(Collider2DTest, AnEdgeStopsBallsFromBothSidesAndNewPointsKeepTheirContacts)
{
    EdgeCollider2D* edge = Add<EdgeCollider2D>(Listening("Line", Vector3f(0.0f, 0.0f, 0.0f)));
    const Vector2f line[2] = { Vector2f(-5.0f, 0.0f), Vector2f(5.0f, 0.0f) };
    ASSERT_TRUE(edge->SetPoints(line, 2));
    GameObject* above = Listening("Above", Vector3f(-2.0f, 2.0f, 0.0f));
    Add<CircleCollider2D>(above)->SetRadius(0.5f);
    Rigidbody2D* dropped = Add<Rigidbody2D>(above);
    GameObject* below = Listening("Below", Vector3f(2.0f, -2.0f, 0.0f));
    Add<CircleCollider2D>(below)->SetRadius(0.5f);
    Rigidbody2D* pushed = Add<Rigidbody2D>(below);
    // Negative gravity makes this ball rise, so it presses against the line from below.
    pushed->SetGravityScale(-1.0f);
    Steps(120);
    // A ball of radius 0.5 resting on y = 0 has its centre at 0.5. The limits leave a little room
    // for sinking in and for the chain's skin.
    EXPECT_GE(dropped->GetPosition().y, 0.5f - 0.005f);
    EXPECT_LE(dropped->GetPosition().y, 0.5f + 0.02f) << "resting on the line";
    EXPECT_LE(pushed->GetPosition().y, -0.5f + 0.005f);
    EXPECT_GE(pushed->GetPosition().y, -0.5f - 0.02f) << "held under the line";
    EXPECT_EQ(1, Count("OnCollisionEnter2D", "Above"));
    EXPECT_EQ(1, Count("OnCollisionEnter2D", "Below"));

    HeardMessages().clear();
    const Vector2f longer[3] = { Vector2f(-6.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(6.0f, 0.0f) };
    ASSERT_TRUE(edge->SetPoints(longer, 3));
    // The ball may have fallen asleep in the 120 steps; awake, it takes part in the next step and
    // can hear its stay.
    dropped->WakeUp();
    Step();
    EXPECT_EQ(0, Count("OnCollisionExit2D"));
    EXPECT_EQ(0, Count("OnCollisionEnter2D"));
    EXPECT_EQ(1, Count("OnCollisionStay2D", "Above")) << "new points are no separation";

    // Reset stores the default line; the fixture stays until something rebuilds.
    edge->Reset();
    EXPECT_EQ(Vector2f(0.5f, 0.0f), edge->GetPoints()[1]);
    ASSERT_EQ(1, edge->GetShapeCount());
    // The stored points are the default ones again while the chain still starts at -6, the first
    // of the longer points. The rebuild below then moves the start to -0.5.
    EXPECT_EQ(-6.0f, ChainOf(edge->GetFixtures()[0]).m_vertices[0].x);
    edge->RecreateShapes(true, nullptr);
    EXPECT_EQ(-0.5f, ChainOf(edge->GetFixtures()[0]).m_vertices[0].x);
}

TEST_F(Collider2DTest, AnEdgeFitsAHorizontalLineThroughTheBounds)
{
    // Bounds centred at (1, 1) with an extent of 2 along x give a line from -1 to 3 at y = 1.
    // Bounds with practically no width cannot give one, and the default from -0.5 to 0.5 at y = 0
    // is used.
    const struct
    {
        const char* what;
        AABB bounds;
        Vector2f first, last;
    } rows[] = {
        { "bounds of extents (2, 3) at (1, 1)", AABB(Vector3f(1.0f, 1.0f, 0.0f), Vector3f(2.0f, 3.0f, 0.0f)), Vector2f(-1.0f, 1.0f),
          Vector2f(3.0f, 1.0f) },
        { "bounds without width", AABB(Vector3f(1.0f, 1.0f, 0.0f), Vector3f(0.00001f, 3.0f, 0.0f)), Vector2f(-0.5f, 0.0f),
          Vector2f(0.5f, 0.0f) },
    };
    for (const auto& row : rows)
    {
        GameObject* gameObject = Placed(row.what, Vector3f(0.0f, 0.0f, 0.0f));
        // The mesh has to be in place before the collider is added, because the collider fits its
        // points as it is added.
        Add<MeshFilter>(gameObject)->SetSharedMesh(MeshOfLocalBounds(row.bounds));
        EdgeCollider2D* edge = Add<EdgeCollider2D>(gameObject);
        ASSERT_EQ(2, edge->GetPointCount()) << row.what;
        EXPECT_EQ(row.first, edge->GetPoints()[0]) << row.what;
        EXPECT_EQ(row.last, edge->GetPoints()[1]) << row.what;
        EXPECT_EQ(1, edge->GetShapeCount()) << row.what;
    }
}

// Polygon colliders.

TEST_F(Collider2DTest, PolygonPathsBecomeConvexPiecesThatCoverThemWithHolesCut)
{
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(Placed("Polygon", Vector3f(0.0f, 0.0f, 0.0f)));
    ASSERT_EQ(1u, polygon->GetPaths().GetPathCount());
    EXPECT_EQ(5u, polygon->GetPaths().GetPath(0).size()) << "a pentagon";
    ASSERT_EQ(1, polygon->GetShapeCount()) << "five points fit one piece";
    EXPECT_EQ(5, static_cast<const b2PolygonShape*>(polygon->GetFixtures()[0]->GetShape())->m_count);

    std::vector<Vector2f> circle;
    // The step of 0.31415927 is a twentieth of a full turn, so the 20 points lie evenly on a
    // circle of radius 2.
    for (int i = 0; i < 20; i++)
        circle.push_back(Vector2f(2.0f * std::cos(i * 0.31415927f), 2.0f * std::sin(i * 0.31415927f)));
    const std::vector<Vector2f> outer = { Vector2f(-2, -2), Vector2f(-2, 2), Vector2f(2, 2), Vector2f(2, -2) };
    // The outer square runs clockwise and this one counterclockwise. The containment check further
    // down counts crossings and does not depend on direction.
    const std::vector<Vector2f> inner = { Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1) };
    const std::vector<Vector2f> farSquare = { Vector2f(10, 10), Vector2f(12, 10), Vector2f(12, 12), Vector2f(10, 12) };
    const std::vector<Vector2f> sliver = { Vector2f(20, 20), Vector2f(20.03f, 20), Vector2f(20, 20.03f) };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vector2f> notFinite = { Vector2f(0, 5), Vector2f(nan, 6), Vector2f(1, 6) };
    const struct
    {
        const char* what;
        std::vector<std::vector<Vector2f>> paths;
        int errorState;
        int minimumPieces;
    } rows[] = {
        { "a circle of 20 points", { circle }, 0, 3 },
        { "a square with a square inside", { outer, inner }, 0, 4 },
        { "a square, and a sliver too thin for Box2D", { farSquare, sliver }, 2, 1 },
        { "a path beyond the range is left out", { farSquare, notFinite }, 0, 1 },
    };
    for (const auto& row : rows)
    {
        PolygonPathList& paths = polygon->GetPathsForEdit();
        paths.SetPathCount((int)row.paths.size());
        for (size_t i = 0; i < row.paths.size(); i++)
            paths.SetPath((int)i, row.paths[i].data(), row.paths[i].size());
        // Editing the list does not touch the fixtures by itself; this call turns the new paths
        // into pieces.
        polygon->RecreateFromPaths();
        EXPECT_EQ(row.errorState, polygon->GetErrorState()) << row.what;
        EXPECT_GE(polygon->GetShapeCount(), row.minimumPieces) << row.what;
        for (b2Fixture* fixture : polygon->GetFixtures())
        {
            const b2PolygonShape* piece = static_cast<const b2PolygonShape*>(fixture->GetShape());
            EXPECT_LE(piece->m_count, 8) << row.what;
            EXPECT_FLOAT_EQ(0.01f, piece->m_radius) << row.what;
        }
        // Every point clear of the outlines is covered exactly when it lies inside an odd number of
        // the finite paths.
        std::vector<std::vector<Vector2f>> finite;
        for (const std::vector<Vector2f>& path : row.paths)
        {
            if (path != notFinite)
                finite.push_back(path);
        }
        for (float y = -3.0f; y <= 3.0f; y += 0.25f)
        {
            for (float x = -3.0f; x <= 3.0f; x += 0.25f)
            {
                const Vector2f point(x, y);
                // Skips samples that lie practically on an outline, where rounding and welding
                // decide the answer. The grid has points exactly on the sides of the squares, so
                // without this the comparison would be unstable.
                if (DistanceToPaths(finite, point) < 0.02f)
                    continue;
                EXPECT_EQ(InsideOddPaths(finite, point), polygon->OverlapPoint(point)) << row.what << " at " << x << ", " << y;
            }
        }
    }
    EXPECT_FALSE(polygon->OverlapPoint(Vector2f(0.0f, 0.0f))) << "the ring's middle";

    const std::vector<std::vector<Vector2f>> nothing[] = {
        { { Vector2f(0, 0), Vector2f(0.002f, 0), Vector2f(0.002f, 0.002f), Vector2f(0, 0.003f) } },
        { { Vector2f(0, 0), Vector2f(1, 0) }, outer },
    };
    // The first list has one path whose points lie within 0.003 of the origin's corner and weld
    // together, which is an error. The second starts with a path of two points: nothing is built
    // although a good square follows, and no error is reported.
    const int nothingError[] = { Collider2D::kNoShape, Collider2D::kNoError };
    for (int i = 0; i < 2; i++)
    {
        PolygonPathList& paths = polygon->GetPathsForEdit();
        paths.SetPathCount((int)nothing[i].size());
        for (size_t k = 0; k < nothing[i].size(); k++)
            paths.SetPath((int)k, nothing[i][k].data(), nothing[i][k].size());
        polygon->RecreateFromPaths();
        EXPECT_EQ(0, polygon->GetShapeCount()) << i;
        EXPECT_EQ(nothingError[i], polygon->GetErrorState()) << "welded away: 1; a first path of two points: 0";
    }
}

// Corners come from a float step added up in float, which drifts: past 4096 sides the last
// corners stray by more than a quarter of a side, past about 8000 they pass the first ones. More
// sides are refused before anything is reserved or changed.
TEST_F(Collider2DTest, APrimitiveOfMoreSidesThanItsCornersCanHoldIsRefused)
{
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(Placed("Polygon", Vector3f(0.0f, 0.0f, 0.0f)));
    polygon->CreatePrimitive(6, 2.0f, 2.0f, 0.0f, 0.0f);
    ASSERT_EQ(1, polygon->GetShapeCount());
    const b2Fixture* hexagon = polygon->GetFixtures()[0];
    LogEntryCapture log;
    const std::string refusal = "Cannot create a 2D polygon primitive collider with more than 4096 sides.";
    // The first value is one past the limit, the last the largest int. A refusal that came after
    // reserving memory would show up with the larger ones.
    for (const int sides : { PolygonCollider2D::kMaxPrimitiveSides + 1, 10000000, 2147483647 })
    {
        EXPECT_FALSE(polygon->CreatePrimitive(sides, 1.0f, 1.0f, 0.0f, 0.0f)) << sides;
        ASSERT_EQ(1u, polygon->GetPaths().GetPathCount()) << sides;
        EXPECT_EQ(6u, polygon->GetPaths().GetPath(0).size()) << sides << ": the paths stay";
        ASSERT_EQ(1, polygon->GetShapeCount());
        // The same fixture pointer as before the call shows that the refusal came before the
        // rebuild and not after it.
        EXPECT_EQ(hexagon, polygon->GetFixtures()[0]) << sides << ": nothing was rebuilt";
    }
    EXPECT_EQ(3, log.Count(refusal)) << log.Describe();
    PolygonPathList untouched;
    EXPECT_FALSE(PolygonCollider2D::MakeRegularPolygon(2147483647, 1.0f, 1.0f, 0.0f, 0.0f, untouched));
    EXPECT_EQ(4u, untouched.GetPath(0).size()) << "the default square stays";

    // The largest is made, its corners where they belong.
    ASSERT_TRUE(polygon->CreatePrimitive(PolygonCollider2D::kMaxPrimitiveSides, 1000.0f, 1000.0f, 0.0f, 0.0f));
    const PolygonPathList::Path& corners = polygon->GetPaths().GetPath(0);
    ASSERT_EQ((size_t)PolygonCollider2D::kMaxPrimitiveSides, corners.size());
    // The angle of one side, about 0.00153 radians for 4096 sides. The corners below may be off by
    // a quarter of it.
    const double side = 2.0 * 3.14159265358979 / PolygonCollider2D::kMaxPrimitiveSides;
    for (size_t i = 0; i < corners.size(); i++)
    {
        // x and y are swapped on purpose: the angle is then measured clockwise from the top, the
        // way the corners run, and corner i belongs at i times the side angle.
        const double angle = std::atan2((double)corners[i].x, (double)corners[i].y);
        // remainder brings the difference into the range of half a turn either way. Otherwise a
        // corner in the second half, where atan2 is negative, would seem a full turn off.
        EXPECT_NEAR(0.0, std::remainder(angle - (double)i * side, 2.0 * 3.14159265358979), 0.25 * side) << i;
    }
    EXPECT_GT(polygon->GetShapeCount(), 1);
    EXPECT_EQ(3, log.Count(refusal));
}

TEST_F(Collider2DTest, RegularPolygonsRunClockwiseFromTheTopAndFitToTheBoundsWithoutASpriteOutline)
{
    PolygonPathList triangle;
    PolygonCollider2D::MakeRegularPolygon(3, 1.0f, 1.0f, 0.0f, 0.0f, triangle);
    ASSERT_EQ(1u, triangle.GetPathCount());
    // A third of a turn clockwise from (0, 1) leads to (sin 120, cos 120) = (0.866, -0.5), so the
    // right corner comes second.
    const Vector2f expected[3] = { Vector2f(0.0f, 1.0f), Vector2f(0.8660254f, -0.5f), Vector2f(-0.8660254f, -0.5f) };
    ASSERT_EQ(3u, triangle.GetPath(0).size());
    for (int i = 0; i < 3; i++)
    {
        EXPECT_NEAR(expected[i].x, triangle.GetPath(0)[i].x, 1e-6f) << i;
        EXPECT_NEAR(expected[i].y, triangle.GetPath(0)[i].y, 1e-6f) << i;
    }

    // A transparent sprite gives no outline: the bounds decide, here the sprite's own, 4 x 6
    // units with its pivot put so that their centre is (1, 1).
    Texture2D* clear = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(clear->InitTexture(40, 60, kTexFormatRGBA32, 0, 1, 0));
    std::vector<ColorRGBA32> pixels(40 * 60, ColorRGBA32(0, 0, 0, 0));
    clear->SetPixels32(0, pixels.data(), (int)pixels.size());
    Sprite* clearSprite = Create<Sprite>();
    // At 10 pixels to a unit, 40 x 60 pixels are 4 x 6 units. The pivot lies at (0.25 * 4, 6 / 3)
    // = (1, 2) from the lower left corner and the middle at (2, 3), so the middle is (1, 1) seen
    // from the pivot.
    clearSprite->Initialize(clear, Rectf(0, 0, 40, 60), Vector2f(0.25f, 1.0f / 3.0f), 10.0f, 0, 0, Vector4f());
    clearSprite->AwakeFromLoad(kAwakeCreatedByCode);
    GameObject* fitted = Placed("Fitted", Vector3f(0.0f, 0.0f, 0.0f));
    SpriteRenderer* clearRenderer = Add<SpriteRenderer>(fitted);
    ASSERT_NE(nullptr, clearRenderer);
    clearRenderer->SetSprite(PPtr<Sprite>(clearSprite));
    clearRenderer->BecameVisible();
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(fitted);
    ASSERT_EQ(1u, polygon->GetPaths().GetPathCount());
    const PolygonPathList::Path& pentagon = polygon->GetPaths().GetPath(0);
    ASSERT_EQ(5u, pentagon.size());
    EXPECT_NEAR(1.0f, pentagon[0].x, 1e-4f);
    // The radius is the larger half extent, 3 of (2, 3), so the top corner lies at 1 + 3 = 4.
    EXPECT_NEAR(4.0f, pentagon[0].y, 1e-4f) << "radius 3 above (1, 1)";
    for (const Vector2f& point : pentagon)
        EXPECT_NEAR(3.0f, std::hypot(point.x - 1.0f, point.y - 1.0f), 1e-4f);

    // An opaque disc gives its outline.
    std::vector<ColorRGBA32> discPixels(32 * 32);
    // The half pixel added to x and y measures from pixel centres, which puts the disc of radius
    // 14 exactly in the middle of the 32 x 32 image.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            discPixels[(size_t)y * 32 + x] = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f) < 14.0f ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
    Texture2D* disc = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(disc->InitTexture(32, 32, kTexFormatRGBA32, 0, 1, 0));
    disc->SetPixels32(0, discPixels.data(), (int)discPixels.size());
    Sprite* discSprite = Create<Sprite>();
    discSprite->Initialize(disc, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 10.0f, 0, 0, Vector4f());
    discSprite->AwakeFromLoad(kAwakeCreatedByCode);
    GameObject* outlined = Placed("Outlined", Vector3f(0.0f, 0.0f, 0.0f));
    SpriteRenderer* discRenderer = Add<SpriteRenderer>(outlined);
    ASSERT_NE(nullptr, discRenderer);
    discRenderer->SetSprite(PPtr<Sprite>(discSprite));
    PolygonCollider2D* traced = Add<PolygonCollider2D>(outlined);
    ASSERT_GE(traced->GetPaths().GetPathCount(), 1u);
    EXPECT_GT(traced->GetPaths().GetPath(0).size(), 5u) << "the outline, not a pentagon";
    for (const Vector2f& point : traced->GetPaths().GetPath(0))
    {
        // The sprite reaches 16 pixels or 1.6 units from its middle, and the disc 1.4. An outline
        // left in pixels would fail here, and one cutting deep into the disc would fail the next
        // check.
        EXPECT_LE(std::max(std::fabs(point.x), std::fabs(point.y)), 1.7f) << "in sprite units, 10 pixels to one";
        EXPECT_GE(std::hypot(point.x, point.y), 1.0f);
    }
    EXPECT_GE(traced->GetShapeCount(), 1);
    EXPECT_TRUE(traced->OverlapPoint(Vector2f(0.0f, 0.0f)));
    // The point lies inside the sprite's rectangle but about 2.19 from the middle, well outside
    // the disc. It would be covered if the collider had taken the rectangle.
    EXPECT_FALSE(traced->OverlapPoint(Vector2f(1.55f, 1.55f)));
}
