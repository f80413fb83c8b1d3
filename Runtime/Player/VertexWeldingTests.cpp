#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/Player/VertexWelding.h"

namespace
{
    struct Welded
    {
        bool merged;
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        std::vector<uint16_t> remap;
    };

    Welded Weld(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
    {
        dynamic_array<Vector3f> p(kMemTempAlloc);
        p.assign(positions.begin(), positions.end());
        dynamic_array<uint16_t> i(kMemTempAlloc);
        i.assign(indices.begin(), indices.end());
        dynamic_array<uint16_t> remap(kMemTempAlloc);
        Welded result;
        result.merged = WeldVertices(p, i, remap);
        result.positions.assign(p.begin(), p.end());
        result.indices.assign(i.begin(), i.end());
        result.remap.assign(remap.begin(), remap.end());
        return result;
    }

    // Bit for bit, so that -0 and 0 are told apart.
    void ExpectSamePositions(const std::vector<Vector3f>& expected, const std::vector<Vector3f>& actual)
    {
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_EQ(0, memcmp(&expected[i], &actual[i], sizeof(Vector3f))) << i;
    }
}

TEST(WeldVertices, MergesEqualPositionsAndRewritesTheTriangles)
{
    Welded welded = Weld({ { 1, 2, 3 }, { 1, 2, 3 }, { 4, 5, 6 } }, { 0, 1, 2 });
    EXPECT_TRUE(welded.merged);
    ExpectSamePositions({ { 1, 2, 3 }, { 4, 5, 6 } }, welded.positions);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 0, 1 }), welded.indices);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 0, 1 }), welded.remap);
}

TEST(WeldVertices, KeepsFirstOccurrencesInOrder)
{
    Welded welded = Weld({ { 7, 0, 0 }, { 1, 0, 0 }, { 7, 0, 0 }, { 2, 0, 0 }, { 1, 0, 0 } }, { 4, 3, 2, 1, 0 });
    EXPECT_TRUE(welded.merged);
    ExpectSamePositions({ { 7, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } }, welded.positions);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 0, 2, 1 }), welded.remap);
    EXPECT_EQ((std::vector<uint16_t>{ 1, 2, 0, 1, 0 }), welded.indices);
}

TEST(WeldVertices, DistinctOrNoPositionsChangeNothing)
{
    Welded none = Weld({}, {});
    EXPECT_FALSE(none.merged);
    EXPECT_TRUE(none.positions.empty());
    EXPECT_TRUE(none.remap.empty());

    Welded distinct = Weld({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }, { 2, 1, 0 });
    EXPECT_FALSE(distinct.merged);
    ExpectSamePositions({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }, distinct.positions);
    EXPECT_EQ((std::vector<uint16_t>{ 2, 1, 0 }), distinct.indices);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2 }), distinct.remap);
}

TEST(WeldVertices, NegativeZeroMergesIntoTheFirstAndNaNNeverMerges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Welded zeros = Weld({ { 0.0f, -0.0f, 1 }, { -0.0f, 0.0f, 1 }, { -0.0f, -0.0f, -0.0f }, { 0, 0, 0 } }, { 0, 1, 2, 3 });
    EXPECT_TRUE(zeros.merged);
    ExpectSamePositions({ { 0.0f, -0.0f, 1 }, { -0.0f, -0.0f, -0.0f } }, zeros.positions);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 0, 1, 1 }), zeros.remap);

    Welded nans = Weld({ { nan, 0, 0 }, { nan, 0, 0 }, { 0, nan, 0 } }, { 0, 1, 2 });
    EXPECT_FALSE(nans.merged);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2 }), nans.remap);
}

TEST(WeldVertices, ManyVerticesMergeByPositionAcrossLongChains)
{
    // Every 500th vertex repeats one of the first 500.
    std::vector<Vector3f> positions;
    for (int i = 0; i < 3000; i++)
        positions.push_back({ (float)(i % 500), (float)(i % 5), 0.5f });
    Welded welded = Weld(positions, { 0, 1000, 2999 });
    EXPECT_TRUE(welded.merged);
    ASSERT_EQ(500u, welded.positions.size());
    for (size_t i = 0; i < positions.size(); i++)
        ASSERT_EQ(i % 500, welded.remap[i]) << i;
    EXPECT_EQ((std::vector<uint16_t>{ 0, 0, 499 }), welded.indices);
}
