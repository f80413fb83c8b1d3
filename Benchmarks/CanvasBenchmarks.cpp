// A canvas's batching of 100 renderers of 4 quads each over 4 materials (the overlap sort, the
// runs of one material, the vertex transform through each entry's matrix, the tint and alpha,
// the new batched mesh) against the simplest loop that transforms and copies the same vertices
// into one array. And the rebatch of 1,000, 4,000 and 16,000 one-quad elements, for the record
// of how the overlap sort, which compares every element with every earlier one, grows.
#include <benchmark/benchmark.h>
#include <vector>
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/Canvas/CanvasRenderData.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
    enum
    {
        kRenderers = 100,
        kQuadsPerRenderer = 4,
        kMaterials = 4,
        kVerticesPerRenderer = kQuadsPerRenderer * 4
    };

    // Renderers on a 10 x 10 grid, apart from each other, materials in turn.
    struct BatchScene
    {
        std::vector<UI::UIVertex> vertices;
        std::vector<UI::UIRenderEntry> entries;

        BatchScene()
        {
            for (int q = 0; q < kQuadsPerRenderer; q++)
            {
                const float x = (float)q * 2.0f;
                const Vector3f corners[4] = { Vector3f(x, 0, 0), Vector3f(x, 1, 0), Vector3f(x + 1, 1, 0), Vector3f(x + 1, 0, 0) };
                for (const Vector3f& corner : corners)
                    vertices.push_back(UI::UIVertex{ corner, ColorRGBA32(200, 150, 100, 255), Vector2f(corner.x, corner.y) });
            }
            for (int r = 0; r < kRenderers; r++)
            {
                UI::UIRenderEntry entry;
                entry.material = 1000 + r % kMaterials;
                entry.color = ColorRGBA32(255, 200, 100, 255);
                entry.matrix.SetTranslate(Vector3f((float)(r % 10) * 20.0f, (float)(r / 10) * 20.0f, 0.0f));
                entry.boxMinimum = Vector3f(0, 0, 0);
                entry.boxMaximum = Vector3f(kQuadsPerRenderer * 2.0f, 1, 0);
                UI::UpdateRenderEntryRect(entry);
                entry.vertices = vertices.data();
                entry.vertexCount = kVerticesPerRenderer;
                entries.push_back(entry);
            }
        }
    };

    void BatchedMesh_BuildBatchedMesh(benchmark::State& state)
    {
        StartEngineOnce();
        BatchScene scene;
        UI::CanvasBatchData batches;
        for (auto _ : state)
        {
            UI::BuildBatchedMesh(scene.entries.data(), scene.entries.size(), 1.0f, false, false, batches, "Bench");
            benchmark::DoNotOptimize(batches.mesh);
        }
        state.counters["batches"] = (double)batches.GetBatchCount();
    }

    void BatchedMesh_PlainCopy(benchmark::State& state)
    {
        StartEngineOnce();
        BatchScene scene;
        std::vector<UI::UIVertex> out((size_t)kRenderers * kVerticesPerRenderer);
        for (auto _ : state)
        {
            size_t k = 0;
            for (const UI::UIRenderEntry& entry : scene.entries)
            {
                for (int i = 0; i < entry.vertexCount; i++, k++)
                {
                    const UI::UIVertex& v = entry.vertices[i];
                    out[k].position = entry.matrix.MultiplyPoint3(v.position);
                    out[k].color = ColorRGBA32((uint8_t)((v.color.r * entry.color.r) / 255), (uint8_t)((v.color.g * entry.color.g) / 255),
                                               (uint8_t)((v.color.b * entry.color.b) / 255), (uint8_t)((v.color.a * entry.color.a) / 255));
                    out[k].uv = v.uv;
                }
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK(BatchedMesh_BuildBatchedMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BatchedMesh_PlainCopy)->Unit(benchmark::kMicrosecond);

namespace
{
    // Elements of one quad in rows of 100, each overlapping the next in its row (a label on its
    // panel), materials in turn.
    struct RebatchScene
    {
        std::vector<UI::UIVertex> quad;
        std::vector<UI::UIRenderEntry> entries;

        explicit RebatchScene(int count)
        {
            const Vector3f corners[4] = { Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1.5f, 1, 0), Vector3f(1.5f, 0, 0) };
            for (const Vector3f& corner : corners)
                quad.push_back(UI::UIVertex{ corner, ColorRGBA32(255, 255, 255, 255), Vector2f(corner.x, corner.y) });
            for (int i = 0; i < count; i++)
            {
                UI::UIRenderEntry entry;
                entry.material = 1000 + i % kMaterials;
                entry.matrix.SetTranslate(Vector3f((float)(i % 100), (float)(i / 100) * 2.0f, 0.0f));
                entry.boxMinimum = corners[0];
                entry.boxMaximum = corners[2];
                UI::UpdateRenderEntryRect(entry);
                entry.vertices = quad.data();
                entry.vertexCount = 4;
                entries.push_back(entry);
            }
        }
    };

    void Rebatch(benchmark::State& state, int count)
    {
        StartEngineOnce();
        RebatchScene scene(count);
        UI::CanvasBatchData batches;
        for (auto _ : state)
        {
            UI::BuildBatchedMesh(scene.entries.data(), scene.entries.size(), 1.0f, false, false, batches, "Bench");
            benchmark::DoNotOptimize(batches.mesh);
        }
        state.counters["batches"] = (double)batches.GetBatchCount();
    }

    void CanvasRebatch_1000Elements(benchmark::State& state) { Rebatch(state, 1000); }
    void CanvasRebatch_4000Elements(benchmark::State& state) { Rebatch(state, 4000); }
    void CanvasRebatch_16000Elements(benchmark::State& state) { Rebatch(state, 16000); }
}

BENCHMARK(CanvasRebatch_1000Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasRebatch_4000Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasRebatch_16000Elements)->Unit(benchmark::kMillisecond);
