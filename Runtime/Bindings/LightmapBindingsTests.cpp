/*
 * Runs the lightmap, light probe and probe group bindings from script code and compares what
 * scripts see with the native objects. The fixture installs a LightmapSettings object as the
 * manager that the bindings look up. The tests then pass wrappers or numbers to static script
 * methods through Call, and check the returned object, the settings or both. Methods whose names
 * end in Raised return the exception as text, with its type and message joined by a bar, or a text
 * starting with "none" when nothing was raised.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Textures/Texture2D.h"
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
            // The bindings find the settings through the manager context; without this step their
            // setters would have nothing to write to.
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        }
        void TearDown() override
        {
            // Cleared before the base class tears down, so that the context does not keep the
            // pointer past the test.
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
            ScriptBehaviourTest::TearDown();
        }
        // Arguments follow Mono's invoke convention: a script object is passed as its pointer, a
        // value such as an int or float as the address of a variable, which has to live until the
        // call returns.
        static MonoObject* Call(const char* method, void** arguments, int count) { return CallTestStatic("LightmapCalls", method, arguments, count); }
        static int Int(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            // A null result is already recorded as a failure; -1 lets the test go on without
            // unboxing a null pointer.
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

        static Texture2D* MakeTexture() { return static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault)); }
        // Accepts a null wrapper, so an unset texture in a script array can be compared with an
        // expected nullptr.
        static Object* Native(MonoObject* wrapper) { return static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(wrapper)); }

        LightmapSettings* settings = nullptr;
    };
}

TEST_F(LightmapBindingsTest, LightmapsFromScriptBecomeTextureReferencesInOrder)
{
    Texture2D* far = MakeTexture();
    Texture2D* near = MakeTexture();
    void* arguments[2] = { GetScriptingObject(far), GetScriptingObject(near) };
    // The script makes two entries: the first holds far and near, the second holds near and no
    // indirect texture. Using near in both roles shows a mix-up of fields as well as of order.
    Call("SetTwoLightmaps", arguments, 2);
    const LightmapSettings::Lightmaps& lightmaps = settings->GetLightmaps();
    ASSERT_EQ(2u, lightmaps.size());
    EXPECT_EQ(far->GetInstanceID(), lightmaps[0].m_Lightmap.GetInstanceID());
    EXPECT_EQ(near->GetInstanceID(), lightmaps[0].m_IndirectLightmap.GetInstanceID());
    EXPECT_EQ(near->GetInstanceID(), lightmaps[1].m_Lightmap.GetInstanceID());
    EXPECT_EQ(0, lightmaps[1].m_IndirectLightmap.GetInstanceID()) << "null stays none";
    EXPECT_EQ(0, lightmaps[1].m_ThirdLightmap.GetInstanceID());
    EXPECT_EQ(2, settings->GetCachedLightmapCount()) << "the cache follows the new list";

    Call("ClearLightmaps", nullptr, 0);
    EXPECT_TRUE(settings->GetLightmaps().empty()) << "a null array gives no lightmaps";
    EXPECT_EQ(0, settings->GetCachedLightmapCount());
}

TEST_F(LightmapBindingsTest, LightmapsReachScriptAsTextureWrappers)
{
    EXPECT_STREQ("Texture2D", GetScriptingClassName(GetScriptingObjectClass(GetScriptingObject(MakeTexture()))));

    MonoArray* none = (MonoArray*)Call("LightmapTextures", nullptr, 0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, GetScriptingArrayLength(none)) << "no lightmaps, an empty array";

    Texture2D* far = MakeTexture();
    Texture2D* near = MakeTexture();
    LightmapSettings::Lightmaps lightmaps(kMemTempAlloc);
    lightmaps.resize_initialized(2);
    lightmaps[0].m_Lightmap = far;
    lightmaps[0].m_IndirectLightmap = near;
    lightmaps[1].m_IndirectLightmap = far;
    settings->SetLightmaps(lightmaps);

    MonoArray* textures = (MonoArray*)Call("LightmapTextures", nullptr, 0);
    ASSERT_NE(nullptr, textures) << "the older names must read the same textures";
    ASSERT_EQ(4u, GetScriptingArrayLength(textures));
    // The script flattens each entry to its lightmap followed by its indirect lightmap. The third
    // value is null because lightmaps[1].m_Lightmap was not set.
    const Object* expected[4] = { far, near, nullptr, far };
    for (uintptr_t i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], Native(ScriptingArrayGetObject(textures, i))) << "texture " << i;
}

TEST_F(LightmapBindingsTest, ANullLightmapSlotRaisesAndKeepsTheLightmaps)
{
    LightmapSettings::Lightmaps lightmaps(kMemTempAlloc);
    lightmaps.resize_initialized(1);
    lightmaps[0].m_Lightmap = MakeTexture();
    settings->SetLightmaps(lightmaps);

    // The setter returns at the null slot before it reaches SetLightmaps, so the one lightmap
    // stored above has to survive with the same instance ID.
    MonoObject* raised = Call("NullSlotRaises", nullptr, 0);
    ASSERT_NE(nullptr, raised);
    EXPECT_TRUE(*(MonoBoolean*)mono_object_unbox(raised));
    ASSERT_EQ(1u, settings->GetLightmaps().size());
    EXPECT_EQ(lightmaps[0].m_Lightmap.GetInstanceID(), settings->GetLightmaps()[0].m_Lightmap.GetInstanceID());
}

TEST_F(LightmapBindingsTest, LightmapsModesOutsideZeroToThreeRaiseAndAreKept)
{
    // A valid mode goes in first, so the loop can check that a rejected value leaves this 2 in
    // place.
    int mode = 2;
    void* arguments[1] = { &mode };
    EXPECT_EQ(2, Int(Call("LightmapsModeAfter", arguments, 1)));
    // 4 is the first value above the range, and -1 shows that the unsigned comparison rejects
    // negative values too.
    for (int invalid : { 4, -1 })
    {
        mode = invalid;
        EXPECT_EQ("System.ArgumentException|Invalid value for lightmapsmode", ToText(Call("LightmapsModeRaised", arguments, 1))) << invalid;
        EXPECT_EQ(2, settings->GetLightmapsMode()) << invalid;
    }
    mode = 3;
    EXPECT_EQ("none", ToText(Call("LightmapsModeRaised", arguments, 1)));
    EXPECT_EQ(3, settings->GetLightmapsMode());
    int space = 1;
    arguments[0] = &space;
    EXPECT_EQ(0, Int(Call("BakedColorSpaceAfter", arguments, 1))) << "the setter does nothing";
}

TEST_F(LightmapBindingsTest, ADestroyedTextureInASlotIsStoredAsNone)
{
    Texture2D* texture = MakeTexture();
    void* arguments[1] = { GetScriptingObject(texture) };
    // The wrapper is taken before the texture is destroyed, so the script receives a script object
    // with no native texture behind it. The entry still counts, but its reference has the ID 0.
    DestroyObjectImmediate(texture);
    Call("SetOneLightmap", arguments, 1);
    ASSERT_EQ(1u, settings->GetLightmaps().size());
    EXPECT_EQ(0, settings->GetLightmaps()[0].m_Lightmap.GetInstanceID());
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
    // Spans the rejected calls and the accepted ones: a raised exception must not also leave a log
    // entry.
    LogEntryCapture log;
    // One probe needs 27 values: 26 and 28 miss by one, 54 would fit two probes, and 0 fits only a
    // set without probes.
    for (int values : { 26, 28, 54, 0, -1 })
    {
        // The loop variable ends with the loop, so the argument is pointed at the outer variable
        // afterwards.
        arguments[1] = &values;
        EXPECT_EQ("System.ArgumentException|Coefficients array must have probeCount*9*3 elements", ToText(Call("CoefficientsRaised", arguments, 2))) << values;
    }
    int values = 27;
    arguments[1] = &values;
    EXPECT_EQ("none 27", ToText(Call("CoefficientsRaised", arguments, 2)));
    EXPECT_EQ(0u, log.Size()) << log.Describe();

    // Without baked data the object has no probes, so the required length is 0 * 27 = 0.
    LightProbes* none = static_cast<LightProbes*>(CreateObjectFromClassID(kClassID_LightProbes, 0, kMemBaseObject, kCreateObjectDefault));
    arguments[0] = GetScriptingObject(none);
    // arguments[1] still points at this variable, so assigning it is enough to change the
    // argument.
    values = 0;
    EXPECT_EQ("none 0", ToText(Call("CoefficientsRaised", arguments, 2))) << "no probes: an empty array";
    EXPECT_EQ(0u, log.Size()) << log.Describe();
}

TEST_F(LightmapBindingsTest, InterpolationNeedsExactly27CoefficientsBeforeTheProbesAreLookedAt)
{
    LightProbes* probes = OneProbe();
    void* arguments[2] = { GetScriptingObject(probes), nullptr };
    const char* kRaised = "System.ArgumentException|Coefficients array must have 9*3 elements";
    for (int length : { -1, 26, 28 })
    {
        arguments[1] = &length;
        EXPECT_EQ(kRaised, ToText(Call("InterpolationRaised", arguments, 2))) << length;
    }
    int length = 27;
    arguments[1] = &length;
    EXPECT_EQ("none", ToText(Call("InterpolationRaised", arguments, 2)));
    DestroyObjectImmediate(probes);
    // The length is still 27, so the array check passes and the call gets as far as the destroyed
    // probes.
    EXPECT_EQ("System.NullReferenceException|", ToText(Call("InterpolationRaised", arguments, 2)));
    // With a wrong length the same destroyed probes give the argument exception, which pins down
    // the order of the two checks.
    for (int wrong : { -1, 26, 28 })
    {
        arguments[1] = &wrong;
        EXPECT_EQ(kRaised, ToText(Call("InterpolationRaised", arguments, 2))) << "destroyed, " << wrong;
    }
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
    // The setter drops the positions it is given and the getter returns an empty array, hence 0.
    EXPECT_EQ(0, Int(Call("GroupPositionsAfterSetting", groupArguments, 1)));
}
