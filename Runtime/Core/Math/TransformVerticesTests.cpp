/*
 * Checks the vertex transforms against values worked out by hand, and the table, vector and scalar
 * forms against one another. Two fixtures supply the inputs: a matrix that scales, turns and
 * moves, and a pair of interleaved sprite vertices. The helpers write and read floats at byte
 * offsets, so the tests can spell out packed layouts directly. Destinations start out filled with
 * a sentinel byte, and spare bytes behind the last vertex reveal a store that ran too wide.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/TransformVertices.h"

namespace
{
    const unsigned char kSentinelByte = 0xCD;

    // Works at any byte offset, aligned or not. There is no bounds check, so four bytes must
    // remain from offset on.
    float ReadFloat(const std::vector<unsigned char>& bytes, size_t offset)
    {
        float f;
        std::memcpy(&f, bytes.data() + offset, 4);
        return f;
    }

    // Overwrites existing bytes and never grows the vector, which must already have its full size.
    void WriteFloats(std::vector<unsigned char>& bytes, size_t offset, std::initializer_list<float> values)
    {
        for (float v : values)
        {
            std::memcpy(bytes.data() + offset, &v, 4);
            offset += 4;
        }
    }

    // The tolerance absorbs the rounding of the quarter-turn quaternion. Since offset advances
    // with the values, a failure message names the exact float that differs.
    void ExpectFloatsAt(const std::vector<unsigned char>& bytes, size_t offset, std::initializer_list<float> values)
    {
        for (float v : values)
        {
            EXPECT_NEAR(v, ReadFloat(bytes, offset), 1e-5f) << "byte offset " << offset;
            offset += 4;
        }
    }
}

// The matrix built here sends a point (x, y, z) to (10 - 2y, 20 + 2x, 30 + 2z) and a direction to
// (-2y, 2x, 2z). The expected values in the tests of this fixture follow from these two formulas.
class TransformVerticesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Scale 2, quarter turn about z, moved by (10, 20, 30).
        matrix.SetTRS(Vector3f(10, 20, 30), Quaternionf(0, 0, 0.70710678f, 0.70710678f), Vector3f(2, 2, 2));
    }
    Matrix4x4f matrix;
};

TEST_F(TransformVerticesTest, Stride36PositionNormalAndTwelveBytesCopied)
{
    // Source vertex: position, normal, colour (4 bytes), first coordinates (8 bytes).
    const int stride = 36, count = 2;
    // The channel block is filled with three floats although it stands for a colour and
    // coordinates; the transform copies raw bytes, so their meaning plays no part.
    std::vector<unsigned char> src(stride * count);
    WriteFloats(src, 0, { 1, 0, 0, 1, 0, 0 });
    WriteFloats(src, 24, { 0.25f, 0.5f, 0.75f });
    WriteFloats(src, 36, { 0, 1, 2, 0, 0, 1 });
    WriteFloats(src, 60, { 1.25f, 1.5f, 1.75f });

    // Both forms share one function type, so the same expectations run against the vector and the
    // scalar version.
    for (auto func : { &TransformVerticesPosNormalCopy12, &TransformVerticesPosNormalCopy12Vfp })
    {
        std::vector<unsigned char> dst(36 * count + 16, kSentinelByte);
        // The channel pointer starts 24 bytes in, past position and normal, and then moves by the
        // full stride.
        func(src.data(), src.data() + stride * count, src.data() + 24, matrix, dst.data(), stride);
        ExpectFloatsAt(dst, 0, { 10, 22, 30, 0, 2, 0, 0.25f, 0.5f, 0.75f });
        // Second vertex: (0, 1, 2) goes to (10 - 2, 20 + 0, 30 + 4) = (8, 20, 34), and its normal
        // (0, 0, 1) to (0, 0, 2).
        ExpectFloatsAt(dst, 36, { 8, 20, 34, 0, 0, 2, 1.25f, 1.5f, 1.75f });
        for (size_t i = 36 * count; i < dst.size(); ++i)
            EXPECT_EQ(kSentinelByte, dst[i]) << "byte " << i << " after the last vertex";
    }
}

TEST_F(TransformVerticesTest, TangentGroupReadsItsOwnSource)
{
    const int stride = 28, count = 1;
    std::vector<unsigned char> src(stride * count);
    WriteFloats(src, 0, { 0, 0, 1, 0, 1, 0, 3.5f });
    // Tangents live in a separate buffer but still advance by the common stride, so it is sized at
    // 28 bytes per vertex although a tangent fills just 16.
    std::vector<unsigned char> tangents(stride * count);
    WriteFloats(tangents, 0, { 1, 0, 0, -1 });

    for (auto func : { &TransformVerticesPosNormalTangentCopy4, &TransformVerticesPosNormalTangentCopy4Vfp })
    {
        // A packed vertex here is 12 + 12 + 4 + 16 = 44 bytes, with 8 spare bytes to catch an
        // overrun.
        std::vector<unsigned char> dst(44 + 8, kSentinelByte);
        func(src.data(), src.data() + stride, src.data() + 24, matrix, dst.data(), stride, tangents.data());
        // Position, normal, 4 copied bytes, tangent with w kept; no normalisation of the scaled vectors.
        ExpectFloatsAt(dst, 0, { 10, 20, 32, -2, 0, 0, 3.5f, 0, 2, 0, -1 });
        for (size_t i = 44; i < dst.size(); ++i)
            EXPECT_EQ(kSentinelByte, dst[i]);
    }
}

TEST_F(TransformVerticesTest, PositionGroupWithoutCopy)
{
    const int stride = 16;
    std::vector<unsigned char> src(stride * 2);
    // The 99 after each position is padding within the stride and must not turn up in the output.
    WriteFloats(src, 0, { 1, 1, 1, 99 });
    WriteFloats(src, 16, { 0, 0, 0, 99 });
    std::vector<unsigned char> dst(24 + 4, kSentinelByte);
    // Null channels are allowed because nothing is copied. Position is also the last channel here,
    // so a four-wide store of the second vertex would cover bytes 12 to 27 and destroy the
    // sentinel at byte 24.
    TransformVerticesPosCopy0(src.data(), src.data() + 32, nullptr, matrix, dst.data(), stride);
    ExpectFloatsAt(dst, 0, { 8, 22, 32, 10, 20, 30 });
    EXPECT_EQ(kSentinelByte, dst[24]);
}

namespace
{
    // Packed vertex size of a table entry.
    int PackedSize(int group, int k)
    {
        // Group 2 has the normal as well as the tangent, so entry (2, 1) gives 12 + 12 + 4 + 16 =
        // 44.
        return 12 + (group >= 1 ? 12 : 0) + 4 * k + (group == 2 ? 16 : 0);
    }

    using PlainTransform = void (*)(const void*, const void*, const void*, const Matrix4x4f&, void*, int);
    using TangentTransform = void (*)(const void*, const void*, const void*, const Matrix4x4f&, void*, int, const void*);
}

// Runs the 18 table entries and compares each with its named vector function and that function's
// scalar twin.
TEST_F(TransformVerticesTest, TableAndScalarTwinsAgreeWithNamedVectorForms)
{
    // Indexed by group, then by copy size in the column order of the table, then 0 for the vector
    // and 1 for the scalar form. An entry out of order would compare functions with different
    // layouts.
    const PlainTransform plain[2][6][2] = {
        { { &TransformVerticesPosCopy0, &TransformVerticesPosCopy0Vfp }, { &TransformVerticesPosCopy4, &TransformVerticesPosCopy4Vfp }, { &TransformVerticesPosCopy8, &TransformVerticesPosCopy8Vfp }, { &TransformVerticesPosCopy12, &TransformVerticesPosCopy12Vfp }, { &TransformVerticesPosCopy16, &TransformVerticesPosCopy16Vfp }, { &TransformVerticesPosCopy20, &TransformVerticesPosCopy20Vfp } },
        { { &TransformVerticesPosNormalCopy0, &TransformVerticesPosNormalCopy0Vfp },
          { &TransformVerticesPosNormalCopy4, &TransformVerticesPosNormalCopy4Vfp },
          { &TransformVerticesPosNormalCopy8, &TransformVerticesPosNormalCopy8Vfp },
          { &TransformVerticesPosNormalCopy12, &TransformVerticesPosNormalCopy12Vfp },
          { &TransformVerticesPosNormalCopy16, &TransformVerticesPosNormalCopy16Vfp },
          { &TransformVerticesPosNormalCopy20, &TransformVerticesPosNormalCopy20Vfp } }
    };
    const TangentTransform tangent[6][2] = {
        { &TransformVerticesPosNormalTangentCopy0, &TransformVerticesPosNormalTangentCopy0Vfp },
        { &TransformVerticesPosNormalTangentCopy4, &TransformVerticesPosNormalTangentCopy4Vfp },
        { &TransformVerticesPosNormalTangentCopy8, &TransformVerticesPosNormalTangentCopy8Vfp },
        { &TransformVerticesPosNormalTangentCopy12, &TransformVerticesPosNormalTangentCopy12Vfp },
        { &TransformVerticesPosNormalTangentCopy16, &TransformVerticesPosNormalTangentCopy16Vfp },
        { &TransformVerticesPosNormalTangentCopy20, &TransformVerticesPosNormalTangentCopy20Vfp }
    };

    // Source: position, normal, 20 bytes of channels, tangent; 60 bytes per vertex.
    const int stride = 60, count = 3;
    std::vector<unsigned char> src(stride * count);
    // The sine gives varied values, so mixed-up channels show as differences. It also keeps them
    // finite, which matters because the copied block is compared as floats further down.
    for (size_t i = 0; i < src.size() / 4; ++i)
        WriteFloats(src, i * 4, { std::sin(0.7f * (float)i) * 5.0f });
    // Channels follow the 24 bytes of position and normal, and tangents follow the 20 channel
    // bytes, at 24 + 20 = 44. With a smaller copy size the rest of the channel block is skipped.
    const unsigned char* channels = src.data() + 24;
    const unsigned char* tangents = src.data() + 44;

    for (int group = 0; group < 3; ++group)
    {
        for (int k = 0; k < 6; ++k)
        {
            const int size = PackedSize(group, k);
            // The other two buffers are copied from the first before any transform runs, so the
            // three start out identical.
            std::vector<unsigned char> viaTable(size * count + 8, kSentinelByte), named(viaTable), scalar(viaTable);
            // The tangent pointer is passed for every group; groups 0 and 1 ignore it.
            TransformVerticesTable[group][k](src.data(), src.data() + stride * count, channels, matrix, viaTable.data(), stride, tangents);
            if (group < 2)
            {
                plain[group][k][0](src.data(), src.data() + stride * count, channels, matrix, named.data(), stride);
                plain[group][k][1](src.data(), src.data() + stride * count, channels, matrix, scalar.data(), stride);
            }
            else
            {
                tangent[k][0](src.data(), src.data() + stride * count, channels, matrix, named.data(), stride, tangents);
                tangent[k][1](src.data(), src.data() + stride * count, channels, matrix, scalar.data(), stride, tangents);
            }
            // Table entry and named function run the same template instantiation, so equality is
            // demanded to the byte, spare bytes included. The scalar form may round differently
            // and gets a tolerance below.
            EXPECT_EQ(named, viaTable) << "group " << group << " entry " << k;
            for (size_t i = size * count; i < named.size(); ++i)
                EXPECT_EQ(kSentinelByte, named[i]) << "group " << group << " entry " << k;
            // Every channel size is a multiple of 4, so steps of 4 bytes always land on the start
            // of a value.
            for (size_t off = 0; off + 4 <= (size_t)size * count; off += 4)
            {
                const float a = ReadFloat(named, off), b = ReadFloat(scalar, off);
                // The tolerance grows with the value: 1e-5 near zero, and about 4.1e-4 for a value
                // of 40.
                EXPECT_NEAR(a, b, 1e-5f * (1.0f + std::fabs(a))) << "group " << group << " entry " << k << " byte " << off;
            }
            // The copied block comes through byte for byte.
            for (int v = 0; v < count; ++v)
            {
                const int copyOffset = v * size + 12 + (group >= 1 ? 12 : 0);
                // For k = 0 this compares zero bytes and passes trivially.
                EXPECT_EQ(0, std::memcmp(named.data() + copyOffset, channels + v * stride, 4 * k));
            }
        }
    }
}

class TransformSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two sprite vertices: position then texture coordinates.
        src.resize(40);
        WriteFloats(src, 0, { 1, 2, 0, 0.25f, 0.75f });
        WriteFloats(src, 20, { -1, 0, 3, 1.0f, 0.0f });
    }
    std::vector<unsigned char> src;
    // Four different byte values, so a swapped component order would be noticed.
    const ColorRGBA32 color = ColorRGBA32(10, 20, 30, 40);

    // Looks at single bytes, because the colour has to appear in memory in the order 10, 20, 30,
    // 40.
    void ExpectColorAt(const std::vector<unsigned char>& dst, size_t offset)
    {
        EXPECT_EQ(10, dst[offset]);
        EXPECT_EQ(20, dst[offset + 1]);
        EXPECT_EQ(30, dst[offset + 2]);
        EXPECT_EQ(40, dst[offset + 3]);
    }
};

// With the identity, column 2 is (0, 0, 1) and column 0 is (1, 0, 0), which gives the normal (0,
// 0, -1) and tangent (1, 0, 0, -1) for both vertices. The 52-byte vertex has position at 0, normal
// at 12, colour at 24, coordinates at 28 and tangent at 36.
TEST_F(TransformSpriteTest, IdentityGivesFixedNormalAndTangent)
{
    std::vector<unsigned char> dst(52 * 2 + 4, kSentinelByte);
    TransformSpriteVerticesPosNormalTangent(src.data(), src.data() + 40, Matrix4x4f::identity, dst.data(), color);
    for (int v = 0; v < 2; ++v)
    {
        const size_t base = 52 * v;
        ExpectFloatsAt(dst, base + 12, { 0, 0, -1 });
        ExpectColorAt(dst, base + 24);
        ExpectFloatsAt(dst, base + 36, { 1, 0, 0, -1 });
    }
    ExpectFloatsAt(dst, 0, { 1, 2, 0 });
    ExpectFloatsAt(dst, 28, { 0.25f, 0.75f });
    ExpectFloatsAt(dst, 52, { -1, 0, 3 });
    // Coordinates of the second vertex: 52 + 28 = 80.
    ExpectFloatsAt(dst, 80, { 1.0f, 0.0f });
    for (size_t i = 104; i < dst.size(); ++i)
        EXPECT_EQ(kSentinelByte, dst[i]);
}

// A translation changes only the fourth column, so the normal stays (0, 0, -1) while (1, 2, 0)
// moves to (6, 8, 7).
TEST_F(TransformSpriteTest, TranslationMovesPositionsOnly)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5, 6, 7));
    std::vector<unsigned char> dst(36 * 2 + 4, kSentinelByte);
    TransformSpriteVerticesPosNormal(src.data(), src.data() + 40, m, dst.data(), color);
    ExpectFloatsAt(dst, 0, { 6, 8, 7, 0, 0, -1 });
    ExpectColorAt(dst, 24);
    ExpectFloatsAt(dst, 28, { 0.25f, 0.75f });
    ExpectFloatsAt(dst, 36, { 4, 6, 10, 0, 0, -1 });
    EXPECT_EQ(kSentinelByte, dst[72]);
}

TEST_F(TransformSpriteTest, PositionFormsAndScalarTwin)
{
    Matrix4x4f m;
    // Sends (x, y, z) to (1 - 2y, 2x, 2z), so (1, 2, 0) becomes (-3, 2, 0) and (-1, 0, 3) becomes
    // (1, -2, 6).
    m.SetTRS(Vector3f(1, 0, 0), Quaternionf(0, 0, 0.70710678f, 0.70710678f), Vector3f(2, 2, 2));
    std::vector<unsigned char> vector(24 * 2 + 4, kSentinelByte), scalar(vector);
    TransformSpriteVerticesPos(src.data(), src.data() + 40, m, vector.data(), color);
    // The coordinate pointer 12 bytes in and the stride of 20 make the scalar form read the same
    // interleaved vertices.
    TransformSpriteVerticesPosVfp(src.data(), src.data() + 40, src.data() + 12, m, scalar.data(), 20, color);
    ExpectFloatsAt(vector, 0, { -3, 2, 0 });
    ExpectColorAt(vector, 12);
    // This run of five floats crosses a vertex boundary: two coordinates at 16, then the second
    // position from byte 24.
    ExpectFloatsAt(vector, 16, { 0.25f, 0.75f, 1, -2, 6 });
    ExpectColorAt(vector, 36);
    ExpectFloatsAt(vector, 40, { 1.0f, 0.0f });
    EXPECT_EQ(kSentinelByte, vector[48]);
    for (size_t off = 0; off < 48; off += 4)
        EXPECT_NEAR(ReadFloat(vector, off), ReadFloat(scalar, off), 1e-5f) << off;
    EXPECT_EQ(kSentinelByte, scalar[48]);
}

TEST_F(TransformSpriteTest, ScaledRotatedNormalIsNegatedThirdColumn)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(0, 0, 0), Quaternionf(0.70710678f, 0, 0, 0.70710678f), Vector3f(3, 3, 3));
    std::vector<unsigned char> dst(52 * 2, kSentinelByte);
    TransformSpriteVerticesPosNormalTangent(src.data(), src.data() + 40, m, dst.data(), color);
    // Column 2 of a quarter turn about x, scaled by 3, is (0, -3, 0); column 0 is (3, 0, 0).
    ExpectFloatsAt(dst, 12, { 0, 3, 0 });
    // The length of 3 survives in both vectors, which shows that neither is normalised.
    ExpectFloatsAt(dst, 36, { 3, 0, 0, -1 });
}
