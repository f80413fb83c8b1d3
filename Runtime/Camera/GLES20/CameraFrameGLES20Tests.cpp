#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"

namespace
{
    const uint8_t kBlack[4] = { 0, 0, 0, 255 };
    const uint8_t kRed[4] = { 255, 0, 0, 255 };
    const uint8_t kGreen[4] = { 0, 255, 0, 255 };
    const uint8_t kBlue[4] = { 0, 0, 255, 255 };

    // One unlit pass: the mesh through the device's matrices, every fragment the colour given.
    std::string UnlitPass(const std::string& color, const std::string& state = "")
    {
        const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = " +
            color + ";\n}\n#endif\n";
        return "Pass { Cull Off Fog { Mode Off } " + state + " Program \"vp\" { SubProgram \"gles \" { \"" + program + "\" } } }";
    }
    std::string UnlitShader(const std::string& name, const std::string& color, const std::string& subShaderTags = "", const std::string& state = "")
    {
        return "Shader \"" + name + "\" { SubShader { Tags { " + subShaderTags + " } " + UnlitPass(color, state) + " } }";
    }

    // Cameras and mesh renderers drawn by the render loop on the GL ES 2.0 device into the 32 x
    // 32 target: an orthographic camera of size 16 shows one unit per pixel.
    class CameraFrameGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            CameraSceneGLES20Test::SetUp();
            FillFrame(0, 0, 0);
        }
        void FillFrame(float r, float g, float b)
        {
            const float color[4] = { r, g, b, 1 };
            device->Clear(kGfxClearAll, color, 1.0f, 0);
        }
        // The back buffer bound again, so that reads see the frame.
        void ShowFrame()
        {
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
        }
    };
}

TEST_F(CameraFrameGLES20Test, ASolidColourClearStaysInsideTheCamerasViewport)
{
    FillFrame(0, 0, 1);
    Camera* camera = CameraScene::MakeCamera("left", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(1, 0, 0, 1));
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(RegionIs(0, 0, 16, kFramebufferSize, kRed));
    EXPECT_TRUE(RegionIs(16, 0, 16, kFramebufferSize, kBlue));

    camera->SetClearFlags(Camera::kDontClear);
    FillFrame(0, 0, 1);
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, kBlue));
}

TEST_F(CameraFrameGLES20Test, ASecondCamerasClearKeepsWhatTheFirstDrew)
{
    Camera* left = CameraScene::MakeCamera("left", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(1, 0, 0, 1));
    left->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    Camera* right = CameraScene::MakeCamera("right", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 1, 0, 1));
    right->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    right->SetDepth(1);
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(RegionIs(0, 0, 16, kFramebufferSize, kRed));
    EXPECT_TRUE(RegionIs(16, 0, 16, kFramebufferSize, kGreen));
}

TEST_F(CameraFrameGLES20Test, ACameraWithATargetTextureRendersFirstIntoIt)
{
    RenderTexture* target = CameraScene::MakeRenderTexture(16, 16);
    Camera* offscreen = CameraScene::MakeCamera("offscreen", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 1, 0, 1));
    offscreen->SetTargetTexture(target);
    offscreen->SetDepth(5);
    CameraScene::MakeCamera("onscreen", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(1, 0, 0, 1));
    CameraRegistry& registry = GetCameraRegistry();
    ASSERT_EQ(1u, registry.GetOffscreenCameras().size());
    registry.RenderOffscreenCameras();
    registry.RenderCameras();

    ShowFrame();
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, kRed));
    ASSERT_TRUE(target->IsCreated());
    RenderTexture::SetActive(target);
    device->BeforePluginEvent();
    EXPECT_TRUE(RegionIs(0, 0, 16, 16, kGreen));
    ShowFrame();
}

TEST_F(CameraFrameGLES20Test, AnOrthographicCameraDrawsAQuadAtItsPixels)
{
    Shader* green = scene.MakeShader(UnlitShader("Test/Green", "vec4(0.0, 1.0, 0.0, 1.0)"));
    ASSERT_TRUE(green->IsSupported());
    CameraScene::MakeQuad("quad", 4, Vector3f(0, 0, 0), CameraScene::MakeMaterial(green));
    Camera* camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kGreen, kBlack));

    camera->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(Vector3f(4, 0, -10));
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(FrameShowsRectangle(8, 15, 12, 19, kGreen, kBlack));
}

TEST_F(CameraFrameGLES20Test, TransparentObjectsBlendFarthestFirst)
{
    const std::string blend = "Blend SrcAlpha OneMinusSrcAlpha ZWrite Off";
    Shader* red = scene.MakeShader(UnlitShader("Test/HalfRed", "vec4(1.0, 0.0, 0.0, 0.5)", "\"Queue\"=\"Transparent\"", blend));
    Shader* blue = scene.MakeShader(UnlitShader("Test/HalfBlue", "vec4(0.0, 0.0, 1.0, 0.5)", "\"Queue\"=\"Transparent\"", blend));
    // Made near first, so that list order alone would draw it first.
    CameraScene::MakeQuad("near", 4, Vector3f(0, 0, -2), CameraScene::MakeMaterial(blue));
    CameraScene::MakeQuad("far", 4, Vector3f(0, 0, 2), CameraScene::MakeMaterial(red));
    CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    // Alpha blends too: 0.75 after the red quad, 0.625 after the blue one.
    const uint8_t blended[4] = { 64, 0, 128, 159 };
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, blended, kBlack));
}

TEST_F(CameraFrameGLES20Test, AHigherSortingLayerDrawsAfterEveryLowerOneWhateverTheQueues)
{
    const std::string always = "ZTest Always";
    Shader* red = scene.MakeShader(UnlitShader("Test/RedGeometry", "vec4(1.0, 0.0, 0.0, 1.0)", "", always));
    Shader* green = scene.MakeShader(UnlitShader("Test/GreenBackground", "vec4(0.0, 1.0, 0.0, 1.0)", "\"Queue\"=\"Background\"", always));
    MeshRenderer* top = CameraScene::MakeQuad("top", 4, Vector3f(0, 0, 0), CameraScene::MakeMaterial(green));
    CameraScene::MakeQuad("bottom", 4, Vector3f(0, 0, 0), CameraScene::MakeMaterial(red));
    CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kRed, kBlack)) << "queue 1000 draws before queue 2000 on one layer";

    top->SetSortingLayerIndex(1);
    ProcessPendingRendererUpdates();
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kGreen, kBlack));
}

TEST_F(CameraFrameGLES20Test, RenderWithShaderDrawsOnlyObjectsWhoseRenderTypeMatchesASubShader)
{
    Shader* replacement = scene.MakeShader("Shader \"Test/Replacement\" { SubShader { Tags { \"RenderType\"=\"A\" } " +
                                           UnlitPass("vec4(0.0, 1.0, 0.0, 1.0)") + " } SubShader { Tags { \"RenderType\"=\"B\" } " +
                                           UnlitPass("vec4(0.0, 0.0, 1.0, 1.0)") + " } }");
    ASSERT_TRUE(replacement->IsSupported());
    Shader* taggedA = scene.MakeShader(UnlitShader("Test/A", "vec4(1.0, 0.0, 0.0, 1.0)", "\"RenderType\"=\"A\""));
    Shader* taggedC = scene.MakeShader(UnlitShader("Test/C", "vec4(1.0, 0.0, 0.0, 1.0)", "\"RenderType\"=\"C\""));
    Shader* untagged = scene.MakeShader(UnlitShader("Test/Untagged", "vec4(1.0, 0.0, 0.0, 1.0)"));
    CameraScene::MakeQuad("a", 2, Vector3f(-8, 0, 0), CameraScene::MakeMaterial(taggedA));
    CameraScene::MakeQuad("c", 2, Vector3f(0, 0, 0), CameraScene::MakeMaterial(taggedC));
    CameraScene::MakeQuad("untagged", 2, Vector3f(8, 0, 0), CameraScene::MakeMaterial(untagged));
    Camera* camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    camera->SetEnabled(false);

    camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, replacement, "RenderType");
    ShowFrame();
    EXPECT_TRUE(FrameShowsRectangle(6, 9, 14, 17, kGreen, kBlack));
}

TEST_F(CameraFrameGLES20Test, ASkyboxCameraDrawsItsOwnSkyAfterTheOpaqueObjects)
{
    Shader* green = scene.MakeShader(UnlitShader("Test/GreenUnderSky", "vec4(0.0, 1.0, 0.0, 1.0)"));
    Shader* blueSky = scene.MakeShader(UnlitShader("Test/BlueSky", "vec4(0.0, 0.0, 1.0, 1.0)", "", "ZWrite Off"));
    CameraScene::MakeQuad("quad", 4, Vector3f(0, 0, 0), CameraScene::MakeMaterial(green));
    Camera* camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSkybox, ColorRGBAf(1, 0, 0, 1));

    // Without a sky material the skybox clear is the background colour.
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kGreen, kRed));

    Skybox* skybox = static_cast<Skybox*>(AddComponent(*camera->GetGameObject(), kClassID_Skybox, nullptr));
    skybox->SetMaterial(CameraScene::MakeMaterial(blueSky));
    EXPECT_EQ(skybox->GetMaterial(), camera->GetSkyboxMaterial());
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kGreen, kBlue));

    // A disabled Skybox gives way to the level's sky, here none.
    skybox->SetEnabled(false);
    EXPECT_EQ(nullptr, camera->GetSkyboxMaterial());
}
