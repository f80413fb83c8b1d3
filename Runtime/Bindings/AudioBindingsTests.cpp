#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Runtime/Bindings/AudioBindingsTestFixture.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Tests/Support/LogCapture.h"

using namespace AudioKit;

namespace
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();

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

TEST_F(AudioBindingsTest, TheTablesHoldEveryCallOnceAndEveryOneIsRegistered)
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
    std::set<std::string> registered;
    for (const ScriptingInternalCall& call : GetRegisteredScriptingInternalCalls())
        registered.insert(call.name);
    for (const std::string& name : found)
        EXPECT_EQ(1u, registered.count(name)) << name << " not registered";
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
