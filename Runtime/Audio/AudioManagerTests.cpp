/*
 * Runs the audio manager against a kit whose drivers, refusals and failing calls are scripted
 * through AudioKitTestControl. A test sets up the control first, because opening the system reads
 * it, then makes a manager and compares what reached the kit, through Inspect, the group getters
 * or the captured log. A log capture has to exist before the call whose messages it counts. Loops
 * over drivers or failing calls reset the control and destroy the manager in each round, so that
 * no case inherits the one before. The static helpers, such as the start clock, are called
 * directly with plain numbers.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Audio/AudioTestFixture.h"
#include "Runtime/Core/Files/CommandLine.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace AudioKit;

namespace
{
    using AudioManagerTest = AudioTest;

    std::string GroupName(ChannelGroup* group)
    {
        // Zeroed, so a failed call yields an empty name that matches no expected one.
        char name[64] = {};
        group->GetName(name, sizeof(name));
        return name;
    }

    float GroupVolume(ChannelGroup* group)
    {
        // No test expects a negative volume, so a failed read cannot pass as a real one.
        float volume = -1.0f;
        group->GetVolume(&volume);
        return volume;
    }

    ChannelGroup* Child(ChannelGroup* group, int index)
    {
        ChannelGroup* child = nullptr;
        group->GetGroup(index, &child);
        return child;
    }

    int ChildCount(ChannelGroup* group)
    {
        // Tells a failed call from a group without children, which counts 0.
        int count = -1;
        group->GetNumGroups(&count);
        return count;
    }
}

TEST_F(AudioManagerTest, TheKitsTextIsNoErrorsForZeroAndUnknownFromNinetySixOn)
{
    EXPECT_STREQ("No errors.", ErrorText(0));
    EXPECT_STREQ("Unknown error.", ErrorText(96));
    EXPECT_STREQ("Unknown error.", ErrorText(4000));
    // Pins the boundary from below: 95 is the last code with a text of its own.
    EXPECT_STRNE("Unknown error.", ErrorText(95));
}

TEST_F(AudioManagerTest, WithoutAnOutputDriverTheSystemOpensOnTheNoSoundOutputAndEverythingWorksSilently)
{
    // Has to come before MakeManager, since the drivers are queried while the system opens.
    AudioKitTestControl::SetOutputDrivers({});
    LogEntryCapture log;
    AudioManager* manager = MakeManager();
    const AudioKitTestControl::InitRecord record = AudioKitTestControl::Inspect(manager->GetSystem());
    EXPECT_TRUE(record.initialised);
    EXPECT_EQ(kOutputNoSound, record.outputType);
    EXPECT_EQ(kSpeakerModeStereo, record.speakerMode);

    AudioClip* clip = ClipOfFixture("sine_s16.wav", kSoundTypeWAV);
    ASSERT_EQ(AudioClip::kLoaded, clip->GetLoadState());
    Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.IsNull());
    EXPECT_EQ(kOk, channel.SetPaused(false));
    manager->SetVolume(0.5f);
    // The DSP clock moves only as output is mixed, so the time checked below needs this.
    Mix(4410);
    manager->Update();
    EXPECT_GT(manager->GetDSPTime(), 0.0);
    std::vector<float> samples(16);
    clip->GetData(samples.data(), (int)samples.size(), 0);
    // A sine starts at zero, so the first sample would prove nothing; one a little further in
    // shows that real data was decoded.
    EXPECT_NE(0.0f, samples[5]);
    EXPECT_EQ(0u, log.Size()) << log.Describe();
}

TEST_F(AudioManagerTest, TheSpeakerModeIsTheRequestedOneUnlessTheDriverHasLessAndTheRequestIsNotMatrixStereo)
{
    struct Case
    {
        int driverMode;
        int requested;
        int kitMode;
    };
    // Driver mode, request, mode the kit gets. A driver with less wins (2 against 6 gives 2), and
    // one with more leaves the request alone (5 against 2 gives 2). Request 7 passes although the
    // driver reports 2, the exception in the test's name.
    const Case cases[] = { { 2, 6, 2 }, { 2, 7, 7 }, { 6, 6, 6 }, { 5, 2, 2 }, { 1, 5, 1 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.driverMode) + " " + std::to_string(c.requested));
        AudioKitTestControl::Reset();
        AudioKitTestControl::SetOutputDrivers({ { "Speakers", kCapsOutputFormatPCM16, c.driverMode, 8000, 96000 } });
        AudioManager* manager = MakeManager(c.requested);
        EXPECT_EQ(c.kitMode, AudioKitTestControl::Inspect(manager->GetSystem()).speakerMode);
        EXPECT_EQ(c.driverMode, manager->GetDriverSpeakerMode());
        EXPECT_EQ(kCapsOutputFormatPCM16, manager->GetDriverCaps());
        // Open step 7 keeps the request as the active mode: the next after-load does not reopen.
        EXPECT_EQ(c.requested, manager->GetActiveSpeakerMode());
        AudioClip* clip = ClipOfFixture("sine_s8.wav", kSoundTypeWAV, AudioClip::kCompressedInMemory);
        Sound* sound = clip->GetSound();
        // Taking the log empties it, so the next take shows only what AwakeFromLoad created.
        AudioKitTestControl::TakeCreateLog();
        manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_TRUE(AudioKitTestControl::TakeCreateLog().empty()) << "no reopen, so no clip made its sound again";
        EXPECT_EQ(sound, clip->GetSound());
        // Both objects go before the next round, which opens a new system for another driver mode.
        DestroySingleObject(clip);
        DestroySingleObject(manager);
    }
}

TEST_F(AudioManagerTest, AModeTheKitRefusesFallsBackToStereoWithTheWarning)
{
    // The driver itself reports 7.1, so the request is not lowered to the driver's mode and the
    // kit's refusal is the only cause of the fallback.
    AudioKitTestControl::SetOutputDrivers({ { "Surround", kCapsOutputMultichannel | kCapsOutputFormatPCM16, kSpeakerMode7Point1, 8000, 96000 } });
    AudioKitTestControl::RefuseSpeakerMode(kSpeakerMode7Point1);
    LogEntryCapture log;
    AudioManager* manager = MakeManager(kSpeakerMode7Point1);
    EXPECT_EQ(1, log.Count("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.", kLogModeWarning)) << log.Describe();
    EXPECT_EQ(1u, log.Size());
    const AudioKitTestControl::InitRecord record = AudioKitTestControl::Inspect(manager->GetSystem());
    EXPECT_TRUE(record.initialised);
    EXPECT_EQ(kSpeakerModeStereo, record.speakerMode);
}

TEST_F(AudioManagerTest, AFailingDriverQueryEndsTheOpenWithThePrefixAndTheKitsText)
{
    AudioKitTestControl::FailCalls("GetNumDrivers", kErrInternal);
    LogEntryCapture log;
    AudioManager* manager = MakeManager();
    EXPECT_EQ(1, log.Count(std::string("FMOD failed to get number of drivers ... ") + ErrorText(kErrInternal))) << log.Describe();
    EXPECT_EQ(1u, log.Size());
    // The system object exists although the open failed, so a non-null GetSystem() does not mean a
    // usable one.
    EXPECT_FALSE(AudioKitTestControl::Inspect(manager->GetSystem()).initialised);
    EXPECT_EQ(kErrInternal, manager->GetLastErrorCode());
    // The last error holds the kit's text alone; the prefix appears only in the logged message.
    EXPECT_EQ(ErrorText(kErrInternal), manager->GetLastError());
    EXPECT_EQ(nullptr, manager->GetMasterGroup());
    // Every later operation finds no usable system and does nothing.
    manager->SetVolume(0.3f);
    manager->Update();
    // Pausing and resuming both read the DSP clock on a usable system, so both directions are
    // tried here.
    manager->SetPause(true);
    manager->SetPause(false);
    AudioClip* clip = ClipOfFixture("sine_s16.wav", kSoundTypeWAV);
    EXPECT_EQ(AudioClip::kNotLoaded, clip->GetLoadState());
    EXPECT_TRUE(clip->CreateChannel().IsNull());
    EXPECT_EQ(0.0, manager->GetDSPTime());
}

TEST_F(AudioManagerTest, EveryOpenStepFailsWithItsOwnPrefix)
{
    struct Case
    {
        const char* operation;
        const char* prefix;
        int storedDSPBuffer;
    };
    // The prefix names the stage, not the call, so two pairs of rows share one. Only the
    // SetDSPBufferSize row stores a buffer length, which gives the open a size to set.
    const Case cases[] = {
        { "GetDriverCaps", "FMOD failed to get driver capabilities ... ", 0 },
        { "SetDSPBufferSize", "FMOD failed to set DSP Buffer size ... ", 512 },
        { "Init", "FMOD failed to initialize ... ", 0 },
        { "SetStreamBufferSize", "FMOD failed to initialize ... ", 0 },
        { "SetCallback", "FMOD failed to setup system callbacks ... ", 0 },
        { "Set3DRolloffCallback", "FMOD failed to setup channel callbacks ... ", 0 },
        { "GetMasterChannelGroup", "FMOD failed to setup channel groups ... ", 0 },
        { "CreateChannelGroup", "FMOD failed to setup channel groups ... ", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        AudioKitTestControl::Reset();
        AudioKitTestControl::FailCalls(c.operation, kErrOutputInit);
        LogEntryCapture log;
        AudioManager* manager = MakeManager(kSpeakerModeStereo, c.storedDSPBuffer);
        EXPECT_EQ(1, log.Count(std::string(c.prefix) + ErrorText(kErrOutputInit))) << log.Describe();
        // A single entry shows that the open stops at the first failing step: a later step would
        // have added its own message.
        EXPECT_EQ(1u, log.Size());
        // This also runs the destructor on a system that was opened only part of the way.
        DestroySingleObject(manager);
    }
    AudioKitTestControl::Reset();
    // SetOutput is tested apart from the table because the no-sound output is chosen only when
    // there are no drivers.
    AudioKitTestControl::SetOutputDrivers({});
    AudioKitTestControl::FailCalls("SetOutput", kErrOutputInit);
    LogEntryCapture log;
    MakeManager();
    EXPECT_EQ(1, log.Count(std::string("FMOD failed to initialize nosound device ... ") + ErrorText(kErrOutputInit))) << log.Describe();
}

TEST_F(AudioManagerTest, TheFourGroupsHangUnderTheMasterAndTheListenerVolumeSetsOnlyTheUseVolumeOnes)
{
    AudioManager* manager = MakeManager();
    ChannelGroup* master = manager->GetMasterGroup();
    ASSERT_NE(nullptr, master);
    ASSERT_EQ(2, ChildCount(master));
    // The indices depend on the FX branch being attached to the master before the NoFX one.
    ChannelGroup* fx = Child(master, 0);
    ChannelGroup* noFX = Child(master, 1);
    EXPECT_EQ("FX_IgnoreVol", GroupName(fx));
    EXPECT_EQ("NoFX_IgnoreVol", GroupName(noFX));
    ASSERT_EQ(1, ChildCount(fx));
    ASSERT_EQ(1, ChildCount(noFX));
    EXPECT_EQ("FX_UseVol", GroupName(Child(fx, 0)));
    EXPECT_EQ("NoFX_UseVol", GroupName(Child(noFX, 0)));
    EXPECT_EQ(manager->GetFXUseVolumeGroup(), Child(fx, 0));
    EXPECT_EQ(manager->GetNoFXUseVolumeGroup(), Child(noFX, 0));
    EXPECT_EQ(0, ChildCount(Child(fx, 0)));

    manager->SetVolume(0.4f);
    EXPECT_FLOAT_EQ(0.4f, manager->GetVolume());
    EXPECT_FLOAT_EQ(0.4f, GroupVolume(manager->GetFXUseVolumeGroup()));
    EXPECT_FLOAT_EQ(0.4f, GroupVolume(manager->GetNoFXUseVolumeGroup()));
    // The ignoring groups are the parents of the others. A volume set on them as well would
    // quieten the sources that ignore it and scale the rest twice, 0.4 × 0.4 = 0.16.
    EXPECT_FLOAT_EQ(1.0f, GroupVolume(fx));
    EXPECT_FLOAT_EQ(1.0f, GroupVolume(noFX));
    EXPECT_FLOAT_EQ(1.0f, GroupVolume(master));
}

TEST_F(AudioManagerTest, AfterLoadTheStoredVolumeAndThe3DSettingsReachTheKit)
{
    AudioManager* manager = MakeManager(kSpeakerModeStereo, 0, false);
    // The settings have to be stored before AwakeFromLoad, which carries them to the kit.
    manager->SetStoredSettings(0.25f, 3.0f, 0.5f, kSpeakerModeStereo, 0, false);
    manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_FLOAT_EQ(0.25f, manager->GetVolume());
    EXPECT_FLOAT_EQ(0.25f, GroupVolume(manager->GetFXUseVolumeGroup()));
    EXPECT_FLOAT_EQ(0.25f, GroupVolume(manager->GetNoFXUseVolumeGroup()));
    float doppler = 0, distance = 0, rolloff = 0;
    ASSERT_EQ(kOk, manager->GetSystem()->Get3DSettings(&doppler, &distance, &rolloff));
    EXPECT_FLOAT_EQ(0.5f, doppler);
    // No stored setting feeds the distance factor, so it stays at 1.
    EXPECT_FLOAT_EQ(1.0f, distance);
    EXPECT_FLOAT_EQ(3.0f, rolloff);
    const AudioKitTestControl::InitRecord record = AudioKitTestControl::Inspect(manager->GetSystem());
    EXPECT_EQ(100, record.maximumChannels);
    EXPECT_EQ(kInitNormal, record.flags);
    EXPECT_EQ(64000u, record.streamBufferSize);
    // The size means nothing without its unit: 64000 counts raw bytes of the stream here, not
    // time.
    EXPECT_EQ((int)kTimeUnitRawBytes, record.streamBufferUnit);
}

TEST_F(AudioManagerTest, TheProfilerSwitchAndThePlayerSettingsShapeTheInit)
{
    struct Case
    {
        bool overrideMusic;
        bool prepareRecording;
        int category;
        bool mixWithOthers;
    };
    // Recording decides the category when both settings are on (4, not 2), while overriding the
    // music turns mixing off in either case.
    const Case cases[] = { { false, false, 1, true }, { true, false, 2, false }, { false, true, 4, true }, { true, true, 4, false } };
    const char* argv[] = { "player", "-fmodprofiler" };
    // The switch has to be in place before a manager opens its system, since it ends up in the
    // init flags.
    StoreCommandLineArguments(2, argv);
    PlayerSettings* settings = Create<PlayerSettings>();
    // The manager context outlives this test, so its entry is remembered here and put back at the
    // end.
    Object* previous = GetManagerFromContext(ManagerContext::kPlayerSettings);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    for (const Case& c : cases)
    {
        settings->overrideIPodMusic = c.overrideMusic;
        settings->prepareIOSForRecording = c.prepareRecording;
        AudioManager* manager = MakeManager();
        const AudioKitTestControl::InitRecord record = AudioKitTestControl::Inspect(manager->GetSystem());
        EXPECT_EQ(c.category, record.platformData.audioCategory);
        EXPECT_EQ(c.mixWithOthers, record.platformData.mixWithOthers);
        EXPECT_FALSE(record.platformData.forceSpeakerOutput);
        // The profile flag replaces kInitNormal, which the after-load test sees without the
        // switch.
        EXPECT_EQ(kInitEnableProfile, record.flags);
        DestroySingleObject(manager);
    }
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, previous);
    // Stores a command line without the switch, so that later tests do not open with profiling.
    const char* plain[] = { "player" };
    StoreCommandLineArguments(1, plain);
}

TEST_F(AudioManagerTest, AScriptsDSPBufferIsClampedAndSetByCloseAndReopen)
{
    AudioManager* manager = MakeManager();
    // Only the length is clamped, 10 up to 64 and below 10000 down to 4096; the count passes
    // through as given.
    manager->SetDSPBufferSize(10, 4);
    AudioKitTestControl::InitRecord record = AudioKitTestControl::Inspect(manager->GetSystem());
    EXPECT_TRUE(record.initialised);
    EXPECT_EQ(64u, record.dspLength);
    EXPECT_EQ(4, record.dspCount);
    manager->SetDSPBufferSize(10000, 2);
    record = AudioKitTestControl::Inspect(manager->GetSystem());
    EXPECT_EQ(4096u, record.dspLength);
    EXPECT_EQ(2, record.dspCount);
    EXPECT_NE(nullptr, manager->GetMasterGroup()) << "reopened with its groups";

    AudioKitTestControl::FailCalls("SetDSPBufferSize", kErrInvalidParam);
    LogEntryCapture log;
    // 100 lies within the clamp, so the message shows the length as requested. The system is
    // opened again even though the kit refused the size.
    manager->SetDSPBufferSize(100, 3);
    EXPECT_EQ(1, log.Count("DSP ringbuffer of 100 samples (x 3) is invalid for this platform")) << log.Describe();
    EXPECT_TRUE(AudioKitTestControl::Inspect(manager->GetSystem()).initialised);
}

TEST_F(AudioManagerTest, AStoredDSPBufferOpensWithFourBuffers)
{
    AudioManager* manager = MakeManager(kSpeakerModeStereo, 512);
    const AudioKitTestControl::InitRecord record = AudioKitTestControl::Inspect(manager->GetSystem());
    EXPECT_EQ(512u, record.dspLength);
    // Only a length is stored, so the count of four comes from the open itself.
    EXPECT_EQ(4, record.dspCount);
}

TEST_F(AudioManagerTest, TheOutputRateIsSetByCloseAndReopenAndARefusedOneIsLogged)
{
    AudioManager* manager = MakeManager();
    manager->SetOutputSampleRate(22050);
    EXPECT_EQ(22050, AudioKitTestControl::Inspect(manager->GetSystem()).sampleRate);
    EXPECT_EQ(22050, manager->GetOutputSampleRate());
    LogEntryCapture log;
    // The kit refuses this rate after the system was closed, so the reopen must still happen and
    // leave the earlier 22050 in force.
    manager->SetOutputSampleRate(1000);
    EXPECT_EQ(1, log.Count("1000Hz is an invalid output samplerate for this platform")) << log.Describe();
    EXPECT_TRUE(AudioKitTestControl::Inspect(manager->GetSystem()).initialised);
    EXPECT_EQ(22050, manager->GetOutputSampleRate());
}

TEST_F(AudioManagerTest, AfterAReopenEveryClipHasItsSoundAgain)
{
    // The decoded clip below is loaded from a file and read from it again, which needs a
    // persistent manager.
    CreatePathNamePersistentManager();
    const std::string folder = MakeTemporaryFolder("audioreopen");
    AudioManager* manager = MakeManager();
    // Four clips cover the ways back to a sound: this one keeps its encoded bytes, the user clip
    // is made from its own parameters, the decoded one is read from its file, and the last has
    // neither bytes nor file.
    AudioClip* kept = ClipOfFixture("sine_s16.wav", kSoundTypeWAV, AudioClip::kCompressedInMemory);
    AudioClip* user = Create<AudioClip>();
    ASSERT_TRUE(user->InitUserClip("user", 1000, 1, 8000, false, false));
    // A decoded clip lets go of its bytes: it is read again from its file.
    const std::string path = folder + "/clips.assets";
    {
        AudioClip* stored = Create<AudioClip>();
        const std::vector<uint8_t> bytes = ReadAudioFixture("sine_s8.wav");
        stored->SetAudioData(bytes.data(), bytes.size(), kSoundTypeWAV, 0, false, false, AudioClip::kDecompressOnLoad);
        SerializedFileWriter writer;
        writer.AddObject(1, *stored);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        // The stored clip served only to write the file. With it gone, the lookup by path and
        // local ID 1 has to load a new object.
        DestroySingleObject(stored);
    }
    AudioClip* decoded = dynamic_cast<AudioClip*>(PPtr<Object>::FromInstanceID(GetPersistentManager()->GetInstanceIDFromPathAndLocalID(path.c_str(), 1)).Resolve());
    ASSERT_NE(nullptr, decoded);
    ASSERT_NE(nullptr, decoded->GetSound());
    EXPECT_TRUE(decoded->GetAudioData().empty()) << "a decoded sample lets go of its bytes";
    AudioClip* byCode = ClipOfFixture("sine_s24.wav", kSoundTypeWAV);
    // Drops the creations of the setup, so the count after the reopen covers the reopen alone.
    AudioKitTestControl::TakeCreateLog();

    LogEntryCapture log;
    // Mono differs from the active mode, which is what makes this call close and reopen the
    // system.
    manager->SetSpeakerMode(kSpeakerModeMono);
    EXPECT_EQ(kSpeakerModeMono, AudioKitTestControl::Inspect(manager->GetSystem()).speakerMode);
    EXPECT_EQ(AudioClip::kLoaded, kept->GetLoadState());
    EXPECT_NE(nullptr, kept->GetSound());
    EXPECT_NE(nullptr, user->GetSound());
    EXPECT_EQ(1000u, user->GetSampleCount());
    EXPECT_NE(nullptr, decoded->GetSound()) << "reloaded from its file";
    EXPECT_EQ(2205u, decoded->GetSampleCount());
    // One creation each for the kept, the user and the decoded clip; the fourth never gets as far
    // as the kit.
    EXPECT_EQ(3u, AudioKitTestControl::TakeCreateLog().size());
    // Made by code, without its bytes or a file: nothing to make the sound of.
    EXPECT_EQ(nullptr, byCode->GetSound());
    EXPECT_EQ(1, log.Count("Trying to reload asset from disk that is not stored on disk")) << log.Describe();
    // The clip goes before the persistent manager it was loaded through, and the folder with its
    // file goes last.
    DestroySingleObject(decoded);
    DeletePersistentManager();
    RemoveTemporaryFolder(folder);
}

TEST_F(AudioManagerTest, TheDSPTimeLeavesOutThePausedTime)
{
    AudioManager* manager = MakeManager();
    // Fixes the rate, so that 44100 mixed frames are exactly one second.
    manager->SetOutputSampleRate(44100);
    Mix(44100);
    EXPECT_DOUBLE_EQ(1.0, manager->GetDSPTime());
    // SetPause returns the previous state, hence false on the first pause and true on the second.
    EXPECT_FALSE(manager->SetPause(true));
    Mix(22050);
    EXPECT_DOUBLE_EQ(1.0, manager->GetDSPTime());
    // The second call must not move the start of the pause: if it did, the first 22050 paused
    // frames would count as played and the time would read 1.5.
    EXPECT_TRUE(manager->SetPause(true)) << "pausing twice changes nothing";
    Mix(22050);
    EXPECT_DOUBLE_EQ(1.0, manager->GetDSPTime());
    EXPECT_TRUE(manager->SetPause(false));
    // The kit's clock stands at 88200, of which 44100 were paused: (88200 − 44100) / 44100 = 1.0.
    EXPECT_DOUBLE_EQ(1.0, manager->GetDSPTime()) << "no jump on resuming";
    Mix(44100);
    EXPECT_DOUBLE_EQ(2.0, manager->GetDSPTime());
    EXPECT_FALSE(manager->SetPause(false));
    EXPECT_DOUBLE_EQ(2.0, manager->GetDSPTime());
}

TEST(AudioPendingPlays, TheStartClockSaturatesInsteadOfOverflowing)
{
    // An absolute time excludes the pauses, so the paused count is added to reach the kit's clock:
    // 1.5 × 44100 = 66150, plus 500. The current clock plays no part.
    EXPECT_EQ(66150u + 500u, AudioManager::PendingPlayStartClock(1.5, 44100.0, 1000, 500));
    // A delay counts from the current clock, which already contains the paused time: 0.5 × 44100 =
    // 22050, plus 1000.
    EXPECT_EQ(22050u + 1000u, AudioManager::PendingPlayStartClock(-0.5, 44100.0, 1000, 500));
    const double infinity = std::numeric_limits<double>::infinity();
    // Converting a double that is out of range to an integer is undefined in C++, so the limit has
    // to apply before the conversion.
    EXPECT_EQ(UINT64_MAX, AudioManager::PendingPlayStartClock(infinity, 44100.0, 1000, 500));
    EXPECT_EQ(UINT64_MAX, AudioManager::PendingPlayStartClock(-infinity, 44100.0, 1000, 500));
    EXPECT_EQ(UINT64_MAX, AudioManager::PendingPlayStartClock(1e300, 44100.0, 1000, 500));
    // A finite time can overflow as well: 5.0e14 × 44100 is about 2.2e19, and 2^64 is about
    // 1.8e19.
    EXPECT_EQ(UINT64_MAX, AudioManager::PendingPlayStartClock(5.0e14, 44100.0, 1000, 500)) << "t x rate past 2^64";
    // Here the product fits and only the addition overflows; unsigned arithmetic would wrap to
    // 44089, a start long past.
    EXPECT_EQ(UINT64_MAX, AudioManager::PendingPlayStartClock(1.0, 44100.0, 0, UINT64_MAX - 10)) << "and so does the sum";
    // NaN is neither above nor below zero. The result is the current clock without the paused 500,
    // so it acts as a delay of nothing.
    EXPECT_EQ(1000u, AudioManager::PendingPlayStartClock(std::nan(""), 44100.0, 1000, 500)) << "NaN counts as 0";
}

TEST_F(AudioManagerTest, TheRolloffCallbackAsksTheChannelsSourceAndClampsItsAnswer)
{
    MakeManager();
    AudioClip* clip = ClipOfFixture("sine_s16.wav", kSoundTypeWAV, AudioClip::kDecompressOnLoad, true);
    Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.IsNull());
    // A channel without user data is silent, whether or not a function is installed.
    EXPECT_EQ(0.0f, AudioManager::RolloffCallback(channel, 2.0f)) << "no source";
    AudioManager::SetSourceRolloffFunction(nullptr);
    int source = 0;
    channel.SetUserData(&source);
    // With a source but no function the gain is 1, so the distance has no effect.
    EXPECT_EQ(1.0f, AudioManager::RolloffCallback(channel, 2.0f)) << "no source code installed";
    // Static because the lambda has to convert to a plain function pointer and so cannot capture a
    // local.
    static float answer = 0.0f;
    AudioManager::SetSourceRolloffFunction([](void* userData, float distance) { return *static_cast<int*>(userData) == 7 ? answer * distance : -1.0f; });
    source = 7;
    // Each pair is the answer and the expected gain at distance 2: 0.25 gives 0.5, 1.0 gives 2.0
    // and is cut to 1, −0.5 gives −1.0 and is raised to 0, and NaN becomes 0.
    for (const std::pair<float, float>& c : { std::make_pair(0.25f, 0.5f), std::make_pair(1.0f, 1.0f), std::make_pair(-0.5f, 0.0f), std::make_pair(std::nanf(""), 0.0f) })
    {
        answer = c.first;
        EXPECT_EQ(c.second, AudioManager::RolloffCallback(channel, 2.0f)) << c.first;
    }
    // The function reads the source through the user data; any value but 7 makes it return −1,
    // which is clamped to 0.
    source = 1;
    EXPECT_EQ(0.0f, AudioManager::RolloffCallback(channel, 2.0f));
    // The installed function is static state shared by all managers, so it is removed before the
    // next test.
    AudioManager::SetSourceRolloffFunction(nullptr);
}

TEST_F(AudioManagerTest, TheDeviceListCallbackSelectsDriverZeroAndLogsAFailure)
{
    AudioManager* manager = MakeManager();
    EXPECT_EQ(kOk, AudioKitTestControl::FireDeviceListChanged(manager->GetSystem()));
    AudioKitTestControl::FailCalls("SetDriver", kErrOutputDriverCall);
    LogEntryCapture log;
    EXPECT_EQ(kErrOutputDriverCall, AudioKitTestControl::FireDeviceListChanged(manager->GetSystem()));
    ASSERT_EQ(1u, log.Size());
    // The message is checked by its beginning and a later phrase, which leaves the wording between
    // them open.
    const std::string message = log.Entries()[0].message;
    EXPECT_EQ(0u, message.find(std::string("Default audio device was changed, but the audio system failed to initialize it (") + ErrorText(kErrOutputDriverCall) + ")."));
    EXPECT_NE(std::string::npos, message.find("switch back to the old device or restart Duroz."));
    // The callback also needs the driver count, and a failure there goes back to the kit as its
    // result.
    AudioKitTestControl::FailCalls("GetNumDrivers", kErrInternal);
    EXPECT_EQ(kErrInternal, AudioKitTestControl::FireDeviceListChanged(manager->GetSystem()));
    EXPECT_EQ(kOk, AudioManager::SystemCallback(manager->GetSystem(), 1, nullptr, nullptr)) << "other kinds do nothing";
}

TEST_F(AudioManagerTest, TheKitsEightMemoryTypesHaveLabelsOfTheirOwn)
{
    std::vector<MemoryLabel> labels;
    for (int type = 1; type <= 8; type++)
    {
        const MemoryLabel label = AudioManager::MemoryLabelOfKitType(type);
        // Searching the labels gathered so far proves that no two types share one.
        EXPECT_EQ(labels.end(), std::find(labels.begin(), labels.end(), label)) << type;
        labels.push_back(label);
    }
    EXPECT_EQ(kMemFMOD, AudioManager::MemoryLabelOfKitType(1));
    EXPECT_EQ(kMemFMODSample, AudioManager::MemoryLabelOfKitType(4));
    // 0 and 9 lie just outside the known types on either side.
    EXPECT_EQ(AudioManager::MemoryLabelOfKitType(0), AudioManager::MemoryLabelOfKitType(9)) << "one default label";
    // The kit allocates through them from the first open on.
    AudioManager* manager = MakeManager();
    AudioClip* clip = ClipOfFixture("sine_s16.wav", kSoundTypeWAV);
    EXPECT_NE(nullptr, clip->GetSound());
    EXPECT_TRUE(AudioKitTestControl::Inspect(manager->GetSystem()).initialised);
}

TEST_F(AudioManagerTest, ObjectsUnderARigidbodyUpdateTheirVelocityInTheFixedStep)
{
    Transform* top = MakeTransform("top");
    Transform* middle = MakeTransform("middle", top);
    Transform* leaf = MakeTransform("leaf", middle);
    // Taken before the Rigidbody exists, so the change below can only come from adding it.
    EXPECT_EQ(AudioManager::kVelocityUpdateDynamic, AudioManager::ResolveVelocityUpdateMode(*leaf->GetGameObject()));
    // Placing it in the middle of the chain tests three positions at once: below it, on it and
    // above it.
    AddComponent(*middle->GetGameObject(), kClassID_Rigidbody, nullptr);
    EXPECT_EQ(AudioManager::kVelocityUpdateFixed, AudioManager::ResolveVelocityUpdateMode(*leaf->GetGameObject()));
    EXPECT_EQ(AudioManager::kVelocityUpdateFixed, AudioManager::ResolveVelocityUpdateMode(*middle->GetGameObject()));
    // The search goes from an object up through its ancestors, so a Rigidbody on a child does not
    // count.
    EXPECT_EQ(AudioManager::kVelocityUpdateDynamic, AudioManager::ResolveVelocityUpdateMode(*top->GetGameObject()));
}
