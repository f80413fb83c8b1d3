/*
 * Pins down the matrix conventions with small numbers that can be checked by hand: column-major
 * memory, updates that multiply on the right, and projections that look along -z. Expected values
 * are either listed by memory index or written out as rows, so the two layouts must not be mixed
 * up when editing them. Several outputs start from a marker value, which exposes an element that a
 * function fails to write or should have left alone. Tests share no mutable state.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
    // sin and cos of 45 degrees, the half angle in the quaternion of a quarter turn.
    const float kSqrtHalf = 0.70710678f;

    // Checks all sixteen elements: those not listed are expected to be 0, so a caller must name
    // every non-zero one. Keys are memory indices, so 12 to 14 are the translation.
    void ExpectOnlyElements(const Matrix4x4f& m, std::initializer_list<std::pair<int, float>> expected)
    {
        float want[16] = {};
        for (const auto& e : expected)
            want[e.first] = e.second;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(want[i], m.m_Data[i], 1e-5f) << "element " << i;
    }
}

TEST(Matrix4x4fProjection, Perspective)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    // With n = 0.3 and f = 1000, index 10 is -(f + n) / (f - n) = -1000.3 / 999.7 and index 14 is
    // -2fn / (f - n) = -600 / 999.7. The -1 at index 11 makes the resulting w equal to -z.
    ExpectOnlyElements(m, { { 0, 1.7320508f }, { 5, 1.7320508f }, { 10, -1.0006001f }, { 14, -0.60018f }, { 11, -1.0f } });
    EXPECT_EQ(0.0f, m.m_Data[15]);

    m.SetPerspective(60.0f, 2.0f, 0.3f, 1000.0f);
    EXPECT_NEAR(0.8660254f, m.m_Data[0], 1e-6f);
}

TEST(Matrix4x4fProjection, PerspectiveCotanFrustumOrtho)
{
    Matrix4x4f m;
    m.SetPerspectiveCotan(2.0f, 0.5f, 50.0f);
    ExpectOnlyElements(m, { { 0, 2.0f }, { 5, 2.0f }, { 10, -1.0202020f }, { 14, -1.0101010f }, { 11, -1.0f } });

    // Upper extent 3, lower -1.
    m.SetFrustum(-1.0f, 2.0f, 3.0f, -1.0f, 1.0f, 10.0f);
    // An off-centre rectangle makes indices 8 and 9 non-zero: with width 3 and height 4 they are
    // (2 - 1) / 3 and (3 - 1) / 4, beside the scales 2 / 3 and 2 / 4.
    ExpectOnlyElements(m, { { 0, 0.6666667f }, { 8, 0.3333333f }, { 5, 0.5f }, { 9, 0.5f }, { 10, -1.2222222f }, { 14, -2.2222222f }, { 11, -1.0f } });

    m.SetOrtho(-2.0f, 4.0f, -1.0f, 3.0f, 0.5f, 20.0f);
    // Width 6, height 4 and depth 19.5 give the scales 2 / 6, 2 / 4 and -2 / 19.5. Index 15 is 1,
    // so w stays 1.
    ExpectOnlyElements(m, { { 0, 0.3333333f }, { 12, -0.3333333f }, { 5, 0.5f }, { 13, -0.5f }, { 10, -0.1025641f }, { 14, -1.0512821f }, { 15, 1.0f } });
}

TEST(Matrix4x4fConstruction, SettersOverwriteEveryElement)
{
    Matrix4x4f m;
    // A setter that skips an element would leave a 9 behind. Later calls reuse m, so SetScale must
    // also clear the translation just written.
    for (float& e : m.m_Data)
        e = 9.0f;
    m.SetTranslate(Vector3f(1, 2, 3));
    ExpectOnlyElements(m, { { 0, 1 }, { 5, 1 }, { 10, 1 }, { 15, 1 }, { 12, 1 }, { 13, 2 }, { 14, 3 } });

    m.SetScale(Vector3f(2, 3, 4));
    ExpectOnlyElements(m, { { 0, 2 }, { 5, 3 }, { 10, 4 }, { 15, 1 } });

    m.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    ExpectOnlyElements(m, { { 0, 1 }, { 4, 2 }, { 8, 3 }, { 1, 4 }, { 5, 5 }, { 9, 6 }, { 2, 7 }, { 6, 8 }, { 10, 9 }, { 15, 1 } });

    m.SetPositionAndAxes(Vector3f(7, 8, 9), Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(-1, -2, -3));
    ExpectOnlyElements(m, { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 8, -1 }, { 9, -2 }, { 10, -3 }, { 12, 7 }, { 13, 8 }, { 14, 9 }, { 15, 1 } });

    const Matrix3x3f r(1, 2, 3, 4, 5, 6, 7, 8, 9);
    for (float& e : m.m_Data)
        e = 9.0f;
    m.FromMatrix3x3(r);
    ExpectOnlyElements(m, { { 0, 1 }, { 4, 2 }, { 8, 3 }, { 1, 4 }, { 5, 5 }, { 9, 6 }, { 2, 7 }, { 6, 8 }, { 10, 9 }, { 15, 1 } });
}

TEST(Matrix4x4fConstruction, TRSAppliesScaleThenRotationThenTranslation)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 2, 2));
    ExpectVector3Near(Vector3f(3, 4, 5), m.MultiplyPoint3(Vector3f(1, 1, 1)), 1e-6f);
    EXPECT_EQ(1.0f, m.m_Data[12]);

    // Quarter turn about z, scale (2, 1, 1): x maps to (0, 2, 0) before the translation.
    m.SetTRS(Vector3f(1, 0, 0), Quaternionf(0, 0, kSqrtHalf, kSqrtHalf), Vector3f(2, 1, 1));
    // Scale first: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (1, 2, 0). Rotating before
    // scaling would end at (1, 1, 0).
    ExpectVector3Near(Vector3f(1, 2, 0), m.MultiplyPoint3(Vector3f(1, 0, 0)), 1e-6f);
    ExpectVector3Near(Vector3f(0, 0, 1), m.MultiplyPoint3(Vector3f(0, 0, 1)) - Vector3f(1, 0, 0), 1e-6f);
}

TEST(Matrix4x4fConstruction, TRInverseUndoesTR)
{
    const Vector3f p(1, -2, 3);
    const Quaternionf r = Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f));
    const Vector3f s(2, 3, 0.5f);
    Matrix4x4f inverse, trs;
    inverse.SetTRInverse(p, r);
    trs.SetTRS(p, r, s);
    Matrix4x4f scale;
    scale.SetScale(s);
    // The inverse cancels the translation and rotation, both applied after the scale, so the scale
    // is what remains. The reverse product would not reduce to it.
    ExpectMatrixNear(scale, inverse * trs, 1e-5f);
}

TEST(Matrix4x4fUpdates, ScaleTranslateTransposeMultiply)
{
    const float rows[4][4] = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 }, { 13, 14, 15, 16 } };
    Matrix4x4f m = MatrixFromRows(rows);
    m.Scale(Vector3f(2, 3, 4));
    // Columns 0 to 2 are multiplied by 2, 3 and 4 in all four rows: 13 becomes 26 at the bottom
    // left, while column 3 stays.
    const float scaled[4][4] = { { 2, 6, 12, 4 }, { 10, 18, 28, 8 }, { 18, 30, 44, 12 }, { 26, 42, 60, 16 } };
    ExpectMatrixRows(scaled, m, 0.0f);

    m = MatrixFromRows(rows);
    m.Translate(Vector3f(1, 0, -1));
    // Column 3 += column 0 - column 2, all four rows.
    const float translated[4][4] = { { 1, 2, 3, 2 }, { 5, 6, 7, 6 }, { 9, 10, 11, 10 }, { 13, 14, 15, 14 } };
    ExpectMatrixRows(translated, m, 0.0f);

    m = MatrixFromRows(rows);
    m.Transpose();
    const float transposed[4][4] = { { 1, 5, 9, 13 }, { 2, 6, 10, 14 }, { 3, 7, 11, 15 }, { 4, 8, 12, 16 } };
    ExpectMatrixRows(transposed, m, 0.0f);

    Matrix4x4f a, b;
    a.SetTranslate(Vector3f(1, 2, 3));
    b.SetScale(Vector3f(2, 2, 2));
    a.MultiplyInPlace(b);
    // The scale acts first, so the translation remains (1, 2, 3); with the operands reversed it
    // would be (2, 4, 6).
    const float product[4][4] = { { 2, 0, 0, 1 }, { 0, 2, 0, 2 }, { 0, 0, 2, 3 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(product, a, 0.0f);
}

TEST(Matrix4x4fQueries, DeterminantIdentityCompare)
{
    const float rows[4][4] = { { 2, 0, 1, 3 }, { 1, 3, 0, -1 }, { 0, 1, 4, 2 }, { 1, 0, 0, 1 } };
    EXPECT_DOUBLE_EQ(-4.0, MatrixFromRows(rows).GetDeterminant());
    EXPECT_DOUBLE_EQ(1.0, Matrix4x4f::identity.GetDeterminant());

    EXPECT_TRUE(Matrix4x4f::identity.IsIdentity(1e-5f));
    EXPECT_FALSE(Matrix4x4f::identity.IsIdentity(0.0f));
    Matrix4x4f m = Matrix4x4f::identity;
    // Lies between the two tolerances tried next, and equals the last one below, which the strict
    // comparison must reject.
    m.m_Data[14] = 1e-4f;
    EXPECT_FALSE(m.IsIdentity(1e-5f));
    EXPECT_TRUE(m.IsIdentity(1e-3f));

    EXPECT_TRUE(CompareApproximately(m, Matrix4x4f::identity, 1e-3f));
    EXPECT_FALSE(CompareApproximately(m, Matrix4x4f::identity, 1e-4f));
}

TEST(ClassifyMatrixScale, Table)
{
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f(5, 6, 7), Normalize(Quaternionf(0.3f, 0.1f, -0.2f, 0.9f)));
    Matrix4x4f uniform = rotation;
    // Scale multiplies the columns, so all three get length 2 in spite of the rotation.
    uniform.Scale(Vector3f(2, 2, 2));
    Matrix4x4f nonUniform;
    nonUniform.SetScale(Vector3f(1, 1, 2));
    Matrix4x4f zeroColumn;
    zeroColumn.SetScale(Vector3f(0, 1, 1));

    struct Case
    {
        const Matrix4x4f* m;
        int result;
        float scale;
    };
    const Case cases[] = {
        { &rotation, kNoScaleTransform, 1.0f },
        { &uniform, kUniformScaleTransform, 2.0f },
        { &nonUniform, kNonUniformScaleTransform, 1.0f },
        { &zeroColumn, kNonUniformScaleTransform, 1.0f },
    };
    for (const Case& c : cases)
    {
        // A value no case expects, so the check below shows that the scale is written even when
        // the result is non-uniform.
        float scale = -7.0f;
        EXPECT_EQ(c.result, ClassifyMatrixScale(*c.m, 1e-5f, scale));
        EXPECT_NEAR(c.scale, scale, 1e-5f);
    }
}

TEST(MultiplyMatrices3x4, IgnoresBottomRows)
{
    const float aRows[4][4] = { { 1, 2, 0, 1 }, { 0, 1, 0, 2 }, { 0, 0, 2, 3 }, { 9, 9, 9, 9 } };
    const float bRows[4][4] = { { 2, 0, 0, 1 }, { 0, 3, 0, 1 }, { 0, 0, 1, 1 }, { 5, 5, 5, 5 } };
    Matrix4x4f out;
    MultiplyMatrices3x4(MatrixFromRows(aRows), MatrixFromRows(bRows), out);
    // A full product would have 2 + 1 * 5 = 7 as its first element, because b's bottom row would
    // meet a's translation; here it is 2.
    const float expected[4][4] = { { 2, 6, 0, 4 }, { 0, 3, 0, 3 }, { 0, 0, 2, 5 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(expected, out, 0.0f);
}

// Holds one invertible matrix with its known inverse; gtest builds a fresh fixture for each
// TEST_F.
class InvertMatrixTest : public ::testing::Test
{
protected:
    const float general[4][4] = { { 2, 0, 1, 3 }, { 1, 3, 0, -1 }, { 0, 1, 4, 2 }, { 1, 0, 0, 1 } };
    const float generalInverse[4][4] = { { -3.0f, -0.25f, 0.75f, 7.25f }, { 2.0f, 0.5f, -0.5f, -4.5f }, { -2.0f, -0.25f, 0.75f, 4.25f }, { 3.0f, 0.25f, -0.75f, -6.25f } };

    static bool AllZero(const Matrix4x4f& m)
    {
        for (float e : m.m_Data)
        {
            if (e != 0.0f)
                return false;
        }
        return true;
    }
};

TEST_F(InvertMatrixTest, FullInverseOfGeneralMatrix)
{
    Matrix4x4f out;
    EXPECT_TRUE(InvertMatrix4x4Full(MatrixFromRows(general), out));
    ExpectMatrixRows(generalInverse, out, 1e-5f);
}

TEST_F(InvertMatrixTest, FullInverseInPlace)
{
    Matrix4x4f m = MatrixFromRows(general);
    // Source and destination are the same array, so the result may not overwrite values that are
    // still to be read.
    EXPECT_TRUE(InvertMatrix4x4Full(m, m));
    ExpectMatrixRows(generalInverse, m, 1e-5f);
}

TEST_F(InvertMatrixTest, FullInversePivotsPermutations)
{
    // A zero on the diagonal needs a row exchange.
    const float rows[4][4] = { { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 1, 0, 0, 0 }, { 0, 0, 0, 1 } };
    Matrix4x4f out;
    EXPECT_TRUE(InvertMatrix4x4Full(MatrixFromRows(rows), out));
    // The inverse of a permutation matrix is its transpose. With nothing but 0 and 1 involved, the
    // comparison can be exact.
    const float transposed[4][4] = { { 0, 0, 1, 0 }, { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(transposed, out, 0.0f);
}

TEST_F(InvertMatrixTest, FullInverseOfSingularMatrixFailsWithZeros)
{
    const float zeroColumn[4][4] = { { 1, 0, 2, 0 }, { 0, 0, 3, 1 }, { 4, 0, 1, 0 }, { 0, 0, 0, 1 } };
    const float dependentRows[4][4] = { { 1, 2, 3, 4 }, { 2, 4, 6, 8 }, { 0, 1, 0, 0 }, { 0, 0, 0, 1 } };
    for (const auto* rows : { &zeroColumn, &dependentRows })
    {
        // Starts from identity because a default matrix is already zero and would hide a missing
        // write on failure.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix4x4Full(MatrixFromRows(*rows), out));
        EXPECT_TRUE(AllZero(out));
    }
}

TEST_F(InvertMatrixTest, General3DInverseOfAffineMatrix)
{
    // The bottom row is ignored.
    const float rows[4][4] = { { 0, -2, 0, 5 }, { 3, 0, 0, -1 }, { 0, 0, 0.5f, 2 }, { 7, 7, 7, 7 } };
    // The translation is minus the inverted 3x3 applied to (5, -1, 2), which gives (1/3, 2.5, -4).
    // The bottom row comes out as (0, 0, 0, 1), not the sevens.
    const float inverse[4][4] = { { 0, 0.3333333f, 0, 0.3333333f }, { -0.5f, 0, 0, 2.5f }, { 0, 0, 2, -4 }, { 0, 0, 0, 1 } };
    Matrix4x4f m = MatrixFromRows(rows);
    EXPECT_TRUE(InvertMatrix4x4General3D(m, m));
    ExpectMatrixRows(inverse, m, 1e-6f);
}

TEST_F(InvertMatrixTest, General3DSingularityThreshold)
{
    Matrix4x4f small, out;
    // The cut-off lies between this scale and the 1e-5 below, whose determinants are about 1e-12
    // and 1e-15.
    small.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f));
    EXPECT_TRUE(InvertMatrix4x4General3D(small, out));
    EXPECT_NEAR(1e4f, out.m_Data[0], 1.0f);

    small.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    out = Matrix4x4f::identity;
    EXPECT_FALSE(InvertMatrix4x4General3D(small, out));
    EXPECT_TRUE(AllZero(out));
}

TEST(TransformPoints, PackedAndStridedLoops)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 20, 30), Quaternionf::identity, Vector3f(2, 3, 4));
    const Vector3f in[2] = { Vector3f(1, 1, 1), Vector3f(-1, 0, 2) };
    // The third slot is a guard: count is 2, so it must keep its -7.
    Vector3f out[3] = { Vector3f(-7, -7, -7), Vector3f(-7, -7, -7), Vector3f(-7, -7, -7) };

    TransformPoints3x3(m, in, out, 2);
    EXPECT_EQ(Vector3f(2, 3, 4), out[0]);
    EXPECT_EQ(Vector3f(-2, 0, 8), out[1]);
    EXPECT_EQ(Vector3f(-7, -7, -7), out[2]);

    TransformPoints3x4(m, in, out, 2);
    EXPECT_EQ(Vector3f(12, 23, 34), out[0]);
    EXPECT_EQ(Vector3f(8, 20, 38), out[1]);

    TransformPoints3x4(m, in, out, 0);
    TransformPoints3x4(m, in, out, -3);
    EXPECT_EQ(Vector3f(12, 23, 34), out[0]);

    // Points 20 bytes apart in, 16 bytes apart out; the bytes between stay untouched.
    float src[10] = { 1, 1, 1, 99, 99, -1, 0, 2, 99, 99 };
    float dst[8] = { -1, -1, -1, -1, -1, -1, -1, -1 };
    TransformPoints3x4Strided(m, src, 20, dst, 16, 2);
    const float expected[8] = { 12, 23, 34, -1, 8, 20, 38, -1 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], dst[i]) << i;
    TransformPoints3x3Strided(m, src, 20, dst, 16, 2);
    const float expected3x3[8] = { 2, 3, 4, -1, -2, 0, 8, -1 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected3x3[i], dst[i]) << i;
}

TEST(Matrix3x3f, InvertAndInvertTranspose)
{
    // Rows {{2, 0, 0}, {0, 0, -1}, {0, 4, 0}}; inverse rows {{0.5, 0, 0}, {0, 0, 0.25}, {0, -1, 0}}.
    Matrix3x3f m(2, 0, 0, 0, 0, -1, 0, 4, 0);
    EXPECT_TRUE(m.Invert());
    const float inverse[3][3] = { { 0.5f, 0, 0 }, { 0, 0, 0.25f }, { 0, -1, 0 } };
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(inverse[r][c], m.Get(r, c), 1e-6f);
    }

    Matrix3x3f t(2, 0, 0, 0, 0, -1, 0, 4, 0);
    // The check below swaps the indices of inverse. The matrix is asymmetric, with 0.25 facing -1,
    // so a forgotten transpose would fail.
    EXPECT_TRUE(t.InvertTranspose());
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(inverse[c][r], t.Get(r, c), 1e-6f);
    }
}

TEST(Matrix3x3f, SingularInversionFailsWithZeroMatrix)
{
    Matrix3x3f a(1, 2, 3, 2, 4, 6, 0, 1, 0);
    EXPECT_FALSE(a.Invert());
    Matrix3x3f b(1, 2, 3, 2, 4, 6, 0, 1, 0);
    EXPECT_FALSE(b.InvertTranspose());
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(0.0f, a.m_Data[i]);
        EXPECT_EQ(0.0f, b.m_Data[i]);
    }
}

TEST(Matrix3x3f, ConstructionAndProducts)
{
    Matrix3x3f m;
    m.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(2.0f, m.m_Data[3]);
    EXPECT_EQ(4.0f, m.m_Data[1]);

    Matrix3x3f s;
    s.SetScale(Vector3f(1, 10, 100));
    // m * s scales columns by 1, 10 and 100: (2, 5, 8) becomes (20, 50, 80). The reverse order
    // would scale rows.
    m.MultiplyInPlace(s);
    EXPECT_EQ(Vector3f(1, 4, 7), m.GetColumn(0));
    EXPECT_EQ(Vector3f(20, 50, 80), m.GetColumn(1));
    EXPECT_EQ(Vector3f(300, 600, 900), m.GetColumn(2));

    Matrix4x4f big;
    big.SetTranslate(Vector3f(5, 6, 7));
    // Row 0, column 1 is index 4 in the 4x4 but index 3 in the 3x3, so the copy must go by row and
    // column.
    big.m_Data[4] = 3.0f;
    Matrix3x3f upper;
    upper.FromMatrix4x4(big);
    EXPECT_EQ(3.0f, upper.Get(0, 1));
    EXPECT_EQ(1.0f, upper.Get(2, 2));
}

TEST(Matrix3x3f, AxisAngleFollowsTheRightHandRule)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f(0, 0, 1), kPI / 2);
    ExpectVector3Near(Vector3f(0, 1, 0), m.MultiplyVector3(Vector3f(1, 0, 0)), 1e-6f);
    m.SetAxisAngle(Vector3f(1, 0, 0), kPI / 2);
    ExpectVector3Near(Vector3f(0, 0, 1), m.MultiplyVector3(Vector3f(0, 1, 0)), 1e-6f);
    // The axis is not normalised: a doubled axis scales the (1 - cos) and sin terms.
    AxisAngleToMatrix(Vector3f(0, 0, 2), kPI / 2, m);
    ExpectVector3Near(Vector3f(0, 2, 0), m.MultiplyVector3(Vector3f(1, 0, 0)), 1e-6f);
}

TEST(Matrix4x4fTransfer, RowByRowFromColumnMajorMemory)
{
    Matrix4x4f m;
    RecordingTransfer t;
    m.Transfer(t);
    EXPECT_EQ("e00 e01 e02 e03 e10 e11 e12 e13 e20 e21 e22 e23 e30 e31 e32 e33", t.Names());
    // e01 is row 0, column 1: index 4. e30 is row 3, column 0: index 3.
    EXPECT_EQ(&m.m_Data[4], t.fields[1].address);
    // Matching addresses show that Transfer hands over the elements themselves and not copies,
    // which a transfer that reads data in needs to fill the matrix.
    EXPECT_EQ(&m.m_Data[3], t.fields[12].address);
    EXPECT_EQ(&m.m_Data[12], t.fields[3].address);
    EXPECT_STREQ("Matrix4x4f", Matrix4x4f::GetTypeString());
}
