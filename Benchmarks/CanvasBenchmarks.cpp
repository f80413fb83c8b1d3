// A canvas's batching of 100 renderers of 4 quads each over 4 materials: the overlap sort, the
// runs of one material, the vertex transform through each entry's matrix, the tint and alpha,
// the quads' indices and the boxes of each batch and of all, into a new batched mesh. Against it,
// the simplest code that does the same work into plain arrays: every entry's overlap depth
// against every earlier one and one sort of the keys, the runs, each vertex transformed and
// tinted, the indices and the boxes; what it lacks is the mesh object and its storage. (The
// earlier baseline only transformed and copied the vertices: it skipped the sort, the runs,
// the indices and the boxes, which the engine is asked for; that loop stays on record.) And the
// rebatch of 1,000, 4,000 and 16,000 one-quad elements, for the record of how the overlap sort,
// which compares every element with every earlier one, grows.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/Canvas/CanvasRenderData.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Renderers/Mesh.h"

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

namespace
{
    // The batch the plain way: arrays for the vertices and indices, and per run its first
    // index, its index count and its box.
    struct PlainRun
    {
        int material, texture;
        uint32_t firstIndex, indexCount;
        Vector3f low, high;
    };

    struct PlainBatch
    {
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors;
        std::vector<Vector2f> uvs;
        std::vector<uint16_t> indices;
        std::vector<PlainRun> runs;
        Vector3f low, high;
    };

    void BatchPlainly(const std::vector<UI::UIRenderEntry>& entries, float alpha, PlainBatch& out)
    {
        struct Key
        {
            int depth, index, material, texture;
        };
        std::vector<Key> keys(entries.size());
        for (size_t i = 0; i < entries.size(); i++)
        {
            const UI::UIRenderEntry& a = entries[i];
            int depth = 0;
            for (size_t j = 0; j < i; j++)
            {
                const UI::UIRenderEntry& b = entries[j];
                if (!(a.rectX + a.rectWidth < b.rectX || b.rectX + b.rectWidth < a.rectX || a.rectY + a.rectHeight < b.rectY ||
                      b.rectY + b.rectHeight < a.rectY))
                    depth = std::max(depth, keys[j].depth + 1);
            }
            keys[i] = Key{ depth, (int)i, entries[i].material, entries[i].texture };
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.depth != b.depth)
                return a.depth < b.depth;
            if (a.material != b.material)
                return a.material < b.material;
            return a.texture < b.texture;
        });

        out.positions.clear();
        out.colors.clear();
        out.uvs.clear();
        out.indices.clear();
        out.runs.clear();
        out.low = Vector3f(INFINITY, INFINITY, INFINITY);
        out.high = Vector3f(-INFINITY, -INFINITY, -INFINITY);
        const int alphaByte = (int)(alpha * 255.0f + 0.5f) & 255;
        for (const Key& key : keys)
        {
            const UI::UIRenderEntry& entry = entries[key.index];
            if (out.runs.empty() || out.runs.back().material != entry.material || out.runs.back().texture != entry.texture)
                out.runs.push_back(PlainRun{ entry.material, entry.texture, (uint32_t)out.indices.size(), 0, Vector3f(INFINITY, INFINITY, INFINITY),
                                             Vector3f(-INFINITY, -INFINITY, -INFINITY) });
            PlainRun& run = out.runs.back();
            const int entryAlpha = (entry.color.a * (alphaByte + 1)) >> 8;
            for (int v = 0; v < entry.vertexCount; v++)
            {
                const UI::UIVertex& vertex = entry.vertices[v];
                const Vector3f p = entry.matrix.MultiplyPoint3(vertex.position);
                out.positions.push_back(p);
                run.low = Vector3f(std::min(run.low.x, p.x), std::min(run.low.y, p.y), std::min(run.low.z, p.z));
                run.high = Vector3f(std::max(run.high.x, p.x), std::max(run.high.y, p.y), std::max(run.high.z, p.z));
                out.colors.push_back(ColorRGBA32((uint8_t)((vertex.color.r * (entry.color.r + 1)) >> 8), (uint8_t)((vertex.color.g * (entry.color.g + 1)) >> 8),
                                                 (uint8_t)((vertex.color.b * (entry.color.b + 1)) >> 8), (uint8_t)((vertex.color.a * (entryAlpha + 1)) >> 8)));
                out.uvs.push_back(vertex.uv);
            }
            for (int q = 0; q < entry.vertexCount / 4; q++)
            {
                const uint16_t base = (uint16_t)(out.positions.size() - (size_t)entry.vertexCount + (size_t)q * 4);
                const uint16_t corners[6] = { base, (uint16_t)(base + 1), (uint16_t)(base + 2), (uint16_t)(base + 2), (uint16_t)(base + 3), base };
                out.indices.insert(out.indices.end(), corners, corners + 6);
                run.indexCount += 6;
            }
        }
        for (const PlainRun& run : out.runs)
        {
            out.low = Vector3f(std::min(out.low.x, run.low.x), std::min(out.low.y, run.low.y), std::min(out.low.z, run.low.z));
            out.high = Vector3f(std::max(out.high.x, run.high.x), std::max(out.high.y, run.high.y), std::max(out.high.z, run.high.z));
        }
    }

    void BatchedMesh_PlainBatch(benchmark::State& state)
    {
        StartEngineOnce();
        BatchScene scene;
        PlainBatch batch;
        // It must make what the engine makes: the same batches, vertices and box.
        UI::CanvasBatchData engine;
        UI::BuildBatchedMesh(scene.entries.data(), scene.entries.size(), 1.0f, false, false, engine, "Bench");
        BatchPlainly(scene.entries, 1.0f, batch);
        if (batch.runs.size() != engine.GetBatchCount() || batch.positions.size() != engine.mesh->GetVertexCount() ||
            batch.high - batch.low != engine.mesh->GetLocalAABB().m_Extent * 2.0f)
        {
            state.SkipWithError("the plain loop does not make the engine's batch");
            return;
        }
        for (auto _ : state)
        {
            BatchPlainly(scene.entries, 1.0f, batch);
            benchmark::DoNotOptimize(batch.positions.data());
            benchmark::DoNotOptimize(batch.indices.data());
            benchmark::ClobberMemory();
        }
        state.counters["batches"] = (double)batch.runs.size();
    }
}

BENCHMARK(BatchedMesh_BuildBatchedMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BatchedMesh_PlainBatch)->Unit(benchmark::kMicrosecond);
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
