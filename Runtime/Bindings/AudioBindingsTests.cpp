#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Tests/Support/AudioMixCapture.h"
#include "Tests/Support/LogCapture.h"

using namespace AudioKit;

// The audio calls under test names, "DurozTests.AudioCalls::<Class>_<method>", for the test
// assembly's declarations (Tests/Managed/Behaviours/AudioCalls.cs).
void BindAudioCallsUnderTestNames()
{
    static std::deque<std::string> names;
    static std::vector<ScriptingInternalCall> calls;
    if (calls.empty())
    {
        for (const AudioBindingTable& table : { GetAudioBindings(), GetAudioSourceBindings(), GetAudioFilterBindings() })
        {
            for (size_t i = 0; i < table.count; i++)
            {
                // "RivizAdudiv.AudioSource::set_pitch" -> "DurozTests.AudioCalls::AudioSource_set_pitch".
                std::string member = std::string(table.calls[i].name).substr(std::strlen("RivizAdudiv."));
                member.replace(member.find("::"), 2, "_");
                names.push_back("DurozTests.AudioCalls::" + member);
                ScriptingInternalCall call = table.calls[i];
                call.name = names.back().c_str();
                calls.push_back(call);
            }
        }
    }
    BindScriptingInternalCalls(calls.data(), calls.size());
}

namespace
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();

    class AudioBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            AudioKitTestControl::Reset();
            SetOutputDestination(kDestinationManual, nullptr);
            m_SavedAudio = GetIAudio();
            SetIAudio(&GetAudioModule());
            AudioSource::InstallKitCallbacks();
            AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ &ReadSilence, nullptr });
            m_Manager = static_cast<AudioManager*>(CreateObjectFromClassID(kClassID_AudioManager, 0, kMemBaseObject, kCreateObjectDefault));
            m_Manager->SetStoredSettings(1.0f, 1.0f, 1.0f, kSpeakerModeStereo, 0, false);
            SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
            m_Manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
        }

        void TearDown() override
        {
            // Everything that holds kit objects goes before the system does.
            for (int instanceID : m_Made)
            {
                Object* object = FindObjectByInstanceID(instanceID);
                if (object != nullptr && object->IsDerivedFrom(kClassID_GameObject))
                    DestroyObjectImmediate(object);
            }
            dynamic_array<Object*> clips(kMemTempAlloc);
            FindObjectsOfType(kClassID_AudioClip, &clips, false);
            for (Object* clip : clips)
                DestroySingleObject(clip);
            if (m_Manager != nullptr)
            {
                SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
                DestroySingleObject(m_Manager);
            }
            AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr });
            AudioCustomFilter::SetScriptFilterFunction(nullptr);
            SetIAudio(m_SavedAudio);
            AudioKitTestControl::Reset();
            ScriptBehaviourTest::TearDown();
        }

        static bool ReadSilence(AudioClip&, float* data, int count)
        {
            for (int i = 0; i < count; i++)
                data[i] = 0.0f;
            return true;
        }

        // A mono sample clip of a constant.
        AudioClip* ConstantClip(float value, int frames, int frequency = 44100)
        {
            AudioClip* clip = Make<AudioClip>();
            EXPECT_TRUE(clip->InitUserClip("constant", frames, 1, frequency, false, false));
            std::vector<float> data((size_t)frames, value);
            clip->SetData(data.data(), frames, 0);
            return clip;
        }

        template<class T>
        static T* AddAudioComponent(GameObject* gameObject)
        {
            core::string error;
            Duroz::Component* component = AddComponent(*gameObject, T::kClassID, &error);
            EXPECT_NE(nullptr, component) << error.c_str();
            return static_cast<T*>(component);
        }

        AudioSource* MakeSource(AudioClip* clip, GameObject* gameObject = nullptr)
        {
            if (gameObject == nullptr)
                gameObject = MakeGameObject();
            AudioSource* source = AddAudioComponent<AudioSource>(gameObject);
            source->SetPlayOnAwake(false);
            source->SetAudioClip(clip);
            return source;
        }

        static System* KitSystem() { return GetAudioManager().GetSystem(); }
        static void Mix(uint64_t frames) { AudioKitTestControl::MixFrames(KitSystem(), frames); }
        static std::vector<float> MixCaptured(uint64_t frames) { return ::MixCaptured(KitSystem(), frames); }

        static MonoObject* Call(const char* method, void** arguments, int count) { return CallTestStatic("AudioCalls", method, arguments, count); }
        static std::string CallText(const char* method, void** arguments, int count) { return ToText(Call(method, arguments, count)); }
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }
        static MonoObject* Wrapper(Object* object) { return GetScriptingObject(object); }

        AudioManager* m_Manager = nullptr;
        IAudio* m_SavedAudio = nullptr;
    };

    // The managed names of the Part's calls, class by class.
    std::set<std::string> ExpectedNames()
    {
        std::set<std::string> names;
        const auto add = [&names](const char* type, std::initializer_list<const char*> methods) {
            for (const char* method : methods)
                names.insert(std::string("RivizAdudiv.") + type + "::" + method);
        };
        const auto addProperties = [&names](const char* type, std::initializer_list<const char*> properties) {
            for (const char* property : properties)
            {
                names.insert(std::string("RivizAdudiv.") + type + "::get_" + property);
                names.insert(std::string("RivizAdudiv.") + type + "::set_" + property);
            }
        };
        add("AudioSettings", { "get_driverCaps", "get_dspTime", "SetDSPBufferSize", "GetDSPBufferSize" });
        addProperties("AudioSettings", { "speakerMode", "outputSampleRate" });
        add("AudioClip", { "get_length", "get_samples", "get_channels", "get_frequency", "get_isReadyToPlay", "GetData", "SetData", "Construct_Internal", "Init_Internal" });
        addProperties("AudioListener", { "volume", "pause", "velocityUpdateMode" });
        add("AudioListener", { "GetOutputDataHelper", "GetSpectrumDataHelper" });
        add("AudioSource", { "Play", "PlayDelayed", "PlayScheduled", "SetScheduledStartTime", "SetScheduledEndTime", "Stop", "INTERNAL_CALL_Pause", "get_isPlaying", "PlayOneShot",
                             "GetOutputDataHelper", "GetSpectrumDataHelper" });
        addProperties("AudioSource", { "volume", "pitch", "time", "timeSamples", "clip", "loop", "ignoreListenerVolume", "playOnAwake", "ignoreListenerPause", "velocityUpdateMode",
                                       "panLevel", "bypassEffects", "bypassListenerEffects", "bypassReverbZones", "dopplerLevel", "spread", "priority", "mute", "minDistance",
                                       "maxDistance", "pan", "rolloffMode", "minVolume", "maxVolume", "rolloffFactor" });
        addProperties("AudioReverbZone", { "minDistance", "maxDistance", "reverbPreset", "room", "roomHF", "roomLF", "decayTime", "decayHFRatio", "reflections", "reflectionsDelay",
                                           "reverb", "reverbDelay", "HFReference", "LFReference", "roomRolloffFactor", "diffusion", "density" });
        addProperties("AudioLowPassFilter", { "cutoffFrequency", "lowpassResonaceQ" });
        addProperties("AudioHighPassFilter", { "cutoffFrequency", "highpassResonaceQ" });
        addProperties("AudioDistortionFilter", { "distortionLevel" });
        addProperties("AudioEchoFilter", { "delay", "decayRatio", "dryMix", "wetMix" });
        addProperties("AudioChorusFilter", { "dryMix", "wetMix1", "wetMix2", "wetMix3", "delay", "rate", "depth", "feedback" });
        addProperties("AudioReverbFilter", { "reverbPreset", "dryLevel", "room", "roomHF", "roomRolloff", "decayTime", "decayHFRatio", "reflectionsLevel", "reflectionsDelay",
                                             "reverbLevel", "reverbDelay", "diffusion", "density", "hfReference", "roomLF", "lFReference" });
        add("Microphone", { "Start", "End", "get_devices", "IsRecording", "GetPosition", "GetDeviceCaps" });
        return names;
    }
}

TEST_F(AudioBindingsTest, TheTablesHoldEveryCallOnceAndNoneIsRegisteredBeforeTheManagedClassesExist)
{
    std::set<std::string> found;
    size_t count = 0;
    for (const AudioBindingTable& table : { GetAudioBindings(), GetAudioSourceBindings(), GetAudioFilterBindings() })
    {
        for (size_t i = 0; i < table.count; i++)
        {
            EXPECT_TRUE(found.insert(table.calls[i].name).second) << table.calls[i].name << " twice";
            EXPECT_EQ(&table.calls[i], FindAudioBinding(table.calls[i].name));
            count++;
        }
    }
    EXPECT_EQ(ExpectedNames(), found);
    EXPECT_EQ(ExpectedNames().size(), count);
    EXPECT_EQ(nullptr, FindAudioBinding("RivizAdudiv.AudioSource::get_nothing"));
    for (const ScriptingInternalCall& call : GetRegisteredScriptingInternalCalls())
    {
        const std::string name = call.name;
        EXPECT_EQ(found.end(), found.find(name)) << name << " registered before its managed declaration";
    }
    // The native types as the managed signatures will pass them.
    EXPECT_NE(nullptr, AudioBindingOf<void(MonoObject*, uint64_t)>::Find("RivizAdudiv.AudioSource::Play"));
    EXPECT_NE(nullptr, AudioBindingOf<MonoBoolean(MonoObject*)>::Find("RivizAdudiv.AudioSource::get_loop"));
    EXPECT_NE(nullptr, AudioBindingOf<void(MonoString*, int*, int*)>::Find("RivizAdudiv.Microphone::GetDeviceCaps"));
    EXPECT_NE(nullptr, AudioBindingOf<int(MonoObject*)>::Find("RivizAdudiv.AudioReverbZone::get_room"));
    EXPECT_NE(nullptr, AudioBindingOf<float(MonoObject*)>::Find("RivizAdudiv.AudioReverbZone::get_decayTime"));
    EXPECT_EQ(nullptr, AudioBindingOf<void(MonoObject*, double)>::Find("RivizAdudiv.AudioSource::Play")) << "another type";
}

TEST_F(AudioBindingsTest, SetDataAndGetDataRaiseForAnOffsetOutsideTheClipOrNoData)
{
    AudioClip* clip = ConstantClip(0.5f, 1000);
    MonoObject* wrapper = Wrapper(clip);
    int length = 10, offset = 1000;
    void* arguments[3] = { wrapper, &length, &offset };
    EXPECT_EQ("System.ArgumentException|AudioClip.SetData failed; invalid offsetSamples", CallText("SetData", arguments, 3));
    EXPECT_EQ("System.ArgumentException|AudioClip.GetData failed; invalid offsetSamples", CallText("GetData", arguments, 3));
    offset = -1;
    EXPECT_EQ("System.ArgumentException|AudioClip.SetData failed; invalid offsetSamples", CallText("SetData", arguments, 3));
    EXPECT_EQ("System.ArgumentException|AudioClip.GetData failed; invalid offsetSamples", CallText("GetData", arguments, 3));
    offset = 0;
    length = 0;
    EXPECT_EQ("System.ArgumentException|AudioClip.SetData failed; invalid data", CallText("SetData", arguments, 3));
    offset = 999;
    length = 1;
    EXPECT_EQ("ok", CallText("SetData", arguments, 3));
    EXPECT_EQ("0.25", CallText("GetData", arguments, 3));
    offset = 0;
    EXPECT_EQ("0.5", CallText("GetData", arguments, 3));

    MonoString* name = CreateScriptingStringFromCString("made by script");
    int samples = 1000, channels = 2, frequency = 22050;
    void* made[4] = { name, &samples, &channels, &frequency };
    EXPECT_EQ("1000 2", CallText("MakeClip", made, 4));
}

TEST_F(AudioBindingsTest, ADestroyedSourceRaisesANullReferenceWithoutMessage)
{
    AudioSource* source = MakeSource(nullptr);
    source->SetVolume(0.75f);
    MonoObject* wrapper = Wrapper(source);
    void* arguments[1] = { wrapper };
    EXPECT_EQ("0.75", CallText("VolumeOf", arguments, 1));
    DestroyObjectImmediate(source);
    EXPECT_EQ("System.NullReferenceException|", CallText("VolumeOf", arguments, 1));
}

TEST_F(AudioBindingsTest, APitchOfNaNOrInfinityFromScriptIsRefusedBeforeItReachesTheSource)
{
    AudioSource* source = MakeSource(nullptr);
    source->SetPitch(1.5f);
    for (const std::pair<float, const char*>& c : { std::make_pair(kNaN, "Attempt to set pitch to NaN value from script ignored!"),
                                                   std::make_pair(std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!") })
    {
        LogEntryCapture log;
        float pitch = c.first;
        void* arguments[2] = { Wrapper(source), &pitch };
        Call("SetPitch", arguments, 2);
        ASSERT_EQ(1u, log.Entries().size()) << log.Describe();
        EXPECT_EQ(c.second, log.Entries()[0].message);
        EXPECT_EQ(kLogModeWarning, log.Entries()[0].mode);
        EXPECT_EQ(source->GetInstanceID(), log.Entries()[0].context);
        EXPECT_EQ(1.5f, source->GetPitch());
    }
    float pitch = 2.5f;
    void* arguments[2] = { Wrapper(source), &pitch };
    Call("SetPitch", arguments, 2);
    EXPECT_EQ(2.5f, source->GetPitch());
}

TEST_F(AudioBindingsTest, PlayWithADelayIsDeprecatedAndStartsThatManySamplesAt44100Later)
{
    AudioSource* source = MakeSource(ConstantClip(0.5f, 88200));
    Mix(1000);
    uint64_t delay = 44100;
    void* arguments[2] = { Wrapper(source), &delay };
    {
        LogEntryCapture log;
        Call("Play", arguments, 2);
        EXPECT_EQ(1, log.Count("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", kLogModeWarning)) << log.Describe();
    }
    m_Manager->Update();
    EXPECT_EQ(44100, FirstSoundingFrame(MixCaptured(50000)));

    // Without a delay: no message, at once.
    source->Stop(true);
    delay = 0;
    LogEntryCapture log;
    Call("Play", arguments, 2);
    EXPECT_TRUE(log.Entries().empty()) << log.Describe();
    m_Manager->Update();
    EXPECT_EQ(0, FirstSoundingFrame(MixCaptured(1024)));
}

TEST_F(AudioBindingsTest, PlayDelayedWithANegativeDelayStartsNow)
{
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100));
    float delay = -1.0f;
    void* arguments[2] = { Wrapper(source), &delay };
    Call("PlayDelayed", arguments, 2);
    m_Manager->Update();
    EXPECT_EQ(0, FirstSoundingFrame(MixCaptured(1024)));
    source->Stop(true);
    delay = 0.25f;
    Call("PlayDelayed", arguments, 2);
    m_Manager->Update();
    EXPECT_EQ(11025, FirstSoundingFrame(MixCaptured(12000)));
}

TEST_F(AudioBindingsTest, AScheduledPlayStartsWhenTheDSPTimeReachesItAcrossAPause)
{
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100));
    Mix(4410);
    EXPECT_DOUBLE_EQ(0.1, Unboxed<double>(Call("DSPTime", nullptr, 0)));
    double time = 0.2;
    void* arguments[2] = { Wrapper(source), &time };
    Call("PlayScheduled", arguments, 2);
    m_Manager->Update();
    EXPECT_EQ(-1, FirstSoundingFrame(MixCaptured(2205)));
    MonoBoolean pause = 1;
    void* pauseArguments[1] = { &pause };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("PauseAfter", pauseArguments, 1)));
    EXPECT_EQ(-1, FirstSoundingFrame(MixCaptured(44100)));
    EXPECT_DOUBLE_EQ(0.15, Unboxed<double>(Call("DSPTime", nullptr, 0)));
    pause = 0;
    EXPECT_FALSE(Unboxed<MonoBoolean>(Call("PauseAfter", pauseArguments, 1)));
    EXPECT_EQ(2205, FirstSoundingFrame(MixCaptured(4410)));

    // A negative time plays now.
    source->Stop(true);
    time = -3.0;
    Call("PlayScheduled", arguments, 2);
    m_Manager->Update();
    EXPECT_EQ(0, FirstSoundingFrame(MixCaptured(1024)));
}

TEST_F(AudioBindingsTest, SettingAnotherClipStopsTheSourceAndTheSameOneDoesNot)
{
    AudioClip* first = ConstantClip(0.5f, 44100);
    AudioClip* second = ConstantClip(0.5f, 44100);
    AudioSource* source = MakeSource(first);
    source->Play();
    void* same[2] = { Wrapper(source), Wrapper(first) };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("ClipIs", same, 2)));
    Call("SetClip", same, 2);
    EXPECT_TRUE(source->IsPlaying());
    void* other[2] = { Wrapper(source), Wrapper(second) };
    Call("SetClip", other, 2);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(second, source->GetAudioClip());
    void* none[2] = { Wrapper(source), nullptr };
    Call("SetClip", none, 2);
    EXPECT_EQ(nullptr, source->GetAudioClip());
}

TEST_F(AudioBindingsTest, TheRetiredRolloffPropertiesLogTheirMessageAndChangeNothing)
{
    AudioSource* source = MakeSource(nullptr);
    void* arguments[1] = { Wrapper(source) };
    {
        LogEntryCapture log;
        EXPECT_EQ(0.0f, Unboxed<float>(Call("MinVolumeOf", arguments, 1)));
        EXPECT_EQ(1, log.Count("minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.")) << log.Describe();
    }
    LogEntryCapture log;
    float value = 3.0f;
    void* setArguments[2] = { Wrapper(source), &value };
    Call("SetRolloffFactor", setArguments, 2);
    EXPECT_EQ(1, log.Count("rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.")) << log.Describe();
    const auto getMax = AudioBindingOf<float(MonoObject*)>::Find("RivizAdudiv.AudioSource::get_maxVolume");
    ASSERT_NE(nullptr, getMax);
    EXPECT_EQ(0.0f, getMax(Wrapper(source)));
    EXPECT_EQ(1, log.Count("maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.")) << log.Describe();
}

TEST_F(AudioBindingsTest, FilterAndZoneSettersTruncateWhereTheyKeepWholeNumbers)
{
    GameObject* gameObject = MakeGameObject();
    MakeSource(nullptr, gameObject);
    AudioEchoFilter* echo = AddAudioComponent<AudioEchoFilter>(gameObject);
    float delay = 12.7f;
    void* echoArguments[2] = { Wrapper(echo), &delay };
    EXPECT_EQ(12.0f, Unboxed<float>(Call("EchoDelayAfter", echoArguments, 2)));
    EXPECT_EQ(12u, echo->GetDelay());
    float parameter = 0.0f;
    echo->GetDSP()->GetParameter(0, &parameter);
    EXPECT_EQ(12.0f, parameter) << "applied at once, unclamped";
    delay = -4.0f;
    EXPECT_EQ(0.0f, Unboxed<float>(Call("EchoDelayAfter", echoArguments, 2)));

    AudioChorusFilter* chorus = AddAudioComponent<AudioChorusFilter>(gameObject);
    const auto getFeedback = AudioBindingOf<float(MonoObject*)>::Find("RivizAdudiv.AudioChorusFilter::get_feedback");
    const auto setFeedback = AudioBindingOf<void(MonoObject*, float)>::Find("RivizAdudiv.AudioChorusFilter::set_feedback");
    ASSERT_NE(nullptr, getFeedback);
    ASSERT_NE(nullptr, setFeedback);
    setFeedback(Wrapper(chorus), 0.7f);
    EXPECT_EQ(0.0f, getFeedback(Wrapper(chorus)));

    AudioReverbZone* zone = AddAudioComponent<AudioReverbZone>(MakeGameObject());
    float reflections = 0.25f, reverb = 0.05f;
    void* zoneArguments[3] = { Wrapper(zone), &reflections, &reverb };
    Call("SetZoneDelays", zoneArguments, 3);
    EXPECT_EQ(0.0f, zone->GetReflectionsDelay());
    EXPECT_EQ(0.05f, zone->GetReverbDelay());
    void* readArguments[1] = { Wrapper(zone) };
    EXPECT_EQ(0.0f, Unboxed<float>(Call("ZoneReverbDelay", readArguments, 1)));

    // The reverb filter's setters store; its preset rules at the next application.
    AudioReverbFilter* filter = AddAudioComponent<AudioReverbFilter>(gameObject);
    const auto setRoom = AudioBindingOf<void(MonoObject*, float)>::Find("RivizAdudiv.AudioReverbFilter::set_room");
    const auto setPreset = AudioBindingOf<void(MonoObject*, int)>::Find("RivizAdudiv.AudioReverbFilter::set_reverbPreset");
    ASSERT_NE(nullptr, setRoom);
    ASSERT_NE(nullptr, setPreset);
    setRoom(Wrapper(filter), -123.0f);
    EXPECT_EQ(-123.0f, filter->GetRoom());
    setPreset(Wrapper(filter), 2);
    EXPECT_EQ(-1000.0f, filter->GetRoom());
    setRoom(Wrapper(filter), -123.0f);
    EXPECT_EQ(-1000.0f, filter->GetRoom());
}

TEST_F(AudioBindingsTest, SettingTheCurrentOutputRateDoesNotReopenTheSystem)
{
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100));
    source->Play();
    const auto getRate = AudioBindingOf<int()>::Find("RivizAdudiv.AudioSettings::get_outputSampleRate");
    const auto setRate = AudioBindingOf<void(int)>::Find("RivizAdudiv.AudioSettings::set_outputSampleRate");
    ASSERT_NE(nullptr, getRate);
    ASSERT_NE(nullptr, setRate);
    EXPECT_EQ(44100, getRate());
    setRate(44100);
    EXPECT_FALSE(source->GetMainChannel().IsNull()) << "not closed";
    EXPECT_TRUE(source->IsPlaying());
    setRate(22050);
    EXPECT_EQ(22050, getRate());
    EXPECT_TRUE(source->GetMainChannel().IsNull()) << "closed and opened again";

    uint32_t length = 0;
    int count = 0;
    KitSystem()->GetDSPBufferSize(&length, &count);
    EXPECT_EQ(std::to_string(length) + " x " + std::to_string(count), CallText("DSPBufferSize", nullptr, 0));
}

TEST_F(AudioBindingsTest, TheMicrophoneCallsListDevicesRecordAndAnswerCaps)
{
    AudioKitTestControl::SetRecordDrivers({ { "Mic", kCapsOutputFormatPCM16, 8000, 48000, 440.0f, 0.5f },
                                            { "Mic", kCapsOutputFormatPCM16, 11025, 22050, 440.0f, 0.5f },
                                            { "Mic", kCapsOutputFormatPCM16, 8000, 48000, 440.0f, 0.5f } });
    EXPECT_TRUE(GetUserAuthorizationManager().HasUserAuthorization(UserAuthorizationManager::kMicrophone));
    EXPECT_EQ("Mic,Mic 1,Mic 2", CallText("Devices", nullptr, 0));
    MonoString* second = CreateScriptingStringFromCString("Mic 1");
    void* capsArguments[1] = { second };
    EXPECT_EQ("11025-22050", CallText("DeviceCaps", capsArguments, 1));

    int seconds = 1, frequency = 8000;
    void* startArguments[3] = { CreateScriptingStringFromCString("not there"), &seconds, &frequency };
    MonoObject* clip = Call("StartRecording", startArguments, 3);
    ASSERT_NE(nullptr, clip);
    AudioClip* recording = static_cast<AudioClip*>(GetCachedPtrFromScriptingWrapperNullSafe(clip));
    ASSERT_NE(nullptr, recording);
    EXPECT_STREQ("Microphone", recording->GetName());
    EXPECT_EQ(8000u, recording->GetSampleCount());
    void* first[1] = { CreateScriptingStringFromCString("Mic") };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("IsRecording", first, 1))) << "an unknown name records from driver 0";

    seconds = 0;
    LogEntryCapture log;
    EXPECT_EQ(nullptr, Call("StartRecording", startArguments, 3));
    EXPECT_EQ(1, log.Count("Length of the recording must be greater than zero (0)")) << log.Describe();
}

TEST_F(AudioBindingsTest, AScriptFilterThatHalvesTheSamplesHalvesTheMixAndDisabledChangesNothing)
{
    GameObject* gameObject = MakeGameObject();
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100), gameObject);
    source->SetLoop(true);
    source->Play();
    const float plain = MeanAbsolute(MixCaptured(2048));
    ASSERT_GT(plain, 0.1f);

    MonoBehaviour* halving = AddBehaviour(gameObject, MakeScript("HalvingFilter"));
    ASSERT_NE(nullptr, halving->GetExistingAudioCustomFilterDSP()) << "made when the source connected its filters";
    EXPECT_NEAR(plain * 0.5f, MeanAbsolute(MixCaptured(2048)), plain * 0.01f);
    halving->SetEnabled(false);
    EXPECT_NEAR(plain, MeanAbsolute(MixCaptured(2048)), plain * 0.01f);
    halving->SetEnabled(true);
    EXPECT_NEAR(plain * 0.5f, MeanAbsolute(MixCaptured(2048)), plain * 0.01f);

    // The behaviour's destruction takes its filter out of the path.
    DestroyObjectImmediate(halving);
    EXPECT_NEAR(plain, MeanAbsolute(MixCaptured(2048)), plain * 0.01f);
}

TEST_F(AudioBindingsTest, AScriptFilterThatThrowsIsLoggedWithItsBehaviourAndTheBlockPassesUnchanged)
{
    GameObject* gameObject = MakeGameObject();
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100), gameObject);
    source->SetLoop(true);
    source->Play();
    const float plain = MeanAbsolute(MixCaptured(1024));
    MonoBehaviour* throwing = AddBehaviour(gameObject, MakeScript("ThrowingFilter"));
    LogEntryCapture log;
    EXPECT_NEAR(plain, MeanAbsolute(MixCaptured(1024)), plain * 0.01f);
    bool logged = false;
    for (const LogEntryCapture::Entry& entry : log.Entries())
        logged = logged || (entry.message.find("the filter failed") != std::string::npos && entry.context == throwing->GetInstanceID());
    EXPECT_TRUE(logged) << log.Describe();
}

TEST_F(AudioBindingsTest, ABehaviourScriptPlaysAClipThatTheMixHoldsAttenuatedFilteredAndReverberated)
{
    AudioSource* reference = MakeSource(ConstantClip(0.5f, 44100));
    reference->Play();
    const float full = MeanAbsolute(MixCaptured(2048));
    ASSERT_GT(full, 0.1f);
    reference->Stop(true);

    GameObject* gameObject = MakeGameObject();
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100), gameObject);
    AddBehaviour(gameObject, MakeScript("HalvingFilter"));
    MonoBehaviour* player = AddBehaviour(gameObject, MakeScript("AudioPlayer"));
    MonoObject* instance = player->GetInstance();
    ASSERT_NE(nullptr, instance);
    float volume = 0.5f;
    MonoClass* playerClass = mono_object_get_class(instance);
    mono_field_set_value(instance, mono_class_get_field_from_name(playerClass, "volume"), &volume);
    mono_field_set_value(instance, mono_class_get_field_from_name(playerClass, "source"), Wrapper(source));
    EXPECT_FALSE(source->IsPlaying());
    RunFrame();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->GetLoop());
    m_Manager->Update();
    EXPECT_NEAR(full * 0.25f, MeanAbsolute(MixCaptured(2048)), full * 0.01f) << "half the volume, halved by the script filter";

    AddAudioComponent<AudioListener>(MakeGameObject());
    AddAudioComponent<AudioReverbZone>(MakeGameObject());
    Mix(4096);
    EXPECT_GT(MeanAbsolute(MixCaptured(2048)), full * 0.27f) << "the zone's reverb joins the mix";
}
