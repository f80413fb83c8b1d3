/*
 * Checks the skinning routines in two ways: hand-worked vertices with literal expected floats, and
 * a long double reference that both the vector and the scalar form must match. Each call goes
 * through Skin, which allocates the destination, runs the routine and fails the test if the floats
 * after the last vertex change. The fixture tests share four simple bones whose effect can be
 * followed by hand, while the reference test builds scaled and rotated bones of its own. The last
 * test pins where each form adds the translation, a difference that the tolerances used elsewhere
 * would hide.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/SkinVertices.h"

namespace
{
    const float kSentinel = -12345.0f;

    template<class Record>
    using SkinFunc = void (*)(const Matrix4x4f*, const void*, const void*, const Record*, void*);

    // Runs a skinning routine over packed floats and leaves a sentinel after the destination.
    template<class Record>
    std::vector<float> Skin(SkinFunc<Record> func, const Matrix4x4f* bones, const std::vector<float>& src,
                            const Record* influences)
    {
        // Four spare floats catch a write of up to 16 bytes past the last vertex. The sentinel is
        // copied and not computed, so it can be compared exactly.
        std::vector<float> dst(src.size() + 4, kSentinel);
        func(bones, src.data(), src.data() + src.size(), influences, dst.data());
        for (size_t i = src.size(); i < dst.size(); ++i)
            EXPECT_EQ(kSentinel, dst[i]) << "written past the last vertex";
        dst.resize(src.size());
        return dst;
    }
}

class SkinVerticesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Bones 0 and 1 only move, by 2 along x and by 4 along y, so a normal or tangent that
        // changes under them has wrongly picked up the translation.
        bones[0].SetTranslate(Vector3f(2, 0, 0));
        bones[1].SetTranslate(Vector3f(0, 4, 0));
        bones[2].SetScale(Vector3f(2, 2, 2));
        // Quarter turn about z, then moved up by 1.
        bones[3].SetTR(Vector3f(0, 0, 1), Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    }

    alignas(16) Matrix4x4f bones[4];
};

TEST_F(SkinVerticesTest, OneBoneTransformsPositionNormalAndTangent)
{
    // Position (1, 0, 0), normal (1, 0, 0), tangent (0, 1, 0, -1); second vertex on bone 2.
    const std::vector<float> src = { 1, 0, 0, 1, 0, 0, 0, 1, 0, -1,
                                     1, 2, 3, 0, 1, 0, 1, 0, 0, 1 };
    const int32_t influences[2] = { 3, 2 };
    const std::vector<float> out = Skin<int32_t>(&SkinVertices1BonePosNormalTangent, bones, src, influences);
    // Vertex 0: the tangent (0, 1, 0) turns to (-1, 0, 0) and its w of -1 is carried over. Vertex
    // 1: the scale doubles the position and both directions, but leaves w at 1.
    const std::vector<float> expected = { 0, 1, 1, 0, 1, 0, -1, 0, 0, -1,
                                          2, 4, 6, 0, 2, 0, 2, 0, 0, 1 };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], out[i], 1e-6f) << i;
}

TEST_F(SkinVerticesTest, TwoBonesBlendTheMatrices)
{
    const std::vector<float> src = { 1, 1, 1, 0, 0, 1 };
    const BoneInfluence2 half[1] = { { { 0.5f, 0.5f }, { 0, 1 } } };
    const std::vector<float> out = Skin<BoneInfluence2>(&SkinVertices2BonePosNormal, bones, src, half);
    // Translations (2, 0, 0) and (0, 4, 0) averaged; the normal keeps no translation.
    const std::vector<float> expected = { 2, 3, 1, 0, 0, 1 };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], out[i], 1e-6f) << i;
}

TEST_F(SkinVerticesTest, TwoBonesWithWeightsOneAndZeroEqualOneBone)
{
    const std::vector<float> src = { 0.5f, -1.5f, 2.0f, 0.3f, 0.4f, 0.5f, 1, 0, 0, 1 };
    // With weight 0, bone 2 must add nothing, so bone 3 alone decides the result.
    const BoneInfluence2 two[1] = { { { 1.0f, 0.0f }, { 3, 2 } } };
    const int32_t one[1] = { 3 };
    const std::vector<float> a = Skin<BoneInfluence2>(&SkinVertices2BonePosNormalTangent, bones, src, two);
    const std::vector<float> b = Skin<int32_t>(&SkinVertices1BonePosNormalTangent, bones, src, one);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(b[i], a[i], 1e-6f) << i;
}

TEST_F(SkinVerticesTest, FourBonesAndNoRenormalisation)
{
    const std::vector<float> src = { 1, 0, 0, 0, 1, 0, 1, 0, 0, 1 };
    // Bone 2 is listed twice and its two quarters add up to a half. The weights sum to 1, so the
    // longer normal comes from the scale in bone 2 and shows that directions are not brought back
    // to unit length.
    const BoneInfluence four[1] = { { { 0.25f, 0.25f, 0.25f, 0.25f }, { 0, 1, 2, 2 } } };
    const std::vector<float> out = Skin<BoneInfluence>(&SkinVertices4BonePosNormalTangent, bones, src, four);
    // Matrix: diagonal 0.5 + 0.5 * 2 = 1.5, translation (0.5, 1, 0). Normal and tangent are scaled by 1.5.
    const std::vector<float> expected = { 2.0f, 1.0f, 0.0f, 0, 1.5f, 0, 1.5f, 0, 0, 1 };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], out[i], 1e-6f) << i;
}

TEST_F(SkinVerticesTest, PositionOnlyLayout)
{
    const std::vector<float> src = { 1, 0, 0, 0, 0, 5 };
    const int32_t influences[2] = { 0, 3 };
    const std::vector<float> out = Skin<int32_t>(&SkinVertices1BonePos, bones, src, influences);
    // The second point (0, 0, 5) lies on the axis of the turn, so bone 3 just moves it to z = 6.
    const std::vector<float> expected = { 3, 0, 0, 0, 0, 6 };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], out[i], 1e-6f) << i;
}

namespace
{
    template<class Record>
    struct SkinPair
    {
        SkinFunc<Record> vector;
        SkinFunc<Record> scalar;
        // Floats per vertex: 3, 6 or 10. This is the stride for building the source and must fit
        // the layout of both routines.
        int floats;
    };

    // These overloads give the three record types one interface. A plain int32_t is its own bone
    // index with a weight of 1, so the templates below need no special case for a single bone.
    int32_t BoneOf(int32_t r, int) { return r; }
    long double WeightOf(int32_t, int) { return 1.0L; }
    int32_t BoneOf(const BoneInfluence2& r, int b) { return r.boneIndex[b]; }
    long double WeightOf(const BoneInfluence2& r, int b) { return r.weight[b]; }
    int32_t BoneOf(const BoneInfluence& r, int b) { return r.boneIndex[b]; }
    long double WeightOf(const BoneInfluence& r, int b) { return r.weight[b]; }
    int BonesOf(int32_t) { return 1; }
    int BonesOf(const BoneInfluence2&) { return 2; }
    int BonesOf(const BoneInfluence&) { return 4; }

    // The skinned vertex worked out in long double, independent of either form's summation order.
    template<class Record>
    std::vector<long double> ReferenceSkin(const Matrix4x4f* bones, const std::vector<float>& src,
                                           const std::vector<Record>& influences, int floats)
    {
        std::vector<long double> out(src.size());
        for (size_t v = 0; v < influences.size(); ++v)
        {
            // The matrices are blended first and applied once, which equals the weighted sum of
            // the separately transformed vertices.
            long double m[16] = {};
            for (int b = 0; b < BonesOf(influences[v]); ++b)
                for (int e = 0; e < 16; ++e)
                    m[e] += WeightOf(influences[v], b) * bones[BoneOf(influences[v], b)].m_Data[e];
            const float* in = &src[v * floats];
            long double* o = &out[v * floats];
            for (int r = 0; r < 3; ++r)
            {
                // m is read by columns: elements 0 to 2 are the first column and 12 to 14 the
                // translation, which only the position adds.
                o[r] = m[r] * in[0] + m[r + 4] * in[1] + m[r + 8] * in[2] + m[r + 12];
                // Group 1 is the normal and group 2 the tangent. With 10 floats the test group < 3
                // is needed, since 3 * 3 = 9 is still below 10 and w would be taken for the start
                // of another direction.
                for (int group = 1; group * 3 < floats && group < 3; ++group)
                    o[group * 3 + r] = m[r] * in[group * 3] + m[r + 4] * in[group * 3 + 1] + m[r + 8] * in[group * 3 + 2];
            }
            if (floats == 10)
                o[9] = in[9];
        }
        return out;
    }

    template<class Record>
    void ExpectBothFormsMatchTheReference(const SkinPair<Record>& pair, const Matrix4x4f* bones,
                                          const std::vector<Record>& influences)
    {
        const int count = (int)influences.size();
        std::vector<float> src;
        for (int v = 0; v < count; ++v)
        {
            // The sine gives varied values of both signs between -3 and 3. The directions are
            // therefore not unit length, which does not matter because nothing normalises them.
            for (int f = 0; f < pair.floats; ++f)
                src.push_back(std::sin(0.37f * (float)(v * pair.floats + f)) * 3.0f);
            if (pair.floats == 10)
                src.back() = (v % 2) ? 1.0f : -1.0f;
        }
        const std::vector<long double> expected = ReferenceSkin(bones, src, influences, pair.floats);
        const std::vector<float> a = Skin<Record>(pair.vector, bones, src, influences.data());
        const std::vector<float> b = Skin<Record>(pair.scalar, bones, src, influences.data());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Absolute near zero and relative for large values: an expected 9 allows an error of
            // 1e-4.
            const long double tolerance = 1e-5L * (1.0L + std::fabs(expected[i]));
            EXPECT_NEAR((double)expected[i], a[i], (double)tolerance) << "vector form, float " << i;
            EXPECT_NEAR((double)expected[i], b[i], (double)tolerance) << "scalar form, float " << i;
        }
        if (pair.floats == 10)
        {
            for (int v = 0; v < count; ++v)
            {
                EXPECT_EQ(src[v * 10 + 9], a[v * 10 + 9]) << "tangent w of vertex " << v;
                EXPECT_EQ(src[v * 10 + 9], b[v * 10 + 9]) << "tangent w of vertex " << v;
            }
        }
    }
}

TEST(SkinVertices, BothFormsMatchAnIndependentReference)
{
    alignas(16) Matrix4x4f bones[3];
    // Normalize is needed because the components given are not of unit length: here their squares
    // sum to 0.95.
    bones[0].SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 0.5f));
    bones[1].SetTRS(Vector3f(-4, 0, 1), Normalize(Quaternionf(-0.5f, 0.2f, 0.0f, 0.7f)), Vector3f(3, 3, 3));
    bones[2].SetTRS(Vector3f(0, -1, 7), Normalize(Quaternionf(0.0f, 0.9f, 0.1f, 0.2f)), Vector3f(0.2f, 1, 1));

    const std::vector<int32_t> one = { 0, 2, 1, 1, 0 };
    const std::vector<BoneInfluence2> two = { { { 0.7f, 0.3f }, { 0, 1 } }, { { 0.5f, 0.5f }, { 2, 0 } }, { { 1.0f, 0.0f }, { 1, 2 } } };
    const std::vector<BoneInfluence> four = { { { 0.4f, 0.3f, 0.2f, 0.1f }, { 0, 1, 2, 0 } }, { { 0.25f, 0.25f, 0.25f, 0.25f }, { 2, 2, 1, 0 } } };

    const SkinPair<int32_t> onePairs[] = { { &SkinVertices1BonePos, &SkinVertices1BonePosVfp, 3 },
                                           { &SkinVertices1BonePosNormal, &SkinVertices1BonePosNormalVfp, 6 },
                                           { &SkinVertices1BonePosNormalTangent, &SkinVertices1BonePosNormalTangentVfp, 10 } };
    const SkinPair<BoneInfluence2> twoPairs[] = { { &SkinVertices2BonePos, &SkinVertices2BonePosVfp, 3 },
                                                  { &SkinVertices2BonePosNormal, &SkinVertices2BonePosNormalVfp, 6 },
                                                  { &SkinVertices2BonePosNormalTangent, &SkinVertices2BonePosNormalTangentVfp, 10 } };
    const SkinPair<BoneInfluence> fourPairs[] = { { &SkinVertices4BonePos, &SkinVertices4BonePosVfp, 3 },
                                                  { &SkinVertices4BonePosNormal, &SkinVertices4BonePosNormalVfp, 6 },
                                                  { &SkinVertices4BonePosNormalTangent, &SkinVertices4BonePosNormalTangentVfp, 10 } };
    for (const auto& p : onePairs)
        ExpectBothFormsMatchTheReference(p, bones, one);
    for (const auto& p : twoPairs)
        ExpectBothFormsMatchTheReference(p, bones, two);
    for (const auto& p : fourPairs)
        ExpectBothFormsMatchTheReference(p, bones, four);
}

TEST(SkinVertices, ScalarFormsAddTheTranslationFirst)
{
    // Floats are 8 apart near 1e8: 1e8 + 4 rounds back to 1e8 (ties to even), while 4 + 4 + 1e8 is exact.
    alignas(16) Matrix4x4f bone;
    bone.SetTranslate(Vector3f(1e8f, 0, 0));
    // Element 4 is the factor of y in the resulting x, so x becomes 4 + 4 + 1e8.
    bone.m_Data[4] = 1.0f;
    const std::vector<float> src = { 4, 4, 0 };
    const int32_t influences[1] = { 0 };
    // With the translation first, 1e8 + 4 gives 1e8 again, and so does adding the second 4.
    // Summing the products first would return 1e8 + 8 and fail here.
    EXPECT_EQ(1e8f, Skin<int32_t>(&SkinVertices1BonePosVfp, &bone, src, influences)[0]);
    EXPECT_EQ(1e8f + 8.0f, Skin<int32_t>(&SkinVertices1BonePos, &bone, src, influences)[0]);
}
