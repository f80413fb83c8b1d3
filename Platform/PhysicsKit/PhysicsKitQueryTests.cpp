/*
 * Tests PhysicsKit's shape edits, raycasts, capsule sweeps, overlap queries and CCD skeletons
 * against answers worked out by hand from simple geometry. The tests build shapes in the scene
 * that the base fixture supplies, mostly through one-shape static actors, then query that scene
 * and compare shapes, distances, normals and counts. Two small report classes gather what the
 * callback queries deliver and can also cut a query short. Refused input is checked through the
 * fixture's error stream, which has to be cleared before errors are counted. The last test runs
 * the queries on two threads while the main thread edits and steps the same scene.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // One bit per group, so bit n admits group n. A test drops a single group with a mask such as
    // ~(1u << 2).
    const uint32_t kAllGroups = 0xffffffffu;

    // The height is the length of the core segment without the round caps. Radius 0.5 and height 2
    // therefore reach 2 / 2 + 0.5 = 1.5 from the centre along y.
    PhysicsKit::ShapeDescription Capsule(float radius, float height, int group = 0)
    {
        PhysicsKit::ShapeDescription shape;
        shape.group = group;
        shape.type = PhysicsKit::kShapeCapsule;
        shape.radius = radius;
        shape.height = height;
        return shape;
    }

    // The axis must have unit length, since it is not normalised here. The components go in as x,
    // y, z, w.
    Quaternionf AboutAxis(const Vector3f& axis, float degrees)
    {
        // A quaternion holds the half angle, hence pi / 360 instead of pi / 180: 90 degrees gives
        // 0.785 radians, and both sine and cosine are 0.7071.
        const float half = degrees * 3.14159265f / 360.0f;
        return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
    }

    // Keeps the reported hits in the order they arrive. A negative limit never stops the query;
    // otherwise the hit that reaches the limit is still stored before the query is told to stop.
    class CollectingRaycasts : public PhysicsKit::RaycastReport
    {
    public:
        explicit CollectingRaycasts(int stopAfter = -1)
            : m_StopAfter(stopAfter) {}
        bool OnHit(const PhysicsKit::RaycastHit& hit) override
        {
            hits.push_back(hit);
            // Returning false ends the query. With a limit of 2 the first hit gives 1 < 2 and goes
            // on, the second gives 2 < 2 and stops.
            return m_StopAfter < 0 || (int)hits.size() < m_StopAfter;
        }
        std::vector<PhysicsKit::RaycastHit> hits;

    private:
        int m_StopAfter;
    };

    // Records the size of each batch next to the shapes themselves, so that a test can check how
    // the results were split as well as what was found.
    class CollectingShapes : public PhysicsKit::ShapeReport
    {
    public:
        explicit CollectingShapes(bool stopAfterFirstBatch = false)
            : m_Stop(stopAfterFirstBatch) {}
        bool OnShapes(PhysicsKit::Shape* const* shapes, int count) override
        {
            batches.push_back(count);
            for (int i = 0; i < count; i++)
                found.push_back(shapes[i]);
            // The batch has already been stored at this point, so a stopping collector still holds
            // the whole first batch.
            return !m_Stop;
        }
        std::vector<int> batches;
        std::vector<PhysicsKit::Shape*> found;

    private:
        bool m_Stop;
    };
}

class PhysicsKitQueryTest : public PhysicsKitTest
{
protected:
    // Makes a static actor at the given pose and returns its only shape, or null if creation
    // failed. The shape's own local pose comes from the description and adds to the actor's pose.
    PhysicsKit::Shape* StaticShape(const PhysicsKit::ShapeDescription& description, const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity)
    {
        PhysicsKit::ActorDescription actor;
        actor.globalPose.position = position;
        actor.globalPose.rotation = rotation;
        // Points at the caller's description, often a temporary. That temporary lives until the
        // full calling expression ends, which covers CreateActor below.
        actor.shapes = &description;
        actor.shapeCount = 1;
        PhysicsKit::Actor* made = PhysicsKit::CreateActor(m_Scene, actor);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void. Hence also the null check on the return.
        EXPECT_NE(nullptr, made);
        return made != nullptr ? PhysicsKit::GetShape(made, 0) : nullptr;
    }
    // Wraps the closest-hit query so that a miss shows as a null shape. After a miss only that
    // field should be read. By default the ray is endless and takes static and dynamic shapes of
    // all groups.
    PhysicsKit::RaycastHit Closest(const Vector3f& origin, const Vector3f& direction, float distance = kInfinity, uint32_t groups = kAllGroups,
                                   uint32_t kinds = PhysicsKit::kAllShapes)
    {
        PhysicsKit::RaycastHit hit;
        if (!PhysicsKit::RaycastClosestShape(m_Scene, origin, direction, distance, kinds, groups, &hit))
            hit.shape = nullptr;
        return hit;
    }
    static void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }
};

TEST_F(PhysicsKitQueryTest, ShapesChangeSizeAndPoseInPlaceAndRefuseWhatTheirKindCannotHold)
{
    PhysicsKit::Shape* box = StaticShape(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(10.0f, 0.0f, 0.0f));
    ASSERT_NE(nullptr, box);
    // A half extent of 0 is accepted and makes a flat box. Around x = 10 the bounds become 10 - 2
    // = 8 to 12, and z stays exactly flat because no margin is added.
    PhysicsKit::SetBoxHalfExtents(box, Vector3f(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(Vector3f(2.0f, 1.0f, 0.0f), PhysicsKit::GetShapeDescription(box).halfExtents);
    Vector3f min, max;
    PhysicsKit::GetShapeWorldBounds(box, min, max);
    ExpectNear(Vector3f(8.0f, -1.0f, 0.0f), min, 1e-6f, "grown box, margin 0");
    ExpectNear(Vector3f(12.0f, 1.0f, 0.0f), max, 1e-6f, "grown box, margin 0");
    // With the old half extent of 0.5 the ray would have met the box at 9.5, so 8 shows that scene
    // queries use the new size at once.
    EXPECT_NEAR(8.0f, Closest(Vector3f(), Vector3f(1.0f, 0.0f, 0.0f)).distance, 1e-5f) << "the broadphase knows the new size";

    // Starts the error count at zero. It is not cleared again in this test, so the later count of
    // 4 includes these three refusals.
    m_Stream.reports.clear();
    // A radius does not fit a box, and NaN and negative extents fit no shape. Each call is refused
    // with an error and the earlier extents stay in place.
    PhysicsKit::SetSphereRadius(box, 1.0f);
    PhysicsKit::SetBoxHalfExtents(box, Vector3f(kNaN, 1.0f, 1.0f));
    PhysicsKit::SetBoxHalfExtents(box, Vector3f(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(3, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
    EXPECT_EQ(Vector3f(2.0f, 1.0f, 0.0f), PhysicsKit::GetShapeDescription(box).halfExtents);

    PhysicsKit::Pose up;
    up.position = Vector3f(0.0f, 3.0f, 0.0f);
    // A quarter turn about y swaps the x and z extents: half extents (2, 1, 0) span 0 on x and 2
    // on z. Lifted by 3, y runs from 2 to 4.
    up.rotation = AboutAxis(Vector3f(0.0f, 1.0f, 0.0f), 90.0f);
    PhysicsKit::SetShapeLocalPose(box, up);
    PhysicsKit::GetShapeWorldBounds(box, min, max);
    ExpectNear(Vector3f(10.0f, 2.0f, -2.0f), min, 1e-5f, "turned and lifted within a static actor");
    ExpectNear(Vector3f(10.0f, 4.0f, 2.0f), max, 1e-5f, "turned and lifted within a static actor");
    ExpectNear(Vector3f(10.0f, 3.0f, 0.0f), PhysicsKit::GetShapeGlobalPose(box).position, 1e-6f, "global pose");
    PhysicsKit::Pose there;
    there.position = Vector3f(10.0f, -5.0f, 1.0f);
    // The actor stays at (10, 0, 0), so the shape's local pose has to absorb the difference: 10 -
    // 10 = 0 on x, with -5 and 1 taken over unchanged.
    PhysicsKit::SetShapeGlobalPose(box, there);
    ExpectNear(Vector3f(0.0f, -5.0f, 1.0f), PhysicsKit::GetShapeDescription(box).localPose.position, 1e-6f, "local pose from the global one");
    ExpectNear(Vector3f(10.0f, -5.0f, 1.0f), PhysicsKit::GetShapeGlobalPose(box).position, 1e-6f, "lands where asked");
    PhysicsKit::Pose broken;
    broken.position.x = kInfinity;
    PhysicsKit::SetShapeLocalPose(box, broken);
    EXPECT_EQ(4, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));

    PhysicsKit::Shape* sphere = StaticShape(Sphere(0.5f), Vector3f(0.0f, 0.0f, 20.0f));
    PhysicsKit::SetSphereRadius(sphere, 2.0f);
    PhysicsKit::GetShapeWorldBounds(sphere, min, max);
    ExpectNear(Vector3f(-2.0f, -2.0f, 18.0f), min, 1e-5f, "sphere");
    PhysicsKit::Shape* capsule = StaticShape(Capsule(0.5f, 1.0f), Vector3f(0.0f, 0.0f, -20.0f));
    // The y extent is 4 / 2 + 1 = 3, while x and z extend by the radius alone. The ray from y = 20
    // straight down then travels 20 - 3 = 17.
    PhysicsKit::SetCapsuleDimensions(capsule, 1.0f, 4.0f);
    PhysicsKit::GetShapeWorldBounds(capsule, min, max);
    ExpectNear(Vector3f(-1.0f, -3.0f, -21.0f), min, 1e-5f, "capsule: half its core plus the radius on y");
    ExpectNear(Vector3f(1.0f, 3.0f, -19.0f), max, 1e-5f, "capsule");
    EXPECT_NEAR(17.0f, Closest(Vector3f(0.0f, 20.0f, -20.0f), Vector3f(0.0f, -1.0f, 0.0f)).distance, 1e-5f) << "the new top of the capsule";

    PhysicsKit::ShapeDescription invalid = Box(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(PhysicsKit::IsShapeDescriptionValid(invalid)) << "a box of no size is a shape";
    // Zero size passes but NaN does not, so validity asks for finite values that are not negative
    // rather than for positive ones.
    invalid.halfExtents.y = kNaN;
    EXPECT_FALSE(PhysicsKit::IsShapeDescriptionValid(invalid));
    // Groups run from 0 to 31, one for each bit of the 32-bit group mask, which makes 32 the first
    // value refused.
    PhysicsKit::ShapeDescription outside = Sphere(1.0f, 32);
    EXPECT_FALSE(PhysicsKit::IsShapeDescriptionValid(outside));
    PhysicsKit::ShapeDescription flat = Capsule(0.0f, 0.0f);
    EXPECT_TRUE(PhysicsKit::IsShapeDescriptionValid(flat));
    // The pose is validated together with the dimensions, even for a capsule with no radius and no
    // height.
    flat.localPose.rotation.w = kInfinity;
    EXPECT_FALSE(PhysicsKit::IsShapeDescriptionValid(flat));
}

TEST_F(PhysicsKitQueryTest, RaysAreAnsweredExactlyOnFlatTinyAndRoundShapes)
{
    const Quaternionf turned = AboutAxis(Vector3f(0.0f, 0.0f, 1.0f), 45.0f);
    // Each row gives a shape, a ray and the expected answer. The cap is met at 10 - (1 + 0.5) =
    // 8.5. The lying capsule has its core along x, so x = 0.7 is still on its side and the hit is
    // at 10 - 0.5 = 9.5. The box turned by 45 degrees points an edge at the ray, sqrt(2) from its
    // centre.
    const struct
    {
        const char* what;
        PhysicsKit::ShapeDescription shape;
        Vector3f position;
        Quaternionf rotation;
        Vector3f origin;
        Vector3f direction;
        float distance;
        Vector3f normal;
    } cases[] = {
        { "a flat box at a tiny scale", Box(Vector3f(0.0015f, 0.0015f, 0.0f)), Vector3f(0.1f, 0.2f, 5.0f), Quaternionf::identity, Vector3f(0.1005f, 0.2f, 0.0f),
          Vector3f(0.0f, 0.0f, 1.0f), 5.0f, Vector3f(0.0f, 0.0f, -1.0f) },
        { "a flat box from behind", Box(Vector3f(0.0015f, 0.0015f, 0.0f)), Vector3f(0.1f, 0.2f, 5.0f), Quaternionf::identity, Vector3f(0.1f, 0.2f, 9.0f),
          Vector3f(0.0f, 0.0f, -1.0f), 4.0f, Vector3f(0.0f, 0.0f, 1.0f) },
        { "a capsule's side", Capsule(0.5f, 2.0f), Vector3f(), Quaternionf::identity, Vector3f(-10.0f, 0.3f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 9.5f,
          Vector3f(-1.0f, 0.0f, 0.0f) },
        { "a capsule's cap", Capsule(0.5f, 2.0f), Vector3f(), Quaternionf::identity, Vector3f(0.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 8.5f,
          Vector3f(0.0f, 1.0f, 0.0f) },
        { "a lying capsule's side", Capsule(0.5f, 2.0f), Vector3f(0.0f, 0.0f, 3.0f), AboutAxis(Vector3f(0.0f, 0.0f, 1.0f), 90.0f), Vector3f(0.7f, 10.0f, 3.0f),
          Vector3f(0.0f, -1.0f, 0.0f), 9.5f, Vector3f(0.0f, 1.0f, 0.0f) },
        { "a small sphere", Sphere(0.25f), Vector3f(0.0f, 0.0f, 3.0f), Quaternionf::identity, Vector3f(), Vector3f(0.0f, 0.0f, 1.0f), 2.75f,
          Vector3f(0.0f, 0.0f, -1.0f) },
        { "a box's edge", Box(Vector3f(1.0f, 1.0f, 1.0f)), Vector3f(), turned, Vector3f(-10.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 10.0f - std::sqrt(2.0f),
          Vector3f(-0.70710677f, 0.70710677f, 0.0f) },
    };
    for (const auto& c : cases)
    {
        PhysicsKit::Shape* shape = StaticShape(c.shape, c.position, c.rotation);
        const PhysicsKit::RaycastHit hit = Closest(c.origin, c.direction);
        ASSERT_EQ(shape, hit.shape) << c.what;
        EXPECT_NEAR(c.distance, hit.distance, 1e-5f) << c.what;
        ExpectNear(c.origin + c.direction * c.distance, hit.point, 1e-5f, c.what);
        // A ray into an edge meets two faces at once and either normal is a right answer, so for
        // the turned box only the size of y is compared. The lying capsule is turned too, but its
        // normal is unique and is checked in full.
        if (c.shape.type != PhysicsKit::kShapeBox || c.rotation.w == 1.0f)
            ExpectNear(c.normal, hit.normal, 1e-5f, c.what);
        else
            EXPECT_NEAR(0.70710677f, std::fabs(hit.normal.y), 1e-5f) << c.what << ": either face of the edge";
        PhysicsKit::RaycastHit alone;
        ASSERT_TRUE(PhysicsKit::RaycastShape(shape, c.origin, c.direction, kInfinity, &alone)) << c.what;
        // Exact equality on purpose: asking the shape directly has to give the same float as
        // asking the scene.
        EXPECT_EQ(hit.distance, alone.distance) << c.what;
        // Ends the ray 0.001 before the surface, well beyond the 1e-5 tolerance above, so a hit
        // here would mean the distance limit is ignored. The null hit pointer asks for the yes or
        // no answer only.
        EXPECT_FALSE(PhysicsKit::RaycastClosestShape(m_Scene, c.origin, c.direction, c.distance - 1e-3f, PhysicsKit::kAllShapes, kAllGroups, nullptr))
            << c.what << ": short of it";
        // Several rows use the same place, so the shape has to go before the next one is made, or
        // a later ray could meet an earlier shape.
        PhysicsKit::ReleaseActor(PhysicsKit::GetActor(shape));
    }
}

TEST_F(PhysicsKitQueryTest, RaysReachFarWithAnInfiniteDistanceAndFindNothingFromInsideOrWithoutADistance)
{
    PhysicsKit::Shape* far = StaticShape(Box(Vector3f(1.0f, 1.0f, 1.0f)), Vector3f(1e7f, 0.0f, 0.0f));
    const Vector3f x(1.0f, 0.0f, 0.0f);
    PhysicsKit::RaycastHit hit = Closest(Vector3f(), x);
    EXPECT_EQ(far, hit.shape);
    // Neighbouring floats near 1e7 are a whole unit apart, so a tolerance below 1 would ask for
    // more than the type can hold.
    EXPECT_NEAR(1e7f - 1.0f, hit.distance, 1.0f);
    EXPECT_EQ(far, Closest(Vector3f(), x, std::numeric_limits<float>::max()).shape);
    EXPECT_TRUE(PhysicsKit::RaycastAnyShape(m_Scene, Vector3f(), x, kInfinity, PhysicsKit::kAllShapes, kAllGroups));

    // Contains the origin, so the rays that start there now begin inside a shape. They must not
    // report it and must still reach the distant box.
    PhysicsKit::Shape* around = StaticShape(Box(Vector3f(2.0f, 2.0f, 2.0f)), Vector3f());
    EXPECT_EQ(far, Closest(Vector3f(), x).shape) << "a ray from inside a box passes out of it";
    // A negative or NaN distance, or a NaN origin, gives no hit instead of being repaired or
    // treated as endless.
    EXPECT_EQ(nullptr, Closest(Vector3f(), x, -1.0f).shape);
    EXPECT_EQ(nullptr, Closest(Vector3f(), x, kNaN).shape);
    EXPECT_EQ(nullptr, Closest(Vector3f(kNaN, 0.0f, 0.0f), x).shape);
    EXPECT_EQ(around, Closest(Vector3f(-5.0f, 0.0f, 0.0f), x).shape);
    // The near face lies at x = -2, which is 3 from the start, so a ray of 2.9 ends before it.
    EXPECT_EQ(nullptr, Closest(Vector3f(-5.0f, 0.0f, 0.0f), x, 2.9f).shape);
    EXPECT_EQ(nullptr, Closest(Vector3f(5.0f, 0.0f, 0.0f), x * -1.0f, -3.0f).shape) << "a negative distance does not look backwards";
}

TEST_F(PhysicsKitQueryTest, AllHitsComeOnceEachAndEveryRayPicksKindsGroupsAndRaycastableShapes)
{
    PhysicsKit::Shape* shapes[5];
    // Boxes at x = 3, 6, 9, 12 and 15 in groups 0 to 4, with near faces at 2.5, 5.5, 8.5, 11.5 and
    // 14.5. The dynamic body added below has its near face at 1, in front of them all.
    for (int i = 0; i < 5; i++)
        shapes[i] = StaticShape(Box(Vector3f(0.5f, 0.5f, 0.5f), i), Vector3f(3.0f * (i + 1), 0.0f, 0.0f));
    PhysicsKit::SetShapeFlags(shapes[1], PhysicsKit::kShapeDisableRaycasting);
    PhysicsKit::Actor* body = Make(Box(Vector3f(0.5f, 0.5f, 0.5f), 5), Vector3f(1.5f, 0.0f, 0.0f), true);
    PhysicsKit::Shape* bodyShape = PhysicsKit::GetShape(body, 0);
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    const Vector3f x(1.0f, 0.0f, 0.0f);

    CollectingRaycasts all;
    EXPECT_EQ(5, PhysicsKit::RaycastAllShapes(m_Scene, origin, x, kInfinity, PhysicsKit::kAllShapes, kAllGroups, all));
    // The order of the hits is not tested, so they go into a set. Five reported hits and five
    // different shapes together rule out duplicates.
    std::set<PhysicsKit::Shape*> met;
    for (const PhysicsKit::RaycastHit& hit : all.hits)
    {
        met.insert(hit.shape);
        EXPECT_NEAR(PhysicsKit::GetShapeGlobalPose(hit.shape).position.x - 0.5f, hit.distance, 1e-5f);
    }
    EXPECT_EQ((std::set<PhysicsKit::Shape*>{ shapes[0], shapes[2], shapes[3], shapes[4], bodyShape }), met) << "each once, the unraycastable one left out";

    CollectingRaycasts statics;
    // Three filters act together: the static kind drops the body, the mask drops group 2, and the
    // length of 14.6 just lets in the last box. The flag still hides group 1, which leaves three.
    EXPECT_EQ(3, PhysicsKit::RaycastAllShapes(m_Scene, origin, x, 14.6f, PhysicsKit::kStaticShapes, ~(1u << 2), statics));
    met.clear();
    for (const PhysicsKit::RaycastHit& hit : statics.hits)
        met.insert(hit.shape);
    EXPECT_EQ((std::set<PhysicsKit::Shape*>{ shapes[0], shapes[3], shapes[4] }), met) << "group 2 and the body left out, the last box reached at 14.5";
    CollectingRaycasts stopping(2);
    // The return value counts the hits handed to the report, including the one on which it asked
    // to stop.
    EXPECT_EQ(2, PhysicsKit::RaycastAllShapes(m_Scene, origin, x, kInfinity, PhysicsKit::kAllShapes, kAllGroups, stopping));

    EXPECT_EQ(bodyShape, Closest(origin, x).shape);
    EXPECT_EQ(shapes[0], Closest(origin, x, kInfinity, kAllGroups, PhysicsKit::kStaticShapes).shape);
    // The box of group 1 is nearer at 5.5 and passes the mask, but its flag removes it, so the
    // answer is group 2's box at 8.5.
    EXPECT_EQ(shapes[2], Closest(origin, x, kInfinity, (1u << 1) | (1u << 2) | (1u << 3)).shape) << "group 1's shape takes no rays";
    EXPECT_FALSE(PhysicsKit::RaycastAnyShape(m_Scene, origin, x, kInfinity, PhysicsKit::kAllShapes, 1u << 1));
    EXPECT_TRUE(PhysicsKit::RaycastAnyShape(m_Scene, origin, x, kInfinity, PhysicsKit::kDynamicShapes, 1u << 5));
    EXPECT_FALSE(PhysicsKit::RaycastAnyShape(m_Scene, origin, x, kInfinity, PhysicsKit::kStaticShapes, 1u << 5));
    EXPECT_TRUE(PhysicsKit::RaycastShape(shapes[1], origin, x, kInfinity, nullptr)) << "a shape alone answers whatever its flags";

    PhysicsKit::Actor* compound = Make(Box(Vector3f(0.5f, 0.5f, 0.5f), 6), Vector3f(0.0f, 0.0f, 5.0f), true);
    PhysicsKit::ShapeDescription second = Sphere(0.5f, 7);
    // Local to the actor at z = 5, so the sphere's centre is at z = 8 and its surface begins at
    // 7.5. The box of the same actor is nearer, at 4.5, and only its group keeps it out, which
    // shows the mask is applied to shapes and not to whole actors.
    second.localPose.position = Vector3f(0.0f, 0.0f, 3.0f);
    PhysicsKit::Shape* secondShape = PhysicsKit::CreateShape(compound, second);
    PhysicsKit::RaycastHit hit = Closest(origin, Vector3f(0.0f, 0.0f, 1.0f), kInfinity, 1u << 7);
    EXPECT_EQ(secondShape, hit.shape) << "the children of an actor are picked one by one";
    EXPECT_NEAR(7.5f, hit.distance, 1e-5f);
}

TEST_F(PhysicsKitQueryTest, CapsuleSweepsFindTheFirstOrEveryShapeOnTheirWay)
{
    PhysicsKit::Shape* near = StaticShape(Box(Vector3f(0.5f, 0.5f, 0.5f), 1), Vector3f(5.0f, 0.0f, 0.0f));
    PhysicsKit::Shape* middle = StaticShape(Sphere(0.5f, 2), Vector3f(10.0f, 0.0f, 0.0f));
    PhysicsKit::Actor* body = Make(Box(Vector3f(0.5f, 0.5f, 0.5f), 3), Vector3f(15.0f, 0.0f, 0.0f), true);
    // Spans y from 4.5 to 5.5, while the swept capsule reaches only 0.5 + 0.5 = 1, so this box
    // must not appear in any count below.
    StaticShape(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(5.0f, 5.0f, 0.0f));
    const Vector3f p0(0.0f, -0.5f, 0.0f);
    const Vector3f p1(0.0f, 0.5f, 0.0f);
    const Vector3f motion(20.0f, 0.0f, 0.0f);
    const uint32_t both = PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics;

    PhysicsKit::SweepHit hits[128];
    // Without kSweepAllHits a sweep returns at most the first shape met, however large the buffer
    // is.
    ASSERT_EQ(1, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, motion, both, kAllGroups, 128, hits));
    EXPECT_EQ(near, hits[0].shape);
    // The fraction is the share of the motion travelled before contact. The capsule's front starts
    // at x = 0.5 and the box's face is at 4.5, so it moves 4 of 20, or 0.2.
    EXPECT_NEAR(4.0f / 20.0f, hits[0].fraction, 1e-3f);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-3f);
    EXPECT_NEAR(4.5f, hits[0].point.x, 1e-2f);

    ASSERT_EQ(3, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, motion, both | PhysicsKit::kSweepAllHits, kAllGroups, 128, hits));
    std::set<PhysicsKit::Shape*> met;
    for (int i = 0; i < 3; i++)
        met.insert(hits[i].shape);
    EXPECT_EQ((std::set<PhysicsKit::Shape*>{ near, middle, PhysicsKit::GetShape(body, 0) }), met);
    // The capacity caps the number of hits returned; three shapes are in the way but only two are
    // written.
    EXPECT_EQ(2, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, motion, both | PhysicsKit::kSweepAllHits, kAllGroups, 2, hits));
    EXPECT_EQ(2, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, motion, PhysicsKit::kSweepStatics | PhysicsKit::kSweepAllHits, kAllGroups, 128, hits));
    ASSERT_EQ(1, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, motion, both, ~(1u << 1), 128, hits));
    EXPECT_EQ(middle, hits[0].shape) << "the group mask passes the near box by";
    // The sphere's surface begins at 9.5 and the capsule's front at 0.5, so 9 of 20 is travelled.
    EXPECT_NEAR(9.0f / 20.0f, hits[0].fraction, 1e-3f);
    PhysicsKit::SetShapeFlags(middle, PhysicsKit::kShapeDisableRaycasting);
    ASSERT_EQ(1, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, motion, both, ~(1u << 1), 128, hits));
    EXPECT_EQ(PhysicsKit::GetShape(body, 0), hits[0].shape) << "nor do sweeps meet unraycastable shapes";

    // A motion of 2 ends before the gap of 4 is closed. A NaN radius and a capacity of 0 also give
    // 0 hits.
    EXPECT_EQ(0, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, Vector3f(2.0f, 0.0f, 0.0f), both, kAllGroups, 128, hits)) << "short of the box";
    EXPECT_EQ(0, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, kNaN, motion, both, kAllGroups, 128, hits));
    EXPECT_EQ(0, PhysicsKit::LinearCapsuleSweep(m_Scene, p0, p1, 0.5f, motion, both, kAllGroups, 0, hits));

    // A row of 200 shapes, more than the 128 hits the buffer holds, in a group of its own so that
    // the mask can single it out.
    for (int i = 0; i < 200; i++)
        StaticShape(Box(Vector3f(0.2f, 0.2f, 0.2f), 9), Vector3f(0.0f, 0.0f, 30.0f + i));
    EXPECT_EQ(128, PhysicsKit::LinearCapsuleSweep(m_Scene, Vector3f(0.0f, -0.5f, 25.0f), Vector3f(0.0f, 0.5f, 25.0f), 0.5f, Vector3f(0.0f, 0.0f, 1e6f),
                                                  both | PhysicsKit::kSweepAllHits, 1u << 9, 128, hits));
    ASSERT_EQ(1, PhysicsKit::LinearCapsuleSweep(m_Scene, Vector3f(0.0f, -0.5f, 25.0f), Vector3f(0.0f, 0.5f, 25.0f), 0.5f, Vector3f(0.0f, 0.0f, 1e6f), both,
                                                1u << 9, 128, hits));
    // The fraction is only about 4.3e-6 here, so it is multiplied by the motion's length to
    // compare world units: from the capsule's front at 25.5 to the first face at 29.8.
    EXPECT_NEAR(29.8f - 25.5f, hits[0].fraction * 1e6f, 0.05f) << "the first of the row";
}

TEST_F(PhysicsKitQueryTest, OverlapsFindShapesByTheirBoxesThenTheExactTestsByTheShapes)
{
    // Turned by 45 degrees, the box's world bounds reach x = 1.414 at y = 0 only on its edge,
    // and the corner of those bounds at (1.4, 1.4) lies far outside the box.
    PhysicsKit::Shape* turned = StaticShape(Box(Vector3f(1.0f, 1.0f, 1.0f), 1), Vector3f(), AboutAxis(Vector3f(0.0f, 0.0f, 1.0f), 45.0f));
    PhysicsKit::Shape* ball = StaticShape(Sphere(1.0f, 2), Vector3f(10.0f, 0.0f, 0.0f));
    PhysicsKit::Shape* pill = StaticShape(Capsule(0.5f, 2.0f, 3), Vector3f(20.0f, 0.0f, 0.0f));
    // About 0.26 from the corner of the world bounds, inside the radius of 0.3 used below, but
    // about 1.26 from the box itself. The bounds query and the exact test must therefore disagree.
    const Vector3f nearCorner(1.6f, 1.6f, 0.0f);

    CollectingShapes bounds;
    EXPECT_EQ(1, PhysicsKit::OverlapSphereShapeBounds(m_Scene, nearCorner, 0.3f, PhysicsKit::kAllShapes, kAllGroups, bounds));
    ASSERT_EQ(1u, bounds.found.size());
    EXPECT_EQ(turned, bounds.found[0]) << "its world box reaches the sphere";
    EXPECT_FALSE(PhysicsKit::ShapeOverlapsSphere(turned, nearCorner, 0.3f)) << "the box itself does not";
    EXPECT_FALSE(PhysicsKit::CheckOverlapSphere(m_Scene, nearCorner, 0.3f, PhysicsKit::kAllShapes, kAllGroups));
    // On the x axis the turned box has its edge at 1.414, so the gap is 0.186 and a radius of 0.3
    // reaches it.
    EXPECT_TRUE(PhysicsKit::ShapeOverlapsSphere(turned, Vector3f(1.6f, 0.0f, 0.0f), 0.3f));
    EXPECT_TRUE(PhysicsKit::CheckOverlapSphere(m_Scene, Vector3f(1.6f, 0.0f, 0.0f), 0.3f, PhysicsKit::kAllShapes, kAllGroups));
    EXPECT_FALSE(PhysicsKit::CheckOverlapSphere(m_Scene, Vector3f(1.6f, 0.0f, 0.0f), 0.3f, PhysicsKit::kAllShapes, ~(1u << 1)));
    EXPECT_FALSE(PhysicsKit::CheckOverlapSphere(m_Scene, Vector3f(1.6f, 0.0f, 0.0f), 0.3f, PhysicsKit::kDynamicShapes, kAllGroups));

    // Radii lie on either side of the true gap. The ball's surface is 1.5 - 1 = 0.5 from the
    // segment, so 0.49 misses and 0.51 overlaps. For the pill, x = 21.2 leaves 1.2 - 0.5 = 0.7 and
    // misses with 0.6. The last row has equal end points, which makes the capsule a sphere.
    const struct
    {
        PhysicsKit::Shape* shape;
        Vector3f p0, p1;
        float radius;
        bool overlaps;
    } capsules[] = {
        { turned, Vector3f(1.6f, 1.6f, -3.0f), Vector3f(1.6f, 1.6f, 3.0f), 0.3f, false },
        // 0.414 from the box's face x + y = 1.414.
        { turned, Vector3f(0.5f, 1.5f, 0.0f), Vector3f(1.5f, 0.5f, 0.0f), 0.45f, true },
        { turned, Vector3f(0.5f, 1.5f, 0.0f), Vector3f(1.5f, 0.5f, 0.0f), 0.38f, false },
        { ball, Vector3f(9.0f, 1.5f, 0.0f), Vector3f(11.0f, 1.5f, 0.0f), 0.49f, false },
        { ball, Vector3f(9.0f, 1.5f, 0.0f), Vector3f(11.0f, 1.5f, 0.0f), 0.51f, true },
        { pill, Vector3f(21.2f, -5.0f, 0.0f), Vector3f(21.2f, 5.0f, 0.0f), 0.6f, false },
        { pill, Vector3f(21.0f, -5.0f, 0.0f), Vector3f(21.0f, 5.0f, 0.0f), 0.6f, true },
        { pill, Vector3f(20.0f, 2.2f, 0.0f), Vector3f(20.0f, 2.2f, 0.0f), 0.6f, false },
    };
    for (const auto& c : capsules)
    {
        EXPECT_EQ(c.overlaps, PhysicsKit::ShapeOverlapsCapsule(c.shape, c.p0, c.p1, c.radius)) << c.p0.x << " " << c.p1.x << " " << c.radius;
        // The scene query agrees with the single shape because the three shapes stand 10 apart and
        // no tested capsule comes near a second one.
        EXPECT_EQ(c.overlaps, PhysicsKit::CheckOverlapCapsule(m_Scene, c.p0, c.p1, c.radius, PhysicsKit::kAllShapes, kAllGroups)) << c.p0.x << " " << c.p1.x << " " << c.radius;
    }

    // Fills a grid of 10 by 5 by 3 places, half a unit apart, with no place used twice. For
    // example i = 57 gives x = 3.5, y = 50 and z = 0.5.
    for (int i = 0; i < 150; i++)
        StaticShape(Box(Vector3f(0.1f, 0.1f, 0.1f), 4), Vector3f(0.5f * (i % 10), 50.0f + 0.5f * (i / 10 % 5), 0.5f * (i / 50)));
    CollectingShapes batches;
    EXPECT_EQ(150, PhysicsKit::OverlapSphereShapeBounds(m_Scene, Vector3f(2.0f, 51.0f, 0.5f), 10.0f, PhysicsKit::kStaticShapes, 1u << 4, batches));
    // Shapes are delivered at most 64 at a time: 64 + 64 + 22 = 150. The set below then confirms
    // that no shape came in two batches.
    EXPECT_EQ((std::vector<int>{ 64, 64, 22 }), batches.batches);
    EXPECT_EQ(150u, std::set<PhysicsKit::Shape*>(batches.found.begin(), batches.found.end()).size());
    CollectingShapes first(true);
    // Stopping after the first batch makes the return value the number delivered so far, not the
    // number that would match.
    EXPECT_EQ(64, PhysicsKit::OverlapSphereShapeBounds(m_Scene, Vector3f(2.0f, 51.0f, 0.5f), 10.0f, PhysicsKit::kStaticShapes, 1u << 4, first));
    EXPECT_EQ(1u, first.batches.size());

    PhysicsKit::Shape* found[200];
    // The output array takes only as many shapes as the capacity passed in, here 10 of 150.
    EXPECT_EQ(10, PhysicsKit::OverlapBoxShapeBounds(m_Scene, Vector3f(-1.0f, 49.0f, -1.0f), Vector3f(6.0f, 53.0f, 2.0f), PhysicsKit::kAllShapes, kAllGroups, 10, found));
    EXPECT_EQ(150, PhysicsKit::OverlapBoxShapeBounds(m_Scene, Vector3f(-1.0f, 49.0f, -1.0f), Vector3f(6.0f, 53.0f, 2.0f), PhysicsKit::kAllShapes, kAllGroups, 200, found));
    EXPECT_EQ(0, PhysicsKit::OverlapBoxShapeBounds(m_Scene, Vector3f(-1.0f, 49.0f, -1.0f), Vector3f(6.0f, 53.0f, 2.0f), PhysicsKit::kAllShapes, 1u << 3, 200, found));
}

TEST_F(PhysicsKitQueryTest, CCDSkeletonsKeepACopyOfAClosedMeshAndRefuseBrokenOnes)
{
    // A tetrahedron. The fourth float in each row is padding, so reading the vertices without the
    // 16-byte stride would bring the 9s in as coordinates.
    float vertices[4][4] = { { 0, 0, 0, 9 }, { 1, 0, 0, 9 }, { 0, 1, 0, 9 }, { 0, 0, 1, 9 } };
    uint32_t triangles[4][3] = { { 0, 2, 1 }, { 0, 1, 3 }, { 0, 3, 2 }, { 1, 2, 3 } };
    PhysicsKit::CCDSkeletonDescription description;
    description.vertexCount = 4;
    description.triangleCount = 4;
    description.vertexStride = 16;
    description.vertices = vertices;
    description.triangles = triangles;
    PhysicsKit::CCDSkeleton* skeleton = PhysicsKit::CreateCCDSkeleton(m_SDK, description);
    ASSERT_NE(nullptr, skeleton);
    // Changes the caller's arrays after creation. The checks below still expect z = 1 and index 1,
    // which holds only if the skeleton keeps its own copy.
    vertices[3][2] = 7.0f;
    triangles[3][0] = 3;
    EXPECT_EQ(1, PhysicsKit::GetCCDSkeletonCount(m_SDK));
    EXPECT_EQ(4, PhysicsKit::GetCCDSkeletonVertexCount(skeleton));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), PhysicsKit::GetCCDSkeletonVertex(skeleton, 3)) << "a copy, read with the stride";
    ASSERT_EQ(4, PhysicsKit::GetCCDSkeletonTriangleCount(skeleton));
    uint32_t triangle[3];
    ASSERT_TRUE(PhysicsKit::GetCCDSkeletonTriangle(skeleton, 3, triangle));
    EXPECT_EQ(1u, triangle[0]);
    // Valid triangle indices are 0 to 3, so 4 is answered with false.
    EXPECT_FALSE(PhysicsKit::GetCCDSkeletonTriangle(skeleton, 4, triangle));

    PhysicsKit::ShapeDescription withSkeleton = Box(Vector3f(1.0f, 1.0f, 1.0f));
    withSkeleton.ccdSkeleton = skeleton;
    PhysicsKit::Shape* shape = StaticShape(withSkeleton, Vector3f());
    EXPECT_EQ(skeleton, PhysicsKit::GetShapeCCDSkeleton(shape));
    // Null detaches the skeleton, so the shape no longer refers to it when it is released at the
    // end of the test.
    PhysicsKit::SetShapeCCDSkeleton(shape, nullptr);
    EXPECT_EQ(nullptr, PhysicsKit::GetShapeCCDSkeleton(shape));

    m_Stream.reports.clear();
    // With four vertices the highest valid index is 3. The later attempts pass a stride of 8, too
    // small for the 12 bytes of three floats, and then no triangles.
    triangles[1][2] = 4;
    EXPECT_EQ(nullptr, PhysicsKit::CreateCCDSkeleton(m_SDK, description)) << "an index past the vertices";
    triangles[1][2] = 3;
    description.vertexStride = 8;
    EXPECT_EQ(nullptr, PhysicsKit::CreateCCDSkeleton(m_SDK, description));
    description.vertexStride = 16;
    description.triangleCount = 0;
    EXPECT_EQ(nullptr, PhysicsKit::CreateCCDSkeleton(m_SDK, description));
    EXPECT_EQ(3, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
    // The refused descriptions add nothing to the SDK's count; only the first skeleton is left to
    // release.
    EXPECT_EQ(1, PhysicsKit::GetCCDSkeletonCount(m_SDK));
    PhysicsKit::ReleaseCCDSkeleton(m_SDK, skeleton);
    EXPECT_EQ(0, PhysicsKit::GetCCDSkeletonCount(m_SDK));
}

// Readers on other threads while the main thread adds, moves, resizes and removes shapes and
// steps: the sanitizers see any reader touching what a writer frees.
TEST_F(PhysicsKitQueryTest, QueriesOnOtherThreadsRunAlongsideChangesAndSteps)
{
    // The only shape made in group 1. It never changes, so the readers have one answer that must
    // hold throughout: the face at 5 - 0.5 = 4.5.
    PhysicsKit::Shape* fixed = StaticShape(Box(Vector3f(0.5f, 0.5f, 0.5f), 1), Vector3f(5.0f, 0.0f, 0.0f));
    MakeGround(2);
    std::atomic<bool> done(false);
    // Readers only count mismatches in this atomic, and the main thread checks the total once they
    // have finished.
    std::atomic<int> wrong(0);
    std::atomic<int> rounds(0);
    auto reader = [&]() {
        while (!done.load())
        {
            PhysicsKit::RaycastHit hit;
            if (!PhysicsKit::RaycastClosestShape(m_Scene, Vector3f(), Vector3f(1.0f, 0.0f, 0.0f), kInfinity, PhysicsKit::kAllShapes, 1u << 1, &hit) ||
                hit.shape != fixed || std::fabs(hit.distance - 4.5f) > 1e-5f)
                wrong++;
            // The hits are not compared with anything, since the spheres change between calls; the
            // query runs to walk the scene while it is being edited.
            CollectingRaycasts all;
            PhysicsKit::RaycastAllShapes(m_Scene, Vector3f(-30.0f, 1.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 60.0f, PhysicsKit::kAllShapes, kAllGroups, all);
            {
                // Held over both the query and the use of the pointers it returns. The main thread
                // releases actors meanwhile, and a shape pointer kept beyond its actor's release
                // would dangle.
                PhysicsKit::SceneReadScope scope(m_Scene);
                CollectingShapes shapes;
                PhysicsKit::OverlapSphereShapeBounds(m_Scene, Vector3f(0.0f, 1.0f, 0.0f), 20.0f, PhysicsKit::kAllShapes, kAllGroups, shapes);
                for (PhysicsKit::Shape* shape : shapes.found)
                {
                    // The spheres made by the main thread are in group 3 and the fixed box in
                    // group 1, so a higher group means the description read is not a real one.
                    if (PhysicsKit::ShapeOverlapsSphere(shape, Vector3f(0.0f, 1.0f, 0.0f), 20.0f) && PhysicsKit::GetShapeDescription(shape).group > 3)
                        wrong++;
                }
            }
            PhysicsKit::SweepHit hits[16];
            PhysicsKit::LinearCapsuleSweep(m_Scene, Vector3f(-30.0f, 1.0f, 0.0f), Vector3f(-30.0f, 2.0f, 0.0f), 0.5f, Vector3f(60.0f, 0.0f, 0.0f),
                                           PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics | PhysicsKit::kSweepAllHits, kAllGroups, 16, hits);
            rounds++;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    std::vector<PhysicsKit::Actor*> live;
    // Runs at least 300 steps and goes on until the readers have completed 20 rounds between them,
    // so a fast main thread cannot finish before the queries have overlapped with its changes.
    for (int i = 0; i < 300 || rounds.load() < 20; i++)
    {
        // Alternates dynamic and static spheres over a small grid of places. For example i = 23 is
        // static at (-7, 3, 0) and is resized to 0.25 + 0.03 = 0.28.
        PhysicsKit::Actor* actor = Make(Sphere(0.5f, 3), Vector3f(-10.0f + (i % 20), 1.0f + (i % 3), 0.0f), i % 2 == 0);
        live.push_back(actor);
        PhysicsKit::SetShapeLocalPose(PhysicsKit::GetShape(actor, 0), PhysicsKit::Pose());
        PhysicsKit::SetSphereRadius(PhysicsKit::GetShape(actor, 0), 0.25f + 0.01f * (i % 10));
        // Keeps ten actors alive and releases the oldest when an eleventh arrives, so shapes are
        // continually removed while readers are querying.
        if (live.size() > 10)
        {
            PhysicsKit::ReleaseActor(live.front());
            live.erase(live.begin());
        }
        PhysicsKit::Simulate(m_Scene, kKitStep);
    }
    // Must come before the joins, since the readers loop until they see it. The joins must come
    // before this function returns, because the lambda captures its locals by reference.
    done = true;
    first.join();
    second.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_GE(rounds.load(), 20);
}
