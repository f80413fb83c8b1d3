#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    // The random-rotation pixels of Tests/Fixtures/random_rotation_reference.py, as r g b a hex.
    std::vector<std::string> ReferenceRotationPixels()
    {
        const std::string command = std::string("/usr/bin/python3 ") + DUROZ_SOURCE_DIR + "/Tests/Fixtures/random_rotation_reference.py";
        std::vector<std::string> lines;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return lines;
        char buffer[64];
        while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
            lines.push_back(std::string(buffer, 8));
        if (pclose(pipe) != 0)
            lines.clear();
        return lines;
    }

    // The built-in textures made again on this test's device.
    class BuiltinTexturesTest : public TexturesTest
    {
    protected:
        void SetUp() override
        {
            TexturesTest::SetUp();
            CleanupBuiltinTextures();
        }
        void TearDown() override
        {
            CleanupBuiltinTextures();
            TexturesTest::TearDown();
        }

        // What the device got for the texture's first upload.
        std::vector<uint8_t> Uploaded(Texture* texture)
        {
            if (texture == nullptr)
                return {};
            const std::vector<TestGfxDevice::Upload2DCall> uploads = UploadsOf(texture->GetTextureID());
            return uploads.empty() ? std::vector<uint8_t>() : uploads.front().data;
        }
        Texture2D* Find(const char* slotName)
        {
            int slot = -1;
            if (!FindBuiltinTextureParam(slotName, &slot))
                return nullptr;
            Texture* texture = m_Device.GetBuiltinParamValues().GetTexEnvParam(slot).texture;
            return texture != nullptr && texture->IsDerivedFrom(kClassID_Texture2D) ? static_cast<Texture2D*>(texture) : nullptr;
        }
        Vector4f Vector(const char* name)
        {
            int index = -1;
            EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
            return index >= 0 ? m_Device.GetBuiltinParamValues().GetVectorParam(index) : Vector4f();
        }
    };
}

TEST_F(BuiltinTexturesTest, TheRampAndTheHaloFalloffHoldTheirValues)
{
    InitBuiltinTextures();
    Texture2D* ramp = Find("grayscaleRamp");
    ASSERT_NE(nullptr, ramp);
    EXPECT_EQ(ramp, Find("greyscaleRamp"));
    EXPECT_EQ(kTexWrapClamp, ramp->GetSettings().m_WrapMode);
    const std::vector<uint8_t> rampPixels = Uploaded(ramp);
    ASSERT_EQ(256u * 2u * 4u, rampPixels.size());
    const size_t at = (1 * 256 + 200) * 4;
    EXPECT_EQ((std::vector<uint8_t>{ 200, 200, 200, 200 }), std::vector<uint8_t>(rampPixels.begin() + at, rampPixels.begin() + at + 4));

    Texture2D* halo = GetHaloFalloffTexture();
    ASSERT_NE(nullptr, halo);
    EXPECT_EQ(kTexFormatAlpha8, halo->GetTextureFormat());
    const std::vector<uint8_t> haloPixels = Uploaded(halo);
    ASSERT_EQ(64u * 64u, haloPixels.size());
    EXPECT_EQ(255, haloPixels[32 * 64 + 32]);
    EXPECT_EQ(0, haloPixels[0]);
    EXPECT_EQ(0, haloPixels[32 * 64 + 0]) << "the edge is the unit circle";
    EXPECT_EQ(13, halo->GetHideFlags());
}

TEST_F(BuiltinTexturesTest, TheAttenuationRampIsEightBitOnDevicesWithoutSixteenBitAlpha)
{
    struct Case
    {
        bool sixteenBit;
        int format;
        int first, last;
    };
    for (const Case& c : { Case{ false, kTexFormatAlpha8, 255, 0 }, Case{ true, kTexFormatAlphaLum16, 65535, 7 } })
    {
        CleanupBuiltinTextures();
        GetGraphicsCaps().supportsTextureFormat[kTexFormatAlphaLum16] = c.sixteenBit;
        InitBuiltinTextures();
        Texture2D* attenuation = GetAttenuationTexture();
        ASSERT_NE(nullptr, attenuation);
        EXPECT_EQ(c.format, attenuation->GetTextureFormat());
        EXPECT_EQ(1024, attenuation->GetDataWidth());
        const std::vector<uint8_t> pixels = Uploaded(attenuation);
        ASSERT_FALSE(pixels.empty());
        auto value = [&](int x) { return c.sixteenBit ? (int)(pixels[x * 2] | pixels[x * 2 + 1] << 8) : (int)pixels[x]; };
        EXPECT_EQ(c.first, value(0)) << c.sixteenBit;
        EXPECT_EQ(c.last, value(1023)) << c.sixteenBit;
        EXPECT_GT(value(100), value(200)) << "falls with distance";
    }
}

TEST_F(BuiltinTexturesTest, TheRandomRotationTexturesPixelsFollowTheReferenceGenerator)
{
    const std::vector<std::string> reference = ReferenceRotationPixels();
    ASSERT_EQ(256u, reference.size()) << "the reference generator did not run";
    InitBuiltinTextures();
    Texture2D* rotation = Find("duroz_RandomRotation16");
    ASSERT_NE(nullptr, rotation);
    const std::vector<uint8_t> pixels = Uploaded(rotation);
    ASSERT_EQ(256u * 4u, pixels.size());
    for (size_t i = 0; i < 256; i++)
    {
        char text[9];
        std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]);
        ASSERT_EQ(reference[i], text) << "pixel " << i;
    }
}

TEST_F(BuiltinTexturesTest, SlotsGetTheirTexturesAndTexelSizes)
{
    InitBuiltinTextures();
    EXPECT_EQ(Vector4f(0.25f, 0.25f, 4.0f, 4.0f), Vector("bump_TexelSize"));
    EXPECT_EQ(Vector4f(1.0f / 16.0f, 1.0f / 16.0f, 16.0f, 16.0f), Vector("duroz_RandomRotation16_TexelSize"));
    Texture2D* black = GetBlackTexture();
    ASSERT_NE(nullptr, black);
    for (const char* slot : { "black", "lightmap", "duroz_Lightmap", "duroz_LightmapInd", "duroz_LightmapThird" })
        EXPECT_EQ(black, Find(slot)) << slot;
    EXPECT_EQ(GetWhiteTexture(), Find("white"));
    EXPECT_EQ(black->GetTextureID(), GetBlackTextureID());
    EXPECT_EQ((std::vector<uint8_t>(4 * 16, 0)), Uploaded(black));
    const std::vector<uint8_t> bump = Uploaded(Find("bump"));
    ASSERT_EQ(64u, bump.size());
    EXPECT_EQ((std::vector<uint8_t>{ 127, 127, 255, 127 }), std::vector<uint8_t>(bump.begin(), bump.begin() + 4));
    EXPECT_EQ(Find("gray"), Find("grey"));
    EXPECT_TRUE(Find("red")->HasMipMap());
}

TEST_F(BuiltinTexturesTest, WithoutVolumeTexturesTheDitherSlotStaysEmpty)
{
    GetGraphicsCaps().has3DTexture = false;
    InitBuiltinTextures();
    int slot = -1;
    ASSERT_TRUE(FindBuiltinTextureParam("_DitherMaskLOD", &slot));
    EXPECT_EQ(12, slot);
    EXPECT_EQ(nullptr, m_Device.GetBuiltinParamValues().GetTexEnvParam(slot).texture);
    EXPECT_EQ(0, GetDefaultTextureID(kTexDim3D));
    EXPECT_NE(0, GetDefaultTextureID(kTexDim2D));
    EXPECT_EQ(GetDefaultTextureID(kTexDim2D), GetDefaultTextureID(kTexDimAny));
    EXPECT_NE(0, GetDefaultTextureID(kTexDimCUBE));
    EXPECT_EQ(0, GetDefaultTextureID(0));
    EXPECT_EQ(0, GetDefaultTextureID(1));
    EXPECT_EQ(0, GetDefaultTextureID(9));
    EXPECT_TRUE(m_Device.upload3DCalls.empty());
}

TEST_F(BuiltinTexturesTest, TheDitherMaskThresholdsEachSlice)
{
    GetGraphicsCaps().has3DTexture = true;
    InitBuiltinTextures();
    int slot = -1;
    ASSERT_TRUE(FindBuiltinTextureParam("_DitherMaskLOD", &slot));
    Texture* texture = m_Device.GetBuiltinParamValues().GetTexEnvParam(slot).texture;
    ASSERT_NE(nullptr, texture);
    ASSERT_TRUE(texture->IsDerivedFrom(kClassID_Texture3D));
    Texture3D* dither = static_cast<Texture3D*>(texture);
    EXPECT_EQ(16, dither->GetDepth());
    EXPECT_EQ(kTexFilterNearest, dither->GetSettings().m_FilterMode);
    const uint8_t* data = dither->GetImageData();
    ASSERT_NE(nullptr, data);
    auto slice = [&](int z) { return std::vector<uint8_t>(data + z * 16, data + z * 16 + 16); };
    EXPECT_EQ(std::vector<uint8_t>(16, 0), slice(0));
    std::vector<uint8_t> onlyFirst(16, 0);
    onlyFirst[0] = 255;
    EXPECT_EQ(onlyFirst, slice(1));
    EXPECT_EQ(std::vector<uint8_t>(16, 255), slice(15));
    const uint8_t thresholds[16] = { 0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5 };
    for (int j = 0; j < 16; j++)
        EXPECT_EQ(thresholds[j] >= 1 ? 255 : 0, slice(14)[j]) << j;
    EXPECT_NE(0, GetDefaultTextureID(kTexDim3D));
}

TEST_F(BuiltinTexturesTest, ASecondInitMakesNothing)
{
    InitBuiltinTextures();
    Texture2D* white = GetWhiteTexture();
    const size_t uploads = m_Device.upload2DCalls.size();
    InitBuiltinTextures();
    EXPECT_EQ(white, GetWhiteTexture());
    EXPECT_EQ(uploads, m_Device.upload2DCalls.size());
}

TEST_F(BuiltinTexturesTest, TexturePropertiesWithoutATextureFallBackToTheDefaultOfTheirDimension)
{
    InitBuiltinTextures();
    ShaderLab::TexEnv env(kTexDimCUBE);
    ShaderLab::PropertySheet* sheet = DUROZ_NEW(ShaderLab::PropertySheet, kMemShader)();
    ShaderLab::TextureBinding binding;
    env.PrepareBinding(ShaderLab::FastPropertyName("_BuiltinTexturesTestTex"), ShaderLab::FastPropertyName(), *sheet, binding);
    sheet->Release();
    EXPECT_NE(0, binding.textureID);
    EXPECT_EQ(GetDefaultTextureID(kTexDimCUBE), binding.textureID);
}
