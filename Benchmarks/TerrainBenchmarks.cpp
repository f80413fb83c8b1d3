// Interpolated heights on a 513 x 513 heightmap against the same two-triangle formula on a plain
// int16 array, and a whole SetHeights with its errors and ranges for information.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "Runtime/Terrain/Heightmap.h"

namespace
{
    const int kSide = 513;
    const int kQueries = 1000000;

    std::vector<float> Samples()
    {
        std::vector<float> heights(size_t(kSide) * kSide);
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z)
                heights[size_t(x) * kSide + size_t(z)] = 0.5f + 0.25f * std::sin(0.05f * float(x)) * std::cos(0.07f * float(z));
        return heights;
    }

    // Spread over the grid, fixed, so both sides read the same cells in the same order.
    struct Queries
    {
        std::vector<float> u;
        std::vector<float> v;
        Queries()
        {
            uint32_t state = 12345u;
            for (int i = 0; i < kQueries; ++i)
            {
                state = state * 1664525u + 1013904223u;
                u.push_back(float(state >> 8) / 16777216.0f);
                state = state * 1664525u + 1013904223u;
                v.push_back(float(state >> 8) / 16777216.0f);
            }
        }
    };

    const Queries& TheQueries()
    {
        static const Queries queries;
        return queries;
    }

    void InterpolatedHeights_Heightmap(benchmark::State& state)
    {
        Heightmap map(nullptr);
        map.SetResolution(kSide);
        const std::vector<float> heights = Samples();
        map.SetHeights(0, 0, kSide, kSide, heights.data(), false);
        const Queries& queries = TheQueries();
        for (auto _ : state)
        {
            float sum = 0.0f;
            for (int i = 0; i < kQueries; ++i)
                sum += map.GetInterpolatedHeight(queries.u[size_t(i)], queries.v[size_t(i)]);
            benchmark::DoNotOptimize(sum);
        }
    }

    void InterpolatedHeights_PlainArray(benchmark::State& state)
    {
        const std::vector<float> heights = Samples();
        std::vector<int16_t> raw(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
            raw[i] = int16_t(std::lround(heights[i] * 32766.0f));
        const float scale = 600.0f / 32766.0f;
        const Queries& queries = TheQueries();
        for (auto _ : state)
        {
            float sum = 0.0f;
            for (int i = 0; i < kQueries; ++i)
            {
                const float fx = queries.u[size_t(i)] * float(kSide - 1);
                const float fy = queries.v[size_t(i)] * float(kSide - 1);
                const int ix = int(fx);
                const int iy = int(fy);
                const float dx = fx - float(ix);
                const float dy = fy - float(iy);
                const int16_t* row = raw.data() + size_t(ix) * kSide + size_t(iy);
                const float h00 = float(row[0]) * scale;
                const float h11 = float(row[kSide + 1]) * scale;
                if (dx > dy)
                {
                    const float h10 = float(row[kSide]) * scale;
                    sum += h00 + dx * (h10 - h00) + dy * (h11 - h10);
                }
                else
                {
                    const float h01 = float(row[1]) * scale;
                    sum += h00 + dy * (h01 - h00) + dx * (h11 - h01);
                }
            }
            benchmark::DoNotOptimize(sum);
        }
    }

    void WholeSetHeights_Heightmap(benchmark::State& state)
    {
        Heightmap map(nullptr);
        map.SetResolution(kSide);
        const std::vector<float> heights = Samples();
        for (auto _ : state)
            map.SetHeights(0, 0, kSide, kSide, heights.data(), false);
    }

    void WholeSetHeights_CopyIntoSamples(benchmark::State& state)
    {
        const std::vector<float> heights = Samples();
        std::vector<int16_t> raw(heights.size());
        for (auto _ : state)
        {
            for (size_t i = 0; i < heights.size(); ++i)
                raw[i] = int16_t(std::lround(heights[i] * 32766.0f));
            benchmark::DoNotOptimize(raw.data());
        }
    }
}

BENCHMARK(InterpolatedHeights_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(InterpolatedHeights_PlainArray)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSetHeights_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSetHeights_CopyIntoSamples)->Unit(benchmark::kMillisecond);
