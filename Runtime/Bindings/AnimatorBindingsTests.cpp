/*
 * Drives the managed AnimatorCalls methods through Mono and compares what they return, mostly as
 * short texts, with the native animator's own state. A test usually builds an animator on a stored
 * controller, runs it in fixed steps, makes a managed call, and then reads the result back through
 * native getters so that a call cannot pass by agreeing with itself. Requests such as a jump to a
 * state show up only after the next step, so the order of call, step and check matters. Other
 * tests work on the recorder, the memory snapshot, override controllers and avatars, some of them
 * without a managed call.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <cmath>
#include <cstring>
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Animator/AnimatorStateControl.h"
#include "Runtime/Animator/AvatarPlayback.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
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
    // The non-static helpers create objects through the base fixture. The static ones work only on
    // their arguments, so they can be used on any animator, whatever controller or avatar it has
    // been given.
    class AnimatorScriptingTest : public ScriptBehaviourTest
    {
    protected:
        // Idle and Walk (no clips); parameters float "Speed", int "Count", bool "Rest".
        Animator* WalkingAnimator()
        {
            // The stored bytes have to be read before AwakeFromLoad, and the controller has to be
            // awake before the animator receives it.
            AnimatorController* controller = Make<AnimatorController>();
            ReadObjectFromBuffer(*controller, VavizavChecks::ReadFixtureFile(ControllerConstantFixtureFolder() + "/asset_walk.bytes"));
            controller->AwakeFromLoad(kAwakeLoadedOnMainThread);
            Animator* animator = UnboundAnimator();
            animator->SetRuntimeAnimatorController(controller);
            return animator;
        }

        // An animator with no controller set. WalkingAnimator builds on it, and tests use it
        // directly to see what calls do when nothing is bound.
        Animator* UnboundAnimator() { return static_cast<Animator*>(AddComponent(*MakeGameObject(), kClassID_Animator, nullptr)); }

        // The update takes an array of animators, so the address of the local pointer serves as an
        // array of one. Each step lasts 0.05 s, which the recorder tests rely on: six recorded
        // steps span 0 to 0.25.
        static void Step(Animator* animator) { Animator::UpdateAnimators(&animator, 1, 0.05f, true, true, 0.05f); }

        // The name the controller stores for a hash (its state paths among them).
        static std::string ControllerPath(const Animator* animator, uint32_t hash)
        {
            // The cast is unchecked: the animator must hold a plain AnimatorController here, not
            // an override controller.
            const auto* controller = static_cast<const AnimatorController*>(animator->GetRuntimeAnimatorController());
            // Returning a std::string copies the characters, so the result does not depend on how
            // long the looked-up name lives.
            return vavizav::FindName(controller->GetTOS(), hash).c_str();
        }

        Avatar* StoredAvatar(const char* file)
        {
            Avatar* avatar = Make<Avatar>();
            ReadObjectFromBuffer(*avatar, VavizavChecks::ReadAvatarFixture(file));
            avatar->AwakeFromLoad(kAwakeLoadedOnMainThread);
            // An ASSERT would not compile here, because it returns without a value and this
            // function returns a pointer. An invalid avatar is therefore reported with its file
            // name and still handed back.
            EXPECT_TRUE(avatar->IsValid()) << file;
            return avatar;
        }

        AnimationClip* NamedClip(const char* name)
        {
            AnimationClip* clip = Make<AnimationClip>();
            clip->SetName(name);
            return clip;
        }

        // The stored two-clip controller with its clip references pointing at the given clips.
        AnimatorController* ControllerWithClips(AnimationClip* first, AnimationClip* second)
        {
            AnimatorController* controller = Make<AnimatorController>();
            // The references are stored as instance IDs, so both clips must exist before the
            // controller is read. The order of the arguments is the order in which the controller
            // lists its clips.
            ReadObjectFromBuffer(*controller, VavizavChecks::ControllerWithClips("asset", first->GetInstanceID(), second->GetInstanceID()));
            controller->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return controller;
        }

        // Splits at single spaces: "0 0.25 -1" gives 0, 0.25 and -1. Empty text gives an empty
        // vector and one trailing space is harmless, but two spaces in a row would pass an empty
        // piece to std::stof, which throws.
        static std::vector<float> Numbers(const std::string& text)
        {
            std::vector<float> numbers;
            size_t start = 0;
            while (start < text.size())
            {
                size_t end = text.find(' ', start);
                // The last number has no space after it. Its end becomes the text's size, so the
                // next start lies past the end and the loop stops.
                if (end == std::string::npos)
                    end = text.size();
                numbers.push_back(std::stof(text.substr(start, end - start)));
                start = end + 1;
            }
            return numbers;
        }

        // Gives the hash of the state's short name on layer 0, to be compared with
        // AnimatorStringToHash("Walk"). The hash of the full path is a different value.
        static uint32_t CurrentState(const Animator* animator) { return GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0).nameHash; }

        static MonoString* Text(const char* text) { return CreateScriptingStringFromCString(text); }
        // T must have exactly the size and layout of the boxed value, since the cast checks
        // nothing. That is why a managed bool is read as MonoBoolean and not as a C++ int.
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            // A null result has already been reported above, so a default value lets the test run
            // on instead of crashing in the unboxing.
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }
        static int32_t Crc(const std::string& bytes)
        {
            // zlib returns an unsigned value while the managed hash is a signed int, so the same
            // 32 bits are reinterpreted. No bytes at all give 0.
            return int32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        }
    };
}

TEST_F(AnimatorScriptingTest, ParameterCallsReachTheControllerAndReportFailuresByNameOrHash)
{
    Animator* animator = WalkingAnimator();
    float value = 1.5f;
    // Objects and strings go into the argument array as themselves, value types as the address of
    // their value. The variable behind such an address must stay alive until the call returns.
    void* setFloat[3] = { GetScriptingObject(animator), Text("Speed"), &value };
    EXPECT_EQ(1.5f, Unboxed<float>(CallTestStatic("AnimatorCalls", "SetAndGetFloat", setFloat, 3)));
    int32_t count = 7;
    void* setInt[3] = { GetScriptingObject(animator), Text("Count"), &count };
    EXPECT_EQ(7, Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "SetAndGetIntegerByHash", setInt, 3)));
    // A managed bool is one byte, and MonoBoolean matches it when its address is passed.
    MonoBoolean rest = 1;
    void* setBool[3] = { GetScriptingObject(animator), Text("Rest"), &rest };
    // Any value but zero counts as true, so the check does not insist on 1.
    EXPECT_NE(0, Unboxed<MonoBoolean>(CallTestStatic("AnimatorCalls", "SetAndGetBool", setBool, 3)));

    struct Case
    {
        // A null name selects the call by hash. The message then has no name to show and prints
        // the hash as a signed number.
        const char* name;
        int32_t hash;
        const char* message;
    };
    // "Count" exists but is an int, so setting a float fails on the type. "Missing" and the hash
    // -1234 fail because no parameter matches them.
    const Case cases[] = {
        { "Count", 0, "Parameter type 'Count' does not match." },
        { "Missing", 0, "Parameter 'Missing' does not exist." },
        { nullptr, -1234, "Parameter 'Hash -1234' does not exist." },
    };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        // The cases are const and the argument slots are plain void pointers, so the value needs a
        // local copy whose address can be passed.
        int32_t hash = c.hash;
        // Both arrays are built for every case, so a null name is replaced before it reaches the
        // string creation.
        void* byName[3] = { GetScriptingObject(animator), Text(c.name != nullptr ? c.name : ""), &value };
        void* byHash[3] = { GetScriptingObject(animator), &hash, &value };
        if (c.name != nullptr)
            CallTestStatic("AnimatorCalls", "SetAndGetFloat", byName, 3);
        else
            CallTestStatic("AnimatorCalls", "SetFloatByHash", byHash, 3);
        // At least one entry is required, not exactly one, which leaves open how many times a
        // single managed call reports the problem.
        EXPECT_LE(1, log.Count(c.message)) << c.message;
    }
    float speed = 0.0f;
    // Zero is the result of a successful lookup. Reading through the native function shows the
    // stored value without going through the bindings again.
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
    // The wrapper must be fetched while the native object still exists. It outlives the
    // destruction, which is the case this call is about.
    MonoObject* wrapper = GetScriptingObject(unbound);
    DestroyObjectImmediate(unbound);
    void* destroyed[2] = { wrapper, Text("Speed") };
    EXPECT_EQ("NullReferenceException", ToText(CallTestStatic("AnimatorCalls", "RaisedBySetFloat", destroyed, 2)));
}

TEST_F(AnimatorScriptingTest, StringToHashIsTheCrcOfTheUtf8Bytes)
{
    // The escaped bytes are two-byte and three-byte UTF-8 sequences. They make a hash over UTF-16
    // units, or over one byte per character, come out differently from the expected CRC.
    const char* names[] = { "", "Speed", "Base Layer.Idle", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC" };
    for (const char* name : names)
    {
        void* arguments[1] = { Text(name) };
        EXPECT_EQ(Crc(name), Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "Hash", arguments, 1))) << name;
    }
    // A null string hashes to 0, the same as the empty string in the list above.
    void* none[1] = { nullptr };
    EXPECT_EQ(0, Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "Hash", none, 1)));
    // An unpaired surrogate hashes as U+FFFD.
    const mono_unichar2 lone[2] = { 'a', 0xD800 };
    // The string is built from UTF-16 units with an explicit length, because an unpaired surrogate
    // has no valid UTF-8 form and could not be passed through Text. The expected input is four
    // bytes: the letter and the three bytes of the replacement character.
    void* surrogate[1] = { mono_string_new_utf16(mono_domain_get(), lone, 2) };
    EXPECT_EQ(Crc("a\xEF\xBF\xBD"), Unboxed<int32_t>(CallTestStatic("AnimatorCalls", "Hash", surrogate, 1)));
}

TEST_F(AnimatorScriptingTest, PlayAndCrossFadeJumpByNameAndTheStateInfoTellsWhere)
{
    Animator* animator = WalkingAnimator();
    // The first step puts the animator into its starting state, so the later jump to Walk is a
    // real change.
    Step(animator);
    void* play[2] = { GetScriptingObject(animator), Text("Walk") };
    CallTestStatic("AnimatorCalls", "Play", play, 2);
    Step(animator);
    const AnimatorStateInfo native = GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0);
    EXPECT_EQ(AnimatorStringToHash("Walk"), native.nameHash);
    const std::string path = ControllerPath(animator, native.pathHash);
    // Without a path the managed comparison below would have nothing to test, so the test stops
    // here.
    ASSERT_FALSE(path.empty());
    void* describe[3] = { GetScriptingObject(animator), Text("Walk"), Text(path.c_str()) };
    // The managed side prints the hash as a signed int, so the native one is converted first:
    // 4000000000 would appear as -294967296.
    EXPECT_EQ(std::to_string(int32_t(native.pathHash)) + " True True False False", ToText(CallTestStatic("AnimatorCalls", "Describe", describe, 3)));

    // One step of 0.05 is too short to finish this fade. Idle is therefore still the next state
    // and the animator still reports a transition.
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
    // Each expected text reads as the property before the set, the property after it, and the
    // update mode that results. Mode 2 reads as false, and writing false to it still moves the
    // mode to 0.
    const Case cases[] = { { 1, 0, "True False 0" }, { 2, 0, "False False 0" }, { 0, 1, "False True 1" } };
    for (const Case& c : cases)
    {
        int32_t mode = c.mode;
        MonoBoolean value = c.value;
        void* arguments[3] = { GetScriptingObject(animator), &mode, &value };
        EXPECT_EQ(c.expected, ToText(CallTestStatic("AnimatorCalls", "TogglePhysics", arguments, 3))) << c.mode;
    }
    // Set natively to a value other than zero, so that the last number of the text can be told
    // apart from the zeros of the vector parameters.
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
    // The two cases use opposite values for every switch, so whatever the defaults are, at least
    // one case has to change them.
    const Case cases[] = { { 1, 0, "1 False False False False" }, { 0, 1, "0 True True True False" } };
    for (const Case& c : cases)
    {
        int32_t cull = c.cull;
        MonoBoolean value = c.value;
        void* arguments[3] = { GetScriptingObject(animator), &cull, &value };
        EXPECT_EQ(c.expected, ToText(CallTestStatic("AnimatorCalls", "Switches", arguments, 3))) << c.cull;
        // The managed properties could agree with each other without reaching the component, so
        // two of the values are also read natively.
        EXPECT_EQ(c.cull, animator->GetCullingMode());
        EXPECT_EQ(c.value != 0, animator->GetFireEvents());
    }

    RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController();
    void* clear[2] = { GetScriptingObject(animator), nullptr };
    // SwapController hands back the controller that was set before the call. Clearing returns the
    // old one, and restoring below returns null. The comparison is by identity of the wrapper.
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
    // One index lies past the last layer and one lies below zero. Both must give a count of zero
    // and no clip names.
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

TEST_F(AnimatorScriptingTest, ARecordingPlaysBackBySeekingAndIgnoresParametersMeanwhile)
{
    Animator* animator = WalkingAnimator();
    Step(animator);
    MonoObject* self = GetScriptingObject(animator);
    void* plain[1] = { self };
    // The three numbers are the start, the stop and the playback time, with -1 standing for none.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<float>{ -1.0f, -1.0f, -1.0f }), Numbers(ToText(CallTestStatic("AnimatorCalls", "RecorderTimes", plain, 1))))
        << "nothing recorded yet";

    // Three idle frames, then three walking ones, without a frame limit.
    int32_t unlimited = 0;
    void* start[2] = { self, &unlimited };
    CallTestStatic("AnimatorCalls", "StartRecording", start, 2);
    // A capacity of 0 means no limit, not room for zero frames.
    EXPECT_EQ(0, animator->GetRecorder().GetCapacity());
    for (int i = 0; i < 6; i++)
    {
        // The jump is requested before the fourth step, so the frames at 0, 0.05 and 0.1 hold Idle
        // and those at 0.15, 0.2 and 0.25 hold Walk.
        if (i == 3)
            GotoState(animator->GetStateTarget(), 0, AnimatorStringToHash("Walk"), 0.0f, 0.0f, 0.0f);
        Step(animator);
    }
    const std::vector<float> times = Numbers(ToText(CallTestStatic("AnimatorCalls", "RecorderTimes", plain, 1)));
    ASSERT_EQ(3u, times.size());
    EXPECT_EQ(0.0f, times[0]);
    // Six frames span only five steps, because the first one is placed at time 0.
    EXPECT_NEAR(0.25f, times[1], 1e-5f);
    EXPECT_EQ(-1.0f, times[2]) << "no playback time while recording";
    EXPECT_EQ(AnimatorStringToHash("Walk"), CurrentState(animator));

    CallTestStatic("AnimatorCalls", "StopRecordingAndPlay", plain, 1);
    // Kept as the reference for the loop below, where the parameter must hold this value after
    // each seek.
    float speed = 0.0f;
    GetFloatID(animator->GetParameterTarget(), AnimatorStringToHash("Speed"), speed);
    struct Case
    {
        float time;
        const char* state;
        float pending;
    };
    // Before the first frame: the first with a negative remainder; after the last: the last.
    const Case cases[] = { { -1.0f, "Idle", -1.0f }, { 100.0f, "Walk", 100.0f - times[1] }, { 0.12f, "Idle", 0.12f - 0.1f }, { 0.16f, "Walk", 0.16f - 0.15f } };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        float time = c.time;
        void* seek[2] = { self, &time };
        const std::vector<float> read = Numbers(ToText(CallTestStatic("AnimatorCalls", "Seek", seek, 2)));
        ASSERT_EQ(2u, read.size());
        EXPECT_EQ(c.time, read[0]);
        EXPECT_EQ(AnimatorStringToHash(c.state), CurrentState(animator)) << c.time;
        // The text is parsed into floats, which keep only 24 significant bits, so the expected
        // hash gets the same rounding. For example, 16777217 becomes 16777216 on both sides.
        EXPECT_EQ(float(int32_t(GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0).pathHash)), read[1]) << "the path hash";
        EXPECT_NEAR(c.pending, animator->GetPendingPlaybackDelta(), 1e-5f) << c.time;
        EXPECT_EQ(0, log.Count("Parameter")) << "parameter setters are silent in playback";
        float now = 0.0f;
        GetFloatID(animator->GetParameterTarget(), AnimatorStringToHash("Speed"), now);
        EXPECT_EQ(speed, now) << c.time;
    }
    EXPECT_NEAR(times[1], animator->GetRecorderStopTime(), 1e-6f) << "the range stays as recorded";

    // The next update takes the remainder; outside playback a seek does nothing.
    Step(animator);
    EXPECT_EQ(0.0f, animator->GetPendingPlaybackDelta());
    CallTestStatic("AnimatorCalls", "StopPlayback", plain, 1);
    // Time 0 belongs to an Idle frame. If this seek took effect, the state checked at the end
    // would be Idle instead of Walk.
    float early = 0.0f;
    void* seek[2] = { self, &early };
    EXPECT_EQ(-1.0f, Numbers(ToText(CallTestStatic("AnimatorCalls", "Seek", seek, 2)))[0]);
    EXPECT_EQ(0.0f, animator->GetPendingPlaybackDelta());
    EXPECT_EQ(AnimatorStringToHash("Walk"), CurrentState(animator));
}

TEST_F(AnimatorScriptingTest, AFrameRecordedBeforeARebuildIsNotRestored)
{
    Animator* animator = WalkingAnimator();
    Step(animator);
    // Two frames follow, at 0 and 0.05, both in Idle. The jump to Walk comes after the rebuild, so
    // restoring an old frame would be visible as a return to Idle.
    animator->StartRecording(0);
    Step(animator);
    Step(animator);
    animator->StopRecording();
    // A human avatar gives every layer a pose to blend: the memory grows.
    animator->SetAvatar(StoredAvatar("asset_human.bytes"));
    Step(animator);
    GotoState(animator->GetStateTarget(), 0, AnimatorStringToHash("Walk"), 0.0f, 0.0f, 0.0f);
    Step(animator);
    animator->StartPlayback();
    // This time lies within the recorded range, so a frame is there to be found. It is turned down
    // because it was taken from memory of another size.
    animator->SetPlaybackTime(0.05f);
    EXPECT_EQ(0.0f, animator->GetPlaybackTime());
    EXPECT_EQ(0.0f, animator->GetPendingPlaybackDelta());
    EXPECT_EQ(AnimatorStringToHash("Walk"), CurrentState(animator)) << "the memory is left alone";
    Step(animator);
    EXPECT_EQ(AnimatorStringToHash("Walk"), CurrentState(animator));
}

TEST_F(AnimatorScriptingTest, TheRecorderKeepsARingOfTenThousandFramesOrGrowsWithoutLimit)
{
    Animator* animator = WalkingAnimator();
    Step(animator);
    // The reference stays usable through the test because nothing here rebuilds the animator's
    // evaluation data.
    vavizav::animation::AnimatorMemory& memory = *animator->GetEvaluationData().memory;
    AvatarPlayback playback(kMemAnimation);
    {
        LogEntryCapture log;
        // Init has not been called yet, so there is no room for a frame. The failed attempt must
        // leave the recorder empty.
        playback.RecordFrame(0.5f, memory);
        EXPECT_EQ(1, log.Count("Could not record Animator. Frame allocation has failed.", kLogModeWarning));
        EXPECT_EQ(nullptr, playback.Seek(0.0f));
        EXPECT_EQ(-1.0f, playback.GetStartTime());
    }
    {
        LogEntryCapture log;
        EXPECT_EQ(10000, playback.Init(20000));
        EXPECT_EQ(1, log.Count("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.", kLogModeWarning));
    }
    // The first frame is at 0 and each later one adds 0.5, so the last of 10001 lies at 10000 *
    // 0.5 = 5000. Multiples of 0.5 are exact in a float, which permits the exact comparisons
    // below.
    for (int i = 0; i < 10001; i++)
        playback.RecordFrame(0.5f, memory);
    EXPECT_EQ(10000, playback.GetFrameCount());
    EXPECT_EQ(0.5f, playback.GetStartTime()) << "the 10001st frame took the first one's place";
    EXPECT_EQ(5000.0f, playback.GetStopTime());
    ASSERT_NE(nullptr, playback.Seek(0.0f));
    // A time before the start gives the oldest frame still kept. In the next check, 2500.2 falls
    // back to the frame at 2500.
    EXPECT_EQ(0.5f, playback.Seek(0.0f)->time);
    EXPECT_EQ(2500.0f, playback.Seek(2500.2f)->time);

    // Without a limit; a seek back and a new frame drop what followed the cursor.
    EXPECT_EQ(0, playback.Init(0));
    EXPECT_EQ(-1.0f, playback.GetStopTime());
    for (int i = 0; i < 5; i++)
        playback.RecordFrame(0.1f, memory);
    EXPECT_NEAR(0.4f, playback.GetStopTime(), 1e-6f);
    EXPECT_NEAR(0.2f, playback.Seek(0.25f)->time, 1e-6f);
    // The frames were 0, 0.1, 0.2, 0.3 and 0.4, and the cursor stands at 0.2. Recording drops the
    // last two and adds one at 0.2 + 0.05, which leaves four frames ending at 0.25.
    playback.RecordFrame(0.05f, memory);
    EXPECT_EQ(4, playback.GetFrameCount());
    EXPECT_NEAR(0.25f, playback.GetStopTime(), 1e-6f);
    EXPECT_NEAR(0.25f, playback.Seek(1.0f)->time, 1e-6f);
}

TEST_F(AnimatorScriptingTest, ASnapshotsByteCopyIsAValidMemory)
{
    Animator* animator = WalkingAnimator();
    Step(animator);
    GotoState(animator->GetStateTarget(), 0, AnimatorStringToHash("Walk"), 0.0f, 0.0f, 0.0f);
    SetFloatID(animator->GetParameterTarget(), AnimatorStringToHash("Speed"), 2.5f);
    Step(animator);
    vavizav::animation::AnimatorMemory& memory = *animator->GetEvaluationData().memory;
    const std::vector<uint8_t> snapshot = WriteAnimatorMemorySnapshot(memory);
    ASSERT_GE(snapshot.size(), sizeof(vavizav::animation::AnimatorMemory));

    // Copied to another place, with the original changed afterwards.
    std::vector<vavizav::math::float4> block(snapshot.size() / sizeof(vavizav::math::float4) + 1);
    std::memcpy(static_cast<void*>(block.data()), snapshot.data(), snapshot.size());
    // Changing the live parameter after the copy proves that the copy has its own values. If it
    // still led to the original, the search for 2.5 below would find 9 instead.
    SetFloatID(animator->GetParameterTarget(), AnimatorStringToHash("Speed"), 9.0f);
    const auto& copy = *reinterpret_cast<const vavizav::animation::AnimatorMemory*>(block.data());
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(block.data());
    // Tells whether a pointer lands in the copied block. Pointers that led back to the snapshot or
    // to the live memory could show the right values and still be wrong.
    const auto inside = [&](const void* pointer) {
        const uint8_t* at = static_cast<const uint8_t*>(pointer);
        return at >= begin && at < begin + snapshot.size();
    };
    EXPECT_EQ(0, std::memcmp(&copy.m_AvatarX, &memory.m_AvatarX, sizeof(memory.m_AvatarX)));
    EXPECT_EQ(memory.m_PivotWeight, copy.m_PivotWeight);
    const vavizav::animation::ControllerMemory& controller = *copy.m_ControllerMemory;
    const vavizav::animation::ControllerMemory& original = *memory.m_ControllerMemory;
    ASSERT_TRUE(inside(&controller));
    EXPECT_EQ(original.m_LayerCount, controller.m_LayerCount);
    ASSERT_EQ(original.m_StateMachineCount, controller.m_StateMachineCount);
    // The first state machine is read next, so there has to be at least one.
    ASSERT_LT(0u, controller.m_StateMachineCount);
    const vavizav::statemachine::StateMachineMemory& machine = *controller.m_StateMachineMemory[0];
    EXPECT_TRUE(inside(&machine));
    EXPECT_EQ(original.m_StateMachineMemory[0]->m_CurrentStateIndex, machine.m_CurrentStateIndex);
    EXPECT_EQ(original.m_StateMachineMemory[0]->m_CurrentStatePreviousTime, machine.m_CurrentStatePreviousTime);
    EXPECT_EQ(original.m_LayerWeights[0], controller.m_LayerWeights[0]);
    const vavizav::ValueArray& values = *controller.m_Values;
    EXPECT_TRUE(inside(&values));
    ASSERT_EQ(original.m_Values->m_FloatCount, values.m_FloatCount);
    bool found = false;
    for (uint32_t i = 0; i < values.m_FloatCount; i++)
        found = found || values.m_FloatValues[i] == 2.5f;
    EXPECT_TRUE(found) << "the parameter as it was when written";
}

TEST_F(AnimatorScriptingTest, OverloadsPassTheirDefaultsAndQueriesAnswerFromTheEvaluationData)
{
    Animator* animator = WalkingAnimator();
    Step(animator);
    MonoObject* self = GetScriptingObject(animator);
    void* plain[1] = { self };
    EXPECT_EQ("True False", ToText(CallTestStatic("AnimatorCalls", "Match", plain, 1)));
    EXPECT_EQ(1.0f, animator->GetEvaluationData().input->m_TargetTime) << "the match ends at 1 unless told";
    float half = 0.5f;
    void* force[2] = { self, &half };
    CallTestStatic("AnimatorCalls", "ForceTime", force, 2);
    // No step runs between the call and these checks, so they see the request as the call wrote
    // it.
    const vavizav::statemachine::GotoStateInfo& jump = animator->GetEvaluationData().input->m_GotoStateInfos[0];
    EXPECT_EQ(0u, jump.m_StateID);
    EXPECT_EQ(0.5f, jump.m_NormalizedTime);
    // Only the 12 characters of the label are compared, because the figures after it depend on the
    // controller.
    EXPECT_EQ("Clip Count: ", ToText(CallTestStatic("AnimatorCalls", "Stats", plain, 1)).substr(0, 12));
    void* unbound[1] = { GetScriptingObject(UnboundAnimator()) };
    EXPECT_EQ("Not initialized", ToText(CallTestStatic("AnimatorCalls", "Stats", unbound, 1)));

    // Update runs both phases on this animator alone.
    const float before = GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0).normalizedTime;
    float delta = 0.1f;
    void* update[2] = { self, &delta };
    CallTestStatic("AnimatorCalls", "Update", update, 2);
    EXPECT_LT(before, GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0).normalizedTime);

    // A human animator: the look-at weights, the body and the root.
    animator->SetAvatar(StoredAvatar("asset_human.bytes"));
    Step(animator);
    float weight = 0.8f;
    void* look[2] = { self, &weight };
    CallTestStatic("AnimatorCalls", "LookAt", look, 2);
    // Only the overall weight of 0.8 is passed. It arrives unchanged as the head weight, while the
    // clamp, body and eye weights come from the overload's defaults.
    const vavizav::math::float4& stored = animator->GetEvaluationData().output->m_HumanPoseGoalOutput->m_LookAtWeight;
    EXPECT_EQ(0.5f, stored.x) << "clamp weight";
    EXPECT_EQ(0.0f, stored.y) << "body";
    EXPECT_EQ(0.8f, stored.z) << "head";
    EXPECT_EQ(0.0f, stored.w) << "eyes";
    float x = 2.0f;
    void* body[2] = { self, &x };
    EXPECT_EQ("2 2 True True", ToText(CallTestStatic("AnimatorCalls", "Body", body, 2)));
}

TEST_F(AnimatorScriptingTest, OverridePairsListEveryOriginalAndANullPairStopsTheAssignment)
{
    AnimationClip* walk = NamedClip("Walk");
    AnimationClip* run = NamedClip("Run");
    AnimationClip* sneak = NamedClip("Sneak");
    AnimatorController* base = ControllerWithClips(walk, run);
    void* make[1] = { GetScriptingObject(base) };
    MonoObject* wrapper = CallTestStatic("AnimatorCalls", "Override", make, 1);
    auto* over = ScriptingObjectToObject<AnimatorOverrideController>(wrapper);
    ASSERT_NE(nullptr, over);
    EXPECT_EQ(base, over->GetController());
    void* pairs[1] = { wrapper };
    // Each pair shows the original clip and its override, null when there is none. The last word
    // is the clip that a lookup gives: Walk itself here, and Sneak once it has been overridden.
    EXPECT_EQ("Walk:null Run:null Walk", ToText(CallTestStatic("AnimatorCalls", "Pairs", pairs, 1)));

    // Places the null pair third, after the pairs for Walk and Run, so both have been applied by
    // the time the exception is raised.
    MonoBoolean nullAtTwo = 1;
    void* set[3] = { wrapper, GetScriptingObject(sneak), &nullAtTwo };
    EXPECT_EQ("NullReferenceException", ToText(CallTestStatic("AnimatorCalls", "SetPairs", set, 3)));
    const RuntimeAnimatorController::Clips played = over->GetAnimationClips();
    ASSERT_EQ(2u, played.size());
    EXPECT_EQ(sneak, static_cast<AnimationClip*>(played[0]));
    EXPECT_EQ(sneak, static_cast<AnimationClip*>(played[1])) << "the pairs before the null one stay applied";
    EXPECT_EQ("Walk:Sneak Run:Sneak Sneak", ToText(CallTestStatic("AnimatorCalls", "Pairs", pairs, 1)));
}

TEST_F(AnimatorScriptingTest, HumanTraitTablesAndAvatarsAnswerThroughTheirCalls)
{
    Avatar* generic = StoredAvatar("asset_generic.bytes");
    void* traits[1] = { GetScriptingObject(generic) };
    EXPECT_EQ(std::string("92 54 -1 -1 False True False 92 ") + vavizav::human::BoneNames()[53],
              ToText(CallTestStatic("AnimatorCalls", "Traits", traits, 1)));

    Avatar* human = StoredAvatar("asset_human.bytes");
    // The knee's muscle on its z axis, a bone every human maps.
    int32_t knee = vavizav::human::MuscleFromBone(vavizav::human::kLeftLowerLeg, 2);
    // The index is used below to reach into the node array, so a negative one must stop the test.
    ASSERT_LE(0, human->HumanBoneToSkeletonIndex(vavizav::human::kLeftLowerLeg));
    float low = -90.0f, high = 90.0f;
    void* limit[4] = { GetScriptingObject(human), &knee, &low, &high };
    CallTestStatic("AnimatorCalls", "Limit", limit, 4);
    const vavizav::human::Human& h = *human->GetAsset()->m_Human;
    const vavizav::skeleton::Skeleton& skeleton = *h.m_Skeleton;
    // The limits are reached in three hops: from the human bone to its skeleton node, from the
    // node to its axes id, and from there to the axes entry.
    const vavizav::skeleton::Axes& axes = skeleton.m_AxesArray[skeleton.m_Node[human->HumanBoneToSkeletonIndex(vavizav::human::kLeftLowerLeg)].m_AxesId];
    // The call takes degrees and the asset stores radians: -90 * pi / 180 is about -1.5707963. The
    // z component is the one to read because the muscle was chosen with axis 2.
    EXPECT_NEAR(-1.5707963f, axes.m_Limit.m_Min.z, 1e-6f);
    EXPECT_NEAR(1.5707963f, axes.m_Limit.m_Max.z, 1e-6f);

    MonoObject* wrapper = GetScriptingObject(generic);
    DestroyObjectImmediate(generic);
    void* destroyed[1] = { wrapper };
    EXPECT_EQ("NullReferenceException", ToText(CallTestStatic("AnimatorCalls", "RaisedByAvatar", destroyed, 1)));
}

TEST_F(AnimatorScriptingTest, RecordingAtANegativeSpeedStepsBackThroughTheFramesAndAddsNone)
{
    Animator* animator = WalkingAnimator();
    // A step of 1/16 s keeps every frame time exact.
    const auto step = [&] { Animator::UpdateAnimators(&animator, 1, 0.0625f, true, true, 0.0625f); };
    step();
    animator->StartRecording(0);
    // The frames lie at 0, 0.0625 and 0.125 in Idle, then at 0.1875, 0.25 and 0.3125 in Walk.
    for (int i = 0; i < 6; i++)
    {
        if (i == 3)
            GotoState(animator->GetStateTarget(), 0, AnimatorStringToHash("Walk"), 0.0f, 0.0f, 0.0f);
        step();
    }
    ASSERT_EQ(6, animator->GetRecorder().GetFrameCount());
    animator->SetSpeed(-1.0f);
    step();
    // The cursor stood on the last frame at 0.3125, and one step back reaches 0.25, still in Walk.
    // Two more pass 0.1875 and reach 0.125, the last Idle frame.
    EXPECT_EQ(0.25f, animator->GetRecorder().GetCursorTime());
    EXPECT_EQ(AnimatorStringToHash("Walk"), CurrentState(animator));
    step();
    step();
    EXPECT_EQ(0.125f, animator->GetRecorder().GetCursorTime());
    EXPECT_EQ(AnimatorStringToHash("Idle"), CurrentState(animator)) << "the frame before the jump";
    EXPECT_EQ(6, animator->GetRecorder().GetFrameCount());
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime()) << "still recording, not playing back";
}

TEST_F(AnimatorScriptingTest, TheHumanBonesAreTheTransformsTheAvatarBoundByName)
{
    Animator* animator = WalkingAnimator();
    Duroz::GameObject* body = animator->GetGameObject();
    const auto child = [&](const char* name, Transform* parent) {
        Duroz::GameObject* made = MakeGameObject();
        // The name must be set before the avatar is bound, because the name is what connects a
        // transform to a bone.
        made->SetName(name);
        Transform* transform = made->QueryComponentExact<Transform>();
        transform->SetParent(parent);
        return transform;
    };
    // The stored human's hips are the avatar's "Hips"; its left lower leg is mapped to no node.
    Transform* hips = child("Hips", body->QueryComponentExact<Transform>());
    Transform* spine = child("Spine", hips);
    child("Head", spine);
    // A sibling of the hips outside their chain, passed to the managed call next to a transform
    // that is a human bone.
    Transform* other = child("Prop", body->QueryComponentExact<Transform>());
    // The children are all in place before this, so the avatar finds them when it is bound.
    animator->SetAvatar(StoredAvatar("asset_human.bytes"));
    Step(animator);
    void* bones[3] = { GetScriptingObject(animator), GetScriptingObject(hips), GetScriptingObject(other) };
    EXPECT_EQ("True True False False", ToText(CallTestStatic("AnimatorCalls", "Bones", bones, 3)));
}
