/*
 * Pins down which sizes and formats volume and sparse textures accept, how their texels are laid
 * out and what reaches the graphics device. The volume tests fill a CPU block through InitTexture
 * and SetPixels, then look at the block, at the calls recorded in m_Device and at the serialized
 * bytes. The sparse tests create a texture first and then address its tiles by x, y and mip level.
 * Refusals are judged by the result or the state left behind and, where a LogEntryCapture is
 * alive, by the logged message too.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    class Texture3DTest : public TexturesTest
    {
    };

    class SparseTextureTest : public TexturesTest
    {
    protected:
        // The base set-up runs first so that nothing it does can overwrite the two values set
        // here. The 32 x 32 tile is what the tile counts and byte sizes in the sparse tests are
        // worked out from.
        void SetUp() override
        {
            TexturesTest::SetUp();
            GetGraphicsCaps().sparseTextures = 1;
            m_Device.sparseTileSize = { 32, 32 };
        }
    };
}

TEST_F(Texture3DTest, InitTextureRefusesWhatVolumesCannotBe)
{
    Texture3D* volume = Create<Texture3D>();
    // Each row breaks one rule: 3 is in range but no power of two, 2048 is a power of two but
    // above 1024, and the last two rows have legal sides with a refused format.
    struct Case
    {
        int w, h, d, format;
        const char* message;
    } cases[] = {
        { 32, 32, 3, kTexFormatRGBA32, "Texture3D has non-power of two size" },
        { 2048, 2, 2, kTexFormatRGBA32, "Texture3D has out of range width / height / depth" },
        { 16, 16, 16, kTexFormatRGBA4444, "Invalid texture format for Texture3D" },
        { 16, 16, 16, kTexFormatDXT1, "Invalid texture format for Texture3D" },
    };
    // All rows share one volume that never held data, so width 0 and a null block show that a
    // refusal stores nothing, not even the sizes it was given.
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        EXPECT_FALSE(volume->InitTexture(c.w, c.h, c.d, c.format, false));
        EXPECT_EQ(1, log.Count(c.message)) << c.message << "\n" << log.Describe();
        EXPECT_EQ(0, volume->GetDataWidth());
        EXPECT_EQ(nullptr, volume->GetImageData());
    }
}

TEST_F(Texture3DTest, AVolumeTooLargeToHoldKeepsTheOldOne)
{
    Texture3D* volume = Create<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, false));
    const uint8_t* data = volume->GetImageData();
    // 1024 cubed at four bytes: 4 GiB, more than the data size can count.
    EXPECT_FALSE(volume->InitTexture(1024, 1024, 1024, kTexFormatRGBA32, false));
    // A refusal has to come before the old block is touched: 4 x 4 x 4 texels at four bytes are
    // still 256 bytes, at the same address as before.
    EXPECT_EQ(4, volume->GetDataWidth());
    EXPECT_EQ(4, volume->GetDepth());
    EXPECT_EQ(256u, volume->GetDataSize());
    EXPECT_EQ(data, volume->GetImageData());
}

TEST_F(Texture3DTest, MipLevelsAreStackedSlices)
{
    Texture3D* volume = Create<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 2, 1, kTexFormatRGBA32, true));
    // The levels are 4x2x1, 2x1x1 and 1x1x1, or 8 + 2 + 1 = 11 texels, which makes 44 bytes at
    // four each. Index 43 is thus the last byte of the smallest level, and finding 0xCD there
    // shows that the initial fill covers the whole chain.
    EXPECT_EQ(3, volume->GetMipmapCount());
    EXPECT_EQ(44u, volume->GetDataSize());
    EXPECT_EQ(0xCD, volume->GetImageData()[43]);
    EXPECT_FLOAT_EQ(0.25f, volume->GetTexelSizeX());

    Texture3D* cube = Create<Texture3D>();
    ASSERT_TRUE(cube->InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    // Slice 0 is texels 0 to 3 (red 1) and slice 1 is texels 4 to 7 (red 0). The single texel of
    // level 1 therefore mixes both slices: (4 x 1 + 4 x 0) / 8 = 0.5. Eight bits cannot hold 0.5
    // exactly, hence the tolerance of one step.
    std::vector<ColorRGBAf> colors(8);
    for (int i = 0; i < 8; ++i)
        colors[i] = ColorRGBAf(i < 4 ? 1.0f : 0.0f, 0, 0, 1);
    cube->SetPixels(8, colors.data(), 0);
    cube->RebuildMipMap();
    ColorRGBAf last[1];
    ASSERT_TRUE(cube->GetPixels(last, 1));
    EXPECT_NEAR(0.5f, last[0].r, 1.0f / 255.0f) << "the slices average";
    ColorRGBAf back[8];
    ASSERT_TRUE(cube->GetPixels(back, 0));
    // Indices 3 and 4 straddle the slice boundary, so a wrong stacking order would show here.
    EXPECT_FLOAT_EQ(1.0f, back[3].r);
    EXPECT_FLOAT_EQ(0.0f, back[4].r);

    LogEntryCapture log;
    // A 2 x 2 x 2 volume has levels 0 and 1, so 2 is the first invalid one.
    EXPECT_FALSE(cube->GetPixels(back, 2));
    EXPECT_EQ(1, log.Count("Invalid mip level"));
    EXPECT_FALSE(Create<Texture3D>()->GetPixels(back, 0));
    EXPECT_EQ(1, log.Count("Texture has no data"));
    // A null destination counts as success as long as the volume has data and the level exists.
    EXPECT_TRUE(cube->GetPixels(nullptr, 0));
}

TEST_F(Texture3DTest, UploadNeedsTheDevicesVolumes)
{
    Texture3D* volume = Create<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatAlpha8, false));
    GetGraphicsCaps().has3DTexture = false;
    // Without volume support the upload must stop before it reaches the device, and the volume
    // must not count as uploaded.
    EXPECT_FALSE(volume->UploadTexture(false));
    EXPECT_FALSE(volume->IsUploaded());
    EXPECT_TRUE(m_Device.upload3DCalls.empty());

    GetGraphicsCaps().has3DTexture = true;
    ASSERT_TRUE(volume->UploadTexture(false));
    ASSERT_EQ(1u, m_Device.upload3DCalls.size());
    const TestGfxDevice::Upload3DCall& call = m_Device.upload3DCalls[0];
    // Alpha8 takes one byte per texel, so 4 x 4 x 4 texels are 64 bytes.
    EXPECT_EQ(64, call.dataSize);
    EXPECT_EQ(4, call.depth);
    EXPECT_EQ(1, call.mipCount);
    // The first upload carries flag 1 although recreate was false, since the device has no such
    // texture yet. The later Apply finds it there and sends 0.
    EXPECT_EQ(1u, call.uploadFlags);
    EXPECT_EQ(volume, Texture::FindTextureByID(volume->GetTextureID()));
    volume->Apply(false);
    EXPECT_EQ(0u, m_Device.upload3DCalls.back().uploadFlags);
    volume->UnloadFromGfxDevice(false);
    EXPECT_FALSE(volume->IsUploaded());
    EXPECT_FALSE(m_Device.deletedTextures.empty());
}

TEST_F(Texture3DTest, StoredFormRoundTripsAndRefusesWrongCounts)
{
    Texture3D* volume = Create<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    // GetImageData is const, so the cast is what lets the test write a known pattern into the 2 x
    // 2 x 2 x 4 = 32 bytes.
    std::memset(const_cast<uint8_t*>(volume->GetImageData()), 0x42, 32);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*volume, written);
    // The expected bytes are written out by hand, field by field, so a change of field order, type
    // or alignment fails here even when writer and reader still agree with each other. The size 32
    // appears twice: once as a field and once as the count in front of the image bytes.
    StoredBytes expected;
    expected.String("").Int(2).Int(2).Int(2).Int(kTexFormatRGBA32).Bool(false).Align().Int(32);
    expected.Int(1).Int(1).Float(0.0f).Int(0);
    expected.Int(32).Raw(volume->GetImageData(), 32).Align();
    EXPECT_TRUE(expected.Equals(written));

    Texture3D* copy = Create<Texture3D>();
    ReadObjectFromBuffer(*copy, written);
    ASSERT_NE(nullptr, copy->GetImageData());
    EXPECT_EQ(32u, copy->GetDataSize());
    EXPECT_EQ(0x42, copy->GetImageData()[31]);

    struct Case
    {
        const char* what;
        int w, format, count;
    } cases[] = {
        { "short count", 2, kTexFormatRGBA32, 28 },
        { "not a power of two", 3, kTexFormatRGBA32, 32 },
        { "compressed", 2, kTexFormatDXT1, 32 },
    };
    // Only the width, the format and the image count vary; the stored size stays 32. The short row
    // has 28 bytes where 2 x 2 x 2 texels need 32. A refused load must leave no block and a size
    // of 0, and must log exactly one entry.
    for (const Case& c : cases)
    {
        StoredBytes bytes;
        bytes.String("").Int(c.w).Int(2).Int(2).Int(c.format).Bool(false).Align().Int(32);
        bytes.Int(1).Int(1).Float(0.0f).Int(0);
        const std::vector<uint8_t> image((size_t)c.count, 7);
        bytes.Int(c.count).Raw(image.data(), image.size()).Align();
        LogEntryCapture log;
        Texture3D* broken = Create<Texture3D>();
        ReadObjectFromBuffer(*broken, bytes.Array());
        EXPECT_EQ(nullptr, broken->GetImageData()) << c.what;
        EXPECT_EQ(0u, broken->GetDataSize()) << c.what;
        EXPECT_EQ(1u, log.Size()) << c.what << "\n" << log.Describe();
    }
}

TEST_F(SparseTextureTest, CreateChecksAndClampsTheMipCount)
{
    struct Case
    {
        // 256 x 128 has nine levels, from 256 down to 1. A request of 0 becomes 1, 99 is cut to 9,
        // -1 asks for the full chain and 3 is kept.
        int width, mips, expected;
    } cases[] = { { 256, 0, 1 }, { 256, 99, 9 }, { 256, -1, 9 }, { 256, 3, 3 } };
    for (const Case& c : cases)
    {
        SparseTexture* sparse = Create<SparseTexture>();
        ASSERT_TRUE(sparse->Create(c.width, 128, kTexFormatRGBA32, c.mips, true));
        EXPECT_EQ(c.expected, sparse->GetMipmapCount()) << c.mips;
        EXPECT_EQ(32, sparse->GetTileWidth());
        EXPECT_EQ(0, sparse->GetStoredColorSpace());
    }
    struct Refusal
    {
        int width, format, support;
        const char* message;
    } refusals[] = {
        { 16385, kTexFormatRGBA32, 1, "SparseTexture has out of range width / height" },
        { 64, 99, 1, "Invalid texture format for SparseTexture" },
        { 64, kTexFormatRGBA32, 0, "Sparse textures are not supported" },
        { 64, kTexFormatDXT5, 1, "SparseTexture format is not supported on this platform" },
    };
    for (const Refusal& r : refusals)
    {
        // Set anew for each row, because the third row switches support off and the fourth needs
        // it back on to get as far as the format check.
        GetGraphicsCaps().sparseTextures = r.support;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = false;
        LogEntryCapture log;
        SparseTexture* sparse = Create<SparseTexture>();
        EXPECT_FALSE(sparse->Create(r.width, 64, r.format, 1, false));
        EXPECT_EQ(1, log.Count(r.message)) << r.message << "\n" << log.Describe();
        EXPECT_FALSE(sparse->IsCreated());
    }
}

TEST_F(SparseTextureTest, TilesUseMipZerosGrid)
{
    SparseTexture* sparse = Create<SparseTexture>();
    ASSERT_TRUE(sparse->Create(256, 64, kTexFormatRGBA32, -1, false));
    // Mip 0 has 8 tiles across; mip 3 (32 x 8) still takes tile x 7.
    EXPECT_TRUE(sparse->ValidateTile(7, 1, 3));
    LogEntryCapture log;
    EXPECT_FALSE(sparse->ValidateTile(8, 0, 0));
    EXPECT_EQ(1, log.Count("Invalid tile X index for sparse texture tile upload"));
    EXPECT_FALSE(sparse->ValidateTile(0, 2, 0));
    EXPECT_EQ(1, log.Count("Invalid tile Y index for sparse texture tile upload"));
    EXPECT_FALSE(sparse->ValidateTile(0, 0, 9));
    EXPECT_EQ(1, log.Count("Invalid mip level for sparse texture tile upload"));
    EXPECT_FALSE(Create<SparseTexture>()->ValidateTile(0, 0, 0));
    EXPECT_EQ(1, log.Count("Uploading sparse texture tile before the texture is initialized!"));

    // Mip 3's tile is 32 x 8 texels.
    std::vector<ColorRGBA32> colors(32 * 8, ColorRGBA32(1, 2, 3, 4));
    // One colour short of the 256 needed: the call is refused as a whole and nothing goes to the
    // device.
    sparse->UpdateTile(7, 1, 3, colors.data(), 32 * 8 - 1);
    EXPECT_EQ(1, log.Count("Not enough data passed for sparse texture tile upload"));
    EXPECT_TRUE(m_Device.sparseTileCalls.empty());
    sparse->UpdateTile(7, 1, 3, colors.data(), 32 * 8);
    ASSERT_EQ(1u, m_Device.sparseTileCalls.size());
    EXPECT_EQ(32 * 8 * 4, m_Device.sparseTileCalls[0].size);
    EXPECT_EQ(32 * 4, m_Device.sparseTileCalls[0].rowPitch);
    sparse->UpdateTile(0, 0, 0, nullptr, 0);
    ASSERT_EQ(2u, m_Device.sparseTileCalls.size());
    EXPECT_FALSE(m_Device.sparseTileCalls[1].hasData) << "null colours clear the tile";

    SparseTexture* rgb = Create<SparseTexture>();
    ASSERT_TRUE(rgb->Create(64, 64, kTexFormatRGB24, 1, false));
    // The vector holds 256 colours and a full tile needs 1024, so the condition passes 256 and the
    // call is refused. The log is still the same one, hence a count of 2.
    rgb->UpdateTile(1, 1, 0, colors.data(), 32 * 32 > (int)colors.size() ? (int)colors.size() : 32 * 32);
    EXPECT_EQ(2, log.Count("Not enough data passed for sparse texture tile upload"));
    std::vector<ColorRGBA32> many(32 * 32, ColorRGBA32(9, 8, 7, 6));
    rgb->UpdateTile(1, 1, 0, many.data(), (int)many.size());
    ASSERT_EQ(3u, m_Device.sparseTileCalls.size());
    EXPECT_EQ(32 * 32 * 3, m_Device.sparseTileCalls[2].size) << "converted to the texture's format";
    EXPECT_EQ(32 * 3, m_Device.sparseTileCalls[2].rowPitch);
}
