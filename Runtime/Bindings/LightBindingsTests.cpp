#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class LightBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
            ScriptBehaviourTest::TearDown();
        }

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
    EXPECT_EQ((std::vector<Object*>{ first, second }), lights);
}

TEST_F(LightBindingsTest, RenderModesAboveTwoAreRefusedWithAnError)
{
    Light* light = MakeLight(Light::kPoint);
    int mode = 1;
    void* arguments[2] = { GetScriptingObject(light), &mode };
    EXPECT_EQ(1, Unboxed<int>(Call("RenderModeAfter", arguments, 2)));
    mode = 3;
    LogEntryCapture log;
    EXPECT_EQ(1, Unboxed<int>(Call("RenderModeAfter", arguments, 2))) << "kept";
    EXPECT_EQ(1, log.Count("Invalid value for renderMode")) << log.Describe();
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
    EXPECT_EQ(ColorRGBAf(0.75f * 8.0f, 0.5f * 8.0f, 0.25f * 8.0f, 8.0f), light->GetFinalColor());
}

// A destroyed light as `this`: the wrapper stays, the call raises with an empty message.
TEST_F(LightBindingsTest, APropertyOfADestroyedLightRaisesWithAnEmptyMessage)
{
    Light* light = MakeLight(Light::kPoint);
    light->SetRange(4.0f);
    void* arguments[1] = { GetScriptingObject(light) };
    EXPECT_EQ("4", ToText(Call("RangeOrRaised", arguments, 1)));
    DestroyObjectImmediate(light);
    EXPECT_EQ("System.NullReferenceException|", ToText(Call("RangeOrRaised", arguments, 1)));
}

TEST_F(LightBindingsTest, RenderSettingsPropertiesReachTheLevelsSettings)
{
    float three = 3.0f;
    void* none[1] = { &three };
    EXPECT_EQ(0.01f, Unboxed<float>(Call("FogDensityAfter", none, 1))) << "no level: the reset value, nothing stored";
    RenderSettings* settings = Make<RenderSettings>();
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    EXPECT_EQ(3.0f, Unboxed<float>(Call("FogDensityAfter", none, 1))) << "stored as given";
    EXPECT_TRUE(settings->GetFog());
    float half = 0.5f;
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
    void* arguments[2] = { GetScriptingObject(a), GetScriptingObject(b) };
    Call("SetupVertexLights", arguments, 2);
    EXPECT_TRUE(a->IsVertexLightValid());
    EXPECT_TRUE(b->IsVertexLightValid()) << "both applied, the null between them skipped";
}
