/*
 * Sets properties of lights and render settings from managed test code and checks what that code
 * reads back, often against the native objects as well. A test makes its light natively and hands
 * the wrapper to a static method of LightCalls or CameraLightProbes. Render and quality settings
 * are reached through slots in the manager context, so a test that needs them has to install them
 * before its call. Destroyed lights are covered too: the wrapper outlives the light, and the call
 * has to raise.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class LightBindingsTest : public ScriptBehaviourTest
    {
    protected:
        // The slot is emptied before the base class tears down, so it does not go on pointing at
        // settings made for the finished test. The quality settings slot is not covered; the test
        // that fills it empties it itself.
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
            ScriptBehaviourTest::TearDown();
        }

        // The default mask has all 32 bits set, so such a light reaches every layer.
        Light* MakeLight(int type, uint32_t cullingMask = 0xFFFFFFFFu)
        {
            Light* light = static_cast<Light*>(AddComponent(*MakeGameObject(), kClassID_Light, nullptr));
            light->SetType(type);
            light->SetCullingMask(cullingMask);
            return light;
        }

        static MonoObject* Call(const char* method, void** arguments, int count)
        {
            return CallTestStatic("LightCalls", method, arguments, count);
        }
        // T must match the boxed type exactly, as the cast is unchecked.
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }
    };
}

TEST_F(LightBindingsTest, GetLightsListsTheLightsOfTheTypeOnTheLayerOldestFirst)
{
    Light* first = MakeLight(Light::kPoint);
    // Two of the four lights must be left out: this one has every layer but 3, and the spot light
    // has the wrong type. The last light reaches layer 3 alone.
    MakeLight(Light::kPoint, ~(1u << 3));
    MakeLight(Light::kSpot);
    Light* second = MakeLight(Light::kPoint, 1u << 3);
    int type = Light::kPoint, layer = 3;
    void* arguments[2] = { &type, &layer };
    MonoArray* found = (MonoArray*)Call("GetLights", arguments, 2);
    ASSERT_NE(nullptr, found);
    std::vector<Object*> lights;
    for (uintptr_t i = 0; i < GetScriptingArrayLength(found); i++)
        lights.push_back(static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(ScriptingArrayGetObject(found, i))));
    // Native pointers are compared, in order, so a light listed twice or in the wrong place fails
    // as well.
    EXPECT_EQ((std::vector<Object*>{ first, second }), lights);
}

TEST_F(LightBindingsTest, RenderModesOutsideZeroToTwoRaiseBeforeTheLightIsLookedAt)
{
    Light* light = MakeLight(Light::kPoint);
    MonoObject* managed = GetScriptingObject(light);
    // The accepted modes have to come first: 2 is the last one stored, and the check after the
    // loop expects that 3 and -1 left it there.
    const struct
    {
        int mode;
        const char* expected;
    } cases[] = {
        { 0, "0" }, { 1, "1" }, { 2, "2" },
        { 3, "System.ArgumentException|Invalid value for renderMode" },
        { -1, "System.ArgumentException|Invalid value for renderMode" },
    };
    for (const auto& c : cases)
    {
        int mode = c.mode;
        void* arguments[2] = { managed, &mode };
        EXPECT_EQ(c.expected, ToText(CallTestStatic("CameraLightProbes", "RenderModeOrRaised", arguments, 2))) << c.mode;
    }
    EXPECT_EQ(2, light->GetRenderMode()) << "a refused mode is not stored";
    DestroyObjectImmediate(light);
    // On the destroyed light a bad mode still gives the argument error, and only a valid one, 1,
    // gets as far as the null reference.
    int mode = 3;
    void* arguments[2] = { managed, &mode };
    EXPECT_EQ("System.ArgumentException|Invalid value for renderMode", ToText(CallTestStatic("CameraLightProbes", "RenderModeOrRaised", arguments, 2)));
    mode = 1;
    EXPECT_EQ("System.NullReferenceException|", ToText(CallTestStatic("CameraLightProbes", "RenderModeOrRaised", arguments, 2)));
}

TEST_F(LightBindingsTest, ClampsRangesAndTheQualityLevelsPixelLightCount)
{
    Light* light = MakeLight(Light::kPoint);
    // Intensity is held between 0 and 8, range at 0 or above. The NaN row matters because NaN
    // fails every ordered comparison, so a check for values below 0 would let it through; it has
    // to read back as 0.
    const struct
    {
        const char* call;
        float value;
        float expected;
    } cases[] = {
        { "IntensityAfter", 10.0f, 8.0f },
        { "IntensityAfter", -1.0f, 0.0f },
        { "RangeAfter", -5.0f, 0.0f },
        { "RangeAfter", std::nanf(""), 0.0f },
        { "RangeAfter", 2.5f, 2.5f },
    };
    for (const auto& c : cases)
    {
        float value = c.value;
        void* arguments[2] = { GetScriptingObject(light), &value };
        EXPECT_EQ(c.expected, Unboxed<float>(Call(c.call, arguments, 2))) << c.call << " " << c.value;
    }

    QualitySettings* quality = Make<QualitySettings>();
    quality->Reset();
    // Must be in place before the call; without quality settings the property reads 0.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    int count = -3;
    void* arguments[1] = { &count };
    EXPECT_EQ(-3, Unboxed<int>(CallTestStatic("CameraLightProbes", "PixelLightCountAfter", arguments, 1))) << "stored as given";
    EXPECT_EQ(-3, quality->GetCurrent().pixelLightCount);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
}

TEST_F(LightBindingsTest, FlareCookieAndTheBiasAndAttenuationSettings)
{
    Light* light = MakeLight(Light::kSpot);
    MonoObject* managed = GetScriptingObject(light);
    Flare* flare = Make<Flare>();
    void* arguments[2] = { managed, GetScriptingObject(flare) };
    EXPECT_EQ(std::to_string(flare->GetInstanceID()), ToText(CallTestStatic("CameraLightProbes", "FlareAfter", arguments, 2)));
    arguments[1] = nullptr;
    EXPECT_EQ("null", ToText(CallTestStatic("CameraLightProbes", "FlareAfter", arguments, 2)));

    void* self[1] = { managed };
    // Read before the call, these defaults show that the 5, 6 and False afterwards were set by it.
    EXPECT_EQ(0.0f, light->GetShadowConstantBias());
    EXPECT_EQ(0.0f, light->GetShadowObjectSizeBias());
    EXPECT_TRUE(light->GetAttenuate());
    EXPECT_EQ("5|6|False", ToText(CallTestStatic("CameraLightProbes", "BiasAndAttenuationAfter", self, 1)));
    EXPECT_EQ(5.0f, light->GetShadowConstantBias()) << "the native light holds what behaviour code set";
    EXPECT_EQ(6.0f, light->GetShadowObjectSizeBias());
    EXPECT_FALSE(light->GetAttenuate());

    Texture2D* cookie = Make<Texture2D>();
    void* cookieArguments[2] = { managed, GetScriptingObject(cookie) };
    EXPECT_EQ(std::to_string(cookie->GetInstanceID()), ToText(CallTestStatic("CameraLightProbes", "CookieAfter", cookieArguments, 2)));
    EXPECT_EQ(cookie->GetInstanceID(), light->GetLightTextureInstanceID()) << "the light's texture is the new cookie";

    RenderSettings* settings = Make<RenderSettings>();
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    SetupVertexLights(&light, 1);
    // An assertion, because the final check proves nothing unless the state was valid before the
    // size changed.
    ASSERT_TRUE(light->IsVertexLightValid());

    float size = 4.0f;
    void* sizeArguments[2] = { managed, &size };
    EXPECT_EQ(4.0f, Unboxed<float>(CallTestStatic("CameraLightProbes", "CookieSizeAfter", sizeArguments, 2)));
    EXPECT_FALSE(light->IsVertexLightValid()) << "a new cookie size rebuilds the light's state";
}

TEST_F(LightBindingsTest, PropertiesReachTheLightThroughItsRules)
{
    Light* light = MakeLight(Light::kSpot);
    float value = 200.0f;
    void* arguments[2] = { GetScriptingObject(light), &value };
    EXPECT_EQ(179.0f, Unboxed<float>(Call("SpotAngleAfter", arguments, 2)));
    value = -4.0f;
    EXPECT_EQ(0.0f, Unboxed<float>(Call("RangeAfter", arguments, 2)));
    value = 9.5f;
    EXPECT_EQ(8.0f, Unboxed<float>(Call("IntensityAfter", arguments, 2)));
    value = 0.75f;
    const ColorRGBAf color = Unboxed<ColorRGBAf>(Call("ColorAfter", arguments, 2));
    EXPECT_EQ(ColorRGBAf(0.75f, 0.5f, 0.25f, 1.0f), color);
    // The intensity is still 8 from the call before, and it scales alpha too: (0.75, 0.5, 0.25, 1)
    // becomes (6, 4, 2, 8).
    EXPECT_EQ(ColorRGBAf(0.75f * 8.0f, 0.5f * 8.0f, 0.25f * 8.0f, 8.0f), light->GetFinalColor());
}

// A destroyed light as `this`: the wrapper stays, the call raises with an empty message.
TEST_F(LightBindingsTest, APropertyOfADestroyedLightRaisesWithAnEmptyMessage)
{
    Light* light = MakeLight(Light::kPoint);
    light->SetRange(4.0f);
    // Taken while the light exists; the same wrapper then serves for the call after its
    // destruction.
    void* arguments[1] = { GetScriptingObject(light) };
    EXPECT_EQ("4", ToText(Call("RangeOrRaised", arguments, 1)));
    DestroyObjectImmediate(light);
    EXPECT_EQ("System.NullReferenceException|", ToText(Call("RangeOrRaised", arguments, 1)));
}

TEST_F(LightBindingsTest, RenderSettingsPropertiesReachTheLevelsSettings)
{
    float three = 3.0f;
    // The same argument serves before and after the settings are installed, so the change from
    // 0.01 to 3 comes from them alone.
    void* none[1] = { &three };
    EXPECT_EQ(0.01f, Unboxed<float>(Call("FogDensityAfter", none, 1))) << "no level: the reset value, nothing stored";
    RenderSettings* settings = Make<RenderSettings>();
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    EXPECT_EQ(3.0f, Unboxed<float>(Call("FogDensityAfter", none, 1))) << "stored as given";
    EXPECT_TRUE(settings->GetFog());
    float half = 0.5f;
    // One float fills red, green and blue, and alpha is 1.
    void* ambient[1] = { &half };
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), Unboxed<ColorRGBAf>(Call("AmbientAfter", ambient, 1)));
}

TEST_F(LightBindingsTest, SetupVertexLightsSkipsTheMissingEntries)
{
    RenderSettings* settings = Make<RenderSettings>();
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    Light* a = MakeLight(Light::kPoint);
    Light* b = MakeLight(Light::kDirectional);
    // Two lights go in; the managed method puts the null between them.
    void* arguments[2] = { GetScriptingObject(a), GetScriptingObject(b) };
    Call("SetupVertexLights", arguments, 2);
    EXPECT_TRUE(a->IsVertexLightValid());
    EXPECT_TRUE(b->IsVertexLightValid()) << "both applied, the null between them skipped";
}
