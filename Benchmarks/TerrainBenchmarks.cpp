// Interpolated heights on a 513 x 513 heightmap against the same two-triangle formula on a plain
// int16 array, and a whole SetHeights with its errors and ranges for information; the base map of
// four layers against a plain floating-point blend of the same texels; a detail patch mesh
// against a plain placement loop, and a detail frame for information; a tree frame over 10000
// trees against a plain distance loop.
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
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TreePrefabTestSupport.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Utilities/PerlinNoise.h"
#include <initializer_list>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // 513 samples per side enclose 512 cells per side. The plain loop below scales its coordinates
    // by kSide - 1 for this reason.
    const int kSide = 513;
    const int kQueries = 1000000;

    std::vector<float> Samples()
    {
        // Sample (x, z) is stored at x * 513 + z, and PlainArray indexes its copy the same way.
        // The heights stay between 0.25 and 0.75.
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
            // A linear congruential generator that relies on the wrap of 32-bit unsigned
            // arithmetic. Its low bits repeat after short periods, so the upper 24 are used. A
            // float holds 24 bits exactly, so the result reaches at most 16777215 / 16777216 and
            // stays below 1.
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
        // The resolution is set first, as the heights that follow fill the whole 513 x 513 grid.
        // All of this is done before the timed loop.
        map.SetResolution(kSide);
        const std::vector<float> heights = Samples();
        map.SetHeights(0, 0, kSide, kSide, heights.data(), false);
        const Queries& queries = TheQueries();
        for (auto _ : state)
        {
            float sum = 0.0f;
            for (int i = 0; i < kQueries; ++i)
                sum += map.GetInterpolatedHeight(queries.u[size_t(i)], queries.v[size_t(i)]);
            // Makes the sum count as used, so that the compiler can't drop the loop that computes
            // it.
            benchmark::DoNotOptimize(sum);
        }
    }

    void InterpolatedHeights_PlainArray(benchmark::State& state)
    {
        const std::vector<float> heights = Samples();
        std::vector<int16_t> raw(heights.size());
        // Heights from 0 to 1 become integers from 0 to 32766; 0.5 is stored as 16383. The scale
        // below turns that back into a height of 300 out of 600.
        for (size_t i = 0; i < heights.size(); ++i)
            raw[i] = int16_t(std::lround(heights[i] * 32766.0f));
        const float scale = 600.0f / 32766.0f;
        const Queries& queries = TheQueries();
        for (auto _ : state)
        {
            float sum = 0.0f;
            for (int i = 0; i < kQueries; ++i)
            {
                // The coordinates are below 1, so fx and fy stay below 512 and the cell index is
                // at most 511. That keeps row[kSide + 1], the opposite corner, inside the array
                // without a clamp.
                const float fx = queries.u[size_t(i)] * float(kSide - 1);
                const float fy = queries.v[size_t(i)] * float(kSide - 1);
                const int ix = int(fx);
                const int iy = int(fy);
                const float dx = fx - float(ix);
                const float dy = fy - float(iy);
                // Points to the cell's first corner. One element further is the next sample along
                // y, and kSide elements further is the next along x.
                const int16_t* row = raw.data() + size_t(ix) * kSide + size_t(iy);
                const float h00 = float(row[0]) * scale;
                const float h11 = float(row[kSide + 1]) * scale;
                // The cell's diagonal runs from h00 to h11, and the larger fraction tells the
                // triangle. With dx = 0.75 and dy = 0.25 the result is 0.25 * h00 + 0.5 * h10 +
                // 0.25 * h11. On the diagonal both formulas agree, so it doesn't matter which one
                // takes dx == dy.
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
            // Just the conversion to integer samples, as a lower bound for the SetHeights above,
            // which also has errors and ranges to work out.
            for (size_t i = 0; i < heights.size(); ++i)
                raw[i] = int16_t(std::lround(heights[i] * 32766.0f));
            benchmark::DoNotOptimize(raw.data());
        }
    }
}

namespace
{
    // Basemap_FloatLoop repeats the blend with these same sizes, and its mip and tile numbers
    // follow from them.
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
                // The pattern differs per layer through l, so a blend that mixes up layers would
                // give other colours. The casts to uint8_t wrap the larger values around.
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = ColorRGBA32(uint8_t(i * 7 + l * 50), uint8_t(i / 256 + l), uint8_t(i % 256), 255);
                texture->SetPixels32(0, pixels.data(), int(pixels.size()));
                // SetPixels32 fills mip 0 alone. The smaller mips are derived from it here, and
                // mip 3 is the one Basemap_FloatLoop reads.
                texture->RebuildMipMap();
                textures.push_back(texture);
                layers[size_t(l)].texture = PPtr<Texture2D>(texture);
                layers[size_t(l)].tileSize = Vector2f(62.5f, 62.5f);
                layers[size_t(l)].tileOffset = Vector2f(3.0f * float(l), 1.0f);
            }
            SplatDatabase& splats = terrain->GetSplatDatabase();
            splats.SetBaseMapResolution(kBasemapSide);
            splats.SetSplatPrototypes(layers.data(), kLayers);
            // Asked of the database, so that the weights fit the alphamap it really has.
            const int side = splats.GetAlphamapResolution();
            std::vector<float> weights(size_t(side) * side * kLayers);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    float* w = &weights[(size_t(y) * side + size_t(x)) * kLayers];
                    const float a = float(x) / float(side), b = float(y) / float(side);
                    // Bilinear weights that add up to 1: at a = 0.25 and b = 0.5 they are 0.375,
                    // 0.125, 0.375 and 0.125.
                    w[0] = (1 - a) * (1 - b), w[1] = a * (1 - b), w[2] = (1 - a) * b, w[3] = a * b;
                }
            splats.SetAlphamaps(0, 0, side, side, weights.data());
        }
        ~SplatScene()
        {
            // The terrain goes first, because its layers refer to the textures.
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
        // Mip 3 of a 256-pixel layer is 32 pixels wide. The 512 base map texels cover 1000 / 62.5
        // = 16 tiles, 32 texels to a tile, so one texel steps by one pixel of this mip.
        const int mip = 3, side = kLayerSide >> mip;
        std::vector<std::vector<ColorRGBA32>> pixels(kLayers, std::vector<ColorRGBA32>(size_t(side) * side));
        for (int l = 0; l < kLayers; ++l)
            scene.textures[size_t(l)]->GetPixels32(mip, pixels[size_t(l)].data());
        // Takes the weights as the bytes the database stores, so the loop below blends the same
        // rounded numbers and not the floats the scene was built from.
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
                    // Picks the nearest alphamap sample by integer scaling. With equal resolutions
                    // this is the texel itself, and the factor kLayers skips over the interleaved
                    // weights.
                    const size_t weightIndex = (size_t(r * alphaSide / kBasemapSide) * alphaSide + size_t(c * alphaSide / kBasemapSide)) * kLayers;
                    float sum[3] = { 0, 0, 0 };
                    for (int l = 0; l < kLayers; ++l)
                    {
                        // Samples at the texel's centre and adds the layer's offset in tiles. For
                        // c = 0 and layer 1 this is 0.015625 + 0.048 = 0.063625, which times 32 is
                        // 2.036, so pixel 2 is read.
                        const float u = (float(c) + 0.5f) / kBasemapSide * tiles + tiles * (3.0f * float(l) / 1000.0f);
                        const float v = (float(r) + 0.5f) / kBasemapSide * tiles + tiles * (1.0f / 1000.0f);
                        // The modulo repeats the tile. Positions are not negative here, so fmod
                        // gives an index from 0 to side - 1.
                        const int x = int(std::fmod(std::floor(u * float(side)), float(side)));
                        const int y = int(std::fmod(std::floor(v * float(side)), float(side)));
                        const ColorRGBA32 p = pixels[size_t(l)][size_t(y) * side + size_t(x)];
                        // Weights are scaled by 1 / 256, so a byte of 128 counts as one half and a
                        // byte of 255 as slightly less than one.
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
    // Shaders found by name through a script mapper of their own, as the player's data has them,
    // with the properties the terrain's materials set.
    struct MappedShaders
    {
        // The mapper in the context is read before it is replaced, so that the destructor can put
        // it back.
        MappedShaders()
        {
            StartEngineOnce();
            mapper = static_cast<ScriptMapper*>(CreateObjectFromClassID(kClassID_ScriptMapper, 0, kMemBaseObject, kCreateObjectDefault));
            savedMapper = GetManagerFromContext(ManagerContext::kScriptMapper);
            SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
        }
        ~MappedShaders()
        {
            // The saved mapper is put back first. The context then doesn't point to this scene's
            // mapper when the shaders and the mapper are destroyed.
            SetManagerPtrInContext(ManagerContext::kScriptMapper, savedMapper);
            for (Shader* shader : shaders)
                DestroySingleObject(shader);
            DestroySingleObject(mapper);
        }
        // The shaders are appended in the order of the names. TreeScene relies on this: it takes
        // the last one for its tree material.
        void Map(std::initializer_list<const char*> names)
        {
            for (const char* name : names)
            {
                Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
                // The name is spliced into the shader text and also used for AddShader below, so a
                // lookup finds the shader by the name it declares itself.
                shader->SetScript(core::string((std::string("Shader \"") + name + "\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} _Control (\"C\", 2D) = \"red\" {} _Splat0 (\"S\", 2D) = \"white\" {} _Cutoff (\"A\", Float) = 0.5 } SubShader { Tags { \"SplatCount\"=\"4\" } Pass { } } }").c_str()));
                mapper->AddShader(*shader, name);
                shaders.push_back(shader);
            }
        }
        ScriptMapper* mapper = nullptr;
        Object* savedMapper = nullptr;
        std::vector<Shader*> shaders;
    };

    // 1025 samples enclose 1024 cells. The 5461 patches are 4096 + 1024 + 256 + 64 + 16 + 4 + 1,
    // seven levels from 64 patches a side down to a single one.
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
            // Three waves around 0.5 with amplitudes 0.2 and 0.1 keep the heights between 0.2 and
            // 0.8. Row z, column x is the order here.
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
            shaders.Map({ "Diffuse", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass" });
            renderer = new TerrainPatchRenderer(PPtr<TerrainData>(terrain), Vector3f(0.0f, 0.0f, 0.0f), -1);
        }
        ~PatchScene()
        {
            // The camera's queue is emptied while the patch renderer, the camera and the terrain
            // still exist. The mapped shaders go last, as a member destroyed after this body.
            camera->GetIntermediateRenderers().Clear(0);
            delete renderer;
            DestroyGameObjects(gameObjects);
            DestroySingleObject(terrain);
        }
        MappedShaders shaders;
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
            // The order of a frame is fixed: levels are chosen from the camera, neighbours are
            // then evened out, and the result is submitted. Clearing the list is timed as well and
            // keeps the draws from piling up over the iterations.
            scene.renderer->ChooseLevels(*scene.camera, 0, 5.0f, 1000.0f);
            scene.renderer->EnforceNeighborLevels();
            scene.renderer->SubmitPatches(scene.camera, 0, true, nullptr);
            scene.camera->GetIntermediateRenderers().Clear(0);
        }
    }

    // The same frame's work over a plain array of the same bounds and errors: the same levels
    // chosen by the same squared distances (descendants of a drawn node hidden, the near flag by
    // the basemap distance), the same neighbour balancing (a drawn node beside a hidden one whose
    // parent is hidden splits that parent's drawn ancestor), the same edge masks and state
    // bookkeeping, and one renderer per material pass of every drawn patch, made from the
    // renderer pool with the patch's bounds and queued on the camera's list as the engine's are.
    struct PlainNode
    {
        // State is 0 for hidden, 1 for split into its four children and 2 for drawn. Below a drawn
        // or hidden node everything is hidden, which Hide depends on when it stops early.
        AABB bounds;
        float error;
        int state;
        // The state at the node's last Submit, used there to tell whether the node was drawn
        // before.
        int previous;
        int edgeMask;
        bool near;
    };

    struct PlainFrame
    {
        std::vector<PlainNode> nodes;
        // Index of the first node of each level in the flat node array. Level 0 has the smallest
        // patches and the level numbered levels is the single root.
        std::vector<int> levelStart;
        int levels = 0;
        Vector3f eye;
        float scale = 0.0f;
        float basemapDistanceSqr = 0.0f;

        // Returns null for a position outside the level's grid, which is how callers notice the
        // terrain's border. Inside it, nodes lie row by row: on a level 4 patches wide, (1, 2) is
        // the level's start + 9.
        PlainNode* At(int x, int z, int level)
        {
            const int side = 1 << (levels - level);
            if (level < 0 || level > levels || x < 0 || z < 0 || x >= side || z >= side)
                return nullptr;
            return &nodes[size_t(levelStart[size_t(level)] + x + z * side)];
        }
        // Hides all nodes below the given one but leaves that node alone. A child that is hidden
        // already has nothing visible below it, so its branch is skipped.
        void Hide(int x, int z, int level)
        {
            if (level == 0)
                return;
            for (int i = 0; i < 4; ++i)
            {
                // Bit 0 of i picks the column and bit 1 the row, so i = 3 is the child at (2x + 1,
                // 2z + 1). The other walks number the children the same way.
                PlainNode* child = At(2 * x + (i & 1), 2 * z + (i >> 1), level - 1);
                if (child->state == 0)
                    continue;
                child->state = 0;
                Hide(2 * x + (i & 1), 2 * z + (i >> 1), level - 1);
            }
        }
        // Besides setting the state, this decides between the splat passes and the base map, and
        // hides what was visible below. Without the last step a node that was split in the frame
        // before would be drawn together with its descendants.
        void Draw(int x, int z, int level)
        {
            PlainNode& node = *At(x, z, level);
            node.state = 2;
            node.near = AABB::CalculateSqrDistance(eye, node.bounds) < basemapDistanceSqr;
            Hide(x, z, level);
        }
        // Draws a node if it is farther away than its error allows, and otherwise goes down to its
        // children; level 0 can't split and is drawn. Squares are compared to avoid a root: with
        // error 2 and scale 100 the reach is 200, so a node 250 away is drawn (62500 > 40000) and
        // one 150 away is split.
        void Mark(int x, int z, int level)
        {
            PlainNode& node = *At(x, z, level);
            const float reach = node.error * scale;
            if (AABB::CalculateSqrDistance(eye, node.bounds) > reach * reach || level == 0)
            {
                Draw(x, z, level);
                return;
            }
            node.state = 1;
            for (int i = 0; i < 4; ++i)
                Mark(2 * x + (i & 1), 2 * z + (i >> 1), level - 1);
        }
        // Works on drawn nodes and passes through split ones. It makes sure that drawn patches
        // side by side differ by at most one level, which the edge masks depend on.
        void Balance(int x, int z, int level)
        {
            PlainNode& node = *At(x, z, level);
            if (node.state == 0)
                return;
            if (node.state == 1)
            {
                for (int i = 0; i < 4; ++i)
                    Balance(2 * x + (i & 1), 2 * z + (i >> 1), level - 1);
                return;
            }
            // Left, right, up and down in x and z. Submit uses the same order for the bits of its
            // mask.
            static const int kStep[4][2] = { { -1, 0 }, { 1, 0 }, { 0, 1 }, { 0, -1 } };
            for (const auto& step : kStep)
            {
                const int nx = x + step[0], nz = z + step[1];
                const PlainNode* neighbour = At(nx, nz, level);
                // Nothing to do at the terrain's border, for the root, or when the neighbour is
                // drawn or split: the area beside this node is then at least as fine as the node
                // itself.
                if (neighbour == nullptr || neighbour->state != 0 || level == levels)
                    continue;
                // A hidden neighbour lies under a coarser drawn node. If its parent is the drawn
                // one, the difference is a single level and may stay. If the parent is hidden too,
                // the difference is two or more and the area has to be split.
                if (At(nx / 2, nz / 2, level + 1)->state == 0)
                    SplitAncestor(nx / 2, nz / 2, level + 1);
            }
        }
        // Makes the given node drawn by splitting whatever drawn node covers it. Say a level 0
        // patch touches an area drawn at level 2: the call comes for level 1, the level 2 node is
        // replaced by its four level 1 children, and the difference is down to one.
        void SplitAncestor(int x, int z, int level)
        {
            if (level >= levels)
                return;
            PlainNode& parent = *At(x / 2, z / 2, level + 1);
            // When the parent is hidden as well, the drawn ancestor is higher up. The recursion
            // splits from there downwards until the parent itself is drawn.
            if (parent.state == 0)
                SplitAncestor(x / 2, z / 2, level + 1);
            // A parent that is already split needs no further work, for instance when an earlier
            // step has split it.
            if (parent.state != 2)
                return;
            // Halving and doubling the coordinates leads to the first of the parent's four
            // children, whichever of them was asked for.
            for (int i = 0; i < 4; ++i)
                Draw(2 * (x / 2) + (i & 1), 2 * (z / 2) + (i >> 1), level);
            // The new nodes are finer than the one they replace, so they can in turn be too fine
            // for their own neighbours. Balancing them here carries the split outwards as far as
            // needed.
            for (int i = 0; i < 4; ++i)
                Balance(2 * (x / 2) + (i & 1), 2 * (z / 2) + (i >> 1), level);
            parent.state = 1;
        }
        void Submit(int x, int z, int level, const Matrix4x4f& matrix, Duroz::Material** passes, int passCount, Duroz::Material* basemap, Camera& camera)
        {
            PlainNode& node = *At(x, z, level);
            if (node.state == 1)
            {
                for (int i = 0; i < 4; ++i)
                    Submit(2 * x + (i & 1), 2 * z + (i >> 1), level - 1, matrix, passes, passCount, basemap, camera);
            }
            else if (node.state == 2)
            {
                static const int kStep[4][2] = { { -1, 0 }, { 1, 0 }, { 0, 1 }, { 0, -1 } };
                // A bit is set where the edge needs no adjusting: at the border, or beside a
                // neighbour that is drawn or split at this level. It stays clear where the
                // neighbour is hidden, meaning the area beside is coarser. With just the neighbour
                // at x + 1 coarser the mask is 1 + 4 + 8 = 13.
                int mask = 0;
                for (int d = 0; d < 4; ++d)
                {
                    const PlainNode* neighbour = At(x + kStep[d][0], z + kStep[d][1], level);
                    if (neighbour == nullptr || neighbour->state != 0)
                        mask |= 1 << d;
                }
                // The mask is stored when the node wasn't drawn at its last visit or when its
                // surroundings changed. With a still camera the later frames usually just compare.
                if (node.previous != 2 || mask != node.edgeMask)
                    node.edgeMask = mask;
                // A near patch is queued once for each splat pass, a far one a single time with
                // the base map material.
                for (int pass = 0; pass < (node.near ? passCount : 1); ++pass)
                {
                    // Handed over to the camera's list and not deleted here; the caller clears
                    // that list after each frame.
                    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
                    renderer->Initialize(matrix, nullptr, node.bounds, PPtr<Duroz::Material>(node.near ? passes[pass] : basemap), 0, true, true, 0);
                    camera.GetIntermediateRenderers().Add(renderer, 0);
                }
            }
            node.previous = node.state;
        }
    };

    void PatchFrame_PlainWalk(benchmark::State& state)
    {
        PatchScene scene;
        const Heightmap& map = scene.terrain->GetHeightmap();
        PlainFrame frame;
        frame.levels = map.GetLevels();
        frame.nodes.resize(size_t(Heightmap::GetTotalPatchCount(frame.levels)));
        for (int level = 0; level <= frame.levels; ++level)
        {
            // At computes an index as level start + x + z * side, so PatchIndex has to number the
            // patches of a level in that same way.
            frame.levelStart.push_back(Heightmap::PatchIndex(0, 0, level, frame.levels));
            const int side = 1 << (frame.levels - level);
            for (int z = 0; z < side; ++z)
                for (int x = 0; x < side; ++x)
                {
                    PlainNode& node = frame.nodes[size_t(Heightmap::PatchIndex(x, z, level, frame.levels))];
                    // All nodes start hidden and not drawn before. The first Mark then sets the
                    // states from the root down.
                    node = PlainNode{ map.GetPatchBounds(x, z, level), map.GetMaximumHeightError(x, z, level), 0, 0, 0, false };
                }
        }
        // Run with the arguments of the engine's benchmark before the error scale is read, so that
        // the plain walk compares distances against the same scale.
        scene.renderer->ChooseLevels(*scene.camera, 0, 5.0f, 1000.0f);
        frame.scale = scene.renderer->GetErrorScale();
        frame.eye = scene.camera->GetPosition();
        // The square of the last argument to ChooseLevels, where the splat passes give way to the
        // base map.
        frame.basemapDistanceSqr = 1000.0f * 1000.0f;
        int passCount = 0;
        Duroz::Material** passes = scene.renderer->GetSplatMaterials().GetMaterials(nullptr, passCount);
        Duroz::Material* basemap = scene.renderer->GetSplatMaterials().GetSplatBaseMaterial(nullptr);
        Matrix4x4f matrix;
        matrix.SetTranslate(scene.renderer->GetPosition());
        // The same draws as the engine's frame.
        scene.renderer->EnforceNeighborLevels();
        scene.renderer->SubmitPatches(scene.camera, 0, true, nullptr);
        // The number of draws the engine makes for this camera. The plain frame has to reach the
        // same number, or the two times would describe different work.
        const int engineDraws = scene.camera->GetIntermediateRenderers().GetRendererCount();
        scene.camera->GetIntermediateRenderers().Clear(0);
        bool checked = false;
        for (auto _ : state)
        {
            frame.Mark(0, 0, frame.levels);
            frame.Balance(0, 0, frame.levels);
            frame.Submit(0, 0, frame.levels, matrix, passes, passCount, basemap, *scene.camera);
            // Checked in the first iteration alone. The camera doesn't move, so the later frames
            // repeat it. On a mismatch the loop is left with the list still filled, and the
            // scene's destructor clears it.
            if (!checked)
            {
                checked = true;
                if (scene.camera->GetIntermediateRenderers().GetRendererCount() != engineDraws)
                {
                    state.SkipWithError("the plain frame's draws differ from the engine's");
                    break;
                }
            }
            scene.camera->GetIntermediateRenderers().Clear(0);
        }
    }
}

namespace
{
    // DetailScene and DetailPatchMesh_PlainLoop share these two numbers, so the plain loop places
    // as many instances as the patch holds.
    const int kDetailSamples = 16;
    const int kDetailCount = 8;

    // A 129 x 129 terrain of hills with 4 x 4 detail patches of 16 x 16 samples, patch (1, 1)
    // full of grass at count 8 (2048 instances).
    struct DetailScene
    {
        DetailScene()
        {
            StartEngineOnce();
            terrain = CreateTerrainDataFromCode();
            Heightmap& map = terrain->GetHeightmap();
            map.SetResolution(129);
            map.SetSize(Vector3f(256.0f, 40.0f, 256.0f));
            std::vector<float> heights(size_t(129) * 129);
            for (int z = 0; z < 129; ++z)
                for (int x = 0; x < 129; ++x)
                    heights[size_t(z) * 129 + size_t(x)] = 0.5f + 0.3f * std::sin(0.11f * float(x)) * std::cos(0.09f * float(z));
            map.SetHeights(0, 0, 129, 129, heights.data(), false);
            texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            // A single 8 x 8 image without mips, filled with 64 pixels of one green.
            texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 0);
            texture->SetPixels32(0, std::vector<ColorRGBA32>(64, ColorRGBA32(40, 200, 40, 255)).data(), 64);
            DetailPrototype grass;
            grass.prototypeTexture = PPtr<Texture2D>(texture);
            DetailDatabase& details = terrain->GetDetailDatabase();
            // 64 samples a side at 16 per patch give the 4 x 4 patches. The prototype is set
            // before the layer, because layer 0 holds the counts for prototype 0.
            details.SetDetailResolution(4 * kDetailSamples, kDetailSamples);
            details.SetDetailPrototypes(&grass, 1);
            const std::vector<int> counts(size_t(kDetailSamples) * kDetailSamples, kDetailCount);
            // The block starts at sample (16, 16) and is 16 wide and high, which is exactly patch
            // (1, 1). The other patches stay empty.
            details.SetLayer(kDetailSamples, kDetailSamples, kDetailSamples, kDetailSamples, 0, counts.data());
        }
        ~DetailScene()
        {
            DestroySingleObject(terrain);
            DestroySingleObject(texture);
        }
        TerrainData* terrain = nullptr;
        Texture2D* texture = nullptr;
    };

    void DetailPatchMesh_BuildPatchMesh(benchmark::State& state)
    {
        DetailScene scene;
        DetailDatabase& details = scene.terrain->GetDetailDatabase();
        const Vector3f size = scene.terrain->GetHeightmap().GetSize();
        for (auto _ : state)
        {
            Mesh* mesh = details.BuildPatchMesh(1, 1, size, kDetailGrass, 1.0f);
            benchmark::DoNotOptimize(mesh);
            // BuildPatchMesh makes a new mesh for the caller each time, so it is destroyed in the
            // loop, and that cost is part of the measured time.
            DestroySingleObject(mesh);
        }
    }

    // The same instances (same generator, heights, noise, rotation and scale) placed into plain
    // arrays, without dither, budget or mesh.
    void DetailPatchMesh_PlainLoop(benchmark::State& state)
    {
        DetailScene scene;
        DetailDatabase& details = scene.terrain->GetDetailDatabase();
        const DetailPrototype& prototype = details.GetDetailPrototypes()[0];
        const Heightmap& map = scene.terrain->GetHeightmap();
        const Vector3f size = map.GetSize();
        const int P = details.GetPatchCount(), s = kDetailSamples;
        const float D = float(P * s);
        const size_t instances = size_t(s) * s * kDetailCount, v = prototype.vertices.size();
        // Sized for the full patch before the loop, so the timing contains no growth of the
        // arrays.
        std::vector<Vector3f> positions(instances * v), normals(instances * v);
        std::vector<Vector2f> uvs(instances * v);
        std::vector<ColorRGBA32> colors(instances * v);
        std::vector<uint32_t> indices(instances * prototype.triangles.size());
        for (auto _ : state)
        {
            size_t vertex = 0, index = 0;
            for (int ys = 0; ys < s; ++ys)
                for (int xs = 0; xs < s; ++xs)
                {
                    // A fresh generator per sample, seeded from the patch and the sample. Patch
                    // (1, 1) has index 4 * 1 + 1 = 5, so the seeds run from 5065 to 5320.
                    DetailPlacement placement(uint32_t((P * 1 + 1) * 1013) + uint32_t(ys * s + xs));
                    for (int i = 0; i < kDetailCount; ++i)
                    {
                        // Patch start, sample start and a random part of one sample, all relative
                        // to the terrain. For xs = 8 this begins at 0.25 + 0.125 = 0.375, so the
                        // instance stands between 96 and 100 on the 256-unit terrain. The
                        // fractions must be drawn in the order u, w, rotation, or the instances
                        // would differ from the engine's.
                        const float u = 1.0f / float(P) + float(xs) / D + placement.Fraction() / D;
                        const float w = 1.0f / float(P) + float(ys) / D + placement.Fraction() / D;
                        const Vector3f position(size.x * u, map.GetInterpolatedHeight(u, w), size.z * w);
                        // Shifts and scales the noise so that -0.69 gives 0 and 0.793 gives 1. The
                        // result blends width and height from minimum to maximum and also sets the
                        // colour.
                        const float nz = (PerlinNoise(position.x * prototype.noiseSpread, position.z * prototype.noiseSpread) + 0.69f) / 1.483f;
                        // Half of the rotation angle, as a quaternion needs it. A fraction of 0.5
                        // gives half a pi here and the quaternion (0, 1, 0, 0), a half turn about
                        // the vertical axis.
                        const float half = placement.Fraction() * kPI;
                        const float width = prototype.minWidth * (1.0f - nz) + prototype.maxWidth * nz;
                        const float height = prototype.minHeight * (1.0f - nz) + prototype.maxHeight * nz;
                        Matrix4x4f matrix;
                        matrix.SetTRS(position, Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)), Vector3f(width, height, width));
                        const Vector3f normal = map.GetInterpolatedNormal(u, w);
                        const ColorRGBA32 color(uint8_t(255.0f * nz), uint8_t(200.0f * nz), uint8_t(40.0f * nz), 255);
                        // Remembered before the vertex loop moves on. The prototype's triangles
                        // count from 0, so each instance adds the position of its own first
                        // vertex.
                        const uint32_t first = uint32_t(vertex);
                        for (size_t j = 0; j < v; ++j, ++vertex)
                        {
                            positions[vertex] = matrix.MultiplyPoint3(prototype.vertices[j]);
                            normals[vertex] = normal;
                            uvs[vertex] = prototype.uvs[j];
                            colors[vertex] = color;
                        }
                        for (uint16_t t : prototype.triangles)
                            indices[index++] = first + t;
                    }
                }
            benchmark::DoNotOptimize(positions.data());
            benchmark::DoNotOptimize(indices.data());
        }
    }

    // A terrain of 64 x 64 detail patches (8 samples, count 1 on every sample) and a camera low
    // over its middle, looking ahead and down, detail distance 80.
    struct DetailFrameScene
    {
        DetailFrameScene()
        {
            StartEngineOnce();
            terrain = CreateTerrainDataFromCode();
            terrain->GetHeightmap().SetResolution(129);
            terrain->GetHeightmap().SetSize(Vector3f(1000.0f, 40.0f, 1000.0f));
            texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 0);
            DetailPrototype grass;
            grass.prototypeTexture = PPtr<Texture2D>(texture);
            DetailDatabase& details = terrain->GetDetailDatabase();
            // 512 samples at 8 per patch make the 64 patches a side.
            details.SetDetailResolution(512, 8);
            details.SetDetailPrototypes(&grass, 1);
            const std::vector<int> counts(size_t(512) * 512, 1);
            details.SetLayer(0, 0, 512, 512, 0, counts.data());
            // Mapped before the DetailRenderer below is created, so that the shader names it uses
            // can be found.
            shaders.Map({ "Diffuse", "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                          "Hidden/TerrainEngine/Details/WavingDoublePass" });
            Duroz::GameObject* holder = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*holder, kClassID_Transform, nullptr);
            holder->QueryComponentExact<Transform>()->SetPosition(Vector3f(500.0f, 25.0f, 500.0f));
            holder->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(30.0f, 0.0f, 0.0f));
            camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
            camera->SetFov(60.0f);
            camera->SetNear(0.3f);
            camera->SetFar(1000.0f);
            // Comes after the position and the rotation are set, so that the view matrix is taken
            // from the final transform.
            camera->ResetWorldToCameraMatrix();
            gameObjects.push_back(holder);
            renderer = new DetailRenderer(PPtr<TerrainData>(terrain), Vector3f(0.0f, 0.0f, 0.0f), -1);
        }
        ~DetailFrameScene()
        {
            // The queued draws go first, then the renderer, then the camera's object, and the
            // terrain and its texture last, so nothing is destroyed before what was built on it.
            camera->GetIntermediateRenderers().Clear(0);
            delete renderer;
            DestroyGameObjects(gameObjects);
            DestroySingleObject(terrain);
            DestroySingleObject(texture);
        }
        TerrainData* terrain = nullptr;
        Texture2D* texture = nullptr;
        MappedShaders shaders;
        Camera* camera = nullptr;
        DetailRenderer* renderer = nullptr;
        std::vector<Duroz::GameObject*> gameObjects;
    };

    void DetailFrame_DetailRenderer(benchmark::State& state)
    {
        DetailFrameScene scene;
        // One frame ahead of the timed loop builds the meshes of the patches in range. The loop
        // then measures a frame that finds them in the cache.
        scene.renderer->Render(scene.camera, 80.0f, 0, 1.0f, true);
        scene.camera->GetIntermediateRenderers().Clear(0);
        for (auto _ : state)
        {
            scene.renderer->Render(scene.camera, 80.0f, 0, 1.0f, true);
            scene.camera->GetIntermediateRenderers().Clear(0);
        }
    }

    // The same distance and frustum tests over the cached meshes' bounds in a plain array.
    void DetailFrame_PlainVisibility(benchmark::State& state)
    {
        DetailFrameScene scene;
        scene.renderer->Render(scene.camera, 80.0f, 0, 1.0f, true);
        scene.camera->GetIntermediateRenderers().Clear(0);
        std::vector<AABB> bounds;
        // The Render call above has filled this cache. Entries without a mesh have no bounds to
        // test and are left out.
        for (const auto& entry : scene.renderer->GetPatchCache(kDetailGrass))
            if (entry.second.mesh != nullptr)
                bounds.push_back(entry.second.mesh->GetLocalAABB());
        Plane planes[6];
        ExtractProjectionPlanes(scene.camera->GetWorldToClipMatrix(), planes);
        const Vector3f eye = scene.camera->GetGameObject()->QueryComponentExact<Transform>()->GetPosition();
        std::vector<uint8_t> visible(bounds.size());
        for (auto _ : state)
        {
            // 6400 is the square of the detail distance 80. The distance test comes first, so the
            // frustum test runs just for patches within range.
            for (size_t i = 0; i < bounds.size(); ++i)
                visible[i] = AABB::CalculateSqrDistance(eye, bounds[i]) <= 6400.0f && IntersectAABBFrustum(bounds[i], planes);
            benchmark::DoNotOptimize(visible.data());
        }
    }
}

namespace
{
    const int kTreeClusters = 20;
    const int kTreesPerCluster = 500;

    // 10000 trees in 20 groves of 500 (a 5 x 4 grid over a 2000 x 2000 terrain, each grove
    // 80 m across, so each is one leaf), a camera low at the given point looking along +z, with
    // render textures so that far groves are billboards.
    struct TreeScene
    {
        explicit TreeScene(const Vector3f& eye)
        {
            StartEngineOnce();
            // The capabilities are global, so they are saved before the changes and put back in
            // the destructor. The changes come before the renderer is created so that it finds
            // render textures supported.
            savedCaps = GetGraphicsCaps();
            GetGraphicsCaps().hasRenderToTexture = true;
            GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
            GetGraphicsCaps().maxRenderTextureSize = 4096;
            shaders.Map({ "Diffuse", "Hidden/TerrainEngine/BillboardTree", "BenchTree" });
            terrain = CreateTerrainDataFromCode();
            terrain->GetHeightmap().SetSize(Vector3f(2000.0f, 100.0f, 2000.0f));
            // The last mapped name is BenchTree, so that is the shader of the tree material.
            // Reordering the list above would change it.
            material = Duroz::Material::CreateMaterial(shaders.shaders.back(), 0);
            mesh = MakeTreeBoxMesh();
            prefab = MakeTreePrefab("Oak", mesh, { material });
            TreePrototype prototype;
            prototype.prefab = PPtr<Duroz::GameObject>(prefab);
            TreeDatabase& trees = terrain->GetTreeDatabase();
            trees.SetTreePrototypes(&prototype, 1);
            uint32_t state = 99u;
            for (int c = 0; c < kTreeClusters; ++c)
            {
                // Five columns and four rows of grove centres in terrain fractions. Grove 7 is in
                // column 2 and row 1, at (0.5, 0.375), or (1000, 750) in the world.
                const float cx = 0.1f + 0.2f * float(c % 5), cz = 0.125f + 0.25f * float(c / 5);
                for (int i = 0; i < kTreesPerCluster; ++i)
                {
                    state = state * 1664525u + 1013904223u;
                    // Between -0.5 and just under 0.5. Times 0.04 this is at most 0.02 of the
                    // terrain to either side, or 40 units from the grove's centre.
                    const float dx = float(state >> 8) / 16777216.0f - 0.5f;
                    state = state * 1664525u + 1013904223u;
                    const float dz = float(state >> 8) / 16777216.0f - 0.5f;
                    TreeInstance tree;
                    tree.position = Vector3f(cx + 0.04f * dx, 0.0f, cz + 0.04f * dz);
                    tree.widthScale = tree.heightScale = 1.0f;
                    tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
                    trees.GetInstances().push_back(tree);
                }
            }
            Duroz::GameObject* holder = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*holder, kClassID_Transform, nullptr);
            holder->QueryComponentExact<Transform>()->SetPosition(eye);
            camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
            camera->SetFov(60.0f);
            camera->SetNear(0.3f);
            camera->SetFar(5000.0f);
            camera->ResetWorldToCameraMatrix();
            gameObjects.push_back(holder);
            // The prefab is destroyed together with the camera's object. The mesh and the material
            // it uses are destroyed after it.
            gameObjects.push_back(prefab);
            // Created after the instances are in the database, which it receives as an argument.
            // The destructor deletes it before the terrain that owns that database.
            renderer = new TreeRenderer(trees, Vector3f(0.0f, 0.0f, 0.0f), -1);
        }
        ~TreeScene()
        {
            camera->GetIntermediateRenderers().Clear(0);
            delete renderer;
            DestroyGameObjects(gameObjects);
            DestroySingleObject(terrain);
            DestroySingleObject(material);
            DestroySingleObject(mesh);
            GetGraphicsCaps() = savedCaps;
        }
        GraphicsCapabilities savedCaps;
        MappedShaders shaders;
        TerrainData* terrain = nullptr;
        Duroz::Material* material = nullptr;
        Mesh* mesh = nullptr;
        Duroz::GameObject* prefab = nullptr;
        Camera* camera = nullptr;
        TreeRenderer* renderer = nullptr;
        std::vector<Duroz::GameObject*> gameObjects;
    };

    // Between the groves: every leaf is beyond the fade end, so the frame is the leaves' box
    // tests and the batches of those in view.
    const Vector3f kBetweenGroves(1000.0f, 5.0f, 1000.0f);
    // In the middle of a grove: about a hundred mesh trees, the band and near billboards.
    const Vector3f kInAGrove(1000.0f, 5.0f, 1250.0f);

    void RenderTreeFrames(benchmark::State& state, const Vector3f& eye)
    {
        TreeScene scene(eye);
        // Left empty, so the frames are rendered without lights.
        dynamic_array<Light*> lights(kMemTempAlloc);
        for (auto _ : state)
        {
            // 50 is the distance for mesh trees, 5000 the end of all trees and 5 the width of the
            // band between mesh and billboard. PlainTreeFrames has the same limits in squared
            // form.
            scene.renderer->Render(scene.camera, lights, 50.0f, 5000.0f, 5.0f, 50, 0);
            scene.camera->GetIntermediateRenderers().Clear(0);
        }
    }

    void TreeFrame_TreeRenderer(benchmark::State& state) { RenderTreeFrames(state, kBetweenGroves); }
    void TreeFrameInAGrove_TreeRenderer(benchmark::State& state) { RenderTreeFrames(state, kInAGrove); }

    // The same squared horizontal distances and the mesh / band / billboard choice for every
    // instance of a flat array.
    void PlainTreeFrames(benchmark::State& state, const Vector3f& eye)
    {
        TreeScene scene(eye);
        const dynamic_array<TreeInstance>& instances = scene.terrain->GetTreeDatabase().GetInstances();
        std::vector<Vector3f> positions;
        // Tree positions are stored as fractions of the terrain. They are scaled once before the
        // loop, so the timed part is left with distances alone.
        for (const TreeInstance& tree : instances)
            positions.push_back(Scale(tree.position, Vector3f(2000.0f, 100.0f, 2000.0f)));
        std::vector<uint8_t> kinds(positions.size());
        const float meshSqr = 50.0f * 50.0f, fadeSqr = 55.0f * 55.0f, treeSqr = 5000.0f * 5000.0f;
        for (auto _ : state)
        {
            for (size_t i = 0; i < positions.size(); ++i)
            {
                const float dx = positions[i].x - eye.x, dz = positions[i].z - eye.z;
                const float d = dx * dx + dz * dz;
                // 0 is out of range, 1 a mesh, 2 the band between and 3 a billboard. A tree at dx
                // = 30 and dz = 44 has 900 + 1936 = 2836, which lies between 2500 and 3025 and
                // gives 2. Height is left out of the distance.
                kinds[i] = d >= treeSqr ? 0 : (d < meshSqr ? 1 : (d < fadeSqr ? 2 : 3));
            }
            benchmark::DoNotOptimize(kinds.data());
        }
    }

    void TreeFrame_PlainLoop(benchmark::State& state) { PlainTreeFrames(state, kBetweenGroves); }
    void TreeFrameInAGrove_PlainLoop(benchmark::State& state) { PlainTreeFrames(state, kInAGrove); }
}

// Benchmarks run in the order of registration, so each engine measurement is listed directly above
// its plain counterpart. Both of a pair use the same unit and can be compared line by line.
BENCHMARK(InterpolatedHeights_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(InterpolatedHeights_PlainArray)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSetHeights_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSetHeights_CopyIntoSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(Basemap_SplatDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(Basemap_FloatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchFrame_TerrainPatchRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(PatchFrame_PlainWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailPatchMesh_BuildPatchMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailPatchMesh_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailFrame_DetailRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailFrame_PlainVisibility)->Unit(benchmark::kMicrosecond);
// The two tree frames differ in the camera's place alone: between the groves the choice is a
// billboard for every tree, and inside a grove all the kinds within range occur.
BENCHMARK(TreeFrame_TreeRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(TreeFrame_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(TreeFrameInAGrove_TreeRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(TreeFrameInAGrove_PlainLoop)->Unit(benchmark::kMicrosecond);
