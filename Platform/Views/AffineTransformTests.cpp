/*
 * Checks the order of composition, rotations, inverses and the singular case of AffineTransform.
 * Points are mapped by a local Apply, so the order is tested by where a point lands. Computed
 * matrices are compared with a tolerance, since rotation cells carry rounding errors.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Platform/Views/AffineTransform.h"

namespace
{
    struct Pt
    {
        float x, y;
    };

    Pt Apply(const AffineTransform& t, Pt p)
    {
        return Pt{ t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty };
    }

    AffineTransform Translation(float x, float y)
    {
        return AffineTransform{ 1.0f, 0.0f, 0.0f, 1.0f, x, y };
    }

    // Compares cell by cell and names the failing index, in the order a, b, c, d, tx, ty.
    void ExpectNear(const AffineTransform& expected, const AffineTransform& actual)
    {
        const float e[6] = { expected.a, expected.b, expected.c, expected.d, expected.tx, expected.ty };
        const float a[6] = { actual.a, actual.b, actual.c, actual.d, actual.tx, actual.ty };
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(e[i], a[i], 1e-5f) << "cell " << i;
    }
}

TEST(AffineTransform, ConcatAppliesTheFirstTransformFirst)
{
    const AffineTransform quarter = AffineTransform::MakeRotation(1.5707964f);
    const AffineTransform move = Translation(10.0f, 0.0f);
    // Turned, then moved: (1, 0) -> (0, 1) -> (10, 1).
    const Pt turnedThenMoved = Apply(Concat(quarter, move), Pt{ 1.0f, 0.0f });
    EXPECT_NEAR(10.0f, turnedThenMoved.x, 1e-5f);
    EXPECT_NEAR(1.0f, turnedThenMoved.y, 1e-5f);
    // Moved, then turned: (1, 0) -> (11, 0) -> (0, 11).
    const Pt movedThenTurned = Apply(Concat(move, quarter), Pt{ 1.0f, 0.0f });
    EXPECT_NEAR(0.0f, movedThenTurned.x, 1e-5f);
    EXPECT_NEAR(11.0f, movedThenTurned.y, 1e-5f);
}

TEST(AffineTransform, QuarterAndHalfTurnsComposeAndInvert)
{
    const AffineTransform plus = AffineTransform::MakeRotation(1.5707964f);
    const AffineTransform minus = AffineTransform::MakeRotation(-1.5707964f);
    const AffineTransform half = AffineTransform::MakeRotation(3.1415927f);
    ExpectNear(half, Concat(plus, plus));
    ExpectNear(half, Concat(minus, minus));
    ExpectNear(AffineTransform::Identity(), Concat(plus, minus));
    ExpectNear(minus, plus.Inverted());
    // A half turn undoes itself.
    ExpectNear(half, half.Inverted());
    // The float nearest to pi lies slightly above it, so the sine is a tiny negative number and
    // atan2 gives about -pi; fabs accepts either sign.
    EXPECT_NEAR(3.1415927f, std::fabs(std::atan2(half.b, half.a)), 1e-6f);

    // Mixes translation, rotation and uneven scale: (0, 0) -> (3, -4) -> (4, 3) -> (9, 2.5). The
    // inverse is then checked on both sides.
    const AffineTransform t = Concat(Concat(Translation(3.0f, -4.0f), plus), AffineTransform{ 2.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f });
    ExpectNear(AffineTransform::Identity(), Concat(t, t.Inverted()));
    ExpectNear(AffineTransform::Identity(), Concat(t.Inverted(), t));
}

TEST(AffineTransform, ASingularTransformHasNoInverseAndStaysAsItIs)
{
    // The determinant is 1 * 4 - 2 * 2 = 0, exact in floats, so the result can be compared with
    // strict equality.
    const AffineTransform flat{ 1.0f, 2.0f, 2.0f, 4.0f, 5.0f, 6.0f };
    EXPECT_EQ(flat, flat.Inverted());
    EXPECT_TRUE(AffineTransform::Identity().IsIdentity());
    EXPECT_FALSE(flat.IsIdentity());
}
