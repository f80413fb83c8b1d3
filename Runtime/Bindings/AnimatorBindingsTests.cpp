#include <gtest/gtest.h>
#include <zlib.h>
#include <cmath>
#include <cstring>
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/AnimatorStateControl.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/VavizavChecks.h"

namespace
{
    class AnimatorScriptingTest : public ScriptBehaviourTest
    {
    protected:
        // Idle and Walk (no clips); parameters float "Speed", int "Count", bool "Rest".
        Animator* WalkingAnimator()
        {
            AnimatorController* controller = Make<AnimatorController>();
            ReadObjectFromBuffer(*controller, VavizavChecks::ReadFixtureFile(ControllerConstantFixtureFolder() + "/asset_walk.bytes"));
            controller->AwakeFromLoad(kAwakeLoadedOnMainThread);
            Animator* animator = UnboundAnimator();
            animator->SetRuntimeAnimatorController(controller);
            return animator;
        }

        Animator* UnboundAnimator() { return static_cast<Animator*>(AddComponent(*MakeGameObject(), kClassID_Animator, nullptr)); }

        static void Step(Animator* animator) { Animator::UpdateAnimators(&animator, 1, 0.05f, true, true, 0.05f); }

        // The name the controller stores for a hash (its state paths among them).
        static std::string ControllerPath(const Animator* animator, uint32_t hash)
        {
            const auto* controller = static_cast<const AnimatorController*>(animator->GetRuntimeAnimatorController());
            return vavizav::FindName(controller->GetTOS(), hash).c_str();
        }

        static MonoString* Text(const char* text) { return CreateScriptingStringFromCString(text); }
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }
        static int32_t Crc(const std::string& bytes)
        {
            return int32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        }
    };
}

TEST_F(AnimatorScriptingTest, ParameterCallsReachTheControllerAndReportFailuresByNameOrHash)
{
    Animator* animator = WalkingAnimator();
    float value = 1.5f;
    void* setFloat[3] = { GetScriptingObject(animator), Text("Speed"), &value };
    EXPECT_EQ(1.5f, Unboxed<float>(CallTestStatic("AnimatorCalls", "SetAndGetFloat", setFloat, 3)));
    int32_t count = 7;
    void* setInt[3] = { GetScriptingObject(animator), Text("Count"), &count };
    EXPECT_EQ(7, Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "SetAndGetIntegerByHash", setInt, 3)));
    MonoBoolean rest = 1;
    void* setBool[3] = { GetScriptingObject(animator), Text("Rest"), &rest };
    EXPECT_NE(0, Unboxed<MonoBoolean>(CallTestStatic("AnimatorCalls", "SetAndGetBool", setBool, 3)));

    struct Case
    {
        const char* name;
        int32_t hash;
        const char* message;
    };
    const Case cases[] = {
        { "Count", 0, "Parameter type 'Count' does not match." },
        { "Missing", 0, "Parameter 'Missing' does not exist." },
        { nullptr, -1234, "Parameter 'Hash -1234' does not exist." },
    };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        int32_t hash = c.hash;
        void* byName[3] = { GetScriptingObject(animator), Text(c.name != nullptr ? c.name : ""), &value };
        void* byHash[3] = { GetScriptingObject(animator), &hash, &value };
        if (c.name != nullptr)
            CallTestStatic("AnimatorCalls", "SetAndGetFloat", byName, 3);
        else
            CallTestStatic("AnimatorCalls", "SetFloatByHash", byHash, 3);
        EXPECT_LE(1, log.Count(c.message)) << c.message;
    }
    float speed = 0.0f;
    EXPECT_EQ(0, GetFloatID(animator->GetParameterTarget(), AnimatorStringToHash("Speed"), speed));
    EXPECT_EQ(1.5f, speed) << "failed calls change nothing";

    // Without a controller nothing happens and nothing is said; a destroyed animator raises.
    Animator* unbound = UnboundAnimator();
    {
        LogEntryCapture log;
        void* arguments[2] = { GetScriptingObject(unbound), Text("Speed") };
        EXPECT_EQ("", ToText(CallTestStatic("AnimatorCalls", "RaisedBySetFloat", arguments, 2)));
        EXPECT_EQ(0, log.Count("Parameter", kLogModeError));
    }
    MonoObject* wrapper = GetScriptingObject(unbound);
    DestroyObjectImmediate(unbound);
    void* destroyed[2] = { wrapper, Text("Speed") };
    EXPECT_EQ("NullReferenceException", ToText(CallTestStatic("AnimatorCalls", "RaisedBySetFloat", destroyed, 2)));
}

TEST_F(AnimatorScriptingTest, StringToHashIsTheCrcOfTheUtf8Bytes)
{
    const char* names[] = { "", "Speed", "Base Layer.Idle", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC" };
    for (const char* name : names)
    {
        void* arguments[1] = { Text(name) };
        EXPECT_EQ(Crc(name), Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "Hash", arguments, 1))) << name;
    }
    void* none[1] = { nullptr };
    EXPECT_EQ(0, Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "Hash", none, 1)));
    // An unpaired surrogate hashes as U+FFFD.
    const mono_unichar2 lone[2] = { 'a', 0xD800 };
    void* surrogate[1] = { mono_string_new_utf16(mono_domain_get(), lone, 2) };
    EXPECT_EQ(Crc("a\xEF\xBF\xBD"), Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "Hash", surrogate, 1)));
}

TEST_F(AnimatorScriptingTest, PlayAndCrossFadeJumpByNameAndTheStateInfoTellsWhere)
{
    Animator* animator = WalkingAnimator();
    Step(animator);
    void* play[2] = { GetScriptingObject(animator), Text("Walk") };
    CallTestStatic("AnimatorCalls", "Play", play, 2);
    Step(animator);
    const AnimatorStateInfo native = GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0);
    EXPECT_EQ(AnimatorStringToHash("Walk"), native.nameHash);
    const std::string path = ControllerPath(animator, native.pathHash);
    ASSERT_FALSE(path.empty());
    void* describe[3] = { GetScriptingObject(animator), Text("Walk"), Text(path.c_str()) };
    EXPECT_EQ(std::to_string(int32_t(native.pathHash)) + " True True False False", ToText(CallTestStatic("AnimatorCalls", "Describe", describe, 3)));

    float duration = 0.2f;
    void* crossFade[3] = { GetScriptingObject(animator), Text("Idle"), &duration };
    CallTestStatic("AnimatorCalls", "CrossFade", crossFade, 3);
    Step(animator);
    EXPECT_TRUE(IsInTransition(animator->GetStateTarget(), 0));
    EXPECT_EQ(AnimatorStringToHash("Idle"), GetNextAnimatorStateInfo(animator->GetStateTarget(), 0).nameHash);
}

TEST_F(AnimatorScriptingTest, AnimatePhysicsIsUpdateModeOneAndVectorsAreNoParameters)
{
    Animator* animator = WalkingAnimator();
    struct Case
    {
        int mode;
        MonoBoolean value;
        const char* expected;
    };
    const Case cases[] = { { 1, 0, "True False 0" }, { 2, 0, "False False 0" }, { 0, 1, "False True 1" } };
    for (const Case& c : cases)
    {
        int32_t mode = c.mode;
        MonoBoolean value = c.value;
        void* arguments[3] = { GetScriptingObject(animator), &mode, &value };
        EXPECT_EQ(c.expected, ToText(CallTestStatic("AnimatorCalls", "TogglePhysics", arguments, 3))) << c.mode;
    }
    SetFloatID(animator->GetParameterTarget(), AnimatorStringToHash("Speed"), 0.5f);
    void* arguments[1] = { GetScriptingObject(animator) };
    EXPECT_EQ("0 0 0 0.5", ToText(CallTestStatic("AnimatorCalls", "VectorParameters", arguments, 1)));
}

TEST_F(AnimatorScriptingTest, ComponentSwitchesAndTheControllerTravelThroughTheirProperties)
{
    Animator* animator = WalkingAnimator();
    struct Case
    {
        int32_t cull;
        MonoBoolean value;
        const char* expected;
    };
    const Case cases[] = { { 1, 0, "1 False False False False" }, { 0, 1, "0 True True True False" } };
    for (const Case& c : cases)
    {
        int32_t cull = c.cull;
        MonoBoolean value = c.value;
        void* arguments[3] = { GetScriptingObject(animator), &cull, &value };
        EXPECT_EQ(c.expected, ToText(CallTestStatic("AnimatorCalls", "Switches", arguments, 3))) << c.cull;
        EXPECT_EQ(c.cull, animator->GetCullingMode());
        EXPECT_EQ(c.value != 0, animator->GetFireEvents());
    }

    RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController();
    void* clear[2] = { GetScriptingObject(animator), nullptr };
    EXPECT_EQ(GetScriptingObject(controller), CallTestStatic("AnimatorCalls", "SwapController", clear, 2));
    EXPECT_EQ(nullptr, animator->GetRuntimeAnimatorController());
    void* restore[2] = { GetScriptingObject(animator), GetScriptingObject(controller) };
    EXPECT_EQ(nullptr, CallTestStatic("AnimatorCalls", "SwapController", restore, 2));
    EXPECT_EQ(controller, animator->GetRuntimeAnimatorController());

    // A generic animator without avatar moves nothing by itself.
    Step(animator);
    void* motion[1] = { GetScriptingObject(animator) };
    EXPECT_EQ("(0.0, 0.0, 0.0) 1 False True", ToText(CallTestStatic("AnimatorCalls", "Motion", motion, 1)));
}

TEST_F(AnimatorScriptingTest, AnInvalidLayerHasNoClipsAndTheLayersNameStartsItsStatePaths)
{
    Animator* animator = WalkingAnimator();
    Step(animator);
    for (int32_t layer : { 7, -1 })
    {
        void* arguments[2] = { GetScriptingObject(animator), &layer };
        EXPECT_EQ("0:", ToText(CallTestStatic("AnimatorCalls", "ClipState", arguments, 2))) << layer;
    }
    EXPECT_EQ("null", ToText(CallTestStatic("AnimatorCalls", "EmptyInfoClip")));

    // The layer's name is the first part of its states' paths.
    int32_t layer = 0;
    void* first[2] = { GetScriptingObject(animator), &layer };
    const std::string name = ToText(CallTestStatic("AnimatorCalls", "LayerName", first, 2));
    EXPECT_EQ(name + ".Idle", ControllerPath(animator, GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0).pathHash));
    layer = 3;
    void* missing[2] = { GetScriptingObject(animator), &layer };
    EXPECT_EQ("", ToText(CallTestStatic("AnimatorCalls", "LayerName", missing, 2)));
}
