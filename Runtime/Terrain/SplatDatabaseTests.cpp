/*
 * Exercises a terrain's splat database by changing layers, weights and resolutions and reading
 * back raw texels of the alphamaps and the base map. One fixture edits a live terrain, whose
 * helper for setting layers leaves the base map rebuilt and clean. The fixture derived from it
 * reads a terrain from serialized bytes and leaves it asleep, so that a test can run the
 * loading-thread hook first and the main-thread awake second. Expected colours follow (weight *
 * colour) >> 8, so full white under full weight comes out as 254, and a blended texel has alpha 0.
 */
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Terrain/SplatTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    class SplatDatabaseTest : public SplatTest
    {
    protected:
        // The buffer starts at -1, which no stored weight can produce, so a test can tell a block
        // that was refused from one that was read as zero.
        static std::vector<float> Alphamaps(SplatDatabase& splats, int x, int y, int width, int height)
        {
            std::vector<float> out((size_t)width * height * splats.GetDepth(), -1.0f);
            splats.GetAlphamaps(x, y, width, height, out.data());
            return out;
        }
        // Gives the four bytes in stored order, which for an ARGB32 alphamap is A, R, G, B: layer
        // 0 of a texture is at index 1. A null texture or a failed extraction gives an empty
        // vector, which fails the comparison with four expected bytes instead of crashing.
        static std::vector<int> AlphaTexel(Texture2D* texture, int x, int y)
        {
            PixelImage image;
            if (texture == nullptr || !texture->ExtractImage(image, 0, 0))
                return {};
            const uint8_t* p = image.GetData() + (size_t)y * image.GetRowBytes() + (size_t)x * 4;
            return { p[0], p[1], p[2], p[3] };
        }
        // Every base-map texel equals the one given.
        static bool BasemapIsUniform(TerrainData& terrain, const std::vector<int>& texel)
        {
            // The width serves for both axes, so the base map must be square, and it must exist,
            // as it is dereferenced unchecked.
            const int side = terrain.GetSplatDatabase().GetBasemap()->GetDataWidth();
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if (BasemapTexel(terrain, x, y) != texel)
                        return false;
            return true;
        }
    };
}

TEST_F(SplatDatabaseTest, WithoutLayersTheBaseMapIsWhiteInColourSpaceZeroAndRegisteredClampedAndUploaded)
{
    TerrainData* terrain = MakeTerrain();
    SplatDatabase& splats = terrain->GetSplatDatabase();
    Texture2D* basemap = splats.GetBasemap();
    ASSERT_NE(nullptr, basemap);
    EXPECT_FALSE(splats.IsBasemapDirty());
    EXPECT_EQ(512, basemap->GetDataWidth());
    EXPECT_EQ(512, basemap->GetDataHeight());
    EXPECT_EQ(kTexFormatRGBA32, basemap->GetTextureFormat());
    EXPECT_TRUE(basemap->HasMipMap());
    EXPECT_EQ(0, basemap->GetStoredColorSpace());
    // Alpha is 255 here only because there is nothing to blend. As soon as a layer contributes,
    // the tests below expect alpha 0.
    EXPECT_TRUE(BasemapIsUniform(*terrain, { 255, 255, 255, 255 }));
    EXPECT_NE(0, basemap->GetInstanceID());
    EXPECT_EQ(13, basemap->GetHideFlags());
    EXPECT_EQ(1, basemap->GetSettings().m_WrapMode);
    EXPECT_FALSE(UploadsOfTexture(basemap->GetTextureID()).empty());
    EXPECT_TRUE(splats.GetAlphaTextures().empty());
}

TEST_F(SplatDatabaseTest, OneUniformLayerUnderTheFirstAlphamapScalesEachChannelBy255Over256WithAlphaZero)
{
    struct Case
    {
        ColorRGBA32 color;
        int colorSpace;
        std::vector<int> expected;
    };
    // The products are truncated, not rounded: 255 * 200 = 51000 gives 199, 255 * 100 = 25500
    // gives 99, and a colour of 1 gives 255 >> 8 = 0. The layer's own alpha, 77 in the second
    // case, leaves no trace in the result.
    const Case cases[] = {
        { ColorRGBA32(255, 255, 255, 255), 0, { 254, 254, 254, 0 } },
        { ColorRGBA32(200, 100, 1, 77), 1, { (255 * 200) >> 8, (255 * 100) >> 8, 0, 0 } },
        { ColorRGBA32(0, 128, 64, 0), 0, { 0, 127, 63, 0 } },
    };
    for (const Case& c : cases)
    {
        TerrainData* terrain = MakeTerrain();
        Texture2D* texture = UniformTexture(8, c.color);
        // The colour space has to be in place before the layer is set, because setting the layer
        // builds the base map, which takes its colour space from the texture.
        texture->SetStoredColorSpaceNoDirty(c.colorSpace);
        SetLayers(*terrain, { Layer(texture) });
        SplatDatabase& splats = terrain->GetSplatDatabase();
        ASSERT_EQ(1, splats.GetAlphamapTextureCount());
        EXPECT_EQ(std::vector<int>({ 0, 255, 0, 0 }), AlphaTexel(splats.GetAlphamapTexture(0), 3, 7)) << "bytes A, R, G, B";
        EXPECT_TRUE(BasemapIsUniform(*terrain, c.expected)) << (int)c.color.r;
        EXPECT_EQ(c.colorSpace, splats.GetBasemap()->GetStoredColorSpace());
    }
}

TEST_F(SplatDatabaseTest, FourLayersATextureNamedAndFilledInOrderAndLayerCountChangesAddOrDestroyTextures)
{
    TerrainData* terrain = MakeTerrain();
    SplatDatabase& splats = terrain->GetSplatDatabase();
    // A small alphamap keeps its last column at 15, which the block checks at the end of this test
    // rely on.
    splats.SetAlphamapResolution(16);
    Texture2D* white = UniformTexture(4, ColorRGBA32(255, 255, 255, 255));
    SetLayers(*terrain, std::vector<SplatPrototype>(5, Layer(white)));
    ASSERT_EQ(2, splats.GetAlphamapTextureCount());
    Texture2D* first = splats.GetAlphamapTexture(0);
    Texture2D* second = splats.GetAlphamapTexture(1);
    EXPECT_STREQ("SplatAlpha 0", first->GetName());
    EXPECT_STREQ("SplatAlpha 1", second->GetName());
    EXPECT_EQ(kTexFormatARGB32, second->GetTextureFormat());
    EXPECT_TRUE(second->HasMipMap());
    EXPECT_EQ(1, second->GetSettings().m_WrapMode);
    // Only the first alphamap starts with a full red channel. If the second did too, layers 0 and
    // 4 would both weigh everything on a fresh terrain.
    EXPECT_EQ(std::vector<int>({ 0, 0, 0, 0 }), AlphaTexel(second, 5, 5));

    // Layer 4 is the red channel of the second texture, in [row][column][layer] order.
    std::vector<float> weights = { 0, 0, 0, 0, 1.0f, 0.5f, 0, 0, 0, 0 };
    // The block is two texels wide and one high, so the ten floats are five layers for (2, 3)
    // followed by five for (3, 3). Index 4 is layer 4 of the first texel and index 5 is layer 0 of
    // the second. The weight 0.5 is 127.5 in bytes and is stored as 128.
    splats.SetAlphamaps(2, 3, 2, 1, weights.data());
    EXPECT_TRUE(splats.IsBasemapDirty());
    EXPECT_EQ(std::vector<int>({ 0, 255, 0, 0 }), AlphaTexel(second, 2, 3));
    EXPECT_EQ(std::vector<int>({ 0, 0, 0, 0 }), AlphaTexel(first, 2, 3));
    EXPECT_EQ(std::vector<int>({ 0, 128, 0, 0 }), AlphaTexel(first, 3, 3)) << "the second texel's layer 0 is 0.5";
    EXPECT_EQ(std::vector<int>({ 0, 0, 0, 0 }), AlphaTexel(second, 3, 3));
    const std::vector<float> read = Alphamaps(splats, 2, 3, 2, 1);
    ASSERT_EQ(10u, read.size());
    EXPECT_FLOAT_EQ(1.0f, read[4]);
    // The byte 128 reads back as 128 / 255 = 0.502, so the comparison allows one byte step.
    EXPECT_NEAR(0.5f, read[5], 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(0.0f, read[9]);
    const std::vector<float> untouched = Alphamaps(splats, 9, 9, 1, 1);
    EXPECT_EQ(std::vector<float>({ 1, 0, 0, 0, 0 }), untouched);

    // The ID is taken while the texture still exists. Two layers need one alphamap, so the next
    // call destroys the second one, and its pointer must not be used after that.
    const int secondID = second->GetInstanceID();
    SetLayers(*terrain, std::vector<SplatPrototype>(2, Layer(white)));
    EXPECT_EQ(1, splats.GetAlphamapTextureCount());
    EXPECT_EQ(nullptr, PPtr<Texture2D>::FromInstanceID(secondID).Resolve());
    EXPECT_EQ(first, splats.GetAlphamapTexture(0));
    SetLayers(*terrain, std::vector<SplatPrototype>(5, Layer(white)));
    ASSERT_EQ(2, splats.GetAlphamapTextureCount());
    EXPECT_STREQ("SplatAlpha 1", splats.GetAlphamapTexture(1)->GetName());
    // The weight painted at (2, 3) went with the destroyed texture. The new one starts empty
    // instead of bringing it back.
    EXPECT_EQ(std::vector<int>({ 0, 0, 0, 0 }), AlphaTexel(splats.GetAlphamapTexture(1), 2, 3));
    EXPECT_EQ(std::vector<int>({ 0, 0, 0, 0 }), AlphaTexel(first, 2, 3)) << "existing textures keep their content";

    // Blocks outside the alphamap read and write nothing.
    const std::vector<float> before = Alphamaps(splats, 0, 0, 1, 1);
    std::vector<float> ones(5 * 4, 1.0f);
    // Columns 15 and 16 are asked for, and 16 is past the edge. Such a block is refused whole, not
    // clipped to the part that fits. The 20 floats are enough for its 2 * 2 texels of five layers.
    splats.SetAlphamaps(15, 0, 2, 2, ones.data());
    splats.SetAlphamaps(-1, 0, 1, 1, ones.data());
    EXPECT_EQ(before, Alphamaps(splats, 0, 0, 1, 1));
    // Column 16 is the first one outside, so the -1 fill has to survive.
    EXPECT_EQ(std::vector<float>(5, -1.0f), Alphamaps(splats, 16, 0, 1, 1));
}

TEST_F(SplatDatabaseTest, ResolutionsAreClampedAndANewAlphamapResolutionLosesThePaintedWeights)
{
    TerrainData* terrain = MakeTerrain();
    SplatDatabase& splats = terrain->GetSplatDatabase();
    Texture2D* white = UniformTexture(4, ColorRGBA32(255, 255, 255, 255));
    SetLayers(*terrain, { Layer(white), Layer(white) });
    const struct
    {
        int asked, stored;
    } cases[] = { { 3000, 2048 }, { 8, 16 }, { 16, 16 }, { 100, 100 }, { -5, 16 } };
    // The case of 100 shows that a resolution inside the limits is kept as it is and not rounded
    // to a power of two. The textures are fetched again in each round, because a new resolution
    // may replace them.
    for (const auto& c : cases)
    {
        splats.SetAlphamapResolution(c.asked);
        EXPECT_EQ(c.stored, splats.GetAlphamapResolution()) << c.asked;
        EXPECT_EQ(c.stored, splats.GetAlphamapTexture(0)->GetDataWidth());
        splats.SetBaseMapResolution(c.asked);
        EXPECT_EQ(c.stored, splats.GetBaseMapResolution());
        EXPECT_EQ(c.stored, splats.GetBasemap()->GetDataWidth());
    }
    std::vector<float> layerOne = { 0.0f, 1.0f };
    splats.SetAlphamaps(4, 4, 1, 1, layerOne.data());
    EXPECT_EQ(std::vector<float>({ 0, 1 }), Alphamaps(splats, 4, 4, 1, 1));
    // The loop ended on -5, so the alphamap was 16 wide until here. The change refills the
    // weights, and the same texel is back to layer 0 alone.
    splats.SetAlphamapResolution(64);
    EXPECT_EQ(std::vector<float>({ 1, 0 }), Alphamaps(splats, 4, 4, 1, 1));
}

TEST_F(SplatDatabaseTest, TheLayerMipFollowsTheBaseMapTexelsATileCovers)
{
    // tileSize 15 on a terrain 1000 wide with a 512 base map: a tile covers int(512 / 66.67) = 7
    // texels, so mip = int(0.5 log2(w h / 49)) (6 would give 2 for 50 x 50 and 8 would give 2
    // for 60 x 60). Each mip of the texture has a colour of its own.
    const std::vector<ColorRGBA32> mipColors = { ColorRGBA32(0, 0, 0, 255), ColorRGBA32(10, 0, 0, 255), ColorRGBA32(20, 0, 0, 255),
                                                 ColorRGBA32(30, 0, 0, 255), ColorRGBA32(40, 0, 0, 255), ColorRGBA32(50, 0, 0, 255) };
    // For side 60 the ratio is 3600 / 49 = 73.5, half of its log2 is 3.1, hence mip 3. For side 50
    // it is 2500 / 49 = 51, giving 2.8, hence mip 2. With a footprint of one texel, side 60 gives
    // 0.5 * log2(3600) = 5.9, hence mip 5, the last of its chain 60, 30, 15, 7, 3, 1.
    const struct
    {
        int side, mip;
        Vector2f tileSize;
    } cases[] = {
        { 60, 3, Vector2f(15, 15) },
        { 50, 2, Vector2f(15, 15) },
        { 4, 0, Vector2f(15, 15) },   // a texture smaller than its footprint: mip 0
        { 60, 0, Vector2f(0, 0) },    // zero tiles: one tile across, 512 texels
        { 60, 5, Vector2f(1e-30f, 1e-30f) }, // 1e33 tiles: one texel a tile, the smallest mip
    };
    for (const auto& c : cases)
    {
        TerrainData* terrain = MakeTerrain();
        // The size is set before the layer, since the tile count used by the build is terrain size
        // over tile size.
        terrain->GetHeightmap().SetSize(Vector3f(1000.0f, 100.0f, 1000.0f));
        SetLayers(*terrain, { Layer(MipTexture(c.side, c.side, mipColors, true), c.tileSize) });
        // Red rises by 10 a mip, so the blended value names the mip that was read: mip 2 gives
        // 5100 >> 8 = 19 and mip 3 gives 7650 >> 8 = 29.
        const int expected = (255 * mipColors[c.mip].r) >> 8;
        EXPECT_EQ(std::vector<int>({ expected, 0, 0, 0 }), BasemapTexel(*terrain, 100, 200)) << c.side << " " << c.tileSize.x;
    }
}

TEST_F(SplatDatabaseTest, ACheckerRepeatsEveryTileWithItsOffset)
{
    // A 2 x 2 checker tiled every 8 world units on a 64-wide terrain with a 64 base map: one
    // texel per world unit, each checker square 4 texels wide, shifted by the offset.
    TerrainData* terrain = MakeTerrain();
    terrain->GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 64.0f));
    SplatDatabase& splats = terrain->GetSplatDatabase();
    splats.SetBaseMapResolution(64);
    splats.SetAlphamapResolution(16);
    Texture2D* checker = UniformTexture(2, ColorRGBA32(0, 0, 0, 255));
    // White goes to (1, 0) and (0, 1), leaving the other diagonal black, so rows 0 and 4 of the
    // base map must be opposites.
    checker->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
    checker->SetPixel(0, 0, 1, ColorRGBAf(1, 1, 1, 1));
    for (float offset : { 0.0f, 2.0f })
    {
        SetLayers(*terrain, { Layer(checker, Vector2f(8, 8), Vector2f(offset, 0)) });
        for (int x = 0; x < 64; ++x)
        {
            // A positive offset moves the pattern towards lower x. With offset 2, texel 2 counts
            // as 4, and 4 / 4 = 1 is odd, so it is already white, while without an offset white
            // starts at texel 4.
            const int shifted = x + (int)offset;
            const int expected = ((shifted / 4) % 2 == 1) ? 254 : 0;
            ASSERT_EQ(expected, BasemapTexel(*terrain, x, 0)[0]) << x << " offset " << offset;
            ASSERT_EQ(254 - expected, BasemapTexel(*terrain, x, 4)[0]) << x << " offset " << offset;
        }
    }
    // A side that is no power of two wraps by the mask, inexactly, and stays inside the texture.
    Texture2D* odd = UniformTexture(3, ColorRGBA32(255, 255, 255, 255));
    SetLayers(*terrain, { Layer(odd, Vector2f(64, 64)) });
    // The texture is white all over, so this does not pin down which texel is sampled, only that
    // the sample is one of the texture's own.
    EXPECT_EQ(254, BasemapTexel(*terrain, 0, 0)[0]);
}

TEST_F(SplatDatabaseTest, AlphamapsOfTheWrongSizeOrMissingAreReportedAndWeighNothing)
{
    TerrainData* terrain = MakeTerrain();
    SplatDatabase& splats = terrain->GetSplatDatabase();
    Texture2D* white = UniformTexture(4, ColorRGBA32(255, 255, 255, 255));
    // Five layers give a second alphamap, which stays 512 wide when the first is shrunk and so
    // becomes the one that does not match.
    SetLayers(*terrain, std::vector<SplatPrototype>(5, Layer(white)));
    ASSERT_EQ(512, splats.GetAlphamapResolution());

    // The first alphamap 256 wide: a warning, the resolution follows it, the base map is built.
    splats.GetAlphaTextures()[0]->Resize(256, 256, kTexFormatARGB32, true);
    splats.GetAlphaTextures()[0]->SetPixels32(0, std::vector<ColorRGBA32>(256 * 256, ColorRGBA32(255, 0, 0, 0)).data(), 256 * 256);
    {
        LogEntryCapture log;
        // The pixels were changed on the texture itself, not through the database, so the flag has
        // to be raised by hand. Without it the next call would do nothing.
        splats.SetBasemapDirty(true);
        EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
        EXPECT_EQ(1, log.Count("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: please resave the terrain asset.",
                               kLogModeWarning))
            << log.Describe();
        // The first alphamap decides the resolution and the others are measured against it. That
        // is why the first gets a mere warning, while the second is reported twice, for its size
        // and as invalid, and is left out of the blend.
        EXPECT_EQ(256, splats.GetAlphamapResolution());
        EXPECT_EQ(1, log.Count("splatdatabase alphamap 1 texture size doesn't match to other alphamap textures.")) << log.Describe();
        EXPECT_EQ(1, log.Count("splatdatabase alphamap 1 is invalid")) << log.Describe();
        for (const LogEntryCapture::Entry& entry : log.Entries())
            EXPECT_EQ(terrain->GetInstanceID(), entry.context) << entry.message;
        EXPECT_TRUE(BasemapIsUniform(*terrain, { 254, 254, 254, 0 })) << "layer 0 weighs all, layer 4 nothing";
    }
    {
        LogEntryCapture log;
        splats.SetBasemapDirty(true);
        splats.RecalculateBasemapIfDirty();
        // The stored resolution already became 256 in the previous build, so the first alphamap
        // matches now and the warning does not come back.
        EXPECT_EQ(0, log.Count("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: please resave the terrain asset.",
                               kLogModeWarning));
    }
    // A missing alphamap and a missing layer texture.
    const PPtr<Texture2D> kept = splats.GetAlphaTextures()[1];
    // Both entries are overwritten through references into the database's own lists, which neither
    // marks the base map dirty nor rebuilds it.
    splats.GetAlphaTextures()[1] = PPtr<Texture2D>();
    splats.GetSplatPrototypes()[0].texture = PPtr<Texture2D>();
    {
        LogEntryCapture log;
        splats.SetBasemapDirty(true);
        splats.RecalculateBasemapIfDirty();
        EXPECT_EQ(1, log.Count("splatdatabase alphamap 1 is null")) << log.Describe();
        EXPECT_EQ(1, log.Count("Terrain splat 0 is null.")) << log.Describe();
        EXPECT_TRUE(BasemapIsUniform(*terrain, { 254, 254, 254, 0 })) << "the missing layer blends white";
        std::vector<float> out(5, -1.0f);
        splats.GetAlphamaps(0, 0, 1, 1, out.data());
        // The weight of layer 4 is written as 0 over the -1 fill. A missing alphamap inside a
        // valid block reads as zero and does not leave the output untouched.
        EXPECT_EQ(std::vector<float>({ 1, 0, 0, 0, 0 }), out);
        // The capture has run since before the rebuild, so the count is one report from the build
        // and one from reading the weights.
        EXPECT_EQ(2, log.Count("splatdatabase alphamap 1 is null")) << log.Describe();
    }
    splats.GetAlphaTextures()[1] = kept;
}

TEST_F(SplatDatabaseTest, SetAlphamapsMarksTheBaseMapDirtyAndOnlyTheDirtyCallRebuildsIt)
{
    TerrainData* terrain = MakeTerrain();
    SplatDatabase& splats = terrain->GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    SetLayers(*terrain, { Layer(UniformTexture(4, ColorRGBA32(255, 0, 0, 255))), Layer(UniformTexture(4, ColorRGBA32(0, 0, 255, 255))) });
    // Setting the layers has already rebuilt the base map, so there is nothing to do. This makes
    // sure that the flag seen later comes from the painting.
    EXPECT_FALSE(splats.RecalculateBasemapIfDirty());
    std::vector<float> weights(16 * 16 * 2);
    for (size_t i = 0; i < weights.size(); i += 2)
        weights[i + 1] = 1.0f;
    // With two layers the odd indices belong to layer 1, so the whole alphamap moves from red to
    // blue in one block.
    splats.SetAlphamaps(0, 0, 16, 16, weights.data());
    EXPECT_EQ(std::vector<int>({ 254, 0, 0, 0 }), BasemapTexel(*terrain, 7, 7)) << "not rebuilt yet";
    EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
    EXPECT_EQ(std::vector<int>({ 0, 0, 254, 0 }), BasemapTexel(*terrain, 7, 7));
    EXPECT_FALSE(splats.RecalculateBasemapIfDirty());
}

namespace
{
    // Reads a terrain from bytes that a generator script writes, with key=value overrides for the
    // stored fields. Loading runs neither awake step, so a test must call them itself, the
    // loading-thread hook first.
    class SplatLoadTest : public SplatDatabaseTest
    {
    protected:
        TerrainData* Load(const std::vector<std::string>& overrides)
        {
            std::vector<std::string> arguments = { "flat" };
            arguments.insert(arguments.end(), overrides.begin(), overrides.end());
            const std::vector<uint8_t> bytes = RunReferenceModelBytes("terrain_data_stored_gen.py", arguments);
            dynamic_array<uint8_t> data(kMemTempAlloc);
            data.assign(bytes.begin(), bytes.end());
            TerrainData* terrain = Create<TerrainData>();
            ReadObjectFromBuffer(*terrain, data);
            return terrain;
        }
    };
}

TEST_F(SplatLoadTest, TheLoadTimeHookBuildsTheBaseMapOnALoadingThreadAndTheAwakeRegistersAndUploadsIt)
{
    Texture2D* alpha = Create<Texture2D>();
    ASSERT_TRUE(alpha->InitTexture(256, 256, kTexFormatARGB32, Texture2D::kMipmapMask, 1, 0));
    alpha->SetPixels32(0, std::vector<ColorRGBA32>(256 * 256, ColorRGBA32(0, 255, 0, 0)).data(), 256 * 256);
    Texture2D* red = UniformTexture(4, ColorRGBA32(255, 0, 0, 255));
    Texture2D* blue = UniformTexture(4, ColorRGBA32(0, 0, 255, 255));
    // The stored references are instance IDs passed as text, so the three textures have to exist
    // before the bytes are generated.
    TerrainData* terrain = Load({ "alpha=" + std::to_string(alpha->GetInstanceID()), "splat0=" + std::to_string(red->GetInstanceID()),
                                  "splat1=" + std::to_string(blue->GetInstanceID()) });
    SplatDatabase& splats = terrain->GetSplatDatabase();
    ASSERT_EQ(nullptr, splats.GetBasemap());
    // Counted before the hook runs, so that an upload from the loading thread would show up as a
    // difference.
    const size_t uploads = device.upload2DCalls.size();

    // The thread is joined at once. The point is to run the hook off the main thread, not to have
    // the two race.
    std::thread loader([terrain]() { terrain->AwakeOnLoadingThread(); });
    loader.join();
    Texture2D* basemap = splats.GetBasemap();
    ASSERT_NE(nullptr, basemap);
    // An ID of 0 means that the texture is not registered yet, which is left to the awake on the
    // main thread.
    EXPECT_EQ(0, basemap->GetInstanceID());
    EXPECT_EQ(128, basemap->GetDataWidth());
    EXPECT_EQ(uploads, device.upload2DCalls.size());
    EXPECT_FALSE(splats.IsBasemapDirty());
    // Stored weights: all on layer 1 (green channel); layer 0 weighs nothing.
    EXPECT_EQ(std::vector<int>({ 0, 0, 254, 0 }), BasemapTexel(*terrain, 64, 64));

    terrain->AwakeFromLoad(kAwakeFromLoadQueue);
    // The awake keeps the object built on the loading thread and only completes it. A different
    // pointer here would mean that the base map was built twice.
    EXPECT_EQ(basemap, splats.GetBasemap());
    EXPECT_NE(0, basemap->GetInstanceID());
    EXPECT_EQ(13, basemap->GetHideFlags());
    EXPECT_EQ(1, basemap->GetSettings().m_WrapMode);
    EXPECT_FALSE(UploadsOfTexture(basemap->GetTextureID()).empty());
    EXPECT_EQ(1, splats.GetAlphamapTextureCount());
    EXPECT_EQ(alpha, splats.GetAlphamapTexture(0));
}

TEST_F(SplatLoadTest, AStoredAlphamapListTooShortForItsLayersIsLengthenedWhenTheAssetAwakes)
{
    for (AwakeFromLoadMode mode : { kAwakeFromLoadQueue, kAwakeLoadedOnMainThread })
    {
        TerrainData* terrain = Load({ "alphas=0" });
        SplatDatabase& splats = terrain->GetSplatDatabase();
        std::thread loader([terrain]() { terrain->AwakeOnLoadingThread(); });
        loader.join();
        // Even with no alphamap stored, the hook has to produce a base map, because the list is
        // lengthened only in the awake that follows.
        ASSERT_NE(nullptr, splats.GetBasemap());
        terrain->AwakeFromLoad(mode);
        ASSERT_EQ(1, splats.GetAlphamapTextureCount()) << mode;
        Texture2D* made = splats.GetAlphamapTexture(0);
        ASSERT_NE(nullptr, made);
        EXPECT_STREQ("SplatAlpha 0", made->GetName());
        EXPECT_EQ(std::vector<int>({ 0, 255, 0, 0 }), AlphaTexel(made, 0, 0)) << "bytes A, R, G, B of (1, 0, 0, 0)";
        EXPECT_EQ(256, made->GetDataWidth());
        if (mode == kAwakeFromLoadQueue)
        {
            // The base map was built before this alphamap existed, so it is out of date. After a
            // queued load the rebuild is left to a later call.
            EXPECT_TRUE(splats.IsBasemapDirty());
            EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
        }
        else
            EXPECT_FALSE(splats.IsBasemapDirty()) << "awakes without the load bit rebuild what is dirty";
    }
}
