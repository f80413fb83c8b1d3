/*
 * Renders small scenes through the deferred camera path and checks what reaches the graphics
 * device, in which order and under which states. Recording renderers, the logging device and its
 * vertex buffers append to one shared list of strings, so a case finds a draw by its text and then
 * looks backwards for the stencil, cull or depth entry in force. A case adds lights and objects
 * first, calls Render, then reads the list, which holds the latest render only. Two cases skip
 * rendering and query the layer bits and the choice of light volume directly.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/RenderLoops/LightVolumeMeshesTestFixture.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingVBODevice.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // A vertex buffer whose draws go to the case's log with their vertex count.
    class LoggingVBO : public RecordingVBO
    {
    public:
        explicit LoggingVBO(std::vector<std::string>& log)
            : m_Log(log) {}
        void DrawIndexed(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex,
                         uint32_t vertexCount) override
        {
            RecordingVBO::DrawIndexed(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
            // The vertex count is the only mark that tells the volume meshes apart in the log: 162
            // for the fine sphere, 12 for the coarse one.
            m_Log.push_back("mesh " + std::to_string(vertexCount));
        }

    private:
        std::vector<std::string>& m_Log;
    };

    // The stencil, raster and depth states the path sets, in the log beside the draws.
    class StencilLogDevice : public ShaderStateDevice
    {
    public:
        explicit StencilLogDevice(std::vector<std::string>& log)
            : m_Log(log) {}

        DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
        {
            // States are held through unique_ptr so the raw pointers handed out stay valid when
            // the vector grows. They live as long as the device.
            m_Stencils.push_back(std::make_unique<DeviceStencilState>());
            m_Stencils.back()->sourceState = state;
            return m_Stencils.back().get();
        }
        DeviceRasterState* CreateRasterState(const GfxRasterState& state) override
        {
            m_Rasters.push_back(std::make_unique<DeviceRasterState>());
            m_Rasters.back()->sourceState = state;
            return m_Rasters.back().get();
        }
        DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
        {
            m_Depths.push_back(std::make_unique<DeviceDepthState>());
            m_Depths.back()->sourceState = state;
            return m_Depths.back().get();
        }
        void SetStencilState(const DeviceStencilState* state, int ref) override
        {
            ShaderStateDevice::SetStencilState(state, ref);
            // Null and disabled states leave no entry, so a backward search finds the last enabled
            // stencil state, even if stencil was switched off after it.
            if (state == nullptr || !state->sourceState.stencilEnable)
                return;
            const GfxStencilState& s = state->sourceState;
            char text[96];
            // Reference and masks are printed as two hex digits, which lets the cases read them as
            // bit patterns. The three ops come in the order pass, fail, depth fail, for front
            // faces only, while both faces' functions are printed. The expected strings depend on
            // this exact layout.
            std::snprintf(text, sizeof(text), "stencil ref %02X read %02X write %02X func %d/%d ops %d %d %d", ref, s.readMask, s.writeMask, s.stencilFuncFront,
                          s.stencilFuncBack, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront);
            m_Log.push_back(text);
        }
        void SetRasterState(const DeviceRasterState* state) override
        {
            if (state != nullptr)
                m_Log.push_back("cull " + std::to_string(state->sourceState.cullMode));
        }
        void SetDepthState(const DeviceDepthState* state) override
        {
            if (state != nullptr)
                m_Log.push_back("depth " + std::to_string(state->sourceState.depthFunc));
        }
        void ImmediateBegin(GfxPrimitiveType type) override
        {
            // Screen-covering lights arrive as immediate quads. Other primitive types are left out
            // so that the entry "quad" stays unambiguous.
            if (type == kPrimitiveQuads)
                m_Log.push_back("quad");
        }
        void Clear(uint32_t flags, const float color[4], float depth, int stencil) override
        {
            ShaderStateDevice::Clear(flags, color, depth, stencil);
            // The size comes from the colour surface bound at the time of the clear, which is how
            // a case tells the light buffer from other targets. With nothing bound it prints 0x0.
            // Only the first and last colour components are logged, rounded to whole numbers.
            RenderSurfaceBase* surface = activeColor.object;
            char text[64];
            std::snprintf(text, sizeof(text), "clear %u %dx%d %.0f %.0f", flags, surface != nullptr ? surface->width : 0, surface != nullptr ? surface->height : 0,
                          color[0], color[3]);
            m_Log.push_back(text);
        }
        void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
        {
            // Missing surfaces change the text, so an exact search for "copy depth" matches only a
            // copy with a valid colour and depth handle.
            m_Log.push_back(std::string("copy depth") + (color.IsValid() && depth.IsValid() ? "" : " without surfaces"));
        }
        // Lets a case switch the reported renderer between two renders of the same scene.
        void UseRenderer(GfxDeviceRenderer renderer) { SetRenderer(renderer); }
        VBO* CreateVBO() override
        {
            m_VBOs.push_back(std::make_unique<LoggingVBO>(m_Log));
            return m_VBOs.back().get();
        }
        void DeleteVBO(VBO* vbo) override
        {
            for (std::unique_ptr<LoggingVBO>& live : m_VBOs)
            {
                // Only the buffer is freed. Its slot stays as a null entry, so the vector is never
                // reordered while the loop runs over it.
                if (live.get() == vbo)
                    live.reset();
            }
        }

    private:
        std::vector<std::string>& m_Log;
        std::vector<std::unique_ptr<DeviceStencilState>> m_Stencils;
        std::vector<std::unique_ptr<DeviceRasterState>> m_Rasters;
        std::vector<std::unique_ptr<DeviceDepthState>> m_Depths;
        std::vector<std::unique_ptr<LoggingVBO>> m_VBOs;
    };

    // One pass for the base step and one for the final step, so an object with this shader is
    // drawn at least twice per render and its name appears in the log each time.
    const char* const kPrePassShader = "Shader \"Test/PrePass\" { SubShader { Pass { Tags { \"LightMode\"=\"PrePassBase\" } } "
                                       "Pass { Tags { \"LightMode\"=\"PrePassFinal\" } } } }";
    // Has no pre-pass passes, which makes its objects leftovers for the forward path.
    const char* const kForwardShader = "Shader \"Test/Forward\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } } } }";
    const char* const kLightingShader = "Shader \"Hidden/Internal-PrePassLighting\" { SubShader { Pass { } Pass { } } }";

    // Recording renderers in front of a perspective deferred camera on a device that logs the
    // stencil, culling and depth states between the draws.
    class PrePassRenderLoopTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            // The global capabilities are copied before they are overwritten and put back in
            // TearDown, so other tests see the values they had.
            m_SavedCaps = GetGraphicsCaps();
            GraphicsCapabilities caps;
            caps.shaderCaps = 30;
            caps.npotRT = 1;
            caps.hasRenderToTexture = caps.hasPrePassRenderLoop = caps.hasTwoSidedStencil = caps.hasStencilInDepthTexture = true;
            for (bool& format : caps.supportsRenderTextureFormat)
                format = true;
            GetGraphicsCaps() = caps;
            device.makeSurfaces = true;
            SetGfxDevice(&device);
            scene.Begin();
            m_SavedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
            quality = static_cast<QualitySettings*>(CreateObjectFromClassID(kClassID_QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
            // The camera stands at z = -10, so an object at z = 0 is 10 units away and inside this
            // distance, while one at z = 20 is 30 units away and beyond it. The stencil stamp case
            // relies on that difference.
            quality->GetCurrent().shadowDistance = 15.0f;
            quality->GetCurrent().shadows = 0;
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            GetCameraRegistry().SetWindowRect(Rectf(0, 0, 32, 32));
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            camera->SetOrthographic(false);
            camera->SetFov(60.0f);
            camera->SetRenderingPath(Camera::kRenderPathPrePass);
            prePass = CameraScene::MakeMaterial(scene.MakeShader(kPrePassShader));
        }
        void TearDown() override
        {
            // The scene is ended and flushed while the logging device is still the current one.
            // The device is a member of the fixture, so the global pointer to it has to be cleared
            // before the fixture is destroyed. Keywords are global as well and would otherwise
            // carry over into the next test.
            scene.End();
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_SavedQuality);
            MeshRendererTest::TearDown();
            CameraScene::FlushScene();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
            g_ShaderKeywords.Reset();
        }

        // Not called from SetUp: a case that leaves it out gets a render in which no light can be
        // drawn.
        Shader* MakeLightingShader() { return scene.MakeShader(kLightingShader, "Hidden/Internal-PrePassLighting"); }
        DrawRecordingRenderer& Add(const char* name, const Vector3f& at, Duroz::Material* material, int layer = 0)
        {
            DrawRecordingRenderer& renderer = scene.AddRecorder(name, log, at, { material });
            renderer.layer = layer;
            return renderer;
        }
        // The default mask includes all layers, so such a light takes no layer stencil bit. Cases
        // that need bits pass the complement of the layers to exclude.
        Light* AddLight(int type, const Vector3f& at, float range, uint32_t cullingMask = 0xFFFFFFFFu)
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("light", at);
            Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
            light->SetType(type);
            light->SetRange(range);
            light->SetCullingMask(cullingMask);
            light->SetRenderMode(Light::kRenderImportant);
            return light;
        }
        void Render()
        {
            // Clearing first makes positions in the log refer to this render alone. The culling
            // results are replaced too, so a pointer from FirstActiveLight is no longer valid
            // after the next call.
            log.clear();
            GetCameraRegistry().SetCurrentCamera(camera);
            results = std::make_unique<CameraCullingResults>();
            camera->Cull(*results);
            camera->Render(*results, Camera::kRenderFlagSetRenderTarget);
        }
        // Matches whole entries and returns -1 on a miss. Passing the previous hit plus one finds
        // the next draw of the same object, which is how the cases separate the base pass from the
        // final pass.
        int IndexOf(const std::string& entry, int from = 0) const
        {
            for (int i = from; i < (int)log.size(); i++)
            {
                if (log[i] == entry)
                    return i;
            }
            return -1;
        }
        // The last logged entry starting with the prefix before position end.
        std::string LastBefore(const char* prefix, int end) const
        {
            // The entry at end itself is not looked at. With end at 0 or -1 the loop does not run
            // and the result is empty, so a comparison against an expected state fails instead of
            // reading out of range.
            for (int i = end - 1; i >= 0; i--)
            {
                if (log[i].rfind(prefix, 0) == 0)
                    return log[i];
            }
            return "";
        }
        void MakeVolumeMeshes() { meshes.Make(); }
        void DestroyVolumeMeshes() { meshes.Destroy(); }
        const ActiveLight* FirstActiveLight() const { return results->activeLights.lights.empty() ? nullptr : &results->activeLights.lights[0]; }

        // Must stay declared before the device, which is constructed with a reference to it;
        // members are destroyed in reverse order, so the log also outlives the device and its
        // buffers.
        std::vector<std::string> log;
        StencilLogDevice device{ log };
        CameraScene scene;
        Camera* camera = nullptr;
        Duroz::Material* prePass = nullptr;
        QualitySettings* quality = nullptr;
        std::unique_ptr<CameraCullingResults> results;
        LightVolumeMeshes meshes;

    private:
        GraphicsCapabilities m_SavedCaps;
        Object* m_SavedQuality = nullptr;
    };
}

TEST_F(PrePassRenderLoopTest, TheBasePassStampsEachObjectWithItsLightingStencilValueUnderWriteMaskEF)
{
    // Five excluded layers for four stencil bits. Layer 8 gets bit 3 and C0 becomes C8, layer 9
    // gives C4, layer 12 C2 and layer 13 C1. Layer 14 comes fifth, gets no bit and keeps the plain
    // C0.
    const uint32_t excluded = (1u << 8) | (1u << 9) | (1u << 12) | (1u << 13) | (1u << 14);
    AddLight(Light::kPoint, Vector3f(0, 0, 0), 1.0f, ~excluded);
    Add("plain", Vector3f(0, 0, 0), prePass);
    Add("lightmapped", Vector3f(1, 0, 0), prePass).SetLightmap(0);
    Add("far", Vector3f(0, 0, 20), prePass);
    Add("layer8", Vector3f(-1, 0, 0), prePass, 8);
    Add("layer9", Vector3f(0, 1, 0), prePass, 9);
    Add("layer12", Vector3f(0, -1, 0), prePass, 12);
    Add("layer13", Vector3f(1, 1, 0), prePass, 13);
    Add("layer14", Vector3f(-1, -1, 0), prePass, 14);
    Render();

    const struct
    {
        const char* name;
        const char* stencil;
    } cases[] = {
        { "plain", "stencil ref C0 read FF write EF func 8/8 ops 2 0 0" },   { "lightmapped", "stencil ref 80 read FF write EF func 8/8 ops 2 0 0" },
        { "far", "stencil ref E0 read FF write EF func 8/8 ops 2 0 0" },     { "layer8", "stencil ref C8 read FF write EF func 8/8 ops 2 0 0" },
        { "layer9", "stencil ref C4 read FF write EF func 8/8 ops 2 0 0" },  { "layer12", "stencil ref C2 read FF write EF func 8/8 ops 2 0 0" },
        { "layer13", "stencil ref C1 read FF write EF func 8/8 ops 2 0 0" }, { "layer14", "stencil ref C0 read FF write EF func 8/8 ops 2 0 0" },
    };
    for (const auto& c : cases)
    {
        // The first hit is the base pass draw, and the state before it is the object's own stamp
        // whatever order the objects are drawn in. Write mask EF leaves out bit 10, the one the
        // light volumes use as their marker.
        const int drawn = IndexOf(c.name);
        ASSERT_GE(drawn, 0) << c.name;
        EXPECT_EQ(c.stencil, LastBefore("stencil", drawn)) << c.name;
        EXPECT_GE(IndexOf(c.name, drawn + 1), 0) << c.name << " is drawn again by the final pass";
    }
}

TEST_F(PrePassRenderLoopTest, ObjectsWithoutPrePassPassesAreDrawnForwardAfterTheFinalPass)
{
    Add("deferred", Vector3f(0, 0, 0), prePass);
    Add("forward", Vector3f(2, 0, 0), CameraScene::MakeMaterial(scene.MakeShader(kForwardShader)));
    Render();

    const int base = IndexOf("deferred");
    // If the object were drawn only once this would be -1 and the check against base below would
    // fail.
    const int final = IndexOf("deferred", base + 1);
    const int forward = IndexOf("forward");
    ASSERT_GE(base, 0);
    ASSERT_GT(final, base);
    EXPECT_GT(forward, final);
    EXPECT_EQ(-1, IndexOf("forward", forward + 1)) << "once";
}

TEST_F(PrePassRenderLoopTest, LayersSomeLightLeavesOutGetTheFirstFourStencilBitsInLayerOrder)
{
    // The excluded layers of all lights are merged, then numbered from the lowest layer up, so it
    // does not matter which light names a layer. No render is needed before the bits are built.
    AddLight(Light::kPoint, Vector3f(0, 0, 0), 1.0f, ~((1u << 8) | (1u << 9)));
    AddLight(Light::kPoint, Vector3f(0, 0, 0), 1.0f, ~((1u << 12) | (1u << 20) | (1u << 30)));
    // A mask of 0 would exclude all 32 layers if taken literally and use up the four bits on
    // layers 0 to 3. Such a light is ignored instead.
    AddLight(Light::kPoint, Vector3f(0, 0, 0), 1.0f, 0);
    LayerStencilBits bits;
    BuildLayerStencilBits(bits);
    EXPECT_EQ((1u << 8) | (1u << 9) | (1u << 12) | (1u << 20) | (1u << 30), bits.mask) << "a light without a mask leaves nothing out";
    // The count covers every excluded layer, including the fifth that has no bit, so it can be
    // larger than the number of bits in use.
    EXPECT_EQ(5, bits.count);
    EXPECT_EQ(3, bits.bits[8]);
    EXPECT_EQ(2, bits.bits[9]);
    EXPECT_EQ(1, bits.bits[12]);
    EXPECT_EQ(0, bits.bits[20]);
    EXPECT_EQ(-1, bits.bits[30]) << "past the fourth";
    EXPECT_EQ(-1, bits.bits[0]);
}

TEST_F(PrePassRenderLoopTest, PointLightsTakeTheFineSphereAboveAQuarterOfTheViewportHeight)
{
    Light& light = *AddLight(Light::kPoint, Vector3f(0, 0, 0), 1.0f);
    // Only the light and the screen rectangle are filled in. The limit is strict: a height of
    // exactly 0.25 still takes the coarse mesh. Asking for a quad overrides the size.
    ActiveLight active = {};
    active.light = &light;
    const struct
    {
        float height;
        LightVolumeKind kind;
    } cases[] = { { 0.30f, kLightVolumeIcosphere }, { 0.25f, kLightVolumeIcosahedron }, { 0.05f, kLightVolumeIcosahedron } };
    for (const auto& c : cases)
    {
        active.screenRect = Rectf(0.1f, 0.1f, 0.2f, c.height);
        EXPECT_EQ(c.kind, ChooseLightVolume(active, false)) << c.height;
        EXPECT_EQ(kLightVolumeQuad, ChooseLightVolume(active, true)) << c.height;
    }
    light.SetType(Light::kSpot);
    EXPECT_EQ(kLightVolumePyramid, ChooseLightVolume(active, false));
    light.SetType(Light::kDirectional);
    EXPECT_EQ(kLightVolumeQuad, ChooseLightVolume(active, false));
}

TEST_F(PrePassRenderLoopTest, ALightInsideTheFrustumMarksItsVolumeThenDrawsItsMeshWhereMarked)
{
    MakeVolumeMeshes();
    MakeLightingShader();
    // Three layers are excluded and get the values 08, 04 and 02, together 0E. That value shows up
    // in both stencil states checked below.
    AddLight(Light::kPoint, Vector3f(0, 0, 0), 2.0f, ~((1u << 8) | (1u << 9) | (1u << 12)));
    Add("plain", Vector3f(0, 0, 0), prePass);
    Add("layer8", Vector3f(-1, 0, 0), prePass, 8);
    Add("layer9", Vector3f(0, 1, 0), prePass, 9);
    Add("layer12", Vector3f(0, -1, 0), prePass, 12);
    Render();

    const ActiveLight* active = FirstActiveLight();
    ASSERT_NE(nullptr, active);
    // The two-step route applies only to a volume clear of both planes, so this is checked first.
    // The sphere spans z = -2 to 2, well in front of the camera at z = -10.
    ASSERT_FALSE(active->intersectsNear);
    ASSERT_FALSE(active->intersectsFar);
    // The expected mesh follows from the rectangle that culling computed, using the same limit as
    // the volume choice.
    const std::string mesh = active->screenRect.height > 0.25f ? "mesh 162" : "mesh 12";
    const int marking = IndexOf(mesh);
    ASSERT_GE(marking, 0);
    // Both faces are drawn and a depth fail flips bit 10. For a surface inside the volume only the
    // back face fails, so the bit flips once and stays set. Behind the volume neither face fails;
    // in front of it both do, and two flips cancel out. Write mask 10 keeps the object's stamp
    // intact.
    EXPECT_EQ("stencil ref CE read FF write 10 func 6/6 ops 0 0 5", LastBefore("stencil", marking)) << "not-equal on the excluded layers, invert on depth fail";
    EXPECT_EQ("cull 0", LastBefore("cull", marking));
    const int lit = IndexOf(mesh, marking + 1);
    ASSERT_GT(lit, marking);
    // Read mask 9E is 80 + 10 + 0E. A marked plain pixel holds D0, and D0 & 9E = 90 equals the
    // reference, so it is lit. A marked layer 8 pixel holds D8, which gives 98 and is rejected.
    // All three ops act on bit 10 alone, so the marker is gone for the next light whether the test
    // passed or not.
    EXPECT_EQ("stencil ref 90 read 9E write 10 func 3/3 ops 1 1 1", LastBefore("stencil", lit)) << "the marker and the excluded layers read, the marker cleared";
    EXPECT_EQ("cull 2", LastBefore("cull", lit));
    EXPECT_EQ("depth 4", LastBefore("depth", lit));
    ASSERT_NE(nullptr, GetPrePassLightingMaterial());
    EXPECT_EQ(0.0f, GetPrePassLightingMaterial()->GetFloat(ShaderLab::FastPropertyName("_LightAsQuad")));
    DestroyVolumeMeshes();
}

TEST_F(PrePassRenderLoopTest, ALightCrossingTheNearPlaneDrawsItsBackFacesWithDepthTestGreater)
{
    MakeVolumeMeshes();
    MakeLightingShader();
    // The sphere surrounds the camera and reaches z = 2, past the object at z = 0. Its front faces
    // lie behind the viewer, so only the back faces can cover the lit pixels, and a surface is in
    // reach where the back face is farther away than it.
    AddLight(Light::kPoint, Vector3f(0, 0, -10), 12.0f);
    Add("plain", Vector3f(0, 0, 0), prePass);
    Render();

    const ActiveLight* active = FirstActiveLight();
    ASSERT_NE(nullptr, active);
    ASSERT_TRUE(active->intersectsNear);
    ASSERT_FALSE(active->intersectsFar);
    const int lit = IndexOf("mesh 162");
    ASSERT_GE(lit, 0) << "a light round the camera fills the viewport";
    EXPECT_EQ(-1, IndexOf("mesh 162", lit + 1)) << "no marking pass";
    EXPECT_EQ("cull 1", LastBefore("cull", lit));
    EXPECT_EQ("depth 5", LastBefore("depth", lit));
    // No layer is excluded here and no marker was written, so only bit 80 of the base pass stamp
    // is tested.
    EXPECT_EQ("stencil ref 80 read 80 write FF func 3/3 ops 0 0 0", LastBefore("stencil", lit));
    EXPECT_EQ(0.0f, GetPrePassLightingMaterial()->GetFloat(ShaderLab::FastPropertyName("_LightAsQuad")));
    DestroyVolumeMeshes();
}

TEST_F(PrePassRenderLoopTest, LightsReachingBothPlanesOrWithoutTheirVolumeMeshAreDrawnAsScreenQuads)
{
    MakeLightingShader();
    Add("plain", Vector3f(0, 0, 0), prePass);
    Light* light = AddLight(Light::kPoint, Vector3f(0, 0, 0), 500.0f);
    // The meshes exist for this first render, so the quad below comes from the light reaching both
    // planes and not from a missing mesh.
    MakeVolumeMeshes();
    Render();
    ASSERT_NE(nullptr, FirstActiveLight());
    EXPECT_TRUE(FirstActiveLight()->intersectsNear && FirstActiveLight()->intersectsFar);
    const int quad = IndexOf("quad");
    ASSERT_GE(quad, 0);
    EXPECT_EQ("stencil ref 80 read 80 write FF func 3/3 ops 0 0 0", LastBefore("stencil", quad));
    EXPECT_EQ(-1, IndexOf("mesh 162"));
    EXPECT_EQ(1.0f, GetPrePassLightingMaterial()->GetFloat(ShaderLab::FastPropertyName("_LightAsQuad")));

    // Without the built-in mesh the light still draws, over its screen rectangle, unmarked.
    DestroyVolumeMeshes();
    // The smaller range pulls the light clear of the near plane, so now the missing mesh is what
    // leads to the quad.
    light->SetRange(2.0f);
    ScopedLogCapture missing;
    Render();
    // Fetched again because the second Render replaced the culling results.
    ASSERT_NE(nullptr, FirstActiveLight());
    ASSERT_FALSE(FirstActiveLight()->intersectsNear);
    const int lit = IndexOf("quad");
    ASSERT_GE(lit, 0);
    EXPECT_EQ("stencil ref 80 read 80 write FF func 3/3 ops 0 0 0", LastBefore("stencil", lit));
    EXPECT_EQ("cull 2", LastBefore("cull", lit));
    EXPECT_EQ(1.0f, GetPrePassLightingMaterial()->GetFloat(ShaderLab::FastPropertyName("_LightAsQuad")));
    for (const std::string& entry : log)
        EXPECT_EQ(std::string::npos, entry.find("write 10")) << "no volume marking";
}

TEST_F(PrePassRenderLoopTest, WithoutTheLightingShaderNoLightDrawsAndTheFinalPassReadsAnUnlitBuffer)
{
    AddLight(Light::kPoint, Vector3f(0, 0, 0), 2.0f);
    Add("plain", Vector3f(0, 0, 0), prePass);
    Render();
    // Light passes without excluded layers start with this text. A lightmapped object's stamp also
    // has reference 80 and would match, so the scene holds only a plain object, stamped C0.
    for (const std::string& entry : log)
        EXPECT_NE(0u, entry.rfind("stencil ref 80 read", 0)) << "no light pass";
    // Without high dynamic range the buffer starts at one, which stands for no light; with it, the
    // start value is zero. A wrong clear value would make the unlit object appear lit in the final
    // pass.
    EXPECT_GE(IndexOf("clear 1 16x16 1 1"), 0) << "the 16 x 16 buffer, cleared to no light";

    camera->SetHDR(true);
    Render();
    EXPECT_GE(IndexOf("clear 1 16x16 0 0"), 0) << "high dynamic range: no light is zero";
}

TEST_F(PrePassRenderLoopTest, TheDepthTextureIsACopyOnGLES30AndADrawnSeparateTextureOnGLES20)
{
    // Excluding layer 8 gives the object a layer bit in its stamp, so the comparison further down
    // also covers that bit.
    AddLight(Light::kPoint, Vector3f(0, 0, 0), 1.0f, ~(1u << 8));
    Add("layer8", Vector3f(0, 0, 0), prePass, 8);

    device.UseRenderer(kGfxRendererOpenGLES30);
    Render();
    const int base = IndexOf("layer8");
    const int copy = IndexOf("copy depth");
    ASSERT_GE(copy, 0);
    EXPECT_GT(copy, base);
    // The copy has to come after the base pass has written depth and before the final pass draws
    // the object again.
    EXPECT_LT(copy, IndexOf("layer8", base + 1)) << "before the final pass";

    device.UseRenderer(kGfxRendererOpenGLES20Mobile);
    Render();
    EXPECT_EQ(-1, IndexOf("copy depth"));
    const int first = IndexOf("layer8");
    const int again = IndexOf("layer8", first + 1);
    const int final = IndexOf("layer8", again + 1);
    ASSERT_GT(final, again) << "base pass, depth texture, final pass";
    EXPECT_EQ(LastBefore("stencil", first), LastBefore("stencil", again)) << "the depth texture carries the same stamp";
    // The separate depth texture starts from its own full clear, so the object's depth and stamp
    // have to be drawn into it again.
    EXPECT_EQ(0u, LastBefore("clear", again).rfind("clear 7 ", 0)) << "colour, depth and stencil: " << LastBefore("clear", again);
}
