/*
 * Checks how queued mesh renderers behave from DrawMeshIntermediate to the clearing of their list,
 * using the camera registry, the renderer scene and real culling. The fixture supplies a window
 * rectangle, cameras and small meshes, and its Sees helper asks whether a camera's cull returns a
 * given renderer. The tests cover index and layer clamping, which cameras see which list, when
 * lists are emptied, a mesh destroyed while queued, and drawing without a mesh. The scene's list
 * is shared state, so it is emptied after each test.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Renderers/RenderersTestFixture.h"

namespace
{
    class IntermediateRendererTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
        }
        void TearDown() override
        {
            // Collected into a separate vector first, so removing cameras does not disturb the
            // list being walked.
            std::vector<Camera*> cameras;
            GetCameraRegistry().GetAllCameras(cameras);
            for (Camera* camera : cameras)
            {
                if (camera != nullptr)
                    GetCameraRegistry().RemoveCamera(*camera);
            }
            // The scene's list would otherwise carry its renderers into the next test.
            GetRendererScene().ClearIntermediateRenderers();
            MeshRendererTest::TearDown();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        }

        Camera* MakeLookingCamera(const char* name)
        {
            GameObject* gameObject = MakeGameObject(name);
            return static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
        }

        // Raises the submesh count to 2 before filling submesh 1 with one triangle, so that 0 and
        // 1 are valid indices and 2 is the first one out of range.
        static Mesh* MakeTwoSubMeshMesh()
        {
            Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
            mesh->SetSubMeshCount(2);
            const uint32_t triangle[3] = { 0, 1, 2 };
            mesh->SetTriangles(triangle, 3, 1, kPrimitiveTriangles);
            return mesh;
        }

        static Matrix4x4f At(const Vector3f& position)
        {
            Matrix4x4f m(Matrix4x4f::identity);
            // Elements 12 to 14 hold the translation of this column-major matrix; the rest stays
            // identity, so boxes move without scaling.
            m.m_Data[12] = position.x;
            m.m_Data[13] = position.y;
            m.m_Data[14] = position.z;
            return m;
        }

        // Runs a fresh cull on each call, so it reflects what is queued now. It compares addresses
        // only and does not read through the given pointer.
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
    };
}

TEST_F(IntermediateRendererTest, OutOfRangeSubMeshesAndLayersBecomeZero)
{
    Mesh* mesh = MakeTwoSubMeshMesh();
    ASSERT_EQ(2u, mesh->GetSubMeshCount());
    struct Case
    {
        int subMesh;
        int layer;
        int expectedSubMesh;
        int expectedLayer;
        uint32_t mask;
    };
    // With two submeshes and 32 layers, 1 and 31 are the last valid values and 2 and 32 the first
    // invalid ones. The mask is one bit at the resulting layer: 1 << 31 is 0x80000000 and 1 << 8
    // is 0x100.
    const Case cases[] = {
        { 1, 31, 1, 31, 0x80000000u },
        { 5, 40, 0, 0, 1u },
        { -1, -1, 0, 0, 1u },
        { 2, 32, 0, 0, 1u },
        { 0, 8, 0, 8, 0x100u },
    };
    for (const Case& c : cases)
    {
        MeshIntermediateRenderer* renderer = DrawMeshIntermediate(At(Vector3f(0, 0, 10)), mesh, PPtr<Duroz::Material>(), c.layer, true, false, c.subMesh, nullptr);
        EXPECT_EQ(c.expectedSubMesh, renderer->GetSubMeshIndex()) << c.subMesh;
        EXPECT_EQ(c.expectedLayer, (int)renderer->GetLayer()) << c.layer;
        EXPECT_EQ(c.mask, renderer->GetLayerMask()) << c.layer;
        EXPECT_EQ(kRendererIntermediate, renderer->GetRendererType());
        EXPECT_TRUE(renderer->GetCastShadows());
        EXPECT_FALSE(renderer->GetReceiveShadows());
        EXPECT_TRUE(renderer->IsVisibleInScene());
        EXPECT_FALSE(renderer->IsTransformInfoDirty());
    }
    const IntermediateRenderers& list = GetRendererScene().GetIntermediateRenderers();
    ASSERT_EQ(5, list.GetRendererCount());
    // Entry 4 is the last case, layer 8; entry 0's box centre has moved to z 10 with the matrix.
    EXPECT_EQ(8, list.GetSceneNodes()[4].layer);
    EXPECT_FLOAT_EQ(10.0f, list.GetBounds()[0].m_Center.z) << "world box from the matrix";
}

TEST_F(IntermediateRendererTest, SceneWideRenderersAreSeenByEveryCameraOfTheFrameOnly)
{
    Camera* first = MakeLookingCamera("first");
    Camera* second = MakeLookingCamera("second");
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    MeshIntermediateRenderer* everyone = DrawMeshIntermediate(At(Vector3f(0, 0, 10)), mesh, PPtr<Duroz::Material>(), 0, true, true, 0, nullptr);
    // Goes on the second camera's own list, so the first must not see it although both cameras are
    // set up alike.
    MeshIntermediateRenderer* own = DrawMeshIntermediate(At(Vector3f(0, 0, 12)), mesh, PPtr<Duroz::Material>(), 0, true, true, 0, second);
    EXPECT_TRUE(Sees(*first, everyone));
    EXPECT_TRUE(Sees(*second, everyone));
    EXPECT_FALSE(Sees(*first, own));
    EXPECT_TRUE(Sees(*second, own));

    // The player loop's clear after the frame.
    ASSERT_NE(nullptr, GetCameraHooks().clearIntermediateRenderers);
    GetCameraHooks().clearIntermediateRenderers();
    EXPECT_EQ(0, GetRendererScene().GetIntermediateRenderers().GetRendererCount());
    CameraCullingResults next;
    first->Cull(next);
    EXPECT_EQ(0u, next.visibleRenderers.size());
    EXPECT_EQ(1, second->GetIntermediateRenderers().GetRendererCount()) << "a camera's own list is its render's to clear";
}

TEST_F(IntermediateRendererTest, ACameraRenderClearsItsOwnListUnlessAskedToKeepIt)
{
    Camera* camera = MakeLookingCamera("camera");
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    DrawMeshIntermediate(At(Vector3f(0, 0, 10)), mesh, PPtr<Duroz::Material>(), 0, true, true, 0, camera);
    CameraCullingResults results;
    camera->Cull(results);
    // The same cull results serve both renders, so the one that keeps the list must come first:
    // clearing deletes the renderers those results point to.
    camera->Render(results, 0x40);
    EXPECT_EQ(1, camera->GetIntermediateRenderers().GetRendererCount());
    camera->Render(results, Camera::kRenderFlagSetRenderTarget);
    EXPECT_EQ(0, camera->GetIntermediateRenderers().GetRendererCount());
}

TEST_F(IntermediateRendererTest, AMeshDestroyedAfterDrawMeshLeavesTheRendererQueuedWithoutMesh)
{
    Camera* camera = MakeLookingCamera("camera");
    Mesh* mesh = MakeTwoSubMeshMesh();
    MeshIntermediateRenderer* kept = DrawMeshIntermediate(At(Vector3f(0, 0, 10)), mesh, PPtr<Duroz::Material>(), 0, true, true, 1, nullptr);
    MeshIntermediateRenderer* other = DrawMeshIntermediate(At(Vector3f(0, 0, 11)), mesh, PPtr<Duroz::Material>(), 0, true, true, 0, camera);
    ASSERT_EQ(mesh, kept->GetMesh());
    DestroyObjectImmediate(mesh);
    EXPECT_EQ(nullptr, kept->GetMesh());
    EXPECT_EQ(nullptr, other->GetMesh());
    EXPECT_EQ(1, GetRendererScene().GetIntermediateRenderers().GetRendererCount());
    // The list still holds the node and the box taken when the renderer was added, so culling
    // finds it as before.
    EXPECT_TRUE(Sees(*camera, kept)) << "still queued; it draws nothing";
    // Freed after the mesh: the renderers no longer reach it.
    GetRendererScene().ClearIntermediateRenderers();
    camera->GetIntermediateRenderers().Clear(0);
    EXPECT_EQ(0, camera->GetIntermediateRenderers().GetRendererCount());
}

TEST_F(IntermediateRendererTest, WithoutMeshTheBoxIsZeroAndAPropertyBlockIsCopied)
{
    // 4 survives because the range check runs only with a mesh; the zero box comes from
    // DrawMeshIntermediate.
    MeshIntermediateRenderer* renderer = DrawMeshIntermediate(At(Vector3f(3, 0, 0)), nullptr, PPtr<Duroz::Material>(), 0, true, true, 4, nullptr);
    EXPECT_EQ(nullptr, renderer->GetMesh());
    EXPECT_EQ(4, renderer->GetSubMeshIndex()) << "without a mesh the index is kept";
    EXPECT_FLOAT_EQ(0.0f, renderer->GetLocalAABB().m_Extent.x);
    EXPECT_EQ(0, renderer->GetCustomPropertiesHash());
    MaterialPropertyBlock block(kMemDynamicArray);
    block.AddFloat(ShaderLab::FastPropertyName("_Glow"), 2.0f);
    renderer->SetPropertyBlock(block);
    // Emptying the source shows that the renderer reads its own copy, which still holds the one
    // value.
    block.Clear();
    ASSERT_NE(nullptr, renderer->GetCustomProperties());
    EXPECT_EQ(1u, renderer->GetCustomProperties()->GetValues().size());
    EXPECT_NE(0, renderer->GetCustomPropertiesHash());
}
