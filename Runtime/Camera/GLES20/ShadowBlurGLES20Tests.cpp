#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Tools/DataBuilder/LightVolumeResources.h"

namespace
{
    // The engine's own blur shaders softening a collected shadow texture of 32 x 32 whose left
    // half is in shadow (0) and whose right half is lit (1).
    class ShadowBlurGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            CameraSceneGLES20Test::SetUp();
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            GetCameraRegistry().SetCurrentCamera(camera);
        }
        RenderTexture* HalfShadowed()
        {
            RenderTexture* collected = GetTemporaryRenderTexturePool().GetTemporary(32, 32, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
            EXPECT_NE(nullptr, collected);
            RenderTexture::SetActive(collected);
            const float lit[4] = { 1, 1, 1, 1 };
            const float shadowed[4] = { 0, 0, 0, 0 };
            device->Clear(kGfxClearColor, lit, 1.0f, 0);
            device->SetScissorRect(0, 0, 16, 32);
            device->Clear(kGfxClearColor, shadowed, 1.0f, 0);
            device->DisableScissor();
            return collected;
        }
        // Red of every pixel, rows from the bottom.
        std::vector<int> Blurred(RenderTexture* texture)
        {
            RenderTexture::SetActive(texture);
            device->BeforePluginEvent();
            const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
            RenderTexture::SetActive(nullptr);
            std::vector<int> red;
            for (size_t i = 0; i < pixels.size(); i += 4)
                red.push_back(pixels[i]);
            return red;
        }

        Camera* camera = nullptr;
    };
}

TEST_F(ShadowBlurGLES20Test, TheRotatedBlurSoftensTheShadowsEdgeWithAPatternThatDiffersFromRowToRow)
{
    scene.MakeShader(LightVolumeResources::ShadowBlurShaderText(), "Hidden/Shadow-ScreenBlur");
    scene.MakeShader(LightVolumeResources::ShadowBlurRotatedShaderText(), "Hidden/Shadow-ScreenBlurRotated");
    // Inside a frame, as the player renders.
    device->BeginFrame();
    RenderTexture* blurred = BlurScreenSpaceShadows(HalfShadowed(), 100.0f, 4.0f, 1.0f);
    device->EndFrame();
    ASSERT_NE(nullptr, blurred);
    const std::vector<int> red = Blurred(blurred);
    GetTemporaryRenderTexturePool().ReleaseTemporary(blurred);

    // The offsets reach about three texels: far from the edge nothing changes.
    for (int y = 0; y < kFramebufferSize; y++)
    {
        EXPECT_EQ(0, red[y * kFramebufferSize + 2]) << y;
        EXPECT_EQ(255, red[y * kFramebufferSize + 29]) << y;
    }
    // At the edge the halves mix, and each row turns the pattern by its own angles: a blur that
    // did not turn it would give every row of a straight edge the same values.
    int mixed = 0;
    bool rowsDiffer = false;
    for (int y = 0; y < kFramebufferSize; y++)
    {
        for (int x = 14; x < 18; x++)
        {
            const int value = red[y * kFramebufferSize + x];
            mixed += value > 0 && value < 255 ? 1 : 0;
            rowsDiffer = rowsDiffer || value != red[x];
        }
    }
    EXPECT_GT(mixed, kFramebufferSize);
    EXPECT_TRUE(rowsDiffer);
}
