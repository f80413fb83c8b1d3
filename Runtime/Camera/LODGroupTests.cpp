#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class LODGroupTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            ASSERT_NE(nullptr, GetLODGroupManagerPtr());
            GetLODGroupManagerPtr()->SetLODBias(1.0f);
            GetLODGroupManagerPtr()->SetMaximumLODLevel(0);
        }
        void TearDown() override
        {
            GetLODGroupManagerPtr()->SetLODBias(1.0f);
            GetLODGroupManagerPtr()->SetMaximumLODLevel(0);
            MeshRendererTest::TearDown();
        }

        // Size 1 at the origin with the default levels 0.6, 0.3 and 0.1.
        LODGroup* MakeGroup(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
        {
            GameObject* gameObject = MakeGameObject(name);
            TransformOf(gameObject)->SetPosition(position);
            return static_cast<LODGroup*>(AddComponent(*gameObject, kClassID_LODGroup, nullptr));
        }

        static void SetLevels(LODGroup& group, const std::vector<std::vector<Renderer*>>& levels)
        {
            std::vector<LOD> lods(group.GetLODCount());
            for (int i = 0; i < group.GetLODCount(); i++)
            {
                lods[i].screenRelativeHeight = group.GetLOD(i).screenRelativeHeight;
                if (i < (int)levels.size())
                {
                    for (Renderer* renderer : levels[i])
                        lods[i].renderers.push_back(LODRenderer{ PPtr<Renderer>(renderer) });
                }
            }
            group.SetLODs(lods.data(), (int)lods.size());
        }

        static uint8_t MaskAt(const LODGroup& group, float distance, bool orthographic = false, float orthoSize = 5.0f)
        {
            const LODGroupManager& manager = *GetLODGroupManagerPtr();
            std::vector<uint8_t> masks(manager.GetLODGroupCount(), 0xFF);
            std::vector<float> fades(manager.GetLODGroupCount(), -1.0f);
            const LODCameraParameters camera = { Vector3f(0, 0, -distance), 60.0f, orthoSize, orthographic };
            manager.CalculateLODMasks(camera, masks.data(), fades.data());
            EXPECT_EQ(0, masks[0]) << "the placeholder record";
            return masks[group.GetLODGroupIndex()];
        }

        MeshRenderer* MakeRenderer(const char* name)
        {
            MeshRenderer* renderer = MakeMeshObject(name, MakeQuadMesh({ { -0.2f, -0.2f, 0.2f, 0.2f, kRedVertex } }));
            ProcessPendingRendererUpdates();
            return renderer;
        }

        static uint32_t NodeMask(const Renderer& renderer)
        {
            return GetRendererScene().GetNodeLODIndexMask(renderer.GetSceneHandle());
        }
    };
}

TEST_F(LODGroupTest, DistanceBiasAndMaximumLevelSelectTheLevel)
{
    LODGroup* group = MakeGroup("group");
    ASSERT_EQ(3, group->GetLODCount());
    ASSERT_GE(group->GetLODGroupIndex(), 1);
    struct Case
    {
        float bias;
        int maximumLevel;
        float distance;
        uint8_t mask;
    };
    const Case cases[] = {
        { 1.0f, 0, 1.0f, 1 },
        { 1.0f, 0, 2.0f, 2 },
        { 1.0f, 0, 5.0f, 4 },
        { 1.0f, 0, 9.0f, 0 },
        { 2.0f, 0, 2.0f, 1 },
        { 1.0f, 1, 1.0f, 2 },
        { 1.0f, 1, 9.0f, 0 },
        { 1.0f, 8, 1.0f, 0 },
    };
    for (const Case& c : cases)
    {
        GetLODGroupManagerPtr()->SetLODBias(c.bias);
        GetLODGroupManagerPtr()->SetMaximumLODLevel(c.maximumLevel);
        EXPECT_EQ(c.mask, MaskAt(*group, c.distance)) << "bias " << c.bias << " level " << c.maximumLevel << " distance " << c.distance;
    }
    // The quality settings reach the manager through their hooks.
    GetLODGroupManagerHooks().setLODBias(2.0f);
    GetLODGroupManagerHooks().setMaximumLOD(0);
    EXPECT_FLOAT_EQ(2.0f, GetLODGroupManagerPtr()->GetLODBias());
}

TEST_F(LODGroupTest, OrthographicCamerasSelectBySizeAloneAndFadesNeedATransitionBand)
{
    LODGroup* group = MakeGroup("group");
    // Factor 2 × 0.5 = 1: below 1.67, at any distance.
    EXPECT_EQ(1, MaskAt(*group, 100.0f, true, 0.5f));
    EXPECT_EQ(4, MaskAt(*group, 0.0f, true, 2.0f));
    EXPECT_EQ(0, MaskAt(*group, 0.0f, true, 6.0f));

    group->SetScreenRelativeTransitionHeight(0.1f);
    group->SetSize(1.0f);
    const LODGroupRecord& record = GetLODGroupManagerPtr()->GetRecord(group->GetLODGroupIndex());
    EXPECT_NEAR(1.0f / 0.5f - 1.0f / 0.6f, record.fadeDistance, 1e-5f);
    // Just inside level 0's distance: both bits while fading.
    EXPECT_EQ(3, MaskAt(*group, 1.6f / 1.1547005f));
}

TEST_F(LODGroupTest, RenderersBindToTheirLevelsAndCullingFollowsTheMask)
{
    LODGroup* group = MakeGroup("group");
    MeshRenderer* both = MakeRenderer("both");
    MeshRenderer* middle = MakeRenderer("middle");
    SetLevels(*group, { { both }, { middle }, { both } });
    EXPECT_EQ(5u, NodeMask(*both));
    EXPECT_EQ(2u, NodeMask(*middle));
    EXPECT_EQ((uint32_t)group->GetLODGroupIndex(), GetRendererScene().GetNodeLODGroupIndex(both->GetSceneHandle()));
    EXPECT_EQ(group, both->GetLODGroup());

    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
    GameObject* cameraObject = MakeGameObject("camera");
    TransformOf(cameraObject)->SetPosition(Vector3f(0, 0, -2));
    Camera* camera = static_cast<Camera*>(AddComponent(*cameraObject, kClassID_Camera, nullptr));
    camera->SetFov(60.0f);
    auto seen = [&](const Renderer* renderer) {
        CameraCullingResults results;
        camera->Cull(results);
        for (const VisibleRenderer& visible : results.visibleRenderers)
        {
            if (visible.renderer == renderer)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(seen(both)) << "level 1 at distance 2";
    EXPECT_TRUE(seen(middle));
    TransformOf(cameraObject)->SetPosition(Vector3f(0, 0, -5));
    EXPECT_TRUE(seen(both)) << "level 2 at distance 5";
    EXPECT_FALSE(seen(middle));

    // A disabled group keeps its renderers under record 0, which no camera draws.
    group->SetEnabled(false);
    EXPECT_EQ(0, group->GetLODGroupIndex());
    EXPECT_FALSE(seen(both));
    group->SetEnabled(true);
    EXPECT_TRUE(seen(both));

    // Unbound renderers are drawn without LOD.
    DestroyObjectImmediate(group);
    EXPECT_EQ(nullptr, both->GetLODGroup());
    EXPECT_EQ(0u, NodeMask(*both));
    EXPECT_TRUE(seen(middle));
    GetCameraRegistry().RemoveCamera(*camera);
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
}

TEST_F(LODGroupTest, ForcedLevelsHoldUntilTheGroupIsRefreshed)
{
    LODGroup* group = MakeGroup("group");
    LogEntryCapture log;
    group->ForceLOD(1);
    for (float distance : { 0.5f, 2.0f, 5.0f, 50.0f })
        EXPECT_EQ(2, MaskAt(*group, distance)) << distance;
    group->SetSize(1.0f);
    EXPECT_EQ(1, MaskAt(*group, 1.0f)) << "re-registration clears the forcing";
    group->ForceLOD(2);
    group->ForceLOD(-1);
    EXPECT_EQ(1, MaskAt(*group, 1.0f)) << "-1 ends forcing";
    EXPECT_EQ(0u, log.Size());

    group->ForceLOD(3);
    EXPECT_EQ(1, log.Count("SetLODs: Attempting to force a LOD outside the number available LODs", kLogModeWarning));
    EXPECT_EQ(1, MaskAt(*group, 1.0f));
}

TEST_F(LODGroupTest, ARendererInTwoGroupsStaysWithTheFirstAndWarns)
{
    LODGroup* first = MakeGroup("first");
    LODGroup* second = MakeGroup("second");
    MeshRenderer* shared = MakeRenderer("shared");
    SetLevels(*first, { {}, { shared } });
    LogEntryCapture log;
    SetLevels(*second, { { shared } });
    EXPECT_EQ(1, log.Count("Renderer 'shared' is registered with more than one LODGroup ('second' and 'first').", kLogModeWarning));
    EXPECT_EQ(first, shared->GetLODGroup());
    EXPECT_EQ(2u, NodeMask(*shared));
    EXPECT_EQ((uint32_t)first->GetLODGroupIndex(), GetRendererScene().GetNodeLODGroupIndex(shared->GetSceneHandle()));
    EXPECT_TRUE(second->GetCachedRenderers().empty());
}

TEST_F(LODGroupTest, RemovingAMiddleGroupMovesTheLastRecordAndItsRenderers)
{
    LODGroup* a = MakeGroup("a");
    LODGroup* b = MakeGroup("b");
    LODGroup* c = MakeGroup("c", Vector3f(4, 0, 0));
    MeshRenderer* renderer = MakeRenderer("r");
    SetLevels(*c, { { renderer } });
    const int freed = b->GetLODGroupIndex();
    ASSERT_LT(a->GetLODGroupIndex(), freed);
    ASSERT_LT(freed, c->GetLODGroupIndex());
    const int count = GetLODGroupManagerPtr()->GetLODGroupCount();
    DestroyObjectImmediate(b->GetGameObject());
    EXPECT_EQ(count - 1, GetLODGroupManagerPtr()->GetLODGroupCount());
    EXPECT_EQ(freed, c->GetLODGroupIndex());
    EXPECT_EQ((uint32_t)freed, GetRendererScene().GetNodeLODGroupIndex(renderer->GetSceneHandle()));
    EXPECT_EQ(c, GetLODGroupManagerPtr()->GetRecord(freed).group);
    EXPECT_FLOAT_EQ(4.0f, GetLODGroupManagerPtr()->GetRecord(freed).worldReferencePoint.x);

    // Moving updates the point; scaling recomputes the distances.
    TransformOf(c->GetGameObject())->SetPosition(Vector3f(6, 0, 0));
    EXPECT_FLOAT_EQ(6.0f, GetLODGroupManagerPtr()->GetRecord(freed).worldReferencePoint.x);
    TransformOf(c->GetGameObject())->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_NEAR(2.0f / 0.6f, GetLODGroupManagerPtr()->GetRecord(freed).distances[0], 1e-4f);
}

TEST_F(LODGroupTest, AGroupWithoutLevelsNeverShowsALevelAndDestroyedRenderersLeaveIt)
{
    LODGroup* group = MakeGroup("group");
    MeshRenderer* renderer = MakeRenderer("r");
    SetLevels(*group, { { renderer } });
    ASSERT_EQ(1u, group->GetCachedRenderers().size());
    DestroyObjectImmediate(renderer->GetGameObject());
    EXPECT_TRUE(group->GetCachedRenderers().empty());

    group->SetLODs(nullptr, 0);
    EXPECT_EQ(0.0f, GetLODGroupManagerPtr()->GetRecord(group->GetLODGroupIndex()).cullDistanceSquared);
    EXPECT_EQ(0, MaskAt(*group, 0.0f));
}
