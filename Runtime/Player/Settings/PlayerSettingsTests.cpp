#include <gtest/gtest.h>
#include <list>
#include "Runtime/Objects/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    typedef ObjectModelTest PlayerSettingsTest;

    // Offsets of fields in the stored form.
    enum
    {
        kTargetResolutionOffset = 16,
        kRenderingPathOffset = 64,
        kActiveColorSpaceOffset = 72,
        kStoredSize = 180
    };

    void SetStoredInt(dynamic_array<uint8_t>& bytes, size_t offset, int32_t value)
    {
        memcpy(bytes.data() + offset, &value, 4);
    }
}

TEST_F(PlayerSettingsTest, TheDefaultsAreStoredInTheirOrderAndAlignment)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    EXPECT_EQ("com.Company.ProductName", settings->iPhoneBundleIdentifier);
    EXPECT_EQ(4, settings->defaultScreenOrientation);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*settings, bytes);
    ASSERT_EQ((size_t)kStoredSize, bytes.size());
    int32_t value = 0;
    memcpy(&value, bytes.data() + 4, 4);
    EXPECT_EQ(4, value) << "defaultScreenOrientation follows the aligned first bool";
    memcpy(&value, bytes.data() + 48, 4);
    EXPECT_EQ(1024, value) << "defaultScreenWidth follows the cursor reference and hotspot";
    memcpy(&value, bytes.data() + 148, 4);
    EXPECT_EQ(23, value) << "the bundle identifier follows the aligned aspect ratios";
}

TEST_F(PlayerSettingsTest, OldTargetResolutionsAreConvertedAsTheyAreRead)
{
    const std::pair<int, int> conversions[] = { { 1, 6 }, { 2, 0 }, { 5, 5 }, { 0, 0 } };
    for (const auto& conversion : conversions)
    {
        PlayerSettings* settings = Create<PlayerSettings>();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(*settings, bytes);
        SetStoredInt(bytes, kTargetResolutionOffset, conversion.first);
        ReadObjectFromBuffer(*settings, bytes);
        EXPECT_EQ(conversion.second, settings->targetResolution) << conversion.first;
    }
}

TEST_F(PlayerSettingsTest, WritingLeavesAnOldTargetResolutionAsItIs)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->targetResolution = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*settings, bytes);
    EXPECT_EQ(1, settings->targetResolution);
}

TEST_F(PlayerSettingsTest, TheConsistencyCheckClampsRenderingPathAndColorSpace)
{
    struct Case
    {
        int renderingPath, colorSpace, expectedPath, expectedSpace;
    };
    const Case cases[] = { { 5, 3, 2, 1 }, { -3, -1, 0, 0 }, { 1, 1, 1, 1 } };
    for (const Case& c : cases)
    {
        PlayerSettings* settings = Create<PlayerSettings>();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(*settings, bytes);
        SetStoredInt(bytes, kRenderingPathOffset, c.renderingPath);
        SetStoredInt(bytes, kActiveColorSpaceOffset, c.colorSpace);
        ReadObjectFromBuffer(*settings, bytes);
        EXPECT_EQ(c.renderingPath, settings->m_RenderingPath);
        settings->CheckConsistency();
        EXPECT_EQ(c.expectedPath, settings->m_RenderingPath);
        EXPECT_EQ(c.expectedSpace, settings->m_ActiveColorSpace);
    }
}

TEST_F(PlayerSettingsTest, TheOldWebScreenSizeNamesAreRegisteredAsRenames)
{
    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree> > oldNames;
    ASSERT_TRUE(GetFieldRenames("PlayerSettings", "defaultScreenWidthWeb", oldNames));
    EXPECT_EQ("defaultWebScreenWidth", oldNames.front());
    oldNames.clear();
    ASSERT_TRUE(GetFieldRenames("PlayerSettings", "defaultScreenHeightWeb", oldNames));
    EXPECT_EQ("defaultWebScreenHeight", oldNames.front());
}

TEST_F(PlayerSettingsTest, TheTypeTreeNamesFieldsWithSpacesAndTheHotspotFlag)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ(3, tree.m_Version);
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "Override IPod Music"));
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "m_SupportedAspectRatios.16:10"));
    const TypeTree* hotspot = FindTypeTreeByPath(tree, "cursorHotspot");
    ASSERT_NE(nullptr, hotspot);
    EXPECT_EQ("Vector2f", hotspot->m_Type);
    EXPECT_EQ(0x200000, hotspot->m_MetaFlag & 0x200000);
    EXPECT_EQ("PPtr<Texture2D>", FindTypeTreeByPath(tree, "defaultCursor")->m_Type);
}

TEST_F(PlayerSettingsTest, GraphicsSettingsKeepTheirShadersOnReset)
{
    GraphicsSettings* graphics = Create<GraphicsSettings>();
    Shader* shader = Create<Shader>();
    graphics->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(shader));
    graphics->Reset();
    ASSERT_EQ(1u, graphics->m_AlwaysIncludedShaders.size());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*graphics, bytes);
    ASSERT_EQ(12u, bytes.size());
    GraphicsSettings* copy = Create<GraphicsSettings>();
    ReadObjectFromBuffer(*copy, bytes);
    ASSERT_EQ(1u, copy->m_AlwaysIncludedShaders.size());
    EXPECT_EQ(shader, (Shader*)copy->m_AlwaysIncludedShaders[0]);
}
