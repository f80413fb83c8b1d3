/*
 * Checks the frustum functions against numbers that can be worked out by hand, mostly on a cube of
 * half-size 1 whose corners follow the frustum order. The sphere tests steer the input into each
 * of the three outcomes, the clip tests pin down output order as well as content, and the hull
 * tests count points, so a change in how faces, caps or extruded partners are emitted shows up
 * here even when the enclosed shape stays the same.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
    const Vector3f kCube[8] = { { -1, -1, -1 }, { 1, -1, -1 }, { 1, 1, -1 }, { -1, 1, -1 }, { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 } };
}

TEST(GetFrustumCorners, IdentityGivesTheClipCubeInOrder)
{
    Vector3f corners[8];
    // Identity keeps w at 1, so the results are exact and can be compared without a tolerance.
    GetFrustumCorners(Matrix4x4f::identity, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kCube[i], corners[i]) << i;
}

TEST(GetFrustumCorners, PerspectiveInverseDividesByW)
{
    // Inverse of a 90 degree, near 1, far 3 perspective, written out by hand.
    const float rows[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 0, -1 }, { 0, 0, -1.0f / 3.0f, 2.0f / 3.0f } };
    Vector3f corners[8];
    // Here w = (2 - z) / 3. At clip z = -1 it is 1 and the near corners stay at 1; at z = 1 it is
    // 1/3, which scales the far corners to 3.
    GetFrustumCorners(MatrixFromRows(rows), corners);
    ExpectVector3Near(Vector3f(-1, -1, -1), corners[0], 1e-5f);
    ExpectVector3Near(Vector3f(1, 1, -1), corners[2], 1e-5f);
    ExpectVector3Near(Vector3f(-3, -3, -3), corners[4], 1e-5f);
    ExpectVector3Near(Vector3f(3, -3, -3), corners[5], 1e-5f);
    ExpectVector3Near(Vector3f(-3, 3, -3), corners[7], 1e-5f);
}

TEST(GetFrustumCorners, ZeroWGivesOrigin)
{
    // w = z + 1: the near corners have w = 0.
    const float rows[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 1, 1 } };
    Vector3f corners[8];
    GetFrustumCorners(MatrixFromRows(rows), corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Vector3f(0, 0, 0), corners[i]) << i;
    // At the far face w = 2, so (1, 1, 1) is halved.
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), corners[6]);
}

TEST(GetFrustumSlice, CutsEveryEdge)
{
    Vector3f slice[8];
    // Along z from -1 to 1, a quarter of the way is -0.5 and half way is 0; x and y do not change
    // because the cube's sides are parallel.
    GetFrustumSlice(kCube, 0.25f, 0.5f, slice);
    EXPECT_EQ(Vector3f(-1, -1, -0.5f), slice[0]);
    EXPECT_EQ(Vector3f(1, 1, -0.5f), slice[2]);
    EXPECT_EQ(Vector3f(-1, -1, 0), slice[4]);
    EXPECT_EQ(Vector3f(-1, 1, 0), slice[7]);
}

TEST(FrustumSliceBoundingSphere, FarDiagonalSphere)
{
    // Tiny near face, large far face: the sphere on the far diagonal 5-7 holds the near edge 0-3.
    Vector3f corners[8];
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = Vector3f(kCube[i].x * 0.1f, kCube[i].y * 0.1f, 0);
        corners[i + 4] = Vector3f(kCube[i].x * 10, kCube[i].y * 10, 10);
    }
    Vector3f center;
    float radius;
    // Corners 5 and 7 are (10, -10, 10) and (-10, 10, 10): their midpoint is (0, 0, 10) and the
    // squared radius 200. Near corner 0 lies at squared distance 100.02, well inside.
    FrustumSliceBoundingSphere(corners, center, radius);
    ExpectVector3Near(Vector3f(0, 0, 10), center, 1e-5f);
    EXPECT_NEAR(14.142136f, radius, 1e-5f);
}

TEST(FrustumSliceBoundingSphere, NearEdgeSphere)
{
    Vector3f corners[8];
    for (int i = 0; i < 4; ++i)
        corners[i] = Vector3f(kCube[i].x, kCube[i].y, 0);
    // Far corners 5 and 7 close to the middle of the near edge 0-3.
    corners[4] = Vector3f(-0.9f, -0.1f, 0.1f);
    corners[5] = Vector3f(-0.9f, -0.1f, 0.1f);
    corners[6] = Vector3f(-0.9f, 0.1f, 0.1f);
    corners[7] = Vector3f(-0.9f, 0.1f, 0.1f);
    Vector3f center;
    float radius;
    // The far diagonal is tried first and must fail: its squared radius is only 0.01, while the
    // near corners are more than 1 away. The near edge then gives center (-1, 0, 0) and radius 1,
    // with corners 5 and 7 at squared distance 0.03.
    FrustumSliceBoundingSphere(corners, center, radius);
    ExpectVector3Near(Vector3f(-1, 0, 0), center, 1e-6f);
    EXPECT_NEAR(1.0f, radius, 1e-6f);
}

TEST(FrustumSliceBoundingSphere, FallsBackToCircumscribedSphere)
{
    Vector3f center;
    float radius;
    // Neither diameter works on the cube: corner 0 is at squared distance 6 from the far
    // diagonal's middle (limit 2), and corner 5 at 9 from the near edge's middle (limit 1). The
    // radius is the square root of 3.
    FrustumSliceBoundingSphere(kCube, center, radius);
    ExpectVector3Near(Vector3f(0, 0, 0), center, 1e-5f);
    EXPECT_NEAR(1.7320508f, radius, 1e-5f);
}

TEST(CircumscribedSphere, FourPointsOnASphere)
{
    // Each point is 2 away from (1, 2, 3) along one axis, and the fourth lies opposite the first,
    // so the four are not in one plane.
    const Vector3f points[4] = { { 3, 2, 3 }, { 1, 4, 3 }, { 1, 2, 5 }, { -1, 2, 3 } };
    Vector3f center;
    float radius;
    CircumscribedSphere(points, center, radius);
    ExpectVector3Near(Vector3f(1, 2, 3), center, 1e-4f);
    EXPECT_NEAR(2.0f, radius, 1e-4f);
}

TEST(CircumscribedSphere, CoplanarPointsStayFinite)
{
    const Vector3f square[4] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 }, { -1, 1, 0 } };
    Vector3f center;
    float radius;
    // The determinant is 0 here, which selects the centroid branch; the corners are the square
    // root of 2 away from it.
    CircumscribedSphere(square, center, radius);
    EXPECT_EQ(Vector3f(0, 0, 0), center);
    EXPECT_NEAR(1.4142136f, radius, 1e-6f);
}

TEST(GetSpotPyramidPoints, ApexAndFarCorners)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    Vector3f points[5];
    // The half width is 2 / 0.5 = 4 about the far center (1, 2, 5), hence x of -3 and 5 and y of
    // -2 and 6.
    GetSpotPyramidPoints(2.0f, 0.5f, m, points);
    EXPECT_EQ(Vector3f(1, 2, 3), points[0]);
    EXPECT_EQ(Vector3f(-3, -2, 5), points[1]);
    EXPECT_EQ(Vector3f(5, -2, 5), points[2]);
    EXPECT_EQ(Vector3f(5, 6, 5), points[3]);
    EXPECT_EQ(Vector3f(-3, 6, 5), points[4]);
}

TEST(ClipRayInterval, Table)
{
    struct Case
    {
        float a, b;
        bool result;
        float tMin, tMax;
    };
    // The rows start from the interval 0..10. For example -2t <= -40 asks for t >= 20, beyond the
    // upper end. The interval columns are compared only for rows that succeed.
    const Case cases[] = {
        { -2, -4, true, 2, 10 },   // raises t min
        { -2, -40, false, 0, 10 }, // past t max
        { 2, 4, true, 0, 2 },      // lowers t max
        { 2, -4, false, 0, 10 },   // below t min
        { 0, 1, true, 0, 10 },     // parallel, inside
        { 0, -1, false, 0, 10 },   // parallel, outside
    };
    for (const Case& c : cases)
    {
        float tMin = 0, tMax = 10;
        EXPECT_EQ(c.result, ClipRayInterval(tMin, tMax, c.a, c.b)) << c.a << " " << c.b;
        if (c.result)
        {
            EXPECT_EQ(c.tMin, tMin);
            EXPECT_EQ(c.tMax, tMax);
        }
    }
}

// keptCount starts at a wrong value so that a test notices when the clip does not write it, while
// capCount has to start at 0 because the clip appends to it.
class ClipPolygonTest : public ::testing::Test
{
protected:
    Vector3f kept[16];
    Vector3f caps[16];
    uint8_t keptCount = 99;
    uint8_t capCount = 0;
};

TEST_F(ClipPolygonTest, InsideTriangleStartsWithSecondVertex)
{
    const Vector3f tri[3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    EXPECT_TRUE(ClipPolygonByPlane(3, tri, Plane(0, 0, 1, 5), keptCount, kept, capCount, caps));
    ASSERT_EQ(3, keptCount);
    EXPECT_EQ(tri[1], kept[0]);
    EXPECT_EQ(tri[2], kept[1]);
    EXPECT_EQ(tri[0], kept[2]);
    EXPECT_EQ(0, capCount);
}

TEST_F(ClipPolygonTest, OutsideAndDegeneratePolygonsKeepNothing)
{
    const Vector3f tri[3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    EXPECT_FALSE(ClipPolygonByPlane(3, tri, Plane(0, 0, 1, -5), keptCount, kept, capCount, caps));
    EXPECT_EQ(0, keptCount);
    keptCount = 99;
    // The plane would keep these points, so it is the vertex count of 2 that rejects them.
    EXPECT_FALSE(ClipPolygonByPlane(2, tri, Plane(0, 0, 1, 5), keptCount, kept, capCount, caps));
    EXPECT_EQ(0, keptCount);
    EXPECT_EQ(0, capCount);
}

TEST_F(ClipPolygonTest, StraddlingSquareEmitsCrossingsAndCaps)
{
    const Vector3f square[4] = { { 0, 0, 0 }, { 2, 0, 0 }, { 2, 2, 0 }, { 0, 2, 0 } };
    // One marker entry is already in the cap list and must survive, with the crossings placed
    // after it.
    capCount = 1;
    caps[0] = Vector3f(7, 7, 7);
    // Keep x <= 1.
    EXPECT_TRUE(ClipPolygonByPlane(4, square, Plane(-1, 0, 0, 1), keptCount, kept, capCount, caps));
    ASSERT_EQ(4, keptCount);
    // Edge by edge: the first leaves at (1, 0, 0), the second is wholly outside and adds nothing,
    // the third re-enters at (1, 2, 0) and adds its end (0, 2, 0), and the last adds (0, 0, 0).
    EXPECT_EQ(Vector3f(1, 0, 0), kept[0]);
    EXPECT_EQ(Vector3f(1, 2, 0), kept[1]);
    EXPECT_EQ(Vector3f(0, 2, 0), kept[2]);
    EXPECT_EQ(Vector3f(0, 0, 0), kept[3]);
    ASSERT_EQ(3, capCount);
    EXPECT_EQ(Vector3f(7, 7, 7), caps[0]);
    EXPECT_EQ(Vector3f(1, 0, 0), caps[1]);
    EXPECT_EQ(Vector3f(1, 2, 0), caps[2]);
}

TEST_F(ClipPolygonTest, VertexOnThePlaneIsInside)
{
    const Vector3f tri[3] = { { 1, 0, 0 }, { 0, 0, 0 }, { 0, 1, 0 } };
    // The first vertex has distance exactly 0. Were it counted as outside, its two edges would
    // produce crossings and caps.
    EXPECT_TRUE(ClipPolygonByPlane(3, tri, Plane(-1, 0, 0, 1), keptCount, kept, capCount, caps));
    EXPECT_EQ(3, keptCount);
    EXPECT_EQ(0, capCount);
}

TEST(ClipAndProjectBounds, ClampsXYButNotZ)
{
    // Two squares back to back: one at z = -5 spanning x, y in [-3, 3], one at z = 2 in [0.5, 0.75].
    const Vector3f vertices[8] = { { -3, -3, -5 }, { 3, -3, -5 }, { 3, 3, -5 }, { -3, 3, -5 }, { 0.5f, 0.5f, 2 }, { 0.75f, 0.5f, 2 }, { 0.75f, 0.75f, 2 }, { 0.5f, 0.75f, 2 } };
    const uint8_t counts[2] = { 4, 4 };
    // The starting box reaches z = 7, which no vertex does, so the maximum shows that the box is
    // widened and not replaced.
    MinMaxBox box(Vector3f(0, 0, 0), Vector3f(0, 0, 7));
    ClipAndProjectBounds(vertices, counts, 2, Plane(0, 0, 1, 10), Matrix4x4f::identity, box);
    EXPECT_EQ(Vector3f(-1, -1, -5), box.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 7), box.m_Max);

    // Keeping x <= 0 drops the second square and half the first; w = 2 halves the projection.
    const float rows[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 2 } };
    MinMaxBox clipped;
    // The kept half spans x from -3 to 0. Dividing by 2 gives -1.5 to 0 and z = -2.5, and the
    // clamp then raises -1.5 to -1.
    ClipAndProjectBounds(vertices, counts, 2, Plane(-1, 0, 0, 0), MatrixFromRows(rows), clipped);
    EXPECT_EQ(Vector3f(-1, -1, -2.5f), clipped.m_Min);
    EXPECT_EQ(Vector3f(0, 1, -2.5f), clipped.m_Max);
}

namespace
{
    // Expects points in pairs from index first on: a hull point, then its partner. It suits light
    // along y only, since x and z must not change.
    void ExpectPairsExtrudedTo(const dynamic_array<Vector3f>& points, size_t first, float y)
    {
        for (size_t i = first; i + 1 < points.size(); i += 2)
        {
            EXPECT_EQ(points[i].x, points[i + 1].x) << i;
            EXPECT_EQ(y, points[i + 1].y) << i;
            EXPECT_EQ(points[i].z, points[i + 1].z) << i;
        }
    }
}

TEST(BuildShadowCasterHull, FrustumInsideTheSceneIsKeptWhole)
{
    dynamic_array<Vector3f> points;
    BuildShadowCasterHull(kCube, Vector3f(0, -1, 0), MinMaxBox(Vector3f(-2, -2, -2), Vector3f(2, 2, 2)), points);
    // Six quads of four points, each followed by its extrusion to the box top along -L.
    ASSERT_EQ(48u, points.size());
    for (size_t i = 0; i < 48; i += 2)
    {
        EXPECT_EQ(1.0f, std::fabs(points[i].x));
        EXPECT_EQ(1.0f, std::fabs(points[i].y));
        EXPECT_EQ(1.0f, std::fabs(points[i].z));
    }
    ExpectPairsExtrudedTo(points, 0, 2.0f);
}

TEST(BuildShadowCasterHull, SceneBoxCutsTheFrustumAndCapsIt)
{
    dynamic_array<Vector3f> points;
    points.push_back(Vector3f(42, 42, 42));
    BuildShadowCasterHull(kCube, Vector3f(0, -1, 0), MinMaxBox(Vector3f(-2, -2, -2), Vector3f(2, 0, 2)), points);
    // Five faces survive the cut at y = 0 with four points each, plus the cap of eight crossing points.
    ASSERT_EQ(1u + 2u * 28u, points.size());
    EXPECT_EQ(Vector3f(42, 42, 42), points[0]);
    int onCut = 0;
    for (size_t i = 1; i < points.size(); i += 2)
    {
        EXPECT_LE(points[i].y, 0.0f);
        if (points[i].y == 0.0f)
            ++onCut;
    }
    // 4 side faces with 2 crossings each, and the 8 cap points.
    EXPECT_EQ(16, onCut);
    // Points on the cut are already at the box top, so their partner is the point itself. Pairs
    // start at index 1, after the old entry.
    ExpectPairsExtrudedTo(points, 1, 0.0f);
}

TEST(BuildShadowCasterHull, NothingSurvivesOutsideTheScene)
{
    dynamic_array<Vector3f> points;
    points.push_back(Vector3f(1, 2, 3));
    // The first plane, y >= 10, already drops all six faces, and the existing entry must be left
    // alone.
    BuildShadowCasterHull(kCube, Vector3f(0, -1, 0), MinMaxBox(Vector3f(10, 10, 10), Vector3f(11, 11, 11)), points);
    ASSERT_EQ(1u, points.size());
    EXPECT_EQ(Vector3f(1, 2, 3), points[0]);
}

TEST(BuildShadowCasterHull, ExtrusionStopsWhereTheRayLeavesTheBox)
{
    // The ray towards the light runs along +x and leaves the box at x = 1, the frustum's own face.
    dynamic_array<Vector3f> points;
    BuildShadowCasterHull(kCube, Vector3f(-1, 0, 0), MinMaxBox(Vector3f(-2, -2, -2), Vector3f(1, 2, 2)), points);
    // The face at x = 1 lies on the box plane and counts as inside, so nothing is cut, no cap is
    // added and the count stays at 6 * 4 * 2.
    ASSERT_EQ(48u, points.size());
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_EQ(1.0f, points[i + 1].x);
        EXPECT_EQ(points[i].y, points[i + 1].y);
    }
}
