/*
 * Checks the 4x4 product, copy and transpose routines against a plain double-precision product and
 * against hand-written matrices. The single-product tests are parameterised, so the vector and
 * scalar forms run through the same cases. Inputs come from a deterministic generator, and
 * particular attention goes to outputs that share memory with inputs.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Runtime/Core/Math/Matrix4x4Routines.h"

namespace
{
    // Plain triple loop in double: an independent reference for the product.
    Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f out;
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
            {
                // Summing in double and rounding to float once keeps the reference's own error far
                // below the tolerances used.
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += (double)a.m_Data[r + 4 * k] * (double)b.m_Data[k + 4 * c];
                out.m_Data[r + 4 * c] = (float)sum;
            }
        }
        return out;
    }

    // Since 7 and 16 share no factor, (i * 7) % 16 takes each value 0 to 15 once, and the 2.5
    // offset breaks the pattern further. Filled(0.5, 0.75) starts -2, 5.75. Swapped rows, columns
    // or indices therefore show up as wrong values.
    Matrix4x4f Filled(float start, float step)
    {
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m.m_Data[i] = start + step * (float)((i * 7) % 16) - (i % 3 == 0 ? 2.5f : 0.0f);
        return m;
    }

    using MultiplyFunc = void (*)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*);

    struct MultiplyCase
    {
        const char* name;
        MultiplyFunc multiply;
    };

    // Found by googletest through argument-dependent lookup. PrintToStringParamName builds the
    // test names from this text, so each name must be unique and hold only letters, digits or
    // underscores.
    void PrintTo(const MultiplyCase& multiplyCase, std::ostream* out)
    {
        *out << multiplyCase.name;
    }
}

class MultiplyMatrixTest : public ::testing::TestWithParam<MultiplyCase>
{
protected:
    // Both are const, so the aliasing test has to work on copies and can still compute its
    // expectations from the originals.
    const Matrix4x4f a = Filled(0.5f, 0.75f);
    const Matrix4x4f b = Filled(-3.0f, 0.5f);
};

TEST_P(MultiplyMatrixTest, AppliesRhsFirst)
{
    Matrix4x4f translate, scale, out;
    translate.SetTranslate(Vector3f(1, 2, 3));
    scale.SetScale(Vector3f(2, 2, 2));
    GetParam().multiply(&translate, &scale, &out);
    // Scaling first and moving second leaves the translation at (1, 2, 3); the opposite order
    // would give (2, 4, 6). Small integers are exact in float, hence the zero tolerance.
    const float rows[4][4] = { { 2, 0, 0, 1 }, { 0, 2, 0, 2 }, { 0, 0, 2, 3 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(rows, out, 0.0f);
}

TEST_P(MultiplyMatrixTest, MatchesReference)
{
    Matrix4x4f out;
    GetParam().multiply(&a, &b, &out);
    ExpectMatrixNear(ReferenceProduct(a, b), out, 1e-3f);
}

TEST_P(MultiplyMatrixTest, OutputMayAliasEitherInput)
{
    const Matrix4x4f expected = ReferenceProduct(a, b);
    Matrix4x4f lhs = a;
    GetParam().multiply(&lhs, &b, &lhs);
    ExpectMatrixNear(expected, lhs, 1e-3f);
    Matrix4x4f rhs = b;
    GetParam().multiply(&a, &rhs, &rhs);
    ExpectMatrixNear(expected, rhs, 1e-3f);
    // Hardest case: both inputs and the output are one matrix, so a single early store would spoil
    // either operand.
    Matrix4x4f both = a;
    GetParam().multiply(&both, &both, &both);
    ExpectMatrixNear(ReferenceProduct(a, a), both, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(VectorAndScalar, MultiplyMatrixTest,
                         ::testing::Values(MultiplyCase{ "Vector", &MultiplyMatrix4x4 }, MultiplyCase{ "Scalar", &MultiplyMatrix4x4Vfp }),
                         ::testing::PrintToStringParamName());

TEST(MultiplyMatrix4x4, ScalarTwinAgreesWithVectorForm)
{
    const Matrix4x4f a = Filled(1.1f, -0.3f), b = Filled(0.2f, 1.7f);
    Matrix4x4f vector, scalar;
    MultiplyMatrix4x4(&a, &b, &vector);
    MultiplyMatrix4x4Vfp(&a, &b, &scalar);
    // A hundred times tighter than the tolerance against the double reference, which relies on
    // both forms adding their products in the same order.
    ExpectMatrixNear(vector, scalar, 1e-5f);
    Matrix4x4f viaAlias;
    MultiplyMatrices4x4(&a, &b, &viaAlias);
    // The inline wrapper forwards to the very same function, so the results must match exactly.
    ExpectMatrixNear(vector, viaAlias, 0.0f);
}

TEST(CopyAndTranspose, Cases)
{
    const Matrix4x4f a = Filled(0.5f, 1.0f);
    Matrix4x4f copy;
    CopyMatrix4x4(&a, &copy);
    ExpectMatrixNear(a, copy, 0.0f);

    Matrix4x4f t;
    TransposeMatrix4x4(&a, &t);
    for (int r = 0; r < 4; ++r)
    {
        // Transposing only moves values, so exact equality is right here.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.m_Data[r + 4 * c], t.m_Data[c + 4 * r]);
    }
    Matrix4x4f inPlace = a;
    TransposeMatrix4x4(&inPlace, &inPlace);
    ExpectMatrixNear(t, inPlace, 0.0f);
}

TEST(MultiplyMatrixArray4x4, BothFormsMultiplyPairwise)
{
    const Matrix4x4f as[3] = { Filled(0.1f, 0.2f), Filled(-1.0f, 0.5f), Filled(2.0f, -0.25f) };
    const Matrix4x4f bs[3] = { Filled(1.0f, 0.1f), Filled(0.3f, 0.3f), Filled(-0.5f, 0.4f) };
    for (auto func : { &MultiplyMatrixArray4x4, &MultiplyMatrixArray4x4Vfp })
    {
        // The fourth matrix is a guard: it is set to identity, and the check after a call with
        // count 3 shows that nothing was written past the end.
        Matrix4x4f out[4];
        out[3] = Matrix4x4f::identity;
        func(as, bs, out, 3);
        for (int i = 0; i < 3; ++i)
            ExpectMatrixNear(ReferenceProduct(as[i], bs[i]), out[i], 1e-3f);
        ExpectMatrixNear(Matrix4x4f::identity, out[3], 0.0f);
        func(as, bs, out, 0);
    }
}

TEST(MultiplyMatrixArrayWithBase4x4, WritesOverTheFirstArray)
{
    const Matrix4x4f base = Filled(0.25f, 0.5f);
    alignas(16) Matrix4x4f bones[3] = { Filled(0.1f, 0.2f), Filled(-1.0f, 0.5f), Filled(2.0f, -0.25f) };
    alignas(16) const Matrix4x4f bindposes[3] = { Filled(1.0f, 0.1f), Filled(0.3f, 0.3f), Filled(-0.5f, 0.4f) };
    // Must be computed before the call, because the bones array is both the input and the output.
    Matrix4x4f expected[3];
    for (int i = 0; i < 3; ++i)
        expected[i] = ReferenceProduct(base, ReferenceProduct(bones[i], bindposes[i]));

    MultiplyMatrixArrayWithBase4x4(&base, bones, bindposes, bones, 3);
    for (int i = 0; i < 3; ++i)
    {
        // Two products in a row can give large elements, so the tolerance grows with the expected
        // size: at 500 it is about 0.5, near zero about 0.001.
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(expected[i].m_Data[e], bones[i].m_Data[e], 1e-3f * (1.0f + std::fabs(expected[i].m_Data[e])));
    }
}
