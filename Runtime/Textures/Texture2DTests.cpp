/*
 * Tests how a 2D texture sizes, stores, loads, uploads and drops its image. Most tests make a
 * texture through the fixture, fill or read its raw bytes, and then inspect the uploads that the
 * fake device records under two texture IDs: the main one and the one for the unscaled, padded
 * copy. The serialization tests instead build the stored bytes by hand with StoredTexture, read
 * them into a new object and compare fields, image and log. LogEntryCapture objects check both
 * that an error is reported and that a valid path stays silent. Graphics caps, the master texture
 * limit and the device's call lists are shared state, so tests set or clear them before they
 * measure.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // TEST_F takes its suite name from the fixture class, so this empty type gives the tests their
    // own suite while setup and helpers come from TexturesTest.
    class Texture2DTest : public TexturesTest
    {
    };

    // The stored form of a texture after its name, as the layout gives it.
    StoredBytes StoredTexture(const std::string& name, int width, int height, int completeSize, int format, bool mipmap, int imageCount,
                              int filter, int wrap, const std::vector<uint8_t>& image, int byteCount)
    {
        // byteCount is written separately from the image's real length so that a test can make the
        // two disagree. The two true flags, the 3, the 0.25 and the final 1 are fixed; the
        // round-trip test has to set matching values on its live texture before it compares bytes.
        StoredBytes bytes;
        bytes.String(name).Int(width).Int(height).Int(completeSize).Int(format).Bool(mipmap).Bool(true).Bool(true).Align();
        bytes.Int(imageCount).Int(2).Int(filter).Int(3).Float(0.25f).Int(wrap).Int(0).Int(1);
        bytes.Int(byteCount).Raw(image.data(), image.size()).Align();
        return bytes;
    }
}

TEST_F(Texture2DTest, DeviceSizesFollowTheNonPowerOfTwoLevel)
{
    // The gl sizes and upload fields describe the texture under the main ID; padded tells whether
    // a second, unscaled copy goes up as well. For example, 100 x 60 with mipmaps at npot 1
    // becomes 128 x 64 on the device and gets a padded copy, while at npot 2 it keeps 100 x 60 and
    // needs none. The 30 x 30 DXT1 row is enlarged even at npot 2, and its scaled version is
    // uploaded decoded, as RGBA32.
    struct Case
    {
        int width, height, format;
        bool mipmap;
        int npot;
        int glWidth, glHeight, wrap;
        int uploadWidth, uploadFormat;
        bool padded;
    } cases[] = {
        { 100, 60, kTexFormatRGB24, false, 1, 100, 60, 1, 100, kTexFormatRGB24, false },
        { 100, 60, kTexFormatRGB24, true, 1, 128, 64, 0, 128, kTexFormatRGB24, true },
        { 100, 60, kTexFormatRGB24, true, 2, 100, 60, 0, 100, kTexFormatRGB24, false },
        { 100, 60, kTexFormatRGB24, false, 0, 128, 64, 0, 128, kTexFormatRGB24, true },
        { 30, 30, kTexFormatDXT1, false, 2, 32, 32, 0, 32, kTexFormatRGBA32, true },
        { 64, 32, kTexFormatDXT1, true, 0, 64, 32, 0, 64, kTexFormatDXT1, false },
    };
    for (const Case& c : cases)
    {
        // The level has to be set before NewTexture, because the device size, wrap mode and texel
        // size are checked before anything is uploaded.
        GetGraphicsCaps().npot = c.npot;
        m_Device.upload2DCalls.clear();
        Texture2D* texture = NewTexture(c.width, c.height, c.format, c.mipmap);
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " format " + std::to_string(c.format) +
            " npot " + std::to_string(c.npot) + (c.mipmap ? " mipmapped" : "");
        EXPECT_EQ(c.glWidth, texture->GetGLWidth()) << label;
        EXPECT_EQ(c.glHeight, texture->GetGLHeight()) << label;
        // Wrap mode 1 is expected in the first row alone, where a non-power-of-two size is kept at
        // npot 1; the other rows stay at 0.
        EXPECT_EQ(c.wrap, texture->GetSettings().m_WrapMode) << label;
        // The texel size follows the device width, not the data width: a 100 wide texture enlarged
        // to 128 reports 1/128.
        EXPECT_FLOAT_EQ(1.0f / c.glWidth, texture->GetTexelSizeX()) << label;

        texture->UploadTexture(false);
        const auto main = UploadsOf(texture->GetTextureID());
        ASSERT_EQ(1u, main.size()) << label;
        EXPECT_EQ(c.uploadWidth, main[0].width) << label;
        EXPECT_EQ(c.uploadFormat, main[0].format) << label;
        EXPECT_EQ(texture->GetMipmapCount(), main[0].mipCount) << label;
        // Flag 1 marks the first upload, which creates the device texture; the second upload at
        // the end of the loop must carry 0.
        EXPECT_EQ(1u, main[0].uploadFlags) << label;
        const auto padded = UploadsOf(texture->GetUnscaledTextureIDForTest());
        EXPECT_EQ(c.padded ? 1u : 0u, padded.size()) << label;
        EXPECT_EQ(c.padded, texture->IsUnscaledUploaded()) << label;
        // Without a padded copy the unscaled ID falls back to the main ID, so callers can use it
        // in both cases.
        EXPECT_EQ(c.padded ? texture->GetUnscaledTextureIDForTest() : texture->GetTextureID(), texture->GetUnscaledTextureID()) << label;
        if (c.padded)
        {
            EXPECT_EQ(c.glWidth, padded[0].width) << label;
            // The padded copy keeps the texture's own format, unlike the scaled one, which may
            // have been decoded.
            EXPECT_EQ(c.format, padded[0].format) << label;
            // Both IDs must lead back to the same texture object.
            EXPECT_EQ(texture, Texture::FindTextureByID(texture->GetUnscaledTextureIDForTest())) << label;
        }
        // The call list now holds two uploads for this ID, hence back() to look at the newer one.
        texture->UploadTexture(false);
        EXPECT_EQ(0u, UploadsOf(texture->GetTextureID()).back().uploadFlags) << "an existing device texture is replaced: " << label;
    }
}

// The padded copy of a compressed texture is laid out in the format's own blocks: 6 x 6 and
// 12 x 12 for those ASTC formats. PVRTC blocks are ordered over the whole power-of-two image,
// so a PVRTC texture of another size cannot be padded: only its decoded, scaled copy goes up.
TEST_F(Texture2DTest, CompressedPaddedCopiesKeepToTheirFormatsBlocks)
{
    // The first two rows are PVRTC and get no padded copy. The others are 12 x 12, which is a
    // whole number of blocks for each of their block sizes: one 12 x 12 block, 2 x 2 blocks of 6 x
    // 6, or 3 x 3 blocks of 4 x 4.
    struct Case
    {
        int width, height, format;
        bool padded;
    } cases[] = {
        { 12, 12, kTexFormatPVRTC_RGBA4, false },
        { 24, 12, kTexFormatPVRTC_RGBA2, false },
        { 12, 12, kTexFormatASTC_RGBA_12x12, true },
        { 12, 12, kTexFormatASTC_RGB_6x6, true },
        { 12, 12, kTexFormatASTC_RGB_4x4, true },
        { 12, 12, kTexFormatDXT5, true },
    };
    // A device with restricted non-power-of-two support that leaves compressed formats out.
    GetGraphicsCaps().npot = 1;
    // This makes the 12 x 12 compressed textures need a power-of-two device size, although npot 1
    // alone lets some textures keep theirs.
    GetGraphicsCaps().npotRestrictedExcludesCompressed = true;
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " format " + std::to_string(c.format);
        m_Device.upload2DCalls.clear();
        Texture2D* texture = NewTexture(c.width, c.height, c.format);
        // A nonzero pattern over the whole image lets the checks below tell copied blocks from the
        // zero fill around them.
        std::memset(texture->GetRawImageData(), 0x5A, (size_t)texture->GetCompleteImageSize());
        LogEntryCapture log;
        texture->UploadTexture(false);
        const auto padded = UploadsOf(texture->GetUnscaledTextureIDForTest());
        EXPECT_EQ(c.padded ? 1u : 0u, padded.size()) << label;
        // The checks below index padded[0], so a wrong number of copies ends this case here while
        // the remaining cases still run.
        if (padded.size() != (c.padded ? 1u : 0u))
            continue;
        if (!c.padded)
        {
            EXPECT_EQ(1, log.Count("Texture '' is PVRTC of a size that is not a power of two, which cannot be padded; only its scaled copy is uploaded"))
                << label << log.Describe();
            const auto scaled = UploadsOf(texture->GetTextureID());
            ASSERT_EQ(1u, scaled.size()) << label;
            EXPECT_EQ(kTexFormatRGBA32, scaled[0].format) << label;
            // With no padded copy, the unscaled ID must resolve to the decoded, scaled texture.
            EXPECT_EQ(texture->GetTextureID(), texture->GetUnscaledTextureID()) << label;
            continue;
        }
        EXPECT_EQ(0u, log.Size()) << label << log.Describe();
        const int glWidth = texture->GetGLWidth(), glHeight = texture->GetGLHeight();
        // The size is computed from the device sides in the texture's own format, so a copy laid
        // out with another block size would fail here.
        ASSERT_EQ((size_t)CalculateImageSize(glWidth, glHeight, c.format), padded[0].data.size()) << label;
        // The first block row starts with the stored row of blocks; the rest is zero.
        const size_t storedRow = (size_t)texture->GetCompleteImageSize() / (size_t)(c.format == kTexFormatASTC_RGB_6x6 ? 2 : c.format == kTexFormatASTC_RGBA_12x12 ? 1 : 3);
        // For 12 x 12 DXT5 the image is 3 x 3 blocks of 16 bytes, 144 in all, so storedRow is 144
        // / 3 = 48. Byte 47 is then the last copied byte of the first row and byte 48 starts the
        // zero block that fills the row up to the padded width.
        EXPECT_EQ(0x5A, padded[0].data[0]) << label;
        EXPECT_EQ(0x5A, padded[0].data[storedRow - 1]) << label;
        EXPECT_EQ(0, padded[0].data[storedRow]) << label;
        EXPECT_EQ(0, padded[0].data.back()) << label;
    }
}

// Calls the padding step directly, without a device upload, once with the image present and once
// after it is dropped. The target is prefilled with 0xAB so that bytes left unwritten would show.
TEST_F(Texture2DTest, APaddedCompressedCopyWithoutImageDataSaysSoAndIsZero)
{
    Texture2D* texture = NewTexture(12, 12, kTexFormatDXT5);
    std::memset(texture->GetRawImageData(), 0x5A, (size_t)texture->GetCompleteImageSize());
    std::vector<uint8_t> padded((size_t)CalculateImageSize(16, 16, kTexFormatDXT5), 0xAB);
    {
        LogEntryCapture log;
        EXPECT_TRUE(texture->CopyPaddedCompressedMip(padded.data(), 16, 16, 0, 0));
        EXPECT_EQ(0u, log.Size()) << log.Describe();
        EXPECT_EQ(0x5A, padded[0]);
        EXPECT_EQ(0, padded.back());
    }
    // Apply with true as its second argument uploads the texture and then gives up its image,
    // which is the state the second half needs.
    texture->Apply(false, true);
    ASSERT_EQ(nullptr, texture->GetRawImageData()) << "the image data is dropped";
    // Refilled because the successful call left zeros behind, which would hide a failing call that
    // writes nothing.
    std::fill(padded.begin(), padded.end(), 0xAB);
    LogEntryCapture log;
    // Failure must still clear the whole target, so a caller that goes on with the buffer gets
    // zeros instead of stale memory.
    EXPECT_FALSE(texture->CopyPaddedCompressedMip(padded.data(), 16, 16, 0, 0));
    EXPECT_EQ(1, log.Count("Texture data can not be accessed")) << log.Describe();
    EXPECT_EQ(std::vector<uint8_t>(padded.size(), 0), padded);
}

// Compares the two copies of one 3 x 1 row. At npot 0 the device width is 4: padding keeps 10, 20,
// 30 in place and repeats 30, while scaling spreads the same values over all four pixels.
TEST_F(Texture2DTest, PaddedCopyRepeatsTheBorderAndScaledCopyStretches)
{
    GetGraphicsCaps().npot = 0;
    Texture2D* texture = NewTexture(3, 1, kTexFormatAlpha8);
    uint8_t* data = texture->GetRawImageData();
    data[0] = 10;
    data[1] = 20;
    data[2] = 30;
    texture->UploadTexture(false);
    const auto padded = UploadsOf(texture->GetUnscaledTextureIDForTest());
    ASSERT_EQ(1u, padded.size());
    ASSERT_EQ(4u, padded[0].data.size());
    EXPECT_EQ((std::vector<uint8_t>{ 10, 20, 30, 30 }), padded[0].data);
    const auto scaled = UploadsOf(texture->GetTextureID());
    ASSERT_EQ(1u, scaled.size());
    EXPECT_EQ(4, scaled[0].width);
    // The ends of the stretched row should stay close to the first and last source values; a
    // tolerance of 1 allows for rounding in the filter.
    EXPECT_NEAR(10, scaled[0].data[0], 1) << "to the blitter's precision";
    EXPECT_NEAR(30, scaled[0].data[3], 1);
}

// A 4 x 4 texture has three levels, 4, 2 and 1 wide. Limit 2 skips two of them, and limit 5 is cut
// to the same two, so that one level is left to upload.
TEST_F(Texture2DTest, MasterLimitSkipsAtMostAllButTheLastLevel)
{
    for (int limit : { 2, 5 })
    {
        Texture::SetMasterTextureLimit(limit, false);
        Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, true);
        ASSERT_EQ(3, texture->GetMipmapCount());
        texture->UploadTexture(false);
        ASSERT_EQ(1u, UploadsOf(texture->GetTextureID()).size());
        EXPECT_EQ(2, UploadsOf(texture->GetTextureID())[0].skipMipLevels) << "limit " << limit;
    }
}

// Covers the limits of InitTexture and what a refused call leaves behind. A side of 10000 is the
// largest accepted.
TEST_F(Texture2DTest, InitTextureChecksSidesAndFormats)
{
    Texture2D* texture = Create<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(10000, 1, kTexFormatAlpha8));
    EXPECT_EQ(10000, texture->GetDataWidth());
    // The indices run 0, 2500 and so on up to 10000. The last lies just past the 10000 image
    // bytes, so the fill has to cover spare bytes that are allocated behind the image.
    for (int i = 0; i < 10001; i += 2500)
        ASSERT_EQ(0xCD, texture->GetRawImageData()[i]);
    struct Case
    {
        int width, height, format;
        const char* message;
    } refused[] = {
        { 10001, 1, kTexFormatAlpha8, "Texture has out of range width / height" },
        { 1, 10001, kTexFormatAlpha8, "Texture has out of range width / height" },
        { 4, 4, 15, "TextureFormat is invalid!" },
        { 4, 4, 37, "TextureFormat is invalid!" },
        { 4, 4, 0, "TextureFormat is invalid!" },
    };
    // The same texture is used for all refused calls, so each one also proves that the 10000 x 1
    // Alpha8 state survived the call before it.
    for (const Case& c : refused)
    {
        LogEntryCapture log;
        EXPECT_FALSE(texture->InitTexture(c.width, c.height, c.format));
        EXPECT_EQ(1, log.Count(c.message)) << log.Describe();
        EXPECT_EQ(10000, texture->GetDataWidth()) << "unchanged";
        EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    }
    // Format 38 is accepted although it yields an image of 0 bytes, so a successful InitTexture
    // does not imply that there is image data.
    EXPECT_TRUE(texture->InitTexture(8, 8, 38));
    EXPECT_EQ(0, texture->GetCompleteImageSize());
    EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask));
    // 4 x 4, 2 x 2 and 1 x 1 pixels of 4 bytes give 64 + 16 + 4 = 84.
    EXPECT_EQ(84, texture->GetCompleteImageSize());
    EXPECT_EQ(3, texture->CountMipmaps());
}

// Resize refuses a compressed target format and a texture that is not readable; Compress shares
// the second rule.
TEST_F(Texture2DTest, ResizeNeedsReadableUncompressedTextures)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    {
        LogEntryCapture log;
        EXPECT_FALSE(texture->Resize(8, 8, kTexFormatDXT1, false));
        EXPECT_EQ(1, log.Count("Can't resize to a compressed texture format"));
    }
    EXPECT_TRUE(texture->Resize(8, 2, kTexFormatRGB24, true));
    EXPECT_EQ(8, texture->GetDataWidth());
    EXPECT_TRUE(texture->HasMipMap());
    // Resize leaves the fill pattern of a new image behind, so callers have to write the pixels
    // again.
    EXPECT_EQ(0xCD, texture->GetRawImageData()[0]) << "the content is not kept";
    texture->SetIsReadable(false);
    LogEntryCapture log;
    EXPECT_FALSE(texture->Resize(4, 4, kTexFormatRGBA32, false));
    EXPECT_EQ(1, log.Count("Texture is not readable."));
    texture->Compress(false);
    EXPECT_EQ(1, log.Count("Texture '' is not readable, Compress will not work. You can make the texture readable in the Texture Import "
                           "Settings."));
}

// Follows one texture through Apply: first rebuilding its mips, then losing its image, then living
// on only as a device texture until a forced unload.
TEST_F(Texture2DTest, ApplyMakingUnreadableDropsTheImageAndSurvivesReloads)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, true);
    // Only level 0 is filled, 4 x 4 pixels of 4 bytes. Level 1 starts at byte 64 and level 2 at
    // byte 80, so the 200s found at 64 and 83 must come from the rebuild.
    std::memset(texture->GetRawImageData(), 200, 64);
    texture->Apply(true, false);
    EXPECT_TRUE(texture->IsReadable());
    EXPECT_NEAR(200, texture->GetRawImageData()[64], 1) << "level 1 rebuilt from level 0";
    EXPECT_NEAR(200, texture->GetRawImageData()[83], 1) << "and level 2";

    texture->Apply(false, true);
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(nullptr, texture->GetRawImageData());
    EXPECT_EQ(0, texture->GetCompleteImageSize());

    // Both lists are cleared so that the upload made by Apply is not taken for work done by the
    // reload.
    m_Device.upload2DCalls.clear();
    m_Device.deletedTextures.clear();
    Texture::SetMasterTextureLimit(1, true);
    // There is no image left to upload from, so a reload that deleted the device texture could not
    // bring it back.
    Texture::ReloadAllTextures(true, true, false);
    EXPECT_TRUE(m_Device.upload2DCalls.empty());
    EXPECT_TRUE(m_Device.deletedTextures.empty()) << "the device texture is kept";
    EXPECT_TRUE(texture->IsUploaded());

    // One capture spans both calls: copying out and uploading each need the dropped image, and
    // each reports its own error.
    LogEntryCapture log;
    uint8_t pixels[16];
    EXPECT_FALSE(texture->CopyToImage(PixelImage(2, 2, 8, kTexFormatRGBA32, pixels), true));
    EXPECT_EQ(1, log.Count("Texture is not accessible."));
    texture->UploadTexture(false);
    EXPECT_EQ(1, log.Count("No Texture memory available to upload"));

    Texture::ReloadAllTextures(true, false, true);
    EXPECT_FALSE(texture->IsUploaded()) << "a forced unload deletes it";
}

// ExtractImage gives a view into the texture's memory, while CopyToImage writes pixels to a
// separate image and converts the format if needed.
TEST_F(Texture2DTest, ImagesAreViewedAndCopiedByMipLevel)
{
    Texture2D* texture = NewTexture(4, 2, kTexFormatRGBA32, true);
    PixelImage level;
    ASSERT_TRUE(texture->ExtractImage(level, 0, 1));
    EXPECT_EQ(2, level.GetWidth());
    EXPECT_EQ(1, level.GetHeight());
    // Level 0 takes 4 x 2 x 4 = 32 bytes, so level 1 begins right behind it, and the view points
    // there without a copy.
    EXPECT_EQ(texture->GetRawImageData() + 32, level.GetData());
    // A 4 x 2 texture has levels 0 to 2, so level 3 is out of range; the next call asks for a
    // second image in a texture that holds one.
    EXPECT_FALSE(texture->ExtractImage(level, 0, 3));
    EXPECT_FALSE(texture->ExtractImage(level, 1, 0));

    // Writing through the view changes the texture itself. The 2 x 1 copy below has the size of
    // level 1 and must therefore return 77, not the fill of level 0.
    std::memset(level.GetData(), 77, 8);
    uint8_t out[8];
    ASSERT_TRUE(texture->CopyToImage(PixelImage(2, 1, 8, kTexFormatRGBA32, out), false));
    EXPECT_EQ(77, out[0]) << "the stored mip closest in size";

    Texture2D* compressed = NewTexture(4, 4, kTexFormatDXT1);
    EXPECT_FALSE(compressed->ExtractImage(level, 0, 0));
    // Builds one DXT1 block by hand. Byte 1 set to 0xF8 makes the first endpoint 0xF800, which is
    // pure red in 5:6:5, and zero indices select that endpoint for all 16 pixels; hence red 255
    // and green 0 after decoding.
    std::memset(compressed->GetRawImageData(), 0, 8);
    compressed->GetRawImageData()[1] = 0xF8;
    uint8_t rgba[16 * 4];
    ASSERT_TRUE(compressed->CopyToImage(PixelImage(4, 4, 16, kTexFormatRGBA32, rgba), true));
    EXPECT_EQ(255, rgba[0]);
    EXPECT_EQ(0, rgba[1]);
    LogEntryCapture log;
    // The test for missing mip maps comes before the one for compression, so this compressed
    // texture stays silent while the mipmapped one below reports an error.
    compressed->RebuildMipMap();
    EXPECT_EQ(0u, log.Size()) << "no mip maps, nothing to rebuild";
    Texture2D* mipped = NewTexture(4, 4, kTexFormatDXT5, true);
    mipped->RebuildMipMap();
    EXPECT_EQ(1, log.Count("Rebuilding mipmaps of compressed textures is not supported"));
}

// Writes a texture, compares it with hand-built bytes, reads those bytes into a second texture and
// writes that one again. A change in the order, width or alignment of a field breaks the
// comparison.
TEST_F(Texture2DTest, StoredFormRoundTripsByteForByte)
{
    Texture2D* texture = NewTexture(2, 1, kTexFormatRGBA32);
    texture->SetName("tile");
    const std::vector<uint8_t> image = { 1, 2, 3, 4, 5, 6, 7, 8 };
    std::memcpy(texture->GetRawImageData(), image.data(), image.size());
    // These values equal the constants in StoredTexture; changing one side alone makes the
    // comparison fail.
    texture->GetSettings().m_Aniso = 3;
    texture->GetSettings().m_MipBias = 0.25f;
    texture->SetStoredColorSpaceNoDirty(1);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*texture, written);
    const StoredBytes expected = StoredTexture("tile", 2, 1, 8, kTexFormatRGBA32, false, 1, 1, 0, image, 8);
    EXPECT_TRUE(expected.Equals(written));

    Texture2D* copy = Create<Texture2D>();
    ReadObjectFromBuffer(*copy, expected.Array());
    EXPECT_EQ(2, copy->GetDataWidth());
    // The device size and texel size are not among the stored fields, so loading has to derive
    // them again from the data size.
    EXPECT_EQ(2, copy->GetGLWidth());
    EXPECT_FLOAT_EQ(0.5f, copy->GetTexelSizeX());
    ASSERT_NE(nullptr, copy->GetRawImageData());
    EXPECT_EQ(0, std::memcmp(image.data(), copy->GetRawImageData(), image.size()));
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*copy, again);
    EXPECT_TRUE(expected.Equals(again));

    // The type tree describes the same layout by name, type and flags; a dot in a path steps into
    // a nested structure.
    TypeTree tree;
    GenerateTypeTree(*texture, tree);
    EXPECT_EQ("Texture2D", tree.m_Type);
    struct Field
    {
        const char* path;
        const char* type;
        int metaFlags;
    } fields[] = {
        { "m_Width", "int", 16 }, { "m_CompleteImageSize", "int", 16 }, { "m_TextureFormat", "int", 1 }, { "m_MipMap", "bool", 16 },
        { "m_IsReadable", "bool", 0 }, { "m_ReadAllowed", "bool", 0x4000 | 16 }, { "m_TextureDimension", "int", 1 },
        { "m_TextureSettings", "GLTextureSettings", 0 }, { "m_TextureSettings.m_MipBias", "float", 0 }, { "m_ColorSpace", "int", 0 },
    };
    for (const Field& f : fields)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, f.path);
        ASSERT_NE(nullptr, node) << f.path;
        EXPECT_EQ(f.type, node->m_Type) << f.path;
        // Bit 0x8000 is masked out, so the table lists the remaining flags only.
        EXPECT_EQ(f.metaFlags, node->m_MetaFlag & ~0x8000) << f.path;
    }
}

// Damaged headers must be refused before the image is accepted, with exactly one log entry and no
// image, and the object must still awake without an upload.
TEST_F(Texture2DTest, MalformedStoredImagesLoadWithoutImage)
{
    const std::vector<uint8_t> eight(8, 9);
    // The rows isolate different rules. Two images of 4 bytes match the 8 stored bytes, so only
    // the image count can be at fault; a 2 x 2 RGBA32 image needs 16 bytes but declares 8; the
    // last row declares 4 bytes and carries 8.
    struct Case
    {
        const char* what;
        StoredBytes bytes;
    } cases[] = {
        { "width above 10000", StoredTexture("t", 10001, 1, 8, kTexFormatAlpha8, false, 1, 1, 0, eight, 8) },
        { "negative height", StoredTexture("t", 2, -1, 8, kTexFormatRGBA32, false, 1, 1, 0, eight, 8) },
        { "invalid format", StoredTexture("t", 2, 1, 8, 37, false, 1, 1, 0, eight, 8) },
        { "two images", StoredTexture("t", 1, 1, 4, kTexFormatRGBA32, false, 2, 1, 0, eight, 8) },
        { "image size below the sizes", StoredTexture("t", 2, 2, 8, kTexFormatRGBA32, false, 1, 1, 0, eight, 8) },
        { "count other than the image size", StoredTexture("t", 1, 1, 4, kTexFormatRGBA32, false, 1, 1, 0, eight, 8) },
    };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        Texture2D* texture = Create<Texture2D>();
        ReadObjectFromBuffer(*texture, c.bytes.Array());
        EXPECT_EQ(nullptr, texture->GetRawImageData()) << c.what;
        EXPECT_EQ(0, texture->GetCompleteImageSize()) << c.what;
        EXPECT_EQ(1u, log.Size()) << c.what << "\n" << log.Describe();
        texture->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_TRUE(UploadsOf(texture->GetTextureID()).empty()) << c.what;
    }
    LogEntryCapture log;
    Texture2D* empty = Create<Texture2D>();
    // A byte count of 0 is legal even though the header states 64 bytes, so it must not be treated
    // like the mismatches above.
    ReadObjectFromBuffer(*empty, StoredTexture("t", 4, 4, 64, kTexFormatRGBA32, false, 1, 7, -3, {}, 0).Array());
    EXPECT_EQ(0u, log.Size()) << "a count of 0 loads without image, silently";
    EXPECT_EQ(nullptr, empty->GetRawImageData());
    // Settings are brought into range here: the stored filter mode 7 becomes 2 and the wrap mode
    // -3 becomes 0.
    empty->CheckConsistency();
    EXPECT_EQ(2, empty->GetSettings().m_FilterMode);
    EXPECT_EQ(0, empty->GetSettings().m_WrapMode);
}

// A dynamic font's own texture is stored without an image (the font draws into it): loaded,
// it awakes in either loading mode without an upload and without an error.
TEST_F(Texture2DTest, ATextureLoadedWithoutImageAwakesSilently)
{
    // Both load paths are run because an upload attempted on either one would fail for lack of an
    // image.
    for (AwakeFromLoadMode mode : { kAwakeLoadedOnMainThread, kAwakeFromLoadQueue })
    {
        LogEntryCapture log;
        Texture2D* glyphs = Create<Texture2D>();
        ReadObjectFromBuffer(*glyphs, StoredTexture("glyphs", 256, 256, 0, kTexFormatAlpha8, false, 1, 1, 0, {}, 0).Array());
        glyphs->AwakeFromLoad(mode);
        EXPECT_EQ(0u, log.Size()) << mode << "\n" << log.Describe();
        EXPECT_TRUE(UploadsOf(glyphs->GetTextureID()).empty()) << mode;
        EXPECT_FALSE(glyphs->IsUploaded()) << mode;
    }
}

// Loading has to re-lay the levels, not just copy them. Level 0 grows from 6 x 6 x 4 / 8 = 18
// bytes to 2 x 2 blocks of 8, which is 32; with two levels of 8 bytes each the total goes from 34
// to 48.
TEST_F(Texture2DTest, BitCountSizedETCLevelsArePaddedToWholeBlocks)
{
    // 6 x 6 ETC1 with mips, stored by the bit-count rule: 18 + 8 + 8 bytes.
    std::vector<uint8_t> image(34);
    // Values run from 1 to 34, so no stored byte can be mistaken for the zero padding.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (uint8_t)(i + 1);
    Texture2D* texture = Create<Texture2D>();
    LogEntryCapture log;
    ReadObjectFromBuffer(*texture, StoredTexture("etc", 6, 6, 34, kTexFormatETC_RGB4, true, 1, 1, 0, image, 34).Array());
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    ASSERT_NE(nullptr, texture->GetRawImageData());
    EXPECT_EQ(48, texture->GetCompleteImageSize());
    const uint8_t* data = texture->GetRawImageData();
    EXPECT_EQ(0, std::memcmp(image.data(), data, 18));
    for (int i = 18; i < 32; ++i)
        ASSERT_EQ(0, data[i]) << i;
    // The later levels move with the larger first one: from byte 18 to 32 and from 26 to 40.
    EXPECT_EQ(0, std::memcmp(image.data() + 18, data + 32, 8));
    EXPECT_EQ(0, std::memcmp(image.data() + 26, data + 40, 8));
}

// Checks when the upload of queued textures keeps the pending list locked. Two 256 x 300 RGBA32
// textures take 614400 bytes together and hold the lock; two of 256 x 200 take 409600 and do not.
TEST_F(Texture2DTest, LargePendingBatchesHoldTheListLock)
{
    struct Case
    {
        int height;
        bool locked;
    } cases[] = { { 300, true }, { 200, false } };
    for (const Case& c : cases)
    {
        Texture2D* first = NewTexture(256, c.height, kTexFormatRGBA32);
        Texture2D* second = NewTexture(256, c.height, kTexFormatRGBA32);
        // Queued from a thread of the engine's own, as the loading thread queues them.
        Thread loading;
        auto queue = [](void* textures) -> int {
            for (Texture2D* texture : *static_cast<std::vector<Texture2D*>*>(textures))
                texture->AwakeOnLoadingThread();
            return 0;
        };
        std::vector<Texture2D*> queued = { first, second };
        ASSERT_TRUE(loading.Run(queue, &queued));
        // Waiting here ensures that both textures are queued before the upload starts and that the
        // thread is done with the local vector it was handed.
        loading.WaitForExit(false);
        std::vector<bool> lockedDuringUpload;
        m_Device.onUpload2D = [&] {
            bool locked = false;
            // The lock is probed from a separate thread while the device call is in progress,
            // which shows what a competing thread would find, not what the uploading thread itself
            // sees.
            std::thread probe([&] { locked = Texture2D::IsPendingListLocked(); });
            probe.join();
            lockedDuringUpload.push_back(locked);
        };
        Texture2D::UploadPendingTextures();
        // The callback refers to locals of this iteration, so it has to be removed before they go
        // out of scope.
        m_Device.onUpload2D = nullptr;
        EXPECT_EQ(2u, lockedDuringUpload.size()) << c.height;
        for (bool locked : lockedDuringUpload)
            EXPECT_EQ(c.locked, locked) << "two textures of 256 x " << c.height;
        EXPECT_TRUE(first->IsUploaded());
        first->AwakeFromLoad((AwakeFromLoadMode)kAwakeFromLoadQueue);
        EXPECT_EQ(1u, UploadsOf(first->GetTextureID()).size()) << "uploaded before its awake, not again";
    }
    Texture2D* destroyed = NewTexture(4, 4, kTexFormatRGBA32);
    // The ID is saved first because the object can no longer be asked once it is destroyed.
    const TextureID destroyedID = destroyed->GetTextureID();
    destroyed->AwakeOnLoadingThread();
    DestroySingleObject(destroyed);
    Texture2D::UploadPendingTextures();
    EXPECT_TRUE(UploadsOf(destroyedID).empty()) << "a destroyed texture leaves the list";
}

// Image bytes may lie in a separate resource file, with the stream holding only their size and
// offset. The test reads one valid span and three that fall outside the file.
TEST_F(Texture2DTest, ImageDataComesFromTheActiveResourceImage)
{
    const std::string folder = MakeTemporaryFolder("texture-resource");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/sharedassets0.resource";
    // The 64 image bytes follow 16 leading bytes, so the valid offset is not 0. Stepping by 7
    // gives 80 different byte values, which makes an image read from a wrong offset fail the
    // comparison.
    std::vector<uint8_t> file(16 + 64);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = (uint8_t)(i * 7 + 1);
    {
        // The inner scope closes the stream, so the bytes are flushed to the file before
        // ResourceImage opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), (std::streamsize)file.size());
    }
    ResourceImage image(path.c_str(), false);
    ASSERT_EQ(file.size(), image.GetSize());
    ResourceImageGroup group;
    group.resourceImages[kResourceImageDefault] = &image;

    // In place of the count and the bytes the stream holds the byte count and the offset.
    auto readWith = [&](int size, int offset, Texture2D& texture) {
        // The header describes a 4 x 4 RGBA32 texture of 64 bytes whatever size and offset are
        // passed, so a failure comes from the span alone.
        StoredBytes bytes;
        bytes.String("streamed").Int(4).Int(4).Int(64).Int(kTexFormatRGBA32).Bool(false).Bool(true).Bool(true).Align();
        bytes.Int(1).Int(2).Int(1).Int(1).Float(0.0f).Int(0).Int(0).Int(0);
        bytes.Int(size).Int(offset);
        const dynamic_array<uint8_t>& data = bytes.Array();
        MemoryCacheReader source(data);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(source, 0, data.size());
        transfer.GetCachedReader().SetResourceImageGroup(group);
        transfer.GetCachedReader().SetActiveResourceImage(kResourceImageDefault);
        texture.VirtualRedirectTransfer(transfer);
        // The reader must end exactly behind the offset; no pixel bytes are expected in the stream
        // itself.
        EXPECT_EQ(data.size(), transfer.GetCachedReader().End());
        EXPECT_EQ(nullptr, transfer.GetCachedReader().GetActiveResourceImage()) << "the image serves one array";
    };

    Texture2D* texture = Create<Texture2D>();
    {
        LogEntryCapture log;
        readWith(64, 16, *texture);
        EXPECT_EQ(0u, log.Size()) << log.Describe();
    }
    ASSERT_NE(nullptr, texture->GetRawImageData());
    EXPECT_EQ(0, std::memcmp(file.data() + 16, texture->GetRawImageData(), 64));
    EXPECT_EQ(64, texture->GetCompleteImageSize());

    // A span outside the image is an error and leaves the texture without image.
    const int outside[][2] = { { 64, 17 }, { -1, 0 }, { 64, -1 } };
    // The file has 80 bytes. A span of 64 at offset 17 ends at 81, one byte too far; the other two
    // have a negative size or a negative offset.
    for (const auto& span : outside)
    {
        LogEntryCapture log;
        Texture2D* broken = Create<Texture2D>();
        readWith(span[0], span[1], *broken);
        EXPECT_EQ(1, log.Count("Resource image for 'MemoryStream' couldn't be loaded!")) << log.Describe();
        EXPECT_EQ(nullptr, broken->GetRawImageData());
        EXPECT_EQ(0, broken->GetCompleteImageSize());
    }
    RemoveTemporaryFolder(folder);
}
