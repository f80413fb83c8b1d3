#include <gtest/gtest.h>
#include "Runtime/Objects/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    typedef ObjectModelTest QualitySettingsTest;
}

TEST_F(QualitySettingsTest, ResetGivesTheSixLevelsWithGoodCurrent)
{
    QualitySettings* quality = Create<QualitySettings>();
    EXPECT_TRUE(quality->GetLevels().empty());
    quality->Reset();
    ASSERT_EQ(6u, quality->GetLevels().size());
    const char* names[] = { "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" };
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(names[i], quality->GetLevels()[i].name);
    EXPECT_EQ(3, quality->GetCurrentIndex());
    EXPECT_EQ(40.0f, quality->GetCurrent().shadowDistance);
    EXPECT_EQ(4096, quality->GetLevels()[5].particleRaycastBudget);
    EXPECT_TRUE(quality->GetLevels()[3].softVegetation);
    EXPECT_EQ("Fastest", QualitySetting().name);
}

TEST_F(QualitySettingsTest, TheConsistencyCheckClampsEveryLevel)
{
    QualitySettings* quality = Create<QualitySettings>();
    QualitySetting level;
    level.pixelLightCount = -2;
    level.shadows = 5;
    level.shadowCascades = 3;
    level.blendWeights = 9;
    level.antiAliasing = 5;
    level.shadowDistance = -1.0f;
    level.textureQuality = 11;
    level.vSyncCount = 3;
    level.lodBias = -0.5f;
    level.maximumLODLevel = 8;
    level.particleRaycastBudget = -7;
    quality->GetLevels().push_back(level);
    quality->CheckConsistency();
    const QualitySetting& checked = quality->GetLevels()[0];
    EXPECT_EQ(0, checked.pixelLightCount);
    EXPECT_EQ(2, checked.shadows);
    EXPECT_EQ(2, checked.shadowCascades);
    EXPECT_EQ(4, checked.blendWeights);
    EXPECT_EQ(4, checked.antiAliasing);
    EXPECT_EQ(0.0f, checked.shadowDistance);
    EXPECT_EQ(10, checked.textureQuality);
    EXPECT_EQ(2, checked.vSyncCount);
    EXPECT_EQ(0.0f, checked.lodBias);
    EXPECT_EQ(7, checked.maximumLODLevel);
    EXPECT_EQ(-7, checked.particleRaycastBudget);

    const std::pair<int, int> antiAliasing[] = { { 1, 0 }, { 3, 2 }, { 7, 4 }, { 9, 8 } };
    for (const auto& aa : antiAliasing)
    {
        quality->GetLevels()[0].antiAliasing = aa.first;
        quality->CheckConsistency();
        EXPECT_EQ(aa.second, quality->GetLevels()[0].antiAliasing) << aa.first;
    }
}

TEST_F(QualitySettingsTest, AnEmptyListGetsOneGoodLevel)
{
    QualitySettings* quality = Create<QualitySettings>();
    quality->CheckConsistency();
    ASSERT_EQ(1u, quality->GetLevels().size());
    EXPECT_EQ("Good", quality->GetCurrent().name);
    EXPECT_EQ(256, quality->GetCurrent().particleRaycastBudget);
    EXPECT_EQ(0, quality->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, TheStoredFormPutsTheFlagsBeforeTheVSyncCount)
{
    QualitySettings* quality = Create<QualitySettings>();
    quality->Reset();
    quality->GetLevels().resize(1);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*quality, written);
    StoredBytes expected;
    expected.Int(3).Int(1).String("Fastest").Int(0).Int(0).Int(0).Int(1).Int(1).Float(15.0f).Int(1).Int(1).Int(0).Int(0);
    expected.Bool(false).Bool(false).Align().Int(0).Float(0.3f).Int(0).Int(4).Int(0);
    EXPECT_TRUE(expected.Equals(written));

    TypeTree tree;
    GenerateTypeTree(*quality, tree);
    EXPECT_EQ(5, tree.m_Version);
    const TypeTree* vegetation = FindTypeTreeByPath(tree, "m_QualitySettings.Array.data.softVegetation");
    ASSERT_NE(nullptr, vegetation);
    EXPECT_EQ(2049, vegetation->m_MetaFlag & 0xFFF);
}
