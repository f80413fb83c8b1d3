/*
 * Calls the managed Matrix4x4 and Bounds methods and checks them against products, formulas and
 * distances worked out here. Matrices are compared either element by element with a tolerance or,
 * for the inverse, by multiplying back to the identity. Arguments go by address where the managed
 * signature takes a reference, so results written through them are read from the test's own
 * locals. Several of those locals start with a marker value, which shows whether a failing call
 * wrote to them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Bindings/ManagedMathTestFixture.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Ray.h"

namespace
{
    // Adds nothing to the base; it gives the matrix and bounds tests a group name of their own.
    class MatrixAndBoundsCallTest : public ManagedMathTest
    {
    };

    // Element (r, c) of a product in double precision.
    double ProductElement(const Matrix4x4f& a, const Matrix4x4f& b, int r, int c)
    {
        // Sums in double so that the rounding of the check itself stays far below the 1e-5 allowed
        // for the inverse.
        double sum = 0.0;
        for (int k = 0; k < 4; k++)
            sum += (double)a.Get(r, k) * b.Get(k, c);
        return sum;
    }

    ::testing::AssertionResult MatrixNear(const Matrix4x4f& expected, const Matrix4x4f& actual, double tolerance)
    {
        for (int i = 0; i < 16; i++)
        {
            // Written as not-within-tolerance instead of greater-than, so that a NaN element fails
            // too.
            if (!(std::fabs((double)expected[i] - actual[i]) <= tolerance))
                return ::testing::AssertionFailure() << "element " << i << " is " << actual[i] << ", expected " << expected[i];
        }
        return ::testing::AssertionSuccess();
    }

    // Clearing (0, 0) of the identity leaves a first column of zeros and hence a determinant of 0.
    // The 3 off the diagonal keeps the matrix from being a plain scale.
    Matrix4x4f WithFirstColumnZero()
    {
        Matrix4x4f m(Matrix4x4f::kIdentity);
        m.Get(0, 0) = 0.0f;
        m.Get(2, 1) = 3.0f;
        return m;
    }
}

TEST_F(MatrixAndBoundsCallTest, InverseInvertAndTranspose)
{
    Matrix4x4f m;
    // A unit rotation with the uneven scale 2, 0.5, 1.5 has the determinant 1.5, so the matrix can
    // be inverted, yet its inverse is not just its transpose.
    m.SetTRS(Vector3f(1.0f, -2.0f, 3.0f), Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f)), Vector3f(2.0f, 0.5f, 1.5f));
    const Matrix4x4f inverse = Call<Matrix4x4f>("Matrix4x4:INTERNAL_CALL_Inverse(Matrix4x4&)", &m);
    for (int r = 0; r < 4; r++)
    {
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(r == c ? 1.0 : 0.0, ProductElement(m, inverse, r, c), 1e-5) << r << ", " << c;
    }
    Matrix4x4f dest;
    EXPECT_TRUE(Call<ManagedBool>("Matrix4x4:INTERNAL_CALL_Invert(Matrix4x4&,Matrix4x4&)", &m, &dest));
    // No tolerance: both calls go through the same inversion and must agree exactly.
    EXPECT_TRUE(MatrixNear(inverse, dest, 0.0));

    Matrix4x4f singular = WithFirstColumnZero();
    EXPECT_TRUE(MatrixNear(Matrix4x4f(), Call<Matrix4x4f>("Matrix4x4:INTERNAL_CALL_Inverse(Matrix4x4&)", &singular), 0.0)) << "zeros";
    // Starts as the identity, so zeros afterwards prove that the failing call did write its
    // result.
    dest = Matrix4x4f::identity;
    EXPECT_FALSE(Call<ManagedBool>("Matrix4x4:INTERNAL_CALL_Invert(Matrix4x4&,Matrix4x4&)", &singular, &dest));
    EXPECT_TRUE(MatrixNear(Matrix4x4f(), dest, 0.0));

    const Matrix4x4f transposed = Call<Matrix4x4f>("Matrix4x4:INTERNAL_CALL_Transpose(Matrix4x4&)", &m);
    for (int r = 0; r < 4; r++)
    {
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(m.Get(c, r), transposed.Get(r, c));
    }
}

TEST_F(MatrixAndBoundsCallTest, IsIdentityWithinOneHundredThousandth)
{
    Matrix4x4f m(Matrix4x4f::kIdentity);
    EXPECT_TRUE(CallOn<ManagedBool>(m, "Matrix4x4:get_isIdentity()"));
    // Elements 0 and 15 are on the diagonal, 7 and 12 off it, so both kinds of element are tested.
    for (int i : { 0, 7, 12, 15 })
    {
        Matrix4x4f near(Matrix4x4f::kIdentity), off(Matrix4x4f::kIdentity);
        // Half the tolerance of 1e-5 passes; twice the tolerance, in the other direction, does
        // not.
        near[i] += 5e-6f;
        off[i] -= 2e-5f;
        EXPECT_TRUE(CallOn<ManagedBool>(near, "Matrix4x4:get_isIdentity()")) << i;
        EXPECT_FALSE(CallOn<ManagedBool>(off, "Matrix4x4:get_isIdentity()")) << i;
    }
}

TEST_F(MatrixAndBoundsCallTest, TrsOrthoAndPerspectiveAgainstTheirFormulas)
{
    Vector3f position(4.0f, 5.0f, -6.0f), scale(2.0f, 3.0f, 0.5f);
    Quaternionf rotation = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
    const Matrix4x4f trs = Call<Matrix4x4f>("Matrix4x4:INTERNAL_CALL_TRS(Vector3&,Quaternion&,Vector3&)", &position, &rotation, &scale);
    const Vector3f point(1.0f, -1.0f, 2.0f);
    // The expected point is scaled, rotated and then moved, which fixes the order in which the
    // matrix combines its parts.
    const Vector3f expected = position + RotateVectorByQuat(rotation, Scale(scale, point));
    EXPECT_VECTOR_NEAR(expected, trs.MultiplyPoint3(point), 1e-5);
    // Storage runs down the columns, so elements 3 and 15 are in the bottom row, which is 0, 0, 0,
    // 1 for such a matrix.
    EXPECT_EQ(0.0f, trs[3]);
    EXPECT_EQ(1.0f, trs[15]);

    // Left -2 and right 6 give a width of 8, bottom -1 and top 3 a height of 4, and the planes 0.5
    // and 10.5 a depth of 10.
    const Matrix4x4f ortho = Call<Matrix4x4f>("Matrix4x4:Ortho(single,single,single,single,single,single)", -2.0f, 6.0f, -1.0f, 3.0f, 0.5f, 10.5f);
    Matrix4x4f orthoExpected;
    orthoExpected.Get(0, 0) = 2.0f / 8.0f;
    // The offset is minus the sum of the two sides over their distance: -(6 - 2) / 8. Height and
    // depth follow the same pattern.
    orthoExpected.Get(0, 3) = -4.0f / 8.0f;
    orthoExpected.Get(1, 1) = 2.0f / 4.0f;
    orthoExpected.Get(1, 3) = -2.0f / 4.0f;
    orthoExpected.Get(2, 2) = -2.0f / 10.0f;
    orthoExpected.Get(2, 3) = -11.0f / 10.0f;
    orthoExpected.Get(3, 3) = 1.0f;
    EXPECT_TRUE(MatrixNear(orthoExpected, ortho, 1e-7));

    const Matrix4x4f perspective = Call<Matrix4x4f>("Matrix4x4:Perspective(single,single,single,single)", 60.0f, 1.5f, 0.3f, 1000.0f);
    // Half of the 60 degrees is 30, or pi / 6.
    const double cotangent = 1.0 / std::tan(M_PI / 6);
    Matrix4x4f perspectiveExpected;
    perspectiveExpected.Get(0, 0) = (float)(cotangent / 1.5);
    perspectiveExpected.Get(1, 1) = (float)cotangent;
    // (far + near) / (near - far), negative because the camera looks along -z; the -1 set in the
    // bottom row carries -z into w for the division.
    perspectiveExpected.Get(2, 2) = (float)(1000.3 / (0.3 - 1000.0));
    perspectiveExpected.Get(2, 3) = (float)(2.0 * 0.3 * 1000.0 / (0.3 - 1000.0));
    perspectiveExpected.Get(3, 2) = -1.0f;
    EXPECT_TRUE(MatrixNear(perspectiveExpected, perspective, 1e-5));
}

TEST_F(MatrixAndBoundsCallTest, BoxContainmentDistanceAndRays)
{
    // Centre and half sizes: the box spans 0 to 2 in x, 1.5 to 2.5 in y and 1 to 5 in z.
    AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 0.5f, 2.0f));
    const char* contains = "Bounds:INTERNAL_CALL_Internal_Contains(Bounds&,Vector3&)";
    const char* distance = "Bounds:INTERNAL_CALL_Internal_SqrDistance(Bounds&,Vector3&)";
    // The first point is a corner of the box and counts as inside. The last is 2 beyond the box in
    // x and 1 below it in y, so its squared distance is 4 + 1 = 5.
    Vector3f onFace(2.0f, 2.5f, 1.0f), inside(1.5f, 2.0f, 4.0f), outside(4.0f, 0.5f, 3.0f);
    EXPECT_TRUE(Call<ManagedBool>(contains, &box, &onFace));
    EXPECT_TRUE(Call<ManagedBool>(contains, &box, &inside));
    EXPECT_FALSE(Call<ManagedBool>(contains, &box, &outside));
    EXPECT_EQ(0.0f, Call<float>(distance, &box, &inside));
    EXPECT_FLOAT_EQ(2.0f * 2.0f + 1.0f * 1.0f, Call<float>(distance, &box, &outside));

    const char* intersect = "Bounds:INTERNAL_CALL_Internal_IntersectRay(Ray&,Bounds&,single&)";
    // From x = -4 along +x the box begins at x = 0, a distance of 4.
    Ray towards(Vector3f(-4.0f, 2.0f, 3.0f), Vector3f(1.0f, 0.0f, 0.0f));
    float entry = -1.0f;
    EXPECT_TRUE(Call<ManagedBool>(intersect, &towards, &box, &entry));
    EXPECT_FLOAT_EQ(4.0f, entry);
    // From z = 3 along +z the ray's line enters the box at z = 1, two units behind the origin.
    Ray fromInside(Vector3f(1.5f, 2.0f, 3.0f), Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Call<ManagedBool>(intersect, &fromInside, &box, &entry));
    EXPECT_FLOAT_EQ(-2.0f, entry) << "the entry lies behind an origin inside";
    Ray away(Vector3f(-4.0f, 2.0f, 3.0f), Vector3f(-1.0f, 0.0f, 0.0f));
    // A marker that must survive, as a ray that misses leaves the distance unwritten.
    entry = 7.0f;
    EXPECT_FALSE(Call<ManagedBool>(intersect, &away, &box, &entry));
    EXPECT_EQ(7.0f, entry);
}
