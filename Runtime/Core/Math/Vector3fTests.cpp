/*
 * Checks the vector types' arithmetic, the directional helpers with their degenerate inputs, and
 * the fields that the math types pass to a transfer object. Expected values are worked out by
 * hand, except for the min and max test, which compares with the standard library. Results that
 * must be exact use EXPECT_EQ, and rounded ones go through ExpectVec or EXPECT_NEAR.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

namespace
{
    // The tolerance is absolute and applies to each component separately, so it suits values
    // around 1.
    void ExpectVec(const Vector3f& expected, const Vector3f& actual, float tol = 1e-5f)
    {
        EXPECT_NEAR(expected.x, actual.x, tol);
        EXPECT_NEAR(expected.y, actual.y, tol);
        EXPECT_NEAR(expected.z, actual.z, tol);
    }
}

TEST(Vector3f, BasicOperators)
{
    // Small whole numbers are exact in float, which permits EXPECT_EQ. The cross product is (2*6 -
    // 3*-5, 3*4 - 1*6, 1*-5 - 2*4) = (27, 6, -13).
    const Vector3f a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(Vector3f(5, -3, 9), a + b);
    EXPECT_EQ(Vector3f(-3, 7, -3), a - b);
    EXPECT_EQ(Vector3f(2, 4, 6), a * 2.0f);
    EXPECT_EQ(12.0f, Dot(a, b));
    EXPECT_EQ(Vector3f(27, 6, -13), Cross(a, b));
    EXPECT_EQ(Vector3f(0, 0, 1), Cross(Vector3f::xAxis, Vector3f::yAxis));
    EXPECT_FLOAT_EQ(5.0f, Magnitude(Vector3f(3, 0, 4)));
    // Three floats without padding, the layout that GetPtr and indexing count on.
    EXPECT_EQ(12u, sizeof(Vector3f));
}

// The inline min and max answer what the library's fmin and fmax answer, to the bit: the sign
// of equal zeros, a NaN on either side, two NaNs, infinities and subnormals.
TEST(FloatMinMax, AgreeBitForBitWithTheLibrary)
{
    // Called through pointers, so that the compiler can neither fold nor reorder the operands.
    float (*volatile libraryMin)(float, float) = std::fmin;
    float (*volatile libraryMax)(float, float) = std::fmax;
    // Compares bit patterns because == calls 0.0f and -0.0f equal and a NaN unequal to itself.
    auto bits = [](float value) {
        uint32_t word;
        std::memcpy(&word, &value, sizeof(word));
        return word;
    };
    auto fromBits = [](uint32_t word) {
        float value;
        std::memcpy(&value, &word, sizeof(value));
        return value;
    };
    const float values[] = { 0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -3.0e38f, INFINITY, -INFINITY, std::nanf(""), -std::nanf(""),
                             fromBits(0x7FA00000u), fromBits(0x00000001u), fromBits(0x80000001u), 1.0e-40f };
    for (float a : values)
    {
        for (float b : values)
        {
            EXPECT_EQ(bits(libraryMin(a, b)), bits(FloatMin(a, b))) << std::hex << bits(a) << " " << bits(b);
            EXPECT_EQ(bits(libraryMax(a, b)), bits(FloatMax(a, b))) << std::hex << bits(a) << " " << bits(b);
            // x receives the pair as (a, b) and y as (b, a), so a swapped operand inside Min would
            // show up where order decides the bits.
            const Vector3f low = Min(Vector3f(a, b, a), Vector3f(b, a, a));
            EXPECT_EQ(bits(libraryMin(a, b)), bits(low.x));
            EXPECT_EQ(bits(libraryMin(b, a)), bits(low.y));
            const Vector2f high = Max(Vector2f(a, b), Vector2f(b, b));
            EXPECT_EQ(bits(libraryMax(a, b)), bits(high.x));
        }
    }
}

TEST(PerpendicularUnitVector, BothBranches)
{
    // z = 1 takes the first branch, (0, -1, 0) / 1; the next input has z = 0 and takes the second,
    // (0, 1, 0) / 1.
    ExpectVec(Vector3f(0, -1, 0), PerpendicularUnitVector(Vector3f(0, 0, 1)));
    ExpectVec(Vector3f(0, 1, 0), PerpendicularUnitVector(Vector3f(1, 0, 0)));
    const Vector3f n = Normalize(Vector3f(1, 2, 3));
    const Vector3f p = PerpendicularUnitVector(n);
    EXPECT_NEAR(0.0f, Dot(n, p), 1e-6f);
    EXPECT_NEAR(1.0f, Magnitude(p), 1e-6f);
}

TEST(OrthoNormalize, ZeroAndParallelInputs)
{
    // The zero a becomes (1, 0, 0); b is already perpendicular to that and merely shrinks to unit
    // length.
    Vector3f a(0, 0, 0), b(0, 3, 0);
    OrthoNormalize(a, b);
    ExpectVec(Vector3f(1, 0, 0), a);
    ExpectVec(Vector3f(0, 1, 0), b);

    a = Vector3f(2, 0, 0);
    // Subtracting the projection leaves b = (-5, 0, 0) + (5, 0, 0) = 0, so the perpendicular of a
    // takes its place.
    b = Vector3f(-5, 0, 0);
    OrthoNormalize(a, b);
    ExpectVec(Vector3f(1, 0, 0), a);
    ExpectVec(Vector3f(0, 1, 0), b);
}

TEST(OrthoNormalize3, BuildsAnOrthonormalSet)
{
    // b loses its x part and becomes (0, 1, 0); c then loses (1, 0, 0) and (0, 1, 0), leaving (0,
    // 0, 1).
    Vector3f a(2, 0, 0), b(1, 1, 0), c(1, 1, 1);
    OrthoNormalize3(a, b, c);
    ExpectVec(Vector3f(1, 0, 0), a);
    ExpectVec(Vector3f(0, 1, 0), b);
    ExpectVec(Vector3f(0, 0, 1), c);

    // c in the plane of a and b falls back to a x b.
    a = Vector3f(0, 0, 3);
    b = Vector3f(0, 2, 1);
    c = Vector3f(0, 1, 1);
    OrthoNormalize3(a, b, c);
    ExpectVec(Vector3f(0, 0, 1), a);
    ExpectVec(Vector3f(0, 1, 0), b);
    ExpectVec(Vector3f(-1, 0, 0), c);
}

TEST(MoveTowards, Cases)
{
    // The distance is 5. A limit of 10 returns the target untouched, hence the exact comparison,
    // while a limit of 1 goes a fifth of the way.
    EXPECT_EQ(Vector3f(3, 4, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 4, 0), 10.0f));
    ExpectVec(Vector3f(0.6f, 0.8f, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 4, 0), 1.0f));
    // Zero distance is not greater than a zero limit, so the target comes back without a division
    // by the distance.
    EXPECT_EQ(Vector3f(1, 1, 1), MoveTowards(Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0.0f));
}

// The first result is 1.25 * (cos 0.5, sin 0.5, 0). In the second, both limits exceed what is
// needed and are capped.
TEST(RotateTowards, LimitsAngleAndMagnitude)
{
    // 0.5 rad of the quarter turn, length 1 grows by at most 0.25.
    ExpectVec(Vector3f(1.0969782f, 0.5992819f, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f, 0.25f));
    // A large enough step lands on the target.
    ExpectVec(Vector3f(0, 2, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 10.0f, 10.0f));
}

TEST(RotateTowards, OppositeDirectionsTurnByTheMaximumAngle)
{
    // No unique axis exists here, so PerpendicularUnitVector((1, 0, 0)) = (0, 1, 0) is used, which
    // turns x towards -z. The length drops from 2 to 1.5, giving 1.5 * (cos 0.3, 0, -sin 0.3).
    const Vector3f r = RotateTowards(Vector3f(2, 0, 0), Vector3f(-1, 0, 0), 0.3f, 0.5f);
    ExpectVec(Vector3f(1.4330047f, 0, -0.4432803f), r);
    EXPECT_NEAR(0.3f, std::acos(Dot(Normalize(r), Vector3f(1, 0, 0))), 1e-5f);
}

TEST(RotateTowards, ZeroOrAlignedVectorsMoveStraight)
{
    // A zero vector has no direction to turn from, and aligned vectors need no turn; both advance
    // by the 0.5 length limit and ignore the angle.
    ExpectVec(Vector3f(0.5f, 0, 0), RotateTowards(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 1.0f, 0.5f));
    ExpectVec(Vector3f(1.5f, 0, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 1.0f, 0.5f));
}

TEST(SlerpVector3, Cases)
{
    // Halfway, the length is 1.5 and the angle 45 degrees: 1.5 * 0.7071068 = 1.0606602.
    ExpectVec(Vector3f(1.0606602f, 1.0606602f, 0), SlerpVector3(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f));
    // Opposite inputs turn 90 degrees about the y axis, with length (1 + 3) / 2 = 2.
    ExpectVec(Vector3f(0, 0, -2), SlerpVector3(Vector3f(1, 0, 0), Vector3f(-3, 0, 0), 0.5f));
    ExpectVec(Vector3f(0.5f, 0, 0), SlerpVector3(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 0.25f));
    ExpectVec(Vector3f(1.5f, 0, 0), SlerpVector3(Vector3f(1, 0, 0), Vector3f(2, 0, 0), 0.5f));
}

TEST(NormalizeByLargestComponent, Cases)
{
    struct Case
    {
        Vector3f in;
        Vector3f out;
        float inverseLength;
    };
    // Rows cover the null vector, a component below the 1e-5 threshold, a negative largest
    // component, one on a single axis, and a tie. For the tie, g = 1 / sqrt(2) and the inverse
    // length is g / 2.
    const Case cases[] = {
        { Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f },
        { Vector3f(1e-6f, 3, 0), Vector3f(0, 1, 0), 1.0f / 3.0f },
        { Vector3f(3, -4, 0), Vector3f(0.6f, -0.8f, 0), 0.2f },
        { Vector3f(0, 0, -2), Vector3f(0, 0, -1), 0.5f },
        // A tie goes to the earlier component; the result is still unit length.
        { Vector3f(2, -2, 0), Vector3f(0.70710678f, -0.70710678f, 0), 0.35355339f },
    };
    for (const Case& c : cases)
    {
        // Starts at a value no row expects, so an output left unwritten fails even where 0 is
        // expected.
        float inverseLength = -1.0f;
        ExpectVec(c.out, NormalizeByLargestComponent(c.in, inverseLength));
        EXPECT_NEAR(c.inverseLength, inverseLength, 1e-6f);
    }

    float scale = -1.0f, magnitude = -1.0f;
    NormalizeByLargestComponent(Vector3f(0, 0, 0), scale, magnitude);
    EXPECT_EQ(0.0f, scale);
    EXPECT_EQ(1.0f, magnitude);
    // The magnitude is the absolute largest component, exactly 4; the scale comes from a root and
    // gets a tolerance.
    NormalizeByLargestComponent(Vector3f(3, -4, 0), scale, magnitude);
    EXPECT_NEAR(0.8f, scale, 1e-6f);
    EXPECT_EQ(4.0f, magnitude);
}

// Changing a field's name or its place in a Transfer method breaks this test.
TEST(MathTypesTransfer, FieldNamesOrderAndVersions)
{
    Vector2f v2;
    Vector3f v3;
    Vector4f v4;
    Quaternionf q;
    Rectf rect;
    RecordingTransfer t2, t3, t4, tq, tr;
    v2.Transfer(t2);
    v3.Transfer(t3);
    v4.Transfer(t4);
    q.Transfer(tq);
    rect.Transfer(tr);
    EXPECT_EQ("x y", t2.Names());
    EXPECT_EQ("x y z", t3.Names());
    EXPECT_EQ("x y z w", t4.Names());
    EXPECT_EQ("x y z w", tq.Names());
    EXPECT_EQ("x y width height", tr.Names());
    // Matching addresses show that Transfer hands over the field itself and not a copy.
    EXPECT_EQ(&v3.z, t3.fields[2].address);
    EXPECT_EQ(&q.w, tq.fields[3].address);
    EXPECT_EQ(&rect.height, tr.fields[3].address);
    // Vector3f::Transfer sets no version and is recorded as 1, while Rectf is expected to report
    // 2.
    EXPECT_EQ(1, t3.version);
    EXPECT_EQ(2, tr.version);
    EXPECT_STREQ("Vector2f", Vector2f::GetTypeString());
    EXPECT_STREQ("Vector3f", Vector3f::GetTypeString());
    EXPECT_STREQ("Vector4f", Vector4f::GetTypeString());
    EXPECT_STREQ("Quaternionf", Quaternionf::GetTypeString());
    EXPECT_STREQ("Rectf", Rectf::GetTypeString());
}
