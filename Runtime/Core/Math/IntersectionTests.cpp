/*
 * Pins down the edge cases of the intersection functions: touching against overlapping, zero or
 * negative plane counts, parallel rays and origins inside a box or on a plane. Most cases use a
 * box from -1 to 1 and six inward planes of a larger cube, so the expected numbers can be checked
 * by hand. Preset output values show where a function must leave its output alone.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Core/Math/Intersection.h"

namespace
{
    const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

    // Six planes of the box [-2, 2]^3, normals inward.
    std::vector<Plane> CubePlanes()
    {
        // The order matters to the tests, which address planes by index or bit: 0 and 1 bound x, 2
        // and 3 bound y, 4 and 5 bound z. Plane 5 is 2 - z >= 0.
        return { Plane(1, 0, 0, 2), Plane(-1, 0, 0, 2), Plane(0, 1, 0, 2),
                 Plane(0, -1, 0, 2), Plane(0, 0, 1, 2), Plane(0, 0, -1, 2) };
    }
}

TEST(IntersectAABBAABB, TouchingBoxesDifferBetweenTheTwoTests)
{
    struct Case
    {
        AABB b;
        bool exclusive;
        bool inclusive;
    };
    // In the first two cases the centre distance equals the sum of the extents, 2 = 1 + 1 and 1.5
    // = 1 + 0.5. These values are exact in floating point, so the equality is really what is
    // tested.
    const Case cases[] = {
        { AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true },
        { AABB(Vector3f(0, -1.5f, 0), Vector3f(0.5f, 0.5f, 0.5f)), false, true },
        { AABB(Vector3f(1.5f, 0.5f, 0), Vector3f(1, 1, 1)), true, true },
        { AABB(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), true, true },
        { AABB(Vector3f(0, 0, 2.5f), Vector3f(1, 1, 1)), false, false },
        // Overlap on two axes is not enough.
        { AABB(Vector3f(0.5f, 0.5f, 5), Vector3f(1, 1, 1)), false, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.exclusive, IntersectAABBAABB(kUnitBox, c.b)) << c.b.m_Center.x << "," << c.b.m_Center.y << "," << c.b.m_Center.z;
        EXPECT_EQ(c.inclusive, IntersectAABBAABBInclusive(kUnitBox, c.b)) << c.b.m_Center.x << "," << c.b.m_Center.y << "," << c.b.m_Center.z;
    }
}

TEST(IntersectAABBSphere, TouchingSphereDoesNotIntersect)
{
    // The sphere's centre is 2 away from the face at x = 1, and 4 < 4 is false.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.0f));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.01f));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(0, 0, 0), 0.1f));
    // Corner distance is sqrt(3) from (2, 2, 2).
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(2, 2, 2), 1.7f));
    // Squared, the limits are 1.7 * 1.7 = 2.89 and 1.75 * 1.75 = 3.0625, on either side of 3.
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(2, 2, 2), 1.75f));
}

TEST(IntersectAABBPlanes, FrustumAndCountedForms)
{
    const std::vector<Plane> planes = CubePlanes();
    EXPECT_TRUE(IntersectAABBFrustum(kUnitBox, planes.data()));
    // Straddling a plane passes.
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), planes.data()));
    // Touching from outside still passes (not strictly behind).
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1)), planes.data()));
    // Wholly behind any one plane fails.
    EXPECT_FALSE(IntersectAABBFrustum(AABB(Vector3f(0, 0, -3.5f), Vector3f(1, 1, 1)), planes.data()));
    EXPECT_FALSE(IntersectAABBFrustum(AABB(Vector3f(-3.5f, 0, 0), Vector3f(1, 1, 1)), planes.data()));

    const AABB far(Vector3f(0, 0, 10), Vector3f(1, 1, 1)); // behind plane 5 only
    // No planes means nothing can reject the box, and five stop just short of the one that does:
    // for plane 5 the sum is -10 + 2 + 1 = -7.
    EXPECT_TRUE(IntersectAABBPlaneBounds(far, planes.data(), 0));
    EXPECT_TRUE(IntersectAABBPlaneBounds(far, planes.data(), 5));
    EXPECT_FALSE(IntersectAABBPlaneBounds(far, planes.data(), 6));

    // A tilted plane: the box's projected radius on the normal counts.
    const Plane tilted(Normalize(Vector3f(1, 1, 0)), -2.0f);
    // The projected radius is about 1.414. The centre lies at 0.707 - 2 = -1.293, so the box still
    // reaches over the plane; in the next case it lies at 0.424 - 2 = -1.576 and the box falls
    // behind.
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1)), &tilted, 1));
    EXPECT_FALSE(IntersectAABBPlaneBounds(AABB(Vector3f(0.3f, 0.3f, 0), Vector3f(1, 1, 1)), &tilted, 1));
}

TEST(IntersectAABBPlanesMasked, OnlyMaskedPlanesCount)
{
    const std::vector<Plane> planes = CubePlanes();
    const AABB behindFirst(Vector3f(-5, 0, 0), Vector3f(1, 1, 1)); // behind plane 0 only
    const AABB behindLast(Vector3f(0, 0, 5), Vector3f(1, 1, 1));   // behind plane 5 only
    EXPECT_FALSE(IntersectAABBPlanesMasked(behindFirst, planes.data(), 1));
    // 0x3E is every plane but 0, and 0x1F below is every plane but 5, so each box escapes the one
    // plane that would reject it. 0x21 selects planes 0 and 5.
    EXPECT_TRUE(IntersectAABBPlanesMasked(behindFirst, planes.data(), 0x3E));
    EXPECT_TRUE(IntersectAABBPlanesMasked(behindLast, planes.data(), 0x1F));
    EXPECT_FALSE(IntersectAABBPlanesMasked(behindLast, planes.data(), 0x21));
    EXPECT_TRUE(IntersectAABBPlanesMasked(behindLast, planes.data(), 0));
}

TEST(TestPlanesAABB, SixPlanesAllTestedAndAtMost32)
{
    const std::vector<Plane> cube = CubePlanes();
    EXPECT_FALSE(TestPlanesAABB(cube.data(), 6, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1))));
    // A count of 5 gives the mask 31, which leaves out plane 5, the only one the box is behind.
    EXPECT_TRUE(TestPlanesAABB(cube.data(), 5, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1))));
    EXPECT_TRUE(TestPlanesAABB(cube.data(), 0, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1))));

    // 40 planes that all pass except one: index 31 is tested, index 35 is not.
    const Plane passing(0, 1, 0, 100);
    // Needs y >= 100, so the unit box is far behind it.
    const Plane rejecting(0, 1, 0, -100);
    std::vector<Plane> many(40, passing);
    many[35] = rejecting;
    EXPECT_TRUE(TestPlanesAABB(many.data(), 40, kUnitBox));
    many[31] = rejecting;
    EXPECT_FALSE(TestPlanesAABB(many.data(), 40, kUnitBox));
}

TEST(MinimumOutsideDistance, NearestViolatedPlane)
{
    // The third plane is satisfied by every point used here and must not affect the result.
    const Plane planes[3] = { Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 10) };
    // 2 behind plane 0, 5 behind plane 1.
    EXPECT_FLOAT_EQ(2.0f, MinimumOutsideDistance(Vector3f(-2, -5, 0), planes, 3));
    EXPECT_EQ(0.0f, MinimumOutsideDistance(Vector3f(1, 1, 1), planes, 3));
    EXPECT_EQ(0.0f, MinimumOutsideDistance(Vector3f(-2, -5, 0), planes, 0));
    EXPECT_EQ(0.0f, MinimumOutsideDistance(Vector3f(-2, -5, 0), planes, -1));
}

TEST(IntersectRayAABB, SlabTest)
{
    struct Case
    {
        Ray ray;
        bool hit;
        float tMin;
        float tMax;
    };
    // Results are in units of the direction's length: doubling the direction halves 4 and 6 to 2
    // and 3. In the last case x is crossed during 4..6 but y during 1.5..3.5, so the spans do not
    // meet.
    const Case cases[] = {
        { Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4, 6 },
        { Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), true, 2, 3 },
        // From inside: negative t min.
        { Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), true, -1, 1 },
        // Pointing away from a box behind the origin: t max < 0.
        { Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0 },
        // Zero direction components inside and outside the slab.
        { Ray(Vector3f(-5, 0.5f, 0), Vector3f(1, 0, 0)), true, 4, 6 },
        { Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), false, 0, 0 },
        { Ray(Vector3f(-5, -5, 0), Vector3f(1, 1, 0)), true, 4, 6 },
        { Ray(Vector3f(-5, -2.5f, 0), Vector3f(1, 1, 0)), false, 0, 0 },
    };
    for (const Case& c : cases)
    {
        float tMin = 123, tMax = 456;
        EXPECT_EQ(c.hit, IntersectRayAABB(c.ray, kUnitBox, &tMin, &tMax)) << c.ray.origin.x << "," << c.ray.origin.y;
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(c.tMin, tMin);
            EXPECT_FLOAT_EQ(c.tMax, tMax);
            // The short form must agree with the full one on the entry value.
            float only = 0;
            EXPECT_TRUE(IntersectRayAABB(c.ray, kUnitBox, &only));
            EXPECT_FLOAT_EQ(c.tMin, only);
        }
    }
}

TEST(IntersectRayPlane, Cases)
{
    const Plane ground(0, 1, 0, 0);
    float t = 77;
    // A direction along the plane, or within 1e-6 of it as in the next call, leaves t at its
    // preset 77.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 1, 0), Vector3f(1, 0, 0)), ground, &t));
    EXPECT_EQ(77.0f, t);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 1, 0), Vector3f(1, 5e-7f, 0)), ground, &t));
    EXPECT_EQ(77.0f, t);

    // Three units of height at two per step give t = 1.5.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, -2, 0)), ground, &t));
    EXPECT_FLOAT_EQ(1.5f, t);
    // Behind the origin: false, but t is written.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_FLOAT_EQ(-3.0f, t);
    // An origin on the plane gives t = 0, which is written but does not count as a hit.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_EQ(0.0f, t);
}

TEST(IntersectSegmentPlane, Cases)
{
    const Plane plane(1, 0, 0, -1); // x = 1
    Vector3f p(9, 9, 9);
    // The plane is reached a quarter of the way along, at (1, 1, 0).
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(4, 4, 0), plane, &p));
    EXPECT_EQ(Vector3f(1, 1, 0), p);
    // Three ways to miss: t = -0.5 before the start, t = 1.2 past the end, and a segment parallel
    // to the plane. The last check shows that none of them wrote to p.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(2, 0, 0), Vector3f(4, 0, 0), plane, &p));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(-2, 0, 0), Vector3f(0.5f, 0, 0), plane, &p));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 4, 0), plane, &p));
    EXPECT_EQ(Vector3f(1, 1, 0), p);
}

TEST(TriangleArea3D, Cases)
{
    EXPECT_FLOAT_EQ(3.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)));
    // Swapping two corners flips the cross product, but its length and so the area stay the same.
    EXPECT_FLOAT_EQ(3.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(0, 3, 0), Vector3f(2, 0, 0)));
    // Corners on one line span no area.
    EXPECT_EQ(0.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
}
