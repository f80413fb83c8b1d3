// Packages: linking batches of materials, the on-disk output cache and presets.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Serialization/AssetBundles/CachingManager.h"
#include "Runtime/Textures/Procedural/ProceduralTestFixture.h"
#include "Runtime/Textures/Procedural/SubstanceLinker.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // Each graph has UIDs of its own, 10 and 20 against 30 and 40, so a Bricks and a Stones
    // material can be linked together without a clash; two Bricks materials do clash and need
    // renamed UIDs.
    const char kTwoPrototypes[] = "kitpackage 1\n"
                                  "graph Bricks\n"
                                  "input 10 3 tint\n"
                                  "output 20 2 2 color 10\n"
                                  "graph Stones\n"
                                  "input 30 3 tint\n"
                                  "output 40 2 2 color 30\n";

    // Tests that touch the disk call UseCacheRoot first; the others leave m_Root empty, and
    // TearDown then skips the cache clean-up.
    class SubstancePackageTest : public ProceduralTest
    {
    protected:
        // The base clean-up runs while the cache root still stands. The caching manager goes next,
        // before the root it works in is reset and removed from disk.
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
        // Must run before a material first looks for its cache. The manager is deleted after the
        // root is set, so that the next GetCachingManager() call starts under the new folder, and
        // the wait keeps a test from using a cache that is still starting.
        void UseCacheRoot()
        {
            m_Root = MakeTemporaryFolder("substance");
            ASSERT_FALSE(m_Root.empty());
            SystemFolders::SetRootForTesting(m_Root.c_str());
            DeleteCachingManager();
            GetCachingManager().GetCurrentCache().WaitUntilReady();
        }
        // Follows the material's present hash, so the hash has to be set before the call. For a
        // material from Cached the last folder is 200201 and so on up to 215.
        std::string CacheFolder(ProceduralMaterial* material) const
        {
            return m_Root + "/Library/DurozCache/Shared/" + SubstanceCacheFolderName(material->GetHash()).c_str();
        }
        // Makes a material with the cache behaviour and a fixed hash. The hash is written after
        // MakeMaterial but before the tests resolve or query the material, so the code under test
        // and CacheFolder arrive at the same folder.
        ProceduralMaterial* Cached(const char* name)
        {
            SubstanceArchive* package = MakePackage();
            ProceduralMaterial* material = MakeMaterial(package, { MakeOutput(20, 1, "Tint") }, PackageInputs(), kProceduralCache, name);
            for (int i = 0; i < 16; i++)
                material->GetHash().bytes[i] = (uint8_t)(200 + i);
            return material;
        }
        // Opening the stream empties an existing file, so a shorter second write leaves no old
        // tail. The stream closes on return, which puts all bytes on disk before the code under
        // test looks. The folder must exist already.
        static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        }
        // A cache file: the 12-byte descriptor, the stored size and the data.
        static std::vector<uint8_t> CacheFile(uint16_t width, uint16_t height, uint8_t mips, uint32_t storedSize, size_t dataBytes)
        {
            // Numbers are stored low byte first: width at bytes 4 and 5, height at 6 and 7, mips
            // at 10, stored size at 12 to 15. A width of 2 becomes 2, 0.
            std::vector<uint8_t> file = { 0, 0, 0, 0, (uint8_t)width, (uint8_t)(width >> 8), (uint8_t)height, (uint8_t)(height >> 8), 0, 0, mips, 0,
                                          (uint8_t)storedSize, (uint8_t)(storedSize >> 8), (uint8_t)(storedSize >> 16), (uint8_t)(storedSize >> 24) };
            // The data length is separate from the stored size, so a test can make a file that
            // holds less than its header states: sizes 16 and 15 give 31 bytes in all with a
            // header asking for 32.
            file.resize(file.size() + dataBytes, 0x5A);
            return file;
        }

        // Empty until UseCacheRoot succeeds; TearDown takes a non-empty value as the sign that
        // there is a folder to remove.
        std::string m_Root;
    };
}

// Compares the whole text, so the order of inputs and the number formats count too: types 0 and 3
// print six decimals, types 4 and 8 print whole numbers, and type 5 prints an empty value.
TEST_F(SubstancePackageTest, PresetsAreWrittenExactly)
{
    std::vector<SubstanceInput> inputs = PackageInputs();
    // The indexes follow PackageInputs: 0 is tint, 1 is grey and 4 is $randomseed. The two in
    // between keep their defaults, which is why $outputsize is expected as 1,1.
    inputs[0].value = SubstanceValue(0.5f, 1.0f, 0.0f, 0.25f);
    inputs[1].value = SubstanceValue(-2.0f, 0, 0, 0);
    inputs[4].value = SubstanceValue(17.0f, 0, 0, 0);
    ProceduralMaterial* material = MakeMaterial(MakePackage(), { MakeOutput(20) }, inputs);
    EXPECT_EQ("<sbspresets formatversion=\"1.0\" count=\"1\">\n"
              " <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n"
              " <presetinput identifier=\"tint\" uid=\"10\" type=\"3\" value=\"0.500000,1.000000,0.000000,0.250000\"/>\n"
              " <presetinput identifier=\"grey\" uid=\"11\" type=\"0\" value=\"-2.000000\"/>\n"
              " <presetinput identifier=\"pattern\" uid=\"12\" type=\"5\" value=\"\"/>\n"
              " <presetinput identifier=\"$outputsize\" uid=\"13\" type=\"8\" value=\"1,1\"/>\n"
              " <presetinput identifier=\"$randomseed\" uid=\"14\" type=\"4\" value=\"17\"/>\n"
              " </sbspreset>\n"
              "</sbspresets>\n",
              std::string(material->GetPreset().c_str()));
}

TEST_F(SubstancePackageTest, PresetsAreReadLineByLineSkippingWhatDoesNotMatch)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), { MakeOutput(20) }, PackageInputs());
    // The first line has no formatversion, so the call fails as a whole, although the grey line
    // below it is well formed.
    EXPECT_FALSE(material->SetPreset("<sbspresets count=\"1\">\n <presetinput identifier=\"grey\" uid=\"11\" type=\"0\" value=\"0.75\"/>\n"));
    EXPECT_FLOAT_EQ(0.0f, material->GetProceduralFloat("grey")) << "nothing changes";

    // Each line tries one rule: a good value, a wrong type, $outputsize, too many values, a type
    // without a value and an unknown input. The second $randomseed line shows that a skipped line
    // does not block a later one, and the last grey line lies past the closing tag.
    const std::string preset = "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                               " <presetinput identifier=\"grey\" uid=\"11\" type=\"0\" value=\"0.75\"/>\n"
                               " <presetinput identifier=\"tint\" uid=\"10\" type=\"1\" value=\"1,1\"/>\n"
                               " <presetinput identifier=\"$outputsize\" uid=\"13\" type=\"8\" value=\"3,3\"/>\n"
                               " <presetinput identifier=\"$randomseed\" uid=\"14\" type=\"4\" value=\"5,6,7\"/>\n"
                               " <presetinput identifier=\"pattern\" uid=\"12\" type=\"5\" value=\"\"/>\n"
                               " <presetinput identifier=\"missing\" uid=\"1\" type=\"0\" value=\"1\"/>\n"
                               " <presetinput identifier=\"$randomseed\" uid=\"14\" type=\"4\" value=\"9\"/>\n"
                               " </sbspreset>\n"
                               " <presetinput identifier=\"grey\" uid=\"11\" type=\"0\" value=\"0.1\"/>\n";
    // Skipped lines are no failure: the call returns true although just two of the lines take
    // effect.
    ASSERT_TRUE(material->SetPreset(preset.c_str()));
    EXPECT_FLOAT_EQ(0.75f, material->GetProceduralFloat("grey")) << "reading stopped at the end of the preset";
    float tint[4];
    material->GetProceduralVector("tint", tint);
    // Name and UID both match tint, so the type alone, 1 instead of 3, makes the line void.
    EXPECT_EQ(0.0f, tint[0]) << "a type that is not the input's";
    float size[4];
    material->GetProceduralVector("$outputsize", size);
    EXPECT_EQ(1.0f, size[0]) << "$outputsize is never set from a preset";
    EXPECT_FLOAT_EQ(9.0f, material->GetProceduralFloat("$randomseed")) << "three values for one are ignored";
}

// The number of values has to fit the type exactly. With three values for a pair nothing is set,
// rather than the first two being taken; the same line with two values is then accepted.
TEST_F(SubstancePackageTest, ThePresetOfAFloat2IgnoresThreeValues)
{
    SubstanceInput pair = MakeInput("pair", 1, 50);
    ProceduralMaterial* material = MakeMaterial(MakePackage(), { MakeOutput(20) }, { pair });
    material->SetPreset("formatversion=\"1.0\"\n <presetinput identifier=\"pair\" uid=\"50\" type=\"1\" value=\"1,2,3\"/>\n");
    EXPECT_FLOAT_EQ(0.0f, material->GetProceduralFloat("pair"));
    material->SetPreset("formatversion=\"1.0\"\n <presetinput identifier=\"pair\" uid=\"50\" type=\"1\" value=\"0.5,2\"/>\n");
    float read[4];
    material->GetProceduralVector("pair", read);
    EXPECT_EQ((std::vector<float>{ 0.5f, 2.0f }), std::vector<float>(read, read + 2));
}

// Bytes 1 to 9 give one digit each and 10 to 16 give two, 23 characters without padding. The
// second half checks that 255 is printed as an unsigned number at the very start.
TEST_F(SubstancePackageTest, TheCacheFolderIsTheHashBytesInDecimal)
{
    Hash128 hash;
    for (int i = 0; i < 16; i++)
        hash.bytes[i] = (uint8_t)(i + 1);
    EXPECT_EQ("12345678910111213141516", std::string(SubstanceCacheFolderName(hash).c_str()));
    hash.bytes[0] = 255;
    EXPECT_EQ(0u, std::string(SubstanceCacheFolderName(hash).c_str()).find("2552345"));
}

TEST_F(SubstancePackageTest, CachedDataIsAvailableOnlyWhenEveryFileIsComplete)
{
    UseCacheRoot();
    ProceduralMaterial* material = Cached("Cached");
    material->ResolveReferences(false);
    // This call is also what creates the folder, so the files below can be written only after it.
    EXPECT_FALSE(material->IsCachedDataAvailable()) << "no list yet";
    const std::string folder = CacheFolder(material);
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the folder is made when missing";
    std::ofstream(folder + "/__info") << "-1\n100\n1\n20.cache\n";
    // 16 header bytes and 16 data bytes: a 2 x 2 image with 4 bytes per pixel and one mip.
    WriteBytes(folder + "/20.cache", CacheFile(2, 2, 1, 16, 16));
    EXPECT_TRUE(material->IsCachedDataAvailable());
    // The header still states 16 bytes, but 15 follow. The list and the header are unchanged, so
    // the file length alone turns the answer to false.
    WriteBytes(folder + "/20.cache", CacheFile(2, 2, 1, 16, 15));
    EXPECT_FALSE(material->IsCachedDataAvailable()) << "one byte short";
}

TEST_F(SubstancePackageTest, ACacheFileSmallerThanItsImageIsUnreadable)
{
    UseCacheRoot();
    ProceduralMaterial* material = Cached("Short");
    material->ResolveReferences(false);
    EXPECT_FALSE(material->IsCachedDataAvailable()) << "the folder is made, with no list";
    const std::string folder = CacheFolder(material);
    std::ofstream(folder + "/__info") << "-1\n100\n1\n20.cache\n";
    // Complete as a file, but 8 bytes cannot hold a 2 x 2 RGBA32 image.
    WriteBytes(folder + "/20.cache", CacheFile(2, 2, 1, 8, 8));
    // Availability compares the file length with the stored size, and 8 matches 8. That the image
    // needs 2 x 2 x 4 = 16 bytes is noticed by LoadCachedOutputs, which then clears up the folder.
    EXPECT_TRUE(material->IsCachedDataAvailable());
    SubstanceUIDSet cached;
    EXPECT_FALSE(LoadCachedOutputs(*material, cached));
    EXPECT_TRUE(cached.empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "/20.cache")) << "an unreadable file is deleted";
    EXPECT_FALSE(std::filesystem::exists(folder)) << "and the folder with the emptied list";

    // A generation then computes the output and writes it complete.
    ASSERT_TRUE(LoadAndGenerate(material));
    // With the cache gone the output has to be computed, and exactly one Start shows that it was
    // done once.
    EXPECT_EQ(1, CountLines(KitLog(), "Start 1")) << KitLog();
    EXPECT_EQ(16u + 16u, std::filesystem::file_size(folder + "/20.cache"));
    EXPECT_TRUE(material->IsCachedDataAvailable());
}

TEST_F(SubstancePackageTest, ThePackageIsPushedOncePerPrototypeOfABatch)
{
    SubstanceArchive* package = MakePackage(kTwoPrototypes);
    ProceduralMaterial* bricks = MakeMaterial(package, { MakeOutput(20) }, { MakeInput("tint", 3, 10, { 20 }) }, kProceduralGenerate, "B1");
    ProceduralMaterial* stones = MakeMaterial(package, { MakeOutput(40) }, { MakeInput("tint", 3, 30, { 40 }) }, kProceduralGenerate, "S1");
    stones->SetPrototypeName("Stones");
    // Both materials are awakened before the first wait. The worker is woken from Update, which
    // the wait calls, so it finds both pending and links them as one batch.
    bricks->AwakeFromLoad(kAwakeLoadedOnMainThread);
    stones->AwakeFromLoad(kAwakeLoadedOnMainThread);
    GetSubstanceSystem()->WaitForMaterial(stones);
    // One push serves both materials because the package holds both graphs and their UIDs differ.
    EXPECT_EQ(1, CountLines(KitLog(), "PushAssemblyMemory")) << KitLog();
    EXPECT_EQ(bricks->GetHandleRecord(), stones->GetHandleRecord());

    // Without this the push of the first batch would be added to the count of 2 expected below.
    SubstanceKit::ClearCallLog();
    ProceduralMaterial* first = MakeMaterial(package, { MakeOutput(20, 1, "One") }, { MakeInput("tint", 3, 10, { 20 }) }, kProceduralGenerate, "B2");
    ProceduralMaterial* second = MakeMaterial(package, { MakeOutput(20, 1, "Two") }, { MakeInput("tint", 3, 10, { 20 }) }, kProceduralGenerate, "B3");
    // The values are set before the materials awake, while they have no kit handle, so they are
    // part of the first computation: red for one and blue for the other.
    first->FindInput("tint")->value = SubstanceValue(1, 0, 0, 1);
    second->FindInput("tint")->value = SubstanceValue(0, 0, 1, 1);
    first->AwakeFromLoad(kAwakeLoadedOnMainThread);
    second->AwakeFromLoad(kAwakeLoadedOnMainThread);
    GetSubstanceSystem()->WaitForMaterial(first);
    GetSubstanceSystem()->WaitForMaterial(second);
    EXPECT_EQ(2, CountLines(KitLog(), "PushAssemblyMemory")) << KitLog();
    EXPECT_FALSE(second->HasFlags(kProceduralFlagBroken));
    // The second copy's renamed UIDs reached its input and output.
    EXPECT_NE(10u, second->FindInput("tint")->shuffledIdentifier);
    EXPECT_NE(first->GetTextures()[0]->GetOutputUID(), second->GetTextures()[0]->GetOutputUID());
    // The colours prove the routing: with mixed-up UIDs both textures would show the same one. The
    // second must have full blue and no red.
    EXPECT_EQ(255, LastPixelsOf(first->GetTextures()[0])[0]);
    EXPECT_EQ(255, LastPixelsOf(second->GetTextures()[0])[2]);
    EXPECT_EQ(0, LastPixelsOf(second->GetTextures()[0])[0]);
    // The push marks belong to one batch and must be gone afterwards, or a later batch would take
    // the package as already pushed.
    EXPECT_FALSE(package->m_Pushed);
    EXPECT_TRUE(package->m_PushedPrototypes.empty());
}

// Fails one step of the link at a time with code 5. Whichever step fails, the result must be the
// same: a broken flag, no handle record and one message.
TEST_F(SubstancePackageTest, FailuresOfTheLinkerMarkTheMaterialsBroken)
{
    struct Case
    {
        const char* operation;
        const char* message;
    };
    const Case cases[] = { { "LinkerContextCreate", "Failed to initialize substance linker" },
                           { "PushAssemblyMemory", "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)" },
                           { "CreateShuffledOutput", "Failed to pack substance (ShuffleOutputs, 5)" },
                           { "Link", "Failed to pack substances (substanceLinkerHandleLink)" },
                           { "HandleInit", "Failed to pack substances (substanceHandleInit)" } };
    SubstanceArchive* package = MakePackage();
    for (const Case& c : cases)
    {
        // The broken flag stays on a material, so each case needs a fresh one.
        ProceduralMaterial* material = MakeMaterial(package, { MakeOutput(20) }, PackageInputs());
        material->ResolveReferences(false);
        SubstanceKit::FailNextCall(c.operation, 5);
        LogEntryCapture log;
        PackSubstances(ProceduralMaterialList{ material });
        // Code 0 takes the failure back, so that it cannot spill into the next case.
        SubstanceKit::FailNextCall(c.operation, 0);
        EXPECT_TRUE(material->HasFlags(kProceduralFlagBroken)) << c.operation;
        EXPECT_EQ(nullptr, material->GetHandleRecord()) << c.operation;
        EXPECT_EQ(1, log.Count(c.message)) << c.operation << "\n" << log.Describe();
        // Broken materials are left out of every queue.
        material->RebuildTextures();
        EXPECT_FALSE(material->IsProcessing());
    }
    // An input the link does not list breaks the material.
    std::vector<SubstanceInput> inputs = PackageInputs();
    // The package declares no input with UID 999, so the link itself succeeds and the failure
    // comes when the inputs are matched to it.
    inputs.push_back(MakeInput("ghost", 0, 999));
    ProceduralMaterial* ghost = MakeMaterial(package, { MakeOutput(20) }, inputs);
    ghost->ResolveReferences(false);
    LogEntryCapture log;
    PackSubstances(ProceduralMaterialList{ ghost });
    EXPECT_TRUE(ghost->HasFlags(kProceduralFlagBroken));
    EXPECT_EQ(1, log.Count("Failed to pack substances (SubstanceInputDesc)")) << log.Describe();
}

TEST_F(SubstancePackageTest, ALoneMaterialOfForeignLinkedDataKeepsItInThePackage)
{
    SubstanceArchive* package = MakePackage();
    ProceduralMaterial* material = MakeMaterial(package, { MakeOutput(20) }, PackageInputs());
    material->ResolveReferences(false);
    // Set before the link, because PackSubstances decides by this flag whether the linked data is
    // stored in the package.
    material->SetFlags(kProceduralFlagForeignLinkedData);
    PackSubstances(ProceduralMaterialList{ material });
    ASSERT_NE(nullptr, material->GetHandleRecord());
    EXPECT_TRUE(package->IsLinked("Bricks"));
    EXPECT_EQ(package->GetLinkedBinaryData("Bricks"), material->GetHandleRecord()->linkedData);
    {
        LogEntryCapture log;
        // The package takes linked data once per prototype; a second save is refused with a
        // warning.
        EXPECT_FALSE(package->SaveLinkedBinaryData("Bricks", "x", 1));
        EXPECT_EQ(1, log.Count("Trying to save linked substance data to a package that already has it", kLogModeWarning));
    }
    // Linked again, the saved data is used without a link.
    material->ReleaseKitHandle();
    SubstanceKit::ClearCallLog();
    PackSubstances(ProceduralMaterialList{ material });
    ASSERT_NE(nullptr, material->GetHandleRecord());
    EXPECT_EQ(0, CountLines(KitLog(), "Link")) << KitLog();
    EXPECT_EQ(package->GetLinkedBinaryData("Bricks"), material->GetHandleRecord()->linkedData);
}
