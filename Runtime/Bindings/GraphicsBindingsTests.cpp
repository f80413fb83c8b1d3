/*
 * Checks managed graphics calls from the native side. Tests pass object wrappers and pointers to
 * plain values to static methods of managed test classes, then inspect what those calls left
 * behind: queued intermediate renderers, device state and recorded draws, log messages, or the
 * result as text. Queued meshes land either in the scene's list, which all cameras cull, or in one
 * camera's own list, and stay there until cleared. The scene's list, the camera registry, the last
 * set pass, the graphics caps and the current device are shared between tests, so the fixtures and
 * tests put back what they change. Native objects and device fakes have to outlive the shared
 * pointers to them, which is why set-up and tear-down order matters throughout.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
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
#include "Runtime/Bindings/ScriptingLastSetPass.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Mono/Host/ScriptingPropertyName.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LinearColorSpaceScope.h"
#include "Tests/Support/ImmediateRecordingDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingVBODevice.h"
#include "Tests/Support/RenderTargetCapsScope.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // Gives cameras a 480 by 320 window, an aspect of 1.5, which the frustum and culling tests run
    // under. The static helpers keep no state of their own; what they queue lives in the scene or
    // the camera.
    class GraphicsBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
        }
        // The scene's list is global, so renderers left in it would add to the exact counts the
        // next test expects. It is emptied before the base fixture tears down. The window goes
        // back to a fixed 128 by 128, because SetUp does not save the earlier rectangle.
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

        // Sub-mesh 0 is the quad, spanning -1 to 1 in x and y, and sub-mesh 1 is one triangle over
        // the quad's first three vertices. The count is raised to 2 first so that sub-mesh 1
        // exists when its indices are set. Valid indices are therefore 0 and 1, which the range
        // tests rely on.
        static Mesh* MakeTwoSubMeshMesh()
        {
            Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
            mesh->SetSubMeshCount(2);
            const uint32_t triangle[3] = { 0, 1, 2 };
            mesh->SetTriangles(triangle, 3, 1, kPrimitiveTriangles);
            return mesh;
        }

        // Managed objects go into the array as they are, while value types go in as addresses.
        // Those addresses point at this function's own parameters, which live until the call has
        // returned. With a null camera the mesh is queued in the scene's list instead of a
        // camera's.
        static void DrawAt(Mesh* mesh, float z, int layer, Camera* camera, int submeshIndex)
        {
            void* arguments[5] = { GetScriptingObject(mesh), &z, &layer, GetScriptingObject(camera), &submeshIndex };
            CallTestStatic("DrawMeshCalls", "DrawAt", arguments, 5);
        }

        // Culls afresh on each call, so a changed mask or a cleared list shows at once. The
        // renderer is compared by address and never dereferenced, so a caller may still ask about
        // one that has since been cleared from its list.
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

        // Returns the newest entry, as draws append to the end of the list, or null for an empty
        // list. The cast is unchecked, so the list may hold nothing but mesh renderers. If a draw
        // queued nothing, this gives the previous entry again, which callers have to rule out
        // themselves.
        static MeshIntermediateRenderer* Last(const IntermediateRenderers& list)
        {
            const int count = list.GetRendererCount();
            return count > 0 ? static_cast<MeshIntermediateRenderer*>(list.GetSceneNodes()[count - 1].renderer) : nullptr;
        }
    };
}

// The managed method draws the mesh once through each of ten forms and gives each its own layer, 1
// to 10. The layer thus identifies the form, and it is also the z position the renderer must end
// up at.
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
    // Both counts are asserted before the loop, which indexes the node and bounds arrays without
    // checking their size.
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
    // Rows are in the order of the managed calls. Layers 1 to 5 are the position forms and 6 to 10
    // the matrix forms; within each group the arguments grow from mesh, material and layer up to
    // sub-mesh, block and shadow flags. Arguments a form leaves out must show as sub-mesh 0, both
    // shadow flags on and no block.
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
    // The two lists fill independently, so each has its own cursor. Layers 1 and 6 take scene
    // entries 0 and 1, while layers 2 to 5 take camera entries 0 to 3 and layer 7 continues with
    // camera entry 4.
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
        // Extents are half sizes, so a side from -1 to 1 gives 1 and the flat direction gives 0.
        // The tolerance is there because a rotated box may not come out at exactly 0 or 1.
        EXPECT_NEAR(c.layer <= 5 ? 0.0f : 1.0f, box.m_Extent.x, 1e-5f) << c.layer;
        EXPECT_NEAR(c.layer <= 5 ? 1.0f : 0.0f, box.m_Extent.z, 1e-5f) << c.layer;
        // A form without a block must leave both the properties null and the hash 0, and a form
        // with one must have a non-zero hash. The value stored in the block equals the layer, so a
        // block that reached the wrong renderer would show.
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

    // Both cameras stand at the origin looking along +z, so the depth and the camera argument
    // alone decide who sees what: z 10 for both cameras, z 12 for the second one, and z -10 behind
    // them both.
    DrawAt(mesh, 10.0f, 0, nullptr, 0);
    MeshIntermediateRenderer* everyone = Last(GetRendererScene().GetIntermediateRenderers());
    DrawAt(mesh, 12.0f, 0, second, 0);
    MeshIntermediateRenderer* own = Last(second->GetIntermediateRenderers());
    DrawAt(mesh, -10.0f, 0, nullptr, 0);
    MeshIntermediateRenderer* behind = Last(GetRendererScene().GetIntermediateRenderers());
    ASSERT_NE(nullptr, everyone);
    ASSERT_NE(nullptr, own);
    // Last would return the first renderer again if the third draw had queued nothing, so two
    // different addresses prove that a new entry was added.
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
    // Clears bit 8 and leaves the other layers visible. The -1 set afterwards has all bits on
    // again.
    first->SetCullingMask(~(1 << 8));
    EXPECT_FALSE(Sees(*first, layered));
    first->SetCullingMask(-1);

    // The player loop's clear after the frame.
    GetRendererScene().ClearIntermediateRenderers();
    // The first pointer serves here purely as an address to look for, since its renderer has just
    // been cleared from the scene's list.
    EXPECT_FALSE(Sees(*first, everyone) || Sees(*second, everyone));
    EXPECT_TRUE(Sees(*second, own)) << "a camera's own list is its render's to clear";
}

// Bad arguments fall back to something drawable instead of failing: a layer or sub-mesh out of
// range becomes 0, and a missing camera means the scene's list.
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
    // Layer 40 and sub-mesh 5 are too high, -1 is too low for both, and all of these become 0.
    // Layer 31 and sub-mesh 1 are the highest valid values for this mesh and must pass through
    // unchanged.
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
    // The wrapper has to be fetched while the camera still exists. After the destroy it is a
    // managed object without its native camera, which is what a script holding an old reference
    // would pass.
    MonoObject* goneWrapper = GetScriptingObject(gone);
    DestroyObjectImmediate(gone->GetGameObject());
    float z = 3.0f;
    int layer = 0, subMesh = 0;
    // DrawAt takes native pointers and looks up the wrappers itself, so it cannot pass on the
    // wrapper of a destroyed camera. The array is built by hand for that reason.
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

// Drawing and editing treat a released block differently. A draw ignores it and queues the mesh
// with no custom properties, whereas adding a value to it throws.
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
    // This one managed call goes through both kinds of blit, so each of the two messages is
    // expected exactly once.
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
    // Holding a reference means that later changes to the camera's filter lists, such as the
    // disable further down, are seen without fetching them again.
    const ImageFilters& filters = camera->GetRenderLoop().imageFilters;
    // The two effects must go to different lists, one each. The sizes are asserted first because
    // the checks below read element 0 of both.
    ASSERT_EQ(1u, filters.GetAfterOpaqueFilters().size());
    ASSERT_EQ(1u, filters.GetFinalFilters().size());
    EXPECT_EQ(opaque, filters.GetAfterOpaqueFilters()[0].behaviour);
    EXPECT_FALSE(filters.GetAfterOpaqueFilters()[0].transformsToLDR);
    EXPECT_EQ(toLow, filters.GetFinalFilters()[0].behaviour);
    EXPECT_TRUE(filters.GetFinalFilters()[0].transformsToLDR);
    EXPECT_FALSE(filters.GetFinalFilters()[0].afterOpaque);

    // Disabling a behaviour takes its filter out at once, with no frame in between, and leaves the
    // other stage's list alone.
    toLow->SetEnabled(false);
    EXPECT_TRUE(filters.GetFinalFilters().empty());
    EXPECT_EQ(1u, filters.GetAfterOpaqueFilters().size());
}

namespace
{
    // Adds up the draws of all vertex buffers the device has created, skipping null entries in its
    // list. The total only grows as a test goes on, so callers compare it before and after a call.
    size_t DrawCount(const RecordingVBODevice& device)
    {
        size_t draws = 0;
        for (RecordingVBO* vbo : device.created)
            draws += vbo != nullptr ? vbo->draws.size() : 0;
        return draws;
    }
}

// Without a pass nothing is drawn and the mesh is not looked at; with one, -1 draws every
// sub-mesh, an index outside the mesh nothing, and the device gets its matrices back.
TEST_F(GraphicsBindingsTest, DrawMeshNowDrawsWithTheLastPassAndRestoresTheMatrices)
{
    // The device is declared before the scope, so the scope ends first, while the device it refers
    // to is still alive.
    RecordingVBODevice device;
    ScopedGfxDevice scope(device);
    Mesh* mesh = MakeTwoSubMeshMesh();
    // Returns the outcome as text: none when the call went through, otherwise the exception. A
    // null mesh is passed as a null managed reference.
    auto CallNow = [](const char* method, Mesh* drawn, int index) {
        void* arguments[2] = { drawn != nullptr ? GetScriptingObject(drawn) : nullptr, &index };
        return ToText(CallTestStatic("GraphicsNowCalls", method, arguments, 2));
    };
    // An empty record stands for no pass having been set. The first call below also passes a null
    // mesh and still reports none, which shows that the pass is checked before the mesh.
    GetScriptingLastSetPass() = ScriptingLastSetPass();
    LogEntryCapture log;
    EXPECT_EQ("none", CallNow("DrawNow", nullptr, -1));
    EXPECT_EQ("none", CallNow("DrawNowMatrix", mesh, -1));
    EXPECT_EQ(2, log.Count("DrawMesh requires material.SetPass before!", kLogModeError));
    EXPECT_EQ(0u, DrawCount(device));

    Shader* shader = Make<Shader>();
    VertexChannelBindings channels;
    // The record keeps the address of a local variable, so it has to be reset before this test
    // returns, as the last line does. Otherwise later tests would find a dangling pointer in
    // shared state.
    GetScriptingLastSetPass() = ScriptingLastSetPass{ shader->GetInstanceID(), &channels };
    Matrix4x4f view, world;
    // View and world get different translations, neither of them identity, so matrices that were
    // reset or swapped instead of restored would fail the comparisons in the loop.
    view.SetTranslate(Vector3f(0, 0, -10));
    world.SetTranslate(Vector3f(4, 4, 4));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    EXPECT_EQ("System.NullReferenceException|", CallNow("DrawNow", nullptr, -1));
    struct Case
    {
        const char* method;
        int index;
        size_t draws;
    };
    // With two sub-meshes, -1 gives 2 draws and a valid index gives 1. Index 2 is the first one
    // past the end, and -2 shows that other negative values do not count as a request for all.
    const Case cases[] = {
        { "DrawNow", -1, 2 }, { "DrawNow", 1, 1 }, { "DrawNow", 2, 0 }, { "DrawNow", -2, 0 },
        { "DrawNowMatrix", -1, 2 }, { "DrawNowMatrix", 0, 1 }, { "DrawNowMatrix", 5, 0 },
    };
    for (const Case& c : cases)
    {
        const size_t before = DrawCount(device);
        EXPECT_EQ("none", CallNow(c.method, mesh, c.index));
        EXPECT_EQ(c.draws, DrawCount(device) - before) << c.method << " " << c.index;
        EXPECT_EQ(0, std::memcmp(view.m_Data, device.GetViewMatrix().m_Data, sizeof(view.m_Data)));
        EXPECT_EQ(0, std::memcmp(world.m_Data, device.GetWorldMatrix().m_Data, sizeof(world.m_Data)));
    }
    void* every[1] = { GetScriptingObject(mesh) };
    const size_t before = DrawCount(device);
    EXPECT_EQ("none", ToText(CallTestStatic("GraphicsNowCalls", "DrawNowEvery", every, 1)));
    EXPECT_EQ(2u, DrawCount(device) - before) << "the short form draws every sub-mesh";
    // The count is still the 2 from the calls made without a pass, so none of the later draws was
    // refused for lack of one.
    EXPECT_EQ(2, log.Count("DrawMesh requires material.SetPass before!")) << log.Describe();
    GetScriptingLastSetPass() = ScriptingLastSetPass();
}

namespace
{
    // Adds a device that makes surfaces, along with the render target caps, so that tests can
    // switch targets and read back which one the device has active.
    class GraphicsTargetsTest : public GraphicsBindingsTest
    {
    protected:
        void SetUp() override
        {
            GraphicsBindingsTest::SetUp();
            // A skip or fatal failure in the base set-up returns from that function alone, so it
            // is checked here before the caps and the device are replaced.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Caps = std::make_unique<RenderTargetCapsScope>();
            device.makeSurfaces = true;
            SetGfxDevice(&device);
        }
        void TearDown() override
        {
            // No render texture may stay active while objects are torn down. The base tear-down
            // runs with this device still current, so whatever it destroys can reach the device
            // its surfaces came from. The device pointer is withdrawn last, but before the fixture
            // and its device member go away.
            RenderTexture::SetActive(nullptr);
            GraphicsBindingsTest::TearDown();
            m_Caps.reset();
            SetGfxDevice(nullptr);
        }
        RenderTexture* MakeTarget()
        {
            RenderTexture* texture = Make<RenderTexture>();
            texture->SetWidth(16);
            texture->SetHeight(16);
            return texture;
        }
        // Lets a null native pointer stand for a null managed argument, which the target tests use
        // to mean the screen.
        static MonoObject* W(Object* object) { return object != nullptr ? GetScriptingObject(object) : nullptr; }
        // Text of the form id|flag|id|flag, colour buffer first and depth second. A render texture
        // gives its instance ID and True, the screen 0 and False.
        static std::string Active() { return ToText(CallTestStatic("GraphicsNowCalls", "ActiveBuffers", nullptr, 0)); }

        TestGfxDevice device;
        std::unique_ptr<RenderTargetCapsScope> m_Caps;
    };
}

TEST_F(GraphicsTargetsTest, RenderTargetsComeFromRenderTexturesOrTheScreenNeverBoth)
{
    EXPECT_EQ("0|False|0|False", Active()) << "the screen: no render texture";
    RenderTexture* target = MakeTarget();
    void* one[1] = { W(target) };
    CallTestStatic("GraphicsNowCalls", "SetTarget", one, 1);
    ASSERT_EQ(target, device.GetActiveRenderTexture());
    ASSERT_FALSE(device.targetsCalls.empty());
    // Setting a target without further arguments must reach the device as mip 0 and face -1.
    EXPECT_EQ(0, device.targetsCalls.back().mip);
    EXPECT_EQ(-1, (int)device.targetsCalls.back().face);
    EXPECT_EQ(std::to_string(target->GetInstanceID()) + "|True|" + std::to_string(target->GetInstanceID()) + "|True", Active());

    LogEntryCapture log;
    void* colorOnly[2] = { W(target), nullptr };
    CallTestStatic("GraphicsNowCalls", "SetTargetBuffers", colorOnly, 2);
    EXPECT_EQ(1, log.Count("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer from the screen.", kLogModeError));
    void* depthOnly[2] = { nullptr, W(target) };
    CallTestStatic("GraphicsNowCalls", "SetTargetBuffers", depthOnly, 2);
    EXPECT_EQ(1, log.Count("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer from the screen.", kLogModeError));
    EXPECT_EQ(target, device.GetActiveRenderTexture()) << "refused targets change nothing";
    // Counts of 0 and 5 lie just outside the accepted range of 1 to 4 colour buffers; the loop
    // further down covers both ends of that range. Each refused call logs one error.
    for (int count : { 0, 5 })
    {
        void* array[2] = { W(target), &count };
        CallTestStatic("GraphicsNowCalls", "SetTargetBufferArray", array, 2);
    }
    EXPECT_EQ(2, log.Count("Invalid color buffer count for SetRenderTarget", kLogModeError));

    RenderTexture* other = MakeTarget();
    for (int count : { 1, 4 })
    {
        void* array[2] = { W(other), &count };
        CallTestStatic("GraphicsNowCalls", "SetTargetBufferArray", array, 2);
        EXPECT_EQ(other, device.GetActiveRenderTexture()) << count << " colour buffers";
        // Goes back to the first target so that the next count has to switch again. Without this
        // the second round would pass even if its call did nothing.
        RenderTexture::SetActive(target);
    }
    void* both[2] = { W(target), W(target) };
    CallTestStatic("GraphicsNowCalls", "SetTargetBuffers", both, 2);
    EXPECT_EQ(target, device.GetActiveRenderTexture());
    void* screen[2] = { nullptr, nullptr };
    CallTestStatic("GraphicsNowCalls", "SetTargetBuffers", screen, 2);
    EXPECT_EQ(nullptr, device.GetActiveRenderTexture()) << "both from the screen: the back buffer";
    // Four entries in all: one for the depth mix, one for the colour mix and two for the bad
    // counts. The valid calls must have logged nothing.
    EXPECT_EQ(4, (int)log.Size()) << log.Describe();
}

TEST_F(GraphicsTargetsTest, RandomWriteTargetsNeedALiveBufferAndBlitsGoThereAndBack)
{
    // A null buffer and a released one must fail in the same way, with an exception in managed
    // code.
    EXPECT_EQ("System.NullReferenceException|GetRef", ToText(CallTestStatic("GraphicsNowCalls", "RandomWriteNullBuffer")));
    EXPECT_EQ("System.NullReferenceException|GetRef", ToText(CallTestStatic("GraphicsNowCalls", "RandomWriteReleasedBuffer")));
    RenderTexture* target = MakeTarget();
    void* one[1] = { W(target) };
    CallTestStatic("GraphicsNowCalls", "RandomWriteTargets", one, 1);

    Texture2D* source = Make<Texture2D>();
    ASSERT_TRUE(source->InitTexture(4, 4, kTexFormatRGBA32));
    Duroz::Material* material = Make<Duroz::Material>();
    LogEntryCapture log;
    void* blit[3] = { W(source), W(target), W(material) };
    CallTestStatic("GraphicsNowCalls", "BlitThereAndBack", blit, 3);
    EXPECT_EQ(0, log.Count("Graphics.Blit: material is null")) << log.Describe();
    EXPECT_EQ(nullptr, device.GetActiveRenderTexture()) << "the second blit ends on the screen";
    bool boundTarget = false;
    // The render texture is no longer active once the second blit has ended, so the device's
    // record of target changes is searched for it. Calls without colour targets are passed over
    // before their colour is compared.
    for (const TestGfxDevice::TargetsCall& call : device.targetsCalls)
        boundTarget = boundTarget || (call.count > 0 && call.color == target->GetColorSurfaceHandle().object);
    EXPECT_TRUE(boundTarget) << "the first blit drew into the render texture";
}

TEST_F(GraphicsBindingsTest, PropertyBlockValuesReadBackAndDefaultWhenMissing)
{
    int id = 4242;
    void* unknown[1] = { &id };
    // An ID that was never added reads as 0, a zero vector and the identity matrix, and none of
    // these reads throws.
    EXPECT_EQ("0|0,0,0,0|1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1|True", ToText(CallTestStatic("BlockCalls", "Unknown", unknown, 1)));

    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    texture->UpdateImageData(); // uploaded: the engine's texture-ID table knows it
    int ids[5] = { 1, 2, 3, 4, 5 };
    void* arguments[6] = { &ids[0], &ids[1], &ids[2], &ids[3], &ids[4], GetScriptingObject(texture) };
    EXPECT_EQ("2.5|1,2,3,4|0.5,0.25,1,0.5|5|True|0", ToText(CallTestStatic("BlockCalls", "AddAndRead", arguments, 6))) << "gamma space: colour as given";
    {
        // In linear space the colour's 0.5 red becomes about 0.214, so matching up to 0.21 avoids
        // depending on the last digits. The vector 1,2,3,4 must stay as given, since only colours
        // are converted. The inner block ends the scope before the remaining checks.
        LinearColorSpaceScope linear;
        const std::string text = ToText(CallTestStatic("BlockCalls", "AddAndRead", arguments, 6));
        EXPECT_NE(std::string::npos, text.find("|1,2,3,4|0.21")) << text << ": r, g and b converted";
        EXPECT_NE(std::string::npos, text.find(",0.5|5|")) << text << ": alpha as given";
    }
    LogEntryCapture log;
    void* nullTexture[1] = { &id };
    // A null texture is reported in the log instead of thrown, unlike a released block below.
    EXPECT_EQ("none|True", ToText(CallTestStatic("BlockCalls", "AddNullTexture", nullTexture, 1)));
    EXPECT_EQ(1, log.Count("Invalid argument for AddTexture()", kLogModeError));

    std::string expected;
    // Ten calls on a released block, each of which must throw by itself. The managed method puts
    // one outcome on each line, hence the trailing newline.
    for (int i = 0; i < 10; i++)
        expected += "System.NullReferenceException|GetRef\n";
    void* released[1] = { GetScriptingObject(texture) };
    EXPECT_EQ(expected, ToText(CallTestStatic("BlockCalls", "EveryCallReleased", released, 1)));
}

TEST_F(GraphicsBindingsTest, ExtractedPlanesAreNormalisedInTheirOrderAndBoxesAreTestedAgainstThem)
{
    // With a scale of 2, the clip limit 2x + 1 >= 0 gives the plane 2,0,0,1, which normalises to
    // 1,0,0,0.5. The planes therefore enclose a cube from -0.5 to 0.5 with normals pointing
    // inwards, in the order left, right, bottom, top, near, far.
    Matrix4x4f scaled = Matrix4x4f::identity;
    scaled.SetScale(Vector3f(2, 2, 2));
    int six = 6, five = 5;
    void* arguments[2] = { &scaled, &six };
    EXPECT_EQ("1,0,0,0.5;-1,0,0,0.5;0,1,0,0.5;0,-1,0,0.5;0,0,1,0.5;0,0,-1,0.5",
              ToText(CallTestStatic("GraphicsNowCalls", "ExtractPlanes", arguments, 2)));
    void* tooShort[2] = { &scaled, &five };
    EXPECT_EQ("0,0,1,9;0,0,1,9;0,0,1,9;0,0,1,9;0,0,1,9", ToText(CallTestStatic("GraphicsNowCalls", "ExtractPlanes", tooShort, 2)))
        << "fewer than six planes are left alone";

    struct Case
    {
        float x, size;
        bool inside;
    };
    // The cube ends at x 0.5. A box centred on that face counts as inside, so touching is enough.
    // At 0.6, size 0.1 does not reach back to the face, while size 0.4 crosses it.
    const Case cases[] = { { 0, 0.1f, true }, { 0.5f, 0.1f, true }, { 0.6f, 0.1f, false }, { 0.6f, 0.4f, true } };
    for (const Case& c : cases)
    {
        float x = c.x, y = 0, z = 0, size = c.size;
        void* test[5] = { &scaled, &x, &y, &z, &size };
        MonoObject* result = CallTestStatic("GraphicsNowCalls", "BoxInsidePlanes", test, 5);
        // The managed bool comes back boxed, so a null result has to be ruled out before it is
        // unboxed.
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.inside, *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0) << "box at " << c.x << " size " << c.size;
    }
}

// A camera's frustum agrees with what its culling sees: ahead inside the clip range, not behind,
// past the far plane or out to the side.
TEST_F(GraphicsBindingsTest, ACamerasFrustumPlanesHoldWhatItSeesAndNothingElse)
{
    Camera* camera = MakeCamera();
    camera->SetFar(100.0f);
    struct Case
    {
        float x, y, z;
        bool seen;
    };
    // The far plane is at 100, so depth 99 is seen and 120 is not. The boxes 30 to the side and 8
    // up, both at depth 10, leave through the side and top planes, and -10 is behind the camera.
    const Case cases[] = { { 0, 0, 10, true }, { 0, 0, -10, false }, { 0, 0, 120, false }, { 30, 0, 10, false }, { 0, 8, 10, false }, { 0, 0, 99, true } };
    for (const Case& c : cases)
    {
        float x = c.x, y = c.y, z = c.z;
        void* arguments[4] = { GetScriptingObject(camera), &x, &y, &z };
        MonoObject* result = CallTestStatic("GraphicsNowCalls", "BoxSeenByCamera", arguments, 4);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.seen, *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0) << "box at " << c.x << "," << c.y << "," << c.z;
    }
}

// The string forms go through Shader.PropertyToID.
TEST_F(GraphicsBindingsTest, PropertyBlockNameFormsEqualTheIDForms)
{
    const ShaderLab::FastPropertyName name("_BlockByName");
    int id = name.index;
    // The managed string and the native index name the same property, so the managed method can
    // set the two forms against each other. They agree only if both sides use one name table.
    void* arguments[2] = { CreateScriptingStringFromCString("_BlockByName"), &id };
    EXPECT_EQ("3.5|1,2,3,4|3.5", ToText(CallTestStatic("BlockCalls", "ByName", arguments, 2)));
}

TEST_F(GraphicsBindingsTest, TheShortProceduralFormDrawsOneInstance)
{
    // The caps are global, so the flag is saved here and put back at the end. With instancing off,
    // the short form must still pass without the error, which shows that it asks for a single
    // instance, while a count of 2 is refused.
    const bool instancing = GetGraphicsCaps().hasInstancing;
    GetGraphicsCaps().hasInstancing = false;
    LogEntryCapture log;
    int vertices = 3, instances = 2;
    void* one[1] = { &vertices };
    CallTestStatic("GraphicsNowCalls", "Procedural", one, 1);
    EXPECT_EQ(0, log.Count("Can't do instanced Graphics.DrawProcedural")) << log.Describe();
    void* two[2] = { &vertices, &instances };
    CallTestStatic("GraphicsNowCalls", "ProceduralInstances", two, 2);
    EXPECT_EQ(1, log.Count("Can't do instanced Graphics.DrawProcedural", kLogModeError)) << "two instances need instancing";
    GetGraphicsCaps().hasInstancing = instancing;
}

TEST_F(GraphicsBindingsTest, ABehaviourDrawsNowImmediatelyATextureABlitAndAQueuedMesh)
{
    ImmediateRecordingDevice device;
    device.makeSurfaces = true;
    RenderTargetCapsScope caps;
    ScopedGfxDevice scope(device);
    Mesh* mesh = MakeTwoSubMeshMesh();
    Duroz::Material* material = Make<Duroz::Material>();
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32));
    RenderTexture* target = Make<RenderTexture>();
    target->SetWidth(16);
    target->SetHeight(16);
    const ShaderLab::FastPropertyName glow("_SceneGlow");
    int nameID = glow.index;
    void* use[5] = { GetScriptingObject(mesh), GetScriptingObject(material), GetScriptingObject(texture), GetScriptingObject(target), &nameID };
    // Hands the objects to the managed class before the behaviour is added, so that they are in
    // place when the frame runs.
    CallTestStatic("ImmediateScene", "Use", use, 5);
    Shader* shader = Make<Shader>();
    VertexChannelBindings channels;
    // Drawing a mesh at once needs a pass on record. It points at a local variable again, so it is
    // cleared as soon as the frame is over.
    GetScriptingLastSetPass() = ScriptingLastSetPass{ shader->GetInstanceID(), &channels };
    AddBehaviour(MakeGameObject(), MakeScript("ImmediateScene"));
    // Counted before the frame so that the check below expects one more entry than whatever was
    // queued already.
    const int queued = GetRendererScene().GetIntermediateRenderers().GetRendererCount();
    LogEntryCapture log;
    RunFrame();
    GetScriptingLastSetPass() = ScriptingLastSetPass();

    EXPECT_EQ("none", ToText(CallTestStatic("ImmediateScene", "Outcome")));
    // The whole immediate recording must match, in order: two coloured vertices, then four without
    // a colour call. Any extra immediate call from the texture draw or the blits would change the
    // text.
    EXPECT_EQ("begin 3|color 1 0 0 1|vertex 0 0 0|vertex 1 1 0|end|begin 2|vertex 0 0 0|vertex 1 0 0|vertex 1 1 0|vertex 0 1 0|end", device.Take())
        << "the texture and the blits draw through buffers, not immediate calls";
    // A depth of 1 after the frame shows that matrix pushes and pops made by the behaviour were
    // balanced.
    EXPECT_EQ(1, GetDeviceMatrixStacks().view.GetDepth());
    bool blitIntoTarget = false;
    for (const TestGfxDevice::TargetsCall& call : device.targetsCalls)
        blitIntoTarget = blitIntoTarget || (call.count > 0 && call.color == target->GetColorSurfaceHandle().object);
    EXPECT_TRUE(blitIntoTarget);
    EXPECT_EQ(nullptr, device.GetActiveRenderTexture()) << "and back to the screen";
    const IntermediateRenderers& renderers = GetRendererScene().GetIntermediateRenderers();
    ASSERT_EQ(queued + 1, renderers.GetRendererCount());
    MeshIntermediateRenderer* drawn = Last(renderers);
    ASSERT_NE(nullptr, drawn);
    // The properties are read after the frame has ended, so the value 2 must have been kept with
    // the queued renderer.
    ASSERT_NE(nullptr, drawn->GetCustomProperties());
    const float* value = drawn->GetCustomProperties()->GetFloat(glow);
    ASSERT_NE(nullptr, value) << "the queued mesh keeps its block's values";
    EXPECT_EQ(2.0f, *value);
    EXPECT_EQ(0, log.Count("DrawMesh requires material.SetPass before!")) << log.Describe();
    EXPECT_EQ(0, log.Count("DrawGUITexture: texture is null")) << log.Describe();
}
