#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include "Platform/Defaults/UserDefaults.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/TextureHooks.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestScreenManager.h"
#include <algorithm>
#include <limits>

namespace
{
    using QualitySettingsTest = ObjectModelTest;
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

namespace
{
    struct AppliedCalls
    {
        std::vector<int> anisotropic;
        std::vector<std::pair<int, bool>> textureLimits;
        std::vector<float> lodBiases;
        std::vector<int> maximumLODs;
    };
    AppliedCalls gApplied;

    // Quality settings with recording hooks in place of textures, LOD groups and the screen,
    // and the stored preferences in a folder of their own.
    class QualityApplyTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            m_Folder = MakeTemporaryFolder("quality");
            ASSERT_FALSE(m_Folder.empty());
            UserDefaults::SetPathForTesting((m_Folder + "/UserDefaults.json").c_str());
            gApplied = AppliedCalls();
            GetTextureQualityHooks() = TextureQualityHooks{
                [](int mode) { gApplied.anisotropic.push_back(mode); },
                [](int limit, bool reload) { gApplied.textureLimits.push_back(std::make_pair(limit, reload)); }
            };
            GetLODGroupManagerHooks() = LODGroupManagerHooks{
                [](float bias) { gApplied.lodBiases.push_back(bias); },
                [](int level) { gApplied.maximumLODs.push_back(level); }
            };
            m_Screen = &InstallTestScreenManager();
            m_Screen->current = Resolution{ 1024, 768, 60 };
            m_Screen->fullScreen = true;
        }

        void TearDown() override
        {
            GetTextureQualityHooks() = TextureQualityHooks{};
            GetLODGroupManagerHooks() = LODGroupManagerHooks{};
            ReleaseScreenManager();
            UserDefaults::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
            ObjectModelTest::TearDown();
        }

        QualitySettings* MakeDefaults()
        {
            QualitySettings* quality = Create<QualitySettings>();
            quality->Reset();
            return quality;
        }

        std::string m_Folder;
        TestScreenManager* m_Screen = nullptr;
    };
}

TEST_F(QualityApplyTest, TheStoredPreferenceChoosesTheLevelOnLoad)
{
    const std::pair<int, int> cases[] = { { 99, 5 }, { -1, 0 }, { 2, 2 } };
    for (const auto& c : cases)
    {
        PlayerPrefs::SetInt("DurozGraphicsQuality", c.first);
        QualitySettings* quality = MakeDefaults();
        quality->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_EQ(c.second, quality->GetCurrentIndex()) << c.first;
    }
    // Without a preference the stored index stays, and the level is applied.
    UserDefaults::SetPathForTesting((m_Folder + "/Other.json").c_str());
    gApplied = AppliedCalls();
    QualitySettings* quality = MakeDefaults();
    quality->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(3, quality->GetCurrentIndex());
    EXPECT_EQ((std::vector<int>{ 1 }), gApplied.anisotropic);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{ { 0, true } }), gApplied.textureLimits);
    EXPECT_EQ((std::vector<float>{ 1.0f }), gApplied.lodBiases);
}

TEST_F(QualityApplyTest, AnEmptyLoadedListGetsGoodBeforeThePreference)
{
    PlayerPrefs::SetInt("DurozGraphicsQuality", 4);
    QualitySettings* quality = Create<QualitySettings>();
    quality->AwakeFromLoad(kAwakeLoadedOnMainThread);
    ASSERT_EQ(1u, quality->GetLevels().size());
    EXPECT_EQ("Good", quality->GetCurrent().name);
    EXPECT_EQ(0, quality->GetCurrentIndex());
}

TEST_F(QualityApplyTest, SettingTheIndexClampsSavesAndApplies)
{
    QualitySettings* quality = MakeDefaults();
    quality->SetCurrentIndex(-3, false);
    EXPECT_EQ(0, quality->GetCurrentIndex());
    EXPECT_EQ(0, PlayerPrefs::GetInt("DurozGraphicsQuality", 77));
    quality->SetCurrentIndex(5, false);
    PlayerPrefs::SetInt("DurozGraphicsQuality", 77);
    // On the last level an increase stays there and saves it again.
    quality->SetCurrentIndex(quality->GetCurrentIndex() + 1, true);
    EXPECT_EQ(5, quality->GetCurrentIndex());
    EXPECT_EQ(5, PlayerPrefs::GetInt("DurozGraphicsQuality", 77));
    EXPECT_EQ(0, (int)m_Screen->requests.size());
}

TEST_F(QualityApplyTest, TheScreenIsTouchedOnlyForExpensiveChangesThatDiffer)
{
    QualitySettings* quality = MakeDefaults();
    // Good to Fastest differs in vertical sync, but no expensive change is asked for; Fastest
    // and Fast share both values.
    quality->SetCurrentIndex(0, false);
    quality->SetCurrentIndex(1, true);
    EXPECT_TRUE(m_Screen->requests.empty());
    // Fast to Beautiful differs in both: only with expensive changes.
    quality->SetCurrentIndex(4, false);
    EXPECT_TRUE(m_Screen->requests.empty());
    quality->SetCurrentIndex(1, true);
    ASSERT_EQ(1u, m_Screen->requests.size());
    EXPECT_EQ((std::vector<int>{ 1024, 768, 1, 60 }), m_Screen->requests[0]);
    // Pending values win over current ones; full screen only for 1.
    const int pending[4] = { 640, -1, 2, -1 };
    std::copy(pending, pending + 4, m_Screen->pending);
    quality->SetCurrentIndex(4, true);
    ASSERT_EQ(2u, m_Screen->requests.size());
    EXPECT_EQ((std::vector<int>{ 640, 768, 0, 60 }), m_Screen->requests[1]);
}

TEST_F(QualityApplyTest, TheStrippedLevelRaisesTheMaximumLODWhilePlaying)
{
    QualitySettings* quality = MakeDefaults();
    quality->SetStrippedMaximumLODLevel(2);
    quality->ApplySettings(-1, false);
    EXPECT_EQ((std::vector<int>{ 2 }), gApplied.maximumLODs);
    quality->SetMaximumLODLevel(5);
    EXPECT_EQ((std::vector<int>{ 2, 5 }), gApplied.maximumLODs);
}

TEST_F(QualityApplyTest, SettersClampAndFollowUp)
{
    QualitySettings* quality = MakeDefaults();
    quality->SetShadowCascades(3);
    EXPECT_EQ(2, quality->GetCurrent().shadowCascades);
    quality->SetShadowProjection(4);
    EXPECT_EQ(1, quality->GetCurrent().shadowProjection);
    quality->SetShadowDistance(-5.0f);
    EXPECT_EQ(0.0f, quality->GetCurrentShadowDistance());
    quality->SetPixelLightCount(6);
    EXPECT_EQ(6, quality->GetCurrent().pixelLightCount);
    EXPECT_TRUE(gApplied.anisotropic.empty());

    const std::pair<int, int> antiAliasing[] = { { 3, 2 }, { 5, 4 }, { 9, 8 } };
    for (const auto& aa : antiAliasing)
    {
        quality->SetAntiAliasing(aa.first);
        EXPECT_EQ(aa.second, quality->GetCurrent().antiAliasing) << aa.first;
    }
    EXPECT_EQ(3u, m_Screen->requests.size());
    // An unchanged value runs nothing.
    quality->SetVSyncCount(quality->GetCurrent().vSyncCount);
    EXPECT_EQ(3u, m_Screen->requests.size());
    quality->SetAnisotropicFiltering(7);
    EXPECT_EQ(3, quality->GetCurrent().anisotropicTextures);
    EXPECT_EQ((std::vector<int>{ 3 }), gApplied.anisotropic);
    quality->SetMasterTextureLimit(2);
    EXPECT_EQ(2, gApplied.textureLimits.back().first);

    std::vector<core::string> names;
    quality->GetQualitySettingsNames(names);
    ASSERT_EQ(6u, names.size());
    EXPECT_EQ("Fantastic", names[5]);
}

TEST_F(QualitySettingsTest, ANaNShadowDistanceReadsZero)
{
    QualitySettings* quality = Create<QualitySettings>();
    QualitySetting level;
    level.shadowDistance = std::numeric_limits<float>::quiet_NaN();
    quality->GetLevels().push_back(level);
    quality->CheckConsistency();
    EXPECT_EQ(0.0f, quality->GetCurrentShadowDistance()) << "a stored NaN";
    quality->SetShadowDistance(12.0f);
    EXPECT_EQ(12.0f, quality->GetCurrentShadowDistance());
    quality->SetShadowDistance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.0f, quality->GetCurrentShadowDistance()) << "a NaN set";
}

// A manager made but neither reset nor loaded has no levels: nothing reads or writes outside
// the list (ASan would see it).
TEST_F(QualityApplyTest, AConstructedManagerSurvivesEveryReaderAndSetter)
{
    using Setter = void (*)(QualitySettings&);
    const Setter setters[] = {
        [](QualitySettings& q) { q.SetPixelLightCount(1); },
        [](QualitySettings& q) { q.SetShadowProjection(0); },
        [](QualitySettings& q) { q.SetShadowCascades(4); },
        [](QualitySettings& q) { q.SetShadowDistance(10.0f); },
        [](QualitySettings& q) { q.SetSoftVegetation(false); },
        [](QualitySettings& q) { q.SetVSyncCount(2); },
        [](QualitySettings& q) { q.SetAntiAliasing(4); },
        [](QualitySettings& q) { q.SetAnisotropicFiltering(2); },
        [](QualitySettings& q) { q.SetLODBias(0.5f); },
        [](QualitySettings& q) { q.SetMaximumLODLevel(1); },
        [](QualitySettings& q) { q.SetParticleRaycastBudget(8); },
        [](QualitySettings& q) { q.SetBlendWeights(1); },
        [](QualitySettings& q) { q.SetMasterTextureLimit(1); },
        [](QualitySettings& q) { q.SetCurrentIndex(4, true); },
        [](QualitySettings& q) { q.ApplySettings(2, true); },
    };
    for (size_t i = 0; i < sizeof(setters) / sizeof(setters[0]); i++)
    {
        QualitySettings* quality = Create<QualitySettings>();
        const QualitySettings& reader = *quality;
        EXPECT_EQ(40.0f, reader.GetCurrentShadowDistance()) << i << ": the Good level's value";
        EXPECT_EQ("Good", reader.GetCurrent().name) << i;
        std::vector<core::string> names;
        reader.GetQualitySettingsNames(names);
        EXPECT_TRUE(names.empty()) << i << ": reading adds no level";
        setters[i](*quality);
        ASSERT_EQ(1u, quality->GetLevels().size()) << i << ": a setter gives the list its Good level";
        EXPECT_EQ("Good", quality->GetLevels()[0].name) << i;
        EXPECT_EQ(0, quality->GetCurrentIndex()) << i;
    }
}
