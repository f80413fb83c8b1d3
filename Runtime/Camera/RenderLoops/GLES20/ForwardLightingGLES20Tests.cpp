/*
 * Checks how the forward path lights an object and which passes it draws for it. Most tests build
 * a small shader from ProgramPass strings, place a quad, lights and a camera, render, and then
 * read pixels back after ShowFrame or count the GL calls caught by a recorder. The quality
 * settings are swapped in SetUp and put back in TearDown, since pixel lights, vegetation and
 * shadows depend on them. The shadow test at the end fills the hook table with functions that
 * record their calls, and empties it before its checks.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShadowHooks.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Tests/Support/GLCallRecorder.h"

namespace
{
    // A program pass of the light mode: the mesh through the device's matrices, every fragment
    // the expression given.
    std::string ProgramPass(const std::string& lightMode, const std::string& color, const std::string& state = "", const std::string& tags = "")
    {
        // The state text goes into the pass and the tags text into its Tags block, both word for
        // word. The two light uniforms are declared in each pass, so the colour may use them or be
        // a constant.
        const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nuniform lowp vec4 _LightColor0;\nuniform highp vec4 _WorldSpaceLightPos0;\n"
                                    "void main ()\n{\n  gl_FragData[0] = " +
            color + ";\n}\n#endif\n";
        return "Pass { Tags { \"LightMode\"=\"" + lightMode + "\" " + tags + " } Cull Off Fog { Mode Off } " + state + " Program \"vp\" { SubProgram \"gles \" { \"" +
            program + "\" } } }";
    }

    // The quad faces the camera: its normal is -z.
    const char* kDiffuse = "vec4(_LightColor0.rgb * max(0.0, dot(vec3(0.0, 0.0, -1.0), normalize(_WorldSpaceLightPos0.xyz))), 1.0)";
    // The forward-add pass of a point light: its colour wherever it draws.
    const char* kAddColor = "vec4(_LightColor0.rgb, 1.0)";

    // Lit objects drawn by the render loop on the GL ES 2.0 device into the 32 x 32 target, one
    // unit per pixel, with a quality level of four pixel lights.
    class ForwardLightingGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            CameraSceneGLES20Test::SetUp();
            // Kept so that TearDown can put it back: the manager slot is shared with code that
            // runs after this test.
            m_SavedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
            quality = static_cast<QualitySettings*>(CreateObjectFromClassID(kClassID_QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
            // More lights than a test here places, so the limit turns none of them away from the
            // pixel passes.
            quality->GetCurrent().pixelLightCount = 4;
            quality->GetCurrent().softVegetation = false;
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            const float black[4] = { 0, 0, 0, 1 };
            device->Clear(kGfxClearAll, black, 1.0f, 0);
        }
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_SavedQuality);
            CameraSceneGLES20Test::TearDown();
            // The keywords are global and would otherwise carry over from this test's draws into
            // the next test.
            g_ShaderKeywords.Reset();
        }
        void ShowFrame()
        {
            // Needed between rendering and reading pixels; tests that only count GL calls do
            // without it.
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
        }
        Light* MakeLight(int type, const Vector3f& position, float intensity, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1))
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("light", position);
            Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
            light->SetType(type);
            light->SetColor(color);
            light->SetIntensity(intensity);
            // Asks for per-pixel lighting whatever the intensity, so that the light counts as a
            // pixel light in the tests' pass counts.
            light->SetRenderMode(Light::kRenderImportant);
            return light;
        }
        // World (x, y) falls on pixel (x + 16, y + 16): a light at (-8, -8) shows at pixel (8, 8).
        Camera* MakeCamera() { return CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1)); }
        int RedAt(int x, int y) { return ReadPixels(x, y, 1, 1)[0]; }
        // The camera's clear scissors too: only those after the first draw are the lights'.
        static int ScissorsAfterFirstDraw(const GLCallRecorder& recorder)
        {
            int count = 0;
            bool drawn = false;
            for (const std::string& name : recorder.Names())
            {
                // Stays true from the first draw on. The calls glScissor, glDrawElements,
                // glScissor, glDrawElements thus give 1.
                drawn = drawn || name == "glDrawElements" || name == "glDrawArrays";
                count += drawn && name == "glScissor" ? 1 : 0;
            }
            return count;
        }

        QualitySettings* quality = nullptr;

    private:
        Object* m_SavedQuality = nullptr;
    };
}

TEST_F(ForwardLightingGLES20Test, TheBasePassLightsAQuadFacingTheDirectionalLightByItsIntensity)
{
    Shader* shader = scene.MakeShader("Shader \"Test/LitBase\" { SubShader { " + ProgramPass("ForwardBase", kDiffuse) + " } }");
    CameraScene::MakeQuad("quad", 8, Vector3f(0, 0, 0), CameraScene::MakeMaterial(shader));
    // The light, left unrotated, meets the quad's normal head on, so the dot product is 1 and
    // intensity alone sets the red.
    Light* light = MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 0.25f);
    Camera* camera = MakeCamera();

    CameraScene::CullAndRender(*camera);
    ShowFrame();
    const int quarter = RedAt(16, 16);
    light->SetIntensity(0.5f);
    CameraScene::CullAndRender(*camera);
    ShowFrame();
    const int half = RedAt(16, 16);

    // Without this lower bound a black frame would pass the next check, as twice 0 is 0.
    EXPECT_GT(quarter, 20);
    // Rounding to 8 bits can be off by 0.5 in each reading; doubling the first makes 1.5 in all,
    // which the tolerance of 2 covers.
    EXPECT_NEAR(2 * quarter, half, 2);
    EXPECT_EQ(0, RedAt(2, 2)) << "outside the quad";
}

TEST_F(ForwardLightingGLES20Test, APointLightAddsThroughTheAddPassOnlyInsideItsScissorRectangle)
{
    // The base pass draws black and the add pass does not fade with distance, so red appears
    // wherever the light's pass draws and only its rectangle can bound it.
    Shader* shader = scene.MakeShader("Shader \"Test/LitAdd\" { SubShader { " + ProgramPass("ForwardBase", "vec4(0.0, 0.0, 0.0, 1.0)") +
                                      ProgramPass("ForwardAdd", kAddColor, "Blend One One ZWrite Off") + " } }");
    CameraScene::MakeQuad("quad", 16, Vector3f(0, 0, 0), CameraScene::MakeMaterial(shader));
    Light* point = MakeLight(Light::kPoint, Vector3f(-8, -8, -1), 1.0f, ColorRGBAf(0.5f, 0, 0, 1));
    // Range 3 around (-8, -8) reaches from -11 to -5, which is pixels 5 to 10 on both axes.
    point->SetRange(3.0f);
    Camera* camera = MakeCamera();

    GLCallRecorder recorder;
    CameraScene::CullAndRender(*camera);
    ShowFrame();

    EXPECT_EQ(1, ScissorsAfterFirstDraw(recorder));
    EXPECT_GT(RedAt(8, 8), 100) << "at the light";
    EXPECT_EQ(0, RedAt(28, 28)) << "outside the light's rectangle";
    EXPECT_EQ(0, RedAt(8, 28));
}

TEST_F(ForwardLightingGLES20Test, TwoPixelLightsDrawTheAddPassOncePerLightAfterTheAlwaysAndBasePasses)
{
    Shader* shader = scene.MakeShader("Shader \"Test/ThreePasses\" { SubShader { " + ProgramPass("Always", "vec4(0.0, 0.0, 0.0, 1.0)") +
                                      ProgramPass("ForwardBase", "vec4(0.0, 0.0, 0.0, 1.0)", "Blend One One") +
                                      ProgramPass("ForwardAdd", kAddColor, "Blend One One ZWrite Off") + " } }");
    CameraScene::MakeQuad("quad", 16, Vector3f(0, 0, 0), CameraScene::MakeMaterial(shader));
    // Both lights reach the quad at z = 0: the point light is 1 away with range 3, the spot light
    // 2 away with range 4.
    MakeLight(Light::kPoint, Vector3f(-8, -8, -1), 1.0f, ColorRGBAf(0.25f, 0, 0, 1))->SetRange(3.0f);
    MakeLight(Light::kSpot, Vector3f(8, 8, -2), 1.0f, ColorRGBAf(0, 0.25f, 0, 1))->SetRange(4.0f);
    Camera* camera = MakeCamera();

    GLCallRecorder recorder;
    CameraScene::CullAndRender(*camera);
    // One Always draw, one ForwardBase draw and one ForwardAdd draw for each of the two lights. A
    // draw may be issued through either GL call, so both are counted.
    EXPECT_EQ(4, recorder.Count("glDrawElements") + recorder.Count("glDrawArrays")) << recorder.Describe();
    EXPECT_EQ(2, ScissorsAfterFirstDraw(recorder));
}

TEST_F(ForwardLightingGLES20Test, WithoutPixelLightsOnlyTheAlwaysAndBasePassesDraw)
{
    Shader* shader = scene.MakeShader("Shader \"Test/ThreePasses\" { SubShader { " + ProgramPass("Always", "vec4(0.0, 0.0, 0.0, 1.0)") +
                                      ProgramPass("ForwardBase", "vec4(0.0, 0.0, 0.0, 1.0)", "Blend One One") +
                                      ProgramPass("ForwardAdd", kAddColor, "Blend One One ZWrite Off") + " } }");
    CameraScene::MakeQuad("quad", 16, Vector3f(0, 0, 0), CameraScene::MakeMaterial(shader));
    Camera* camera = MakeCamera();

    GLCallRecorder recorder;
    CameraScene::CullAndRender(*camera);
    // Always and ForwardBase draw once each even with no light in the scene; ForwardAdd has no
    // light to draw for.
    EXPECT_EQ(2, recorder.Count("glDrawElements") + recorder.Count("glDrawArrays")) << recorder.Describe();
    EXPECT_EQ(0, ScissorsAfterFirstDraw(recorder));
}

TEST_F(ForwardLightingGLES20Test, APassThatNeedsSoftVegetationIsSkippedWhileTheQualityLevelHasItOff)
{
    // Neither pass blends, so the later one covers the first: green means the vegetation pass
    // drew, red that it was skipped.
    Shader* shader = scene.MakeShader("Shader \"Test/Vegetation\" { SubShader { " + ProgramPass("ForwardBase", "vec4(1.0, 0.0, 0.0, 1.0)") +
                                      ProgramPass("ForwardBase", "vec4(0.0, 1.0, 0.0, 1.0)", "", "\"RequireOptions\"=\"SoftVegetation\"") +
                                      " } }");
    CameraScene::MakeQuad("quad", 16, Vector3f(0, 0, 0), CameraScene::MakeMaterial(shader));
    Camera* camera = MakeCamera();
    const uint8_t red[4] = { 255, 0, 0, 255 };
    const uint8_t green[4] = { 0, 255, 0, 255 };

    CameraScene::CullAndRender(*camera);
    ShowFrame();
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, red));
    quality->GetCurrent().softVegetation = true;
    CameraScene::CullAndRender(*camera);
    ShowFrame();
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, green));
}

TEST_F(ForwardLightingGLES20Test, AVertexLitCameraLightsTheQuadWithDeviceLights)
{
    Shader* shader = scene.MakeShader("Shader \"Test/VertexLit\" { SubShader { Pass { Tags { \"LightMode\"=\"Vertex\" } Cull Off Fog { Mode Off } "
                                      "Material { Diffuse (1,1,1,1) Ambient (0,0,0,1) } Lighting On } } }");
    MeshRenderer* quad = CameraScene::MakeQuad("quad", 16, Vector3f(0, 0, 0), CameraScene::MakeMaterial(shader));
    // Facing the camera and the light.
    const Vector3f normals[4] = { Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1) };
    quad->GetGameObject()->QueryComponentExact<MeshFilter>()->GetSharedMesh()->SetNormals(normals, 4);
    Camera* camera = MakeCamera();
    camera->SetRenderingPath(Camera::kRenderPathVertex);

    CameraScene::CullAndRender(*camera);
    ShowFrame();
    // The frame without a light is the baseline, so that ambient light cannot pass for the light's
    // share.
    const std::vector<uint8_t> unlit = ReadPixels(16, 16, 1, 1);
    MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 0.5f);
    CameraScene::CullAndRender(*camera);
    ShowFrame();
    const std::vector<uint8_t> lit = ReadPixels(16, 16, 1, 1);
    EXPECT_GT((int)lit[0], (int)unlit[0] + 40);
}

namespace
{
    // What the forward path asked of the shadow hooks.
    struct ShadowRequests
    {
        // The counts add up over calls; light, bounds and excludeLightmapped hold the last map
        // request.
        int maps = 0;
        const Light* light = nullptr;
        MinMaxBox bounds;
        bool excludeLightmapped = false;
        int keywordSets = 0;
        int keywordClears = 0;
    };
    ShadowRequests& Requests()
    {
        // The hooks are plain function pointers, so their lambdas cannot capture anything and
        // reach the record through this function.
        static ShadowRequests requests;
        return requests;
    }

    // Shadows supported, every object in range, and no caster ever found.
    void InstallShadowHooks()
    {
        Requests() = ShadowRequests();
        // The table is one for the whole process, so a test that calls this has to empty it again.
        // Entries not set here are left as they were; while null, their steps yield nothing.
        ForwardShadowHooks& hooks = GetForwardShadowHooks();
        hooks.deviceSupportsShadows = []() { return true; };
        hooks.isObjectWithinShadowRange = [](const void*, const AABB&) { return true; };
        hooks.renderShadowMap = [](void*, const ShadowedLightRecord& record, const MinMaxBox& bounds, bool excludeLightmapped, ShadowCascades&) {
            ShadowRequests& r = Requests();
            r.maps++;
            r.light = record.light->light;
            r.bounds = bounds;
            r.excludeLightmapped = excludeLightmapped;
            // Null means that nothing casts. The cast gives the lambda the return type of the
            // hook; a bare nullptr would not convert to it.
            return (RenderTexture*)nullptr;
        };
        hooks.setShadowKeywords = [](int, int, bool, bool) { Requests().keywordSets++; };
        hooks.clearShadowKeywords = []() { Requests().keywordClears++; };
    }
}

TEST_F(ForwardLightingGLES20Test, TheMainShadowedLightAsksForAMapAroundItsReceiversAndWithoutCastersDrawsUnshadowed)
{
    quality->GetCurrent().shadows = 1;
    quality->GetCurrent().shadowDistance = 50.0f;
    InstallShadowHooks();
    Shader* shader = scene.MakeShader("Shader \"Test/LitBase\" { SubShader { " + ProgramPass("ForwardBase", kDiffuse) + " } }");
    Duroz::Material* material = CameraScene::MakeMaterial(shader);
    CameraScene::MakeQuad("quad", 8, Vector3f(0, 0, 0), material);
    Light* light = MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 0.5f);
    light->SetShadows(ShadowSettings::kHardShadows);
    Camera* camera = MakeCamera();

    CameraScene::CullAndRender(*camera);
    ShowFrame();
    const ShadowRequests opaque = Requests();
    EXPECT_GT(RedAt(16, 16), 100) << "no caster: the quad is lit";

    // Queue 3000 puts the same quad into the transparent list; nothing else in the scene changes.
    material->SetCustomRenderQueue(3000);
    Requests() = ShadowRequests();
    CameraScene::CullAndRender(*camera);
    const int transparentMaps = Requests().maps;
    // The table is emptied before the checks, because a failed ASSERT leaves the test at once and
    // the hooks would stay in place for later tests.
    GetForwardShadowHooks() = ForwardShadowHooks{};

    ASSERT_EQ(1, opaque.maps);
    EXPECT_EQ(light, opaque.light);
    // The quad spans -8 to 8; the receivers' box is 0.01 wider on each side.
    EXPECT_NEAR(-8.01f, opaque.bounds.m_Min.x, 1e-4f);
    EXPECT_NEAR(8.01f, opaque.bounds.m_Max.y, 1e-4f);
    EXPECT_TRUE(opaque.excludeLightmapped) << "not dual lightmaps in forward";
    EXPECT_EQ(1, opaque.keywordSets);
    EXPECT_GE(opaque.keywordClears, 2) << "after the map and at the end";
    EXPECT_EQ(0, transparentMaps) << "a transparent list renders no shadow maps";
}
