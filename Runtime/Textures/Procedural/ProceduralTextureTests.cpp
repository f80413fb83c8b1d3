// Procedural textures: the placeholder, generated and baked uploads, clones and pixel reads.
#include <gtest/gtest.h>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Procedural/ProceduralTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Supplies raw output buffers to the tests. UploadOutput does not free them, so each Output
    // needs a matching Release after the upload.
    class ProceduralTextureTest : public ProceduralTest
    {
    protected:
        // A 4-byte-per-pixel output buffer of one colour, from the kit's allocator.
        static SubstanceTextureBuffer Output(int width, int height, int mipCount, uint8_t value)
        {
            // A count of 0 still allocates the full chain, because UploadOutput will read that
            // many bytes. The buffer itself keeps the 0, so the code under test has to work out
            // the count.
            const size_t bytes = (size_t)CalculateImageMipMapSize(width, height, kTexFormatRGBA32,
                                                                  mipCount == 0 ? CalculateMipMapCount(width, height, 1) : mipCount);
            SubstanceTextureBuffer buffer = {};
            buffer.pixels = SubstanceSystem::OnMalloc(bytes, 16);
            std::memset(buffer.pixels, value, bytes);
            buffer.width = (uint16_t)width;
            buffer.height = (uint16_t)height;
            buffer.mipCount = (uint8_t)mipCount;
            return buffer;
        }
        static void Release(SubstanceTextureBuffer& buffer) { SubstanceSystem::OnFree(buffer.pixels); }
    };
}

// With neither baked bytes nor an output, awake must create exactly one device texture and
// register it under its ID.
TEST_F(ProceduralTextureTest, NothingBakedOrGeneratedShowsTheRedPlaceholder)
{
    ProceduralTexture* texture = MakeOutput(20);
    texture->AwakeFromLoad(kAwakeLoadedOnMainThread);
    const std::vector<TestGfxDevice::Upload2DCall> uploads = UploadsOf(texture->GetTextureID());
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ((std::vector<uint8_t>{ 0xFF, 0x00, 0x00, 0xFF }), uploads[0].data);
    EXPECT_EQ(1, uploads[0].width);
    EXPECT_EQ(1, uploads[0].height);
    EXPECT_EQ(kTexFormatARGB32, uploads[0].format);
    EXPECT_EQ(1, uploads[0].mipCount);
    EXPECT_EQ(1u, uploads[0].uploadFlags);
    EXPECT_EQ(ProceduralTexture::kStatePlaceholder, texture->GetState());
    EXPECT_FALSE(texture->HasBeenGenerated());
    EXPECT_EQ(texture, Texture::FindTextureByID(texture->GetTextureID()));
    // A second awake keeps it.
    texture->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // The state is now placeholder and there are no baked bytes, so neither branch of
    // AwakeFromLoad uploads.
    EXPECT_EQ(1u, UploadsOf(texture->GetTextureID()).size());
}

// Follows three outputs through one texture: the first creates it, the second updates it in place
// and the third, of another size, recreates it under the same ID.
TEST_F(ProceduralTextureTest, AnOutputWithoutAMipCountUploadsTheWholeChain)
{
    ProceduralTexture* texture = MakeOutput(20);
    SubstanceTextureBuffer buffer = Output(4, 4, 0, 0x7F);
    texture->UploadOutput(buffer);
    Release(buffer);
    std::vector<TestGfxDevice::Upload2DCall> uploads = UploadsOf(texture->GetTextureID());
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(3, uploads[0].mipCount);
    // Levels of 4x4, 2x2 and 1x1 at 4 bytes per pixel, 84 bytes in all.
    EXPECT_EQ(64u + 16u + 4u, uploads[0].data.size());
    EXPECT_EQ(1u, uploads[0].uploadFlags) << "a new device texture";
    EXPECT_EQ(3, texture->GetMipmapCount());
    EXPECT_TRUE(texture->HasMipMap());
    EXPECT_EQ(4, texture->GetDataWidth());
    EXPECT_TRUE(texture->HasBeenGenerated());

    // The same size again updates the texture; another size makes it anew.
    buffer = Output(4, 4, 3, 0x10);
    texture->UploadOutput(buffer);
    Release(buffer);
    buffer = Output(2, 2, 1, 0x20);
    texture->UploadOutput(buffer);
    Release(buffer);
    uploads = UploadsOf(texture->GetTextureID());
    ASSERT_EQ(3u, uploads.size());
    EXPECT_EQ(0u, uploads[1].uploadFlags);
    EXPECT_EQ(1u, uploads[2].uploadFlags);
    // The single deletion belongs to the change to 2x2; the first upload had nothing to delete and
    // the second reused the texture.
    EXPECT_EQ(1u, std::count(m_Device.deletedTextures.begin(), m_Device.deletedTextures.end(), texture->GetTextureID()));
    EXPECT_FALSE(texture->HasMipMap());
}

// The 4x4 chain has 3 levels, so a limit of 5 is cut to index 2, the 1x1 level.
TEST_F(ProceduralTextureTest, TheMasterLimitSkipsMipsOfOutputs)
{
    ProceduralTexture* texture = MakeOutput(20);
    Texture::SetMasterTextureLimit(5, false);
    SubstanceTextureBuffer buffer = Output(4, 4, 0, 0);
    texture->UploadOutput(buffer);
    Release(buffer);
    EXPECT_EQ(2, UploadsOf(texture->GetTextureID())[0].skipMipLevels) << "never past the last level";
}

// Clears the conditions of GetPixels32 one at a time, in the order the method checks them, so each
// refusal comes from the expected test.
TEST_F(ProceduralTextureTest, PixelReadsNeedRawReadableOutputsAndWriteOnlyWhatFits)
{
    SubstanceArchive* package = MakePackage();
    ProceduralTexture* texture = MakeOutput(20, 3);
    ProceduralMaterial* material = MakeMaterial(package, { texture }, PackageInputs(), kProceduralGenerate, "Rock");
    ColorRGBA32 pixels[4];
    {
        LogEntryCapture log;
        EXPECT_FALSE(texture->GetPixels32(0, 0, 2, 2, pixels));
        EXPECT_EQ(1, log.Count("Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs.", kLogModeWarning))
            << log.Describe();
    }
    // Format 1 passes the first check, which lets the call reach the one for readability.
    texture->SetProceduralFormat(1);
    {
        LogEntryCapture log;
        EXPECT_FALSE(texture->GetPixels32(0, 0, 2, 2, pixels));
        EXPECT_EQ(1, log.Count("The isReadable property of Substance Rock should be set to true in order to use GetPixels32 on its texture outputs.",
                               kLogModeWarning))
            << log.Describe();
    }
    // Must come before UploadOutput, which stores a copy only if the material is readable at that
    // moment.
    material->SetReadable(true);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 2, 2, pixels)) << "nothing generated yet";
    SubstanceTextureBuffer buffer = Output(2, 2, 1, 0);
    // Sixteen different values, so swapped channels, pixels or rows would fail the comparison.
    static const uint8_t kPixels[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    std::memcpy(buffer.pixels, kPixels, sizeof(kPixels));
    texture->UploadOutput(buffer);
    Release(buffer);
    // The offsets 7 and 9 lie outside the 2x2 image and still succeed, because x and y are
    // ignored.
    ASSERT_TRUE(texture->GetPixels32(7, 9, 2, 2, pixels));
    EXPECT_EQ(0, std::memcmp(pixels, kPixels, sizeof(kPixels)));
    // A block of one pixel gets one pixel: the rest of the memory stays as it was.
    ColorRGBA32 small[2] = { ColorRGBA32(0xAA, 0xAA, 0xAA, 0xAA), ColorRGBA32(0xBB, 0xBB, 0xBB, 0xBB) };
    // A block width of 0 counts as 1, giving a 1x1 target of 4 bytes. The second element is a
    // guard that shows any write past it.
    ASSERT_TRUE(texture->GetPixels32(0, 0, 0, 1, small));
    EXPECT_EQ(1, small[0].r);
    EXPECT_EQ(0xBB, small[1].r);
}

// Covers both outcomes of UploadBaked: accepted bytes are uploaded and dropped, refused ones log a
// single error and leave the placeholder.
TEST_F(ProceduralTextureTest, BakedPixelsUploadWhenTheyFillTheirParameters)
{
    ProceduralTexture* baked = MakeOutput(20);
    // Only the length matters: 2 x 2 x 4 is 16 bytes, exactly what the parameters describe.
    const uint8_t data[16] = { 9 };
    TextureParameters parameters;
    parameters.width = 2;
    parameters.height = 2;
    parameters.mipLevels = 1;
    parameters.textureFormat = kTexFormatRGBA32;
    baked->SetBakedData(data, sizeof(data), parameters);
    baked->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(ProceduralTexture::kStateBaked, baked->GetState());
    ASSERT_EQ(1u, UploadsOf(baked->GetTextureID()).size());
    EXPECT_EQ(16u, UploadsOf(baked->GetTextureID())[0].data.size());
    EXPECT_TRUE(baked->GetBakedData().empty()) << "emptied after the upload";
    EXPECT_EQ(kTexFormatRGBA32, baked->GetUploadedFormat());

    // Parameters the data does not fill, or a format without a size, give the placeholder.
    const TextureParameters bad[] = { { 4, 4, 1, kTexFormatRGBA32 }, { 2, 2, 1, 99 }, { 2, 2, 3, kTexFormatRGBA32 }, { -2, 2, 1, kTexFormatRGBA32 } };
    for (const TextureParameters& wrong : bad)
    {
        // A new texture each time, so that every case starts from the nothing state and the counts
        // below begin at zero.
        ProceduralTexture* texture = MakeOutput(21);
        texture->SetBakedData(data, sizeof(data), wrong);
        LogEntryCapture log;
        texture->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_EQ(ProceduralTexture::kStatePlaceholder, texture->GetState()) << wrong.width << " " << wrong.textureFormat;
        EXPECT_EQ(1, log.Count("Procedural texture 'Output' has baked data that does not match its parameters")) << log.Describe();
        // One upload of width 1 shows that the refused bytes never reached the device.
        ASSERT_EQ(1u, UploadsOf(texture->GetTextureID()).size());
        EXPECT_EQ(1, UploadsOf(texture->GetTextureID())[0].width);
    }
}

// Goes through load, unload, a repeated unload and a reload, checking that the device texture is
// deleted only once.
TEST_F(ProceduralTextureTest, UnloadingReturnsToNothingAndUploadBringsBakedPixelsBack)
{
    ProceduralTexture* texture = MakeOutput(20);
    const uint8_t data[16] = { 3 };
    texture->SetBakedData(data, sizeof(data), TextureParameters{ 2, 2, 1, kTexFormatRGBA32 });
    texture->AwakeFromLoad(kAwakeLoadedOnMainThread);
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(ProceduralTexture::kStateNothing, texture->GetState());
    EXPECT_EQ(1u, std::count(m_Device.deletedTextures.begin(), m_Device.deletedTextures.end(), texture->GetTextureID()));
    // The first unload cleared the uploaded flag, so this one returns before reaching the device.
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(1u, std::count(m_Device.deletedTextures.begin(), m_Device.deletedTextures.end(), texture->GetTextureID()));
    // The baked bytes went with the first upload; without a file nothing comes back.
    texture->UploadToGfxDevice();
    EXPECT_EQ(1u, UploadsOf(texture->GetTextureID()).size());
}

// Checks the format table, its fallback and the lightmap override without uploading anything.
TEST_F(ProceduralTextureTest, FormatsFollowTheStoredFormatAndTheLightmapFormat)
{
    ProceduralTexture* texture = MakeOutput(20);
    // The fifth entry is for the out-of-range value 4, which is stored as 0 and so gives the same
    // format as the first.
    const int expected[5] = { kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, kTexFormatPVRTC_RGB4, kTexFormatRGBA32, kTexFormatPVRTC_RGBA4 };
    for (int format = 0; format < 5; format++)
    {
        texture->SetProceduralFormat(format);
        EXPECT_EQ(expected[format], texture->GetTextureFormat()) << format;
        // The modulo mirrors that fallback: 4 becomes 0, which has alpha, as do 0 and 1, while 2
        // and 3 do not.
        EXPECT_EQ(format % 4 < 2, texture->HasAlpha());
    }
    // Format 2 alone would give PVRTC_RGB4, so RGBA32 below can only come from lightmap format 3.
    // The explicit recompute brings the cached format up to date.
    texture->SetProceduralFormat(2);
    texture->SetLightmapFormat(3);
    texture->RecomputeTextureFormat();
    EXPECT_EQ(kTexFormatRGBA32, texture->GetTextureFormat());
}
