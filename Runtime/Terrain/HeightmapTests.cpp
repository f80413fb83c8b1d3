#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Terrain/TerrainTestFixture.h"

namespace
{
    class HeightmapTest : public TerrainTest
    {
    protected:
        // The whole grid of normalised heights from a formula of the raw sample (x, z).
        template<class Formula>
        static void Fill(Heightmap& map, Formula formula, bool delayLOD = false)
        {
            const int side = map.GetWidth();
            std::vector<float> values((size_t)side * side);
            for (int z = 0; z < side; z++)
                for (int x = 0; x < side; x++)
                    values[(size_t)z * side + x] = (float)formula(x, z) / 32766.0f;
            map.SetHeights(0, 0, side, side, values.data(), delayLOD);
        }
    };
}

TEST(HeightmapResolutionTest, AdjustedSizesFollowTheLevelRuleUpToTheCap)
{
    const struct
    {
        int first, last, side;
    } ranges[] = {
        { -40, 50, 33 },     { 51, 84, 65 },       { 85, 152, 129 },     { 153, 288, 257 },
        { 289, 560, 513 },   { 561, 1104, 1025 },  { 1105, 2192, 2049 }, { 2193, 5000, 4097 },
        { 100000, 100100, 4097 }, { std::numeric_limits<int>::max() - 100, std::numeric_limits<int>::max(), 4097 },
    };
    for (const auto& range : ranges)
    {
        for (int r = range.first; r <= range.last && r >= range.first; r++)
            ASSERT_EQ(range.side, Heightmap::GetAdjustedSize(r)) << r;
    }
    EXPECT_EQ(1025, Heightmap::GetAdjustedSize(600));
    EXPECT_EQ(513, Heightmap::GetAdjustedSize(514));
}

TEST_F(HeightmapTest, SetResolutionClearsEverythingSizesTheArraysAndTellsUsers)
{
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    Fill(map, [](int x, int z) { return 10 * x + z; });
    Duroz::GameObject* user = MakeListener("user");
    terrain->AddUser(*user);
    const struct
    {
        int resolution, side, levels;
    } cases[] = { { 0, 33, 1 }, { 50, 33, 1 }, { 65, 65, 2 }, { 513, 513, 5 }, { 514, 513, 5 }, { 600, 1025, 6 }, { 9000, 4097, 8 } };
    for (const auto& c : cases)
    {
        HeardTerrainChanges().clear();
        map.SetResolution(c.resolution);
        EXPECT_EQ(c.side, map.GetWidth()) << c.resolution;
        EXPECT_EQ(c.side, map.GetHeight()) << c.resolution;
        EXPECT_EQ(c.levels, map.GetLevels()) << c.resolution;
        const int patches = ((1 << (2 * (c.levels + 1))) - 1) / 3;
        ASSERT_EQ((size_t)c.side * c.side, map.GetRawHeights().size());
        ASSERT_EQ((size_t)patches, map.GetPrecomputedErrors().size());
        ASSERT_EQ((size_t)patches * 2, map.GetMinMaxPatchHeights().size());
        for (int16_t raw : map.GetRawHeights())
            ASSERT_EQ(0, raw);
        for (float e : map.GetPrecomputedErrors())
            ASSERT_EQ(0.0f, e);
        for (float h : map.GetMinMaxPatchHeights())
            ASSERT_EQ(0.0f, h);
        EXPECT_EQ(std::vector<int>{ kTerrainHeightsChanged }, FlagsHeard()) << c.resolution;
        if (c.resolution == 65)
            Fill(map, [](int x, int) { return x; });
    }
}

TEST_F(HeightmapTest, SizeIsScaleTimesCellsAndAResolutionChangeKeepsTheScale)
{
    TerrainData* terrain = MakeTerrain(513);
    Heightmap& map = terrain->GetHeightmap();
    map.SetSize(Vector3f(1000.0f, 600.0f, 1000.0f));
    EXPECT_EQ(Vector3f(1.953125f, 600.0f, 1.953125f), map.GetScale());
    EXPECT_EQ(Vector3f(1000.0f, 600.0f, 1000.0f), map.GetSize());
    EXPECT_EQ(Vector3f(1000.0f, 600.0f, 1000.0f), terrain->GetSize());

    map.SetResolution(257);
    map.SetSize(Vector3f(1000.0f, 600.0f, 1000.0f));
    const Vector3f scale = map.GetScale();
    map.SetResolution(513);
    EXPECT_EQ(scale, map.GetScale());
    EXPECT_EQ(Vector3f(2000.0f, 600.0f, 2000.0f), map.GetSize());
}

TEST_F(HeightmapTest, HeightsAreStoredRawAndClampedAndReadBackNormalised)
{
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    const struct
    {
        float value;
        int raw;
    } cases[] = { { 1.0f, 32766 }, { -0.1f, 0 }, { 1.5f, 32766 }, { 0.5f, 16383 }, { 0.25f, 8192 }, { 0.0f, 0 }, { 1e9f, 32766 } };
    for (const auto& c : cases)
    {
        map.SetHeights(3, 4, 1, 1, &c.value, false);
        EXPECT_EQ(c.raw, map.GetRawHeight(3, 4)) << c.value;
        EXPECT_EQ(c.raw, map.GetRawHeights()[3 * 33 + 4]) << "x major";
        float back = -1.0f;
        map.GetHeights(3, 4, 1, 1, &back);
        EXPECT_EQ((float)c.raw * 3.0519441e-5f, back) << c.value;
    }

    // A block's values are row by row of the block: values[j * width + i] is sample (x + i, y + j).
    const float block[6] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    map.SetHeights(10, 20, 3, 2, block, false);
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 3; i++)
            EXPECT_EQ((int)std::floor(block[j * 3 + i] * 32766.0f + 0.5f), map.GetRawHeight(10 + i, 20 + j)) << i << "," << j;
    float out[6];
    map.GetHeights(10, 20, 3, 2, out);
    for (int k = 0; k < 6; k++)
        EXPECT_NEAR(block[k], out[k], 2e-5f);
}

TEST_F(HeightmapTest, WorldHeightsUseTheScaleOver32766AndClampCoordinates)
{
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    map.SetSize(Vector3f(32.0f, 600.0f, 32.0f));
    Fill(map, [](int x, int z) { return 1000 * x + 7 * z; });
    EXPECT_EQ(12345.0f * (600.0f / 32766.0f), (float)12345 * (600.0f / 32766.0f));
    EXPECT_EQ((float)(1000 * 2 + 7 * 3) * (600.0f / 32766.0f), map.GetHeight(2, 3));
    EXPECT_NE((float)(1000 * 2 + 7 * 3) * (600.0f / 32767.0f), map.GetHeight(2, 3));
    EXPECT_EQ(map.GetHeight(0, 2), map.GetHeight(-5, 2));
    EXPECT_EQ(map.GetHeight(32, 2), map.GetHeight(33 + 3, 2));
    EXPECT_EQ(map.GetHeight(4, 0), map.GetHeight(4, -1));
    EXPECT_EQ(map.GetHeight(4, 32), map.GetHeight(4, 1000));
    EXPECT_EQ(map.GetHeight(32, 32), map.GetInterpolatedHeight(1.0f, 1.0f));
    EXPECT_EQ(map.GetHeight(0, 0), map.GetInterpolatedHeight(0.0f, 0.0f));
}

TEST_F(HeightmapTest, InterpolationCutsEachCellAlongItsRisingDiagonal)
{
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    map.SetSize(Vector3f(32.0f, 32766.0f, 32.0f));
    // Sample (5, 5) raised: in cell (4, 4) only the triangle holding (5, 5) rises, and along the
    // diagonal from (4, 4) to (5, 5) the height grows linearly.
    const float one = 1000.0f / 32766.0f;
    map.SetHeights(5, 5, 1, 1, &one, false);
    const float cell = 1.0f / 32.0f;
    const struct
    {
        float dx, dy, expected;
    } points[] = {
        { 0.5f, 0.5f, 500.0f },   // on the diagonal
        { 0.75f, 0.25f, 250.0f }, // dx > dy: first branch, h00 + dx (h10 - h00) + dy (h11 - h10)
        { 0.25f, 0.75f, 250.0f }, // dy > dx
        { 1.0f, 0.0f, 0.0f },     // corner (5, 4)
        { 0.9f, 0.1f, 100.0f },
    };
    for (const auto& p : points)
        EXPECT_NEAR(p.expected, map.GetInterpolatedHeight((4.0f + p.dx) * cell, (4.0f + p.dy) * cell), 0.05f) << p.dx << "," << p.dy;
    // In the cell beyond (5, 5) along x, cell (5, 4), the raised corner is (5, 5) = (ix, iy + 1):
    // only the dy > dx triangle sees it fully.
    EXPECT_NEAR(750.0f, map.GetInterpolatedHeight((5.0f + 0.0f) * cell, (4.0f + 0.75f) * cell), 0.05f);
}

// Outside 0 .. 1 the border's own heights, on both sides and in the first cell beyond the near
// border too; coordinates that are not finite give the border nearest the finite one, or 0.
TEST_F(HeightmapTest, OutsideTheGridAndNotFiniteGiveBorderHeights)
{
    TerrainData* terrain = MakeTerrain(65);
    Heightmap& map = terrain->GetHeightmap();
    map.SetSize(Vector3f(64.0f, 32766.0f, 64.0f));
    // A ramp along x whose near border is 2.0 high, and a ramp along z for the other axis.
    Fill(map, [](int x, int z) { return 2 + 3 * x + 5 * z; });
    const float cell = 1.0f / 64.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float u, v;
        int x, z;  // the sample whose height is expected
    } points[] = {
        { -0.5f * cell, 0.0f, 0, 0 },
        { -0.999f * cell, 0.0f, 0, 0 },
        { -3.5f * cell, 0.0f, 0, 0 },
        { 0.0f, -0.5f * cell, 0, 0 },
        { -0.5f * cell, -0.25f * cell, 0, 0 },
        { -1e30f, -1e30f, 0, 0 },
        { 1.0f + 0.5f * cell, 1.0f, 64, 64 },
        { 1e30f, 0.0f, 64, 0 },
        { -inf, 0.0f, 0, 0 },
        { inf, 0.0f, 64, 0 },
        { 0.0f, inf, 0, 64 },
        { nan, 0.0f, 0, 0 },
        { 1.0f, nan, 64, 0 },
    };
    for (const auto& p : points)
        EXPECT_EQ(map.GetHeight(p.x, p.z), map.GetInterpolatedHeight(p.u, p.v)) << p.u << ", " << p.v;
    // Half a cell beyond the near border along x, halfway along z between samples 10 and 11.
    EXPECT_NEAR(map.GetHeight(0, 10) + 0.5f * 5.0f, map.GetInterpolatedHeight(-0.5f * cell, 10.5f * cell), 1e-3f);
    for (float u : { nan, inf })
        for (float v : { nan, -inf })
        {
            EXPECT_EQ(0.0f, map.GetInterpolatedHeight(u, v)) << u << ", " << v;
            const Vector3f n = map.GetInterpolatedNormal(u, v);
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        }
    // Normals beyond the near border are the border's.
    EXPECT_EQ(map.GetInterpolatedNormal(0.0f, 0.5f), map.GetInterpolatedNormal(-0.5f * cell, 0.5f));
    const Vector3f n = map.GetInterpolatedNormal(nan, 0.5f);
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
}

TEST_F(HeightmapTest, NormalsAreUpOnFlatGroundAndFortyFiveDegreesOnTheUnitRamp)
{
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    for (float u : { 0.0f, 0.3f, 0.77f, 1.0f })
    {
        EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), map.GetInterpolatedNormal(u, 0.5f));
        EXPECT_EQ(0.0f, map.GetSteepness(u, 0.5f));
    }
    // Raw height x with m_Scale (1, 32766, 1): one world unit up per world unit along x.
    map.SetSize(Vector3f(32.0f, 32766.0f, 32.0f));
    Fill(map, [](int x, int) { return x; });
    for (float u : { 0.25f, 0.5f, 0.6f })
    {
        const Vector3f n = map.GetInterpolatedNormal(u, 0.5f);
        EXPECT_NEAR(-std::sqrt(0.5f), n.x, 1e-5f);
        EXPECT_NEAR(std::sqrt(0.5f), n.y, 1e-5f);
        EXPECT_NEAR(0.0f, n.z, 1e-6f);
        EXPECT_NEAR(45.0f, map.GetSteepness(u, 0.5f), 1e-3f);
    }
}

TEST_F(HeightmapTest, PatchIndicesErrorsAndBoundsFollowTheQuadTree)
{
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    EXPECT_EQ(0, map.GetPatchIndex(0, 0, 0));
    EXPECT_EQ(1, map.GetPatchIndex(1, 0, 0));
    EXPECT_EQ(2, map.GetPatchIndex(0, 1, 0));
    EXPECT_EQ(3, map.GetPatchIndex(1, 1, 0));
    EXPECT_EQ(4, map.GetPatchIndex(0, 0, 1));
    for (float e : map.GetPrecomputedErrors())
        EXPECT_EQ(0.0f, e) << "flat ground";

    map.SetResolution(65);
    EXPECT_EQ(16 + 4 + 1, (int)map.GetPrecomputedErrors().size());
    EXPECT_EQ(1 + 1 * 2 + 16, map.GetPatchIndex(1, 1, 1));
    EXPECT_EQ(20, map.GetPatchIndex(0, 0, 2));

    // One raised sample off every coarse grid: each patch of level 1 and 2 holding it misses it
    // by its whole height; level 0 draws every sample.
    map.SetSize(Vector3f(64.0f, 600.0f, 128.0f));
    const float value = 20000.0f / 32766.0f;
    map.SetHeights(5, 7, 1, 1, &value, false);
    const float h = map.GetHeight(5, 7);
    for (int level = 0; level <= 2; level++)
    {
        const int count = 1 << (2 - level);
        for (int py = 0; py < count; py++)
            for (int px = 0; px < count; px++)
            {
                const bool holds = px == 0 && py == 0;
                EXPECT_EQ(level > 0 && holds ? h : 0.0f, map.GetMaximumHeightError(px, py, level)) << px << py << level;
            }
    }
    // Height ranges come from the patch's own 17 x 17 grid: level 0 sees the sample, level 1
    // steps over it.
    const AABB bounds = map.GetPatchBounds(0, 0, 0);
    EXPECT_EQ(Vector3f(8.0f, h / 2.0f, 16.0f), bounds.m_Center);
    EXPECT_EQ(Vector3f(8.0f, h / 2.0f, 16.0f), bounds.m_Extent);
    const int index = map.GetPatchIndex(0, 0, 0);
    EXPECT_EQ(0.0f, map.GetMinMaxPatchHeights()[2 * index]);
    EXPECT_NEAR(20000.0f / 32766.0f, map.GetMinMaxPatchHeights()[2 * index + 1], 1e-6f);
    const AABB coarse = map.GetPatchBounds(0, 0, 1);
    EXPECT_EQ(Vector3f(16.0f, 0.0f, 32.0f), coarse.m_Center);
    EXPECT_EQ(Vector3f(16.0f, 0.0f, 32.0f), coarse.m_Extent);
    const AABB far = map.GetPatchBounds(3, 3, 0);
    EXPECT_EQ(Vector3f(56.0f, 0.0f, 112.0f), far.m_Center);
    EXPECT_EQ(Vector3f(8.0f, 0.0f, 16.0f), far.m_Extent);

    // A raised sample on the coarse grid of level 1: the fine samples beside it are off by half.
    map.SetResolution(33);
    map.SetSize(Vector3f(32.0f, 600.0f, 32.0f));
    map.SetHeights(8, 8, 1, 1, &value, false);
    EXPECT_NEAR(map.GetHeight(8, 8) / 2.0f, map.GetMaximumHeightError(0, 0, 1), 1e-3f);
}

TEST_F(HeightmapTest, ADelayedWriteMarksTheTouchedPatchesUntilTheyAreRecomputed)
{
    TerrainData* terrain = MakeTerrain(65);
    Heightmap& map = terrain->GetHeightmap();
    Duroz::GameObject* user = MakeListener("user");
    terrain->AddUser(*user);
    HeardTerrainChanges().clear();
    const float values[2] = { 0.5f, 0.25f };
    // Samples (20, 3) and (21, 3): level-0 patches start at 0, 16, 32, 48; those whose start
    // lies within one patch reach (17 samples) of the block are marked.
    map.SetHeights(20, 3, 2, 1, values, true);
    EXPECT_EQ(std::vector<int>{ kTerrainHeightsChangedDelayed }, FlagsHeard());
    std::vector<int> marked;
    for (int i = 0; i < (int)map.GetPrecomputedErrors().size(); i++)
    {
        if (std::isinf(map.GetPrecomputedErrors()[i]))
            marked.push_back(i);
    }
    // Level 0: px 0 (0 + 17 >= 20? no) ... px 1 (16) and px 2? (32 <= 22? no): only px 1 with
    // py 0; py 1 starts at 16 > 3 + 1. Level 1: (0, 0). Level 2: the root.
    const std::vector<int> expected = { map.GetPatchIndex(1, 0, 0), map.GetPatchIndex(0, 0, 1), map.GetPatchIndex(0, 0, 2) };
    EXPECT_EQ(expected, marked);
    // Heights ranges are current even while the errors wait.
    EXPECT_NEAR(0.5f, map.GetMinMaxPatchHeights()[2 * map.GetPatchIndex(1, 0, 0) + 1], 1e-4f);

    // A block starting one sample past a patch's 17-sample reach leaves it alone.
    const float one = 0.1f;
    map.SetHeights(34, 40, 1, 1, &one, true);
    EXPECT_FALSE(std::isinf(map.GetPrecomputedErrors()[map.GetPatchIndex(1, 2, 0)])) << "16 + 17 < 34";
    EXPECT_TRUE(std::isinf(map.GetPrecomputedErrors()[map.GetPatchIndex(2, 2, 0)]));

    dynamic_array<int> recomputed(kMemTempAlloc);
    map.RecomputeInvalidPatches(recomputed);
    std::vector<int> listed(recomputed.begin(), recomputed.end());
    std::vector<int> all;
    for (int i = 0; i < (int)map.GetPrecomputedErrors().size(); i++)
        if (i == expected[0] || i == expected[1] || i == expected[2] || std::find(listed.begin(), listed.end(), i) != listed.end())
            all.push_back(i);
    EXPECT_EQ(all, listed) << "each once, in patch order";
    for (int e : expected)
        EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), e));
    for (float e : map.GetPrecomputedErrors())
        EXPECT_FALSE(std::isinf(e));
    map.RecomputeInvalidPatches(recomputed);
    EXPECT_EQ(0u, recomputed.size());

    HeardTerrainChanges().clear();
    map.SetHeights(0, 0, 1, 1, &one, false);
    EXPECT_EQ(std::vector<int>{ kTerrainHeightsChanged }, FlagsHeard());
}

TEST_F(HeightmapTest, BlocksOutsideTheGridStayInsideTheArray)
{
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    std::vector<float> values(40 * 40, 0.75f);
    // A negative base and an oversized block: every write lands on a sample of the grid.
    map.SetHeights(-50, -50, 40, 40, values.data(), false);
    map.SetHeights(20, 20, 40, 40, values.data(), false);
    std::vector<float> out(40 * 40, -1.0f);
    map.GetHeights(-50, -50, 40, 40, out.data());
    EXPECT_EQ(map.GetRawHeight(0, 0) * 3.0519441e-5f, out[0]);
    map.GetHeights(30, 30, 40, 40, out.data());
    EXPECT_EQ(map.GetRawHeight(32, 32) * 3.0519441e-5f, out.back());
    EXPECT_EQ(24575, map.GetRawHeight(32, 32));
}

TEST(HeightmapPhysicsSampleTest, SamplesCarryTheHeightTheMaterialTwiceAndTheTessellationBit)
{
    EXPECT_EQ(0x038303E8u, Heightmap::MakePhysicsSample(1000, 3));
    const uint32_t wide = Heightmap::MakePhysicsSample(32766, 200);
    EXPECT_EQ(72u, (wide >> 16) & 0x7Fu);
    EXPECT_EQ(72u, (wide >> 24) & 0x7Fu);
    EXPECT_EQ(32766u, wide & 0xFFFFu);
    EXPECT_EQ(1u, (wide >> 23) & 1u);
    EXPECT_EQ(0u, wide >> 31);
}
