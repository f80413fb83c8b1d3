/*
 * Checks the tag, layer and sorting layer lookups by reading hand-built byte buffers into a
 * TagManager and comparing names, numbers, logs and written bytes. StoredTagManager builds a
 * buffer in the field order of TagManager::Transfer and serves both as input and as expected
 * output. The tag and layer tables outlive each manager, so the fixture restores the defaults
 * before and after a test. Its manager stays out of the global slot until a test puts it there.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    struct SortingLayerRow
    {
        std::string name;
        uint32_t userID;
        uint32_t uniqueID;
    };

    // tags, then the 32 layers (index -> name), then the sorting layers.
    StoredBytes StoredTagManager(const std::vector<std::string>& tags, const std::vector<std::pair<int, std::string>>& layers,
                                 const std::vector<SortingLayerRow>& sorting)
    {
        // The tags and the sorting layers are preceded by a count, the layers are not: they are 32
        // separate fields, so an unnamed layer still needs its empty string.
        StoredBytes bytes;
        bytes.Int((int32_t)tags.size());
        for (const std::string& tag : tags)
            bytes.String(tag);
        for (int layer = 0; layer < 32; layer++)
        {
            std::string name;
            for (const auto& named : layers)
            {
                if (named.first == layer)
                    name = named.second;
            }
            bytes.String(name);
        }
        bytes.Int((int32_t)sorting.size());
        for (const SortingLayerRow& row : sorting)
            bytes.String(row.name).Int((int32_t)row.userID).Int((int32_t)row.uniqueID);
        return bytes;
    }

    class TagManagerTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            RegisterDefaultTagsAndLayers();
            m_Manager = Create<TagManager>();
        }
        void TearDown() override
        {
            ObjectModelTest::TearDown();
            // Project tags and user layers read by a test would otherwise stay in the shared
            // tables for whichever test runs next.
            RegisterDefaultTagsAndLayers();
        }

        void Read(const StoredBytes& bytes) { ReadObjectFromBuffer(*m_Manager, bytes.Array()); }

        TagManager* m_Manager = nullptr;
    };
}

TEST_F(TagManagerTest, DefaultTagsAndLayersAreKnownByNameAndNumber)
{
    const std::pair<int, const char*> tags[] = { { 0, "Untagged" }, { 1, "Respawn" }, { 2, "Finish" }, { 3, "EditorOnly" }, { 5, "MainCamera" }, { 6, "Player" }, { 7, "GameController" } };
    for (const auto& tag : tags)
    {
        EXPECT_EQ(tag.first, TagManager::StringToTag(tag.second));
        EXPECT_EQ(tag.second, TagManager::TagToString(tag.first));
    }
    EXPECT_EQ("", TagManager::TagToString(4));
    EXPECT_EQ(-1, TagManager::StringToTag("Enemy"));

    const std::pair<int, const char*> layers[] = { { 0, "Default" }, { 1, "TransparentFX" }, { 2, "Ignore Raycast" }, { 4, "Water" }, { 5, "UI" } };
    for (const auto& layer : layers)
    {
        EXPECT_EQ(layer.first, TagManager::StringToLayer(layer.second));
        EXPECT_EQ(layer.second, TagManager::LayerToString(layer.first));
    }
    // 3 and 31 are valid but unnamed layers; only numbers outside 0 to 31 log an error.
    EXPECT_EQ("", TagManager::LayerToString(3));
    EXPECT_EQ("", TagManager::LayerToString(31));
    EXPECT_EQ(-1, TagManager::StringToLayer("Ground"));
}

TEST_F(TagManagerTest, ALayerNumberOutOfRangeIsAnErrorAndUnnamed)
{
    for (int layer : { 32, 100, -1 })
    {
        // Created anew for each number, so that an error logged for one cannot satisfy the check
        // for the next.
        ScopedLogCapture log;
        EXPECT_EQ("", TagManager::LayerToString(layer));
        EXPECT_TRUE(log.Contains("Layer index out of bounds")) << layer;
    }
}

TEST_F(TagManagerTest, StoredDataAddsProjectTagsAndUserLayersButNotBuiltinLayerNames)
{
    // Tags are numbered by position, so Enemy gets 20000 and Pickup 20001. Layer 2 lies below
    // kBuiltinLayerCount, so Renamed is dropped, while 8 and 31 are the first and last user
    // layers.
    Read(StoredTagManager({ "Enemy", "Pickup", "" }, { { 2, "Renamed" }, { 8, "Ground" }, { 31, "Top" } }, { { "Default", 0, 0 } }));
    EXPECT_EQ(20000, TagManager::StringToTag("Enemy"));
    EXPECT_EQ(20001, TagManager::StringToTag("Pickup"));
    EXPECT_EQ("Pickup", TagManager::TagToString(20001));
    EXPECT_EQ(0, TagManager::StringToTag("Untagged"));
    EXPECT_EQ("Ignore Raycast", TagManager::LayerToString(2));
    EXPECT_EQ(-1, TagManager::StringToLayer("Renamed"));
    EXPECT_EQ(8, TagManager::StringToLayer("Ground"));
    EXPECT_EQ(31, TagManager::StringToLayer("Top"));
}

TEST_F(TagManagerTest, WritingStoresTheProjectTagsWithOneTrailingEmptyName)
{
    // This input has no trailing empty name, so the one expected below has to come from the
    // writer.
    Read(StoredTagManager({ "Enemy", "Pickup" }, { { 8, "Ground" } }, { { "Default", 0, 0 }, { "Front", 3, 77 } }));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*m_Manager, written);

    // The built-in layer names were blank in the input; they appear here because writing takes
    // them from the tables, where the defaults were registered.
    StoredBytes expected = StoredTagManager({ "Enemy", "Pickup", "" },
                                            { { 0, "Default" }, { 1, "TransparentFX" }, { 2, "Ignore Raycast" }, { 4, "Water" }, { 5, "UI" }, { 8, "Ground" } },
                                            { { "Default", 0, 0 }, { "Front", 3, 77 } });
    // A fatal check, since memcmp over written.size() bytes would read past a shorter expected
    // buffer.
    ASSERT_EQ(expected.Bytes().size(), written.size());
    EXPECT_EQ(0, memcmp(expected.Bytes().data(), written.data(), written.size()));

    // Read back, the trailing empty name is not doubled.
    Read(expected);
    WriteObjectToBuffer(*m_Manager, written);
    ASSERT_EQ(expected.Bytes().size(), written.size());
    EXPECT_EQ(0, memcmp(expected.Bytes().data(), written.data(), written.size()));
}

TEST_F(TagManagerTest, SortingLayerIndicesCountFromTheDefaultLayer)
{
    // Default is at position 1, so a relative index is the position minus 1: Back is -1 and Front
    // is 1.
    Read(StoredTagManager({ "" }, {}, { { "Back", 5, 50 }, { "Default", 0, 0 }, { "Front", 7, 70 } }));
    EXPECT_EQ(1, m_Manager->GetDefaultSortingLayerIndex());
    EXPECT_EQ("Back", m_Manager->GetSortingLayerName(-1));
    EXPECT_EQ("Default", m_Manager->GetSortingLayerName(0));
    EXPECT_EQ("Front", m_Manager->GetSortingLayerName(1));
    // 2 + 1 is 3, the number of entries, so it is just past the end; -2 + 1 below is just before
    // the start.
    EXPECT_EQ("", m_Manager->GetSortingLayerName(2));
    EXPECT_EQ(7u, m_Manager->GetSortingLayerUserID(1));
    EXPECT_EQ(0u, m_Manager->GetSortingLayerUserID(-2));
    EXPECT_EQ(-1, m_Manager->GetSortingLayerIndexFromUniqueID(50));
    EXPECT_EQ(0, m_Manager->GetSortingLayerIndexFromUniqueID(0));
    EXPECT_EQ(0, m_Manager->GetSortingLayerIndexFromUniqueID(999));
    EXPECT_EQ(70u, m_Manager->GetSortingLayerUniqueIDFromUserID(7));
    EXPECT_EQ(0u, m_Manager->GetSortingLayerUniqueIDFromUserID(9));
    EXPECT_EQ(1, m_Manager->GetSortingLayerIndexFromName("Front"));
    // Names must match in full; a prefix counts as unknown and gives the default.
    EXPECT_EQ(0, m_Manager->GetSortingLayerIndexFromName("Fron"));
    EXPECT_EQ(0, m_Manager->GetSortingLayerIndexFromName(""));
}

TEST_F(TagManagerTest, StoredSortingLayersWithoutTheDefaultGetOneInFront)
{
    Read(StoredTagManager({ "" }, {}, { { "Back", 5, 50 }, { "Front", 7, 70 } }));
    // Two entries stored, three kept: the added default takes position 0 and Back moves to
    // relative index 1.
    ASSERT_EQ(3u, m_Manager->GetSortingLayers().size());
    EXPECT_EQ("Default", m_Manager->GetSortingLayerName(0));
    EXPECT_EQ(0u, m_Manager->GetSortingLayers()[0].userID);
    EXPECT_EQ("Back", m_Manager->GetSortingLayerName(1));
}

TEST_F(TagManagerTest, DuplicateRegistrationsAreLoggedAndKeepTheFirstMapping)
{
    ScopedLogCapture log;
    // Player is already mapped to 6 and stays there, but number 9 is free and takes the name, so
    // TagToString(9) gives Player below.
    RegisterTag(9, "Player");
    // The reverse case: the name Camera2 is new, but number 5 already belongs to MainCamera, so
    // only the message about the number is logged.
    RegisterTag(5, "Camera2");
    RegisterLayer(1, "Other");
    EXPECT_TRUE(log.Contains("Default GameObject Tag: Player already registered"));
    EXPECT_TRUE(log.Contains("Default GameObject Tag for name: Camera2 already registered"));
    EXPECT_TRUE(log.Contains("Default GameObject BitMask for name: Other already registered"));
    EXPECT_EQ(6, TagManager::StringToTag("Player"));
    EXPECT_EQ("Player", TagManager::TagToString(9));
    EXPECT_EQ("MainCamera", TagManager::TagToString(5));
    EXPECT_EQ("TransparentFX", TagManager::LayerToString(1));
}

TEST_F(TagManagerTest, TheTypeTreeNamesTheStoredFields)
{
    TypeTree tree;
    GenerateTypeTree(*m_Manager, tree);
    EXPECT_EQ("TagManager", tree.m_Type);
    // tags, 32 layer fields and m_SortingLayers make 34; a layer's child index is therefore its
    // number plus 1.
    ASSERT_EQ(34u, tree.m_Children.size());
    std::vector<const TypeTree*> children;
    for (const TypeTree& child : tree.m_Children)
        children.push_back(&child);
    EXPECT_EQ("tags", children[0]->m_Name);
    EXPECT_EQ("vector", children[0]->m_Type);
    EXPECT_EQ(0x800, children[0]->m_MetaFlag & 0x800);
    EXPECT_EQ("Builtin Layer 0", children[1]->m_Name);
    EXPECT_EQ(0x10, children[1]->m_MetaFlag & 0x10);
    EXPECT_EQ("Builtin Layer 7", children[8]->m_Name);
    EXPECT_EQ("User Layer 8", children[9]->m_Name);
    EXPECT_EQ(0, children[9]->m_MetaFlag & 0x10);
    EXPECT_EQ("User Layer 31", children[32]->m_Name);
    EXPECT_EQ("m_SortingLayers", children[33]->m_Name);
    const TypeTree* entry = FindTypeTreeByPath(tree, "m_SortingLayers.Array.data");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("SortingLayerEntry", entry->m_Type);
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "m_SortingLayers.Array.data.uniqueID"));
}

TEST_F(TagManagerTest, TheManagerInSlotTwoIsTheTagManager)
{
    // SetUp created a manager, but creation alone does not put it in the slot.
    EXPECT_EQ(nullptr, GetTagManagerPtr());
    SetManagerPtrInContext(ManagerContext::kTagManager, m_Manager);
    EXPECT_EQ(m_Manager, GetTagManagerPtr());
    EXPECT_TRUE(m_Manager->HasClassProperty());
    DestroySingleObject(m_Manager);
    EXPECT_EQ(nullptr, GetTagManagerPtr());
}
