/*
 * Tests the managed Quaternion class by calling its methods by signature through the fixture's
 * Call and CallOn, so each check passes through the managed code as well as any native function
 * behind it. Expected values are either written out by hand or computed by a small
 * double-precision quaternion, which is rounded to float just before the comparison. Exact
 * comparisons are used where a fixed value or an untouched input should come back, and tolerances
 * where float rounding enters. The tests share no state of their own, so they can run in any
 * order.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include "Runtime/Bindings/ManagedMathTestFixture.h"

namespace
{
    // Rotations in double precision, as references.
    struct QuaternionD
    {
        // The order matters: the functions below fill the struct by position, with w last.
        double x, y, z, w;

        // Rounding happens here, once, so the reference carries no float error from earlier steps.
        Quaternionf ToFloat() const { return Quaternionf((float)x, (float)y, (float)z, (float)w); }
    };

    // The quaternion product, in which the right factor acts first: Product(a, b) turns by b and
    // then by a. Swapping the arguments generally gives another rotation.
    QuaternionD Product(const QuaternionD& a, const QuaternionD& b)
    {
        return { a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                 a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z };
    }

    // Accepts an axis of any length except zero, which would divide by zero; there is no identity
    // fallback as in the native function.
    QuaternionD AboutAxis(double degrees, double ax, double ay, double az)
    {
        const double length = std::sqrt(ax * ax + ay * ay + az * az);
        // Halving and converting to radians are one step: 90 degrees gives 90 * pi / 360 = 0.7854.
        const double half = degrees * M_PI / 360.0;
        const double s = std::sin(half) / length;
        return { ax * s, ay * s, az * s, std::cos(half) };
    }

    // About z first, then x, then y.
    QuaternionD FromEulerDegrees(double x, double y, double z)
    {
        // Since the right factor acts first, z stands rightmost and y leftmost.
        return Product(Product(AboutAxis(y, 0, 1, 0), AboutAxis(x, 1, 0, 0)), AboutAxis(z, 0, 0, 1));
    }

    // Computes q * v * conjugate(q), with v as a quaternion whose w is 0. The conjugate stands in
    // for the inverse, so q must have unit length; otherwise the result is scaled by its squared
    // length.
    Vector3f RotatedD(const QuaternionD& q, const Vector3f& v)
    {
        const QuaternionD p = Product(Product(q, { v.x, v.y, v.z, 0.0 }), { -q.x, -q.y, -q.z, q.w });
        return Vector3f((float)p.x, (float)p.y, (float)p.z);
    }

    // Thin wrappers that fix the signature and argument types of the calls used most. The text in
    // each signature selects the managed overload, so it must agree with the arguments passed
    // after it.
    class QuaternionTest : public ManagedMathTest
    {
    protected:
        static Quaternionf AngleAxis(float degrees, Vector3f axis) { return Call<Quaternionf>("Quaternion:AngleAxis(single,Vector3)", degrees, axis); }
        static Quaternionf Euler(float x, float y, float z) { return Call<Quaternionf>("Quaternion:Euler(single,single,single)", x, y, z); }
        static Vector3f Rotate(Quaternionf q, Vector3f v) { return Call<Vector3f>("Quaternion:op_Multiply(Quaternion,Vector3)", q, v); }
        static Vector3f EulerAngles(Quaternionf q) { return CallOn<Vector3f>(q, "Quaternion:get_eulerAngles()"); }
        // ManagedBool is the result type asked of the call, and comparing it with 0 gives the C++
        // bool. Equality and inequality are called separately, because the tests need to see that
        // one is not just the negation of the other.
        static bool Equal(Quaternionf a, Quaternionf b) { return Call<ManagedBool>("Quaternion:op_Equality(Quaternion,Quaternion)", a, b) != 0; }
        static bool Unequal(Quaternionf a, Quaternionf b) { return Call<ManagedBool>("Quaternion:op_Inequality(Quaternion,Quaternion)", a, b) != 0; }
        static float Angle(Quaternionf a, Quaternionf b) { return Call<float>("Quaternion:Angle(Quaternion,Quaternion)", a, b); }
        static Quaternionf LookRotation(Vector3f forward, Vector3f up)
        {
            return Call<Quaternionf>("Quaternion:LookRotation(Vector3,Vector3)", forward, up);
        }
        // The managed parameters are by reference, so addresses are passed. The angle comes first
        // and in degrees, whereas ToAxisAngle, called directly in a test below, takes the axis
        // first and gives radians.
        static void ToAngleAxis(Quaternionf q, float& angle, Vector3f& axis) { CallOn<void>(q, "Quaternion:ToAngleAxis(single&,Vector3&)", &angle, &axis); }
    };
}

TEST_F(QuaternionTest, AngleAxisNormalisesTheAxisAndAZeroAxisIsNoRotation)
{
    // The axis has length 2, yet the result must be that of a unit axis: the sine and cosine of 45
    // degrees, both 0.7071.
    EXPECT_QUATERNION_NEAR(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f), AngleAxis(90.0f, Vector3f(0.0f, 2.0f, 0.0f)), 1e-7);
    // Without an axis the angle must not matter, however large, and the result is compared exactly
    // because the identity constant itself is returned.
    for (float degrees : { 0.0f, 45.0f, -270.0f, 1e6f })
        EXPECT_EQ(Quaternionf::identity, AngleAxis(degrees, Vector3f())) << degrees;
    // The cases cover an axis that is not unit length, a negative angle, and a turn beyond 360
    // degrees about a very short axis. At 400 degrees the half angle is 200, so the expected w is
    // about -0.94; reducing the turn to 40 degrees first would give +0.94. The short axis has
    // length 0.005, still well above the native threshold of 1e-6.
    const struct
    {
        float degrees;
        Vector3f axis;
    } cases[] = { { 70.0f, { 1.0f, 2.0f, 3.0f } }, { -135.0f, { 0.0f, -0.5f, 0.25f } }, { 400.0f, { 3e-3f, 0.0f, -4e-3f } } };
    for (const auto& c : cases)
    {
        const QuaternionD expected = AboutAxis(c.degrees, c.axis.x, c.axis.y, c.axis.z);
        EXPECT_QUATERNION_NEAR(expected.ToFloat(), AngleAxis(c.degrees, c.axis), 1e-6) << c.degrees;
        // The same turn given in radians must agree with the same reference.
        EXPECT_QUATERNION_NEAR(expected.ToFloat(), Call<Quaternionf>("Quaternion:AxisAngle(Vector3,single)", c.axis, (float)(c.degrees * M_PI / 180.0)), 1e-6);
    }
}

TEST_F(QuaternionTest, SlerpClampsUnclampedSlerpGoesOnAndLerpTakesTheShorterWay)
{
    const Quaternionf from = Quaternionf::identity, to = AngleAxis(90.0f, Vector3f(0.0f, 1.0f, 0.0f));
    const char* slerp = "Quaternion:Slerp(Quaternion,Quaternion,single)";
    EXPECT_QUATERNION_NEAR(to, Call<Quaternionf>(slerp, from, to, 1.5f), 1e-6);
    EXPECT_QUATERNION_NEAR(from, Call<Quaternionf>(slerp, from, to, -1.0f), 1e-6);
    // Unclamped, t = 1.5 carries on past the end: 1.5 * 90 = 135 degrees.
    EXPECT_QUATERNION_NEAR(AboutAxis(135.0, 0, 1, 0).ToFloat(), Call<Quaternionf>("Quaternion:UnclampedSlerp(Quaternion,Quaternion,single)", from, to, 1.5f), 1e-6);
    // The angle must grow in proportion to t, so 0.1 gives 9 degrees. A normalised straight blend
    // would miss this at 0.1 and 0.9.
    for (float t : { 0.1f, 0.5f, 0.9f })
        EXPECT_QUATERNION_NEAR(AboutAxis(90.0 * t, 0, 1, 0).ToFloat(), Call<Quaternionf>(slerp, from, to, t), 1e-6) << t;

    const char* lerp = "Quaternion:Lerp(Quaternion,Quaternion,single)";
    // The two inputs are the same rotation with opposite signs. Blending them as they stand would
    // give a zero quaternion halfway, and NaN once normalised.
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Call<Quaternionf>(lerp, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Quaternionf(0.0f, 0.0f, 0.0f, -1.0f), 0.5f));
    const Quaternionf half = Call<Quaternionf>(lerp, from, to, 0.5f);
    EXPECT_NEAR(1.0, std::sqrt((double)Dot(half, half)), 1e-6) << "normalised";
    // Halfway, the blend lies at half the angle by symmetry, so 45 degrees is exact here; at other
    // values of t Lerp and Slerp differ.
    EXPECT_NEAR(45.0, Angle(from, half), 1e-3);
    EXPECT_QUATERNION_NEAR(to, Call<Quaternionf>(lerp, from, to, 7.0f), 1e-6) << "t clamped";
}

TEST_F(QuaternionTest, LookRotationBuildsTheFrameOrTurnsZOntoTheViewAndLogsAZeroView)
{
    EXPECT_QUATERNION_NEAR(Quaternionf::identity, LookRotation(Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f)), 1e-7);
    // The view is parallel to up, so the two give no frame, and the shortest turn of z onto y is
    // expected: -90 degrees about x.
    const Quaternionf upwards = LookRotation(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_QUATERNION_NEAR(AboutAxis(-90.0, 1, 0, 0).ToFloat(), upwards, 1e-6);
    EXPECT_VECTOR_NEAR(Vector3f(0.0f, 1.0f, 0.0f), Rotate(upwards, Vector3f(0.0f, 0.0f, 1.0f)), 1e-6);

    // The length is 3, which makes the expected unit view the thirds used below.
    const Vector3f forward(1.0f, 2.0f, -2.0f), up(0.0f, 1.0f, 0.0f);
    const Quaternionf look = Call<Quaternionf>("Quaternion:LookRotation(Vector3)", forward);
    EXPECT_VECTOR_NEAR(Vector3f(1.0f / 3, 2.0f / 3, -2.0f / 3), Rotate(look, Vector3f(0.0f, 0.0f, 1.0f)), 1e-6) << "z onto the view";
    // Together with the next check this pins the roll about the view, which the direction of z
    // alone leaves open.
    EXPECT_NEAR(0.0, Rotate(look, Vector3f(1.0f, 0.0f, 0.0f)).y, 1e-6) << "x stays level";
    EXPECT_GT(Rotate(look, Vector3f(0.0f, 1.0f, 0.0f)).y, 0.0f) << "y keeps to the up side";

    // Created before the call below, so that the entry it logs is recorded.
    LogEntryRecorder log;
    // Starts as something other than identity, so the check below proves that the call wrote to
    // it.
    Quaternionf set(1.0f, 2.0f, 3.0f, 4.0f);
    Vector3f zero;
    CallOn<void>(set, "Quaternion:SetLookRotation(Vector3)", zero);
    EXPECT_EQ(Quaternionf::identity, set);
    ASSERT_EQ(1, log.Count("Look rotation viewing vector is zero", kLogModeLog)) << log.Describe();
    EXPECT_EQ("", log.Entries()[0].file);
}

TEST_F(QuaternionTest, InverseIsTheConjugateAndToAngleAxisHasNoNaN)
{
    // The input is not unit length on purpose: only the signs of x, y and z may change, with no
    // division by the squared length, 30.
    EXPECT_EQ(Quaternionf(-1.0f, -2.0f, -3.0f, 4.0f), Call<Quaternionf>("Quaternion:Inverse(Quaternion)", Quaternionf(1.0f, 2.0f, 3.0f, 4.0f)));
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f), Call<Quaternionf>("Quaternion:Inverse(Quaternion)", Quaternionf(0.0f, 0.0f, 0.0f, 2.0f)));

    // Starts at -1 so that the 0 expected on the first pass must have been written by the call.
    float angle = -1.0f;
    Vector3f axis;
    for (Quaternionf none : { Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), Quaternionf::identity })
    {
        ToAngleAxis(none, angle, axis);
        EXPECT_EQ(0.0f, angle);
        EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), axis);
    }
    // The negated identity is a whole turn, with no axis of its own.
    ToAngleAxis(Quaternionf(0.0f, 0.0f, 0.0f, -1.0f), angle, axis);
    // acos(-1) is pi, and doubling it gives the full 360 degrees rather than 0.
    EXPECT_FLOAT_EQ(360.0f, angle);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), axis);

    ToAngleAxis(AngleAxis(70.0f, Vector3f(1.0f, 2.0f, 3.0f)), angle, axis);
    EXPECT_NEAR(70.0, angle, 1e-4);
    // The axis comes back at unit length: (1, 2, 3) has length sqrt(1 + 4 + 9) = sqrt(14).
    EXPECT_VECTOR_NEAR(Vector3f(1.0f / std::sqrt(14.0f), 2.0f / std::sqrt(14.0f), 3.0f / std::sqrt(14.0f)), axis, 1e-5);
    Quaternionf roll = AngleAxis(30.0f, Vector3f(0.0f, 0.0f, 1.0f));
    CallOn<void>(roll, "Quaternion:ToAxisAngle(Vector3&,single&)", &axis, &angle);
    EXPECT_NEAR(M_PI / 6, angle, 1e-6) << "the radian form";
}

TEST_F(QuaternionTest, EulerTurnsAboutZThenXThenYAndEulerAnglesWrapsAndFoldsAtThePoles)
{
    // One axis at a time fixes the direction of turning: 90 degrees about y takes z to x, and 90
    // about x takes z to -y.
    EXPECT_VECTOR_NEAR(Vector3f(1.0f, 0.0f, 0.0f), Rotate(Euler(0.0f, 90.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)), 1e-6);
    EXPECT_VECTOR_NEAR(Vector3f(0.0f, -1.0f, 0.0f), Rotate(Euler(90.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)), 1e-6);
    const Vector3f angles[] = { { 30.0f, 60.0f, 10.0f }, { -45.0f, 200.0f, 75.0f }, { 10.0f, -20.0f, 300.0f } };
    for (const Vector3f& e : angles)
    {
        const QuaternionD expected = FromEulerDegrees(e.x, e.y, e.z);
        EXPECT_QUATERNION_NEAR(expected.ToFloat(), Euler(e.x, e.y, e.z), 1e-6);
        EXPECT_QUATERNION_NEAR(expected.ToFloat(), Call<Quaternionf>("Quaternion:Euler(Vector3)", e), 1e-6);
        const Vector3f v(0.3f, -0.5f, 0.8f);
        // Checks the rotation of a vector against the reference too, so op_Multiply is covered
        // along with the conversion.
        EXPECT_VECTOR_NEAR(RotatedD(expected, v), Rotate(Euler(e.x, e.y, e.z), v), 1e-6);
    }
    // The second case wraps -10 to 350. In the third, x is so near 90 that it is reported as 90;
    // there y and z turn about the same line and only their difference counts, so 10 - 20 = -10 is
    // reported as y = 350 with z = 0. In the last, a tiny negative angle must stay near 0 instead
    // of becoming 359.999.
    const struct
    {
        Vector3f euler;
        Vector3f reported;
    } cases[] = {
        { { 30.0f, 60.0f, 10.0f }, { 30.0f, 60.0f, 10.0f } },
        { { -10.0f, 0.0f, 0.0f }, { 350.0f, 0.0f, 0.0f } },
        { { 89.99f, 10.0f, 20.0f }, { 90.0f, 350.0f, 0.0f } },
        { { 0.0f, -0.001f, 0.0f }, { 0.0f, -0.001f, 0.0f } },
    };
    // The tolerance is below the 0.01 between 89.99 and 90, so the pole case passes only if x
    // really is moved to 90.
    for (const auto& c : cases)
        EXPECT_VECTOR_NEAR(c.reported, EulerAngles(Euler(c.euler.x, c.euler.y, c.euler.z)), 2e-3) << c.euler.x << ", " << c.euler.y << ", " << c.euler.z;
    Quaternionf set;
    Vector3f degrees(0.0f, 90.0f, 0.0f);
    CallOn<void>(set, "Quaternion:set_eulerAngles(Vector3)", degrees);
    // With a tolerance of 0, the setter has to give the same components as Euler, not merely a
    // close rotation.
    EXPECT_QUATERNION_NEAR(Euler(0.0f, 90.0f, 0.0f), set, 0.0);
    EXPECT_QUATERNION_NEAR(Euler(0.0f, 90.0f, 0.0f), Call<Quaternionf>("Quaternion:EulerRotation(single,single,single)", 0.0f, (float)(M_PI / 2), 0.0f), 1e-6)
        << "the radian form";
    EXPECT_EQ(Vector3f(), EulerAngles(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f))) << "a zero rotation counts as none";
}

TEST_F(QuaternionTest, EqualityUsesTheSignedDotProductAndEqualsIsExact)
{
    // Both signs stand for one rotation, so the angle between them is 0, but their dot product is
    // -1, and the equality operator is expected to tell them apart.
    const Quaternionf q = AngleAxis(40.0f, Vector3f(1.0f, 1.0f, 0.0f)), negated = -q;
    EXPECT_EQ(0.0f, Angle(q, negated));
    EXPECT_FALSE(Equal(q, negated));
    EXPECT_TRUE(Unequal(q, negated));

    // The turns differ by 0.1 degrees, so the dot product is cos(0.05 degrees), about 1 - 3.8e-7.
    // That is close enough for the operator, while Equals must still see different components.
    const Quaternionf a = AngleAxis(20.0f, Vector3f(0.0f, 1.0f, 0.0f)), b = AngleAxis(20.1f, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Equal(a, b));
    EXPECT_FALSE(Unequal(a, b));
    // Equals takes an object, so the value is boxed first. The const_cast is there because
    // mono_value_box takes a non-const pointer.
    MonoObject* boxed = mono_value_box(mono_domain_get(), EngineClass("Quaternion"), const_cast<Quaternionf*>(&b));
    EXPECT_FALSE(CallOn<ManagedBool>(a, "Quaternion:Equals(object)", boxed));
    EXPECT_NEAR(0.1, Angle(a, b), 1e-2) << "float dot products this close to 1 are coarse";

    const Quaternionf nan(NAN, 0.0f, 0.0f, 1.0f);
    // A NaN dot product fails every ordered comparison, so both operators return false. Writing
    // one as the negation of the other would break one of these two checks.
    EXPECT_FALSE(Equal(nan, nan));
    EXPECT_FALSE(Unequal(nan, Quaternionf::identity));
    MonoObject* boxedNaN = mono_value_box(mono_domain_get(), EngineClass("Quaternion"), const_cast<Quaternionf*>(&nan));
    // Unlike the operator, Equals must find a NaN component equal to itself.
    EXPECT_TRUE(CallOn<ManagedBool>(nan, "Quaternion:Equals(object)", boxedNaN));

    Quaternionf hashed(-1.5f, 2.0f, -3.25f, -0.5f);
    // Each component is shifted differently before the XOR, so exchanging two of them would
    // normally change the hash.
    EXPECT_EQ(HashBitsOf(-1.5f) ^ (HashBitsOf(2.0f) << 2) ^ (HashBitsOf(-3.25f) >> 2) ^ (HashBitsOf(-0.5f) >> 1),
              CallOn<int32_t>(hashed, "Quaternion:GetHashCode()"));

    // The indices just outside the valid range of 0 to 3, one at each end.
    int four = 4, minusOne = -1;
    float value = 0.0f;
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(hashed, "Quaternion:get_Item(int)", four));
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(hashed, "Quaternion:set_Item(int,single)", minusOne, value));
}

TEST_F(QuaternionTest, ProductsRotateTowardsAndFromToRotation)
{
    const Quaternionf a = AngleAxis(30.0f, Vector3f(0.0f, 0.0f, 1.0f)), b = AngleAxis(-50.0f, Vector3f(1.0f, 2.0f, 0.5f));
    // The reference starts from the float components of a and b, so only the error of the product
    // itself is measured.
    const QuaternionD product = Product({ a.x, a.y, a.z, a.w }, { b.x, b.y, b.z, b.w });
    EXPECT_QUATERNION_NEAR(product.ToFloat(), Call<Quaternionf>("Quaternion:op_Multiply(Quaternion,Quaternion)", a, b), 1e-6);
    // Multiplying by identity must leave every component unchanged, hence the exact comparison.
    EXPECT_EQ(b, Call<Quaternionf>("Quaternion:op_Multiply(Quaternion,Quaternion)", Quaternionf::identity, b));
    const Vector3f v(2.0f, -1.0f, 0.5f);
    EXPECT_EQ(v, Rotate(Quaternionf::identity, v));
    EXPECT_VECTOR_NEAR(RotatedD({ b.x, b.y, b.z, b.w }, v), Rotate(b, v), 1e-5);

    const char* towards = "Quaternion:RotateTowards(Quaternion,Quaternion,single)";
    EXPECT_EQ(Quaternionf::identity, Call<Quaternionf>(towards, Quaternionf::identity, Quaternionf::identity, 5.0f)) << "no angle: to itself";
    // Rounding can give a small nonzero angle between a rotation and itself, so the result may
    // have been interpolated and is compared with a tolerance.
    EXPECT_QUATERNION_NEAR(a, Call<Quaternionf>(towards, a, a, 5.0f), 1e-7) << "within the angle's rounding, a step onto to";
    const Quaternionf from = Quaternionf::identity, to = AngleAxis(90.0f, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(30.0, Angle(from, Call<Quaternionf>(towards, from, to, 30.0f)), 1e-3);
    // A step of 200 degrees exceeds the 90 available and must stop at the target.
    EXPECT_QUATERNION_NEAR(to, Call<Quaternionf>(towards, from, to, 200.0f), 1e-6);
    // Stepping -30 moves from the start away from the target, leaving 90 + 30 = 120 degrees
    // between them.
    EXPECT_NEAR(120.0, Angle(to, Call<Quaternionf>(towards, from, to, -30.0f)), 1e-3) << "a negative step turns away";

    // The lengths 2 and 3 must not affect the turn; only the directions count.
    const Quaternionf turn = Call<Quaternionf>("Quaternion:FromToRotation(Vector3,Vector3)", Vector3f(2.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 3.0f));
    EXPECT_VECTOR_NEAR(Vector3f(0.0f, 0.0f, 1.0f), Rotate(turn, Vector3f(1.0f, 0.0f, 0.0f)), 1e-6);
    // A zero vector has no direction to turn from, so exactly identity is expected.
    EXPECT_EQ(Quaternionf::identity, Call<Quaternionf>("Quaternion:FromToRotation(Vector3,Vector3)", Vector3f(), Vector3f(0.0f, 0.0f, 3.0f)));
}
