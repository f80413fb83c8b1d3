/*
 * Checks the four-lane maths against scalar formulas written out here, and its edge cases against
 * exact bits, infinities and NaN. The scalar versions share no code with the SIMD ones, so a wrong
 * shuffle or sign mask shows up as a difference in a lane. Results that pass through rounding get
 * a small tolerance, while sign and bit-pattern checks are exact.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include "Runtime/Animator/vavizav/Math.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav::math;
using VavizavChecks::ExpectNear;

namespace
{
    // Copies the bytes with memcpy, since reading a float through an integer pointer would break
    // the aliasing rules.
    uint32_t Bits(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        return bits;
    }

    // The products as written out, lane by lane.
    float4 WrittenQuatMul(const float4& a, const float4& b)
    {
        return float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    }

    // Vector part and w are treated apart: the dot product uses x, y and z, and the cross product
    // adds nothing to w, which leaves a * v.w there.
    float4 WrittenRotate(const float4& q, const float4& v)
    {
        const float uv = q.x * v.x + q.y * v.y + q.z * v.z;
        // This equals w^2 - |u|^2 for unit quaternions alone. For the zero quaternion it is -1, so
        // the expected result is -v.
        const float a = 2.0f * q.w * q.w - 1.0f;
        const float cx = q.y * v.z - q.z * v.y, cy = q.z * v.x - q.x * v.z, cz = q.x * v.y - q.y * v.x;
        return float4(a * v.x + 2.0f * uv * q.x + 2.0f * q.w * cx, a * v.y + 2.0f * uv * q.y + 2.0f * q.w * cy,
                      a * v.z + 2.0f * uv * q.z + 2.0f * q.w * cz, a * v.w);
    }

}

TEST(VavizavMathTest, ConstantsHaveTheirExactBits)
{
    const struct
    {
        float value;
        uint32_t bits;
    } cases[] = {
        { Constants::kHalfAngleMin, 0xbfc90fd3u }, { Constants::kHalfAngleMax, 0x3fc90fe3u }, { Constants::kTanC1, 0xbedbb51eu },
        { Constants::kTanC2, 0x3c1f166du },        { Constants::kTanC3, 0xbdc42983u },        { Constants::kZeroWReplacement, 0x358637bdu },
        { Constants::kEulerPole, 0x3effffdeu },    { Constants::kDegToRad, 0x3c8efa35u },     { Constants::kMaxFloat, 0x7f7fffffu },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bits, Bits(c.value)) << std::hex << c.bits;
}

TEST(VavizavMathTest, ProductAndRotationFollowTheWrittenFormulasForAnyQuaternion)
{
    // Used in both positions of the product, so the order of the factors is tested too.
    const float4 quaternions[] = {
        float4(0.0f, 0.0f, 0.0f, 1.0f),
        normalize(float4(0.3f, -0.5f, 0.7f, 0.4f)),
        // Not unit: the exact form still applies.
        float4(1.5f, -0.25f, 2.0f, 0.5f),
        float4(0.0f, 0.0f, 0.0f, 0.0f),
    };
    const float4 v(1.25f, -2.0f, 0.5f, 0.0f);
    for (const float4& a : quaternions)
    {
        for (const float4& b : quaternions)
            ExpectNear(WrittenQuatMul(a, b), quatMul(a, b), 1e-5f, "product");
        ExpectNear(WrittenRotate(a, v), quatRotate(a, v), 1e-5f, "rotation");
        ExpectNear(float4(-a.x, -a.y, -a.z, a.w), quatConj(a), 0.0f, "conjugate");
    }
    // A unit rotation of a quarter turn about z.
    const float4 quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    // With s = sqrt(0.5), a = 2 * 0.5 - 1 = 0 and u.v = 0, so what remains is 2s * (u x v) = 2 * s
    // * s = 1 along y.
    ExpectNear(float4(0.0f, 1.0f, 0.0f, 0.0f), quatRotate(quarter, float4(1.0f, 0.0f, 0.0f, 0.0f)), 1e-6f, "quarter turn");
}

TEST(VavizavMathTest, ReciprocalsKeepTheirSignedInfinitiesAndNormalisingZeroIsNaN)
{
    // The estimate for 0 is infinite, and Recip clamps it to the largest float before refining,
    // because 0 * infinity would be NaN. The last step then doubles that value and overflows to
    // infinity with the sign of the input.
    const float4 r = recip(float4(0.0f, -0.0f, 4.0f, -0.5f));
    EXPECT_TRUE(std::isinf(r.x) && r.x > 0.0f);
    EXPECT_TRUE(std::isinf(r.y) && r.y < 0.0f);
    EXPECT_NEAR(0.25f, r.z, 1e-7f);
    EXPECT_NEAR(-2.0f, r.w, 1e-6f);
    EXPECT_TRUE(std::isinf(recip(0.0f)));

    // Rsqrt has no such clamp: 0 * infinity inside the refinement makes NaN, and it spreads to all
    // four lanes.
    const float4 n = normalize(float4(0.0f, 0.0f, 0.0f, 0.0f));
    for (int lane = 0; lane < 4; lane++)
        EXPECT_TRUE(std::isnan(n[lane])) << lane;
    const float4 unit = normalize(float4(3.0f, 0.0f, 4.0f, 0.0f));
    EXPECT_NEAR(0.6f, unit.x, 1e-6f);
    EXPECT_NEAR(0.8f, unit.z, 1e-6f);
    EXPECT_NEAR(0.5f, rsqrt(4.0f), 1e-7f);
    // length tests for zero before calling rsqrt and so avoids that NaN.
    EXPECT_EQ(0.0f, length(float4(0.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(5.0f, length(float4(3.0f, 4.0f, 0.0f, 0.0f)), 1e-5f);
}

TEST(VavizavMathTest, SignComesFromTheSignBit)
{
    // A comparison with zero would give -0 and 0 the same answer; the sign bit tells them apart.
    const float4 s = sgn(float4(-0.0f, 0.0f, -3.0f, 2.0f));
    EXPECT_EQ(-1.0f, s.x);
    EXPECT_EQ(1.0f, s.y);
    EXPECT_EQ(-1.0f, s.z);
    EXPECT_EQ(1.0f, s.w);
}

TEST(VavizavMathTest, TransformProductAndItsInverseUndoEachOther)
{
    const xform parent(float4(1.0f, 2.0f, -3.0f, 0.0f), normalize(float4(0.2f, 0.4f, -0.1f, 0.9f)), float4(2.0f, 0.5f, 1.5f, 1.0f));
    const xform child(float4(-0.5f, 0.25f, 1.0f, 0.0f), normalize(float4(-0.3f, 0.1f, 0.6f, 0.7f)), float4(1.0f, 3.0f, 0.5f, 1.0f));
    const xform global = parent * child;
    // t = p.t + rotate(p.q, p.s * c.t); s = p.s * c.s.
    ExpectNear(parent.t + WrittenRotate(parent.q, parent.s * child.t), global.t, 1e-5f, "translation");
    ExpectNear(parent.s * child.s, global.s, 0.0f, "scale");
    const xform back = invMul(parent, global);
    ExpectNear(child.t, back.t, 1e-5f, "translation back");
    // Compared lane by lane, although q and -q are the same rotation: conj(p) * (p * c) brings
    // back c with its own sign.
    ExpectNear(child.q, back.q, 1e-5f, "rotation back");
    ExpectNear(child.s, back.s, 1e-5f, "scale back");
    // An identity is the default, and a zero parent scale gives infinite lanes.
    const xform identity;
    EXPECT_EQ(1.0f, identity.q.w);
    EXPECT_EQ(1.0f, identity.s.w);
    EXPECT_EQ(0.0f, identity.t.w);
    xform flat = parent;
    flat.s = float4(0.0f, 1.0f, 1.0f, 1.0f);
    // global.s.x is 2 * 1 = 2, so the lane is 2 * infinity; a zero there would have given NaN
    // instead.
    EXPECT_TRUE(std::isinf(invMul(flat, global).s.x));
}
