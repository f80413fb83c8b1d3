/*
 * Checks the detail renderer on small flat terrains whose grass is known sample by sample, so that
 * the number of cached patches and drawn meshes can be worked out by hand. A test makes the
 * shaders, then the terrain, then the renderer, whose materials are set up at construction, and
 * then calls Render with a camera. Results are read from two places: the patch caches per render
 * mode, and the list of one-frame renderers that Render adds to the camera. That list is not
 * emptied between frames here, so counts add up when a camera is used again.
 */
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/SplatTestFixture.h"
#include "Runtime/Terrain/TerrainRuntime.h"
#include "Runtime/Terrain/TerrainTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    float LevelGround(int, int) { return 0.0f; }

    // The renderer looks for these while it is constructed, so MakeDetailShaders has to run before
    // MakeRenderer. The last test leaves them out on purpose to get the fallback.
    const char* const kDetailShaders[] = { "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                                           "Hidden/TerrainEngine/Details/WavingDoublePass" };

    // Adds to the terrain scene a time manager that the tests step by hand, and owns the renderers
    // they make.
    class DetailRendererTest : public TerrainSceneTest
    {
    protected:
        // The current time manager is remembered before it is replaced, so that TearDown can put
        // it back. The capture rate of 50 asks for a fixed step of 0.02 s a frame, which keeps the
        // results apart from the speed of the machine.
        void SetUp() override
        {
            TerrainSceneTest::SetUp();
            m_SavedTime = GetTimeManagerPtr();
            time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetTimeManager(time);
            time->ResetTime();
            time->SetCaptureFramerate(50);
        }
        // Renderers go first, while the scene they were made for still stands, and the base class
        // cleans up last. The change hook and the play state are reset here as well because a
        // failed ASSERT leaves a test early, and the hook could then still refer to a local of
        // that test.
        void TearDown() override
        {
            for (DetailRenderer* renderer : renderers)
                delete renderer;
            renderers.clear();
            TerrainChangeForward() = nullptr;
            SetWorldPlaying(true);
            SetTimeManager(m_SavedTime);
            TerrainSceneTest::TearDown();
        }

        void MakeDetailShaders()
        {
            // The default _Cutoff of 0.5 differs from the 0.375 a test expects on the materials,
            // so reading 0.375 there proves that the renderer set it.
            for (const char* name : kDetailShaders)
                MakeShader(std::string("Shader \"") + name + "\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} _Cutoff (\"C\", Float) = 0.5 } SubShader { Pass { } } }",
                           name);
        }

        // A flat terrain of the size with patches x patches detail patches of 8 samples, grass
        // (and billboards when asked) of count 1 on sample (0, 0) of every patch.
        TerrainData* MakeDetailTerrain(float side, int patches, bool billboards)
        {
            TerrainData* terrain = MakeHeights(33, Vector3f(side, 20, side), &LevelGround);
            DetailDatabase& details = terrain->GetDetailDatabase();
            // The resolution counts samples, not patches: 64 patches a side give 512 x 512
            // samples.
            details.SetDetailResolution(patches * 8, 8);
            std::vector<DetailPrototype> prototypes(billboards ? 2 : 1);
            for (size_t i = 0; i < prototypes.size(); ++i)
                prototypes[i].prototypeTexture = PPtr<Texture2D>(UniformTexture(4, ColorRGBA32(40, 200, 40, 255)));
            if (billboards)
                prototypes[1].renderMode = kDetailBillboard;
            details.SetDetailPrototypes(prototypes.data(), (int)prototypes.size());
            const int resolution = patches * 8;
            // Stepping by 8 hits the first sample of each patch. With 8 patches a side that is 64
            // ones among 4096 samples, so no patch is empty until a test clears it.
            std::vector<int> counts((size_t)resolution * resolution, 0);
            for (int z = 0; z < resolution; z += 8)
                for (int x = 0; x < resolution; x += 8)
                    counts[(size_t)z * resolution + x] = 1;
            // Each prototype has its own layer, and all of them get the same counts.
            for (int layer = 0; layer < (int)prototypes.size(); ++layer)
                details.SetLayer(0, 0, resolution, resolution, layer, counts.data());
            return terrain;
        }

        // The vector holds pointers, so the returned reference stays valid when further renderers
        // are added. TearDown deletes them.
        DetailRenderer& MakeRenderer(TerrainData* terrain, const Vector3f& position = Vector3f(0, 0, 0), int lightmapIndex = 4)
        {
            renderers.push_back(new DetailRenderer(PPtr<TerrainData>(terrain), position, lightmapIndex));
            return *renderers.back();
        }

        // Looking down from the point at the angle below the horizon.
        static Camera* MakeDownCamera(const Vector3f& position, float pitch = 90.0f)
        {
            // The world-to-camera matrix is reset after the turn, so that the view follows the new
            // rotation. MoveDetailCamera does the same after a move.
            Camera* camera = MakeCamera(position);
            camera->SetFar(1000.0f);
            camera->GetGameObject()->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(pitch, 0, 0));
            camera->ResetWorldToCameraMatrix();
            return camera;
        }
        static void MoveDetailCamera(Camera& camera, const Vector3f& position)
        {
            MoveCamera(camera, position);
            camera.ResetWorldToCameraMatrix();
        }

        // The cast is unchecked: it holds because the tests that call this put only detail meshes
        // into the camera's list.
        static std::vector<MeshIntermediateRenderer*> Queued(Camera& camera)
        {
            std::vector<MeshIntermediateRenderer*> out;
            IntermediateRenderers& list = camera.GetIntermediateRenderers();
            for (int i = 0; i < list.GetRendererCount(); ++i)
                out.push_back(static_cast<MeshIntermediateRenderer*>(list.GetSceneNodes()[i].renderer));
            return out;
        }

        // The distinct x of the cached patches. Rows are ignored, so a test checks them through
        // the size of the cache.
        static std::set<int> Columns(const DetailRenderer::PatchCache& cache)
        {
            std::set<int> columns;
            for (const auto& entry : cache)
                columns.insert(entry.second.x);
            return columns;
        }

        TimeManager* time = nullptr;
        std::vector<DetailRenderer*> renderers;

    private:
        TimeManager* m_SavedTime = nullptr;
    };
}

// A patch is 1000 / 64 = 15.625 wide, so the camera at 500 stands at patch 32 and the range is 32
// - 7 to 32 + 7, columns 25 to 39.
TEST_F(DetailRendererTest, CollectingVisitsOnlyThePatchRangeAroundTheCameraAndDropsWhatWasNotAskedFor)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain(1000.0f, 64, false);
    DetailRenderer& renderer = MakeRenderer(terrain);
    // 1000 x 1000, 64 patches, distance 80: rx = rz = 7, so 15 x 15 patches around patch 32.
    Camera* camera = MakeDownCamera(Vector3f(500, 30, 500));
    renderer.Render(camera, 80.0f, 0, 1.0f, true);
    // A reference to the renderer's own cache, so the checks after the second Render see the new
    // state without fetching it again.
    const DetailRenderer::PatchCache& grass = renderer.GetPatchCache(kDetailGrass);
    EXPECT_EQ(225u, grass.size());
    EXPECT_EQ(225u, renderer.GetPatchCache(kDetailVertexLit).size()) << "cached as empty";
    EXPECT_EQ(std::set<int>({ 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39 }), Columns(grass));
    for (const auto& entry : renderer.GetPatchCache(kDetailVertexLit))
        EXPECT_TRUE(entry.second.empty && entry.second.mesh == nullptr);
    // Only meshes within 80 of the camera and in view are drawn; all of them are grass.
    const std::vector<MeshIntermediateRenderer*> drawn = Queued(*camera);
    // The visible flags are counted, not a fixed number, since the view decides them. The two
    // bounds make sure that both drawn and skipped patches occur; otherwise the comparison with
    // the queue would prove little.
    int visible = 0;
    for (const auto& entry : grass)
        visible += entry.second.visible ? 1 : 0;
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, 225);
    EXPECT_EQ((size_t)visible, drawn.size());
    for (MeshIntermediateRenderer* draw : drawn)
        EXPECT_EQ(renderer.GetMaterial(kDetailGrass), draw->GetMaterial(0).Resolve());

    // Just outside the low side: cx = floor(-0.14) = -1, so columns 0 to 6; the old ones go.
    MoveDetailCamera(*camera, Vector3f(-10, 30, 500));
    renderer.Render(camera, 80.0f, 0, 1.0f, true);
    // The range around column -1 would be -8 to 6; the part below 0 is cut off, which leaves 7
    // columns of 15 rows.
    EXPECT_EQ(std::set<int>({ 0, 1, 2, 3, 4, 5, 6 }), Columns(grass));
    EXPECT_EQ(7u * 15u, grass.size());
    int visibleNow = 0;
    for (const auto& entry : grass)
        visibleNow += entry.second.visible ? 1 : 0;
    EXPECT_GT(visibleNow, 0);
    // The list still holds the first frame's draws; the second drew the entries of the first
    // frame once more (they keep their flag) before they went, and the new ones.
    EXPECT_EQ((size_t)(2 * visible + visibleNow), Queued(*camera).size());
}

// Without collecting, range plays no part in what is built: the camera is far away and still 8 x 8
// - 1 = 63 patches are cached per mode.
TEST_F(DetailRendererTest, WithoutCollectingTheFirstFrameBuildsEveryNonEmptyPatchAndKeepsIt)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain(200.0f, 8, true);
    // Patch (3, 3) has nothing.
    std::vector<int> zeros(64, 0);
    // Patch (3, 3) starts at sample 3 * 8 = 24. Both layers are cleared, since one remaining count
    // would keep the patch from being empty.
    for (int layer = 0; layer < 2; ++layer)
        terrain->GetDetailDatabase().SetLayer(24, 24, 8, 8, layer, zeros.data());
    DetailRenderer& renderer = MakeRenderer(terrain);
    Camera* camera = MakeDownCamera(Vector3f(-500, 30, -500));
    renderer.Render(camera, 20.0f, 0, 1.0f, false);
    for (DetailRenderMode mode : { kDetailBillboard, kDetailVertexLit, kDetailGrass })
    {
        const DetailRenderer::PatchCache& cache = renderer.GetPatchCache(mode);
        EXPECT_EQ(63u, cache.size()) << mode;
        // Cache keys are x + z * 8 here, so patch (3, 3) has key 27.
        EXPECT_EQ(0u, cache.count(3 + 3 * 8)) << mode;
        for (const auto& entry : cache)
        {
            EXPECT_TRUE(entry.second.built);
            EXPECT_FALSE(entry.second.visible) << "far from the camera";
            // No prototype is vertex lit, so those entries are built without a mesh. They stay in
            // the cache all the same, because the patch itself has details of other modes.
            EXPECT_EQ(mode == kDetailVertexLit, entry.second.mesh == nullptr) << mode;
        }
    }
    EXPECT_TRUE(Queued(*camera).empty());
    // Only the address is kept, to tell a mesh that was kept from one that was built again.
    const Mesh* kept = renderer.GetPatchCache(kDetailGrass).at(0).mesh;
    // Patch (4, 4) starts at 4 * 25 = 100, right below the camera, and a height of 10 is within
    // the distance of 20. Something must therefore be drawn now.
    MoveDetailCamera(*camera, Vector3f(100, 10, 100));
    renderer.Render(camera, 20.0f, 0, 1.0f, false);
    EXPECT_EQ(63u, renderer.GetPatchCache(kDetailGrass).size());
    EXPECT_EQ(kept, renderer.GetPatchCache(kDetailGrass).at(0).mesh) << "built once and kept";
    EXPECT_FALSE(Queued(*camera).empty());
}

// The terrain stands at x = 10 and the camera at x = 110, so a position of 100 in the properties
// shows that it was made relative to the terrain. A view distance of 40 gives the squared distance
// of 1600.
TEST_F(DetailRendererTest, EveryDrawCarriesTheFramesPropertiesTheLightmapIndexAndNoShadowCasting)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain(200.0f, 8, true);
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.SetWavingGrassAmount(0.5f);
    details.SetWavingGrassSpeed(0.5f);
    DetailRenderer& renderer = MakeRenderer(terrain, Vector3f(10, 0, 0), 4);
    for (DetailRenderMode mode : { kDetailBillboard, kDetailVertexLit, kDetailGrass })
    {
        EXPECT_EQ(0.375f, renderer.GetMaterial(mode)->GetFloat(ShaderLab::FastPropertyName("_Cutoff"))) << mode;
        EXPECT_EQ(13, renderer.GetMaterial(mode)->GetHideFlags());
    }
    // Looking down at 45 degrees towards +z: the camera's up is (0, 1, 1) / sqrt 2, right is +x.
    Camera* camera = MakeDownCamera(Vector3f(110, 30, 100), 45.0f);
    renderer.Render(camera, 40.0f, 3, 1.0f, true);
    EXPECT_EQ(details.GetAtlas(), renderer.GetMaterial(kDetailGrass)->GetTexture(ShaderLab::FastPropertyName("_MainTex")));
    const std::vector<MeshIntermediateRenderer*> drawn = Queued(*camera);
    ASSERT_FALSE(drawn.empty());
    bool sawBillboard = false, sawGrass = false;
    for (MeshIntermediateRenderer* draw : drawn)
    {
        // Two kinds are enough to tell apart: without a vertex lit prototype, a draw that does not
        // use the billboard material is grass.
        const bool billboard = draw->GetMaterial(0).Resolve() == renderer.GetMaterial(kDetailBillboard);
        sawBillboard |= billboard;
        sawGrass |= !billboard;
        EXPECT_FALSE(draw->GetCastShadows());
        EXPECT_TRUE(draw->GetReceiveShadows());
        EXPECT_EQ(4, draw->GetLightmapIndex());
        EXPECT_EQ(3u, draw->GetLayer());
        // An ASSERT, not an EXPECT, because the block is dereferenced right below. The same goes
        // for the vectors read from it.
        ASSERT_NE(nullptr, draw->GetCustomProperties());
        EXPECT_NE(0, draw->GetCustomPropertiesHash());
        const MaterialPropertyBlock& block = *draw->GetCustomProperties();
        const float* wave = block.GetVector(ShaderLab::FastPropertyName("_WaveAndDistance"));
        ASSERT_NE(nullptr, wave);
        EXPECT_FLOAT_EQ(0.2f, wave[1]);
        EXPECT_FLOAT_EQ(3.0f, wave[2]) << "grass and billboards wave";
        EXPECT_FLOAT_EQ(1600.0f, wave[3]);
        const float* position = block.GetVector(ShaderLab::FastPropertyName("_CameraPosition"));
        ASSERT_NE(nullptr, position);
        EXPECT_FLOAT_EQ(100.0f, position[0]) << "relative to the terrain";
        EXPECT_FLOAT_EQ(30.0f, position[1]);
        EXPECT_FLOAT_EQ(1.0f / 1600.0f, position[3]);
        ASSERT_NE(nullptr, block.GetFloat(ShaderLab::FastPropertyName("_maxDistanceSqr")));
        EXPECT_FLOAT_EQ(1600.0f, *block.GetFloat(ShaderLab::FastPropertyName("_maxDistanceSqr")));
        const float* up = block.GetVector(ShaderLab::FastPropertyName("_CameraUp"));
        const float* right = block.GetVector(ShaderLab::FastPropertyName("_CameraRight"));
        ASSERT_NE(nullptr, up);
        ASSERT_NE(nullptr, right);
        EXPECT_NEAR(0.0f, up[0], 1e-4f);
        EXPECT_NEAR(0.70710678f, up[1], 1e-4f);
        EXPECT_NEAR(0.70710678f, up[2], 1e-4f);
        EXPECT_NEAR(1.0f, right[0], 1e-4f);
        EXPECT_NEAR(0.0f, right[1], 1e-4f);
        EXPECT_NEAR(0.0f, right[2], 1e-4f);
        ColorRGBAf tint;
        EXPECT_TRUE(block.GetColor(ShaderLab::FastPropertyName("_WavingTint"), tint));
        EXPECT_NEAR(details.GetWavingGrassTint().r, tint.r, 1e-4f);
    }
    EXPECT_TRUE(sawBillboard);
    EXPECT_TRUE(sawGrass);

    // Straight down the world up has no part across the view: up and right are zero.
    Camera* down = MakeDownCamera(Vector3f(110, 30, 100));
    // A new camera has its own list, so the draws read from it carry this frame's properties and
    // none from the tilted view.
    renderer.Render(down, 40.0f, 3, 1.0f, true);
    const std::vector<MeshIntermediateRenderer*> fromAbove = Queued(*down);
    ASSERT_FALSE(fromAbove.empty());
    const float* up = fromAbove[0]->GetCustomProperties()->GetVector(ShaderLab::FastPropertyName("_CameraUp"));
    const float* right = fromAbove[0]->GetCustomProperties()->GetVector(ShaderLab::FastPropertyName("_CameraRight"));
    ASSERT_TRUE(up != nullptr && right != nullptr);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(0.0f, up[i]) << i;
        EXPECT_EQ(0.0f, right[i]) << i;
    }
}

// With strength 0.5 and a step of 0.02 s, a frame adds 0.02 * 0.5 * 0.05 = 0.0005 to the wave
// time, and three frames add 0.0015.
TEST_F(DetailRendererTest, TheWaveTimeGrowsOnlyWhileTheWorldPlaysAndTheDensityIsClamped)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain(200.0f, 8, false);
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.SetWavingGrassStrength(0.5f);
    Camera* camera = MakeDownCamera(Vector3f(100, 30, 100));
    DetailRenderer& renderer = MakeRenderer(terrain);
    SetWorldPlaying(false);
    for (int frame = 0; frame < 3; ++frame)
    {
        // The time manager is updated here too, so that the play state is what differs between the
        // two loops.
        time->Update();
        renderer.Render(camera, 40.0f, 0, 1.0f, true);
    }
    EXPECT_EQ(0.0f, renderer.GetWaveTime());
    SetWorldPlaying(true);
    float expected = 0.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        time->Update();
        expected += time->GetDeltaTime() * 0.5f * 0.05f;
        renderer.Render(camera, 40.0f, 0, 1.0f, true);
    }
    EXPECT_GT(expected, 0.0f);
    EXPECT_FLOAT_EQ(expected, renderer.GetWaveTime());
    // Three frames stopped and three playing: the frame counter, unlike the wave time, goes on in
    // both.
    EXPECT_EQ(6, renderer.GetFrameCounter());

    // 1.7 builds what 1 builds; -0.2 builds what 0 builds (nothing).
    const struct
    {
        float asked, used;
    } densities[] = { { 1.7f, 1.0f }, { -0.2f, 0.0f } };
    for (const auto& c : densities)
    {
        // Drops the cached meshes. Without this the second density would be checked against a
        // patch built with the first.
        renderer.ReloadAllDetails();
        renderer.Render(camera, 40.0f, 0, c.asked, true);
        // Patch (4, 4) lies under the camera at (100, 100), since a patch is 25 wide, so it is in
        // range and at() finds it.
        const DetailRenderPatch& entry = renderer.GetPatchCache(kDetailGrass).at(4 + 4 * 8);
        // Built straight from the database with the density already in range, as the value to
        // compare with. The test owns this mesh and destroys it below; the one in the entry
        // belongs to the renderer.
        Mesh* reference = details.BuildPatchMesh(4, 4, terrain->GetSize(), kDetailGrass, c.used);
        EXPECT_EQ(reference == nullptr, entry.empty) << c.asked;
        if (reference != nullptr && entry.mesh != nullptr)
        {
            EXPECT_EQ(reference->GetVertexCount(), entry.mesh->GetVertexCount()) << c.asked;
        }
        DestroySingleObject(reference);
    }
}

// Follows a change the whole way: the database tells the terrain's user, the hook hands it to the
// runtime, and the runtime's renderer drops the patches concerned.
TEST_F(DetailRendererTest, PaintingALayerRebuildsOnlyTheTouchedPatches)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain(200.0f, 8, false);
    Duroz::GameObject* holder = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    AddComponent(*holder, kClassID_Transform, nullptr);
    TerrainRuntime runtime(holder);
    // The terrain's user passes what it hears on to the runtime, as the terrain component does.
    RegisterTerrainChangeRecorder();
    AddComponent(*holder, kClassID_Light, nullptr);
    terrain->AddUser(*holder);
    // The hook holds a reference to the local runtime, so it is cleared before the runtime goes
    // out of scope.
    TerrainChangeForward() = [&runtime](int flags) { runtime.OnTerrainChanged(flags); };
    runtime.SetTerrainData(PPtr<TerrainData>(terrain));
    // With collecting off all 64 patches are cached and none is dropped for being out of range, so
    // a patch that vanishes does so because of the edit.
    runtime.SetCollectDetailPatches(false);
    runtime.OnEnable();
    Camera* camera = MakeDownCamera(Vector3f(100, 30, 100));
    GetCameraRegistry().SetCurrentCamera(camera);
    runtime.PrepareForCamera(*camera);
    dynamic_array<Light*> lights(kMemTempAlloc);
    runtime.RenderForCamera(*camera, lights);
    DetailRenderer& renderer = *runtime.GetCameraRecords()[0].detailRenderer;
    const DetailRenderer::PatchCache& grass = renderer.GetPatchCache(kDetailGrass);
    ASSERT_EQ(64u, grass.size());
    const Mesh* untouched = grass.at(0).mesh;

    // Samples 15 and 16 lie on both sides of a patch border (8 to 15 and 16 to 23), so this 2 x 2
    // block puts one sample into each of four patches.
    std::vector<int> counts(4, 5);
    terrain->GetDetailDatabase().SetLayer(15, 15, 2, 2, 0, counts.data());
    // Checked before the next render: the patches are dropped during SetLayer itself, and
    // rendering then builds them again.
    EXPECT_EQ(60u, grass.size()) << "the four patches around (15, 15) are gone";
    for (int index : { 1 + 1 * 8, 2 + 1 * 8, 1 + 2 * 8, 2 + 2 * 8 })
        EXPECT_EQ(0u, grass.count(index)) << index;
    runtime.RenderForCamera(*camera, lights);
    EXPECT_EQ(64u, grass.size());
    EXPECT_EQ(untouched, grass.at(0).mesh);
    // Patch (1, 1) now holds its old count of 1 at sample (8, 8) and 5 more at (15, 15), so its
    // mesh must be larger than that of patch (0, 0).
    EXPECT_GT(grass.at(1 + 1 * 8).mesh->GetVertexCount(), grass.at(0).mesh->GetVertexCount());
    TerrainChangeForward() = nullptr;
    GetCameraRegistry().SetCurrentCamera(nullptr);
    runtime.OnDisable();
}

// The log capture has to start before the renderer is made, since the error comes from the
// constructor. One error is expected although three materials fall back.
TEST_F(DetailRendererTest, MissingDetailShadersFallBackToDiffuseWithOneErrorAndZeroResolutionDrawsNothing)
{
    TerrainData* terrain = MakeHeights(33, Vector3f(100, 20, 100), &LevelGround);
    LogEntryCapture log;
    DetailRenderer& renderer = MakeRenderer(terrain);
    EXPECT_EQ(1, log.Count("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings."));
    for (DetailRenderMode mode : { kDetailBillboard, kDetailVertexLit, kDetailGrass })
    {
        ASSERT_NE(nullptr, renderer.GetMaterial(mode));
        ASSERT_NE(nullptr, renderer.GetMaterial(mode)->GetShader());
        EXPECT_STREQ("Diffuse", renderer.GetMaterial(mode)->GetShader()->GetShaderName().c_str());
    }
    Camera* camera = MakeDownCamera(Vector3f(50, 30, 50));
    renderer.Render(camera, 40.0f, 0, 1.0f, true);
    EXPECT_TRUE(Queued(*camera).empty());
    EXPECT_TRUE(renderer.GetPatchCache(kDetailGrass).empty());
    // The frame is counted even when there is no patch to visit.
    EXPECT_EQ(1, renderer.GetFrameCounter());
}
