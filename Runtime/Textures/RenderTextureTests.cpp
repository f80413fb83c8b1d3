#include <gtest/gtest.h>
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    // Render textures made on the recording device, which makes surfaces and accepts sizes up to
    // the capability record's maximum of 2048.
    class RenderTextureTest : public TexturesTest
    {
    protected:
        void SetUp() override
        {
            TexturesTest::SetUp();
            GraphicsCapabilities& caps = GetGraphicsCaps();
            caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
            caps.maxRenderTextureSize = 2048;
            caps.npotRT = 2;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = false;
            caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
            m_Device.makeSurfaces = true;
        }
        RenderTexture* Make(int width, int height)
        {
            RenderTexture* texture = Create<RenderTexture>();
            texture->SetWidth(width);
            texture->SetHeight(height);
            return texture;
        }
    };
}

TEST_F(RenderTextureTest, APowerOfTwoTextureAboveTheMaximumIsHalvedAndOtherSizesAreRefused)
{
    RenderTexture* big = Make(4096, 4096);
    EXPECT_TRUE(big->Create());
    EXPECT_EQ(2048, big->GetWidth());
    EXPECT_EQ(2048, big->GetHeight());
    ASSERT_FALSE(m_Device.surfaceCalls.empty());
    EXPECT_EQ(2048, m_Device.surfaceCalls[0].width);

    LogEntryCapture log;
    RenderTexture* odd = Make(3000, 3000);
    EXPECT_FALSE(odd->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: requested size is too large."));
    EXPECT_FALSE(odd->IsCreated());
    EXPECT_EQ(3000, odd->GetWidth());
}

TEST_F(RenderTextureTest, ADeviceRefusingEvenTheSmallestSizeEndsTheHalvingWithTheSizeMessage)
{
    m_Device.sizeSupported = [](int, int) { return false; };
    LogEntryCapture log;
    RenderTexture* texture = Make(64, 64);
    EXPECT_FALSE(texture->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: requested size is too large."));
    EXPECT_EQ(4, texture->GetWidth());
    EXPECT_TRUE(m_Device.surfaceCalls.empty());
}

TEST_F(RenderTextureTest, CreationRefusesWhatTheDeviceCannotMake)
{
    const struct
    {
        int width, height, dimension, format;
        const char* message;
    } cases[] = {
        { 0, 16, kTexDim2D, kRTFormatARGB32, "RenderTexture.Create failed: width & height must be larger than 0" },
        { 64, 32, kTexDimCUBE, kRTFormatARGB32, "RenderTexture.Create failed: cube maps must be power of two and width must match height" },
        { 16, 16, kTexDim2D, kRTFormatARGBHalf, "RenderTexture.Create failed: format unsupported." },
        { 16, 16, kTexDim3D, kRTFormatARGB32, "RenderTexture.Create failed: volume texture not supported." },
    };
    for (const auto& c : cases)
    {
        LogEntryCapture log;
        RenderTexture* texture = Make(c.width, c.height);
        texture->SetDimension(c.dimension);
        texture->SetColorFormat(c.format);
        EXPECT_FALSE(texture->Create()) << c.message;
        EXPECT_EQ(1, log.Count(c.message)) << c.message;
        EXPECT_FALSE(texture->IsCreated());
    }
    GetGraphicsCaps().npotRT = 0;
    LogEntryCapture log;
    EXPECT_FALSE(Make(48, 48)->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: non-power-of-two sizes not supported."));
    GetGraphicsCaps().hasRenderToCubemap = false;
    RenderTexture* cube = Make(32, 32);
    cube->SetDimension(kTexDimCUBE);
    EXPECT_FALSE(cube->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: cubemap not supported."));
}

TEST_F(RenderTextureTest, SurfacesTakeTheTextureIDsAndParametersFreezeWhileTheyExist)
{
    GetGraphicsCaps().hasStencilDepthTexture = true;
    RenderTexture* texture = Make(32, 16);
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(2u, m_Device.surfaceCalls.size());
    const TestGfxDevice::SurfaceCall& color = m_Device.surfaceCalls[0];
    const TestGfxDevice::SurfaceCall& depth = m_Device.surfaceCalls[1];
    EXPECT_TRUE(color.color);
    EXPECT_EQ(texture->GetTextureID(), color.texture);
    EXPECT_EQ(0x80u, color.flags) << "mips generated, nothing else";
    EXPECT_FALSE(depth.color);
    EXPECT_EQ(texture->GetSecondaryTextureID(), depth.texture);
    EXPECT_EQ(kDepthFormat24, depth.format);
    EXPECT_TRUE(texture->IsDepthTextureInUse());
    EXPECT_FLOAT_EQ(1.0f / 32.0f, texture->GetTexelSizeX());
    EXPECT_EQ((int64_t)texture->GetRuntimeMemorySize(), m_Device.GetFrameStats().renderTextureBytes);

    LogEntryCapture log;
    EXPECT_FALSE(texture->SetWidth(64));
    EXPECT_FALSE(texture->SetColorFormat(kRTFormatARGBHalf));
    EXPECT_FALSE(texture->SetAntiAliasing(2));
    EXPECT_TRUE(texture->SetAntiAliasing(1)) << "the current value is no change";
    EXPECT_FALSE(texture->SetAntiAliasing(3));
    EXPECT_EQ(1, log.Count("Resizing of render texture that is loaded not supported!"));
    EXPECT_EQ(1, log.Count("Changing format of render texture that is loaded not supported!"));
    EXPECT_EQ(1, log.Count("Setting anti-aliasing of already created render texture is not supported!"));
    EXPECT_EQ(1, log.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(32, texture->GetWidth());

    texture->ReleaseSurfaces();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(0, m_Device.GetFrameStats().renderTextureBytes);
    EXPECT_TRUE(texture->SetWidth(64));
}

TEST_F(RenderTextureTest, WithoutMultisampledRenderTexturesAnAntiAliasedTextureIsSingleSampled)
{
    RenderTexture* texture = Make(16, 16);
    texture->SetDepthFormat(kDepthFormatNone);
    ASSERT_TRUE(texture->SetAntiAliasing(4));
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(2u, m_Device.surfaceCalls.size()) << "no resolve surface";
    EXPECT_EQ(1, m_Device.surfaceCalls[0].samples);
    EXPECT_FALSE(texture->GetResolveSurfaceHandle().IsValid());

    GetGraphicsCaps().hasMultiSampleRenderToTexture = true;
    m_Device.surfaceCalls.clear();
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(3u, m_Device.surfaceCalls.size()) << "colour, resolve, depth";
    EXPECT_EQ(4, m_Device.surfaceCalls[0].samples);
    EXPECT_EQ(0, m_Device.surfaceCalls[0].texture);
    EXPECT_EQ(texture->GetTextureID(), m_Device.surfaceCalls[1].texture);
    EXPECT_EQ(1, m_Device.surfaceCalls[1].samples);
    EXPECT_TRUE(texture->GetResolveSurfaceHandle().IsValid());
}

TEST_F(RenderTextureTest, ADestroyedTextureReleasesItsSurfaces)
{
    RenderTexture* texture = Make(16, 16);
    ASSERT_TRUE(texture->Create());
    EXPECT_NE(0, m_Device.GetFrameStats().renderTextureBytes);
    DestroySingleObject(texture);
    EXPECT_EQ(0, m_Device.GetFrameStats().renderTextureBytes);
}
