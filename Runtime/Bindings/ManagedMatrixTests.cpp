#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Bindings/ManagedMathTestFixture.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
    // Matrix4x4's managed members; Matrix4x4f is its native form.
    class ManagedMatrixTest : public ManagedMathTest
    {
    protected:
        static Matrix4x4f Trs(Vector3f position, Quaternionf rotation, Vector3f scale)
        {
            return Call<Matrix4x4f>("Matrix4x4:TRS(Vector3,Quaternion,Vector3)", position, rotation, scale);
        }
        static Vector3f Point(const Matrix4x4f& m, Vector3f p) { return CallOn<Vector3f>(m, "Matrix4x4:MultiplyPoint(Vector3)", p); }
        static Vector3f Point3x4(const Matrix4x4f& m, Vector3f p) { return CallOn<Vector3f>(m, "Matrix4x4:MultiplyPoint3x4(Vector3)", p); }
        static Vector3f Direction(const Matrix4x4f& m, Vector3f p) { return CallOn<Vector3f>(m, "Matrix4x4:MultiplyVector(Vector3)", p); }
        static bool Equal(const Matrix4x4f& a, const Matrix4x4f& b) { return Call<ManagedBool>("Matrix4x4:op_Equality(Matrix4x4,Matrix4x4)", a, b) != 0; }
        static bool Unequal(const Matrix4x4f& a, const Matrix4x4f& b) { return Call<ManagedBool>("Matrix4x4:op_Inequality(Matrix4x4,Matrix4x4)", a, b) != 0; }
        static bool EqualsBoxed(const Matrix4x4f& a, const Matrix4x4f& b) { return CallOn<ManagedBool>(a, "Matrix4x4:Equals(object)", Boxed("Matrix4x4", b)) != 0; }
        static float Item(const Matrix4x4f& m, int row, int column) { return CallOn<float>(m, "Matrix4x4:get_Item(int,int)", row, column); }
    };

    // Element i holds i + 0.5: every element tells where it was read from.
    Matrix4x4f Numbered()
    {
        Matrix4x4f m;
        for (int i = 0; i < 16; i++)
            m[i] = i + 0.5f;
        return m;
    }

    ::testing::AssertionResult SameMatrix(const Matrix4x4f& expected, const Matrix4x4f& actual, double tolerance = 0.0)
    {
        return NearComponents("expected", "actual", expected.GetPtr(), actual.GetPtr(), 16, tolerance);
    }

    // A point through m in double precision, with the division by w.
    Vector3f ReferencePoint(const Matrix4x4f& m, const Vector3f& p)
    {
        double r[4];
        for (int row = 0; row < 4; row++)
            r[row] = (double)m.Get(row, 0) * p.x + (double)m.Get(row, 1) * p.y + (double)m.Get(row, 2) * p.z + m.Get(row, 3);
        return Vector3f((float)(r[0] / r[3]), (float)(r[1] / r[3]), (float)(r[2] / r[3]));
    }

    std::vector<double> NumbersOf(const std::string& text)
    {
        std::vector<double> numbers;
        const char* p = text.c_str();
        for (char* end = nullptr; *p != '\0'; p = end)
        {
            const double value = std::strtod(p, &end);
            if (end == p)
                end = const_cast<char*>(p) + 1;
            else
                numbers.push_back(value);
        }
        return numbers;
    }
}

TEST_F(ManagedMatrixTest, ProductsWithPointsVectorsAndMatrices)
{
    const Matrix4x4f identity = Call<Matrix4x4f>("Matrix4x4:get_identity()");
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, identity));
    EXPECT_TRUE(SameMatrix(Matrix4x4f(), Call<Matrix4x4f>("Matrix4x4:get_zero()")));
    const Vector3f p(1.5f, -2.0f, 7.25f);
    EXPECT_EQ(p, Point(identity, p));
    EXPECT_EQ(p, Point3x4(identity, p));
    EXPECT_EQ(p, Direction(identity, p));

    const Matrix4x4f m = Trs(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity, Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(Vector3f(3.0f, 4.0f, 5.0f), Point3x4(m, Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 2.0f), Direction(m, Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(1.0f, Item(m, 0, 3));
    EXPECT_EQ(1.0f, CallOn<float>(m, "Matrix4x4:get_Item(int)", 12));

    const Matrix4x4f scale = Call<Matrix4x4f>("Matrix4x4:Scale(Vector3)", Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(SameMatrix(Matrix4x4f().SetScale(Vector3f(2.0f, 3.0f, 4.0f)), scale));
    EXPECT_EQ(Vector4f(2.0f, 3.0f, 4.0f, 1.0f), Call<Vector4f>("Matrix4x4:op_Multiply(Matrix4x4,Vector4)", scale, Vector4f(1.0f, 1.0f, 1.0f, 1.0f)));

    // A projective matrix with every element set, against the double-precision product.
    Matrix4x4f lhs, rhs;
    lhs.SetPerspective(50.0f, 1.25f, 0.5f, 40.0f);
    lhs.Get(3, 0) = 0.125f;
    rhs.SetTRS(Vector3f(-3.0f, 0.5f, -9.0f), Normalize(Quaternionf(0.3f, -0.2f, 0.6f, 0.7f)), Vector3f(1.5f, 0.75f, 2.0f));
    const Matrix4x4f product = Call<Matrix4x4f>("Matrix4x4:op_Multiply(Matrix4x4,Matrix4x4)", lhs, rhs);
    for (int r = 0; r < 4; r++)
    {
        for (int c = 0; c < 4; c++)
        {
            double element = 0.0;
            for (int k = 0; k < 4; k++)
                element += (double)lhs.Get(r, k) * rhs.Get(k, c);
            EXPECT_NEAR(element, product.Get(r, c), 1e-5) << r << ", " << c;
        }
    }
    const Vector3f q(0.25f, -1.0f, 2.0f);
    EXPECT_VECTOR_NEAR(ReferencePoint(lhs, Point3x4(rhs, q)), Point(product, q), 1e-5) << "rhs applies first, then lhs";
    EXPECT_VECTOR_NEAR(ReferencePoint(lhs, q), Point(lhs, q), 1e-6);
    const Vector4f column(q.x, q.y, q.z, 1.0f);
    const Vector4f projected = Call<Vector4f>("Matrix4x4:op_Multiply(Matrix4x4,Vector4)", lhs, column);
    EXPECT_VECTOR4_NEAR(lhs.MultiplyVector4(column), projected, 1e-6);

    Matrix4x4f flat(Matrix4x4f::kIdentity);
    flat.Get(3, 3) = 0.0f;
    const Vector3f atInfinity = Point(flat, Vector3f(1.0f, -1.0f, 0.0f));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), atInfinity.x) << "w = 0 divides under float rules";
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), atInfinity.y);
    EXPECT_TRUE(std::isnan(atInfinity.z));
}

TEST_F(ManagedMatrixTest, ElementsByCombinedIndexWithOneRangeText)
{
    Matrix4x4f m = Numbered();
    EXPECT_EQ(1.5f, Item(m, 1, 0)) << "m10";
    EXPECT_EQ(4.5f, Item(m, 4, 0)) << "only the combined index is checked";
    EXPECT_EQ(13.5f, Item(m, 1, 3));
    for (int index = 0; index < 16; index++)
        EXPECT_EQ(m[index], CallOn<float>(m, "Matrix4x4:get_Item(int)", index)) << index;

    const std::string getterText = RaisedMessageOn(m, "Matrix4x4:get_Item(int)", 16);
    EXPECT_FALSE(getterText.empty());
    for (int index : { 16, -1 })
    {
        EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(m, "Matrix4x4:get_Item(int)", index)) << index;
        EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(m, "Matrix4x4:set_Item(int,single)", index, 1.0f)) << index;
        EXPECT_EQ(getterText, RaisedMessageOn(m, "Matrix4x4:get_Item(int)", index));
        EXPECT_EQ(getterText, RaisedMessageOn(m, "Matrix4x4:set_Item(int,single)", index, 1.0f)) << "the setter's text is the getter's";
    }
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(m, "Matrix4x4:get_Item(int,int)", 0, 4));
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(m, "Matrix4x4:set_Item(int,int,single)", -1, 0, 1.0f));
    EXPECT_TRUE(SameMatrix(Numbered(), m)) << "a refused index writes nothing";

    CallOn<void>(m, "Matrix4x4:set_Item(int,int,single)", 2, 3, -7.0f);
    CallOn<void>(m, "Matrix4x4:set_Item(int,single)", 5, -8.0f);
    EXPECT_EQ(-7.0f, m.Get(2, 3));
    EXPECT_EQ(-8.0f, m[5]);

    m = Numbered();
    EXPECT_EQ(m.GetColumn(2), CallOn<Vector4f>(m, "Matrix4x4:GetColumn(int)", 2));
    EXPECT_EQ(m.GetRow(1), CallOn<Vector4f>(m, "Matrix4x4:GetRow(int)", 1));
    CallOn<void>(m, "Matrix4x4:SetColumn(int,Vector4)", 1, Vector4f(-1.0f, -2.0f, -3.0f, -4.0f));
    CallOn<void>(m, "Matrix4x4:SetRow(int,Vector4)", 3, Vector4f(-5.0f, -6.0f, -7.0f, -8.0f));
    Matrix4x4f expected = Numbered();
    expected.SetColumn(1, Vector4f(-1.0f, -2.0f, -3.0f, -4.0f));
    expected.SetRow(3, Vector4f(-5.0f, -6.0f, -7.0f, -8.0f));
    EXPECT_TRUE(SameMatrix(expected, m));

    m = Numbered();
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(m, "Matrix4x4:SetRow(int,Vector4)", 4, Vector4f(-1.0f, -2.0f, -3.0f, -4.0f)));
    expected = Numbered();
    expected[4] = -1.0f;
    expected[8] = -2.0f;
    expected[12] = -3.0f;
    EXPECT_TRUE(SameMatrix(expected, m)) << "row 4 writes m01, m02 and m03, then raises";
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(m, "Matrix4x4:GetColumn(int)", 4));

    const Vector3f position(4.0f, -5.0f, 6.0f);
    const Matrix4x4f trs = Trs(position, Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(position.x, CallOn<Vector4f>(trs, "Matrix4x4:GetRow(int)", 0).w);
    EXPECT_EQ(Vector4f(position, 1.0f), CallOn<Vector4f>(trs, "Matrix4x4:GetColumn(int)", 3));
}

TEST_F(ManagedMatrixTest, InversionTranspositionIdentityAndProjectionsThroughTheEngine)
{
    Matrix4x4f firstColumnZero(Matrix4x4f::kIdentity);
    firstColumnZero.SetColumn(0, Vector4f::zero);
    for (const Matrix4x4f& singular : { Matrix4x4f(), firstColumnZero })
    {
        EXPECT_TRUE(SameMatrix(Matrix4x4f(), Call<Matrix4x4f>("Matrix4x4:Inverse(Matrix4x4)", singular)));
        EXPECT_TRUE(SameMatrix(Matrix4x4f(), CallOn<Matrix4x4f>(singular, "Matrix4x4:get_inverse()")));
        Matrix4x4f dest(Matrix4x4f::kIdentity);
        EXPECT_FALSE(Call<ManagedBool>("Matrix4x4:Invert(Matrix4x4,Matrix4x4&)", singular, &dest));
        EXPECT_TRUE(SameMatrix(Matrix4x4f(), dest)) << "a zero destination";
    }

    Matrix4x4f m = Trs(Vector3f(1.0f, -2.0f, 3.0f), Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f)), Vector3f(2.0f, 0.5f, 1.5f));
    const Matrix4x4f source = m;
    const Matrix4x4f inverse = CallOn<Matrix4x4f>(m, "Matrix4x4:get_inverse()");
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, Call<Matrix4x4f>("Matrix4x4:op_Multiply(Matrix4x4,Matrix4x4)", m, inverse), 1e-5));
    Matrix4x4f dest;
    EXPECT_TRUE(Call<ManagedBool>("Matrix4x4:Invert(Matrix4x4,Matrix4x4&)", m, &dest));
    EXPECT_TRUE(SameMatrix(inverse, dest));
    const Matrix4x4f transposed = CallOn<Matrix4x4f>(m, "Matrix4x4:get_transpose()");
    EXPECT_TRUE(SameMatrix(transposed, Call<Matrix4x4f>("Matrix4x4:Transpose(Matrix4x4)", m)));
    for (int r = 0; r < 4; r++)
    {
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(m.Get(c, r), transposed.Get(r, c));
    }
    EXPECT_TRUE(SameMatrix(source, m)) << "the source is unchanged";

    Matrix4x4f set = Numbered();
    CallOn<void>(set, "Matrix4x4:SetTRS(Vector3,Quaternion,Vector3)", Vector3f(1.0f, -2.0f, 3.0f), Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f)),
                 Vector3f(2.0f, 0.5f, 1.5f));
    EXPECT_TRUE(SameMatrix(m, set));

    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    EXPECT_TRUE(CallOn<ManagedBool>(identity, "Matrix4x4:get_isIdentity()"));
    Matrix4x4f near(Matrix4x4f::kIdentity), off(Matrix4x4f::kIdentity);
    for (int i = 0; i < 16; i++)
        near[i] += i % 2 == 0 ? 5e-6f : -5e-6f;
    off[9] = 2e-5f;
    EXPECT_TRUE(CallOn<ManagedBool>(near, "Matrix4x4:get_isIdentity()"));
    EXPECT_FALSE(CallOn<ManagedBool>(off, "Matrix4x4:get_isIdentity()"));
    const Matrix4x4f stretched = Call<Matrix4x4f>("Matrix4x4:Scale(Vector3)", Vector3f(1.0f, 1.0f, 1.001f));
    EXPECT_FALSE(CallOn<ManagedBool>(stretched, "Matrix4x4:get_isIdentity()"));

    const Matrix4x4f perspective = Call<Matrix4x4f>("Matrix4x4:Perspective(single,single,single,single)", 60.0f, 1.0f, 0.3f, 1000.0f);
    EXPECT_NEAR(1.7320508, perspective.Get(1, 1), 1e-6);
    EXPECT_EQ(perspective.Get(1, 1), perspective.Get(0, 0));
    EXPECT_EQ(-1.0f, perspective.Get(3, 2));
    EXPECT_EQ(0.0f, perspective.Get(3, 3));
    Matrix4x4f ortho;
    ortho.SetOrtho(-3.0f, 5.0f, -1.0f, 2.0f, 0.25f, 80.0f);
    EXPECT_TRUE(SameMatrix(ortho, Call<Matrix4x4f>("Matrix4x4:Ortho(single,single,single,single,single,single)", -3.0f, 5.0f, -1.0f, 2.0f, 0.25f, 80.0f)));
}

TEST_F(ManagedMatrixTest, EqualityIsApproximateByColumnsEqualsIsExactAndTheHashCombinesColumns)
{
    const Matrix4x4f m = Numbered();
    for (int i : { 0, 6, 15 })
    {
        Matrix4x4f near = m;
        near[i] = 1e-6f + (i + 0.5f);
        EXPECT_NE(m[i], near[i]);
        EXPECT_TRUE(Equal(m, near)) << i;
        EXPECT_FALSE(Unequal(m, near)) << i;
        EXPECT_FALSE(EqualsBoxed(m, near)) << i;
        Matrix4x4f far = m;
        far[i] += 1e-4f;
        EXPECT_FALSE(Equal(m, far)) << i;
        EXPECT_TRUE(Unequal(m, far)) << i;
    }
    Matrix4x4f nan = m;
    nan[9] = NAN;
    EXPECT_FALSE(Equal(nan, nan));
    EXPECT_TRUE(Unequal(nan, nan)) << "the negation of ==";
    EXPECT_TRUE(EqualsBoxed(nan, nan)) << "NaN equals NaN";
    EXPECT_TRUE(EqualsBoxed(m, m));
    EXPECT_FALSE(CallOn<ManagedBool>(m, "Matrix4x4:Equals(object)", (MonoObject*)nullptr));
    EXPECT_FALSE(CallOn<ManagedBool>(m, "Matrix4x4:Equals(object)", Boxed("Vector4", m.GetColumn(0))));

    Matrix4x4f hashed = m;
    hashed[0] = -0.0f;
    hashed[10] = -3.25f;
    int32_t column[4];
    for (int c = 0; c < 4; c++)
        column[c] = HashOfFloats(hashed[c * 4], hashed[c * 4 + 1], hashed[c * 4 + 2], hashed[c * 4 + 3]);
    EXPECT_EQ(CombinedHash(column[0], column[1], column[2], column[3]), CallOn<int32_t>(hashed, "Matrix4x4:GetHashCode()"));
    Matrix4x4f positiveZero = hashed;
    positiveZero[0] = 0.0f;
    EXPECT_NE(CallOn<int32_t>(hashed, "Matrix4x4:GetHashCode()"), CallOn<int32_t>(positiveZero, "Matrix4x4:GetHashCode()")) << "-0 hashes by its bits";
    EXPECT_TRUE(EqualsBoxed(hashed, positiveZero));
}

TEST_F(ManagedMatrixTest, TextFormsListTheElementsRowByRow)
{
    const Matrix4x4f m = Numbered();
    std::vector<double> rowOrder;
    for (int r = 0; r < 4; r++)
    {
        for (int c = 0; c < 4; c++)
            rowOrder.push_back(m.Get(r, c));
    }
    const std::string text = ToText(CallOn<MonoObject*>(m, "Matrix4x4:ToString()"));
    EXPECT_EQ(rowOrder, NumbersOf(text)) << text;
    const std::string formatted = ToText(CallOn<MonoObject*>(m, "Matrix4x4:ToString(string)", CreateScriptingStringFromCString("F3")));
    EXPECT_EQ(rowOrder, NumbersOf(formatted)) << formatted;
    EXPECT_NE(std::string::npos, formatted.find("14.500")) << "the format reaches every element";
}
