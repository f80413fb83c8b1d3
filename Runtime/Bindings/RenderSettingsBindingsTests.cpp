/*
 * Sets render settings from managed code through SettingsCalls and checks where the values arrive:
 * in the native settings object, in the graphics device's built-in shader parameters or in the
 * halo hooks. The fixture puts a freshly reset settings object into the manager context, which is
 * how the calls reach it. Teardown clears that entry and the hooks again, because both are shared
 * beyond a single test.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightEffectsHooks.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    // Holds the handles of refreshed halos in call order. It is global because the hook is a
    // lambda without captures.
    std::vector<int> gHaloUpdates;

    class RenderSettingsBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // The base setup may skip or fail without leaving this function, so it is checked
            // before any engine object is made.
            if (IsSkipped() || HasFatalFailure())
                return;
            settings = Make<RenderSettings>();
            settings->Reset();
            SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
        }
        void TearDown() override
        {
            // The hooks and the manager entry are cleared before the base teardown, so neither
            // points at this test's objects while the rest is taken down.
            GetLightEffectsHooks() = LightEffectsHooks{};
            SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
            ScriptBehaviourTest::TearDown();
        }
        static Vector4f Builtin(int param) { return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(param); }

        RenderSettings* settings = nullptr;
    };
}

TEST_F(RenderSettingsBindingsTest, FogOffPushesFarStartAndEndAndNoDensity)
{
    MonoBoolean on = 1;
    // The array holds the address of on, so changing on below is enough to send the other value
    // with the same array.
    void* arguments[1] = { &on };
    settings->SetLinearFogStart(5.0f);
    settings->SetLinearFogEnd(50.0f);
    CallTestStatic("SettingsCalls", "SetFog", arguments, 1);
    EXPECT_TRUE(settings->GetFog());
    EXPECT_EQ(Vector4f(5, 5, 5, 5), Builtin(kShaderVecFogStart));
    on = 0;
    CallTestStatic("SettingsCalls", "SetFog", arguments, 1);
    EXPECT_FALSE(settings->GetFog());
    // Switching fog off replaces the pushed values only. The settings keep 5 as their start, ready
    // for when fog is switched on again.
    EXPECT_EQ(Vector4f(10000, 10000, 10000, 10000), Builtin(kShaderVecFogStart));
    EXPECT_EQ(Vector4f(20000, 20000, 20000, 20000), Builtin(kShaderVecFogEnd));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Builtin(kShaderVecFogDensity));
    EXPECT_EQ(5.0f, settings->GetLinearFogStart()) << "the stored start stays";
}

TEST_F(RenderSettingsBindingsTest, FogColourAndAmbientLightTravelBothWays)
{
    // Each channel has its own value, so a swapped pair would show. The values are exact in
    // binary, which allows comparison without a tolerance.
    float r = 0.25f, g = 0.5f, b = 0.75f, a = 0.125f;
    void* arguments[4] = { &r, &g, &b, &a };
    EXPECT_EQ("RGBA(0.250, 0.500, 0.750, 0.125)|RGBA(0.750, 0.500, 0.250, 1.000)", ToText(CallTestStatic("SettingsCalls", "ColoursAfter", arguments, 4)));
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 0.125f), settings->GetFogColor());
    EXPECT_EQ(ColorRGBAf(0.75f, 0.5f, 0.25f, 1.0f), settings->GetAmbientLight());
}

TEST_F(RenderSettingsBindingsTest, TheSkyboxStoresAMaterialOrNone)
{
    Duroz::Material* material = Make<Duroz::Material>();
    void* arguments[1] = { GetScriptingObject(material) };
    MonoObject* back = CallTestStatic("SettingsCalls", "SkyboxAfter", arguments, 1);
    // The returned wrapper is resolved to its native object, proving that it stands for the same
    // material and not a copy.
    EXPECT_EQ(material, static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(back)));
    EXPECT_EQ(material->GetInstanceID(), settings->GetSkyboxMaterialInstanceID());

    arguments[0] = nullptr;
    EXPECT_EQ(nullptr, CallTestStatic("SettingsCalls", "SkyboxAfter", arguments, 1));
    EXPECT_EQ(0, settings->GetSkyboxMaterialInstanceID());

    Duroz::Material* destroyed = Make<Duroz::Material>();
    // The wrapper is fetched while the material lives, so managed code is left holding a reference
    // whose native object is gone.
    arguments[0] = GetScriptingObject(destroyed);
    DestroyObjectImmediate(destroyed);
    // A valid skybox is stored first; otherwise the zero left by the null case above would satisfy
    // the last check.
    settings->SetSkyboxMaterial(material);
    EXPECT_EQ(nullptr, CallTestStatic("SettingsCalls", "SkyboxAfter", arguments, 1));
    EXPECT_EQ(0, settings->GetSkyboxMaterialInstanceID()) << "a destroyed material stores none";
}

TEST_F(RenderSettingsBindingsTest, TheHaloStrengthRefreshesEveryLightsHalo)
{
    GetLightEffectsHooks() = LightEffectsHooks{};
    GetLightEffectsHooks().addHalo = []() {
        // The static counter gives each light a handle of its own, 1 and then 2, without a
        // capture.
        static int next = 0;
        return ++next;
    };
    GetLightEffectsHooks().setHalo = [](int handle, const Vector3f&, ColorRGBA32, float, uint32_t) { gHaloUpdates.push_back(handle); };
    std::vector<Light*> lights;
    for (int i = 0; i < 2; i++)
    {
        Light* light = static_cast<Light*>(AddComponent(*MakeGameObject(), kClassID_Light, nullptr));
        light->SetDrawHalo(true);
        lights.push_back(light);
    }
    // Switching the halos on may already have reported updates, so only those caused by the new
    // strength are counted.
    gHaloUpdates.clear();
    float strength = 0.75f;
    void* arguments[1] = { &strength };
    CallTestStatic("SettingsCalls", "SetHaloStrength", arguments, 1);
    EXPECT_EQ(0.75f, settings->GetHaloStrength());
    EXPECT_EQ(2u, gHaloUpdates.size()) << "one refresh per light";
}
