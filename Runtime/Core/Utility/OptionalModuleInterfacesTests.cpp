/*
 * Checks two geometry helpers: ComputeSegmentsBounds, which fits a box around the ends of a list
 * of segments, and SegmentBoundsOverlapAny, which compares one segment's box with a list of boxes.
 * Both take a pointer and a count, so empty lists are tested along with filled ones.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

TEST(OptionalModuleInterfaces, SegmentsBounds)
{
    const RaycastSegment segments[] = {
        { 7, Vector3f(0, 0, 0), Vector3f(1, 1, 1) },
        { 8, Vector3f(-1, 2, 0), Vector3f(0, 0, 3) },
    };
    MinMaxBox box;
    // The result is a reference to the box passed in, not to a new one.
    EXPECT_EQ(&box, &ComputeSegmentsBounds(box, segments, 2));
    EXPECT_EQ(Vector3f(-1, 0, 0), box.m_Min);
    EXPECT_EQ(Vector3f(1, 2, 3), box.m_Max);

    // The box starts out large to show that its old contents are discarded. With no segments the
    // minimum is +infinity and the maximum -infinity, an inverted box that any real point would
    // replace.
    box = MinMaxBox(Vector3f(-50, -50, -50), Vector3f(50, 50, 50));
    ComputeSegmentsBounds(box, segments, 0);
    EXPECT_EQ(Vector3f(INFINITY, INFINITY, INFINITY), box.m_Min);
    EXPECT_EQ(Vector3f(-INFINITY, -INFINITY, -INFINITY), box.m_Max);

    // A reversed segment bounds the same.
    const RaycastSegment reversed = { 0, Vector3f(3, -2, 5), Vector3f(-4, 6, -1) };
    ComputeSegmentsBounds(box, &reversed, 1);
    EXPECT_EQ(Vector3f(-4, -2, -1), box.m_Min);
    EXPECT_EQ(Vector3f(3, 6, 5), box.m_Max);

    // A coordinate that is not a number leaves the others' bounds standing, wherever it is.
    const float nan = std::nanf("");
    // On x the numbers left are 5, -1 and 2, giving -1..5; on y -6, 0 and 4, giving -6..4; on z 7
    // and 1, giving 1..7.
    const RaycastSegment broken[] = {
        { 0, Vector3f(nan, nan, nan), Vector3f(5, -6, 7) },
        { 0, Vector3f(-1, 0, 1), Vector3f(2, 4, nan) },
    };
    ComputeSegmentsBounds(box, broken, 2);
    EXPECT_EQ(Vector3f(-1, -6, 1), box.m_Min);
    EXPECT_EQ(Vector3f(5, 4, 7), box.m_Max);
    const RaycastSegment lost = { 0, Vector3f(nan, 0, 0), Vector3f(nan, 0, 0) };
    ComputeSegmentsBounds(box, &lost, 1);
    EXPECT_EQ(INFINITY, box.m_Min.x) << "no number on an axis leaves it empty";
    EXPECT_EQ(-INFINITY, box.m_Max.x);
}

TEST(OptionalModuleInterfaces, SegmentBoxOverlapsTouchingBoxes)
{
    // The segment's box: centre (0, 2, 4), extent (1, 0, 1), so x in -1..1, y 2, z 3..5.
    const RaycastSegment segment = { 0, Vector3f(1, 2, 3), Vector3f(-1, 2, 5) };
    struct Case
    {
        AABB box;
        bool overlaps;
    };
    // Each miss is separated on a single axis: x starts at 1.5, y at 2.25 and z at 6, while the
    // segment's box ends at 1, 2 and 5.
    const Case cases[] = {
        { AABB(Vector3f(0, 2, 4), Vector3f(0.1f, 0.1f, 0.1f)), true },
        { AABB(Vector3f(2, 2, 4), Vector3f(1, 1, 1)), true }, // touches x = 1
        { AABB(Vector3f(0, 3, 4), Vector3f(1, 1, 1)), true }, // touches y = 2
        { AABB(Vector3f(2.5f, 2, 4), Vector3f(1, 1, 1)), false },
        { AABB(Vector3f(0, 2.5f, 4), Vector3f(0.25f, 0.25f, 0.25f)), false },
        { AABB(Vector3f(0, 2, 7), Vector3f(1, 1, 1)), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.overlaps, SegmentBoundsOverlapAny(segment, &c.box, 1)) << c.box.m_Center.x << " " << c.box.m_Center.y << " " << c.box.m_Center.z;

    const AABB misses[] = { cases[3].box, cases[4].box, cases[5].box };
    EXPECT_FALSE(SegmentBoundsOverlapAny(segment, misses, 3));
    // The first box misses and the second touches, so the search has to go on past a miss.
    const AABB secondHits[] = { cases[3].box, cases[1].box };
    EXPECT_TRUE(SegmentBoundsOverlapAny(segment, secondHits, 2));
    EXPECT_FALSE(SegmentBoundsOverlapAny(segment, secondHits, 0));
}
