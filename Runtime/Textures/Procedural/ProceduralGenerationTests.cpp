// One generation: cached outputs, the outputs that must be computed, and image inputs.
#include <gtest/gtest.h>
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Serialization/AssetBundles/CachingManager.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Procedural/ProceduralTestFixture.h"
#include "Runtime/Textures/Procedural/SubstanceLinker.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // Keeps one package for all materials of a test, and a cache folder only for the tests that
    // ask for one.
    class ProceduralGenerationTest : public ProceduralTest
    {
    protected:
        // The base class goes first, while the cache still exists. The caching manager is then
        // deleted before its folder is, so that it does not outlive the folder it works in. Tests
        // that never called UseCacheRoot have an empty m_Root and skip this.
        void TearDown() override
        {
            ProceduralTest::TearDown();
            if (!m_Root.empty())
            {
                DeleteCachingManager();
                SystemFolders::ResetForTesting();
                RemoveTemporaryFolder(m_Root);
            }
        }
        // The root is set before the old manager is deleted, so the manager obtained next starts
        // from the temporary folder. A failed ASSERT here leaves only this helper; the calling
        // test goes on.
        void UseCacheRoot()
        {
            m_Root = MakeTemporaryFolder("procedural");
            ASSERT_FALSE(m_Root.empty());
            SystemFolders::SetRootForTesting(m_Root.c_str());
            DeleteCachingManager();
            GetCachingManager().GetCurrentCache().WaitUntilReady();
        }
        // Two outputs: the tint (20) and the image (21).
        ProceduralMaterial* TwoOutputs(int behavior = kProceduralGenerate, const char* name = "Bricks")
        {
            // Made once and then reused, so two materials of one test differ in their own settings
            // but not in their package.
            if (m_Package == nullptr)
                m_Package = MakePackage();
            return MakeMaterial(m_Package, { MakeOutput(20, 1, "Tint"), MakeOutput(21, 1, "Image") }, PackageInputs(), behavior, name);
        }
        // Fewer than four bytes are returned as they are, so the comparison in the test fails
        // instead of reading past the end.
        std::vector<uint8_t> FirstPixel(ProceduralTexture* texture) const
        {
            const std::vector<uint8_t> pixels = LastPixelsOf(texture);
            return pixels.size() < 4 ? pixels : std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4);
        }
        static SubstanceImageRequest Ask(uint32_t width, uint32_t height, uint8_t format)
        {
            // Fields not set below stay zero.
            SubstanceImageRequest request = {};
            request.requestedWidth = width;
            request.requestedHeight = height;
            request.requestedFormat = format;
            request.requestedMipCount = 1;
            return request;
        }

        std::string m_Root;
        SubstanceArchive* m_Package = nullptr;
    };
}

// The first material fills the cache and the second, given the same hash, must find everything
// there.
TEST_F(ProceduralGenerationTest, OutputsAllInTheCacheUploadWithoutAComputation)
{
    UseCacheRoot();
    ProceduralMaterial* first = TwoOutputs(kProceduralCache, "First");
    // Gives the first material a recognisable hash of 100 to 115; the cache folder's name is
    // derived from the hash.
    for (int i = 0; i < 16; i++)
        first->GetHash().bytes[i] = (uint8_t)(100 + i);
    first->FindInput("tint")->value = SubstanceValue(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(LoadAndGenerate(first));
    EXPECT_TRUE(first->HasFlags(kProceduralFlagCacheWritten));
    EXPECT_TRUE(first->IsCachedDataAvailable());

    ProceduralMaterial* second = TwoOutputs(kProceduralCache, "Second");
    second->GetHash() = first->GetHash();
    // Drops the lines of the first material's generation, so the counts below belong to the second
    // one alone.
    SubstanceKit::ClearCallLog();
    ASSERT_TRUE(LoadAndGenerate(second));
    // A computation of both outputs logs "Start 2". "Start 1" is ruled out as well, so a cache hit
    // for just one of the two would fail too.
    EXPECT_EQ(0, CountLines(KitLog(), "Start 2")) << KitLog();
    EXPECT_EQ(0, CountLines(KitLog(), "Start 1")) << KitLog();
    for (size_t i = 0; i < 2; i++)
    {
        ProceduralTexture* texture = second->GetTextures()[i];
        EXPECT_TRUE(texture->HasBeenGenerated()) << i;
        EXPECT_EQ(LastPixelsOf(first->GetTextures()[i]), LastPixelsOf(texture)) << i;
    }
    // The tint was set to pure blue, so the third byte of the first pixel is 255; this rules out
    // two results that are equal but empty.
    EXPECT_EQ(255, LastPixelsOf(second->GetTextures()[0])[2]);

    // A change waiting keeps the cache out of the next generation.
    second->SetFlags(kProceduralFlagChangePending);
    // Calls the lookup directly: it must refuse and leave the set of cached outputs empty.
    SubstanceUIDSet cached;
    EXPECT_FALSE(LoadCachedOutputs(*second, cached));
    EXPECT_TRUE(cached.empty());
}

// With all input flags cleared there is no change to react to, so the computation can only come
// from the outputs never having been uploaded.
TEST_F(ProceduralGenerationTest, ANeverUploadedOutputIsComputedWithoutAnyChange)
{
    ProceduralMaterial* material = TwoOutputs();
    for (SubstanceInput& input : material->GetInputs())
        input.flags = 0;
    ASSERT_TRUE(LoadAndGenerate(material));
    EXPECT_EQ(0, CountLines(KitLog(), "PushInput 10")) << "nothing to push";
    EXPECT_EQ(1, CountLines(KitLog(), "Start 2")) << KitLog();
    for (ProceduralTexture* texture : material->GetTextures())
        EXPECT_TRUE(texture->HasBeenGenerated());
}

// Both materials are generated once and then rebuilt without any change, and only the readable one
// may compute again.
TEST_F(ProceduralGenerationTest, AReadableMaterialRegeneratesEveryOutputEachTime)
{
    ProceduralMaterial* readable = TwoOutputs(kProceduralGenerate, "Readable");
    readable->SetReadable(true);
    ProceduralMaterial* plain = TwoOutputs(kProceduralGenerate, "Plain");
    ASSERT_TRUE(LoadAndGenerate(readable));
    ASSERT_TRUE(LoadAndGenerate(plain));
    SubstanceKit::ClearCallLog();
    readable->RebuildTextures();
    plain->RebuildTextures();
    GetSubstanceSystem()->WaitForMaterial(readable);
    GetSubstanceSystem()->WaitForMaterial(plain);
    // The log was cleared after the first generations, so this one line is the readable material's
    // second run; the upload counts of 2 and 1 below tell which material it was.
    EXPECT_EQ(1, CountLines(KitLog(), "Start 2")) << KitLog();
    EXPECT_EQ(2u, UploadsOf(readable->GetTextures()[0]->GetTextureID()).size());
    EXPECT_EQ(1u, UploadsOf(plain->GetTextures()[0]->GetTextureID()).size());
    EXPECT_EQ(16u, readable->GetTextures()[0]->GetBakedData().size()) << "readable RGBA32 pixels are kept";
    EXPECT_TRUE(plain->GetTextures()[0]->GetBakedData().empty());
}

// Walks one material through three states of the same input: no texture, one without readable
// pixels, and a readable one.
TEST_F(ProceduralGenerationTest, AnImageInputIsWhiteWithoutATextureAndRedWhenItCannotBeRead)
{
    ProceduralMaterial* material = TwoOutputs();
    ASSERT_TRUE(LoadAndGenerate(material));
    ProceduralTexture* image = material->GetTextures()[1];
    EXPECT_EQ((std::vector<uint8_t>{ 255, 255, 255, 255 }), FirstPixel(image));

    Texture2D* unreadable = Create<Texture2D>();
    material->SetProceduralTexture("pattern", unreadable);
    material->RebuildTextures();
    // Starts before the wait, during which the generation reports its errors.
    LogEntryCapture log;
    GetSubstanceSystem()->WaitForMaterial(material);
    EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 0, 255 }), FirstPixel(image));
    EXPECT_EQ(1, log.Count("Incorrect ProceduralMaterial input")) << log.Describe();
    EXPECT_EQ(1, log.Count("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport")) << log.Describe();
    // The failed read colours the output red but leaves the assigned texture in place.
    EXPECT_EQ(unreadable, material->GetProceduralTexture("pattern"));

    // A readable texture is read, bottom row first turned to the kit's top row first.
    Texture2D* readable = NewTexture(2, 2, kTexFormatRGBA32);
    // Green goes to x 0, y 1, the upper of the two rows. Turned to top row first it becomes the
    // first pixel; without the turn the check below would see another pixel.
    readable->SetPixel(0, 0, 1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    material->SetProceduralTexture("pattern", readable);
    material->RebuildTextures();
    GetSubstanceSystem()->WaitForMaterial(material);
    EXPECT_EQ((std::vector<uint8_t>{ 0, 255, 0, 255 }), FirstPixel(image));
}

// White makes the widening easy to check: an 8-bit 255 must become the full 16-bit 0xFFFF and not
// 0x00FF.
TEST_F(ProceduralGenerationTest, SixteenBitRequestsWidenEveryChannel)
{
    ProceduralMaterial* material = TwoOutputs();
    // This test never loads the material, so the image slots that ApplyTextureInput fills have to
    // be made here.
    material->ResolveReferences(false);
    const uint32_t index = material->FindInput("pattern")->internalIndex;
    material->ApplyTextureInput(index, Ask(2, 2, SubstanceKit::kFormatRGBA16));
    ASSERT_EQ(1u, material->GetImageSlots().size());
    const SubstanceImageInputSlot& slot = material->GetImageSlots()[0];
    ASSERT_NE(nullptr, slot.wideBuffer);
    EXPECT_EQ(slot.wideBuffer, slot.request->pixels);
    EXPECT_EQ(2, slot.request->width);
    EXPECT_EQ(2, slot.request->height);
    EXPECT_EQ(SubstanceKit::kFormatRGBA16, slot.request->format);
    const uint16_t* wide = reinterpret_cast<const uint16_t*>(slot.wideBuffer);
    // 2 x 2 pixels with four channels make 16 values; the RGB case below has 2 x 2 x 3 = 12.
    EXPECT_EQ(std::vector<uint16_t>(16, 0xFFFF), std::vector<uint16_t>(wide, wide + 16));

    // Three channels for RGB; an 8-bit request points at the image itself.
    material->ApplyTextureInput(index, Ask(2, 2, SubstanceKit::kFormatRGB16));
    // Fetched from the slot again, because the buffer of the earlier request need not be the one
    // in use now.
    wide = reinterpret_cast<const uint16_t*>(material->GetImageSlots()[0].wideBuffer);
    EXPECT_EQ(std::vector<uint16_t>(12, 0xFFFF), std::vector<uint16_t>(wide, wide + 12));
    material->ApplyTextureInput(index, Ask(3, 1, SubstanceKit::kFormatRGBA8));
    EXPECT_EQ(nullptr, material->GetImageSlots()[0].wideBuffer);
    // The request borrows the image's memory here, so the image has to live for as long as the
    // request is read.
    EXPECT_EQ(material->GetImageSlots()[0].image->GetData(), material->GetImageSlots()[0].request->pixels);
    EXPECT_EQ(3, material->GetImageSlots()[0].image->GetWidth());
}

TEST_F(ProceduralGenerationTest, RequestsTheEngineCannotFillAreRefused)
{
    ProceduralMaterial* material = TwoOutputs();
    material->ResolveReferences(false);
    const uint32_t index = material->FindInput("pattern")->internalIndex;
    // A capture for each format makes sure that every one of them is reported exactly once.
    for (uint8_t format : { 2, 1, 9, 17, 3 })
    {
        LogEntryCapture log;
        material->ApplyTextureInput(index, Ask(2, 2, format));
        EXPECT_EQ(1, log.Count("Failed to push Substance texture input : unsupported format")) << (int)format << log.Describe();
    }
    EXPECT_EQ(nullptr, material->GetImageSlots()[0].image) << "nothing was made";
    LogEntryCapture log;
    // An input index that does not exist and a width of zero are each refused with a message of
    // their own, two in all.
    material->ApplyTextureInput(99, Ask(2, 2, 0));
    material->ApplyTextureInput(index, Ask(0, 2, 0));
    EXPECT_EQ(2, log.Count("Failed to push Substance texture input")) << log.Describe();
}
