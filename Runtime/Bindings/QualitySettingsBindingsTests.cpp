/*
 * Checks the quality settings calls by running static methods of the managed class SettingsCalls
 * and comparing what they return with the native state. The fixture replaces the settings manager,
 * the LOD and texture hooks, the screen manager and the preferences path, so that each effect of a
 * call can be observed and undone. Most tests install two levels, call a setter from managed code,
 * then look at the returned value, the recorded LOD biases, the screen requests or the stored
 * index. The last one covers an empty level list and a missing manager.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Defaults/UserDefaults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TextureHooks.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestScreenManager.h"

namespace
{
    // At namespace scope so that the hook's lambda can append to it without capturing anything.
    // SetUp clears it, and tests clear it again just before the step they measure.
    std::vector<float> gLODBiases;

    // Quality settings of the test's own in the process's slot, the LOD system and the screen
    // recorded, and the stored preferences in a folder of their own.
    class QualitySettingsBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // The base fixture may skip or fail, and a return from its SetUp does not stop this
            // one, so the state is tested here.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Folder = MakeTemporaryFolder("qualitybindings");
            ASSERT_FALSE(m_Folder.empty());
            // The selected level is written to the preferences, so the path has to be redirected
            // before any test changes a level.
            UserDefaults::SetPathForTesting((m_Folder + "/UserDefaults.json").c_str());
            gLODBiases.clear();
            m_LODHooks = GetLODGroupManagerHooks();
            // The first hook records every bias that is applied; the second does nothing. The
            // former hooks are saved one line earlier for TearDown.
            GetLODGroupManagerHooks() = LODGroupManagerHooks{ [](float bias) { gLODBiases.push_back(bias); }, [](int) {} };
            m_TextureHooks = GetTextureQualityHooks();
            GetTextureQualityHooks() = TextureQualityHooks{};
            m_Screen = &InstallTestScreenManager();
            // A known current resolution, which the antialiasing test expects to find again in the
            // screen request.
            m_Screen->current = Resolution{ 800, 600, 60 };
            m_Previous = GetManagerFromContext(ManagerContext::kQualitySettings);
            m_PreviousFrames = GetGfxDevice().GetMaxBufferedFrames();
        }
        // Puts back the shared state that SetUp and the tests replaced. The preferences are reset
        // before their folder is removed, and the base fixture is taken down last.
        void TearDown() override
        {
            GetGfxDevice().SetMaxBufferedFrames(m_PreviousFrames);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Previous);
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            GetLODGroupManagerHooks() = m_LODHooks;
            GetTextureQualityHooks() = m_TextureHooks;
            ReleaseScreenManager();
            UserDefaults::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
            ScriptBehaviourTest::TearDown();
        }

        // "Low" without antialiasing or vertical sync, then "High" with both.
        QualitySettings* InstallTwoLevels()
        {
            // The levels differ in antialiasing, vertical sync and LOD bias, so a switch between
            // them is visible. Everything not set here keeps the default of QualitySetting, such
            // as a LOD bias of 0.3 for "Low".
            QualitySettings* quality = Make<QualitySettings>();
            QualitySetting low;
            low.name = "Low";
            QualitySetting high;
            high.name = "High";
            high.antiAliasing = 2;
            high.vSyncCount = 1;
            high.lodBias = 2.0f;
            quality->GetLevels().push_back(low);
            quality->GetLevels().push_back(high);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            return quality;
        }

        static int Int(const char* method, void** arguments = nullptr, int count = 0)
        {
            MonoObject* boxed = CallTestStatic("SettingsCalls", method, arguments, count);
            EXPECT_NE(nullptr, boxed) << method;
            // A missing result is reported by the expectation above, and -1000, which no test
            // expects, makes the caller's comparison fail too instead of dereferencing null.
            return boxed != nullptr ? *(int*)mono_object_unbox(boxed) : -1000;
        }
        static int IntOf(const char* method, int value)
        {
            // Mono takes value type arguments by address; the parameter lives until the call has
            // returned.
            void* arguments[1] = { &value };
            return Int(method, arguments, 1);
        }
        static std::string Text(const char* method) { return ToText(CallTestStatic("SettingsCalls", method, nullptr, 0)); }
        // The default of -77 is no valid index, so a level that was never stored cannot pass for
        // level 0.
        static int StoredIndex() { return PlayerPrefs::GetInt("DurozGraphicsQuality", -77); }

        std::string m_Folder;
        TestScreenManager* m_Screen = nullptr;
        Object* m_Previous = nullptr;
        int m_PreviousFrames = 0;
        LODGroupManagerHooks m_LODHooks;
        TextureQualityHooks m_TextureHooks;
    };
}

TEST_F(QualitySettingsBindingsTest, TheLevelIsClampedStoredAndChangedWithTheExpensiveChangesAsAsked)
{
    InstallTwoLevels();
    EXPECT_EQ("Low,High", Text("Names"));
    // With two levels, -5 is clamped to 0 and 100 to 1, and the stored value is the clamped one.
    EXPECT_EQ(0, IntOf("LevelAfterSetting", -5));
    EXPECT_EQ(0, StoredIndex());
    EXPECT_EQ(1, IntOf("LevelAfterSetting", 100));
    EXPECT_EQ(1, StoredIndex()) << "the index selected, not the one asked for";
    ASSERT_EQ(1u, m_Screen->requests.size()) << "the one-argument form applies the expensive changes";

    // Down from 1 to 0 and up to 1 again. The level does change, yet the count of screen requests
    // stays at 1.
    EXPECT_EQ(0, Int("LevelAfterDecrease"));
    EXPECT_EQ(1, Int("LevelAfterIncrease"));
    EXPECT_EQ(1u, m_Screen->requests.size()) << "stepping applies no expensive change";
    EXPECT_EQ(1, StoredIndex());

    EXPECT_EQ(0, IntOf("LevelAfterCurrentLevel", 0));
    EXPECT_EQ(2u, m_Screen->requests.size()) << "setting currentLevel applies the expensive changes";
    gLODBiases.clear();
    EXPECT_EQ(0, Int("LevelAfterDecrease"));
    // The step asks for -1 and lands on 0 again. The single 0.3 is the bias of "Low"; "High" would
    // have recorded 2.
    EXPECT_EQ((std::vector<float>{ 0.3f }), gLODBiases) << "on level 0 the level is applied again";
    EXPECT_EQ(0, StoredIndex());
}

TEST_F(QualitySettingsBindingsTest, SettersClampTheCurrentLevelsFields)
{
    QualitySettings* quality = InstallTwoLevels();
    // Pairs of the value asked for and the value kept: 3 falls to 2, 7 falls to 4, and 0 and -2
    // rise to 1. The last pair leaves 4 in the level for the check at the end of the test.
    const std::pair<int, int> cascades[] = { { 3, 2 }, { 7, 4 }, { 0, 1 }, { -2, 1 }, { 4, 4 } };
    for (const auto& c : cascades)
        EXPECT_EQ(c.second, IntOf("CascadesAfter", c.first)) << c.first;
    // The projection is held between 0 and 1, so 5 becomes 1 and -1 becomes 0.
    const std::pair<int, int> projections[] = { { 5, 1 }, { -1, 0 }, { 0, 0 } };
    for (const auto& p : projections)
        EXPECT_EQ(p.second, IntOf("ProjectionAfter", p.first)) << p.first;
    float distance = -1.0f;
    void* arguments[1] = { &distance };
    MonoObject* boxed = CallTestStatic("SettingsCalls", "DistanceAfter", arguments, 1);
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(0.0f, *(float*)mono_object_unbox(boxed));
    EXPECT_EQ(4, quality->GetLevels()[0].shadowCascades) << "the current level holds them";
    EXPECT_EQ(1, quality->GetLevels()[1].shadowCascades) << "the other level is untouched";
}

TEST_F(QualitySettingsBindingsTest, QueuedFramesGoToTheDeviceClampedToMinusOneToTen)
{
    const std::pair<int, int> cases[] = { { 50, 10 }, { -7, -1 }, { 3, 3 }, { -1, -1 } };
    for (const auto& c : cases)
    {
        // Compares the managed answer and then the device itself, so a getter that merely echoed
        // its argument would not pass.
        EXPECT_EQ(c.second, IntOf("QueuedFramesAfter", c.first)) << c.first;
        EXPECT_EQ(c.second, GetGfxDevice().GetMaxBufferedFrames()) << c.first;
    }
}

TEST_F(QualitySettingsBindingsTest, OnlyChangedValuesAreApplied)
{
    InstallTwoLevels();
    // Differs from the 0.3 of "Low", so the first call is a change and the second, with the same
    // value, is not.
    float bias = 1.0f;
    void* arguments[1] = { &bias };
    gLODBiases.clear();
    CallTestStatic("SettingsCalls", "SetLodBias", arguments, 1);
    EXPECT_EQ((std::vector<float>{ 1.0f }), gLODBiases) << "a changed bias is applied";
    CallTestStatic("SettingsCalls", "SetLodBias", arguments, 1);
    EXPECT_EQ(1u, gLODBiases.size()) << "an unchanged one applies nothing";

    // "Low" already has 0 samples, so this call must leave the screen alone; the 4 below is the
    // first real change.
    int samples = 0;
    arguments[0] = &samples;
    CallTestStatic("SettingsCalls", "SetAntiAliasing", arguments, 1);
    EXPECT_TRUE(m_Screen->requests.empty()) << "unchanged";
    samples = 4;
    CallTestStatic("SettingsCalls", "SetAntiAliasing", arguments, 1);
    ASSERT_EQ(1u, m_Screen->requests.size()) << "a changed antialiasing asks the screen again";
    // 800, 600 and 60 are the current resolution from SetUp, so the new request keeps the size and
    // refresh rate.
    EXPECT_EQ((std::vector<int>{ 800, 600, 0, 60 }), m_Screen->requests[0]);
    EXPECT_EQ(1u, gLODBiases.size()) << "the cheap settings are not applied for it";
}

TEST_F(QualitySettingsBindingsTest, TheActiveColourSpaceIsGammaWithoutSRGBAndTheDesiredOneIsThePlayers)
{
    PlayerSettings* player = Make<PlayerSettings>();
    player->m_ActiveColorSpace = 1;
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, player);
    const bool previous = GetGraphicsCaps().hasSRGBReadWrite;
    GetGraphicsCaps().hasSRGBReadWrite = false;
    // The text holds the active colour space first and the desired one second. Without sRGB
    // support the active one stays 0 while the desired one follows the player settings, here 1 and
    // then 0.
    EXPECT_EQ("0|1", Text("ColorSpaces"));
    player->m_ActiveColorSpace = 0;
    EXPECT_EQ("0|0", Text("ColorSpaces"));
    // The capabilities are shared by the whole process, so the saved value has to go back for
    // later tests.
    GetGraphicsCaps().hasSRGBReadWrite = previous;
}

// No levels at all, as a settings file may hold: nothing reads outside the list and the "Good"
// values answer, before and after the level loads.
TEST_F(QualitySettingsBindingsTest, WithoutLevelsEveryGetterAnswersAndEverySetterReturns)
{
    QualitySettings* quality = Make<QualitySettings>();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    // Everything after the first value of the text, which is expected to be the same before and
    // after loading. The first value is added at each comparison: 0 before and 1 after.
    const std::string good = "|0|2|1|2|40|0|1|1|0|256|True|1|0|2";
    EXPECT_EQ("0" + good, Text("EveryMember"));
    ASSERT_EQ(1u, quality->GetLevels().size()) << "the first setter gave the list its level";
    EXPECT_EQ(5, quality->GetCurrent().pixelLightCount);

    QualitySettings* loaded = Make<QualitySettings>();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, loaded);
    loaded->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ("1" + good, Text("EveryMember"));
    // Loading leaves a single level, so 3 is clamped to 0 and a step up stays there.
    EXPECT_EQ(0, IntOf("LevelAfterSetting", 3));
    EXPECT_EQ(0, Int("LevelAfterIncrease"));

    // An empty manager slot is a different case from an empty list: the getters answer from the
    // default level, with its bias of 0.3, and the setters return without effect.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    EXPECT_EQ("0|0|0|1|1|15|1|0|0.3|0|4|False|0|0|1", Text("EveryMember")) << "no manager: the default level";
    EXPECT_EQ(0, IntOf("LevelAfterSetting", 2));
}
