/*
 * Checks the two box types on small cases that can be worked out by hand, and the one-pass bounds
 * against a plain loop over Encapsulate. The hand cases compare exactly where the arithmetic is
 * exact and with a tolerance of 1e-5 where a rotation is involved. The one-pass test compares
 * bits, since ordinary float equality cannot tell zeros of different sign apart or match a NaN
 * with itself.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
    const AABB kUnit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // A turn by 90 degrees has the sine and cosine of 45 degrees, both 0.7071, in z and w.
    const Quaternionf kQuarterTurnZ(0, 0, 0.70710678f, 0.70710678f);
}

TEST(AABB, ContainsIncludesTheBoundary)
{
    EXPECT_TRUE(kUnit.Contains(Vector3f(1, 0, 0)));
    EXPECT_TRUE(kUnit.Contains(Vector3f(-1, -1, -1)));
    EXPECT_TRUE(kUnit.Contains(Vector3f(0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(kUnit.Contains(Vector3f(1.0001f, 0, 0)));
    EXPECT_FALSE(kUnit.Contains(Vector3f(0, 0, -1.5f)));
}

TEST(AABB, EncapsulateGrowsToThePoint)
{
    AABB box = kUnit;
    box.Encapsulate(Vector3f(3, 0, 0));
    // In x the box now runs from -1 to 3: centre 1, half size 2.
    EXPECT_EQ(Vector3f(1, 0, 0), box.m_Center);
    EXPECT_EQ(Vector3f(2, 1, 1), box.m_Extent);
    // The origin is already inside, so the extent must not change.
    box.Encapsulate(Vector3f(0, 0, 0));
    EXPECT_EQ(Vector3f(2, 1, 1), box.m_Extent);
}

TEST(AABB, SquaredDistanceAndClosestPoint)
{
    Vector3f closest;
    // The point overshoots by 2 in x and 1 in y, and 4 + 1 is 5.
    EXPECT_EQ(5.0f, ClosestPointOnAABB(Vector3f(3, 2, 0), kUnit, closest));
    EXPECT_EQ(Vector3f(1, 1, 0), closest);
    EXPECT_EQ(0.0f, ClosestPointOnAABB(Vector3f(0.5f, -0.5f, 0.25f), kUnit, closest));
    EXPECT_EQ(Vector3f(0.5f, -0.5f, 0.25f), closest);

    EXPECT_EQ(5.0f, AABB::CalculateSqrDistance(Vector3f(3, 2, 0), kUnit));
    // Each axis overshoots by 2, so the sum is three times 4.
    EXPECT_EQ(12.0f, AABB::CalculateSqrDistance(Vector3f(-3, -3, -3), kUnit));
    // A corner lies on the boundary and counts as distance 0.
    EXPECT_EQ(0.0f, AABB::CalculateSqrDistance(Vector3f(1, 1, 1), kUnit));
}

TEST(Corners, TheTwoOrdersAreKeptApart)
{
    // Same box in both forms: [0, 2] x [0, 4] x [0, 6].
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    const MinMaxBox minMax(Vector3f(0, 0, 0), Vector3f(2, 4, 6));
    // The two lists differ in entries 2 and 3 and in 6 and 7: counting order goes back to x = 0
    // there, while frustum order walks round the face.
    const Vector3f counting[8] = { { 0, 0, 0 }, { 2, 0, 0 }, { 0, 4, 0 }, { 2, 4, 0 }, { 0, 0, 6 }, { 2, 0, 6 }, { 0, 4, 6 }, { 2, 4, 6 } };
    const Vector3f frustum[8] = { { 0, 0, 0 }, { 2, 0, 0 }, { 2, 4, 0 }, { 0, 4, 0 }, { 0, 0, 6 }, { 2, 0, 6 }, { 2, 4, 6 }, { 0, 4, 6 } };
    Vector3f a[8], b[8];
    box.GetCorners(a);
    minMax.GetCorners(b);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(counting[i], a[i]) << "AABB corner " << i;
        EXPECT_EQ(frustum[i], b[i]) << "MinMaxBox corner " << i;
    }
}

TEST(MinMaxBox, EmptyState)
{
    MinMaxBox box;
    EXPECT_TRUE(box.IsEmpty());
    // The first point replaces both infinite corners, leaving a box of zero size that is not
    // empty.
    box.Encapsulate(Vector3f(1, 2, 3));
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(Vector3f(1, 2, 3), box.m_Min);
    EXPECT_EQ(Vector3f(1, 2, 3), box.m_Max);
    box.SetEmpty();
    EXPECT_TRUE(box.IsEmpty());
    // Either triple alone marks the box empty.
    EXPECT_TRUE(MinMaxBox(Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(1, 1, 1)).IsEmpty());
    EXPECT_TRUE(MinMaxBox(Vector3f(0, 0, 0), Vector3f(-INFINITY, -INFINITY, -INFINITY)).IsEmpty());
}

// The one-pass forms give what Encapsulate point by point gives, to the bit (the sign of equal
// zeros, NaN points, a NaN that no arithmetic quieted), over strided points and listed indices.
TEST(MinMaxBox, OnePassBoundsAgreeWithEncapsulate)
{
    struct Point
    {
        Vector3f position;
        // The padding makes the stride larger than a position, so code that ignored the stride
        // would read the 9s as coordinates.
        float pad[2];
    };
    auto fromBits = [](uint32_t word) {
        float value;
        std::memcpy(&value, &word, sizeof(value));
        return value;
    };
    // Returns the six coordinates as raw words, min first, so that the comparison sees the sign of
    // a zero and the exact NaN.
    auto bitsOf = [](const MinMaxBox& box) {
        std::vector<uint32_t> words(6);
        std::memcpy(words.data(), &box.m_Min, sizeof(Vector3f));
        std::memcpy(words.data() + 3, &box.m_Max, sizeof(Vector3f));
        return words;
    };
    // Holds both zeros, both infinities, two kinds of NaN, a value close to the float limit and
    // one too small to be a normal float.
    const float special[] = { 0.0f, -0.0f, 1.5f, -2.0f, INFINITY, -INFINITY, std::nanf(""), fromBits(0x7FA00000u), 3.0e38f, 1.0e-40f };
    const int kSpecial = sizeof(special) / sizeof(special[0]);
    std::vector<Point> points;
    for (int i = 0; i < 60; i++)
        points.push_back(Point{ Vector3f(special[i % kSpecial], special[(i * 7 + 3) % kSpecial], special[(i * 3 + 1) % kSpecial]), { 9.0f, 9.0f } });
    std::vector<uint16_t> indices;
    // 37 is odd, so the first 64 entries visit 0 to 63 once each, out of order, and the other 26
    // are repeats. Indices 60 to 63 have no point and must be skipped.
    for (int i = 0; i < 90; i++)
        indices.push_back((uint16_t)((i * 37) % 64)); // some at or beyond the 60 points

    // Windows of every length from every start, so that finite runs, zeros and NaNs all come first and last.
    for (size_t first = 0; first < points.size(); first += 7)
    {
        // Counts start at 0, where the box must stay empty.
        for (size_t count = 0; first + count <= points.size(); count += 5)
        {
            MinMaxBox expected;
            for (size_t i = first; i < first + count; i++)
                expected.Encapsulate(points[i].position);
            MinMaxBox box;
            EncapsulatePoints(box, &points[first].position, sizeof(Point), (uint32_t)count);
            EXPECT_EQ(bitsOf(expected), bitsOf(box)) << first << " " << count;
        }
        // Starts from a box that already has a size, to check that its bounds take part as well.
        MinMaxBox expected(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
        bool expectedAny = false;
        for (size_t i = first; i < indices.size(); i++)
        {
            // The reference loop leaves out the same indices as the function should, and notes
            // whether one was taken.
            if (indices[i] < points.size())
            {
                expected.Encapsulate(points[indices[i]].position);
                expectedAny = true;
            }
        }
        MinMaxBox box(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
        const bool any = EncapsulateIndexedPoints(box, &points[0].position, sizeof(Point), (uint32_t)points.size(), indices.data() + first,
                                                  (uint32_t)(indices.size() - first));
        EXPECT_EQ(expectedAny, any);
        EXPECT_EQ(bitsOf(expected), bitsOf(box)) << first;
    }
    // Finite points alone, the common case.
    std::vector<Vector3f> plain;
    for (int i = 0; i < 50; i++)
        plain.push_back(Vector3f((float)(i % 7) - 3.0f, (float)(i % 5) * 0.5f, i % 3 == 0 ? -0.0f : 0.0f));
    MinMaxBox expected;
    for (const Vector3f& p : plain)
        expected.Encapsulate(p);
    MinMaxBox box;
    EncapsulatePoints(box, plain.data(), sizeof(Vector3f), (uint32_t)plain.size());
    EXPECT_EQ(bitsOf(expected), bitsOf(box));
    EXPECT_EQ(Vector3f(-3, 0, 0), box.m_Min);
    EXPECT_EQ(Vector3f(3, 2, 0), box.m_Max);
}

TEST(MinMaxBox, Union)
{
    const MinMaxBox a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const MinMaxBox b(Vector3f(-1, 0.5f, 0.5f), Vector3f(0.5f, 3, 0.75f));
    const MinMaxBox empty;

    MinMaxBox u = MinMaxBox::Union(a, b);
    // Each side comes from whichever box reaches further: b gives the -1 in x and the 3 in y, a
    // gives the rest.
    EXPECT_EQ(Vector3f(-1, 0, 0), u.m_Min);
    EXPECT_EQ(Vector3f(1, 3, 1), u.m_Max);

    u = MinMaxBox::Union(empty, b);
    EXPECT_EQ(b.m_Min, u.m_Min);
    EXPECT_EQ(b.m_Max, u.m_Max);
    u = MinMaxBox::Union(a, empty);
    EXPECT_EQ(a.m_Min, u.m_Min);
    EXPECT_EQ(a.m_Max, u.m_Max);
    EXPECT_TRUE(MinMaxBox::Union(empty, empty).IsEmpty());

    // b's corners count whichever way round they are stored.
    const MinMaxBox inverted(Vector3f(5, 5, 5), Vector3f(1, 1, 1));
    u = MinMaxBox::Union(empty, inverted);
    EXPECT_EQ(Vector3f(1, 1, 1), u.m_Min);
    EXPECT_EQ(Vector3f(5, 5, 5), u.m_Max);
}

TEST(TransformAABB, RotatedAndMovedBox)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Matrix4x4f m;
    m.SetTR(Vector3f(10, 0, 0), kQuarterTurnZ);

    const AABB viaMatrix = TransformAABB(box, m);
    // The turn takes the centre (1, 0, 0) to (0, 1, 0), and the move adds 10 in x. The extents in
    // x and y change places.
    ExpectVector3Near(Vector3f(10, 1, 0), viaMatrix.m_Center, 1e-5f);
    ExpectVector3Near(Vector3f(2, 1, 3), viaMatrix.m_Extent, 1e-5f);

    const AABB viaRotation = TransformAABBByPositionRotation(box, Vector3f(10, 0, 0), kQuarterTurnZ);
    ExpectVector3Near(Vector3f(10, 1, 0), viaRotation.m_Center, 1e-5f);
    ExpectVector3Near(Vector3f(2, 1, 3), viaRotation.m_Extent, 1e-5f);

    // Right angles only swap the extents, so here the inverse gives back the starting box.
    const AABB back = InverseTransformAABB(viaRotation, Vector3f(10, 0, 0), kQuarterTurnZ);
    ExpectVector3Near(Vector3f(1, 0, 0), back.m_Center, 1e-5f);
    ExpectVector3Near(Vector3f(1, 2, 3), back.m_Extent, 1e-5f);
}

TEST(TransformAABB, SlowFormBoundsTheTransformedCorners)
{
    // An eighth turn about z: the unit box's x and y extents become sqrt(2).
    Matrix4x4f m;
    // The quaternion holds the sine and cosine of 22.5 degrees. The scale of 2 acts along z, which
    // the turn leaves alone, so the z extent becomes 2.
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0.38268343f, 0.92387953f), Vector3f(1, 1, 2));
    const AABB slow = TransformAABBSlow(kUnit, m);
    ExpectVector3Near(Vector3f(1, 2, 3), slow.m_Center, 1e-5f);
    ExpectVector3Near(Vector3f(1.4142136f, 1.4142136f, 2), slow.m_Extent, 1e-5f);
}

TEST(AABB, ZeroBox)
{
    EXPECT_EQ(Vector3f(0, 0, 0), AABB::zero.m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), AABB::zero.m_Extent);
    // Six floats of four bytes, with no padding.
    EXPECT_EQ(24u, sizeof(AABB));
}

TEST(AABB, TransferNamesCentreThenExtent)
{
    AABB box;
    RecordingTransfer t;
    box.Transfer(t);
    EXPECT_EQ("m_Center x y z m_Extent x y z", t.Names());
    EXPECT_EQ(&box.m_Center, t.fields[0].address);
    // Entry 0 is the centre itself and 1 to 3 its x, y and z, which puts the extent at 4. Equal
    // addresses show that the members are passed in place, not as copies.
    EXPECT_EQ(&box.m_Extent, t.fields[4].address);
    EXPECT_STREQ("AABB", AABB::GetTypeString());
}
