/*
 * Calls RenderShadowMap directly for single lights and checks the texture it returns: its size,
 * format, dimension, viewport and number of caster draws. The fixture builds a scene with one
 * caster and a perspective camera; MakeLight adds a light and Render culls, fills in the setup and
 * renders the map. Render keeps its result in the fixture so that TearDown can return it to the
 * pool, which means a test that renders twice has to release the first map itself.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
    // A caster pass that writes depth only through the device's matrices.
    const char* const kDepthCasterShader =
        "Shader \"Test/GLCaster\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Cull Off Fog { Mode Off } "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(1.0);\n}\n#endif\n\" } } } } }";

    // Shadow maps of lights over one caster, made on the GL ES 2.0 device.
    class ShadowMapGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        // The base fixture runs first because it provides the device that is then installed as the
        // global one. Global state changed here, such as the device, the memory figure and the
        // quality manager, is put back by TearDown.
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            m_Objects.Begin();
            m_Scope = new MeshRendererScope();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
            device->DisableVertexAttributes();
            // Replaces the machine's own memory figure with a fixed one for the length of the
            // test; the real value is kept for TearDown.
            m_SavedMemory = GetGraphicsCaps().videoMemoryMB;
            GetGraphicsCaps().videoMemoryMB = 512.0f;
            scene.Begin();
            // The expected map sizes are worked out from this window of 400 x 300.
            GetCameraRegistry().SetWindowRect(Rectf(0, 0, 400, 300));
            quality = static_cast<QualitySettings*>(CreateObjectFromClassID(kClassID_QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
            quality->Reset();
            QualitySetting& level = quality->GetCurrent();
            level.shadows = 1;
            level.shadowDistance = 60.0f;
            level.shadowProjection = 0;
            level.shadowResolution = 3;
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, 0), 5, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            // MakeCamera was given an orthographic size; these tests need a perspective view.
            camera->SetOrthographic(false);
            Shader* caster = scene.MakeShader(kDepthCasterShader);
            ASSERT_TRUE(caster->IsSupported());
            CameraScene::MakeQuad("caster", 2, Vector3f(0, 0, 10), CameraScene::MakeMaterial(caster));
        }
        // Returns the map while the pool and device are still usable and unbinds it in case it is
        // still the active target. The base fixture goes last, after the global device pointer has
        // been cleared.
        void TearDown() override
        {
            results.Destroy();
            if (map != nullptr)
                GetTemporaryRenderTexturePool().ReleaseTemporary(map);
            RenderTexture::SetActive(nullptr);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
            scene.End();
            m_Objects.DestroyMade();
            CameraScene::FlushScene();
            delete m_Scope;
            ClearFixedFunctionPrograms(true);
            GetGraphicsCaps().videoMemoryMB = m_SavedMemory;
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        // The light is not rotated, so directional and spot lights shine along +z towards the
        // caster at z = 10.
        Light* MakeLight(int type, const Vector3f& position)
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("light", position);
            Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
            light->SetType(type);
            light->SetShadows(1);
            return light;
        }

        // Overwrites the map field without releasing what it held, so between two calls the
        // earlier map must be released and the field cleared.
        RenderTexture* Render(Light& light)
        {
            GetCameraRegistry().SetCurrentCamera(camera);
            // Has to come before the next line, which copies the shadow culling data that this
            // call fills in.
            camera->Cull(results);
            setup.cullData = *results.shadowCullData;
            ActiveLight entry = {};
            entry.light = &light;
            entry.lightType = light.GetType();
            // Half the window in each direction, 200 x 150 pixels: the quarter that the expected
            // sizes of point and spot maps speak of.
            entry.screenRect = Rectf(0, 0, 0.5f, 0.5f);
            const int drawsBefore = device->GetFrameStats().frame.shadowCasters;
            // The box bounds what receives shadows; it runs from z = 5 to z = 20 and so contains
            // the caster.
            map = RenderShadowMap(setup, entry, MinMaxBox(Vector3f(-10, -10, 5), Vector3f(10, 10, 20)), matrices);
            casterDraws = device->GetFrameStats().frame.shadowCasters - drawsBefore;
            return map;
        }

        EngineObjectsOfCase m_Objects;
        MeshRendererScope* m_Scope = nullptr;
        CameraScene scene;
        QualitySettings* quality = nullptr;
        Camera* camera = nullptr;
        CameraCullingResults results;
        ShadowMapSetup setup;
        Matrix4x4f matrices[kMaxShadowCascades];
        RenderTexture* map = nullptr;
        int casterDraws = 0;
        float m_SavedMemory = 0.0f;
    };
}

// The width comes from 400 * 3.8 = 1520, rounded up to the power of two 2048.
TEST_F(ShadowMapGLES20Test, ADirectionalMapIsOneCascadeInsetByAPixel)
{
    // Travelling along the camera's view, so the caster lies between the light and the view.
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    RenderTexture* texture = Render(*sun);
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(2048, texture->GetWidth()) << "400 pixels x 3.8 at very high resolution";
    EXPECT_EQ(GetGraphicsCaps().hasNativeShadowMap ? kRTFormatShadowMapTexture : kRTFormatDepthTexture, texture->GetColorFormat());
    EXPECT_EQ(1, setup.cascadeCount);
    int viewport[4];
    // Reads the viewport that rendering the map left behind. An inset of one pixel on each side
    // gives an origin of 1 and a size of 2048 - 2 = 2046.
    device->GetViewport(viewport);
    EXPECT_EQ(1, viewport[0]);
    EXPECT_EQ(1, viewport[1]);
    EXPECT_EQ(2046, viewport[2]);
    EXPECT_EQ(2046, viewport[3]);
    EXPECT_EQ(1, casterDraws);
}

TEST_F(ShadowMapGLES20Test, APointMapIsAColourCubeMapAndASpotMapADepthMap)
{
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 7));
    // From z = 7 the light reaches z = 13, which takes in the caster three units away.
    point->SetRange(6.0f);
    RenderTexture* cube = Render(*point);
    ASSERT_NE(nullptr, cube);
    EXPECT_TRUE(cube->IsCreated());
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
    EXPECT_EQ(kRTFormatARGB32, cube->GetColorFormat());
    EXPECT_EQ(256, cube->GetWidth()) << "a quarter of 400 x 300";
    EXPECT_GE(casterDraws, 1);
    // The second Render overwrites the field, so the cube map is returned here; clearing the field
    // keeps TearDown from releasing it a second time.
    GetTemporaryRenderTexturePool().ReleaseTemporary(cube);
    map = nullptr;

    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 5));
    spot->SetRange(10.0f);
    RenderTexture* depth = Render(*spot);
    ASSERT_NE(nullptr, depth);
    EXPECT_TRUE(depth->IsCreated());
    EXPECT_EQ(512, depth->GetWidth()) << "twice a quarter of 400 x 300";
    EXPECT_EQ(1, casterDraws);
}
