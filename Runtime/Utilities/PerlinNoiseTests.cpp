#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Utilities/PerlinNoise.h"

namespace
{
    struct PerlinNoiseReferencePoint
    {
        float x, y;
        double noise;
    };

    float PerlinNoiseTestFloat(uint32_t bits)
    {
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // Tests/Fixtures/perlin_noise_reference.py transcribes the published three-dimensional
    // noise and evaluates it at z = 0.
    std::vector<PerlinNoiseReferencePoint> RunPerlinNoiseReference()
    {
        const std::string command = std::string("/usr/bin/python3 ") + DUROZ_SOURCE_DIR + "/Tests/Fixtures/perlin_noise_reference.py";
        std::vector<PerlinNoiseReferencePoint> points;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return points;
        unsigned x, y;
        double noise;
        while (std::fscanf(pipe, "%x %x %lf", &x, &y, &noise) == 3)
            points.push_back({ PerlinNoiseTestFloat(x), PerlinNoiseTestFloat(y), noise });
        if (pclose(pipe) != 0)
            points.clear();
        return points;
    }
}

TEST(PerlinNoise, MatchesThePublishedNoiseAtZEqualsZero)
{
    const std::vector<PerlinNoiseReferencePoint> points = RunPerlinNoiseReference();
    ASSERT_GT(points.size(), 300u) << "the reference script did not run";
    for (const PerlinNoiseReferencePoint& point : points)
        EXPECT_NEAR(point.noise, PerlinNoise(point.x, point.y), 1e-6) << point.x << ", " << point.y;
}

TEST(PerlinNoise, IsZeroAtLatticePointsMirroredAtBothAxesAndRepeatsEvery256)
{
    const int lattice[][2] = { { 0, 0 }, { 1, 0 }, { 3, 7 }, { -5, 12 }, { 255, 255 }, { 256, 1 }, { 1000, -999 } };
    for (const auto& point : lattice)
        EXPECT_EQ(0.0f, PerlinNoise(float(point[0]), float(point[1]))) << point[0] << ", " << point[1];

    // Binary fractions, so that the shifted coordinates are exact.
    const float samples[][2] = { { 0.5f, 0.5f }, { 3.125f, 7.1875f }, { 10.125f, 0.375f }, { 200.75f, 17.25f } };
    for (const auto& s : samples)
    {
        const float x = s[0], y = s[1];
        const float value = PerlinNoise(x, y);
        EXPECT_NE(0.0f, value);
        EXPECT_EQ(value, PerlinNoise(-x, y));
        EXPECT_EQ(value, PerlinNoise(x, -y));
        EXPECT_EQ(value, PerlinNoise(-x, -y));
        EXPECT_EQ(value, PerlinNoise(x + 256.0f, y));
        EXPECT_EQ(value, PerlinNoise(x, y + 256.0f));
        EXPECT_EQ(value, PerlinNoise(x + 512.0f, y + 768.0f));
    }
}

TEST(PerlinNoise, NonFiniteAndHugeCoordinatesGiveFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(0.0f, PerlinNoise(nan, 1.5f));
    EXPECT_EQ(0.0f, PerlinNoise(1.5f, nan));
    EXPECT_EQ(0.0f, PerlinNoise(infinity, 0.5f));
    EXPECT_EQ(0.0f, PerlinNoise(0.5f, -infinity));
    const float huge[] = { 1e30f, -1e30f, 3e9f, std::numeric_limits<float>::max() };
    for (float value : huge)
    {
        EXPECT_TRUE(std::isfinite(PerlinNoise(value, 0.25f))) << value;
        EXPECT_TRUE(std::isfinite(PerlinNoise(0.25f, value))) << value;
    }
    // Past 2^24 every float is a multiple of 256 steps away from a lattice line.
    EXPECT_EQ(PerlinNoise(0.0f, 0.75f), PerlinNoise(1e30f, 0.75f));
}
