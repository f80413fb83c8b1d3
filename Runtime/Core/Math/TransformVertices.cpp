/*
 * Multiplies runs of strided vertices by a matrix and writes them out tightly packed, with further
 * channels copied as raw bytes. Two loop templates do the general work, one on four-lane vectors
 * and one on plain floats, and macros stamp named functions out of them for six copy sizes. The
 * table reaches the vector loops by channel group and copy size through a single signature.
 * Sprites have a loop of their own, which takes the colour from an argument and derives normal and
 * tangent from the matrix. Nothing is kept between calls, and no sizes are checked, so the caller
 * must provide a large enough destination.
 */
#include "Runtime/Core/Math/TransformVertices.h"
#include "Runtime/Core/Math/SimdFloat4.h"

#include <cstring>

namespace
{
    using Byte = unsigned char;

    // Copying through memcpy puts no alignment demand on the source, and exactly 12 bytes are
    // read, so a position at the very end of a buffer is fine.
    inline void Read3(const Byte* p, float* out)
    {
        std::memcpy(out, p, sizeof(float) * 3);
    }

    // The flags and the copy size are compile-time constants, so each instantiation has one fixed
    // output layout. A packed vertex takes 12 bytes, plus 12 with Normal, plus CopyBytes, plus 16
    // with Tangent: <true, true, 4> gives 12 + 12 + 4 + 16 = 44. The advances of out below must
    // add up to that sum.
    template<bool Normal, bool Tangent, int CopyBytes>
    void TransformStridedVector(const void* srcBegin, const void* srcEnd, const void* channelSrc, const Matrix4x4f& matrix,
                                void* dst, int stride, const void* tangentSrc)
    {
        const Float4Columns m = LoadColumns(matrix.m_Data);
        const Byte* src = static_cast<const Byte*>(srcBegin);
        const Byte* end = static_cast<const Byte*>(srcEnd);
        const Byte* channels = static_cast<const Byte*>(channelSrc);
        const Byte* tangents = static_cast<const Byte*>(tangentSrc);
        Byte* out = static_cast<Byte*>(dst);

        // An empty range writes nothing. The test looks at the start of a vertex, so srcEnd should
        // be srcBegin plus a whole number of strides, and stride must be positive for the loop to
        // end.
        while (src < end)
        {
            // This is only a hint to the cache; a prefetch beyond the end of the source does not
            // fault.
            __builtin_prefetch(src + 512);
            float v[3];
            Read3(src, v);
            // A channel that another follows is stored four wide: the next one overwrites the
            // fourth lane, so only the last channel of a vertex needs its exact width.
            const float4 position = ((m.c3 + m.c0 * v[0]) + m.c1 * v[1]) + m.c2 * v[2];
            // The smallest follower is 4 copied bytes, which exactly covers the spill at bytes 12
            // to 15. With no follower, a wide store for the final vertex would write 4 bytes past
            // the packed output.
            if (Normal || CopyBytes > 0 || Tangent)
                std::memcpy(out, &position, 16);
            else
                StoreFloat3(reinterpret_cast<float*>(out), position);
            out += 12;
            if (Normal)
            {
                // The normal has no pointer of its own: it must sit directly after the position in
                // the source.
                Read3(src + 12, v);
                // Leaving out c3 keeps the translation away from directions. The result is not
                // renormalised, so a matrix that scales by 2 doubles the length of the normal.
                const float4 normal = (m.c0 * v[0] + m.c1 * v[1]) + m.c2 * v[2];
                if (CopyBytes > 0 || Tangent)
                    std::memcpy(out, &normal, 16);
                else
                    StoreFloat3(reinterpret_cast<float*>(out), normal);
                out += 12;
            }
            // With CopyBytes of 0 the channel pointer is neither read nor advanced, so callers may
            // pass null for it.
            if (CopyBytes > 0)
            {
                std::memcpy(out, channels, CopyBytes);
                out += CopyBytes;
                channels += stride;
            }
            if (Tangent)
            {
                float t[4];
                std::memcpy(t, tangents, sizeof(t));
                // The tangent comes last in the vertex, so it gets the three-wide store. Its w is
                // not part of the transform and is carried over unchanged behind it.
                StoreFloat3(reinterpret_cast<float*>(out), (m.c0 * t[0] + m.c1 * t[1]) + m.c2 * t[2]);
                std::memcpy(out + 12, &t[3], 4);
                out += 16;
                tangents += stride;
            }
            src += stride;
        }
    }

    inline void StoreScalar3(Byte* out, const float* r)
    {
        std::memcpy(out, r, sizeof(float) * 3);
    }

    // Scalar counterpart of the loop above, with the same layout and the same order of additions.
    // Every store here has its exact width, so the order of the writes within a vertex does not
    // matter as it does in the vector form.
    template<bool Normal, bool Tangent, int CopyBytes>
    void TransformStridedScalar(const void* srcBegin, const void* srcEnd, const void* channelSrc, const Matrix4x4f& matrix,
                                void* dst, int stride, const void* tangentSrc)
    {
        float m[16];
        // The loop reads this local copy, so writes through dst cannot alter the matrix midway.
        std::memcpy(m, matrix.m_Data, sizeof(m));
        const Byte* src = static_cast<const Byte*>(srcBegin);
        const Byte* end = static_cast<const Byte*>(srcEnd);
        const Byte* channels = static_cast<const Byte*>(channelSrc);
        const Byte* tangents = static_cast<const Byte*>(tangentSrc);
        Byte* out = static_cast<Byte*>(dst);

        while (src < end)
        {
            __builtin_prefetch(src + 512);
            float v[3], r[3];
            Read3(src, v);
            // The matrix is stored by columns: elements 0, 4 and 8 start the three axes and 12 the
            // translation. With axes (0, 2, 0), (-2, 0, 0), (0, 0, 2) and translation (10, 20,
            // 30), the point (1, 1, 1) becomes (10 - 2, 20 + 2, 30 + 2) = (8, 22, 32).
            for (int i = 0; i < 3; ++i)
                r[i] = ((m[12 + i] + m[i] * v[0]) + m[4 + i] * v[1]) + m[8 + i] * v[2];
            StoreScalar3(out, r);
            out += 12;
            if (Normal)
            {
                Read3(src + 12, v);
                // Same sum without elements 12 to 14, since a direction must not be translated.
                for (int i = 0; i < 3; ++i)
                    r[i] = (m[i] * v[0] + m[4 + i] * v[1]) + m[8 + i] * v[2];
                StoreScalar3(out, r);
                out += 12;
            }
            if (CopyBytes > 0)
            {
                std::memcpy(out, channels, CopyBytes);
                out += CopyBytes;
                channels += stride;
            }
            if (Tangent)
            {
                float t[4];
                std::memcpy(t, tangents, sizeof(t));
                for (int i = 0; i < 3; ++i)
                    r[i] = (m[i] * t[0] + m[4 + i] * t[1]) + m[8 + i] * t[2];
                StoreScalar3(out, r);
                std::memcpy(out + 12, &t[3], 4);
                out += 16;
                tangents += stride;
            }
            src += stride;
        }
    }

    // Source vertices have a fixed 20-byte layout, so there is no stride argument. Output vertices
    // take 24 bytes, 36 with a normal and 52 with normal and tangent.
    template<bool Normal, bool Tangent>
    void TransformSprites(const void* srcBegin, const void* srcEnd, const Matrix4x4f& matrix, void* dst, const ColorRGBA32& color)
    {
        const int kSourceStride = 20;
        const Float4Columns m = LoadColumns(matrix.m_Data);
        // A sprite is flat, so one normal serves the whole run. It equals the matrix applied to
        // the direction (0, 0, -1), and like the tangent it keeps the scale of the matrix.
        const float4 normal = -m.c2;
        float tangent[4] = { matrix.m_Data[0], matrix.m_Data[1], matrix.m_Data[2], -1.0f };
        const Byte* src = static_cast<const Byte*>(srcBegin);
        const Byte* end = static_cast<const Byte*>(srcEnd);
        Byte* out = static_cast<Byte*>(dst);

        while (src < end)
        {
            float v[3];
            Read3(src, v);
            StoreFloat3(reinterpret_cast<float*>(out), ((m.c3 + m.c0 * v[0]) + m.c1 * v[1]) + m.c2 * v[2]);
            out += 12;
            if (Normal)
            {
                StoreFloat3(reinterpret_cast<float*>(out), normal);
                out += 12;
            }
            // The one colour goes into every vertex, followed by the 8 bytes of coordinates that
            // sit after the position in the source.
            std::memcpy(out, &color, 4);
            std::memcpy(out + 4, src + 12, 8);
            out += 12;
            if (Tangent)
            {
                std::memcpy(out, tangent, sizeof(tangent));
                out += 16;
            }
            src += kSourceStride;
        }
    }

    // Gives the table one signature: the position and normal groups ignore the tangent source.
    template<bool Normal, int CopyBytes>
    void TransformEntry(const void* srcBegin, const void* srcEnd, const void* channelSrc, const Matrix4x4f& matrix, void* dst,
                        int stride, const void*)
    {
        // Null is fine for the tangent source because the Tangent = false instantiation never
        // reads it. The tangent functions already have the seven-argument signature and go into
        // the table without this wrapper.
        TransformStridedVector<Normal, false, CopyBytes>(srcBegin, srcEnd, channelSrc, matrix, dst, stride, nullptr);
    }
}

// BYTES is pasted into the function names as well as passed to the template, so it has to be a
// plain literal: (Pos, false, 4) defines TransformVerticesPosCopy4 and
// TransformVerticesPosCopy4Vfp.
#define DUROZ_DEFINE_TRANSFORM_VERTICES(GROUP, NORMAL, BYTES)                                                         \
    void TransformVertices##GROUP##Copy##BYTES(const void* srcBegin, const void* srcEnd, const void* channelSrc,      \
                                               const Matrix4x4f& matrix, void* dst, int stride)                       \
    {                                                                                                                 \
        TransformStridedVector<NORMAL, false, BYTES>(srcBegin, srcEnd, channelSrc, matrix, dst, stride, nullptr);     \
    }                                                                                                                 \
    void TransformVertices##GROUP##Copy##BYTES##Vfp(const void* srcBegin, const void* srcEnd, const void* channelSrc, \
                                                    const Matrix4x4f& matrix, void* dst, int stride)                  \
    {                                                                                                                 \
        TransformStridedScalar<NORMAL, false, BYTES>(srcBegin, srcEnd, channelSrc, matrix, dst, stride, nullptr);     \
    }

// Kept apart from the macro above because these functions take a tangent source as an extra last
// argument.
#define DUROZ_DEFINE_TRANSFORM_VERTICES_TANGENT(BYTES)                                                                  \
    void TransformVerticesPosNormalTangentCopy##BYTES(const void* srcBegin, const void* srcEnd, const void* channelSrc, \
                                                      const Matrix4x4f& matrix, void* dst, int stride,                  \
                                                      const void* tangentSrc)                                           \
    {                                                                                                                   \
        TransformStridedVector<true, true, BYTES>(srcBegin, srcEnd, channelSrc, matrix, dst, stride, tangentSrc);       \
    }                                                                                                                   \
    void TransformVerticesPosNormalTangentCopy##BYTES##Vfp(const void* srcBegin, const void* srcEnd,                    \
                                                           const void* channelSrc, const Matrix4x4f& matrix,            \
                                                           void* dst, int stride, const void* tangentSrc)               \
    {                                                                                                                   \
        TransformStridedScalar<true, true, BYTES>(srcBegin, srcEnd, channelSrc, matrix, dst, stride, tangentSrc);       \
    }

// One use defines six functions: three channel groups, each in a vector and a scalar form.
#define DUROZ_DEFINE_TRANSFORM_GROUPS(BYTES)                \
    DUROZ_DEFINE_TRANSFORM_VERTICES(Pos, false, BYTES)      \
    DUROZ_DEFINE_TRANSFORM_VERTICES(PosNormal, true, BYTES) \
    DUROZ_DEFINE_TRANSFORM_VERTICES_TANGENT(BYTES)

// These sizes correspond to the table columns, where column k copies 4k bytes. A further size
// would need its declarations in the header and a wider table too.
DUROZ_DEFINE_TRANSFORM_GROUPS(0)
DUROZ_DEFINE_TRANSFORM_GROUPS(4)
DUROZ_DEFINE_TRANSFORM_GROUPS(8)
DUROZ_DEFINE_TRANSFORM_GROUPS(12)
DUROZ_DEFINE_TRANSFORM_GROUPS(16)
DUROZ_DEFINE_TRANSFORM_GROUPS(20)

const TransformVerticesFunc TransformVerticesTable[3][6] = {
    { TransformEntry<false, 0>, TransformEntry<false, 4>, TransformEntry<false, 8>, TransformEntry<false, 12>,
      TransformEntry<false, 16>, TransformEntry<false, 20> },
    { TransformEntry<true, 0>, TransformEntry<true, 4>, TransformEntry<true, 8>, TransformEntry<true, 12>,
      TransformEntry<true, 16>, TransformEntry<true, 20> },
    { TransformVerticesPosNormalTangentCopy0, TransformVerticesPosNormalTangentCopy4,
      TransformVerticesPosNormalTangentCopy8, TransformVerticesPosNormalTangentCopy12,
      TransformVerticesPosNormalTangentCopy16, TransformVerticesPosNormalTangentCopy20 },
};

void TransformSpriteVerticesPos(const void* srcBegin, const void* srcEnd, const Matrix4x4f& matrix, void* dst, const ColorRGBA32& color)
{
    TransformSprites<false, false>(srcBegin, srcEnd, matrix, dst, color);
}

void TransformSpriteVerticesPosNormal(const void* srcBegin, const void* srcEnd, const Matrix4x4f& matrix, void* dst, const ColorRGBA32& color)
{
    TransformSprites<true, false>(srcBegin, srcEnd, matrix, dst, color);
}

void TransformSpriteVerticesPosNormalTangent(const void* srcBegin, const void* srcEnd, const Matrix4x4f& matrix, void* dst,
                                             const ColorRGBA32& color)
{
    TransformSprites<true, true>(srcBegin, srcEnd, matrix, dst, color);
}

// Unlike the vector form, this one takes the stride and a separate coordinate pointer. Passing
// srcBegin + 12 and a stride of 20 reproduces the interleaved sprite layout.
void TransformSpriteVerticesPosVfp(const void* srcBegin, const void* srcEnd, const void* uvSrc, const Matrix4x4f& matrix,
                                   void* dst, int stride, const ColorRGBA32& color)
{
    float m[16];
    std::memcpy(m, matrix.m_Data, sizeof(m));
    const Byte* src = static_cast<const Byte*>(srcBegin);
    const Byte* end = static_cast<const Byte*>(srcEnd);
    const Byte* uv = static_cast<const Byte*>(uvSrc);
    Byte* out = static_cast<Byte*>(dst);
    while (src < end)
    {
        float v[3], r[3];
        Read3(src, v);
        for (int i = 0; i < 3; ++i)
            r[i] = ((m[12 + i] + m[i] * v[0]) + m[4 + i] * v[1]) + m[8 + i] * v[2];
        StoreScalar3(out, r);
        // Offsets within the 24-byte output vertex: position at 0, colour at 12, coordinates at
        // 16.
        std::memcpy(out + 12, &color, 4);
        std::memcpy(out + 16, uv, 8);
        out += 24;
        src += stride;
        uv += stride;
    }
}
