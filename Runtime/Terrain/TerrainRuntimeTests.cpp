/*
 * Drives terrain runtimes directly, without a render loop, and checks the record of renderers that
 * each runtime keeps per camera. The fixture puts its own time manager in place, so a case moves
 * the frame count itself. A typical case builds a runtime on a game object, passes a camera to it
 * and reads the renderers in the record that results. The manager cases call OnEnable first, since
 * building a runtime here does not enable it. Height sampling and neighbour links are checked
 * through plain calls with no camera.
 */
#include <gtest/gtest.h>
#include <cfloat>
#include <vector>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/SplatTestFixture.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRuntime.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
    // Rises along x and ignores z: over 33 samples x runs from 0 to 32, so the heights run from 0
    // to 1 and sample 16 gives 0.5.
    float Ramp(int x, int) { return (float)x / 32.0f; }

    class TerrainRuntimeTest : public TerrainSceneTest
    {
    protected:
        void SetUp() override
        {
            TerrainSceneTest::SetUp();
            // The previous time manager is remembered before the replacement goes in, so that
            // TearDown can put it back for later tests.
            m_SavedTime = GetTimeManagerPtr();
            time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetTimeManager(time);
            time->ResetTime();
        }
        void TearDown() override
        {
            // Runtimes go first, while the time manager and the scene objects they were built on
            // are still in place. OnDisable is called on every one, including those that a case
            // never enabled or has already disabled.
            for (TerrainRuntime* runtime : runtimes)
            {
                runtime->OnDisable();
                delete runtime;
            }
            runtimes.clear();
            GetCameraRegistry().SetCurrentCamera(nullptr);
            SetTimeManager(m_SavedTime);
            TerrainSceneTest::TearDown();
        }

        // The transform and layer are set before the runtime is built on the object. The fixture
        // owns the result and deletes it in TearDown, so a case must not delete it. OnEnable is
        // left to the case.
        TerrainRuntime* MakeRuntime(TerrainData* terrain, const Vector3f& position, int layer = 0)
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->QueryComponentExact<Transform>()->SetPosition(position);
            gameObject->SetLayer(layer);
            TerrainRuntime* runtime = new TerrainRuntime(gameObject);
            runtime->SetTerrainData(PPtr<TerrainData>(terrain));
            runtimes.push_back(runtime);
            return runtime;
        }
        static TerrainManager& Manager() { return *static_cast<TerrainManager*>(GetITerrainManager()); }
        // Goes straight to the runtime rather than through the manager, so the terrain need not be
        // enabled. The registry and the argument must name the same camera.
        static void Pass(TerrainRuntime& runtime, Camera& camera)
        {
            GetCameraRegistry().SetCurrentCamera(&camera);
            runtime.PrepareForCamera(camera);
        }
        // Each Update counts as one rendered frame, which is the unit the age of a record is
        // measured in.
        void AdvanceFrames(int frames)
        {
            for (int i = 0; i < frames; ++i)
                time->Update();
        }

        TimeManager* time = nullptr;
        std::vector<TerrainRuntime*> runtimes;

    private:
        TimeManager* m_SavedTime = nullptr;
    };
}

TEST_F(TerrainRuntimeTest, ANewRuntimeHasTheDefaultSettingsAndTheSettersKeepTheirRules)
{
    TerrainRuntime* runtime = MakeRuntime(MakeTerrain(), Vector3f(0, 0, 0));
    EXPECT_EQ(5.0f, runtime->GetHeightmapPixelError());
    EXPECT_EQ(0, runtime->GetHeightmapMaximumLOD());
    EXPECT_EQ(1000.0f, runtime->GetBasemapDistance());
    EXPECT_EQ(-1, runtime->GetLightmapIndex());
    EXPECT_EQ(1024, runtime->GetLightmapSize());
    EXPECT_EQ(5000.0f, runtime->GetTreeDistance());
    EXPECT_EQ(50.0f, runtime->GetTreeBillboardDistance());
    EXPECT_EQ(5.0f, runtime->GetTreeCrossFadeLength());
    EXPECT_EQ(50, runtime->GetTreeMaximumFullLODCount());
    EXPECT_EQ(80.0f, runtime->GetDetailObjectDistance());
    EXPECT_EQ(1.0f, runtime->GetDetailObjectDensity());
    EXPECT_TRUE(runtime->GetCastShadows());
    EXPECT_TRUE(runtime->GetDrawTreesAndFoliage());
    EXPECT_TRUE(runtime->GetCollectDetailPatches());
    EXPECT_EQ(7, runtime->GetEditorRenderFlags());
    // The request for 256 has no effect on what is read back: the size stays 1024.
    runtime->SetLightmapSize(256);
    EXPECT_EQ(1024, runtime->GetLightmapSize());

    Camera* camera = MakeCamera(Vector3f(10, 50, 10));
    Pass(*runtime, *camera);
    // The density setter is watched through a live detail renderer, so a record has to exist
    // before the table below runs.
    ASSERT_EQ(1u, runtime->GetCameraRecords().size());
    DetailRenderer& details = *runtime->GetCameraRecords()[0].detailRenderer;
    // The reload counts are running totals. 1.5 is held to 1.0, which equals the default, so
    // nothing reloads; 0.5 is a change and gives 1; 0.5 again leaves it at 1; -2 is held to 0 and
    // gives 2.
    const struct
    {
        float asked, stored;
        int reloads;
    } densities[] = { { 1.5f, 1.0f, 0 }, { 0.5f, 0.5f, 1 }, { 0.5f, 0.5f, 1 }, { -2.0f, 0.0f, 2 } };
    for (const auto& c : densities)
    {
        runtime->SetDetailObjectDensity(c.asked);
        EXPECT_EQ(c.stored, runtime->GetDetailObjectDensity()) << c.asked;
        EXPECT_EQ(c.reloads, details.GetFullReloadCount()) << c.asked;
    }
    // The index must reach the renderers of a record that already exists, without another pass.
    runtime->SetLightmapIndex(3);
    const TerrainCameraRenderers& record = runtime->GetCameraRecords()[0];
    EXPECT_EQ(3, record.patchRenderer->GetLightmapIndex());
    EXPECT_EQ(3, record.treeRenderer->GetLightmapIndex());
    EXPECT_EQ(3, record.detailRenderer->GetLightmapIndex());
}

TEST_F(TerrainRuntimeTest, RecordsFollowTheCameraTheTransformTheFrameCountAndTheChangeFlags)
{
    TerrainData* terrain = MakeTerrain();
    TerrainRuntime* runtime = MakeRuntime(terrain, Vector3f(0, 0, 0));
    Camera* first = MakeCamera(Vector3f(10, 50, 10));
    Camera* second = MakeCamera(Vector3f(20, 50, 10));
    Pass(*runtime, *first);
    Pass(*runtime, *second);
    ASSERT_EQ(2u, runtime->GetCameraRecords().size());

    // Moving the terrain drops every record at the next pass; the new one is at the new place.
    runtime->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(Vector3f(5, 0, 0));
    Pass(*runtime, *first);
    ASSERT_EQ(1u, runtime->GetCameraRecords().size());
    EXPECT_EQ(Vector3f(5, 0, 0), runtime->GetCameraRecords()[0].patchRenderer->GetPosition());

    // A record last used at frame f goes at the first pass after f + 100.
    Pass(*runtime, *second);
    // Records are in the order in which their cameras first passed, so index 1 is the second
    // camera. Its frame f is read here because later passes use the first camera alone and leave
    // it unchanged.
    const int used = runtime->GetCameraRecords()[1].lastUsedFrame;
    AdvanceFrames(100);
    Pass(*runtime, *first);
    EXPECT_EQ(2u, runtime->GetCameraRecords().size()) << "kept at f + 100";
    AdvanceFrames(1);
    Pass(*runtime, *first);
    ASSERT_EQ(1u, runtime->GetCameraRecords().size());
    EXPECT_EQ(first, runtime->GetCameraRecords()[0].camera);
    // Confirms that exactly 101 frames went by, so the record was dropped on the first frame past
    // the limit and not later.
    EXPECT_EQ(used + 101, time->GetRenderedFrameCount());

    // 16 reaches the details at once, 8 flushes at once with nothing pending.
    runtime->OnTerrainChanged(kTerrainDetailsChangedNow);
    EXPECT_EQ(1, runtime->GetCameraRecords()[0].detailRenderer->GetDirtyReloadCount());
    // Taken before the flush, so the comparison after it shows that the flush flag added nothing
    // to what was waiting.
    const int pending = runtime->GetPendingChangeFlags();
    runtime->OnTerrainChanged(kTerrainFlushAll);
    EXPECT_TRUE(runtime->GetCameraRecords().empty());
    EXPECT_EQ(pending, runtime->GetPendingChangeFlags()) << "8 is not kept for later";

    // 1 waits for the next pass, which reloads details and trees and rebuilds the patches.
    Pass(*runtime, *first);
    TerrainCameraRenderers& record = runtime->GetCameraRecords()[0];
    // Going from 33 to 65 samples a side takes the patch renderer from one level to two, which
    // makes the rebuild visible in GetLevels.
    terrain->GetHeightmap().SetResolution(65);
    runtime->OnTerrainChanged(kTerrainHeightsChanged);
    EXPECT_EQ(1, record.patchRenderer->GetLevels()) << "not before the pass";
    // Applies the waiting flags without a camera pass. The record reference taken above is still
    // used afterwards: the renderers are reloaded inside the record, which is not replaced.
    runtime->ApplyPendingChanges();
    EXPECT_EQ(2, record.patchRenderer->GetLevels());
    EXPECT_EQ(1, record.detailRenderer->GetFullReloadCount());
    EXPECT_EQ(1, record.treeRenderer->GetReloadCount());
    EXPECT_EQ(0, runtime->GetPendingChangeFlags());

    // A camera that does not see the terrain's layer gets no record.
    first->SetCullingMask(~1u);
    // The mask now lacks bit 0, the terrain's layer. The old record is flushed first, so an empty
    // list after the pass means that none was made.
    runtime->Flush();
    Pass(*runtime, *first);
    EXPECT_TRUE(runtime->GetCameraRecords().empty());
}

TEST_F(TerrainRuntimeTest, SampleHeightIsFromTheTerrainsBaseAndClampsOutsidePoints)
{
    TerrainData* terrain = MakeTerrain();
    terrain->GetHeightmap().SetSize(Vector3f(64, 10, 64));
    std::vector<float> values(33 * 33);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            values[(size_t)z * 33 + x] = Ramp(x, z);
    terrain->GetHeightmap().SetHeights(0, 0, 33, 33, values.data(), false);
    TerrainRuntime* runtime = MakeRuntime(terrain, Vector3f(100, 7, 200));
    // The terrain covers x from 100 to 164 and is 10 high. At x = 132 the point is 32 of 64 units
    // in, so the ramp gives 0.5 and the height is 5; the terrain's own y of 7 is not added and the
    // point's y of 99 plays no part. x = 500 is held to the far edge and gives 10, x = 0 to the
    // near edge and gives 0.
    const struct
    {
        Vector3f point;
        float height;
    } cases[] = {
        { Vector3f(100, 0, 200), 0.0f }, { Vector3f(132, 99, 210), 5.0f }, { Vector3f(164, 0, 200), 10.0f }, { Vector3f(500, 0, 200), 10.0f }, { Vector3f(0, 0, 0), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.height, runtime->SampleHeight(c.point), 1e-3f) << c.point.x;
}

TEST_F(TerrainRuntimeTest, WithEditorRenderFlagsOneEveryDrawnPatchUsesTheSplatMaterials)
{
    TerrainData* terrain = MakeTerrain();
    TerrainRuntime* runtime = MakeRuntime(terrain, Vector3f(0, 0, 0));
    // With a basemap distance of 1 and a camera thousands of units away, distance alone would
    // never mark the patch as near. The flag seen with 1 must therefore come from the render
    // flags.
    runtime->SetBasemapDistance(1.0f);
    Camera* camera = MakeCamera(Vector3f(10000, 50, 10000));
    for (int flags : { 7, 1 })
    {
        runtime->SetEditorRenderFlags(flags);
        Pass(*runtime, *camera);
        TerrainPatchRenderer& renderer = *runtime->GetCameraRecords()[0].patchRenderer;
        // The last node in the list is the root. It has to be drawn itself for its near flag to
        // say anything about the materials used.
        const QuadTreeNode& root = renderer.GetNodes().back();
        ASSERT_EQ(QuadTreeNode::kDrawn, root.state);
        EXPECT_EQ(flags == 1, (root.flags & QuadTreeNode::kNear) != 0) << flags;
    }
}

TEST_F(TerrainRuntimeTest, TheManagerListsEnabledTerrainsAndKeepsTheLastEnabledActive)
{
    ASSERT_NE(nullptr, GetITerrainManager()) << "made by the class start-up";
    TerrainRuntime* a = MakeRuntime(MakeTerrain(), Vector3f(0, 0, 0));
    TerrainRuntime* b = MakeRuntime(MakeTerrain(), Vector3f(32, 0, 0));
    a->OnEnable();
    b->OnEnable();
    EXPECT_EQ(b, Manager().GetActiveTerrain());
    b->OnDisable();
    // Disabling the active terrain leaves no active one: the manager does not fall back to a,
    // although a is still listed.
    EXPECT_EQ(nullptr, Manager().GetActiveTerrain());
    ASSERT_EQ(1u, Manager().GetActiveTerrains().size());
    EXPECT_EQ(a, Manager().GetActiveTerrains().front());
    // Enabling a second time must not list the terrain twice, yet it does make it the active one
    // again.
    a->OnEnable();
    EXPECT_EQ(1u, Manager().GetActiveTerrains().size());
    EXPECT_EQ(a, Manager().GetActiveTerrain());
    EXPECT_TRUE(a->GetTerrainData()->HasUser(*a->GetGameObject()));

    // A terrain outside the mask gets no position check, record or drawing.
    Camera* camera = MakeCamera(Vector3f(10, 50, 10));
    GetCameraRegistry().SetCurrentCamera(camera);
    a->GetGameObject()->SetLayer(3);
    a->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(Vector3f(1, 2, 3));
    // The mask has bit 0 while the terrain is on layer 3, so it is passed over even though it has
    // just moved.
    Manager().PrepareTerrainsForCamera(1u << 0);
    EXPECT_TRUE(a->GetCameraRecords().empty());
    EXPECT_TRUE(Manager().GetCameraList().empty());
    Manager().PrepareTerrainsForCamera(1u << 3);
    EXPECT_EQ(1u, a->GetCameraRecords().size());
    EXPECT_LT(0, camera->GetIntermediateRenderers().GetRendererCount()) << "its patches were submitted";
    // The submitted patches are taken out of the camera's queue before the fixture is torn down.
    camera->GetIntermediateRenderers().Clear(0);
}

TEST_F(TerrainRuntimeTest, SampleTerrainDataHeightAnswersInsideTheTerrainOnlyAndAddsItsHeight)
{
    TerrainData* terrain = MakeTerrain();
    terrain->GetHeightmap().SetSize(Vector3f(64, 10, 64));
    std::vector<float> values(33 * 33, 0.5f);
    terrain->GetHeightmap().SetHeights(0, 0, 33, 33, values.data(), false);
    const Vector3f t(100, 7, 200);
    // Both edges belong to the terrain: x from 100 to 164 and z from 200 to 264. 164.01 and 199.9
    // fall just outside.
    const struct
    {
        Vector3f point;
        bool inside;
    } cases[] = { { Vector3f(164, 0, 264), true }, { Vector3f(100, 0, 200), true }, { Vector3f(164.01f, 0, 230), false }, { Vector3f(120, 0, 199.9f), false } };
    for (const auto& c : cases)
    {
        // The start value shows whether the call wrote anything. Inside, the result is 0.5 * 10 +
        // 7 = 12; outside, -123 must still be there.
        float height = -123.0f;
        EXPECT_EQ(c.inside, Manager().SampleTerrainDataHeight(terrain, t, c.point, height)) << c.point.x << "," << c.point.z;
        EXPECT_NEAR(c.inside ? 12.0f : -123.0f, height, 1e-3f);
    }
    float untouched = -1.0f;
    EXPECT_FALSE(Manager().SampleTerrainDataHeight(nullptr, t, t, untouched));
    EXPECT_FALSE(Manager().SampleTerrainDataHeight(UniformTexture(2, ColorRGBA32(0, 0, 0, 0)), t, t, untouched)) << "no terrain asset";
    EXPECT_EQ(-1.0f, untouched);
}

TEST_F(TerrainRuntimeTest, ARuntimeGoingAwayLeavesNoNeighbourPointingAtIt)
{
    TerrainRuntime* a = MakeRuntime(MakeTerrain(), Vector3f(0, 0, 0));
    // Made without MakeRuntime because the case deletes it itself; in the fixture's list it would
    // be deleted twice.
    TerrainRuntime* b = new TerrainRuntime(nullptr);
    // a points at b on three sides, while b points back at a on one. Deleting b must clear all
    // three links, so the clean-up cannot rest on matching pairs.
    a->SetNeighbors(b, b, nullptr, b);
    b->SetNeighbors(nullptr, nullptr, a, nullptr);
    delete b;
    EXPECT_EQ(nullptr, a->GetLeftNeighbor());
    EXPECT_EQ(nullptr, a->GetTopNeighbor());
    EXPECT_EQ(nullptr, a->GetBottomNeighbor());
}

TEST_F(TerrainRuntimeTest, TheManagerGoesWithTheClassCleanUpAndComesBackWithItsStartUp)
{
    TerrainData::CleanupClass();
    EXPECT_EQ(nullptr, GetITerrainManager());
    // Started again at the end, since other cases need the manager that the class start-up makes.
    TerrainData::InitializeClass();
    EXPECT_NE(nullptr, GetITerrainManager());
}
