#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class GraphicsBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
        }
        void TearDown() override
        {
            GetRendererScene().ClearIntermediateRenderers();
            ScriptBehaviourTest::TearDown();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        }

        // At the origin, looking along +z.
        Camera* MakeCamera()
        {
            return static_cast<Camera*>(AddComponent(*MakeGameObject(), kClassID_Camera, nullptr));
        }

        static Mesh* MakeTwoSubMeshMesh()
        {
            Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
            mesh->SetSubMeshCount(2);
            const uint32_t triangle[3] = { 0, 1, 2 };
            mesh->SetTriangles(triangle, 3, 1, kPrimitiveTriangles);
            return mesh;
        }

        static void DrawAt(Mesh* mesh, float z, int layer, Camera* camera, int submeshIndex)
        {
            void* arguments[5] = { GetScriptingObject(mesh), &z, &layer, GetScriptingObject(camera), &submeshIndex };
            CallTestStatic("DrawMeshCalls", "DrawAt", arguments, 5);
        }

        static bool Sees(Camera& camera, const BaseRenderer* renderer)
        {
            CameraCullingResults results;
            camera.Cull(results);
            for (const VisibleRenderer& visible : results.visibleRenderers)
            {
                if (visible.renderer == renderer)
                    return true;
            }
            return false;
        }

        static MeshIntermediateRenderer* Last(const IntermediateRenderers& list)
        {
            const int count = list.GetRendererCount();
            return count > 0 ? static_cast<MeshIntermediateRenderer*>(list.GetSceneNodes()[count - 1].renderer) : nullptr;
        }
    };
}

TEST_F(GraphicsBindingsTest, EveryDrawMeshFormQueuesItsRendererWithItsDefaults)
{
    Camera* camera = MakeCamera();
    Mesh* mesh = MakeTwoSubMeshMesh();
    Duroz::Material* material = Make<Duroz::Material>();
    const ShaderLab::FastPropertyName glow("_Glow");
    int nameID = glow.index;
    void* arguments[4] = { GetScriptingObject(mesh), GetScriptingObject(material), GetScriptingObject(camera), &nameID };
    ASSERT_NE(nullptr, arguments[1]) << "materials have a managed class";
    CallTestStatic("DrawMeshCalls", "EveryForm", arguments, 4);

    const IntermediateRenderers& everyone = GetRendererScene().GetIntermediateRenderers();
    const IntermediateRenderers& own = camera->GetIntermediateRenderers();
    ASSERT_EQ(2, everyone.GetRendererCount()) << "the forms without a camera";
    ASSERT_EQ(8, own.GetRendererCount());
    struct Case
    {
        int layer;
        int subMesh;
        bool castShadows;
        bool receiveShadows;
        float blockValue; // 0: no block
    };
    const Case cases[] = {
        { 1, 0, true, true, 0.0f },
        { 2, 0, true, true, 0.0f },
        { 3, 1, true, true, 0.0f },
        { 4, 1, true, true, 4.0f },
        { 5, 1, false, true, 5.0f },
        { 6, 0, true, true, 0.0f },
        { 7, 0, true, true, 0.0f },
        { 8, 1, true, true, 0.0f },
        { 9, 1, true, true, 9.0f },
        { 10, 1, true, false, 10.0f },
    };
    int nextOwn = 0;
    int nextEveryone = 0;
    for (const Case& c : cases)
    {
        const bool sceneWide = c.layer == 1 || c.layer == 6;
        const IntermediateRenderers& list = sceneWide ? everyone : own;
        const int index = sceneWide ? nextEveryone++ : nextOwn++;
        const MeshIntermediateRenderer* renderer = static_cast<const MeshIntermediateRenderer*>(list.GetSceneNodes()[index].renderer);
        ASSERT_NE(nullptr, renderer) << c.layer;
        EXPECT_EQ(c.layer, (int)renderer->GetLayer());
        EXPECT_EQ(c.layer, list.GetSceneNodes()[index].layer);
        EXPECT_EQ(mesh, renderer->GetMesh()) << c.layer;
        EXPECT_EQ(c.subMesh, renderer->GetSubMeshIndex()) << c.layer;
        EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID()) << c.layer;
        EXPECT_EQ(c.castShadows, renderer->GetCastShadows()) << c.layer;
        EXPECT_EQ(c.receiveShadows, renderer->GetReceiveShadows()) << c.layer;
        // The quad spans x and y from -1 to 1: turned about y, the position forms span z instead.
        const AABB& box = list.GetBounds()[index];
        EXPECT_FLOAT_EQ((float)c.layer, box.m_Center.z) << c.layer;
        EXPECT_NEAR(c.layer <= 5 ? 0.0f : 1.0f, box.m_Extent.x, 1e-5f) << c.layer;
        EXPECT_NEAR(c.layer <= 5 ? 1.0f : 0.0f, box.m_Extent.z, 1e-5f) << c.layer;
        if (c.blockValue == 0.0f)
        {
            EXPECT_EQ(nullptr, renderer->GetCustomProperties()) << c.layer;
            EXPECT_EQ(0, renderer->GetCustomPropertiesHash()) << c.layer;
            continue;
        }
        ASSERT_NE(nullptr, renderer->GetCustomProperties()) << c.layer;
        const float* value = renderer->GetCustomProperties()->GetFloat(glow);
        ASSERT_NE(nullptr, value) << c.layer;
        EXPECT_EQ(c.blockValue, *value);
        EXPECT_NE(0, renderer->GetCustomPropertiesHash()) << c.layer;
    }
}

TEST_F(GraphicsBindingsTest, DrawMeshFromBehaviourCodeIsCulledByTheCamerasOfTheFrame)
{
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    Mesh* mesh = MakeTwoSubMeshMesh();

    DrawAt(mesh, 10.0f, 0, nullptr, 0);
    MeshIntermediateRenderer* everyone = Last(GetRendererScene().GetIntermediateRenderers());
    DrawAt(mesh, 12.0f, 0, second, 0);
    MeshIntermediateRenderer* own = Last(second->GetIntermediateRenderers());
    DrawAt(mesh, -10.0f, 0, nullptr, 0);
    MeshIntermediateRenderer* behind = Last(GetRendererScene().GetIntermediateRenderers());
    ASSERT_NE(nullptr, everyone);
    ASSERT_NE(nullptr, own);
    ASSERT_NE(everyone, behind);
    EXPECT_TRUE(Sees(*first, everyone));
    EXPECT_TRUE(Sees(*second, everyone));
    EXPECT_FALSE(Sees(*first, own));
    EXPECT_TRUE(Sees(*second, own));
    EXPECT_FALSE(Sees(*first, behind)) << "outside the frustum";

    // A mask without layer 8 drops a renderer drawn there.
    DrawAt(mesh, 10.0f, 8, first, 0);
    MeshIntermediateRenderer* layered = Last(first->GetIntermediateRenderers());
    EXPECT_TRUE(Sees(*first, layered));
    first->SetCullingMask(~(1 << 8));
    EXPECT_FALSE(Sees(*first, layered));
    first->SetCullingMask(-1);

    // The player loop's clear after the frame.
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_FALSE(Sees(*first, everyone) || Sees(*second, everyone));
    EXPECT_TRUE(Sees(*second, own)) << "a camera's own list is its render's to clear";
}

TEST_F(GraphicsBindingsTest, OutOfRangeArgumentsAndMissingObjectsQueueSafely)
{
    Mesh* mesh = MakeTwoSubMeshMesh();
    struct Case
    {
        int layer;
        int subMesh;
        int expectedLayer;
        int expectedSubMesh;
    };
    const Case cases[] = {
        { 40, 5, 0, 0 },
        { -1, -1, 0, 0 },
        { 31, 1, 31, 1 },
    };
    const IntermediateRenderers& list = GetRendererScene().GetIntermediateRenderers();
    for (const Case& c : cases)
    {
        DrawAt(mesh, 10.0f, c.layer, nullptr, c.subMesh);
        MeshIntermediateRenderer* renderer = Last(list);
        ASSERT_NE(nullptr, renderer);
        EXPECT_EQ(c.expectedLayer, (int)renderer->GetLayer()) << c.layer;
        EXPECT_EQ(c.expectedSubMesh, renderer->GetSubMeshIndex()) << c.subMesh;
    }

    // No mesh: queued with a zero box, drawing nothing. A destroyed camera: the scene's list.
    const int before = list.GetRendererCount();
    Camera* gone = MakeCamera();
    MonoObject* goneWrapper = GetScriptingObject(gone);
    DestroyObjectImmediate(gone->GetGameObject());
    float z = 3.0f;
    int layer = 0, subMesh = 0;
    void* arguments[5] = { nullptr, &z, &layer, goneWrapper, &subMesh };
    CallTestStatic("DrawMeshCalls", "DrawAt", arguments, 5);
    ASSERT_EQ(before + 1, list.GetRendererCount());
    EXPECT_EQ(nullptr, Last(list)->GetMesh());
    EXPECT_FLOAT_EQ(0.0f, list.GetBounds()[before].m_Extent.x);

    // A mesh destroyed after the draw: the renderer stays queued without it until the clear.
    DrawAt(mesh, 10.0f, 0, nullptr, 1);
    MeshIntermediateRenderer* kept = Last(list);
    DestroyObjectImmediate(mesh);
    EXPECT_EQ(nullptr, kept->GetMesh());
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_EQ(0, list.GetRendererCount());
}

TEST_F(GraphicsBindingsTest, ABlockWithoutItsNativePartIsNoBlock)
{
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    int nameID = ShaderLab::FastPropertyName("_Glow").index;
    void* arguments[2] = { GetScriptingObject(mesh), &nameID };
    CallTestStatic("DrawMeshCalls", "DrawWithReleasedBlock", arguments, 2);
    MeshIntermediateRenderer* renderer = Last(GetRendererScene().GetIntermediateRenderers());
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(nullptr, renderer->GetCustomProperties());
    EXPECT_EQ("System.NullReferenceException|GetRef", ToText(CallTestStatic("DrawMeshCalls", "AddToReleasedBlock", nullptr, 0)));
}

TEST_F(GraphicsBindingsTest, BlitsWithoutAMaterialSaySoAndDrawNothing)
{
    ScopedLogCapture log;
    CallTestStatic("BlitCalls", "WithoutMaterial", nullptr, 0);
    EXPECT_EQ(1, log.Count("Graphics.Blit: material is null"));
    EXPECT_EQ(1, log.Count("Graphics.BlitMultiTap: material is null"));
}

TEST_F(GraphicsBindingsTest, ImageEffectBehavioursJoinTheirCamerasStageByTheirAttributes)
{
    Camera* camera = MakeCamera();
    GameObject* holder = camera->GetGameObject();
    MonoBehaviour* opaque = AddBehaviour(holder, MakeScript("OpaqueEffect"));
    MonoBehaviour* toLow = AddBehaviour(holder, MakeScript("ToLowRangeEffect"));
    const ImageFilters& filters = camera->GetRenderLoop().imageFilters;
    ASSERT_EQ(1u, filters.GetAfterOpaqueFilters().size());
    ASSERT_EQ(1u, filters.GetFinalFilters().size());
    EXPECT_EQ(opaque, filters.GetAfterOpaqueFilters()[0].behaviour);
    EXPECT_FALSE(filters.GetAfterOpaqueFilters()[0].transformsToLDR);
    EXPECT_EQ(toLow, filters.GetFinalFilters()[0].behaviour);
    EXPECT_TRUE(filters.GetFinalFilters()[0].transformsToLDR);
    EXPECT_FALSE(filters.GetFinalFilters()[0].afterOpaque);

    toLow->SetEnabled(false);
    EXPECT_TRUE(filters.GetFinalFilters().empty());
    EXPECT_EQ(1u, filters.GetAfterOpaqueFilters().size());
}
