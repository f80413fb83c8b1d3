// Interpolated heights on a 513 x 513 heightmap against the same two-triangle formula on a plain
// int16 array, and a whole SetHeights with its errors and ranges for information; the base map of
// four layers against a plain floating-point blend of the same texels.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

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

namespace
{
    const int kBasemapSide = 512;
    const int kLayerSide = 256;
    const int kLayers = 4;

    // A 1000 x 1000 terrain with four 256 x 256 layers tiled every 62.5 units (so one tile
    // covers 32 base-map texels and mip 3 is read), their weights a smooth blend over the
    // 512 alphamap.
    struct SplatScene
    {
        SplatScene()
        {
            StartEngineOnce();
            terrain = CreateTerrainDataFromCode();
            terrain->GetHeightmap().SetSize(Vector3f(1000.0f, 100.0f, 1000.0f));
            std::vector<SplatPrototype> layers(kLayers);
            for (int l = 0; l < kLayers; ++l)
            {
                Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
                texture->InitTexture(kLayerSide, kLayerSide, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, 0);
                std::vector<ColorRGBA32> pixels(size_t(kLayerSide) * kLayerSide);
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = ColorRGBA32(uint8_t(i * 7 + l * 50), uint8_t(i / 256 + l), uint8_t(i % 256), 255);
                texture->SetPixels32(0, pixels.data(), int(pixels.size()));
                texture->RebuildMipMap();
                textures.push_back(texture);
                layers[size_t(l)].texture = PPtr<Texture2D>(texture);
                layers[size_t(l)].tileSize = Vector2f(62.5f, 62.5f);
                layers[size_t(l)].tileOffset = Vector2f(3.0f * float(l), 1.0f);
            }
            SplatDatabase& splats = terrain->GetSplatDatabase();
            splats.SetBaseMapResolution(kBasemapSide);
            splats.SetSplatPrototypes(layers.data(), kLayers);
            const int side = splats.GetAlphamapResolution();
            std::vector<float> weights(size_t(side) * side * kLayers);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    float* w = &weights[(size_t(y) * side + size_t(x)) * kLayers];
                    const float a = float(x) / float(side), b = float(y) / float(side);
                    w[0] = (1 - a) * (1 - b), w[1] = a * (1 - b), w[2] = (1 - a) * b, w[3] = a * b;
                }
            splats.SetAlphamaps(0, 0, side, side, weights.data());
        }
        ~SplatScene()
        {
            DestroySingleObject(terrain);
            for (Texture2D* texture : textures)
                DestroySingleObject(texture);
        }
        TerrainData* terrain = nullptr;
        std::vector<Texture2D*> textures;
    };

    void Basemap_SplatDatabase(benchmark::State& state)
    {
        SplatScene scene;
        for (auto _ : state)
        {
            scene.terrain->GetSplatDatabase().RecalculateBasemap(false);
            benchmark::DoNotOptimize(scene.terrain->GetSplatDatabase().GetBasemap()->GetRawImageData());
        }
    }

    // The same blend with the inputs read once beforehand: per texel and layer a floating-point
    // position, floor and modulo into the same mip's pixels, and the weighted sum.
    void Basemap_FloatLoop(benchmark::State& state)
    {
        SplatScene scene;
        SplatDatabase& splats = scene.terrain->GetSplatDatabase();
        const int mip = 3, side = kLayerSide >> mip;
        std::vector<std::vector<ColorRGBA32>> pixels(kLayers, std::vector<ColorRGBA32>(size_t(side) * side));
        for (int l = 0; l < kLayers; ++l)
            scene.textures[size_t(l)]->GetPixels32(mip, pixels[size_t(l)].data());
        dynamic_array<uint8_t> weights(kMemTempAlloc);
        splats.GetSplatWeights(weights);
        const int alphaSide = splats.GetAlphamapResolution();
        const float tiles = 1000.0f / 62.5f;
        std::vector<uint8_t> out(size_t(kBasemapSide) * kBasemapSide * 4);
        for (auto _ : state)
        {
            for (int r = 0; r < kBasemapSide; ++r)
                for (int c = 0; c < kBasemapSide; ++c)
                {
                    const size_t weightIndex = (size_t(r * alphaSide / kBasemapSide) * alphaSide + size_t(c * alphaSide / kBasemapSide)) * kLayers;
                    float sum[3] = { 0, 0, 0 };
                    for (int l = 0; l < kLayers; ++l)
                    {
                        const float u = (float(c) + 0.5f) / kBasemapSide * tiles + tiles * (3.0f * float(l) / 1000.0f);
                        const float v = (float(r) + 0.5f) / kBasemapSide * tiles + tiles * (1.0f / 1000.0f);
                        const int x = int(std::fmod(std::floor(u * float(side)), float(side)));
                        const int y = int(std::fmod(std::floor(v * float(side)), float(side)));
                        const ColorRGBA32 p = pixels[size_t(l)][size_t(y) * side + size_t(x)];
                        const float w = float(weights[weightIndex + size_t(l)]) / 256.0f;
                        sum[0] += w * p.r, sum[1] += w * p.g, sum[2] += w * p.b;
                    }
                    uint8_t* o = &out[(size_t(r) * kBasemapSide + size_t(c)) * 4];
                    o[0] = uint8_t(sum[0]), o[1] = uint8_t(sum[1]), o[2] = uint8_t(sum[2]), o[3] = 0;
                }
            benchmark::DoNotOptimize(out.data());
        }
    }
}

namespace
{
    const int kPatchSide = 1025;

    // A 1025 x 1025 terrain of rolling hills (5461 patches) under a camera low over one corner,
    // so that patches of every level are drawn.
    struct PatchScene
    {
        PatchScene()
        {
            StartEngineOnce();
            terrain = CreateTerrainDataFromCode();
            Heightmap& map = terrain->GetHeightmap();
            map.SetResolution(kPatchSide);
            map.SetSize(Vector3f(2048.0f, 300.0f, 2048.0f));
            std::vector<float> heights(size_t(kPatchSide) * kPatchSide);
            for (int z = 0; z < kPatchSide; ++z)
                for (int x = 0; x < kPatchSide; ++x)
                    heights[size_t(z) * kPatchSide + size_t(x)] = 0.5f + 0.2f * std::sin(0.21f * float(x)) * std::cos(0.17f * float(z)) + 0.1f * std::sin(0.013f * float(x + z));
            map.SetHeights(0, 0, kPatchSide, kPatchSide, heights.data(), false);
            Duroz::GameObject* holder = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*holder, kClassID_Transform, nullptr);
            holder->QueryComponentExact<Transform>()->SetPosition(Vector3f(300.0f, 250.0f, 300.0f));
            camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
            camera->SetFov(60.0f);
            camera->SetNear(0.3f);
            gameObjects.push_back(holder);
            // The shaders the splat materials look up, as the player's data has them.
            mapper = static_cast<ScriptMapper*>(CreateObjectFromClassID(kClassID_ScriptMapper, 0, kMemBaseObject, kCreateObjectDefault));
            savedMapper = GetManagerFromContext(ManagerContext::kScriptMapper);
            SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
            const char* const names[] = { "Diffuse", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass" };
            for (const char* name : names)
            {
                Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
                shader->SetScript(core::string((std::string("Shader \"") + name + "\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} _Control (\"C\", 2D) = \"red\" {} _Splat0 (\"S\", 2D) = \"white\" {} } SubShader { Tags { \"SplatCount\"=\"4\" } Pass { } } }").c_str()));
                mapper->AddShader(*shader, name);
                shaders.push_back(shader);
            }
            renderer = new TerrainPatchRenderer(PPtr<TerrainData>(terrain), Vector3f(0.0f, 0.0f, 0.0f), -1);
        }
        ~PatchScene()
        {
            camera->GetIntermediateRenderers().Clear(0);
            delete renderer;
            DestroyGameObjects(gameObjects);
            DestroySingleObject(terrain);
            SetManagerPtrInContext(ManagerContext::kScriptMapper, savedMapper);
            for (Shader* shader : shaders)
                DestroySingleObject(shader);
            DestroySingleObject(mapper);
        }
        ScriptMapper* mapper = nullptr;
        Object* savedMapper = nullptr;
        std::vector<Shader*> shaders;
        TerrainData* terrain = nullptr;
        Camera* camera = nullptr;
        TerrainPatchRenderer* renderer = nullptr;
        std::vector<Duroz::GameObject*> gameObjects;
    };

    void PatchFrame_TerrainPatchRenderer(benchmark::State& state)
    {
        PatchScene scene;
        for (auto _ : state)
        {
            scene.renderer->ChooseLevels(*scene.camera, 0, 5.0f, 1000.0f);
            scene.renderer->EnforceNeighborLevels();
            scene.renderer->SubmitPatches(scene.camera, 0, true, nullptr);
            scene.camera->GetIntermediateRenderers().Clear(0);
        }
    }

    // The same squared distances and states over a plain array of the same bounds and errors,
    // walked recursively.
    struct PlainNode
    {
        AABB bounds;
        float error;
        int state;
    };

    void PlainMark(std::vector<PlainNode>& nodes, const std::vector<int>& levelStart, int levels, int x, int z, int level, const Vector3f& eye, float scale)
    {
        PlainNode& node = nodes[size_t(levelStart[size_t(level)] + x + z * (1 << (levels - level)))];
        const float distanceSqr = AABB::CalculateSqrDistance(eye, node.bounds);
        const float reach = node.error * scale;
        if (distanceSqr > reach * reach || level == 0)
        {
            node.state = 2;
            return;
        }
        node.state = 1;
        for (int i = 0; i < 4; ++i)
            PlainMark(nodes, levelStart, levels, 2 * x + (i & 1), 2 * z + (i >> 1), level - 1, eye, scale);
    }

    void PatchFrame_PlainWalk(benchmark::State& state)
    {
        PatchScene scene;
        const Heightmap& map = scene.terrain->GetHeightmap();
        const int levels = map.GetLevels();
        std::vector<int> levelStart;
        std::vector<PlainNode> nodes(size_t(Heightmap::GetTotalPatchCount(levels)));
        for (int level = 0; level <= levels; ++level)
        {
            levelStart.push_back(Heightmap::PatchIndex(0, 0, level, levels));
            const int side = 1 << (levels - level);
            for (int z = 0; z < side; ++z)
                for (int x = 0; x < side; ++x)
                {
                    PlainNode& node = nodes[size_t(Heightmap::PatchIndex(x, z, level, levels))];
                    node.bounds = map.GetPatchBounds(x, z, level);
                    node.error = map.GetMaximumHeightError(x, z, level);
                }
        }
        scene.renderer->ChooseLevels(*scene.camera, 0, 5.0f, 1000.0f);
        const float scale = scene.renderer->GetErrorScale();
        const Vector3f eye = scene.camera->GetPosition();
        for (auto _ : state)
        {
            PlainMark(nodes, levelStart, levels, 0, 0, levels, eye, scale);
            benchmark::DoNotOptimize(nodes.data());
        }
    }
}

BENCHMARK(InterpolatedHeights_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(InterpolatedHeights_PlainArray)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSetHeights_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSetHeights_CopyIntoSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(Basemap_SplatDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(Basemap_FloatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchFrame_TerrainPatchRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(PatchFrame_PlainWalk)->Unit(benchmark::kMicrosecond);
