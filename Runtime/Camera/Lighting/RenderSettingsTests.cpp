/*
 * Checks what the level's lighting settings publish and store, using a graphics device whose state
 * can be read back. The fog tests change a setting and then read the device's built-in vectors and
 * the global fog mode; the stored-settings tests load fixture bytes and compare the result with
 * facts kept beside those bytes. The ambient, fog factor and spot cookie tests work out the
 * expected number or texture for themselves. Some state is global, such as the fog mode, the
 * colour space query and the current settings object, so a test sets up what it needs before the
 * call it checks.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <list>
#include <nlohmann/json.hpp>
#include "Runtime/Camera/Lighting/LightingTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/ShaderRenderGlobals.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    using nlohmann::json;

    // Reads the device's side of a fog change, so a check fails when a value is stored in the
    // settings but not published.
    Vector4f Builtin(const GfxDevice& device, int index)
    {
        return device.GetBuiltinParamValues().GetVectorParam(index);
    }

    class RenderSettingsTest : public LightingTest
    {
    protected:
        void TearDown() override
        {
            // The fog mode is a shader global that outlives the settings object, so a test that
            // left fog on would pass it on to the next one.
            ShaderLab::SetGlobalFogMode(0);
            LightingTest::TearDown();
        }

        std::vector<SerializedFixtureObject> StoredSettings()
        {
            std::vector<SerializedFixtureObject> objects;
            std::string error;
            // A failed read does not end the test here; callers assert on the number of settings
            // returned before they index the list.
            EXPECT_TRUE(ReadSerializedFixtureObjects("v9_le_lighting", objects, error)) << error << " " << SerializedFixtureFolder();
            std::vector<SerializedFixtureObject> settings;
            for (SerializedFixtureObject& object : objects)
            {
                // The file's order is kept, because the tests pick entries by position: index 1
                // for the range checks and index 2 for the older field name.
                if (json::parse(object.entry)["class"] == "RenderSettings")
                    settings.push_back(std::move(object));
            }
            return settings;
        }

        // Read as the loader reads a level's settings: the bytes, the repair, the awake.
        RenderSettings* Load(const SerializedFixtureObject& stored)
        {
            RenderSettings* loaded = Create<RenderSettings>();
            ReadObjectFromBuffer(*loaded, stored.bytes);
            // The repair comes before the awake because the awake passes the fog on to the device
            // and the shaders; in the other order they would get the values as stored.
            loaded->CheckConsistency();
            loaded->AwakeFromLoad(kAwakeFromLoadQueue);
            return loaded;
        }
    };
}

TEST_F(RenderSettingsTest, FogOffIsPublishedAsModeZeroWithFarStartAndEndAndTheColourStill)
{
    settings->SetFogColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    settings->SetFog(false);
    EXPECT_EQ(0, ShaderLab::GetGlobalFogMode());
    EXPECT_EQ(Vector4f(10000, 10000, 10000, 10000), Builtin(device, kShaderVecFogStart));
    EXPECT_EQ(Vector4f(20000, 20000, 20000, 20000), Builtin(device, kShaderVecFogEnd));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Builtin(device, kShaderVecFogDensity));
    EXPECT_EQ(Vector4f(0.25f, 0.5f, 0.75f, 1.0f), Builtin(device, kShaderVecFogColor));
    // The name that shaders use has to lead to the same index as the checks above, or they would
    // read another vector.
    int named = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("duroz_FogStart", &named));
    EXPECT_EQ((int)kShaderVecFogStart, named);

    // Mode, start and end are set while fog is still off, so this also shows that they are kept
    // and come out once fog is switched on.
    settings->SetFogMode(RenderSettings::kFogLinear);
    settings->SetLinearFogStart(5.0f);
    settings->SetLinearFogEnd(50.0f);
    settings->SetFog(true);
    EXPECT_EQ(1, ShaderLab::GetGlobalFogMode());
    EXPECT_EQ(Vector4f(5, 5, 5, 5), Builtin(device, kShaderVecFogStart));
    EXPECT_EQ(Vector4f(50, 50, 50, 50), Builtin(device, kShaderVecFogEnd));
}

TEST_F(RenderSettingsTest, LoadedValuesAreKeptInRangeButScriptValuesAreStoredAsGiven)
{
    const std::vector<SerializedFixtureObject> stored = StoredSettings();
    ASSERT_EQ(3u, stored.size());
    // The expected values come from the entry's own facts and are compared after the repair in
    // Load.
    const json facts = json::parse(stored[1].entry)["lighting"];
    RenderSettings* loaded = Load(stored[1]);
    EXPECT_EQ(facts["fog_density"].get<float>(), loaded->GetFogDensity());
    EXPECT_EQ(facts["halo_strength"].get<float>(), loaded->GetHaloStrength());
    EXPECT_EQ(facts["fog_mode"].get<int>(), loaded->GetFogMode());

    settings->SetFog(true);
    settings->SetFogDensity(3.0f);
    EXPECT_EQ(3.0f, settings->GetFogDensity());
    EXPECT_EQ(Vector4f(3, 3, 3, 3), Builtin(device, kShaderVecFogDensity)) << "and published so";
}

TEST_F(RenderSettingsTest, StoredSettingsReadAndWriteBackByteForByte)
{
    const std::vector<SerializedFixtureObject> stored = StoredSettings();
    ASSERT_EQ(3u, stored.size());
    for (const SerializedFixtureObject& object : stored)
    {
        const json facts = json::parse(object.entry)["lighting"];
        RenderSettings* loaded = Load(object);
        // The ambient fact is optional. Components 0 and 2 are red and blue, so a swap of the
        // channel order would show.
        if (facts.contains("ambient"))
        {
            EXPECT_EQ(facts["ambient"][0].get<float>(), loaded->GetAmbientLight().r) << object.note;
            EXPECT_EQ(facts["ambient"][2].get<float>(), loaded->GetAmbientLight().b) << object.note;
        }
        // Entries that are not marked for a round trip are checked for reading alone.
        if (!facts["round_trip"].get<bool>())
            continue;
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*loaded, written);
        EXPECT_EQ(std::vector<uint8_t>(object.bytes.begin(), object.bytes.end()), std::vector<uint8_t>(written.begin(), written.end())) << object.note;
    }
    // The older name of the ambient colour is taken for the new one.
    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> oldNames;
    ASSERT_TRUE(GetFieldRenames("RenderSettings", "m_AmbientLight", oldNames));
    // The third entry records the name its ambient colour was stored under, and the first
    // registered rename has to be exactly that name.
    EXPECT_EQ(json::parse(stored[2].entry)["lighting"]["field_name"].get<std::string>(), oldNames.front().c_str());
}

TEST_F(RenderSettingsTest, TheTypeTreeListsTheFogFirstAndTheReferencesLast)
{
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // This is the order of transfer, not of declaration: the ambient colour is the first member of
    // the class but comes seventh here. Moving a transfer call changes the stored layout even if
    // the class stays as it is.
    EXPECT_EQ((std::vector<std::string>{ "m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity", "m_LinearFogStart", "m_LinearFogEnd", "m_AmbientLight",
                                         "m_SkyboxMaterial", "m_HaloStrength", "m_FlareStrength", "m_FlareFadeSpeed", "m_HaloTexture", "m_SpotCookie" }),
              names);
    // The fog flag is a single byte, so it carries the align flag to let the colour after it start
    // on an aligned offset.
    EXPECT_NE(0, FindTypeTreeByPath(tree, "m_Fog")->m_MetaFlag & kAlignBytesFlag);
    EXPECT_EQ(2048, FindTypeTreeByPath(tree, "m_SkyboxMaterial")->m_MetaFlag & 2048);
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_HaloStrength")->m_MetaFlag & 2048);
}

TEST_F(RenderSettingsTest, TheFogFactorIgnoresTheModeAndTheColourSpace)
{
    // A distance of 100 times a density of 0.01 gives 1, so the factor is 1 - e^-1, about 0.632,
    // in each of the three modes and again in linear space.
    settings->SetFogDensity(0.01f);
    EXPECT_EQ(0.0f, settings->CalcFogFactor(100.0f)) << "fog off";
    settings->SetFog(true);
    for (int mode : { 1, 2, 3 })
    {
        settings->SetFogMode(mode);
        EXPECT_NEAR(1.0f - std::exp(-1.0f), settings->CalcFogFactor(100.0f), 1e-6f) << mode;
    }
    UseLinearColorSpace();
    EXPECT_NEAR(0.632f, settings->CalcFogFactor(100.0f), 0.001f);
}

TEST_F(RenderSettingsTest, InLinearSpaceTheAmbientReachesTheDeviceConvertedAndHalved)
{
    UseLinearColorSpace();
    // A gamma value of 0.5 is about 0.214 in linear form and 0.107 once halved. Alpha is halved
    // without conversion, so 1 becomes 0.5.
    settings->SetAmbientLight(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    settings->SetupAmbient();
    EXPECT_NEAR(0.107f, device.lastAmbient[0], 0.001f);
    EXPECT_NEAR(0.107f, device.lastAmbient[2], 0.001f);
    EXPECT_FLOAT_EQ(0.5f, device.lastAmbient[3]);
    // With the query removed the project counts as gamma again, and 0.5 is merely halved to 0.25.
    SetPlayerColorSpaceQuery(nullptr);
    settings->SetupAmbient();
    EXPECT_FLOAT_EQ(0.25f, device.lastAmbient[0]);
}

TEST_F(RenderSettingsTest, WithoutASpotCookieSpotLightsTakeTheBuiltinSoftTexture)
{
    // A persistent manager may exist already, so the test takes down just the one it created
    // itself.
    const bool ownPersistentManager = GetPersistentManager() == nullptr;
    if (ownPersistentManager)
        CreatePathNamePersistentManager();
    FillBuiltinResourceTable();
    // The texture has to be created under the very instance ID the table gives for this name,
    // since the built-in lookup goes by that ID.
    int softID = 0;
    for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
    {
        if (std::string(entry.name) == "Soft.psd")
            softID = entry.instanceID;
    }
    ASSERT_NE(0, softID);
    Texture2D* soft = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, softID, kMemBaseObject, kCreateObjectDefault));
    soft->Reset();
    ASSERT_TRUE(soft->InitTexture(16, 16, 4));
    // A new settings object is used because the built-in cookie is looked up once per object and
    // the outcome is remembered. It becomes the level's instance so that the spot light below asks
    // this one.
    RenderSettings* fresh = Create<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, fresh);
    EXPECT_EQ(soft, fresh->GetSpotCookie());
    Light* spot = MakeLight(Light::kSpot);
    EXPECT_EQ(softID, spot->GetLightTextureInstanceID());

    // The texture was created directly by class ID, so the test destroys it itself, while the
    // persistent manager still exists.
    DestroySingleObject(soft);
    if (ownPersistentManager)
        DeletePersistentManager();
}

TEST_F(RenderSettingsTest, WithNeitherCookieSpotLightsHaveNoLightTexture)
{
    ScopedLogCapture quiet;
    EXPECT_EQ(nullptr, settings->GetSpotCookie());
    Light* spot = MakeLight(Light::kSpot);
    EXPECT_EQ(0, spot->GetLightTextureInstanceID());
}

TEST_F(RenderSettingsTest, AwakeningPublishesTheLightTexturesAndSwitchesFixedFunctionLightsOff)
{
    // The global property sheet and the built-in textures have to exist before the awake, which
    // puts those textures into that sheet.
    ShaderLab::InitGlobalState();
    InitBuiltinTextures();
    // Cleared so that the light counts checked below come from this awake alone.
    device.enabledLights.clear();
    settings->AwakeFromLoad(kAwakeFromLoadQueue);
    ASSERT_FALSE(device.enabledLights.empty());
    EXPECT_EQ(0, device.enabledLights.back());
    ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet();
    ASSERT_NE(nullptr, globals);
    ShaderLab::TexEnv* attenuation = globals->GetTexEnv(ShaderLab::FastPropertyName("_LightTextureB0"));
    ASSERT_NE(nullptr, attenuation);
    EXPECT_EQ(GetAttenuationTexture(), attenuation->texture);
    ShaderLab::TexEnv* halo = globals->GetTexEnv(ShaderLab::FastPropertyName("_HaloFalloff"));
    ASSERT_NE(nullptr, halo);
    EXPECT_EQ(GetHaloFalloffTexture(), halo->texture);
}
