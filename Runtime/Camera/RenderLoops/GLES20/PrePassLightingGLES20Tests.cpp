/*
 * Renders small scenes through the deferred pre-pass path on the GL ES 2.0 device and checks
 * chosen pixels of the result. The test materials copy the light buffer to the screen in their
 * final pass, so red tells how much light reached a pixel: in low dynamic range 255 is no light
 * and lower is brighter, in high dynamic range 0 is no light and lights add up. The base fixture
 * swaps in its own quality settings and a perspective camera. Engine shaders are registered by
 * name before a frame is drawn, and leaving one out changes the outcome. A derived fixture adds a
 * shadowed directional light and a caster.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/LightVolumeMeshesTestFixture.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/LightVolumeResources.h"

namespace
{
    // A program pass of the light mode: the mesh through the device's matrices, every fragment
    // the expression given (uv: the fragment's place on the 32 x 32 target).
    std::string PrePassProgramPass(const std::string& lightMode, const std::string& color, const std::string& state = "")
    {
        // Both stages share one text and are told apart by the VERTEX and FRAGMENT defines; the
        // newlines matter, as a preprocessor directive has to start its own line. The colour is
        // pasted in after uv is declared, so it may use uv and _LightBuffer and must be a vec4
        // expression of GLSL ES 1.00. The divisor 32.0 has to match the target's size: pixel 16
        // has its centre at 16.5 / 32 = 0.516.
        const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nuniform sampler2D _LightBuffer;\n"
                                    "void main ()\n{\n  highp vec2 uv = gl_FragCoord.xy / 32.0;\n  gl_FragData[0] = " +
            color + ";\n}\n#endif\n";
        return "Pass { Tags { \"LightMode\"=\"" + lightMode + "\" } Cull Off Fog { Mode Off } " + state + " Program \"vp\" { SubProgram \"gles \" { \"" + program +
            "\" } } }";
    }

    // Normals facing the camera (world -z) in the base pass; the light buffer as it is in the
    // final pass.
    std::string PrePassShader()
    {
        // A stored normal n stands for n * 2 - 1, so (0.5, 0.5, 0.0) is (0, 0, -1). Neither pass
        // has the ShadowCaster light mode, so a quad drawn with this can receive shadows but casts
        // none. There is no RenderType tag either, which is why the depth-normals test brings its
        // own shader.
        return "Shader \"Test/PrePass\" { SubShader { " + PrePassProgramPass("PrePassBase", "vec4(0.5, 0.5, 0.0, 1.0)") +
            PrePassProgramPass("PrePassFinal", "texture2D(_LightBuffer, uv)") + " } }";
    }

    // A deferred camera at z -10 looking at quads at z 0 on the GL ES 2.0 device, the engine's own
    // lighting shader found by name.
    class PrePassLightingGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        // The base class goes first, because the capability check needs its device. The current
        // quality settings are remembered before the context is pointed at new ones, so that
        // TearDown can put them back. Shadows start switched off here; the shadow fixture raises
        // them again after this has run.
        void SetUp() override
        {
            CameraSceneGLES20Test::SetUp();
            // As engine start-up does once the device exists.
            ComputeDeferredLightingCapability(GetGraphicsCaps());
            m_SavedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
            quality = static_cast<QualitySettings*>(CreateObjectFromClassID(kClassID_QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
            quality->GetCurrent().pixelLightCount = 4;
            quality->GetCurrent().shadows = 0;
            quality->GetCurrent().antiAliasing = 0;
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            camera->SetOrthographic(false);
            // At 60 degrees the plane 10 units away shows 10 * tan(30) = 5.77 units either side of
            // the centre over 16 pixels, or 2.77 pixels a unit. The pixel coordinates in the tests
            // rest on this and on the camera's distance.
            camera->SetFov(60.0f);
            camera->SetRenderingPath(Camera::kRenderPathPrePass);
            prePass = CameraScene::MakeMaterial(scene.MakeShader(PrePassShader()));
        }
        // The saved settings go back into the context before the scene and the device are torn
        // down. Keywords are global, so without the reset those enabled by one test would carry
        // over into the next.
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_SavedQuality);
            CameraScene::FlushScene();
            CameraSceneGLES20Test::TearDown();
            g_ShaderKeywords.Reset();
        }
        // A test that leaves this call out renders without deferred lights, which one test below
        // does on purpose.
        void MakeLightingShader()
        {
            scene.MakeShader(LightVolumeResources::LightingShaderText(), "Hidden/Internal-PrePassLighting");
        }
        // The default mask has all 32 bits set, so the light reaches every layer unless a test
        // clears a bit. Colour and intensity are fixed at white and 1 to keep the expected pixel
        // values computable.
        Light* MakeLight(int type, const Vector3f& position, float range, uint32_t cullingMask = 0xFFFFFFFFu)
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("light", position);
            Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
            light->SetType(type);
            light->SetRange(range);
            light->SetColor(ColorRGBAf(1, 1, 1, 1));
            light->SetIntensity(1.0f);
            light->SetCullingMask(cullingMask);
            light->SetRenderMode(Light::kRenderImportant);
            return light;
        }
        // Draws a whole frame and returns its pixels, four bytes each. The back buffer is made
        // active before the read, so that the pixels come from it and not from a render texture
        // left active. Calling this again after a change to the scene draws anew, which the high
        // dynamic range tests rely on.
        std::vector<uint8_t> Frame()
        {
            CameraScene::CullAndRender(*camera);
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
            return ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        }
        // Rows follow one another without gaps: in a frame 32 wide, pixel (5, 5) starts at (5 * 32
        // + 5) * 4 = 660, so red is byte 660 and alpha byte 663.
        static int Red(const std::vector<uint8_t>& frame, int x, int y) { return frame[(size_t)(y * kFramebufferSize + x) * 4]; }
        static int Alpha(const std::vector<uint8_t>& frame, int x, int y) { return frame[(size_t)(y * kFramebufferSize + x) * 4 + 3]; }

        Camera* camera = nullptr;
        Duroz::Material* prePass = nullptr;
        QualitySettings* quality = nullptr;

    private:
        Object* m_SavedQuality = nullptr;
    };
}

TEST_F(PrePassLightingGLES20Test, TheDeviceDrawsDeferredCameras)
{
    // The camera only asked for the pre-pass path; the pixel checks of the other tests mean little
    // unless that is also the path it ends up with.
    EXPECT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    EXPECT_EQ(Camera::kRenderPathPrePass, camera->CalculateRenderingPath());
}

// An unlit pixel shows the empty value of the light buffer. Low dynamic range holds exp2(-light),
// so no light is exp2(0) = 1, or 255; high dynamic range holds a plain sum, so no light is 0.
TEST_F(PrePassLightingGLES20Test, WithoutLightsTheFinalPassReadsNoLightAsOneAndInHighDynamicRangeAsZero)
{
    MakeLightingShader();
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    const std::vector<uint8_t> ldr = Frame();
    EXPECT_EQ(255, Red(ldr, 16, 16));
    EXPECT_EQ(255, Alpha(ldr, 16, 16));

    camera->SetHDR(true);
    // Stops the test if high dynamic range is not in effect, as the zeros expected below would
    // then fail for an unrelated reason.
    ASSERT_TRUE(camera->IsHDRActive());
    const std::vector<uint8_t> hdr = Frame();
    EXPECT_EQ(0, Red(hdr, 16, 16));
    EXPECT_EQ(0, Alpha(hdr, 16, 16));
}

// Red below 200 means exp2(-light) is under 200 / 255 = 0.784, a light of more than about 0.35. No
// volume meshes are made here, unlike in the next test.
TEST_F(PrePassLightingGLES20Test, APointLightLightsThePlaneInsideItsRangeOnly)
{
    MakeLightingShader();
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    // Pixel (5, 5) looks at about (-3.8, -3.8, 0), 1.04 units from the light and well inside the
    // range of 3. Pixel (28, 28) looks at about (4.5, 4.5, 0), some 12 units away.
    MakeLight(Light::kPoint, Vector3f(-4, -4, -1), 3.0f);
    const std::vector<uint8_t> frame = Frame();
    // One unit is about 2.8 pixels: the light is over pixel (5, 5).
    EXPECT_LT(Red(frame, 5, 5), 200) << "lit: the buffer holds exp2(-light)";
    EXPECT_EQ(255, Red(frame, 28, 28)) << "beyond the range";
    EXPECT_EQ(255, Red(frame, 5, 28));
}

TEST_F(PrePassLightingGLES20Test, ThroughItsVolumeMeshAPointLightLightsOnlyThePlaneInsideItsRange)
{
    MakeLightingShader();
    LightVolumeMeshes meshes;
    meshes.Make();
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    // Both inside the frustum: each marks its volume in the stencil, then lights where marked.
    MakeLight(Light::kPoint, Vector3f(-4, -4, -1), 3.0f);
    MakeLight(Light::kPoint, Vector3f(4, 4, -1), 3.0f);
    const std::vector<uint8_t> frame = Frame();
    // The pixels are already copied, so the meshes can go before the checks. The destructor calls
    // Destroy once more and then finds an empty list.
    meshes.Destroy();
    EXPECT_LT(Red(frame, 5, 5), 200);
    EXPECT_LT(Red(frame, 27, 27), 200);
    EXPECT_NEAR(Red(frame, 5, 5), Red(frame, 27, 27), 4) << "the same light either side";
    EXPECT_EQ(255, Red(frame, 5, 28)) << "beyond both ranges";
    // The middle of the plane is between 5.5 and 6 units from each light, so it lies outside both
    // ranges too.
    EXPECT_EQ(255, Red(frame, 16, 16));
}

TEST_F(PrePassLightingGLES20Test, InHighDynamicRangeLightsAddUp)
{
    MakeLightingShader();
    camera->SetHDR(true);
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    Light* light = MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 1.0f);
    // A low intensity keeps the sum of both lights below 1, where an 8-bit channel would clip: one
    // light gives 1 * 0.1 * 2 = 0.2, or 51, and two give 0.4, or 102.
    light->SetIntensity(0.1f);
    const int one = Red(Frame(), 16, 16);
    MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 1.0f)->SetIntensity(0.1f);
    const int two = Red(Frame(), 16, 16);
    EXPECT_NEAR(51, one, 2) << "colour times intensity times 2";
    EXPECT_NEAR(2 * one, two, 2);
}

TEST_F(PrePassLightingGLES20Test, ALightLeavingOutTheLayerLeavesItsObjectsUnlit)
{
    MakeLightingShader();
    MeshRenderer* left = CameraScene::MakeQuad("left", 4, Vector3f(-4, 0, 0), prePass);
    MeshRenderer* right = CameraScene::MakeQuad("right", 4, Vector3f(4, 0, 0), prePass);
    left->GetGameObject()->SetLayer(8);
    right->GetGameObject()->SetLayer(0);
    // The mask ~(1u << 8) is 0xFFFFFEFF, every layer but 8. A directional light does not fall off
    // with distance, so the quads' different places cannot account for a difference in brightness;
    // their layers do.
    MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 1.0f, ~(1u << 8));
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(255, Red(frame, 6, 16)) << "layer 8";
    EXPECT_LT(Red(frame, 26, 16), 200) << "layer 0";
}

TEST_F(PrePassLightingGLES20Test, ObjectsWithoutPrePassPassesAreDrawnForwardAfterTheLitOnes)
{
    MakeLightingShader();
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    // With ForwardBase as its only pass, this shader has nothing for the deferred base and final
    // passes to draw. The quad stands one unit nearer the camera and covers the centre, while
    // pixel (2, 2) lies outside it.
    Shader* forward = scene.MakeShader("Shader \"Test/Forward\" { SubShader { " + PrePassProgramPass("ForwardBase", "vec4(0.0, 1.0, 0.0, 1.0)") + " } }");
    CameraScene::MakeQuad("front", 2, Vector3f(0, 0, -1), CameraScene::MakeMaterial(forward));
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(0, Red(frame, 16, 16));
    EXPECT_EQ(255, (int)frame[(size_t)(16 * kFramebufferSize + 16) * 4 + 1]) << "green in front";
    EXPECT_EQ(255, Red(frame, 2, 2)) << "the deferred plane round it";
}

TEST_F(PrePassLightingGLES20Test, WithoutTheLightingShaderLightsAreLeftOutAndTheFrameStillDraws)
{
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    // The same light as in the point light test, where red at (5, 5) falls below 200. Without the
    // lighting shader it keeps the unlit 255.
    MakeLight(Light::kPoint, Vector3f(-4, -4, -1), 3.0f);
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(255, Red(frame, 5, 5));
    EXPECT_EQ(255, Red(frame, 28, 28));
}

TEST_F(PrePassLightingGLES20Test, TheBuiltinCombineShaderPacksTheViewNormalAndLinearDepthIntoTheDepthNormalsTexture)
{
    MakeLightingShader();
    scene.MakeShader(LightVolumeResources::CombineDepthNormalsShaderText(), "Hidden/Internal-CombineDepthNormals");
    // This device reads no depth-stencil buffer as a texture: the camera draws its depth texture
    // first, with the depth shader, for opaque objects.
    scene.MakeShader("Shader \"Hidden/Camera-DepthTexture\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } " +
                         PrePassProgramPass("Always", "vec4(1.0)") + " } }",
                     "Hidden/Camera-DepthTexture");
    Duroz::Material* opaque = CameraScene::MakeMaterial(scene.MakeShader(
        "Shader \"Test/OpaquePrePass\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } " + PrePassProgramPass("PrePassBase", "vec4(0.5, 0.5, 0.0, 1.0)") +
        PrePassProgramPass("PrePassFinal", "texture2D(_LightBuffer, uv)") + " } }"));
    camera->SetDepthTextureMode(Camera::kDepthTexDepthNormalsBit);
    // Facing the camera, 10 units away: a tenth of the way to the far plane.
    CameraScene::MakeQuad("plane", 2, Vector3f(0, 0, 0), opaque);
    // Inside a frame, as the player renders: a blit outside one would begin it on the back buffer.
    device->BeginFrame();
    Frame();
    device->EndFrame();

    // The texture is reached through the global property sheet, under the name shaders sample it
    // by. Both pointers are asserted because the lines below go through them.
    ShaderLab::TexEnv* environment = ShaderLab::GetGlobalPropertySheet()->GetTexEnv(ShaderLab::FastPropertyName("_CameraDepthNormalsTexture"));
    ASSERT_NE(nullptr, environment);
    ASSERT_NE(nullptr, environment->texture);
    // Frame left the back buffer active, so the texture has to be made active before its pixels
    // can be read.
    RenderTexture::SetActive(static_cast<RenderTexture*>(environment->texture));
    device->BeforePluginEvent();
    const std::vector<uint8_t> plane = ReadPixels(16, 16, 1, 1);
    const std::vector<uint8_t> background = ReadPixels(1, 1, 1, 1);
    RenderTexture::SetActive(nullptr);

    // The normal towards the eye lands in the middle of the plane it is projected on.
    EXPECT_NEAR(128, plane[0], 2);
    EXPECT_NEAR(128, plane[1], 2);
    // Depth is split over two bytes, the coarse part in blue and the fine part in alpha. For 0.1,
    // 0.1 * 255 = 25.5: blue holds 25 and alpha about 0.5 * 255 = 128, and 25 / 255 + 128 / 65025
    // comes back to 0.1.
    const float depth = plane[2] / 255.0f + plane[3] / (255.0f * 255.0f);
    EXPECT_NEAR(0.1f, depth, 0.003f) << (int)plane[2] << " " << (int)plane[3];
    // Nothing drawn: the clear value.
    const uint8_t cleared[4] = { 128, 128, 255, 255 };
    for (int c = 0; c < 4; c++)
        EXPECT_NEAR(cleared[c], background[c], 2) << c;
}

namespace
{
    // Writes its distance from a point light over the range, as point lights' cube maps hold.
    const char* const kPrePassDistanceCasterShader =
        "Shader \"Test/PrePassDistanceCaster\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\nuniform highp vec4 _LightPositionRange;\nvarying highp vec3 xlv_toFragment;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  xlv_toFragment = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;\n}\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp vec4 _LightPositionRange;\nvarying highp vec3 xlv_toFragment;\n"
        "void main ()\n{\n  gl_FragData[0] = vec4(length(xlv_toFragment) * _LightPositionRange.w);\n}\n#endif\n\" } } } } }";

    // The colour is a constant, so only the depth of the drawn quad can tell a shadow map where
    // the caster is. A point light's cube map needs the distance written as colour instead, hence
    // the separate shader above.
    const char* const kPrePassCasterShader =
        "Shader \"Test/PrePassCaster\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(1.0);\n}\n#endif\n\" } } } } }";

    // A directional light with hard shadows along the view onto the plane, a quad that only
    // casts between them.
    class PrePassShadowsGLES20Test : public PrePassLightingGLES20Test
    {
    protected:
        // The base SetUp has to run first: it creates the quality settings changed here, with
        // shadows off, and the camera and plane material. The level is held by reference, so the
        // writes reach the settings already in the context. The lighting shader is registered here
        // for all shadow tests, but the collect shader is left to the test that needs it.
        void SetUp() override
        {
            PrePassLightingGLES20Test::SetUp();
            QualitySetting& level = quality->GetCurrent();
            level.shadows = 1;
            level.shadowDistance = 60.0f;
            level.shadowProjection = 0;
            level.shadowCascades = 1;
            level.shadowResolution = 3;
            MakeLightingShader();
            CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
            CameraScene::MakeQuad("caster", 2, Vector3f(0, 0, -3), CameraScene::MakeMaterial(scene.MakeShader(kPrePassCasterShader)));
            sun = MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 1.0f);
            sun->SetShadows(1);
            // The engine's shadow steps, whatever an earlier case left in the table.
            m_SavedHooks = GetForwardShadowHooks();
            InstallForwardShadowHooks();
        }
        void TearDown() override
        {
            // The hook table is shared by the whole process, so the copy taken in SetUp is written
            // back for later tests.
            GetForwardShadowHooks() = m_SavedHooks;
            PrePassLightingGLES20Test::TearDown();
        }
        Light* sun = nullptr;

    private:
        ForwardShadowHooks m_SavedHooks;
    };
}

TEST_F(PrePassShadowsGLES20Test, TheCollectedShadowLeavesThePlaneUnlitUnderTheCaster)
{
    scene.MakeShader(LightVolumeResources::CollectShadowsShaderText(), "Hidden/Internal-PrePassCollectShadows");
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(255, Red(frame, 16, 16)) << "in shadow: no light";
    // The light runs along the view, so the shadow is as large as the caster, 2 units or 5.5
    // pixels either side of the centre. Pixel (3, 3) is about 4.5 units out on both axes.
    EXPECT_LT(Red(frame, 3, 3), 200) << "lit round the shadow";
}

TEST_F(PrePassShadowsGLES20Test, WithoutTheCollectShaderTheLightIsDrawnUnshadowed)
{
    const std::vector<uint8_t> frame = Frame();
    EXPECT_LT(Red(frame, 16, 16), 200);
    // An unshadowed directional light is even over the plane, so the place under the caster must
    // match the corner.
    EXPECT_NEAR(Red(frame, 3, 3), Red(frame, 16, 16), 2);
}

TEST_F(PrePassShadowsGLES20Test, ASpotLightsShadowMapLeavesThePlaneUnlitUnderTheCaster)
{
    // The collect shader is not registered here, so the sun would be drawn unshadowed and light
    // the very pixel that has to stay dark.
    sun->SetEnabled(false);
    Light* spot = MakeLight(Light::kSpot, Vector3f(0, 0, -6), 30.0f);
    spot->SetSpotAngle(90.0f);
    spot->SetShadows(1);
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(255, Red(frame, 16, 16)) << "in shadow: no light";
    // The caster is 3 units from the spot and the plane 6, so a half size of 2 grows to a shadow
    // of 4 units. Pixel (16, 29) is about 4.9 units up: past the shadow, yet inside the 90 degree
    // cone, which reaches 6 units there.
    EXPECT_LT(Red(frame, 16, 29), 200) << "lit beside the shadow";
}

TEST_F(PrePassShadowsGLES20Test, APointLightsCubeMapLeavesThePlaneUnlitUnderTheCaster)
{
    // As in the spot light test, the sun would light the centre without the collect shader. The
    // fixture's own caster at z -3 lies behind the point light at z -1.5 and so cannot shade the
    // plane.
    sun->SetEnabled(false);
    // Halfway between the light and the plane: its shadow is one unit across either way.
    CameraScene::MakeQuad("distance caster", 0.5f, Vector3f(0, 0, -0.75f), CameraScene::MakeMaterial(scene.MakeShader(kPrePassDistanceCasterShader)));
    Light* point = MakeLight(Light::kPoint, Vector3f(0, 0, -1.5f), 12.0f);
    point->SetShadows(1);
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(255, Red(frame, 16, 16)) << "in shadow: no light";
    // The shadow reaches 1 unit, or 2.8 pixels, from the centre, and this pixel is about 2.7 units
    // away.
    EXPECT_LT(Red(frame, 16, 23), 200) << "lit beside the shadow";
}
