/*
 * Runs the scene queries and the batch raycast service against the fixture's physics scene and
 * compares the answers with distances worked out from the box sizes. A test builds its boxes
 * through Box(), casts with SceneQueries or with the interface Service() returns, then checks
 * which collider was met, where and in what order. References returned by the all-hit queries
 * point into shared vectors, so a test reads or copies their contents before the next query of the
 * same kind refills them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <set>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    const float kEndless = std::numeric_limits<float>::infinity();
    const Vector3f kDown(0.0f, -1.0f, 0.0f);
    const Vector3f kAlongX(1.0f, 0.0f, 0.0f);

    // Fills a segment for the batch tests. They match results to segments by segmentIndex, so
    // userData is left at 0.
    RaycastSegment Segment(const Vector3f& start, const Vector3f& end)
    {
        RaycastSegment segment;
        segment.userData = 0;
        segment.start = start;
        segment.end = end;
        return segment;
    }

    // Adds box building and access to the raycast service to the shared physics fixture, which
    // supplies the manager, the main scene and object creation.
    class SceneQueryTest : public PhysicsTest
    {
    protected:
        // Makes a box collider centred on the position. Layer, position and rotation are set
        // before the component is added, so the collider is added to an object already in its
        // final place.
        BoxCollider* Box(const Vector3f& position, const Vector3f& size = Vector3f(1.0f, 1.0f, 1.0f), int layer = 0, float degreesAboutZ = 0.0f)
        {
            GameObject* gameObject = MakeGameObject("box");
            gameObject->SetLayer(layer);
            TransformOf(gameObject)->SetPosition(position);
            if (degreesAboutZ != 0.0f)
            {
                // Half the angle in radians, as a quaternion needs it: 45 degrees gives 0.3927,
                // and so (0, 0, 0.3827, 0.9239).
                const float half = degreesAboutZ * 3.14159265f / 360.0f;
                TransformOf(gameObject)->SetRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
            }
            BoxCollider* box = static_cast<BoxCollider*>(AddComponent(*gameObject, kClassID_BoxCollider, nullptr));
            box->SetSize(size);
            // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
            // do not compile in a function that returns a pointer.
            EXPECT_NE(nullptr, box->GetShape());
            return box;
        }
        static IRaycast& Service()
        {
            EXPECT_NE(nullptr, GetIRaycast());
            return *GetIRaycast();
        }
    };
}

TEST_F(SceneQueryTest, RaysFindCollidersByLayerMaskAsFarAsAnInfiniteDistanceReaches)
{
    // The near face lies at 1e7 - 1 = 9999999. Floats of this size are 1 apart, which is why the
    // distance below is compared with a tolerance of 1.
    BoxCollider* far = Box(Vector3f(1e7f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f), 3);
    const Ray ray(Vector3f(), kAlongX);
    RaycastHit hit;
    ASSERT_TRUE(SceneQueries::Raycast(ray, hit, kEndless, 1u << 3));
    EXPECT_EQ(far, hit.collider);
    EXPECT_NEAR(1e7f - 1.0f, hit.distance, 1.0f);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hit.textureCoord);
    EXPECT_TRUE(SceneQueries::RaycastTest(ray, kEndless, 1u << 3));
    // The inverted mask selects every layer but 3, where the only box stands.
    EXPECT_FALSE(SceneQueries::Raycast(ray, hit, kEndless, ~(1u << 3))) << "other layers";
    EXPECT_FALSE(SceneQueries::Raycast(ray, hit, 1e6f, 1u << 3)) << "short of it";
    // A negative distance and a NaN both find nothing, even with every layer selected.
    EXPECT_FALSE(SceneQueries::Raycast(ray, hit, -1.0f, ~0u));
    EXPECT_FALSE(SceneQueries::RaycastTest(ray, std::numeric_limits<float>::quiet_NaN(), ~0u));

    // Same layer and same line as the far box, so from here on distance decides which collider a
    // single ray answers.
    BoxCollider* near = Box(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 3);
    BoxCollider* trigger = Box(Vector3f(3.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 3);
    trigger->SetIsTrigger(true);
    ASSERT_TRUE(SceneQueries::Raycast(ray, hit, kEndless, ~0u));
    EXPECT_EQ(trigger, hit.collider) << "rays hit triggers by the setting";
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), hit.normal);
    // The trigger is centred at 3 with a half size of 0.5, so the ray enters at 3 - 0.5 = 2.5.
    EXPECT_EQ(Vector3f(2.5f, 0.0f, 0.0f), hit.point);
    m_Manager->SetRaycastsHitTriggers(false);
    // The flag is set again after the setting has changed and before the next ray. That ray then
    // passes the trigger and meets the box behind it, whose face is at 4.5.
    trigger->SetIsTrigger(true);
    ASSERT_TRUE(SceneQueries::Raycast(ray, hit, kEndless, ~0u));
    EXPECT_EQ(near, hit.collider);

    // Every hit in the kit's own order, each collider once.
    const dynamic_array<RaycastHit>& all = SceneQueries::RaycastAll(ray, kEndless, ~0u);
    // Collects the colliders as the kit reports them. Returning true lets the kit go on to the
    // next hit; the comparison below needs both.
    struct KitOrder : PhysicsKit::RaycastReport
    {
        bool OnHit(const PhysicsKit::RaycastHit& kit) override
        {
            colliders.push_back(static_cast<Collider*>(PhysicsKit::GetShapeUserData(kit.shape)));
            return true;
        }
        std::vector<Collider*> colliders;
    } order;
    // The same ray given straight to the kit, with the largest finite float standing in for the
    // infinite distance, yields the reference order.
    PhysicsKit::RaycastAllShapes(MainScene(), ray.origin, ray.direction, std::numeric_limits<float>::max(), PhysicsKit::kAllShapes, ~0u, order);
    // Two and not three, since the trigger no longer counts. Being an ASSERT, it also protects the
    // indexing below.
    ASSERT_EQ(2u, all.size());
    // The set shows which colliders were met whatever their order; the vector comparison after it
    // then checks the order itself.
    EXPECT_EQ((std::set<Collider*>{ near, far }), (std::set<Collider*>{ all[0].collider, all[1].collider }));
    EXPECT_EQ(order.colliders, (std::vector<Collider*>{ all[0].collider, all[1].collider }));
    // This call refills the vector that the reference above points to, so it comes after the last
    // use of it.
    EXPECT_EQ(0u, SceneQueries::RaycastAll(ray, kEndless, 1u << 4).size());
}

TEST_F(SceneQueryTest, CapsuleCastsSweepAMillionForAnInfiniteDistanceAndStopAt128Hits)
{
    // The wall's near face is at 1000 - 0.5 = 999.5. The capsule's surface starts 0.5 ahead of its
    // axis, so it travels 999 before touching.
    BoxCollider* wall = Box(Vector3f(0.0f, 0.0f, 1000.0f), Vector3f(4.0f, 4.0f, 1.0f), 2);
    const Vector3f p1(0.0f, -0.5f, 0.0f);
    const Vector3f p2(0.0f, 0.5f, 0.0f);
    const Vector3f ahead(0.0f, 0.0f, 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(SceneQueries::CapsuleCast(p1, p2, 0.5f, ahead, hit, kEndless, ~0u));
    EXPECT_EQ(wall, hit.collider);
    EXPECT_NEAR(999.0f, hit.distance, 0.05f) << "the hit fraction of a sweep of 1e6";
    EXPECT_NEAR(-1.0f, hit.normal.z, 1e-3f);
    // 900 is short of the 999 the capsule has to travel.
    EXPECT_FALSE(SceneQueries::CapsuleCast(p1, p2, 0.5f, ahead, hit, 900.0f, ~0u));
    EXPECT_FALSE(SceneQueries::CapsuleCast(p1, p2, 0.5f, ahead, hit, kEndless, 1u << 5));
    EXPECT_FALSE(SceneQueries::CapsuleCast(p1, p2, 0.5f, ahead, hit, -5.0f, ~0u));

    // Moved to 2e6, the wall is twice as far away as an infinite sweep reaches.
    TransformOf(wall->GetGameObject())->SetPosition(Vector3f(0.0f, 0.0f, 2e6f));
    EXPECT_FALSE(SceneQueries::CapsuleCast(p1, p2, 0.5f, ahead, hit, kEndless, ~0u)) << "past the million";

    // Box i stands at z = 5 + 2i, the last one at 403, well within the million. The sweep passes
    // through all 200, so only the hit limit can bring the answer down to 128.
    for (int i = 0; i < 200; i++)
        Box(Vector3f(10.0f, 0.0f, 5.0f + 2.0f * i), Vector3f(1.0f, 1.0f, 1.0f), 6);
    const Vector3f q1(10.0f, -0.5f, 0.0f);
    const Vector3f q2(10.0f, 0.5f, 0.0f);
    const dynamic_array<RaycastHit>& hits = SceneQueries::CapsuleCastAll(q1, q2, 0.25f, ahead, kEndless, 1u << 6);
    EXPECT_EQ((size_t)SceneQueries::kMaxSweepHits, hits.size());
    // Copied into a set before the next cast refills the shared vector. 128 distinct entries from
    // 128 hits mean that no collider was answered twice.
    std::set<Collider*> met;
    for (const RaycastHit& each : hits)
        met.insert(each.collider);
    EXPECT_EQ(128u, met.size()) << "each collider once";
    EXPECT_EQ(0u, SceneQueries::CapsuleCastAll(q1, q2, 0.25f, ahead, kEndless, 1u << 2).size());
    // The front of the capsule starts at 0.25 and ends at 9.25. The boxes' near faces are at 4.5,
    // 6.5, 8.5 and 10.5, so the fourth stays out of reach.
    EXPECT_EQ(3u, SceneQueries::CapsuleCastAll(q1, q2, 0.25f, ahead, 9.0f, ~0u).size()) << "the boxes at 5, 7 and 9 within reach";
}

TEST_F(SceneQueryTest, OverlapsAndChecksAnswerTheShapesNotTheirBounds)
{
    // Turned by 45 degrees the box reaches 1.414 along x and y; the corner of its bounds at
    // (1.4, 1.4) lies well outside it.
    BoxCollider* turned = Box(Vector3f(), Vector3f(2.0f, 2.0f, 2.0f), 0, 45.0f);
    BoxCollider* other = Box(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 7);
    // The point is 2.263 from the centre along the normal of a face that lies at 1, so 1.263
    // separates it from the box. The corner of the bounds is only 0.263 away, so a test against
    // bounds would wrongly report a touch with radius 0.3.
    EXPECT_EQ(0u, SceneQueries::OverlapSphere(Vector3f(1.6f, 1.6f, 0.0f), 0.3f, ~0u).size());
    EXPECT_FALSE(SceneQueries::CheckSphere(Vector3f(1.6f, 1.6f, 0.0f), 0.3f, ~0u));
    EXPECT_FALSE(SceneQueries::CheckCapsule(Vector3f(1.6f, 1.6f, -2.0f), Vector3f(1.6f, 1.6f, 2.0f), 0.3f, ~0u));

    // Here the edge at x = 1.414 is 0.186 away, less than the radius of 0.3.
    const dynamic_array<Collider*>& touching = SceneQueries::OverlapSphere(Vector3f(1.6f, 0.0f, 0.0f), 0.3f, ~0u);
    ASSERT_EQ(1u, touching.size());
    EXPECT_EQ(turned, touching[0]);
    EXPECT_TRUE(SceneQueries::CheckSphere(Vector3f(1.6f, 0.0f, 0.0f), 0.3f, ~0u));
    EXPECT_TRUE(SceneQueries::CheckCapsule(Vector3f(1.6f, 0.0f, -2.0f), Vector3f(1.6f, 0.0f, 2.0f), 0.3f, ~0u));

    // The sphere spans y from 1 to 5 and so reaches both the turned box, whose top is at 1.414,
    // and the other one, whose bottom is at 4.5. A set is compared because the order of the
    // answers is not part of the check.
    const dynamic_array<Collider*>& both = SceneQueries::OverlapSphere(Vector3f(0.0f, 3.0f, 0.0f), 2.0f, ~0u);
    EXPECT_EQ((std::set<Collider*>{ turned, other }), std::set<Collider*>(both.begin(), both.end()));
    // Refills the vector that the reference to both boxes points to; that one is not read again.
    const dynamic_array<Collider*>& layered = SceneQueries::OverlapSphere(Vector3f(0.0f, 3.0f, 0.0f), 2.0f, 1u << 7);
    ASSERT_EQ(1u, layered.size());
    EXPECT_EQ(other, layered[0]);
    // The sphere lies inside the box on layer 7, so the mask alone keeps it from being found.
    EXPECT_FALSE(SceneQueries::CheckSphere(Vector3f(0.0f, 5.0f, 0.0f), 0.1f, ~(1u << 7)));
    EXPECT_FALSE(SceneQueries::CheckCapsule(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, 6.0f, 0.0f), 0.1f, 1u));
}

TEST_F(SceneQueryTest, TextureCoordinatesAreZeroButOnAMeshsFaces)
{
    // A box has no textured mesh, so the barycentric point is ignored. No collider at all gives
    // the same zero.
    BoxCollider* box = Box(Vector3f());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), SceneQueries::GetTextureCoord(box, Vector2f(0.25f, 0.25f), Vector3f(), 0, 0));
    EXPECT_EQ(Vector2f(0.0f, 0.0f), SceneQueries::GetTextureCoord(nullptr, Vector2f(0.25f, 0.25f), Vector3f(), 0, 0));

    Mesh* mesh = Create<Mesh>();
    // A unit square whose first coordinate set equals the x and y of its corners, cut into the
    // faces (0, 1, 2) and (1, 3, 2).
    const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) };
    const Vector2f first[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1) };
    const Vector2f second[4] = { Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f) };
    const uint32_t triangles[6] = { 0, 1, 2, 1, 3, 2 };
    mesh->SetVertices(positions, 4);
    mesh->SetUV(0, first, 4);
    mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
    // The two numbers weigh the second and third corner, and the first gets the rest: 1 - 0.25 -
    // 0.5 = 0.25. Face 0 gives 0.25 * (0, 0) + 0.25 * (1, 0) + 0.5 * (0, 1) = (0.25, 0.5).
    const Vector2f barycentric(0.25f, 0.5f);
    EXPECT_EQ(Vector2f(0.25f, 0.5f), SceneQueries::TextureCoordOnMesh(mesh, 0, barycentric, 0));
    EXPECT_EQ(Vector2f(0.5f, 0.75f), SceneQueries::TextureCoordOnMesh(mesh, 1, barycentric, 0)) << "(1,0), (1,1) and (0,1) weighted";
    EXPECT_EQ(Vector2f(0.25f, 0.5f), SceneQueries::TextureCoordOnMesh(mesh, 0, barycentric, 1)) << "without a second set, the first";
    mesh->SetUV(1, second, 4);
    // Every corner of the second set holds (0.5, 0.5), so any weights that sum to 1 give that
    // value; the first set would have given (0.25, 0.5).
    EXPECT_EQ(Vector2f(0.5f, 0.5f), SceneQueries::TextureCoordOnMesh(mesh, 0, barycentric, 1));
    // Six indices make faces 0 and 1, so 2 is the first face out of range.
    EXPECT_EQ(Vector2f(0.0f, 0.0f), SceneQueries::TextureCoordOnMesh(mesh, 2, barycentric, 0)) << "a face past the triangles";
    EXPECT_EQ(Vector2f(0.0f, 0.0f), SceneQueries::TextureCoordOnMesh(nullptr, 0, barycentric, 0));
    Mesh* bare = Create<Mesh>();
    bare->SetVertices(positions, 4);
    bare->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), SceneQueries::TextureCoordOnMesh(bare, 0, barycentric, 0)) << "no coordinates at all";
}

TEST_F(SceneQueryTest, TheServicesSingleRayReportsPointNormalAndColliders)
{
    // The face towards the origin is at 10 - 1 = 9. The two finite distances below, 9.5 and 8.5,
    // lie on either side of it.
    BoxCollider* box = Box(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(2.0f, 2.0f, 2.0f), 4);
    RaycastHitInfo hit;
    ASSERT_TRUE(Service().Raycast(Ray(Vector3f(), Vector3f(0.0f, 0.0f, 1.0f)), kEndless, 1u << 4, &hit));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 9.0f), hit.point);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -1.0f), hit.normal);
    EXPECT_EQ(9.0f, hit.distance);
    EXPECT_EQ(box->GetInstanceID(), hit.colliderInstanceID);
    EXPECT_EQ(box->GetInstanceID(), hit.bodyInstanceID) << "without a rigid body, the collider";
    // With a null result pointer the call only answers whether something was hit.
    EXPECT_TRUE(Service().Raycast(Ray(Vector3f(), Vector3f(0.0f, 0.0f, 1.0f)), 9.5f, ~0u, nullptr));
    EXPECT_FALSE(Service().Raycast(Ray(Vector3f(), Vector3f(0.0f, 0.0f, 1.0f)), 8.5f, ~0u, nullptr));
    EXPECT_FALSE(Service().Raycast(Ray(Vector3f(), Vector3f(0.0f, 0.0f, 1.0f)), kEndless, ~(1u << 4), nullptr));
}

TEST_F(SceneQueryTest, BatchesAnswerEachSegmentsNearestSolidColliderInSegmentOrder)
{
    // Made before the nearer box, so a batch that simply kept the first shape created would answer
    // the wrong one.
    BoxCollider* far = Box(Vector3f(0.0f, 0.0f, 6.0f));
    BoxCollider* near = Box(Vector3f(0.0f, 0.0f, 3.0f));
    BoxCollider* trigger = Box(Vector3f(0.0f, 0.0f, 1.5f));
    trigger->SetIsTrigger(true);
    BoxCollider* aside = Box(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 9);
    // Its face at x = 0, where floats resolve tiny segments.
    BoxCollider* tiny = Box(Vector3f(0.5f, 30.0f, 0.0f));
    const RaycastSegment segments[] = {
        Segment(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 8.0f)),      // through the trigger, near and far
        Segment(Vector3f(5.0f, 5.0f, 5.0f), Vector3f(5.0f, 6.0f, 5.0f)),      // through nothing
        Segment(Vector3f(10.0f, 5.0f, 0.0f), Vector3f(10.0f, -5.0f, 0.0f)),   // down through the box aside
        Segment(Vector3f(0.0f, 0.0f, 2.0f), Vector3f(0.0f, 0.0f, 2.5f)),      // ends on the near box's face
        Segment(Vector3f(0.0f, 0.0f, 2.0f), Vector3f(0.0f, 0.0f, 2.49997f)),  // ends just short of it
        Segment(Vector3f(-5e-8f, 30.0f, 0.0f), Vector3f(5e-8f, 30.0f, 0.0f)),
        Segment(Vector3f(-5e-6f, 30.0f, 0.0f), Vector3f(5e-6f, 30.0f, 0.0f)),
    };
    const int count = (int)(sizeof(segments) / sizeof(segments[0]));
    // One slot for each segment, the most a batch can answer. Results are packed: segments without
    // a hit take no slot, and segmentIndex tells which one a result belongs to.
    RaycastBatchResult results[count];
    const int found = Service().BatchRaycast(segments, count, results, ~0u, false);
    ASSERT_EQ(4, found);
    EXPECT_EQ(0, results[0].segmentIndex);
    EXPECT_EQ(near->GetInstanceID(), results[0].hit.colliderInstanceID) << "the trigger does not stop it, the nearer box does";
    EXPECT_EQ(near->GetInstanceID(), results[0].hit.bodyInstanceID);
    // From z = 0 to the near box's face at 3 - 0.5 = 2.5. The trigger's face at 1 is passed.
    EXPECT_NEAR(2.5f, results[0].hit.distance, 1e-5f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -1.0f), results[0].hit.normal);
    EXPECT_EQ(2, results[1].segmentIndex);
    EXPECT_EQ(aside->GetInstanceID(), results[1].hit.colliderInstanceID);
    EXPECT_NEAR(0.5f, results[1].hit.point.y, 1e-5f);
    // Segment 3 ends exactly on the face at 2.5 and still hits. Segment 4 ends 0.00003 short of it
    // and is absent from the results.
    EXPECT_EQ(3, results[2].segmentIndex);
    EXPECT_EQ(near->GetInstanceID(), results[2].hit.colliderInstanceID);
    EXPECT_EQ(6, results[3].segmentIndex) << "a segment of 1e-5 across the face hits, one of 1e-7 never";
    EXPECT_EQ(tiny->GetInstanceID(), results[3].hit.colliderInstanceID);
    // The segment starts 5e-6 in front of the face at x = 0.
    EXPECT_NEAR(5e-6f, results[3].hit.distance, 1e-7f);
    (void)far;

    EXPECT_EQ(1, Service().BatchRaycast(segments, count, results, 1u << 9, false)) << "the layer mask";
    EXPECT_EQ(2, results[0].segmentIndex);
    // Only the first two segments are passed, and neither comes near the box on layer 9.
    EXPECT_EQ(0, Service().BatchRaycast(segments, 2, results, 1u << 9, false));

    // Reset right before the empty batch, so the count below covers that one call only.
    PhysicsKit::TestControl::ResetCallCount();
    EXPECT_EQ(0, Service().BatchRaycast(segments, 0, results, ~0u, false));
    EXPECT_EQ(0u, PhysicsKit::TestControl::GetCallCount()) << "no segments, no kit call";
}

TEST_F(SceneQueryTest, ABatchOverManyShapesFindsSegmentsEndingOnAnyOnesFaceAndMissesThoseBetween)
{
    // Thirteen boxes in a row: each one's place among the batch's shapes is tested alike.
    const int boxes = 13;
    std::vector<BoxCollider*> colliders;
    for (int i = 0; i < boxes; i++)
        colliders.push_back(Box(Vector3f(3.0f * i, 0.0f, 0.0f)));
    std::vector<RaycastSegment> segments;
    for (int i = 0; i < boxes; i++)
    {
        // Each box gets five segments: three that end exactly on its faces at +x, +y and -z, then
        // two that touch nothing. The boxes are 3 apart, leaving a gap from x + 0.5 to x + 2.5.
        const float x = 3.0f * i;
        segments.push_back(Segment(Vector3f(x + 2.0f, 0.0f, 0.0f), Vector3f(x + 0.5f, 0.0f, 0.0f)));
        segments.push_back(Segment(Vector3f(x, 2.0f, 0.0f), Vector3f(x, 0.5f, 0.0f)));
        segments.push_back(Segment(Vector3f(x, 0.0f, -2.0f), Vector3f(x, 0.0f, -0.5f)));
        // Between two boxes, and above one.
        segments.push_back(Segment(Vector3f(x + 1.4f, 0.0f, 0.0f), Vector3f(x + 1.6f, 0.0f, 0.0f)));
        // Stops 0.1 above the top face at 0.5.
        segments.push_back(Segment(Vector3f(x, 2.0f, 0.0f), Vector3f(x, 0.6f, 0.0f)));
    }
    std::vector<RaycastBatchResult> results(segments.size());
    ASSERT_EQ(3 * boxes, Service().BatchRaycast(segments.data(), (int)segments.size(), results.data(), ~0u, false));
    for (int i = 0; i < 3 * boxes; i++)
    {
        const int segment = results[(size_t)i].segmentIndex;
        // Three hits come from every group of five segments. Hit 7, for example, is segment 5 * 2
        // + 1 = 11, which belongs to box 11 / 5 = 2.
        EXPECT_EQ(5 * (i / 3) + i % 3, segment);
        EXPECT_EQ(colliders[(size_t)(segment / 5)]->GetInstanceID(), results[(size_t)i].hit.colliderInstanceID) << segment;
        // Each of the three hitting segments starts 2 from the box's centre and ends at 0.5, so
        // its length, 1.5, is the distance.
        EXPECT_NEAR(1.5f, results[(size_t)i].hit.distance, 1e-5f) << segment;
    }
}

TEST_F(SceneQueryTest, ABatchTestsTheFirst256ShapesOfItsBounds)
{
    const int boxes = 300;
    std::vector<RaycastSegment> segments;
    for (int i = 0; i < boxes; i++)
    {
        Box(Vector3f(2.0f * i, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 11);
        // Crosses its own box and no other, as neighbours are 2 apart and 1 wide. The number of
        // hits therefore equals the number of shapes tested.
        segments.push_back(Segment(Vector3f(2.0f * i, 5.0f, 0.0f), Vector3f(2.0f * i, -5.0f, 0.0f)));
    }
    std::vector<RaycastBatchResult> results(boxes);
    EXPECT_EQ((int)PhysicsRaycast::kMaxBatchShapes, Service().BatchRaycast(segments.data(), boxes, results.data(), ~0u, false));
    // These segments end at x = 398 and box 200 begins at 399.5, so only 200 shapes fall in the
    // batch's bounds. That is below the limit of 256, and none is left out.
    EXPECT_EQ(200, Service().BatchRaycast(segments.data(), 200, results.data(), ~0u, false)) << "fewer shapes in fewer segments' bounds";
    // The indices must rise strictly, which checks the segment order and rules out two results for
    // one segment.
    for (int i = 1; i < 200; i++)
        EXPECT_LT(results[i - 1].segmentIndex, results[i].segmentIndex);
}
