/*
 * Renders whole frames with one shadow-casting light at a time and checks the greys that reach a
 * 32 x 32 back buffer. The fixture sets up a receiving plane at z = 10, an orthographic camera at
 * z = -10 and a directional sun; the tests add a caster the camera does not draw and call
 * RenderFrame before they read pixels. The shaders keep the result to plain arithmetic: 0.2 of
 * ambient plus 0.8 times what the shadow leaves of the light, so 255 where lit and 51 in full
 * shadow. The spot and point tests turn the sun off and give the plane a shader with an add pass.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

namespace
{
    // Lit white where the shadow map holds nothing nearer the light, else 0.2 (the ambient here)
    // plus what the shadow strength leaves of the light.
    const char* const kReceiverShader =
        "Shader \"Test/Receiver\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\nuniform highp mat4 _World2Shadow;\nvarying highp vec4 xlv_shadow;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  xlv_shadow = _World2Shadow * (_Object2World * _glesVertex);\n}\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp sampler2D _ShadowMapTexture;\nuniform highp vec4 _LightShadowData;\nvarying highp vec4 xlv_shadow;\n"
        "void main ()\n{\n  highp float d = texture2D(_ShadowMapTexture, xlv_shadow.xy).x;\n"
        "  lowp float atten = d < xlv_shadow.z ? _LightShadowData.x : 1.0;\n  gl_FragData[0] = vec4(vec3(0.2 + 0.8 * atten), 1.0);\n}\n#endif\n\" } } } } }";

    // Ambient 0.2 in the base pass; each pixel light adds 0.8 where its projective shadow map
    // holds nothing nearer, what the shadow strength leaves of it elsewhere.
    const char* const kAddReceiverShader =
        "Shader \"Test/AddReceiver\" { SubShader { "
        "Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(0.2, 0.2, 0.2, 1.0);\n}\n#endif\n\" } } } "
        "Pass { Tags { \"LightMode\"=\"ForwardAdd\" \"ShadowSupport\"=\"true\" } Cull Off Fog { Mode Off } Blend One One ZWrite Off "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\nuniform highp mat4 _World2Shadow;\nvarying highp vec4 xlv_shadow;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  xlv_shadow = _World2Shadow * (_Object2World * _glesVertex);\n}\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp sampler2D _ShadowMapTexture;\nuniform highp vec4 _LightShadowData;\nvarying highp vec4 xlv_shadow;\n"
        "void main ()\n{\n  highp vec3 c = xlv_shadow.xyz / xlv_shadow.w;\n  highp float d = texture2D(_ShadowMapTexture, c.xy).x;\n"
        "  lowp float atten = d < c.z ? _LightShadowData.x : 1.0;\n  gl_FragData[0] = vec4(vec3(0.8 * atten), 1.0);\n}\n#endif\n\" } } } } }";

    // A point light's add pass: lit where the cube map's distance (over the range) is not
    // nearer than the fragment's own.
    const char* const kCubeReceiverShader =
        "Shader \"Test/CubeReceiver\" { SubShader { "
        "Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(0.2, 0.2, 0.2, 1.0);\n}\n#endif\n\" } } } "
        "Pass { Tags { \"LightMode\"=\"ForwardAdd\" \"ShadowSupport\"=\"true\" } Cull Off Fog { Mode Off } Blend One One ZWrite Off "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\nuniform highp vec4 _LightPositionRange;\nvarying highp vec3 xlv_toFragment;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  xlv_toFragment = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;\n}\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp samplerCube _ShadowMapTexture;\nuniform highp vec4 _LightShadowData;\nuniform highp vec4 _LightPositionRange;\n"
        "varying highp vec3 xlv_toFragment;\n"
        "void main ()\n{\n  highp float own = length(xlv_toFragment) * _LightPositionRange.w;\n"
        "  highp float stored = textureCube(_ShadowMapTexture, xlv_toFragment).x;\n"
        "  lowp float atten = stored < own - 0.02 ? _LightShadowData.x : 1.0;\n  gl_FragData[0] = vec4(vec3(0.8 * atten), 1.0);\n}\n#endif\n\" } } } } }";

    // Writes its distance from the point light over the range into the cube map.
    const char* const kDistanceCasterShader =
        "Shader \"Test/DistanceCaster\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\nuniform highp vec4 _LightPositionRange;\nvarying highp vec3 xlv_toFragment;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  xlv_toFragment = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;\n}\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp vec4 _LightPositionRange;\nvarying highp vec3 xlv_toFragment;\n"
        "void main ()\n{\n  gl_FragData[0] = vec4(length(xlv_toFragment) * _LightPositionRange.w);\n}\n#endif\n\" } } } } }";

    // Seen only by lights: it has no pass the camera draws.
    const char* const kOnlyCasterShader =
        "Shader \"Test/OnlyCaster\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(1.0);\n}\n#endif\n\" } } } } }";

    // A directional light along the orthographic camera's view onto a plane that fills the 32 x
    // 32 frame, one unit per pixel, drawn by the forward path on the GL ES 2.0 device.
    class ShadowFrameGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        // A failed ASSERT in here ends SetUp and skips the test body, but TearDown still runs, so
        // the old quality settings are fetched before the shaders are checked. The scene has no
        // caster yet; a test that wants a shadow adds its own.
        void SetUp() override
        {
            CameraSceneGLES20Test::SetUp();
            m_SavedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
            quality = static_cast<QualitySettings*>(CreateObjectFromClassID(kClassID_QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
            quality->Reset();
            QualitySetting& level = quality->GetCurrent();
            // Leaves room for per-pixel lights, which the spot and point tests need: their light
            // reaches the plane through the ForwardAdd pass.
            level.pixelLightCount = 4;
            level.shadows = 1;
            // The plane is 20 units from the camera, from z = -10 to z = 10, so it lies well
            // within the shadow distance.
            level.shadowDistance = 60.0f;
            level.shadowProjection = 0;
            level.shadowCascades = 1;
            level.shadowResolution = 3;
            // Installed once the level is filled in, so nothing can read the settings half set.
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            receiver = scene.MakeShader(kReceiverShader);
            ASSERT_TRUE(receiver->IsSupported());
            Shader* caster = scene.MakeShader(kOnlyCasterShader);
            ASSERT_TRUE(caster->IsSupported());
            casterMaterial = CameraScene::MakeMaterial(caster);
            // Half size 16, so the quad spans -16 to 16 and covers the 32 units the camera sees.
            // Its shader has no ShadowCaster pass: the plane receives shadows without being drawn
            // into the map itself.
            plane = CameraScene::MakeQuad("plane", 16, Vector3f(0, 0, 10), CameraScene::MakeMaterial(receiver));
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            // A directional light has a direction but no place, so it does not matter that it sits
            // level with the first test's caster. Unrotated, it shines along +z, the way the
            // camera looks.
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("sun", Vector3f(0, 0, 0));
            sun = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
            sun->SetType(Light::kDirectional);
            sun->SetShadows(1);
        }
        // Puts the previous settings back while the scene still exists. The shader keywords are
        // global state, so they are reset too, or those left on by a shadowed frame would carry
        // over into the next test.
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_SavedQuality);
            CameraSceneGLES20Test::TearDown();
            g_ShaderKeywords.Reset();
        }
        // Draws the cameras and then makes the back buffer current, because the frame may leave a
        // shadow map or another texture bound. The pixel checks read what is bound, so they must
        // come after this call.
        void RenderFrame()
        {
            GetCameraRegistry().RenderCameras();
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
        }
        // Inside [12, 19] x [12, 19] one grey, the rest another, each within 2.
        ::testing::AssertionResult FrameShows(int shadowed, int lit)
        {
            // The caster in the first test has half size 4 around the frame's centre at 16, which
            // gives pixels 12 to 19 in both directions. The square is symmetric, so the check does
            // not depend on whether rows run up or down.
            const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
            for (int y = 0; y < kFramebufferSize; y++)
            {
                for (int x = 0; x < kFramebufferSize; x++)
                {
                    const bool in = x >= 12 && x <= 19 && y >= 12 && y <= 19;
                    const int expected = in ? shadowed : lit;
                    const uint8_t* p = &pixels[(size_t)(y * kFramebufferSize + x) * 4];
                    // Red, green and blue are compared and alpha is left out. The tolerance of 2
                    // absorbs the rounding of lowp arithmetic and of 8-bit storage.
                    for (int c = 0; c < 3; c++)
                    {
                        if (std::abs((int)p[c] - expected) > 2)
                            return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << (int)p[c] << ", not " << expected;
                    }
                }
            }
            return ::testing::AssertionSuccess();
        }

        // Whatever the manager context held before SetUp, possibly null; TearDown writes it back
        // as it was.
        Object* m_SavedQuality = nullptr;
        QualitySettings* quality = nullptr;
        // Its shader has a ShadowCaster pass and nothing else, so a quad with this material can
        // stand between camera and plane without hiding the plane.
        Duroz::Material* casterMaterial = nullptr;
        Shader* receiver = nullptr;
        MeshRenderer* plane = nullptr;
        Camera* camera = nullptr;
        Light* sun = nullptr;
    };
}

// Renders the same scene three times: without a caster, with one at full strength, and with one at
// half strength. The first frame proves that a dark square in the later ones comes from the caster
// and not from the plane shadowing itself.
TEST_F(ShadowFrameGLES20Test, AQuadBetweenTheLightAndAPlaneDarkensThePlaneUnderIt)
{
    RenderFrame();
    EXPECT_TRUE(FrameShows(255, 255)) << "no casters, no shadow";

    // At z = 0 the quad lies between the camera and the plane. The light's rays are parallel, so
    // its shadow keeps the quad's size of 8 x 8 pixels.
    CameraScene::MakeQuad("caster", 4, Vector3f(0, 0, 0), casterMaterial);
    // The counter is compared before and after the frame, so the check holds even if it does not
    // start at zero. Exactly one draw also shows that the plane stays out of the map.
    const int castersBefore = device->GetFrameStats().frame.shadowCasters;
    RenderFrame();
    EXPECT_EQ(1, device->GetFrameStats().frame.shadowCasters - castersBefore) << "the caster is drawn into the map";
    // At full strength nothing of the light is left: 0.2 + 0.8 * 0 = 0.2, and 0.2 * 255 = 51.
    EXPECT_TRUE(FrameShows(51, 255)) << "full strength leaves the ambient";

    sun->SetShadowStrength(0.5f);
    // Half of the light is left now: 0.2 + 0.8 * 0.5 = 0.6, and 0.6 * 255 = 153.
    RenderFrame();
    EXPECT_TRUE(FrameShows(153, 255)) << "half strength, half way";
}

// Checks the projective lookup of a spot light, whose shadow grows with distance. It samples a few
// pixels well inside and well outside the shadow, since the exact edge depends on the map's
// resolution.
TEST_F(ShadowFrameGLES20Test, ASpotLightsCasterShadowsWhatItsAddPassLights)
{
    // With the sun off, everything on the plane above the base pass's constant 0.2 comes from the
    // spot light.
    sun->SetEnabled(false);
    Shader* additive = scene.MakeShader(kAddReceiverShader);
    ASSERT_TRUE(additive->IsSupported());
    plane->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(CameraScene::MakeMaterial(additive)->GetInstanceID()), 0);
    Duroz::GameObject* gameObject = CameraScene::MakeGameObject("spot", Vector3f(0, 0, -5));
    Light* spot = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
    spot->SetType(Light::kSpot);
    spot->SetRange(30.0f);
    // A cone of 90 degrees is as wide to each side as it is deep: at the plane, 15 units away, it
    // reaches 15 units from the axis. The pixels tested lie within 7 units of the centre.
    spot->SetSpotAngle(90.0f);
    spot->SetShadows(1);
    // Ten from the light, its shadow on the plane fifteen away is half as large again.
    CameraScene::MakeQuad("caster", 2, Vector3f(0, 0, 5), casterMaterial);
    // Half size 2 times 15 / 10 gives a shadow of half size 3, so pixels 13 to 18 are dark. Pixels
    // 15 to 17 fall inside it, 9 and 22 outside.
    RenderFrame();
    const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
    auto grey = [&](int x, int y) { return (int)pixels[(size_t)(y * kFramebufferSize + x) * 4]; };
    EXPECT_NEAR(51, grey(15, 15), 2) << "under the caster";
    EXPECT_NEAR(51, grey(16, 17), 2);
    EXPECT_NEAR(255, grey(9, 16), 2) << "lit beside the shadow";
    EXPECT_NEAR(255, grey(22, 16), 2);
}

// Uses the same layout as the spot test, so the same pixels are expected dark, but the shadow
// comes from distances stored in a cube map rather than from projected depth.
TEST_F(ShadowFrameGLES20Test, APointLightsCubeMapShadowsWhatItsAddPassLights)
{
    sun->SetEnabled(false);
    Shader* cubeReceiver = scene.MakeShader(kCubeReceiverShader);
    ASSERT_TRUE(cubeReceiver->IsSupported());
    Shader* distanceCaster = scene.MakeShader(kDistanceCasterShader);
    ASSERT_TRUE(distanceCaster->IsSupported());
    plane->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(CameraScene::MakeMaterial(cubeReceiver)->GetInstanceID()), 0);
    Duroz::GameObject* gameObject = CameraScene::MakeGameObject("point", Vector3f(0, 0, -5));
    Light* point = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
    point->SetType(Light::kPoint);
    // The range scales the stored distances. On the axis the caster writes 10 / 30, about 0.33,
    // and the plane compares it with its own 15 / 30 = 0.5 less a bias of 0.02, so it counts as
    // shadowed.
    point->SetRange(30.0f);
    point->SetShadows(1);
    // This caster needs its own shader: the shared caster material writes a constant 1.0 as
    // colour, which the receiver would read as a distance of the full range and so as no shadow.
    CameraScene::MakeQuad("caster", 2, Vector3f(0, 0, 5), CameraScene::MakeMaterial(distanceCaster));
    RenderFrame();
    const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
    auto grey = [&](int x, int y) { return (int)pixels[(size_t)(y * kFramebufferSize + x) * 4]; };
    EXPECT_NEAR(51, grey(15, 15), 2) << "under the caster";
    EXPECT_NEAR(51, grey(16, 17), 2);
    EXPECT_NEAR(255, grey(9, 16), 2) << "lit beside the shadow";
    EXPECT_NEAR(255, grey(22, 16), 2);
}
