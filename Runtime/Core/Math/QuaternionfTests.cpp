/*
 * Checks the quaternion conversions and blends against known values, round trips and edge cases.
 * The small helpers compare component by component and build reference rotations without going
 * through the code under test. Several tests seed their output with odd values first, so that an
 * element the call failed to write, or wrote when it should not, shows up. Matrix helpers such as
 * MatrixToEuler and LookRotationToMatrix are covered here as well, since the quaternion functions
 * depend on them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
    const float kTol = 1e-5f;
    // Sine and cosine of 45 degrees, the half angle of a quarter turn.
    const float kHalfSqrt2 = 0.70710678f;

    // Does not treat q and -q as equal; a caller that may receive either sign must align it first.
    void ExpectQuat(const Quaternionf& expected, const Quaternionf& actual, float tol = kTol)
    {
        EXPECT_NEAR(expected.x, actual.x, tol);
        EXPECT_NEAR(expected.y, actual.y, tol);
        EXPECT_NEAR(expected.z, actual.z, tol);
        EXPECT_NEAR(expected.w, actual.w, tol);
    }

    void ExpectVec(const Vector3f& expected, const Vector3f& actual, float tol = kTol)
    {
        EXPECT_NEAR(expected.x, actual.x, tol);
        EXPECT_NEAR(expected.y, actual.y, tol);
        EXPECT_NEAR(expected.z, actual.z, tol);
    }

    // The axis must have unit length, otherwise the result is not a unit quaternion.
    Quaternionf AxisAngleQuat(const Vector3f& axis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    }
}

TEST(EulerToQuaternion, ZeroAnglesGiveIdentity)
{
    ExpectQuat(Quaternionf(0, 0, 0, 1), EulerToQuaternion(Vector3f(0, 0, 0)));
}

TEST(EulerToQuaternion, QuarterTurnAboutX)
{
    ExpectQuat(Quaternionf(kHalfSqrt2, 0, 0, kHalfSqrt2), EulerToQuaternion(Vector3f(kPI / 2, 0, 0)));
}

TEST(EulerToQuaternion, ComposesYThenXThenZInRadians)
{
    // qY(0.5) * qX(0.3) * qZ(0.7), computed independently.
    ExpectQuat(Quaternionf(0.219895766f, 0.180145858f, 0.293777172f, 0.912627139f),
               EulerToQuaternion(Vector3f(0.3f, 0.5f, 0.7f)));
}

TEST(QuaternionToMatrix, MatchesRyRxRz)
{
    // Rows of Ry(0.5) * Rx(0.3) * Rz(0.7).
    const float rows[3][3] = { { 0.762484886f, -0.456991418f, 0.458012711f },
                               { 0.615444664f, 0.730681650f, -0.295520207f },
                               { -0.199611285f, 0.507211170f, 0.838386644f } };
    // The same rotation as in the Euler test above, so the two tests tie angles, quaternion and
    // matrix together.
    const Quaternionf q(0.219895766f, 0.180145858f, 0.293777172f, 0.912627139f);
    Matrix3x3f m3;
    QuaternionToMatrix3x3(q, m3);
    Matrix4x4f m4;
    // Fills the matrix with sevens so that an element the conversion leaves unwritten cannot pass
    // as 0 or 1.
    m4.SetFromArray(std::vector<float>(16, 7.0f).data());
    QuaternionToMatrix4x4(q, m4);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Elements are column-major: row 1, column 2 is index 7 in the 3x3 matrix and index 9
            // in the 4x4.
            EXPECT_NEAR(rows[r][c], m3.m_Data[r + 3 * c], kTol) << r << "," << c;
            EXPECT_NEAR(rows[r][c], m4.m_Data[r + 4 * c], kTol) << r << "," << c;
        }
    }
    // Bottom row and translation are assigned constants, so they are compared exactly.
    for (int i : { 3, 7, 11, 12, 13, 14 })
        EXPECT_EQ(0.0f, m4.m_Data[i]) << i;
    EXPECT_EQ(1.0f, m4.m_Data[15]);
}

TEST(QuaternionToEuler, NegativeTurnAboutYWrapsToPositive)
{
    const Vector3f e = QuaternionToEuler(AxisAngleQuat(Vector3f(0, 1, 0), -10.0f * kPI / 180.0f));
    // -10 degrees comes back as 350 degrees, which is 6.1086524 radians.
    EXPECT_NEAR(6.1086524f, e.y, kTol);
    EXPECT_NEAR(0.0f, e.x, kTol);
    EXPECT_NEAR(0.0f, e.z, kTol);
}

TEST(QuaternionToEuler, AngleJustBelowZeroIsKeptNegative)
{
    // -0.00005 lies inside the tolerance and is not wrapped to about 2 pi.
    const Vector3f e = QuaternionToEuler(AxisAngleQuat(Vector3f(0, 1, 0), -0.00005f));
    // The tolerance is far below 0.00005, so a result snapped to zero would fail too.
    EXPECT_NEAR(-0.00005f, e.y, 1e-6f);
}

TEST(QuaternionToEuler, RoundTripsOrdinaryAngles)
{
    // Each angle lies between 0 and 2 pi, and each x has a positive cosine (5.9 is about -0.38),
    // so the triple put in is the one that comes back. Other triples can describe the same
    // rotation.
    const Vector3f cases[] = { { 0.3f, 0.5f, 0.7f }, { 1.2f, 4.0f, 2.5f }, { 5.9f, 0.1f, 6.0f } };
    for (const Vector3f& angles : cases)
        ExpectVec(angles, QuaternionToEuler(EulerToQuaternion(angles)), 1e-4f);
}

TEST(MatrixToEuler, GimbalCasesReportFalse)
{
    struct Case
    {
        Vector3f euler;
        float x;
        float y;
    };
    // x = +90 degrees folds z into y as y - z; x = -90 degrees as y + z.
    const Case cases[] = { { Vector3f(kPI / 2, 0.3f, 0.1f), 1.5707964f, 0.2f },
                           { Vector3f(-kPI / 2, 0.3f, 0.1f), 4.712389f, 0.4f } };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(EulerToQuaternion(c.euler), m);
        // The nines show that the angles are filled in even though the call returns false.
        Vector3f e(9, 9, 9);
        EXPECT_FALSE(MatrixToEuler(m, e));
        // The second case goes in as -90 degrees and comes out wrapped to 270, 4.712389 radians.
        EXPECT_NEAR(c.x, e.x, 1e-6f);
        EXPECT_NEAR(c.y, e.y, 1e-3f);
        EXPECT_EQ(0.0f, e.z);
    }
    // Away from x = +-90 degrees the same call reports true.
    Matrix3x3f m;
    QuaternionToMatrix3x3(EulerToQuaternion(Vector3f(0.2f, 0.3f, 0.1f)), m);
    Vector3f e;
    EXPECT_TRUE(MatrixToEuler(m, e));
}

TEST(MatrixToQuaternion, RecoversRotationsOnEveryBranch)
{
    // Positive trace, and half turns that pick each of the x, y and z branches.
    const Quaternionf cases[] = {
        Quaternionf(0.219895766f, 0.180145858f, 0.293777172f, 0.912627139f),
        Quaternionf(1, 0, 0, 0), Quaternionf(0, 1, 0, 0), Quaternionf(0, 0, 1, 0),
        AxisAngleQuat(Vector3f(0.6f, 0.0f, 0.8f), 3.0f)
    };
    // The last case has w = cos(1.5), about 0.07, so its trace is about -0.98. It takes the z
    // branch with x and w both nonzero, which the pure half turns do not exercise.
    for (const Quaternionf& q : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Quaternionf r;
        MatrixToQuaternion(m, r);
        // q and -q are the same rotation.
        const float sign = Dot(q, r) < 0.0f ? -1.0f : 1.0f;
        ExpectQuat(q, r * sign);
        EXPECT_NEAR(1.0f, Magnitude(r), 1e-6f);
    }
}

TEST(MatrixToQuaternion, NormalisesAScaledMatrix)
{
    Matrix3x3f m;
    // The trace is 6, so w is sqrt(7) / 2, about 1.32, until the final normalisation brings it to
    // 1.
    m.SetScale(Vector3f(2, 2, 2));
    Quaternionf q;
    MatrixToQuaternion(m, q);
    ExpectQuat(Quaternionf(0, 0, 0, 1), q);
}

TEST(FromToRotation, RowMajorAndColumnMajorForms)
{
    float rows[9];
    FromToRotationMatrix(Vector3f(1, 0, 0), Vector3f(0, 1, 0), rows);
    // Row-major: a transposed result would swap the -1 and the 1.
    const float expectedRows[9] = { 0, -1, 0, 1, 0, 0, 0, 0, 1 };
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expectedRows[i], rows[i], kTol) << i;

    Matrix3x3f m;
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(0, 1, 0));
    // x goes to y and y to -x, which fixes the direction of the turn as well as its axis.
    ExpectVec(Vector3f(0, 1, 0), m.MultiplyVector3(Vector3f(1, 0, 0)));
    ExpectVec(Vector3f(-1, 0, 0), m.MultiplyVector3(Vector3f(0, 1, 0)));
}

TEST(FromToQuaternion, Cases)
{
    // Parallel vectors of different lengths need no turn. The next two checks give a zero vector
    // on either side, which also yields the identity.
    ExpectQuat(Quaternionf(0, 0, 0, 1), FromToQuaternion(Vector3f(0, 0, 2), Vector3f(0, 0, 5)));
    ExpectQuat(Quaternionf(0, 0, 0, 1), FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    ExpectQuat(Quaternionf(0, 0, 0, 1), FromToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 0, 0)));
    ExpectQuat(Quaternionf(0, 0, kHalfSqrt2, kHalfSqrt2), FromToQuaternion(Vector3f(2, 0, 0), Vector3f(0, 3, 0)));

    // For opposite vectors any axis perpendicular to x will do, so the test checks w, x and the
    // effect on a vector rather than one exact quaternion.
    const Quaternionf half = FromToQuaternion(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    EXPECT_NEAR(0.0f, half.w, kTol);
    EXPECT_NEAR(0.0f, half.x, kTol);
    ExpectVec(Vector3f(-1, 0, 0), RotateVectorByQuat(half, Vector3f(1, 0, 0)));
}

TEST(LookRotation, BuildsTheViewBasis)
{
    Quaternionf q(9, 9, 9, 9);
    EXPECT_TRUE(LookRotationToQuaternion(Vector3f(3, 0, 0), Vector3f(0, 1, 0), &q));
    // Looking along +x turns the z axis onto x, a quarter turn about y.
    ExpectQuat(Quaternionf(0, kHalfSqrt2, 0, kHalfSqrt2), q);

    Matrix3x3f m;
    EXPECT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 2), Vector3f(0, 1, 0), &m));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(Matrix3x3f::identity.m_Data[i], m.m_Data[i], kTol);
}

TEST(LookRotation, RefusalsLeaveTheQuaternionAndResetTheMatrix)
{
    // The first view is parallel to up and the second has no length, so neither defines a sideways
    // axis.
    const Vector3f views[] = { Vector3f(0, 2, 0), Vector3f(0, 0, 0) };
    for (const Vector3f& view : views)
    {
        Quaternionf q(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_FALSE(LookRotationToQuaternion(view, Vector3f(0, 1, 0), &q));
        EXPECT_EQ(Quaternionf(0.1f, 0.2f, 0.3f, 0.4f), q);

        // Starts as a scale by 2, so the identity found afterwards must have been written by the
        // refused call.
        Matrix3x3f m(2, 0, 0, 0, 2, 0, 0, 0, 2);
        EXPECT_FALSE(LookRotationToMatrix(view, Vector3f(0, 1, 0), &m));
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(Matrix3x3f::identity.m_Data[i], m.m_Data[i]);
    }
}

class SlerpTest : public ::testing::Test
{
protected:
    // Dot 0.5 with the identity: a 120 degree turn about y.
    const Quaternionf q1 = Quaternionf(0, 0, 0, 1);
    // These are the sine and cosine of 60 degrees. The dot of 0.5 is below 0.95, so the fixture's
    // pair takes the spherical branch.
    const Quaternionf q2 = Quaternionf(0, 0.8660254f, 0, 0.5f);
};

TEST_F(SlerpTest, EndsAndMiddle)
{
    ExpectQuat(q1, Slerp(q1, q2, 0.0f));
    ExpectQuat(q2, Slerp(q1, q2, 1.0f));
    // Half of 120 degrees is 60, whose half angle gives sin 30 = 0.5 and cos 30 = 0.8660254.
    ExpectQuat(Quaternionf(0, 0.5f, 0, 0.8660254f), Slerp(q1, q2, 0.5f));
}

TEST_F(SlerpTest, TakesTheShorterArc)
{
    // The end point is q2 itself, not the -q2 passed in, because Slerp flips its target.
    ExpectQuat(q2, Slerp(q1, -q2, 1.0f));
    // -q2 is the same rotation; the blend goes the short way, through +q2's half.
    ExpectQuat(Quaternionf(0, 0.5f, 0, 0.8660254f), Slerp(q1, -q2, 0.5f));
}

TEST_F(SlerpTest, OppositeQuaternionGivesFirstForEveryT)
{
    // The dot is -1, so the target flips to q2 and the linear blend adds a zero difference.
    for (float t : { 0.0f, 0.3f, 0.7f, 1.0f })
        ExpectQuat(q2, Slerp(q2, -q2, t));
}

TEST_F(SlerpTest, DoesNotClampT)
{
    // t = 2 carries on to 240 degrees, whose half angle has sine 0.866 and cosine -0.5.
    ExpectQuat(Quaternionf(0, 0.8660254f, 0, -0.5f), Slerp(q1, q2, 2.0f));
}

TEST(Slerp, NearlyEqualQuaternionsBlendLinearly)
{
    // Dot 0.96: the normalised linear blend, which differs from the spherical one by about 3.6e-4.
    const Quaternionf a(0, 0, 0, 1);
    const Quaternionf b(0, 0.28f, 0, 0.96f);
    const Quaternionf r = Slerp(a, b, 0.25f);
    // The blend is (0, 0.07, 0, 0.99) with length 0.99247, so y becomes 0.070531.
    ExpectQuat(Quaternionf(0, 0.070530981f, 0, 0.997509589f), r, 2e-6f);
    // 0.070889 is the spherical answer; this check fails if the 0.95 threshold moves above 0.96.
    EXPECT_GT(std::fabs(r.y - 0.070889020f), 3e-4f);
}

TEST(AngularDistance, Cases)
{
    // The dot is 0.7071, its arc cosine pi/4, and doubling gives the quarter turn.
    EXPECT_NEAR(kPI / 2, AngularDistance(Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, kHalfSqrt2, kHalfSqrt2)), kTol);
    EXPECT_NEAR(0.0f, AngularDistance(Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, -1)), kTol);
    // A dot slightly above 1 from rounding is clamped rather than giving NaN.
    EXPECT_EQ(0.0f, AngularDistance(Quaternionf(0, 0, 0, 1.0000001f), Quaternionf(0, 0, 0, 1.0000001f)));
}
