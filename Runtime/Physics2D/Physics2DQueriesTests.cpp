/*
 * Checks the answers of the 2D physics manager's queries: line and ray casts, circle and box
 * casts, overlaps, and 3D rays crossing the collider planes. Tests place colliders through the
 * fixture, query the manager and compare the hit records with positions worked out by hand, so a
 * changed position or size usually changes an expected fraction too. An object's z serves as its
 * depth, which filters and orders results but does not move the collider within the 2D plane. The
 * array forms refill the array they are given, which lets one array serve several queries in a
 * row. The last two tests first run ordinary queries that succeed, so the empty answers after them
 * can be put down to the bad arguments.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics2DTestFixture.h"

namespace
{
    // Serves two purposes: as a depth bound it leaves that side open, and as a cast distance it
    // makes the cast unlimited, which turns the reported fraction into a distance.
    const float kInfinity = std::numeric_limits<float>::infinity();
    // -1 has each bit set, so no layer is masked out.
    const int kAllLayers = -1;
}

// Adds shorthand for the calls the tests repeat; object creation, settings and the manager come
// from the base fixture.
class Physics2DQueriesTest : public Physics2DTest
{
protected:
    // The x and y of the position place the box's centre and z gives its depth. The size is the
    // full width and height, so the default box at x 5 spans 4.5 to 5.5.
    BoxCollider2D* BoxAt(const char* name, const Vector3f& position, const Vector2f& size = Vector2f(1.0f, 1.0f))
    {
        BoxCollider2D* box = Add<BoxCollider2D>(Placed(name, position));
        box->SetSize(size);
        return box;
    }

    // Runs the array form and copies the hits into a vector, so they outlive the temporary array,
    // which ends with this call. By default neither layer nor depth filters anything out.
    std::vector<RaycastHit2D> Linecast(const Vector2f& start, const Vector2f& end, int mask = kAllLayers, float minDepth = -kInfinity,
                                       float maxDepth = kInfinity)
    {
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager().Linecast(start, end, mask, minDepth, maxDepth, hits);
        return std::vector<RaycastHit2D>(hits.begin(), hits.end());
    }

    // Returns the colliders in the order the manager gave them, which the depth sorting test
    // relies on.
    static std::vector<Collider2D*> Overlapping(const Vector2f& point, float minDepth = -kInfinity, float maxDepth = kInfinity)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        Manager().OverlapPoint(point, kAllLayers, minDepth, maxDepth, colliders);
        return std::vector<Collider2D*>(colliders.begin(), colliders.end());
    }
};

// Covers the order of line cast hits, the record made for a start inside a collider, and the rule
// that a collider of several shapes gives a single hit.
TEST_F(Physics2DQueriesTest, LineCastsReportWhatContainsTheStartFirstAndEachColliderOnce)
{
    // Spans -1 to 1 on both axes and so contains the start of the cast. The other box starts at x
    // 4.5, which is 4.5 / 10 = 0.45 of the way.
    BoxCollider2D* inside = BoxAt("Inside", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    BoxCollider2D* ahead = BoxAt("Ahead", Vector3f(5.0f, 0.0f, 0.0f));
    std::vector<RaycastHit2D> hits = Linecast(Vector2f(0.0f, 0.0f), Vector2f(10.0f, 0.0f));
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(inside, hits[0].collider);
    EXPECT_EQ(0.0f, hits[0].fraction);
    EXPECT_EQ(0.0f, hits[0].distance);
    // No surface is crossed at the start, so the normal is simply the reverse of the cast
    // direction.
    EXPECT_EQ(Vector2f(-1.0f, 0.0f), hits[0].normal) << "back along the cast";
    EXPECT_EQ(ahead, hits[1].collider);
    EXPECT_NEAR(0.45f, hits[1].fraction, 1e-4f);
    EXPECT_NEAR(4.5f, hits[1].distance, 1e-4f);
    EXPECT_NEAR(4.5f, hits[1].point.x, 1e-4f);
    // A line has no extent, so the centroid and the point are the same; they differ only for shape
    // casts.
    EXPECT_EQ(hits[1].point, hits[1].centroid);
    EXPECT_NEAR(-1.0f, hits[1].normal.x, 1e-5f);

    // Without a length there is no direction to reverse, and the normal of the containing collider
    // is zero instead of NaN.
    hits = Linecast(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f));
    ASSERT_EQ(1u, hits.size()) << "a zero-length cast finds only what contains its start";
    EXPECT_EQ(inside, hits[0].collider);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hits[0].normal);

    // A polygon of two paths crossed twice: reported once, at the nearer crossing.
    PolygonCollider2D* twice = Add<PolygonCollider2D>(Placed("Twice", Vector3f(0.0f, 10.0f, 0.0f)));
    // Path points are relative to the object at (0, 10). The line at y 10 enters the left square
    // at x 1 and the right one at x 4, so the nearer crossing is at 1 / 10 = 0.1.
    const Vector2f left[4] = { Vector2f(1, -1), Vector2f(2, -1), Vector2f(2, 1), Vector2f(1, 1) };
    const Vector2f right[4] = { Vector2f(4, -1), Vector2f(5, -1), Vector2f(5, 1), Vector2f(4, 1) };
    twice->GetPathsForEdit().SetPathCount(2);
    twice->GetPathsForEdit().SetPath(0, left, 4);
    twice->GetPathsForEdit().SetPath(1, right, 4);
    // Editing the paths is followed by this call, which builds the shapes from them; the shape
    // count below is read after it.
    twice->RecreateFromPaths();
    // Without two shapes the single hit below would prove nothing about merging hits per collider.
    ASSERT_EQ(2, twice->GetShapeCount());
    hits = Linecast(Vector2f(0.0f, 10.0f), Vector2f(10.0f, 10.0f));
    ASSERT_EQ(1u, hits.size());
    EXPECT_NEAR(0.1f, hits[0].fraction, 1e-4f);

    // Two colliders at one point are both there; an edge is hit from either side.
    BoxAt("Twin A", Vector3f(0.0f, 20.0f, 0.0f));
    BoxAt("Twin B", Vector3f(0.0f, 20.0f, 0.0f));
    // Both twins are met at the same fraction. Only the count is checked, since nothing here
    // settles which of the two comes first.
    EXPECT_EQ(2u, Linecast(Vector2f(-5.0f, 20.0f), Vector2f(5.0f, 20.0f)).size());
    EdgeCollider2D* edge = Add<EdgeCollider2D>(Placed("Edge", Vector3f(0.0f, 30.0f, 0.0f)));
    for (const float from : { 32.0f, 28.0f })
    {
        // The end mirrors the start about y 30: from 32 to 28, or from 28 to 32. Either way the
        // edge is met halfway, and only the sign of the normal changes.
        hits = Linecast(Vector2f(0.0f, from), Vector2f(0.0f, 60.0f - from));
        ASSERT_EQ(1u, hits.size()) << from;
        EXPECT_EQ(edge, hits[0].collider);
        EXPECT_NEAR(0.5f, hits[0].fraction, 1e-4f);
        EXPECT_NEAR(from > 30.0f ? 1.0f : -1.0f, hits[0].normal.y, 1e-5f) << "towards the caster";
    }
}

// Five boxes in a row along x, each one unit deeper than the last, let the count of hits show
// which filter applied.
TEST_F(Physics2DQueriesTest, RaysFilterByLayerDepthAndTriggersAndCopyTheNearestIntoSmallArrays)
{
    const char* names[5] = { "One", "Two", "Three", "Four", "Five" };
    BoxCollider2D* boxes[5];
    // Centres are at x 12, 15, 18, 21 and 24 with depths 0 to 4. The first box's near face is
    // therefore at 11.5, the distance expected below.
    for (int i = 0; i < 5; i++)
        boxes[i] = BoxAt(names[i], Vector3f(12.0f + 3.0f * i, 0.0f, (float)i));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ASSERT_EQ(5, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kInfinity, kAllLayers, -kInfinity, kInfinity, hits));
    EXPECT_NEAR(11.5f, hits[0].fraction, 1e-3f) << "unlimited: the fraction is the distance";
    EXPECT_NEAR(11.5f, hits[0].distance, 1e-3f);
    RaycastHit2D two[2];
    // The fixed-size form returns how many hits it wrote, not how many there were: 2 of 5 here.
    // They must be the nearest two, in order.
    EXPECT_EQ(2, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kInfinity, kAllLayers, -kInfinity, kInfinity, two, 2));
    EXPECT_EQ(boxes[0], two[0].collider);
    EXPECT_EQ(boxes[1], two[1].collider);
    // A capacity of zero is a valid request that writes nothing and returns 0.
    EXPECT_EQ(0, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kInfinity, kAllLayers, -kInfinity, kInfinity, two, 0));
    // The nearest face is at 11.5, beyond a reach of 10.
    EXPECT_EQ(0, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, hits))
        << "out of reach";

    // Only the second box leaves its layer, so a mask without bit 2 drops exactly one of the five.
    boxes[1]->GetGameObject()->SetLayer(2);
    const struct
    {
        const char* what;
        int mask;
        float minDepth, maxDepth;
        size_t count;
    } rows[] = {
        { "without layer 2", ~(1 << 2), -kInfinity, kInfinity, 4 },
        { "depths 1 to 3", kAllLayers, 1.0f, 3.0f, 3 },
        { "depths swapped back", kAllLayers, 3.0f, 1.0f, 3 },
        { "one depth", kAllLayers, 4.0f, 4.0f, 1 },
    };
    // Depth bounds are inclusive: 1 to 3 keeps the boxes at depths 1, 2 and 3, and 4 to 4 still
    // keeps the last one. Bounds given the wrong way round select the same boxes.
    for (const auto& row : rows)
        EXPECT_EQ(row.count, (size_t)Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kInfinity, row.mask, row.minDepth,
                                                       row.maxDepth, hits))
            << row.what;

    // A trigger still counts while the setting is on, so the first count stays at 5; turning the
    // setting off then removes just this box.
    boxes[0]->SetIsTrigger(true);
    EXPECT_EQ(5, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kInfinity, kAllLayers, -kInfinity, kInfinity, hits));
    m_Settings->SetRaycastsHitTriggers(false);
    EXPECT_EQ(4, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kInfinity, kAllLayers, -kInfinity, kInfinity, hits));
    EXPECT_TRUE(Overlapping(Vector2f(12.0f, 0.0f)).empty()) << "overlaps do not see triggers either";
    // With the setting back on, the same point finds the trigger again, which shows that the empty
    // result came from the setting and not from the position.
    m_Settings->SetRaycastsHitTriggers(true);
    EXPECT_EQ(1u, Overlapping(Vector2f(12.0f, 0.0f)).size());
}

// Covers the order of overlap results, the forms that return one collider, and the limits of
// circle, area and edge overlaps.
TEST_F(Physics2DQueriesTest, OverlapsSortByDepthAndRefuseNonFiniteAreas)
{
    // The deeper box is created first, so a result in order of creation would fail the checks
    // below.
    BoxCollider2D* back = BoxAt("Back", Vector3f(0.0f, 0.0f, 1.0f));
    BoxCollider2D* front = BoxAt("Front", Vector3f(0.0f, 0.0f, -1.0f));
    std::vector<Collider2D*> found = Overlapping(Vector2f(0.1f, 0.1f));
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(front, found[0]) << "z -1 first";
    EXPECT_EQ(back, found[1]);
    // The form without an array returns the first collider in depth order, or null when the point
    // is in none.
    EXPECT_EQ(front, Manager().OverlapPoint(Vector2f(0.1f, 0.1f), kAllLayers, -kInfinity, kInfinity));
    EXPECT_EQ(nullptr, Manager().OverlapPoint(Vector2f(3.0f, 3.0f), kAllLayers, -kInfinity, kInfinity));
    // Depths 0 to 2 leave out the front box at -1 and keep the one at 1.
    EXPECT_EQ(1u, Overlapping(Vector2f(0.1f, 0.1f), 0.0f, 2.0f).size());

    CircleCollider2D* circle = Add<CircleCollider2D>(Placed("Circle", Vector3f(5.0f, 0.0f, 0.0f)));
    // From x 6.2 a radius of 0.8 reaches back to 5.4 and touches the circle, while 0.6 stops at
    // 5.6 and misses it. The circle's right edge lies between the two.
    EXPECT_EQ(circle, Manager().OverlapCircle(Vector2f(6.2f, 0.0f), 0.8f, kAllLayers, -kInfinity, kInfinity));
    EXPECT_EQ(nullptr, Manager().OverlapCircle(Vector2f(6.2f, 0.0f), 0.6f, kAllLayers, -kInfinity, kInfinity));
    EXPECT_EQ(circle, Manager().OverlapCircle(Vector2f(5.0f, 0.0f), 0.0f, kAllLayers, -kInfinity, kInfinity)) << "a point query";

    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // The corners may come in any order: here the upper right one is first. The area spans x -1 to
    // 6 and y -1 to 1, which takes in both boxes and the circle.
    EXPECT_EQ(3, Manager().OverlapArea(Vector2f(6.0f, 1.0f), Vector2f(-1.0f, -1.0f), kAllLayers, -kInfinity, kInfinity, colliders));
    EXPECT_EQ(front, colliders[0]);
    EXPECT_EQ(1, Manager().OverlapArea(Vector2f(4.8f, 0.0f), Vector2f(5.2f, 0.0f), kAllLayers, -kInfinity, kInfinity, colliders))
        << "a flat area still touches";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One corner is infinite and the other has a NaN coordinate. An infinite corner does not mean
    // an unbounded area; the query finds nothing.
    for (const Vector2f& corner : { Vector2f(kInfinity, 0.0f), Vector2f(0.0f, nan) })
        EXPECT_EQ(0, Manager().OverlapArea(Vector2f(-1.0f, -1.0f), corner, kAllLayers, -kInfinity, kInfinity, colliders));

    // Chains contain nothing but overlap what crosses them.
    EdgeCollider2D* edge = Add<EdgeCollider2D>(Placed("Edge", Vector3f(0.0f, 10.0f, 0.0f)));
    EXPECT_TRUE(Overlapping(Vector2f(0.0f, 10.0f)).empty());
    // The query circle reaches from y 9.9 to 10.3 and so crosses the edge at y 10, though a point
    // lying right on that edge found nothing.
    EXPECT_EQ(edge, Manager().OverlapCircle(Vector2f(0.0f, 10.1f), 0.2f, kAllLayers, -kInfinity, kInfinity));
}

// Shape casts report where the moving shape first touches. Unlike line casts, they leave out a
// collider that the shape already overlaps at the start.
TEST_F(Physics2DQueriesTest, ShapeCastsFindTheImpactAndIgnoreWhatTheyStartInside)
{
    // Its near face is at x 4.5, and its height of 4 keeps corners away from the casts along y 0.
    BoxCollider2D* wall = BoxAt("Wall", Vector3f(5.0f, 0.0f, 0.0f), Vector2f(1.0f, 4.0f));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The circle's centre travels to 4.5 - 0.5 = 4.0, giving 4 / 10 = 0.4. The centroid is that
    // centre, while the point lies on the wall. The tolerances leave room for an impact found
    // slightly off exact contact.
    ASSERT_EQ(1, Manager().CircleCast(Vector2f(0.0f, 0.0f), 0.5f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, hits));
    EXPECT_EQ(wall, hits[0].collider);
    EXPECT_NEAR(0.4f, hits[0].fraction, 0.002f) << "the circle's edge meets the wall at x 4.5";
    EXPECT_NEAR(4.0f, hits[0].centroid.x, 0.02f);
    EXPECT_NEAR(4.5f, hits[0].point.x, 0.02f);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-4f) << "from the wall towards the caster";

    ASSERT_EQ(1, Manager().BoxCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), 0.0f, Vector2f(1.0f, 0.0f), kInfinity, kAllLayers, -kInfinity,
                                   kInfinity, hits));
    EXPECT_NEAR(4.0f, hits[0].fraction, 0.02f) << "unlimited: a distance";
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-4f);
    // The angle is in degrees. Turned by 45, the unit box reaches sqrt(0.5), about 0.707, ahead of
    // its centre, so it travels about 3.793 and the fraction is near 0.379 instead of 0.4.
    ASSERT_EQ(1, Manager().BoxCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), 45.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity,
                                   kInfinity, hits));
    EXPECT_NEAR((4.5f - std::sqrt(0.5f)) / 10.0f, hits[0].fraction, 0.003f) << "the turned box leads with a corner";

    // Within the contact skin of the wall: its core is 0.496 from the centre.
    EXPECT_EQ(1, Manager().CircleCast(Vector2f(4.004f, 0.0f), 0.5f, Vector2f(1.0f, 0.0f), 1.0f, kAllLayers, -kInfinity, kInfinity, hits));
    // The circle reaches x 4.504, just 0.004 past the wall's face. So shallow an overlap counts as
    // touching and gives a hit at 0, not a collider to ignore.
    EXPECT_EQ(0.0f, hits[0].fraction) << "starting just touching";
    EXPECT_EQ(0.0f, hits[0].distance);
    EXPECT_EQ(0, Manager().CircleCast(Vector2f(5.0f, 0.0f), 0.5f, Vector2f(1.0f, 0.0f), 1.0f, kAllLayers, -kInfinity, kInfinity, hits))
        << "starting inside the wall's core";
    // The wall is in the way of both casts, yet a radius or a box side of 0.0001 is too small for
    // a shape cast and finds nothing.
    EXPECT_EQ(0, Manager().CircleCast(Vector2f(0.0f, 0.0f), 0.0001f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, hits));
    EXPECT_EQ(0, Manager().BoxCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0001f), 0.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity,
                                   kInfinity, hits));

    // Against a chain's segments and a circle.
    EdgeCollider2D* floor = Add<EdgeCollider2D>(Placed("Floor", Vector3f(0.0f, -10.0f, 0.0f)));
    // Three points make two segments that meet at x 0. The cast at x 2 comes down on the second
    // one only.
    const Vector2f line[3] = { Vector2f(-5.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(5.0f, 0.0f) };
    floor->SetPoints(line, 3);
    // From y -5 the centre stops at -9.5, half a unit above the floor: 4.5 / 10 = 0.45.
    ASSERT_EQ(1, Manager().CircleCast(Vector2f(2.0f, -5.0f), 0.5f, Vector2f(0.0f, -1.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, hits));
    EXPECT_EQ(floor, hits[0].collider);
    EXPECT_NEAR(0.45f, hits[0].fraction, 0.003f);
    EXPECT_NEAR(1.0f, hits[0].normal.y, 1e-4f);
    CircleCollider2D* ball = Add<CircleCollider2D>(Placed("Ball", Vector3f(0.0f, 20.0f, 0.0f)));
    ASSERT_EQ(1, Manager().BoxCast(Vector2f(-5.0f, 20.0f), Vector2f(1.0f, 1.0f), 0.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity,
                                   kInfinity, hits));
    EXPECT_EQ(ball, hits[0].collider);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-3f);
}

// These rays travel through depth: each collider is a flat figure on the plane of its z, hit where
// the ray crosses that plane inside the figure.
TEST_F(Physics2DQueriesTest, RaysThroughTheDepthsMeetTheCollidersInTheOrderTheyCross)
{
    // The boxes are created neither from front to back nor the reverse, so the expected order can
    // only come from the crossings.
    BoxCollider2D* far = BoxAt("Far", Vector3f(0.0f, 0.0f, 5.0f));
    BoxCollider2D* near = BoxAt("Near", Vector3f(0.0f, 0.0f, -2.0f));
    BoxCollider2D* middle = BoxAt("Middle", Vector3f(0.0f, 0.0f, 1.0f));
    BoxAt("Aside", Vector3f(3.0f, 0.0f, 0.0f));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The box at x 3 spans 2.5 to 3.5 and is missed by a ray at x 0.1. The nearest plane is at z
    // -2, 8 units from the start at -10.
    ASSERT_EQ(3, Manager().GetRayIntersection(Ray(Vector3f(0.1f, 0.1f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)), kInfinity, kAllLayers, hits));
    EXPECT_EQ(near, hits[0].collider);
    EXPECT_EQ(middle, hits[1].collider);
    EXPECT_EQ(far, hits[2].collider);
    EXPECT_NEAR(8.0f, hits[0].fraction, 1e-4f) << "the ray's length to the plane";
    EXPECT_EQ(Vector2f(0.1f, 0.1f), hits[0].point);
    // The direction now points towards lower z, so the deepest box comes first. With a limited
    // length the fraction is relative again: from 10 to 5 is 5 / 20 = 0.25.
    ASSERT_EQ(3, Manager().GetRayIntersection(Ray(Vector3f(0.1f, 0.1f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f)), 20.0f, kAllLayers, hits));
    EXPECT_EQ(far, hits[0].collider) << "coming the other way";
    EXPECT_NEAR(0.25f, hits[0].fraction, 1e-4f);
    // Nine units from z -10 end at -1, past the plane at -2 but short of the one at 1.
    EXPECT_EQ(1, Manager().GetRayIntersection(Ray(Vector3f(0.1f, 0.1f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)), 9.0f, kAllLayers, hits));
    // This ray runs straight through the box at x 3 in that box's own plane, but never crosses the
    // plane, so there is no hit.
    EXPECT_EQ(0, Manager().GetRayIntersection(Ray(Vector3f(-5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), kInfinity, kAllLayers, hits))
        << "parallel to the plane";
    // Slanted through the box at z 5 only at its plane.
    EXPECT_EQ(1, Manager().GetRayIntersection(Ray(Vector3f(-5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 1.0f)), kInfinity, kAllLayers, hits));
    // At z 5 the ray has reached x 0, inside this box. At z 1 it is still at x -4, outside the
    // middle one, and the plane at -2 lies behind its start.
    EXPECT_EQ(far, hits[0].collider);
}

// What Box2D would assert on or answer with NaN never reaches it: such queries find nothing, and
// say nothing, since a script may make them every frame.
TEST_F(Physics2DQueriesTest, NonFiniteOrOutOfRangeArgumentsFindNothingAndSayNothing)
{
    // Ten wide and one high, with its top at y 0.5. The casts start at y 5 and go down, so a ray
    // travels 4.5 to reach it.
    BoxCollider2D* slab = BoxAt("Slab", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A finite number, so a check for NaN and infinity alone would let it through; it takes a
    // limit on magnitude to refuse it.
    const float huge = 1e8f;
    const Vector2f above(0.0f, 5.0f);
    const Vector2f down(0.0f, -1.0f);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The lambdas share one array, so the loop over the rows can check both the returned count and
    // what the query left behind.
    auto circleCast = [&](const Vector2f& origin, float radius, const Vector2f& direction, float distance) {
        return Manager().CircleCast(origin, radius, direction, distance, kAllLayers, -kInfinity, kInfinity, hits);
    };
    auto boxCast = [&](const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance) {
        return Manager().BoxCast(origin, size, angle, direction, distance, kAllLayers, -kInfinity, kInfinity, hits);
    };
    auto raycast = [&](const Vector2f& origin, const Vector2f& direction, float distance) {
        return Manager().Raycast(origin, direction, distance, kAllLayers, -kInfinity, kInfinity, hits);
    };
    auto linecast = [&](const Vector2f& start, const Vector2f& end) {
        return Manager().Linecast(start, end, kAllLayers, -kInfinity, kInfinity, hits);
    };
    auto rayIntersection = [&](const Vector3f& origin, const Vector3f& direction, float distance) {
        return Manager().GetRayIntersection(Ray(origin, direction), distance, kAllLayers, hits);
    };

    // The same queries with ordinary arguments find the slab.
    ASSERT_EQ(1, circleCast(above, 0.5f, down, 10.0f));
    ASSERT_EQ(1, boxCast(above, Vector2f(1.0f, 1.0f), 0.0f, down, kInfinity));
    ASSERT_EQ(1, raycast(above, down, kInfinity));
    ASSERT_EQ(1, linecast(Vector2f(-10.0f, 0.0f), Vector2f(10.0f, 0.0f)));
    // This leaves a hit in the shared array, so the first row below also shows that a refused
    // query clears old results.
    ASSERT_EQ(1, rayIntersection(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kInfinity));

    // Declared after the ordinary queries, so that the count read further down is about the
    // refused ones.
    LogEntryCapture log;
    // Some rows use finite values whose arithmetic overflows: 1e20 squared exceeds the float
    // range, and so does the length from -3e38 to 3e38 although both ends fit. Plus infinity is a
    // valid distance, but minus infinity is not.
    const struct
    {
        const char* what;
        std::function<int()> query;
    } rows[] = {
        { "a box too large for Box2D's time of impact", [&] { return boxCast(above, Vector2f(1e20f, 1e20f), 0.0f, down, 10.0f); } },
        { "a box of infinite width", [&] { return boxCast(above, Vector2f(kInfinity, 1.0f), 0.0f, down, 10.0f); } },
        { "a box of NaN height", [&] { return boxCast(above, Vector2f(1.0f, nan), 0.0f, down, 10.0f); } },
        { "a box beyond the range", [&] { return boxCast(above, Vector2f(huge, 1.0f), 0.0f, down, 10.0f); } },
        { "a box at a NaN angle", [&] { return boxCast(above, Vector2f(1.0f, 1.0f), nan, down, 10.0f); } },
        { "a box at an infinite angle", [&] { return boxCast(above, Vector2f(1.0f, 1.0f), kInfinity, down, 10.0f); } },
        { "a box from a NaN origin", [&] { return boxCast(Vector2f(nan, 5.0f), Vector2f(1.0f, 1.0f), 0.0f, down, 10.0f); } },
        { "a circle of infinite radius", [&] { return circleCast(above, kInfinity, down, 10.0f); } },
        { "a circle of NaN radius", [&] { return circleCast(above, nan, down, 10.0f); } },
        { "a circle of radius 1e30 starting over the slab", [&] { return circleCast(above, 1e30f, down, 10.0f); } },
        { "a circle from an infinite origin", [&] { return circleCast(Vector2f(0.0f, kInfinity), 0.5f, down, 10.0f); } },
        { "a circle from beyond the range", [&] { return circleCast(Vector2f(0.0f, huge), 0.5f, down, kInfinity); } },
        { "a circle along a NaN direction", [&] { return circleCast(above, 0.5f, Vector2f(nan, -1.0f), 10.0f); } },
        { "a circle along an infinite direction", [&] { return circleCast(above, 0.5f, Vector2f(0.0f, -kInfinity), 10.0f); } },
        { "a circle over a NaN distance", [&] { return circleCast(above, 0.5f, down, nan); } },
        { "a circle over minus infinity", [&] { return circleCast(above, 0.5f, down, -kInfinity); } },
        { "a circle over a distance beyond the range", [&] { return circleCast(above, 0.5f, down, huge); } },
        { "a ray from a NaN origin", [&] { return raycast(Vector2f(0.0f, nan), down, kInfinity); } },
        { "a ray along a NaN direction", [&] { return raycast(above, Vector2f(0.0f, nan), kInfinity); } },
        { "a ray over a NaN distance", [&] { return raycast(above, down, nan); } },
        { "a ray over a distance beyond the range", [&] { return raycast(above, down, -huge); } },
        { "a line from a NaN start", [&] { return linecast(Vector2f(nan, 0.0f), Vector2f(10.0f, 0.0f)); } },
        { "a line to an infinite end", [&] { return linecast(Vector2f(-10.0f, 0.0f), Vector2f(kInfinity, 0.0f)); } },
        { "a line across the whole float range", [&] { return linecast(Vector2f(-3e38f, 0.0f), Vector2f(3e38f, 0.0f)); } },
        { "a 3D ray from a NaN origin", [&] { return rayIntersection(Vector3f(nan, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kInfinity); } },
        { "a 3D ray from an infinite depth", [&] { return rayIntersection(Vector3f(0.0f, 0.0f, -kInfinity), Vector3f(0.0f, 0.0f, 1.0f), kInfinity); } },
        { "a 3D ray along a NaN direction", [&] { return rayIntersection(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, nan, 1.0f), kInfinity); } },
        { "a 3D ray over a NaN distance", [&] { return rayIntersection(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), nan); } },
        { "a 3D ray over a distance beyond the range", [&] { return rayIntersection(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), huge); } },
    };
    for (const auto& row : rows)
    {
        // The query has to run before the array is looked at, since the array holds whatever the
        // latest call left.
        EXPECT_EQ(0, row.query()) << row.what;
        EXPECT_TRUE(hits.empty()) << row.what;
    }
    // The destination forms go through the same checks.
    RaycastHit2D one[1];
    EXPECT_EQ(0, Manager().Linecast(Vector2f(nan, 0.0f), Vector2f(10.0f, 0.0f), kAllLayers, -kInfinity, kInfinity, one, 1));
    EXPECT_EQ(0, Manager().BoxCast(above, Vector2f(1e20f, 1e20f), 0.0f, down, 10.0f, kAllLayers, -kInfinity, kInfinity, one, 1));
    EXPECT_EQ(0u, log.Size()) << log.Describe();

    // A direction's length does not matter, however large: it only gives the way.
    ASSERT_EQ(1, raycast(above, Vector2f(0.0f, -1e30f), kInfinity));
    // The direction is 1e30 long, and its square would overflow a float, yet the fraction is the
    // plain distance from y 5 to 0.5. An infinite direction, by contrast, is refused above.
    EXPECT_NEAR(4.5f, hits[0].fraction, 1e-3f);
    ASSERT_EQ(1, circleCast(above, 0.5f, Vector2f(0.0f, -3e38f), 10.0f));
    EXPECT_EQ(slab, hits[0].collider);
    ASSERT_EQ(1, rayIntersection(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1e30f), kInfinity));
    // Crossing from z -10 to the slab's plane at 0 takes 10 units; the direction's length does not
    // scale the fraction.
    EXPECT_NEAR(10.0f, hits[0].fraction, 1e-3f);
    // A circle within the range that starts over the slab's core finds it overlapped, as any does.
    EXPECT_EQ(0, circleCast(Vector2f(0.0f, 0.0f), 1e6f, down, 10.0f));
}

// Applies the same rules to overlaps: a point, circle or area with a non-finite or far too large
// value finds nothing and logs nothing.
TEST_F(Physics2DQueriesTest, NonFinitePointsAreInsideNothing)
{
    BoxAt("Slab", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e8f;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // Shows that the slab can be found at all, without which the empty results below would mean
    // little.
    ASSERT_EQ(1u, Overlapping(Vector2f(0.0f, 0.0f)).size());
    LogEntryCapture log;
    // The last point is finite but far out of range, so it must be refused by the queries that
    // take it as a centre or a corner as well.
    for (const Vector2f& point : { Vector2f(0.0f, nan), Vector2f(nan, nan), Vector2f(kInfinity, 0.0f), Vector2f(0.0f, -kInfinity), Vector2f(huge, 0.0f) })
    {
        EXPECT_TRUE(Overlapping(point).empty()) << point.x << ", " << point.y;
        EXPECT_EQ(nullptr, Manager().OverlapPoint(point, kAllLayers, -kInfinity, kInfinity));
        EXPECT_EQ(0, Manager().OverlapCircle(point, 0.5f, kAllLayers, -kInfinity, kInfinity, colliders));
        EXPECT_EQ(0, Manager().OverlapCircle(point, 0.0f, kAllLayers, -kInfinity, kInfinity, colliders)) << "as a point";
        EXPECT_EQ(0, Manager().OverlapArea(point, Vector2f(1.0f, 1.0f), kAllLayers, -kInfinity, kInfinity, colliders));
    }
    // A circle of infinite or huge radius around the origin would cover the slab by geometry
    // alone. The refusal comes first, in the array form and in the single result form.
    for (const float radius : { nan, kInfinity, huge })
    {
        EXPECT_EQ(0, Manager().OverlapCircle(Vector2f(0.0f, 0.0f), radius, kAllLayers, -kInfinity, kInfinity, colliders)) << radius;
        EXPECT_EQ(nullptr, Manager().OverlapCircle(Vector2f(0.0f, 0.0f), radius, kAllLayers, -kInfinity, kInfinity)) << radius;
    }
    // This area would take in part of the slab, but a single corner coordinate out of range is
    // enough to refuse the whole query.
    EXPECT_EQ(0, Manager().OverlapArea(Vector2f(-huge, -1.0f), Vector2f(1.0f, 1.0f), kAllLayers, -kInfinity, kInfinity, colliders));
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    // A negative radius stays a point query, as a small one is.
    EXPECT_EQ(1, Manager().OverlapCircle(Vector2f(0.0f, 0.0f), -1.0f, kAllLayers, -kInfinity, kInfinity, colliders));
}
