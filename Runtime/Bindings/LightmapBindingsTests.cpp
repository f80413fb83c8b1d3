#include <gtest/gtest.h>
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class LightmapBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            settings = static_cast<LightmapSettings*>(CreateObjectFromClassID(kClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        }
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
            ScriptBehaviourTest::TearDown();
        }
        static MonoObject* Call(const char* method, void** arguments, int count) { return CallTestStatic("LightmapCalls", method, arguments, count); }
        static int Int(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            return boxed != nullptr ? *(int*)mono_object_unbox(boxed) : -1;
        }
        // One probe at the origin in a set without cells.
        LightProbes* OneProbe()
        {
            LightProbes* probes = static_cast<LightProbes*>(CreateObjectFromClassID(kClassID_LightProbes, 0, kMemBaseObject, kCreateObjectDefault));
            dynamic_array<Vector3f> positions(kMemTempAlloc);
            positions.push_back(Vector3f(0, 0, 0));
            dynamic_array<LightProbeCoefficients> coefficients(kMemTempAlloc);
            coefficients.push_back(LightProbeCoefficients{});
            dynamic_array<Tetrahedron> cells(kMemTempAlloc);
            probes->SetBakedData(positions, coefficients, cells, positions);
            return probes;
        }

        LightmapSettings* settings = nullptr;
    };
}

TEST_F(LightmapBindingsTest, LightmapsModesAboveThreeAreRefusedWithAnError)
{
    int mode = 2;
    void* arguments[1] = { &mode };
    EXPECT_EQ(2, Int(Call("LightmapsModeAfter", arguments, 1)));
    mode = 4;
    LogEntryCapture log;
    EXPECT_EQ(2, Int(Call("LightmapsModeAfter", arguments, 1))) << "kept";
    EXPECT_EQ(1, log.Count("Invalid value for lightmapsmode")) << log.Describe();
    int space = 1;
    arguments[0] = &space;
    EXPECT_EQ(0, Int(Call("BakedColorSpaceAfter", arguments, 1))) << "the setter does nothing";
}

TEST_F(LightmapBindingsTest, TheSettingsHoldTheProbesScriptsGiveThem)
{
    LightProbes* probes = OneProbe();
    void* arguments[1] = { GetScriptingObject(probes) };
    MonoObject* back = Call("ProbesAfter", arguments, 1);
    EXPECT_EQ(probes, static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(back)));
    EXPECT_EQ(probes, settings->GetLightProbes());
}

TEST_F(LightmapBindingsTest, CoefficientsFromScriptMustBe27PerProbeAndCountsAreTheSets)
{
    LightProbes* probes = OneProbe();
    void* arguments[2] = { GetScriptingObject(probes), nullptr };
    EXPECT_EQ(1100, Int(Call("Counts", arguments, 1))) << "one probe, one position, no cells";
    int values = 26;
    arguments[1] = &values;
    LogEntryCapture log;
    EXPECT_EQ(27, Int(Call("CoefficientCountAfter", arguments, 2)));
    EXPECT_EQ(1, log.Count("Number of coefficient sets (0) has to be equal to current light probe count (1).")) << log.Describe();
}

TEST_F(LightmapBindingsTest, InterpolationWithoutCellsGivesZerosAndGroupsHaveNoPositions)
{
    LightProbes* probes = OneProbe();
    float x = 0, y = 0, z = 0;
    void* arguments[4] = { GetScriptingObject(probes), &x, &y, &z };
    MonoArray* result = (MonoArray*)Call("Interpolated", arguments, 4);
    ASSERT_NE(nullptr, result);
    ASSERT_EQ(27u, GetScriptingArrayLength(result));
    EXPECT_EQ(0.0f, *reinterpret_cast<float*>(ScriptingArrayElementAddressSized(result, sizeof(float), 26)));

    Object* group = AddComponent(*MakeGameObject(), kClassID_LightProbeGroup, nullptr);
    ASSERT_NE(nullptr, group);
    void* groupArguments[1] = { GetScriptingObject(group) };
    EXPECT_EQ(0, Int(Call("GroupPositionsAfterSetting", groupArguments, 1)));
}
