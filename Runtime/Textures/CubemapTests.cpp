#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    class CubemapTest : public TexturesTest
    {
    protected:
        Cubemap* NewCubemap(int size, int format, bool mipmap)
        {
            Cubemap* cube = Create<Cubemap>();
            EXPECT_TRUE(cube->InitTexture(size, size, format, mipmap ? Texture2D::kMipmapMask : 0, 1));
            return cube;
        }
    };
}

TEST_F(CubemapTest, FacesAreSquarePowersOfTwo)
{
    Cubemap* cube = Create<Cubemap>();
    struct Case
    {
        int width, height;
        const char* message;
    } cases[] = { { 64, 32, "Cubemap faces must be square" }, { 48, 48, "Texture has non-power of two size" } };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        EXPECT_FALSE(cube->InitTexture(c.width, c.height, kTexFormatRGBA32));
        EXPECT_EQ(1, log.Count(c.message)) << log.Describe();
        EXPECT_EQ(0, cube->GetDataWidth()) << "a refusal leaves the cube map unchanged";
    }
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
    EXPECT_EQ(6, cube->GetImageCount()) << "always six faces";
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
    EXPECT_EQ(6u, cube->GetSourceTextures().size());
}

TEST_F(CubemapTest, UploadGoesUpWholeAndClamps)
{
    Cubemap* cube = NewCubemap(16, kTexFormatRGBA32, true);
    cube->SetIsReadable(true);
    ASSERT_EQ(0, cube->GetSettings().m_WrapMode);
    Texture::SetMasterTextureLimit(2, false);
    cube->Apply(false, false);
    ASSERT_EQ(1u, m_Device.uploadCubeCalls.size());
    const TestGfxDevice::UploadCubeCall& call = m_Device.uploadCubeCalls[0];
    EXPECT_EQ(cube->GetTextureID(), call.texture);
    EXPECT_EQ(16, call.size);
    EXPECT_EQ(5, call.mipCount) << "the master limit does not apply";
    EXPECT_EQ(cube->GetCompleteImageSize(), call.faceDataSize);
    EXPECT_EQ(6 * cube->GetCompleteImageSize(), call.dataSize);
    EXPECT_EQ(1u, call.uploadFlags);
    EXPECT_EQ(kTexWrapClamp, cube->GetSettings().m_WrapMode);
    EXPECT_EQ(cube, Texture::FindTextureByID(cube->GetTextureID()));
    EXPECT_TRUE(m_Device.upload2DCalls.empty());
    cube->Apply(false, false);
    EXPECT_EQ(0u, m_Device.uploadCubeCalls.back().uploadFlags);

    cube->Apply(false, true);
    EXPECT_EQ(nullptr, cube->GetRawImageData()) << "unreadable: the copy goes after upload";
}

TEST_F(CubemapTest, MipMapsRebuildFaceByFace)
{
    Cubemap* cube = NewCubemap(2, kTexFormatRGBA32, true);
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                cube->SetPixel(face, x, y, ColorRGBAf(face / 5.0f, 0, 0, 1));
    cube->RebuildMipMap();
    for (int face = 0; face < 6; ++face)
    {
        ColorRGBAf colors[1];
        ASSERT_TRUE(cube->GetPixels(0, 0, 1, 1, 1, colors, face));
        EXPECT_NEAR(face / 5.0f, colors[0].r, 1.0f / 255.0f) << face;
    }
    LogEntryCapture log;
    Cubemap* compressed = Create<Cubemap>();
    ASSERT_TRUE(compressed->InitTexture(4, 4, kTexFormatDXT1, Texture2D::kMipmapMask));
    compressed->RebuildMipMap();
    EXPECT_EQ(1, log.Count("Rebuilding mipmaps of compressed textures is not supported"));
}

TEST_F(CubemapTest, OneTexelFacesSmoothToTheirAverage)
{
    Cubemap* cube = NewCubemap(1, kTexFormatRGBA32, true);
    const uint8_t reds[6] = { 0, 30, 60, 90, 120, 150 };
    for (int face = 0; face < 6; ++face)
        cube->SetPixel(face, 0, 0, ColorRGBAf(reds[face] / 255.0f, 0, 0, 1));
    cube->SmoothEdges(3);
    for (int face = 0; face < 6; ++face)
        EXPECT_NEAR(75.0f / 255.0f, cube->GetPixel(face, 0, 0).r, 1.0f / 255.0f) << face;

    Cubemap* plain = NewCubemap(1, kTexFormatRGBA32, false);
    plain->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    plain->SmoothEdges(3);
    EXPECT_FLOAT_EQ(1.0f, plain->GetPixel(0, 0, 0).r) << "without mips nothing is smoothed";
}

TEST_F(CubemapTest, EdgesAverageAndBlendInward)
{
    const int n = 16;
    std::vector<float> storage((size_t)6 * n * n, 0.0f);
    CubemapFaceTexels faces[6];
    for (int f = 0; f < 6; ++f)
    {
        faces[f] = { n, n, 1, storage.data() + (size_t)f * n * n };
        for (int i = 0; i < n * n; ++i)
            faces[f].texels[i] = (float)f;
    }
    std::vector<float> copy = storage;
    ProcessCubemapFaceEdges(faces, 1, 1);
    // Face 0's left column meets face 4's right column: their mean (0 + 4) / 2.
    EXPECT_FLOAT_EQ(2.0f, faces[0].texels[8 * n + 0]);
    EXPECT_FLOAT_EQ(2.0f, faces[4].texels[8 * n + n - 1]);
    // Width 1: nothing inward.
    EXPECT_FLOAT_EQ(0.0f, faces[0].texels[8 * n + 1]);
    // Face 0's top-left is the cube corner it shares with face 2 (bottom-right) and face 4
    // (top-right): (0 + 2 + 4) / 3.
    EXPECT_NEAR(2.0f, faces[0].texels[0], 1e-5f);
    EXPECT_NEAR(2.0f, faces[2].texels[n * n - 1], 1e-5f);
    EXPECT_NEAR(2.0f, faces[4].texels[n - 1], 1e-5f);

    storage = copy;
    ProcessCubemapFaceEdges(faces, 3, 4);
    EXPECT_FLOAT_EQ(2.0f, faces[0].texels[8 * n + 0]);
    // d = 1, E = 4, K = 3 / 4: pulled three quarters of the way toward 2.
    EXPECT_FLOAT_EQ(1.5f, faces[0].texels[8 * n + 1]);
    EXPECT_FLOAT_EQ(0.0f, faces[0].texels[8 * n + 4]) << "beyond the blend depth";

    storage = copy;
    ProcessCubemapFaceEdges(faces, 0, 4);
    EXPECT_EQ(copy, storage) << "mode 0 does nothing";
}

TEST_F(CubemapTest, StoredFormAddsTheSourceTextures)
{
    Cubemap* cube = NewCubemap(2, kTexFormatRGBA32, false);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*cube, written);
    // The Texture2D part, then the six references (count and two ints each).
    ASSERT_GE(written.size(), 4u + 6u * 8u);
    const uint8_t* tail = written.data() + written.size() - 6 * 8 - 4;
    int32_t count = 0;
    std::memcpy(&count, tail, 4);
    EXPECT_EQ(6, count);

    Cubemap* copy = Create<Cubemap>();
    ReadObjectFromBuffer(*copy, written);
    EXPECT_EQ(2, copy->GetDataWidth());
    EXPECT_EQ(6, copy->GetImageCount());
    ASSERT_NE(nullptr, copy->GetRawImageData());
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*copy, again);
    ASSERT_EQ(written.size(), again.size());
    EXPECT_EQ(0, std::memcmp(written.data(), again.data(), written.size()));

    TypeTree tree;
    GenerateTypeTree(*cube, tree);
    EXPECT_EQ("Cubemap", tree.m_Type);

    // A stored cube map must hold six faces.
    LogEntryCapture log;
    Texture2D* flat = NewTexture(2, 2, kTexFormatRGBA32);
    dynamic_array<uint8_t> single(kMemTempAlloc);
    WriteObjectToBuffer(*flat, single);
    const int32_t noSources = 0;
    const size_t at = single.size();
    single.resize_uninitialized(at + 4);
    std::memcpy(single.data() + at, &noSources, 4);
    Cubemap* broken = Create<Cubemap>();
    ReadObjectFromBuffer(*broken, single);
    EXPECT_EQ(nullptr, broken->GetRawImageData());
    EXPECT_EQ(1u, log.Size()) << log.Describe();
    // Its upload stops at the message instead of reading six faces that are not there.
    broken->UploadTexture(true);
    EXPECT_EQ(1, log.Count("GetGLWidth() != GetGLHeight() || m_ImageCount != 6"));
    EXPECT_TRUE(m_Device.uploadCubeCalls.empty());
}

// Faces stored as 8 x 4 would be smoothed and rebuilt as 8 x 8, past the image: the load
// refuses them, and the cube map has no image to work on.
TEST_F(CubemapTest, AStoredCubeMapWhoseFacesAreNotSquareLoadsWithoutImage)
{
    Texture2D* faces = Create<Texture2D>();
    ASSERT_TRUE(faces->InitTexture(8, 4, kTexFormatRGBA32, Texture2D::kMipmapMask, 6));
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    WriteObjectToBuffer(*faces, stored);
    // Six null source textures: a count and two ints each.
    const int32_t sources[13] = { 6 };
    const size_t at = stored.size();
    stored.resize_uninitialized(at + sizeof(sources));
    std::memcpy(stored.data() + at, sources, sizeof(sources));

    LogEntryCapture log;
    Cubemap* cube = Create<Cubemap>();
    ReadObjectFromBuffer(*cube, stored);
    EXPECT_EQ(nullptr, cube->GetRawImageData());
    EXPECT_EQ(1, log.Count("Texture '' has corrupt image data (cube map faces are not square) and is loaded without it")) << log.Describe();
    cube->SmoothEdges(2);
    cube->RebuildMipMap();
    EXPECT_EQ(nullptr, cube->GetRawImageData());
}
