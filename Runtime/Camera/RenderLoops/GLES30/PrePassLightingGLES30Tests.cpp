/*
 * Repeats the main deferred lighting checks on the GL ES 3.0 device: no light, a point light's
 * range and a light's culling mask. The fixture sets up quality settings, a perspective camera,
 * the lighting shader and a material whose final pass shows the light buffer, so red is 255 where
 * no light falls and drops as light increases. A test adds quads and lights, then reads single
 * pixels, each read drawing a frame of its own.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/LightVolumeMeshesTestFixture.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Tools/DataBuilder/LightVolumeResources.h"

namespace
{
    // The colour must be a GLSL ES 3.00 expression, so it samples with texture() where the ES 2.0
    // tests use texture2D(). It may use uv and _LightBuffer, both declared ahead of it.
    std::string ProgramPass30(const std::string& lightMode, const std::string& color)
    {
        // The #version directive follows the program marker without a line break, because GLSL ES
        // 3.00 wants it before anything else in the source.
        const std::string program = "!!GLES3#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nuniform sampler2D _LightBuffer;\nout mediump vec4 _glesFragData;\n"
                                    "void main ()\n{\n  highp vec2 uv = gl_FragCoord.xy / 32.0;\n  _glesFragData = " +
            color + ";\n}\n#endif\n";
        return "Pass { Tags { \"LightMode\"=\"" + lightMode + "\" } Cull Off Fog { Mode Off } Program \"vp\" { SubProgram \"gles3 \" { \"" + program + "\" } } }";
    }

    // A deferred camera at z -10 looking at quads at z 0 on the GL ES 3.0 device, whose depth
    // texture is a copy of the shared depth buffer.
    class PrePassLightingGLES30Test : public CameraSceneTest<GLES30DeviceTestFixture>
    {
    protected:
        // The device must exist before the capability is computed, and the old quality settings
        // must be saved before they are replaced. The lighting shader is registered here, so every
        // test in this fixture has deferred lights.
        void SetUp() override
        {
            CameraSceneTest<GLES30DeviceTestFixture>::SetUp();
            ComputeDeferredLightingCapability(GetGraphicsCaps());
            m_SavedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
            QualitySettings* quality =
                static_cast<QualitySettings*>(CreateObjectFromClassID(kClassID_QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
            quality->GetCurrent().shadows = 0;
            quality->GetCurrent().antiAliasing = 0;
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            camera->SetOrthographic(false);
            camera->SetFov(60.0f);
            camera->SetRenderingPath(Camera::kRenderPathPrePass);
            scene.MakeShader(LightVolumeResources::LightingShaderText(), "Hidden/Internal-PrePassLighting");
            prePass = CameraScene::MakeMaterial(scene.MakeShader("Shader \"Test/PrePass30\" { SubShader { " +
                                                                 ProgramPass30("PrePassBase", "vec4(0.5, 0.5, 0.0, 1.0)") +
                                                                 ProgramPass30("PrePassFinal", "texture(_LightBuffer, uv)") + " } }"));
        }
        void TearDown() override
        {
            // The meshes go while the device still exists: as a member, their holder would
            // otherwise be destroyed only after TearDown. If a test never called Make, the list is
            // empty and nothing happens.
            meshes.Destroy();
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_SavedQuality);
            CameraSceneTest<GLES30DeviceTestFixture>::TearDown();
            g_ShaderKeywords.Reset();
        }
        // Colour and intensity keep the defaults of a new light, so the tests compare red with a
        // threshold and not with an exact value.
        Light* MakeLight(int type, const Vector3f& position, float range, uint32_t cullingMask = 0xFFFFFFFFu)
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("light", position);
            Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
            light->SetType(type);
            light->SetRange(range);
            light->SetCullingMask(cullingMask);
            light->SetRenderMode(Light::kRenderImportant);
            return light;
        }
        // Draws a whole frame on each call and reads one pixel of the back buffer, so two calls in
        // a test compare two frames of the same scene.
        int RedAt(int x, int y)
        {
            CameraScene::CullAndRender(*camera);
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
            return ReadPixels(x, y, 1, 1)[0];
        }

        LightVolumeMeshes meshes;
        Camera* camera = nullptr;
        Duroz::Material* prePass = nullptr;

    private:
        Object* m_SavedQuality = nullptr;
    };
}

TEST_F(PrePassLightingGLES30Test, WithoutLightsTheFinalPassReadsNoLight)
{
    ASSERT_EQ(Camera::kRenderPathPrePass, camera->CalculateRenderingPath());
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    EXPECT_EQ(255, RedAt(16, 16));
}

TEST_F(PrePassLightingGLES30Test, APointLightLightsThePlaneInsideItsRangeFromTheCopiedDepth)
{
    meshes.Make();
    CameraScene::MakeQuad("plane", 8, Vector3f(0, 0, 0), prePass);
    // The plane's position is worked out from the copied depth. Pixel (5, 5) is about 1 unit from
    // the light when that depth is right; with a cleared depth it would land near the far plane,
    // out of range, and stay at 255. Pixel (28, 28) is some 12 units away.
    MakeLight(Light::kPoint, Vector3f(-4, -4, -1), 3.0f);
    EXPECT_LT(RedAt(5, 5), 200);
    EXPECT_EQ(255, RedAt(28, 28));
}

TEST_F(PrePassLightingGLES30Test, ALightLeavingOutTheLayerLeavesItsObjectsUnlit)
{
    MeshRenderer* left = CameraScene::MakeQuad("left", 4, Vector3f(-4, 0, 0), prePass);
    CameraScene::MakeQuad("right", 4, Vector3f(4, 0, 0), prePass);
    left->GetGameObject()->SetLayer(8);
    // Every bit but 8 is set, so the left quad on layer 8 is skipped while the right one, left on
    // its initial layer, is lit.
    MakeLight(Light::kDirectional, Vector3f(0, 0, -5), 1.0f, ~(1u << 8));
    EXPECT_EQ(255, RedAt(6, 16));
    EXPECT_LT(RedAt(26, 16), 200);
}
