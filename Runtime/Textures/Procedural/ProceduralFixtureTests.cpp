// The stored forms of packages, procedural materials and their textures, as the fixture
// generator lays them out field by field.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Textures/Procedural/ProceduralTestFixture.h"
#include "Runtime/Textures/Procedural/SubstanceLinker.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    using nlohmann::json;

    // Each index names one stored object: 0 is the package, 1 the material, 2 a texture with
    // fitting baked data and 3 one whose baked data is too short.
    class ProceduralFixtureTest : public ProceduralTest
    {
    protected:
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may index
        // the four objects without checking again.
        void SetUp() override
        {
            ProceduralTest::SetUp();
            std::string error;
            ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_procedural", m_Objects, error)) << error;
            ASSERT_EQ(4u, m_Objects.size());
        }
        // Expected values come from the entry stored beside the bytes, so a regenerated fixture
        // brings its own expectations along.
        json Facts(size_t index) const { return json::parse(m_Objects[index].entry)["procedural"]; }
        // T has to be the class stored at that index, as nothing here compares them. The object is
        // only filled from the bytes; a test that wants the loading steps calls AwakeFromLoad
        // itself.
        template<class T>
        T* Read(size_t index)
        {
            T* object = Create<T>();
            ReadObjectFromBuffer(*object, m_Objects[index].bytes);
            return object;
        }

        std::vector<SerializedFixtureObject> m_Objects;
    };
}

TEST_F(ProceduralFixtureTest, APackageKeepsItsAssemblyBytes)
{
    SubstanceArchive* archive = Read<SubstanceArchive>(0);
    EXPECT_STREQ("Pack", archive->GetName());
    const std::string package = Facts(0)["package"];
    ASSERT_EQ(package.size(), archive->GetPackageSize());
    // The string is built with an explicit length, so a zero byte inside the package does not cut
    // the comparison short.
    EXPECT_EQ(package, std::string(reinterpret_cast<const char*>(archive->GetPackageData()), archive->GetPackageSize()));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    // Writing the object back must give the very bytes it was read from, which also catches a
    // field read and written in different orders.
    WriteObjectToBuffer(*archive, written);
    EXPECT_EQ(std::vector<uint8_t>(m_Objects[0].bytes.begin(), m_Objects[0].bytes.end()), std::vector<uint8_t>(written.begin(), written.end()));
}

TEST_F(ProceduralFixtureTest, AMaterialReadClearsItsFileFlagsAndNamesItsPrototype)
{
    const json facts = Facts(1);
    ProceduralMaterial* material = Read<ProceduralMaterial>(1);
    EXPECT_STREQ("Named", material->GetName());
    EXPECT_EQ(facts["flags"].get<uint32_t>(), material->GetFlags()) << "0x1 and 0x10000 are cleared";
    EXPECT_EQ(facts["prototype"].get<std::string>(), material->GetPrototypeName().c_str());
    EXPECT_EQ(kProceduralCache, material->GetLoadingBehavior());
    EXPECT_EQ(42, material->GetAnimationUpdateRate());
    ASSERT_EQ(2u, material->GetInputs().size());
    // The expected input flags already take account of reading, where the cached mark is dropped
    // and the to-push mark is set.
    for (size_t i = 0; i < 2; i++)
        EXPECT_EQ(facts["input_flags"][i].get<uint32_t>(), material->GetInputs()[i].flags) << i;
    const SubstanceInput& tint = material->GetInputs()[0];
    EXPECT_EQ("tint", std::string(tint.name.c_str()));
    EXPECT_EQ("label tint", std::string(tint.label.c_str()));
    EXPECT_EQ(3, tint.internalType);
    EXPECT_EQ(7u, tint.internalIdentifier);
    EXPECT_FLOAT_EQ(0.75f, tint.value.scalar[2]);
    // 70 is also the output UID of the baked texture at index 2, so this input is one that alters
    // that output.
    EXPECT_EQ(1u, tint.alteredTexturesUID.count(70));
    ASSERT_EQ(1u, tint.componentLabels.size());
    EXPECT_EQ(1.0f, tint.maximum);
    const SubstanceInput& mode = material->GetInputs()[1];
    ASSERT_EQ(2u, mode.enumValues.size());
    EXPECT_EQ("five", std::string(mode.enumValues[1].text.c_str()));
    // The result is the position in enumValues, not the stored value.
    EXPECT_EQ(1, material->GetProceduralEnum("mode"));
    EXPECT_EQ(facts["cache_folder"].get<std::string>(), SubstanceCacheFolderName(material->GetHash()).c_str());
}

TEST_F(ProceduralFixtureTest, TexturesReadTheirFormatAndUploadOnlyBakedDataThatFits)
{
    LogEntryCapture log;
    ProceduralTexture* baked = Read<ProceduralTexture>(2);
    EXPECT_EQ(Facts(2)["format"].get<int>(), baked->GetProceduralFormat()) << "a stored 7 is read as 0";
    EXPECT_EQ(70u, baked->GetPackageOutputUID());
    EXPECT_EQ(2, baked->GetSettings().m_FilterMode);
    EXPECT_EQ(16u, baked->GetBakedData().size());
    EXPECT_EQ(2, baked->GetBakedParameters().width);
    baked->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(ProceduralTexture::kStateBaked, baked->GetState());
    ASSERT_EQ(1u, UploadsOf(baked->GetTextureID()).size());
    EXPECT_EQ(0x10, UploadsOf(baked->GetTextureID())[0].data[0]);
    // Has to be checked before the short texture is loaded, since that one logs into the same
    // capture.
    EXPECT_EQ(0u, log.Size()) << log.Describe();

    // Baked data of the wrong size is not uploaded: the texture stays a placeholder and one
    // message names it.
    ProceduralTexture* shortData = Read<ProceduralTexture>(3);
    shortData->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_FALSE(Facts(3)["baked_uploaded"].get<bool>());
    EXPECT_EQ(ProceduralTexture::kStatePlaceholder, shortData->GetState());
    EXPECT_EQ(1, log.Count("Procedural texture 'Short' has baked data that does not match its parameters")) << log.Describe();
}
