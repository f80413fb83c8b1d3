/*
 * Feeds hand-built bytes to a build settings object and checks what it answers afterwards.
 * StoredBuildSettings makes the bytes, ReadObjectFromBuffer fills the object from them, and
 * AwakeFromLoad follows in the tests that query levels or class hashes. The write-back test leaves
 * AwakeFromLoad out and compares the bytes alone.
 */
#include <gtest/gtest.h>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    using BuildSettingsTest = ObjectModelTest;

    // The order of the calls is the stored layout: level count and paths, three flags, padding,
    // the version text, then the hash count and its pairs of class ID and hash.
    StoredBytes StoredBuildSettings(const std::vector<std::string>& levels, const std::vector<std::pair<int, uint32_t>>& hashes)
    {
        StoredBytes bytes;
        bytes.Int((int32_t)levels.size());
        for (const std::string& level : levels)
            bytes.String(level);
        bytes.Bool(true).Bool(false).Bool(true).Align().String("4.5.4p2");
        bytes.Int((int32_t)hashes.size());
        for (const auto& hash : hashes)
            bytes.Int(hash.first).Int((int32_t)hash.second);
        return bytes;
    }
}

TEST_F(BuildSettingsTest, LevelsGetTheirFileNamesAndAreFoundByName)
{
    BuildSettings* build = Create<BuildSettings>();
    ReadObjectFromBuffer(*build, StoredBuildSettings({ "Assets/Scenes/Title.duroz", "Assets/Scenes/Town.duroz" }, { { 1, 11 }, { 4, 44 }, { 114, 1140 } }).Array());
    build->AwakeFromLoad(kAwakeLoadedOnMainThread);

    EXPECT_EQ(2, build->GetLevelCount());
    EXPECT_EQ("mainData", build->GetLevelPathName(0));
    EXPECT_EQ("level0", build->GetLevelPathName(1));
    // Index 2 equals the level count and -1 lies below the range; both give an empty name.
    EXPECT_EQ("", build->GetLevelPathName(2));
    EXPECT_EQ("", build->GetLevelPathName(-1));
    // The lookup ignores case and takes the bare file name: "town" finds Assets/Scenes/Town.duroz,
    // while the folder name "Scenes" matches nothing.
    EXPECT_EQ(1, build->GetLevelIndex("town"));
    EXPECT_EQ(0, build->GetLevelIndex("TITLE"));
    EXPECT_EQ(-1, build->GetLevelIndex("Scenes"));
    EXPECT_EQ("Town", build->GetLevelName(1));
    EXPECT_EQ("", build->GetLevelName(2));
    EXPECT_TRUE(build->enableDynamicBatching);
    EXPECT_FALSE(build->isDebugBuild);
    EXPECT_EQ(1140u, build->GetClassHash(114));
    EXPECT_EQ(11u, build->GetClassHash(1));
    EXPECT_EQ(0u, build->GetClassHash(5));
    EXPECT_NE(Create<BuildSettings>()->GetVersionNumber(), build->GetVersionNumber()) << "the version is packed again after loading";
}

TEST_F(BuildSettingsTest, WithoutScenesThereIsOneLevelInMainData)
{
    BuildSettings* build = Create<BuildSettings>();
    ReadObjectFromBuffer(*build, StoredBuildSettings({}, {}).Array());
    build->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(1, build->GetLevelCount());
    EXPECT_EQ("mainData", build->GetLevelPathName(0));
    EXPECT_EQ("", build->GetLevelName(0));
}

TEST_F(BuildSettingsTest, TheStoredFormIsWrittenBackUnchanged)
{
    // One level and one hash more than none would do, but two levels also fix their order in the
    // output.
    StoredBytes stored = StoredBuildSettings({ "A.duroz", "B.duroz" }, { { 2, 7 } });
    BuildSettings* build = Create<BuildSettings>();
    ReadObjectFromBuffer(*build, stored.Array());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*build, written);
    EXPECT_TRUE(stored.Equals(written));
}

TEST_F(BuildSettingsTest, ClassHashesStoredOutOfOrderAreStillFound)
{
    BuildSettings* build = Create<BuildSettings>();
    // The IDs come as 114, 4, 1, 20, so a search that trusted the stored order could miss some.
    // The absent ID 5 must still give 0.
    ReadObjectFromBuffer(*build, StoredBuildSettings({ "A.duroz" }, { { 114, 1140 }, { 4, 44 }, { 1, 11 }, { 20, 200 } }).Array());
    build->AwakeFromLoad(kAwakeLoadedOnMainThread);
    const int classIDs[] = { 1, 4, 20, 114 };
    const uint32_t hashes[] = { 11, 44, 200, 1140 };
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(hashes[i], build->GetClassHash(classIDs[i])) << classIDs[i];
    EXPECT_EQ(0u, build->GetClassHash(5));
}
