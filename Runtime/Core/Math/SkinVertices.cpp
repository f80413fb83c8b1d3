/*
 * Skins a run of packed vertices: for each one it blends the bone matrices named by its influence
 * record and transforms position, normal and tangent by the result. Templates fix the bone count
 * and vertex layout at compile time, so the per-vertex branches test constants. Each combination
 * exists in a vector form, which works on whole matrix columns, and a scalar form, which works on
 * single floats. The macro at the end turns the templates into plain named functions.
 */
#include "Runtime/Core/Math/SkinVertices.h"
#include "Runtime/Core/Math/SimdFloat4.h"

#include <cstring>

namespace
{
    // Bone indices and weights of one vertex, whatever the record form.
    template<int Bones>
    struct InfluenceRecord;

    template<>
    struct InfluenceRecord<1>
    {
        using Type = int32_t;
        // With one bone the record is the index itself and the weight is fixed at 1.
        static int32_t Index(const Type& r, int) { return r; }
        static float Weight(const Type&, int) { return 1.0f; }
    };

    template<>
    struct InfluenceRecord<2>
    {
        using Type = BoneInfluence2;
        static int32_t Index(const Type& r, int i) { return r.boneIndex[i]; }
        static float Weight(const Type& r, int i) { return r.weight[i]; }
    };

    template<>
    struct InfluenceRecord<4>
    {
        using Type = BoneInfluence;
        static int32_t Index(const Type& r, int i) { return r.boneIndex[i]; }
        static float Weight(const Type& r, int i) { return r.weight[i]; }
    };

    template<bool Normal, bool Tangent>
    struct Layout
    {
        // Position takes 3 floats, a normal 3 and a tangent 4: position with normal is 24 bytes
        // per vertex, and all three are 40.
        static const int kFloats = 3 + (Normal ? 3 : 0) + (Tangent ? 4 : 0);
        static const int kBytes = kFloats * 4;
    };

    // Copying bytes puts no alignment demand on the source vertices.
    inline void ReadFloats(const unsigned char* p, float* out, int count)
    {
        std::memcpy(out, p, sizeof(float) * count);
    }

    // Takes one influence record per vertex and writes the same layout it reads. The source range
    // must hold whole vertices, because the loop tests only where a vertex starts. Each vertex is
    // read completely before it is written, so dst may equal srcBegin.
    template<int Bones, bool Normal, bool Tangent>
    void SkinVector(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,
                    const typename InfluenceRecord<Bones>::Type* influences, void* dst)
    {
        using Record = InfluenceRecord<Bones>;
        const int kBytes = Layout<Normal, Tangent>::kBytes;
        const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
        const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
        unsigned char* out = static_cast<unsigned char*>(dst);

        while (src < end)
        {
            // Prefetches are hints and do not fault, so running past the end of the source is
            // harmless.
            __builtin_prefetch(src + 256);
            if (Bones == 4)
                __builtin_prefetch(reinterpret_cast<const unsigned char*>(influences) + 256);
            // Unlike the hints above, this really reads influences[1], so it is done only when
            // another vertex follows. On the last vertex src + kBytes equals end and the read is
            // skipped.
            if (src + kBytes < end)
                __builtin_prefetch(bones[Record::Index(influences[1], 0)].m_Data);

            // Blend all 16 elements weight by weight, in index order.
            const typename Record::Type& inf = *influences;
            Float4Columns m = LoadColumns(bones[Record::Index(inf, 0)].m_Data);
            // A single bone is used as loaded, without a multiplication by its weight.
            if (Bones > 1)
            {
                // Weights are used as given and not rescaled. They need to sum to 1: with 0.5 and
                // 0.25, two identical bones would move the vertex by only 0.75 of their
                // translation.
                const float w0 = Record::Weight(inf, 0);
                m.c0 *= w0;
                m.c1 *= w0;
                m.c2 *= w0;
                m.c3 *= w0;
                for (int b = 1; b < Bones; ++b)
                {
                    const Float4Columns bone = LoadColumns(bones[Record::Index(inf, b)].m_Data);
                    const float w = Record::Weight(inf, b);
                    m.c0 += bone.c0 * w;
                    m.c1 += bone.c1 * w;
                    m.c2 += bone.c2 * w;
                    m.c3 += bone.c3 * w;
                }
            }

            float v[10];
            ReadFloats(src, v, Layout<Normal, Tangent>::kFloats);
            float* o = reinterpret_cast<float*>(out);
            float result[10];
            // The position has an implied fourth coordinate of 1, so the translation column c3 is
            // added whole. The brackets fix the order of additions and with it the rounding.
            StoreFloat3(result, ((m.c0 * v[0] + m.c1 * v[1]) + m.c2 * v[2]) + m.c3);
            // Directions leave out c3, since translation must not affect them. They are not
            // renormalised, so a bone that scales by 2 doubles the normal.
            if (Normal)
                StoreFloat3(result + 3, (m.c0 * v[3] + m.c1 * v[4]) + m.c2 * v[5]);
            // The fixed offset 6 relies on a normal coming before the tangent, which holds for
            // every tangent form instantiated below.
            if (Tangent)
            {
                StoreFloat3(result + 6, (m.c0 * v[6] + m.c1 * v[7]) + m.c2 * v[8]);
                // The fourth tangent float is not a direction component and passes through
                // unchanged.
                result[9] = v[9];
            }
            // Only kBytes are copied, so the unused tail of result never reaches the output.
            std::memcpy(o, result, kBytes);

            src += kBytes;
            out += kBytes;
            ++influences;
        }
    }

    // Scalar twin: one float at a time; the position starts from the translation, so its last bits
    // may differ from the vector form's.
    template<int Bones, bool Normal, bool Tangent>
    void SkinScalar(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,
                    const typename InfluenceRecord<Bones>::Type* influences, void* dst)
    {
        using Record = InfluenceRecord<Bones>;
        const int kBytes = Layout<Normal, Tangent>::kBytes;
        const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
        const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
        unsigned char* out = static_cast<unsigned char*>(dst);

        while (src < end)
        {
            __builtin_prefetch(src + 1024);

            const typename Record::Type& inf = *influences;
            float m[16];
            // Works on a copy because the weights are applied in place and the bone array is
            // shared by all vertices.
            std::memcpy(m, bones[Record::Index(inf, 0)].m_Data, sizeof(m));
            if (Bones > 1)
            {
                const float w0 = Record::Weight(inf, 0);
                for (int e = 0; e < 16; ++e)
                    m[e] *= w0;
                for (int b = 1; b < Bones; ++b)
                {
                    const float* bone = bones[Record::Index(inf, b)].m_Data;
                    const float w = Record::Weight(inf, b);
                    for (int e = 0; e < 16; ++e)
                        m[e] += bone[e] * w;
                }
            }

            float v[10];
            ReadFloats(src, v, Layout<Normal, Tangent>::kFloats);
            float result[10];
            // Element r + 4 * c is row r of column c, so m[r + 12] is the translation. Row 3 is
            // blended but not used.
            for (int r = 0; r < 3; ++r)
                result[r] = ((m[r + 12] + m[r] * v[0]) + m[r + 4] * v[1]) + m[r + 8] * v[2];
            if (Normal)
            {
                for (int r = 0; r < 3; ++r)
                    result[3 + r] = (m[r] * v[3] + m[r + 4] * v[4]) + m[r + 8] * v[5];
            }
            if (Tangent)
            {
                for (int r = 0; r < 3; ++r)
                    result[6 + r] = (m[r] * v[6] + m[r + 4] * v[7]) + m[r + 8] * v[8];
                result[9] = v[9];
            }
            std::memcpy(out, result, kBytes);

            src += kBytes;
            out += kBytes;
            ++influences;
        }
    }
}

// Each use defines two functions: (2, Pos, ...) yields SkinVertices2BonePos, which runs the vector
// form, and SkinVertices2BonePosVfp, which runs the scalar one. RECORD must be the type
// InfluenceRecord names for that bone count, or the call does not compile.
#define DUROZ_SKIN_FORMS(BONES, LAYOUT, NORMAL, TANGENT, RECORD)                                              \
    void SkinVertices##BONES##Bone##LAYOUT(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, \
                                           const RECORD* influences, void* dst)                               \
    {                                                                                                         \
        SkinVector<BONES, NORMAL, TANGENT>(bones, srcBegin, srcEnd, influences, dst);                         \
    }                                                                                                         \
    void SkinVertices##BONES##Bone##LAYOUT##Vfp(const Matrix4x4f* bones, const void* srcBegin,                \
                                                const void* srcEnd, const RECORD* influences, void* dst)      \
    {                                                                                                         \
        SkinScalar<BONES, NORMAL, TANGENT>(bones, srcBegin, srcEnd, influences, dst);                         \
    }

// Nine uses cover 1, 2 and 4 bones with three layouts each, making eighteen functions.
DUROZ_SKIN_FORMS(1, Pos, false, false, int32_t)
DUROZ_SKIN_FORMS(1, PosNormal, true, false, int32_t)
DUROZ_SKIN_FORMS(1, PosNormalTangent, true, true, int32_t)
DUROZ_SKIN_FORMS(2, Pos, false, false, BoneInfluence2)
DUROZ_SKIN_FORMS(2, PosNormal, true, false, BoneInfluence2)
DUROZ_SKIN_FORMS(2, PosNormalTangent, true, true, BoneInfluence2)
DUROZ_SKIN_FORMS(4, Pos, false, false, BoneInfluence)
DUROZ_SKIN_FORMS(4, PosNormal, true, false, BoneInfluence)
DUROZ_SKIN_FORMS(4, PosNormalTangent, true, true, BoneInfluence)
