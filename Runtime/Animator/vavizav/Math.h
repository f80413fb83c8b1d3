// Four-lane vectors, transforms and the quaternion operations of the animation runtime. Every
// operation works on all four lanes; reciprocals and reciprocal square roots are the hardware
// estimates refined by two Newton-Raphson steps, so zero, infinity, NaN and -0 come out as the
// callers expect (the sources are built without floating-point contraction for that reason).
#pragma once

#include <cmath>
#include <cstdint>
#include <xmmintrin.h>

namespace vavizav
{
namespace math
{
    struct alignas(16) float4
    {
        float x, y, z, w;

        float4()
            : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
        float4(float x_, float y_, float z_, float w_)
            : x(x_), y(y_), z(z_), w(w_) {}
        explicit float4(float s)
            : x(s), y(s), z(s), w(s) {}
        explicit float4(__m128 v) { _mm_store_ps(&x, v); }

        __m128 v() const { return _mm_load_ps(&x); }
        float& operator[](int lane) { return (&x)[lane]; }
        float operator[](int lane) const { return (&x)[lane]; }

        static const char* GetTypeString() { return "float4"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
            transfer.Transfer(z, "z");
            transfer.Transfer(w, "w");
        }
    };

    // Translation, rotation quaternion (x, y, z, w), scale; a new one is the identity.
    struct xform
    {
        float4 t;
        float4 q;
        float4 s;

        xform()
            : t(0.0f, 0.0f, 0.0f, 0.0f), q(0.0f, 0.0f, 0.0f, 1.0f), s(1.0f, 1.0f, 1.0f, 1.0f) {}
        xform(const float4& t_, const float4& q_, const float4& s_)
            : t(t_), q(q_), s(s_) {}

        static const char* GetTypeString() { return "xform"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(t, "t");
            transfer.Transfer(q, "q");
            transfer.Transfer(s, "s");
        }
    };

    // Constants whose exact bits matter.
    struct Constants
    {
        static constexpr float kHalfAngleMin = -0x1.921fa6p+0f;   // 0xbfc90fd3
        static constexpr float kHalfAngleMax = 0x1.921fc6p+0f;    // 0x3fc90fe3
        static constexpr float kTanC1 = -0x1.b76a3cp-2f;          // 0xbedbb51e
        static constexpr float kTanC2 = 0x1.3e2cdap-7f;           // 0x3c1f166d
        static constexpr float kTanC3 = -0x1.885306p-4f;          // 0xbdc42983
        static constexpr float kZeroWReplacement = 0x1.0c6f7ap-20f; // 0x358637bd
        static constexpr float kEulerPole = 0x1.ffffbcp-2f;       // 0x3effffde
        static constexpr float kDegToRad = 0x1.1df46ap-6f;        // 0x3c8efa35
        static constexpr float kMaxFloat = 0x1.fffffep+127f;      // 0x7f7fffff
    };

    inline float4 operator+(const float4& a, const float4& b) { return float4(_mm_add_ps(a.v(), b.v())); }
    inline float4 operator-(const float4& a, const float4& b) { return float4(_mm_sub_ps(a.v(), b.v())); }
    inline float4 operator*(const float4& a, const float4& b) { return float4(_mm_mul_ps(a.v(), b.v())); }
    inline float4 operator*(const float4& a, float s) { return float4(_mm_mul_ps(a.v(), _mm_set1_ps(s))); }
    inline float4 operator-(const float4& a) { return float4(_mm_xor_ps(a.v(), _mm_set1_ps(-0.0f))); }

    namespace simd
    {
        template<int Lane>
        inline __m128 SplatLane(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane)); }

        // Sum over four lanes, in every lane.
        inline __m128 Dot4(__m128 a, __m128 b)
        {
            __m128 m = _mm_mul_ps(a, b);
            __m128 s = _mm_add_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
            return _mm_add_ps(s, _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 3, 2)));
        }

        inline __m128 Cross(__m128 a, __m128 b)
        {
            const __m128 aYZX = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
            const __m128 bYZX = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
            const __m128 c = _mm_sub_ps(_mm_mul_ps(a, bYZX), _mm_mul_ps(aYZX, b));
            return _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
        }

        inline __m128 Rsqrt(__m128 x)
        {
            const __m128 half = _mm_set1_ps(0.5f);
            const __m128 threeHalves = _mm_set1_ps(1.5f);
            const __m128 halfX = _mm_mul_ps(x, half);
            __m128 r = _mm_rsqrt_ps(x);
            r = _mm_mul_ps(r, _mm_sub_ps(threeHalves, _mm_mul_ps(_mm_mul_ps(halfX, r), r)));
            r = _mm_mul_ps(r, _mm_sub_ps(threeHalves, _mm_mul_ps(_mm_mul_ps(halfX, r), r)));
            return r;
        }

        inline __m128 Recip(__m128 x)
        {
            const __m128 two = _mm_set1_ps(2.0f);
            const __m128 top = _mm_set1_ps(Constants::kMaxFloat);
            const __m128 bottom = _mm_set1_ps(-Constants::kMaxFloat);
            __m128 r = _mm_min_ps(_mm_max_ps(_mm_rcp_ps(x), bottom), top);
            r = _mm_mul_ps(r, _mm_sub_ps(two, _mm_mul_ps(x, r)));
            r = _mm_min_ps(_mm_max_ps(r, bottom), top);
            return _mm_mul_ps(r, _mm_sub_ps(two, _mm_mul_ps(x, r)));
        }

        inline __m128 Normalize(__m128 v) { return _mm_mul_ps(v, Rsqrt(Dot4(v, v))); }

        inline __m128 QuatMul(__m128 a, __m128 b)
        {
            const __m128 signW = _mm_set_ps(-0.0f, 0.0f, 0.0f, 0.0f);
            const __m128 aw = SplatLane<3>(a);
            __m128 r = _mm_mul_ps(aw, b);
            const __m128 a0 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)); // ax ay az ax
            const __m128 b0 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 3, 3)); // bw bw bw bx
            r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(a0, b0), signW));
            const __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)); // ay az ax ay
            const __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 0, 2)); // bz bx by by
            r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(a1, b1), signW));
            const __m128 a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)); // az ax ay az
            const __m128 b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 2, 1)); // by bz bx bz
            return _mm_sub_ps(r, _mm_mul_ps(a2, b2));
        }

        inline __m128 QuatConj(__m128 q) { return _mm_xor_ps(q, _mm_set_ps(0.0f, -0.0f, -0.0f, -0.0f)); }

        // (2w^2 - 1) v + 2 (u.v) u + 2w (u x v), with q = (u, w); exact for non-unit q too.
        inline __m128 QuatRotate(__m128 q, __m128 v)
        {
            const __m128 u = _mm_and_ps(q, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
            const __m128 w = SplatLane<3>(q);
            const __m128 two = _mm_set1_ps(2.0f);
            const __m128 a = _mm_sub_ps(_mm_mul_ps(two, _mm_mul_ps(w, w)), _mm_set1_ps(1.0f));
            __m128 r = _mm_mul_ps(a, v);
            r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(two, Dot4(u, v)), u));
            return _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(two, w), Cross(u, v)));
        }
    }

    inline float dot(const float4& a, const float4& b) { return _mm_cvtss_f32(simd::Dot4(a.v(), b.v())); }
    inline float4 cross(const float4& a, const float4& b) { return float4(simd::Cross(a.v(), b.v())); }
    inline float4 rsqrt(const float4& x) { return float4(simd::Rsqrt(x.v())); }
    inline float4 recip(const float4& x) { return float4(simd::Recip(x.v())); }
    inline float recip(float x) { return _mm_cvtss_f32(simd::Recip(_mm_set1_ps(x))); }
    inline float rsqrt(float x) { return _mm_cvtss_f32(simd::Rsqrt(_mm_set1_ps(x))); }
    inline float4 normalize(const float4& v) { return float4(simd::Normalize(v.v())); }
    inline float4 quatMul(const float4& a, const float4& b) { return float4(simd::QuatMul(a.v(), b.v())); }
    inline float4 quatConj(const float4& q) { return float4(simd::QuatConj(q.v())); }
    inline float4 quatRotate(const float4& q, const float4& v) { return float4(simd::QuatRotate(q.v(), v.v())); }
    inline float4 quatIdentity() { return float4(0.0f, 0.0f, 0.0f, 1.0f); }
    // +1 or -1 per lane from the sign bit, so -0 counts as negative.
    inline float4 sgn(const float4& v)
    {
        return float4(_mm_or_ps(_mm_and_ps(v.v(), _mm_set1_ps(-0.0f)), _mm_set1_ps(1.0f)));
    }
    // |d| as |d|^2 rsqrt(|d|^2), and exactly 0 for a zero vector.
    inline float length(const float4& d)
    {
        const float squared = dot(d, d);
        return squared == 0.0f ? 0.0f : squared * rsqrt(squared);
    }

    // normalise(w qx, w qy, w qz, qw): the rotation scaled towards the identity.
    inline float4 quatWeight(const float4& q, float w) { return normalize(float4(w * q.x, w * q.y, w * q.z, q.w)); }

    inline float4 abs(const float4& v) { return float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), v.v())); }
    // |magnitude| with the sign bit of sign, per lane.
    inline float4 copySign(const float4& magnitude, const float4& sign)
    {
        const __m128 bit = _mm_set1_ps(-0.0f);
        return float4(_mm_or_ps(_mm_andnot_ps(bit, magnitude.v()), _mm_and_ps(bit, sign.v())));
    }
    inline float4 pow(const float4& base, float w)
    {
        return float4(std::pow(base.x, w), std::pow(base.y, w), std::pow(base.z, w), std::pow(base.w, w));
    }
    // sign(s) |s|^w per lane, the sign from the sign bit (-0 is negative).
    inline float4 signedPow(const float4& s, float w) { return copySign(pow(abs(s), w), s); }

    // The transform raised to the weight: translation scaled, rotation by quatWeight, scale by
    // signedPow.
    inline xform xformWeight(const xform& x, float w) { return xform(x.t * w, quatWeight(x.q, w), signedPow(x.s, w)); }

    // The parent's transform applied to the child's.
    inline xform operator*(const xform& p, const xform& c)
    {
        const __m128 ps = p.s.v();
        const __m128 pq = p.q.v();
        xform r;
        r.t = float4(_mm_add_ps(p.t.v(), simd::QuatRotate(pq, _mm_mul_ps(ps, c.t.v()))));
        r.q = float4(simd::Normalize(simd::QuatMul(pq, c.q.v())));
        r.s = float4(_mm_mul_ps(ps, c.s.v()));
        return r;
    }

    // inverse(p) * g.
    inline xform invMul(const xform& p, const xform& g)
    {
        const __m128 inverseScale = simd::Recip(p.s.v());
        const __m128 conj = simd::QuatConj(p.q.v());
        xform r;
        r.t = float4(_mm_mul_ps(simd::QuatRotate(conj, _mm_sub_ps(g.t.v(), p.t.v())), inverseScale));
        r.q = float4(simd::Normalize(simd::QuatMul(conj, g.q.v())));
        r.s = float4(_mm_mul_ps(g.s.v(), inverseScale));
        return r;
    }
}
}
