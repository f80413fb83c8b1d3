/*
 * Drives a source through Play, Pause, Stop, one-shots and the manager's pause and close, then
 * checks what the kit really holds: channel handles, group parents, DSP lists and mixed samples.
 * The tests start with MakeManager, since sources are wired into the manager's groups. Time moves
 * only when a test mixes, so positions and start times are exact frame counts, at 44100 frames a
 * second where a test converts seconds. Work the source leaves to the manager, such as setting a
 * delayed start or forgetting an ended channel, appears only after manager->Update(), so the order
 * of Mix and Update calls is part of what is tested.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Audio/AudioComponentTestFixture.h"

using namespace AudioKit;

namespace
{
    using AudioSourceTest = AudioComponentTest;

    // NaN compares unequal to everything, itself included, so the tests pass it in but check the
    // finite value that must come out.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
}

// The clip's own rate times the pitch is the channel's frequency: 22050 * 2 = 44100. A refused
// pitch must leave both the stored value and the playing channel as they were.
TEST_F(AudioSourceTest, PitchScalesTheChannelsFrequencyAndNaNOrInfinityIsRefusedWithItsMessage)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("voice");
    AudioSource* source = AddSource(gameObject, ConstantClip(0.25f, 22050, 1, 22050));
    source->SetPitch(2.0f);
    source->Play();
    ASSERT_FALSE(source->GetMainChannel().IsNull());
    float frequency = 0.0f;
    source->GetMainChannel().GetFrequency(&frequency);
    EXPECT_EQ(44100.0f, frequency);

    // Opened after the valid calls, so the counts below belong to the three refused ones: one NaN,
    // and two infinities because the negative one shares the same message.
    LogEntryCapture log;
    source->SetPitch(kNaN);
    source->SetPitch(kInfinity);
    source->SetPitch(-kInfinity);
    EXPECT_EQ(2.0f, source->GetPitch());
    EXPECT_EQ(1, log.Count("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", kLogModeWarning)) << log.Describe();
    EXPECT_EQ(2, log.Count("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", kLogModeWarning)) << log.Describe();
    // Each warning carries the source's instance ID as its context, which ties the message to the
    // object that caused it.
    for (const LogEntryCapture::Entry& entry : log.Entries())
        EXPECT_EQ(source->GetInstanceID(), entry.context);
    source->GetMainChannel().GetFrequency(&frequency);
    EXPECT_EQ(44100.0f, frequency) << "the channel untouched";
}

// Values are written straight into the stored fields, as loaded data would arrive, so it is
// CheckConsistency and not the setters that has to bring them into range.
TEST_F(AudioSourceTest, TheConsistencyCheckClampsStoredValuesAndFillsEmptyCurves)
{
    MakeManager();
    AudioSource* source = AddSource(MakeGameObject("checked"), nullptr);
    SetStoredField(*source, "m_Volume", 1.5f);
    SetStoredField(*source, "Priority", 300);
    SetStoredField(*source, "m_Pitch", 4.0f);
    SetStoredField(*source, "MinDistance", 1.0f);
    SetStoredField(*source, "MaxDistance", 0.5f);
    // A curve without keys has nothing to evaluate; the check must refill it with a fall from 1 at
    // time 0 to 0 at time 1.
    source->GetRolloffCurve().GetKeys().clear();
    source->CheckConsistency();
    EXPECT_EQ(1.0f, source->GetVolume());
    EXPECT_EQ(255, source->GetPriority());
    EXPECT_EQ(3.0f, source->GetPitch());
    // The stored maximum 0.5 lies below the minimum 1, so it is raised to just above the minimum,
    // which keeps the range between them from being empty or negative.
    EXPECT_EQ(1.000001f, source->GetMaxDistance());
    AnimationCurve& rolloff = source->GetRolloffCurve();
    ASSERT_EQ(2, rolloff.GetKeyCount());
    EXPECT_EQ(0.0f, rolloff.GetKey(0).time);
    EXPECT_EQ(1.0f, rolloff.GetKey(0).value);
    EXPECT_EQ(1.0f, rolloff.GetKey(1).time);
    EXPECT_EQ(0.0f, rolloff.GetKey(1).value);

    // The lower ends of the same ranges: priority stops at 0 and pitch at -3, so negative pitch is
    // legal within the limit.
    SetStoredField(*source, "Priority", -4);
    SetStoredField(*source, "m_Pitch", -7.0f);
    source->CheckConsistency();
    EXPECT_EQ(0, source->GetPriority());
    EXPECT_EQ(-3.0f, source->GetPitch());

    source->SetSpread(180.0f);
    EXPECT_EQ(180.0f, source->GetSpread());
    ASSERT_EQ(1, source->GetSpreadCurve().GetKeyCount());
    // The curve stores spread as a fraction of a full circle, 180 / 360 = 0.5, while the setter
    // and getter speak degrees. Code that edits the curve directly must use the fraction.
    EXPECT_EQ(0.5f, source->GetSpreadCurve().GetKey(0).value);
    source->SetPanLevel(0.25f);
    EXPECT_EQ(0.25f, source->GetPanLevel());
}

// The second stored setting, 2, is the manager's rolloff scale. The gain is asked for directly and
// also through the manager's callback, and both ways must agree.
TEST_F(AudioSourceTest, TheRolloffFollowsTheModeAndTheManagersScale)
{
    AudioManager* manager = MakeManager();
    manager->SetStoredSettings(1.0f, 2.0f, 1.0f, kSpeakerModeStereo, 0, false);
    GameObject* gameObject = MakeGameObject("far");
    AudioSource* source = AddSource(gameObject, ConstantClip(0.5f, 44100, 1, 44100, true));
    source->SetMinDistance(1.0f);
    source->SetMaxDistance(11.0f);
    source->SetRolloffMode(AudioSource::kRolloffLogarithmic);
    // Beyond the minimum distance the scale multiplies the extra distance: 1 / (1 + 2 * (4 - 1)) =
    // 1/7.
    EXPECT_FLOAT_EQ(1.0f / 7.0f, source->CalculateRolloff(4.0f));
    EXPECT_EQ(1.0f, source->CalculateRolloff(0.5f)) << "inside the minimum";
    EXPECT_EQ(0.0f, source->CalculateRolloff(kNaN)) << "NaN gives 0";

    // The kit asks through the channel's owner.
    source->Play();
    ASSERT_FALSE(source->GetMainChannel().IsNull());
    EXPECT_FLOAT_EQ(1.0f / 7.0f, AudioManager::RolloffCallback(source->GetMainChannel(), 4.0f));

    source->SetRolloffMode(AudioSource::kRolloffLinear);
    // Linear mode fades from the minimum to the maximum and ignores the scale: (11 - 6) / (11 - 1)
    // = 0.5. Past 11 the gain stays at 0 instead of going negative.
    EXPECT_FLOAT_EQ(0.5f, source->CalculateRolloff(6.0f));
    EXPECT_EQ(0.0f, source->CalculateRolloff(20.0f));
    // The channel has been playing since before the mode changed, so the callback must work from
    // the source's current settings and not from values copied at Play.
    EXPECT_FLOAT_EQ(0.5f, AudioManager::RolloffCallback(source->GetMainChannel(), 6.0f));
    // Stored directly to make the range zero wide, where the linear division would be by zero; the
    // expected answer is full gain.
    SetStoredField(*source, "MaxDistance", 1.0f);
    EXPECT_EQ(1.0f, source->CalculateRolloff(6.0f)) << "maximum equal to the minimum";

    source->SetRolloffMode(AudioSource::kRolloffCustom);
    SetStoredField(*source, "MinDistance", 0.0f);
    SetStoredField(*source, "MaxDistance", 0.0f);
    EXPECT_EQ(1.0f, source->CalculateRolloff(6.0f)) << "no maximum";
    SetStoredField(*source, "MaxDistance", 10.0f);
    // Custom mode reads the curve at distance over maximum, 2.5 / 10 = 0.25, so the curve's time
    // axis runs from 0 to 1 whatever the maximum is.
    EXPECT_FLOAT_EQ(source->GetRolloffCurve().Evaluate(0.25f), source->CalculateRolloff(2.5f));
}

TEST_F(AudioSourceTest, PlayRestartsAPlayingSourceAndResumesAPausedOneWhereItStopped)
{
    AudioManager* manager = MakeManager();
    AudioSource* source = AddSource(MakeGameObject("player"), ConstantClip(0.5f, 44100));
    source->Play();
    manager->Update();
    // Keeps a copy of the handle, because the next Play replaces the one in the source and the two
    // are compared.
    const Channel first = source->GetMainChannel();
    ASSERT_FALSE(first.IsNull());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(manager->IsInPlayingList(source->GetListNode()));
    Mix(4096);
    EXPECT_GE(source->GetSamplePosition(), 4096u);

    source->Play();
    EXPECT_NE(first, source->GetMainChannel()) << "a new channel";
    EXPECT_LT(source->GetSamplePosition(), 4096u) << "from the start";
    Mix(2048);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // Taken right after the pause; the mix that follows would move the position if the channel
    // were still running.
    const uint32_t stopped = source->GetSamplePosition();
    Mix(2048);
    EXPECT_EQ(stopped, source->GetSamplePosition());
    const Channel paused = source->GetMainChannel();
    source->Play();
    EXPECT_EQ(paused, source->GetMainChannel()) << "resumed, not restarted";
    EXPECT_EQ(stopped, source->GetSamplePosition());
    EXPECT_FALSE(IsPaused(source->GetMainChannel()));
    EXPECT_TRUE(source->IsPlaying());

    source->Stop(true);
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(manager->IsInPlayingList(source->GetListNode()));
}

// Two separate reasons for not playing: a disabled source warns for each call, while audio
// disabled in the manager's settings is silently ignored.
TEST_F(AudioSourceTest, ADisabledSourceWarnsAndPlaysNothingAndDisabledAudioIsSilent)
{
    AudioManager* manager = MakeManager();
    AudioClip* clip = ConstantClip(0.5f, 4410);
    AudioSource* source = AddSource(MakeGameObject("quiet"), clip);
    source->SetEnabled(false);
    {
        LogEntryCapture log;
        source->Play();
        source->PlayOneShot(*clip, 1.0f);
        EXPECT_EQ(2, log.Count("Can not play a disabled audio source", kLogModeWarning)) << log.Describe();
        EXPECT_TRUE(source->GetMainChannel().IsNull());
        EXPECT_EQ(0, source->GetOneShotCount());
    }
    // Enabled again first, so that the last setting, which disables audio, is the only thing left
    // to stop the two calls.
    source->SetEnabled(true);
    manager->SetStoredSettings(1.0f, 1.0f, 1.0f, kSpeakerModeStereo, 0, true);
    LogEntryCapture log;
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    EXPECT_TRUE(log.Entries().empty()) << log.Describe();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    EXPECT_EQ(0, source->GetOneShotCount());
}

// The echo filter is on the same object on purpose: a built-in filter does not count as something
// to play, so the source still refuses and names its game object in the warning.
TEST_F(AudioSourceTest, AClipLessSourceOnlyPlaysAScriptFilter)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("Echoing thing");
    AudioSource* source = AddSource(gameObject, nullptr);
    AddAudioComponent<AudioEchoFilter>(gameObject);
    LogEntryCapture log;
    source->Play();
    EXPECT_EQ(1, log.Count("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Echoing thing).", kLogModeWarning))
        << log.Describe();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
}

TEST_F(AudioSourceTest, AnEndedChannelIsForgottenAtTheNextUpdateWithBothScheduleFlags)
{
    AudioManager* manager = MakeManager();
    AudioSource* source = AddSource(MakeGameObject("short"), ConstantClip(0.5f, 1000));
    source->Play();
    manager->Update();
    // The start time has already come and the end lies 1000 seconds off, so both flags are set
    // without changing how the clip ends: it simply runs out of its 1000 frames during the mix.
    source->SetScheduledStartTime(0.0);
    source->SetScheduledEndTime(1000.0);
    EXPECT_TRUE(source->HasScheduledStartDelay());
    EXPECT_TRUE(source->HasScheduledEndDelay());
    Mix(4096);
    // The source still holds its handle here although the kit has dropped the channel. GetPaused
    // serves only to probe that; code using the main channel between updates must expect an
    // invalid handle as well as a null one.
    Channel ended = source->GetMainChannel();
    bool paused = false;
    EXPECT_EQ(kErrInvalidHandle, ended.GetPaused(&paused));
    manager->Update();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    EXPECT_FALSE(source->HasScheduledStartDelay());
    EXPECT_FALSE(source->HasScheduledEndDelay());
}

// The path is channel, dry group, wet group, output group, with the filters' DSPs on the wet
// group. Bypassing listener effects chooses FX or NoFX, ignoring the listener's volume chooses
// UseVol or IgnoreVol, and each setter must relink at once, while the source plays.
TEST_F(AudioSourceTest, TheFlagsPickTheOutputGroupAndBypassingEffectsSkipsTheWetGroup)
{
    AudioManager* manager = MakeManager();
    GameObject* gameObject = MakeGameObject("routed");
    AudioSource* source = AddSource(gameObject, ConstantClip(0.5f, 44100));
    AudioLowPassFilter* filter = AddAudioComponent<AudioLowPassFilter>(gameObject);
    source->Play();
    ASSERT_NE(nullptr, source->GetDryGroup());
    EXPECT_EQ("Dry Group", GroupName(source->GetDryGroup()));
    EXPECT_EQ("Wet Group", GroupName(source->GetWetGroup()));
    EXPECT_EQ(source->GetDryGroup(), GroupOf(source->GetMainChannel()));
    EXPECT_EQ(source->GetWetGroup(), ParentOf(source->GetDryGroup()));
    EXPECT_EQ("FX_UseVol", GroupName(ParentOf(source->GetWetGroup())));
    EXPECT_EQ(std::vector<DSP*>{ filter->GetDSP() }, DSPsOf(source->GetWetGroup()));

    source->SetIgnoreListenerVolume(true);
    EXPECT_EQ("FX_IgnoreVol", GroupName(ParentOf(source->GetWetGroup())));
    source->SetIgnoreListenerVolume(false);
    source->SetBypassListenerEffects(true);
    EXPECT_EQ("NoFX_UseVol", GroupName(ParentOf(source->GetWetGroup())));
    source->SetIgnoreListenerVolume(true);
    EXPECT_EQ("NoFX_IgnoreVol", GroupName(ParentOf(source->GetWetGroup())));
    EXPECT_EQ(manager->GetNoFXIgnoreVolumeGroup(), source->GetOutputGroup());

    // Read before and after the bypass, so the later false is shown to come from SetBypassEffects
    // and not from a DSP that was never active.
    bool active = false;
    filter->GetDSP()->GetActive(&active);
    EXPECT_TRUE(active);
    source->SetBypassEffects(true);
    EXPECT_EQ(manager->GetNoFXIgnoreVolumeGroup(), ParentOf(source->GetDryGroup())) << "dry straight under the output";
    filter->GetDSP()->GetActive(&active);
    EXPECT_FALSE(active) << "the object's filters deactivated";
}

TEST_F(AudioSourceTest, BypassingReverbZonesMutesEveryChannelsRoomSend)
{
    MakeManager();
    AudioClip* clip = ConstantClip(0.5f, 44100);
    AudioSource* source = AddSource(MakeGameObject("dry"), clip);
    source->Play();
    source->PlayOneShot(*clip, 0.5f);
    ASSERT_EQ(1, source->GetOneShotCount());
    source->SetBypassReverbZones(true);
    // The bypass has to reach one-shots too, not just the main channel. Only the room send drops;
    // the direct level stays 0, so the sound itself is not muted.
    for (const Channel& channel : { source->GetMainChannel(), source->GetOneShotChannel(0) })
    {
        AudioKitTestControl::ChannelRecord record = {};
        ASSERT_TRUE(AudioKitTestControl::InspectChannel(channel, &record));
        EXPECT_EQ(0, record.reverb.direct);
        EXPECT_EQ(-10000, record.reverb.room);
    }
    source->SetBypassReverbZones(false);
    AudioKitTestControl::ChannelRecord record = {};
    ASSERT_TRUE(AudioKitTestControl::InspectChannel(source->GetMainChannel(), &record));
    EXPECT_EQ(0, record.reverb.room);
}

TEST_F(AudioSourceTest, TheMixHoldsTheClipAtTheSourcesVolume)
{
    MakeManager();
    AudioSource* source = AddSource(MakeGameObject("loud"), ConstantClip(0.5f, 44100));
    source->Play();
    // Measured instead of assumed, since the level also depends on how the mixer spreads the clip
    // over the speakers. The floor of 0.1 keeps the half-volume comparison from passing on
    // silence.
    const float full = MeanAbsolute(MixCaptured(2048));
    EXPECT_GT(full, 0.1f);
    source->SetVolume(0.5f);
    EXPECT_NEAR(full * 0.5f, MeanAbsolute(MixCaptured(2048)), full * 0.01f);
    source->SetMute(true);
    EXPECT_EQ(0.0f, MeanAbsolute(MixCaptured(2048)));
}

TEST_F(AudioSourceTest, AScheduledPlayStartsWhenTheDSPTimeWithoutPausesReachesIt)
{
    AudioManager* manager = MakeManager();
    // The frame counts below hold only at this rate: the start at 0.1 s is frame 4410, and 2205
    // frames are 0.05 s.
    ASSERT_EQ(44100, manager->GetOutputSampleRate());
    AudioSource* source = AddSource(MakeGameObject("scheduled"), ConstantClip(0.5f, 44100));
    source->Play(0.1);
    manager->Update();
    EXPECT_TRUE(source->HasScheduledStartDelay());
    EXPECT_EQ(-1, FirstSoundingFrame(MixCaptured(2205)));
    manager->SetPause(true);
    EXPECT_EQ(-1, FirstSoundingFrame(MixCaptured(4410)));
    // 6615 frames have been mixed, 0.15 s, but the 4410 mixed under pause are left out. The
    // scheduled start has to move back by the same amount, or the clip would begin as soon as the
    // pause ends.
    EXPECT_DOUBLE_EQ(0.05, manager->GetDSPTime()) << "paused time is not counted";
    manager->SetPause(false);
    // 0.05 s more before the start at 0.1 s.
    EXPECT_EQ(2205, FirstSoundingFrame(MixCaptured(4410)));
}

TEST_F(AudioSourceTest, ADelayedPlayStartsAfterItsDelayAndStaysSilentUntilThen)
{
    AudioManager* manager = MakeManager();
    AudioSource* source = AddSource(MakeGameObject("delayed"), ConstantClip(0.5f, 44100));
    Mix(1000);
    // A negative time is a delay, here 0.05 * 44100 = 2205 frames, and it counts from the
    // manager's update, not from this call. Counted from here, the sound would begin 512 frames
    // sooner, at frame 1693 of the last mix.
    source->Play(-0.05);
    EXPECT_EQ(-1, FirstSoundingFrame(MixCaptured(512))) << "not before the update sets its clock";
    manager->Update();
    // Started at clock 1512 + 2205.
    EXPECT_EQ(2205, FirstSoundingFrame(MixCaptured(4096)));
}

TEST_F(AudioSourceTest, GlobalPauseHoldsPlayingSourcesAndResumeContinuesThem)
{
    AudioManager* manager = MakeManager();
    AudioSource* source = AddSource(MakeGameObject("held"), ConstantClip(0.5f, 44100));
    source->Play();
    manager->Update();
    Mix(1024);
    manager->SetPause(true);
    EXPECT_TRUE(manager->IsInPausedList(source->GetListNode()));
    EXPECT_TRUE(IsPaused(source->GetMainChannel()));
    // The position must be the same after resuming, before any further mix: a global pause holds
    // the channel and does not restart it.
    const uint32_t held = source->GetSamplePosition();
    EXPECT_EQ(0.0f, MeanAbsolute(MixCaptured(1024)));
    manager->SetPause(false);
    EXPECT_TRUE(manager->IsInPlayingList(source->GetListNode()));
    EXPECT_EQ(held, source->GetSamplePosition());
    EXPECT_GT(MeanAbsolute(MixCaptured(1024)), 0.1f);
}

TEST_F(AudioSourceTest, SpreadAndPanLevelFollowTheDistanceToTheLastListener)
{
    MakeManager();
    GameObject* ear = MakeGameObject("ear");
    AddAudioComponent<AudioListener>(ear);
    GameObject* gameObject = MakeGameObject("placed");
    AudioSource* source = AddSource(gameObject, ConstantClip(0.5f, 44100, 1, 44100, true));
    source->SetMaxDistance(10.0f);
    AnimationCurve& pan = source->GetPanLevelCurve();
    // The keys are changed in place through the reference and before Play, because no update
    // follows that could apply them later.
    SetKeys(pan, { Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f) });
    MoveTo(gameObject, Vector3f(5.0f, 0.0f, 0.0f));
    source->Play();
    AudioKitTestControl::ChannelRecord record = {};
    ASSERT_TRUE(AudioKitTestControl::InspectChannel(source->GetMainChannel(), &record));
    // The object is 5 away with a maximum of 10, so the curve is read at 0.5. Comparing with the
    // curve's own value leaves the shape between the keys out of the test.
    EXPECT_FLOAT_EQ(pan.Evaluate(0.5f), record.panLevel);
    EXPECT_EQ(5.0f, record.position.x);
}

TEST_F(AudioSourceTest, OneShotsPlayAtTheirScaleBesideTheMainChannelAndStopWithIt)
{
    AudioManager* manager = MakeManager();
    AudioClip* clip = ConstantClip(0.5f, 44100);
    AudioSource* source = AddSource(MakeGameObject("shots"), clip);
    source->SetVolume(0.8f);
    source->PlayOneShot(*clip, 0.5f);
    source->PlayOneShot(*clip, 0.25f);
    ASSERT_EQ(2, source->GetOneShotCount());
    // One-shots have channels of their own, so the main one stays null, yet the source must be in
    // the playing list for the manager to look after them.
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    EXPECT_TRUE(manager->IsInPlayingList(source->GetListNode()));
    float volume = 0.0f;
    source->GetOneShotChannel(0).GetVolume(&volume);
    // A one-shot's scale multiplies the source's volume: 0.8 * 0.5 = 0.4 here and 0.8 * 0.25 = 0.2
    // for the second.
    EXPECT_FLOAT_EQ(0.4f, volume);
    source->GetOneShotChannel(1).GetVolume(&volume);
    EXPECT_FLOAT_EQ(0.2f, volume);
    EXPECT_EQ(source->GetDryGroup(), GroupOf(source->GetOneShotChannel(0)));
    source->Stop(false);
    EXPECT_EQ(2, source->GetOneShotCount()) << "the main channel only";
    source->Stop(true);
    EXPECT_EQ(0, source->GetOneShotCount());
    EXPECT_EQ(0.0f, MeanAbsolute(MixCaptured(1024)));
}

TEST_F(AudioSourceTest, AfterTheSystemReopensASourceIsWiredAgainAndPlays)
{
    AudioManager* manager = MakeManager();
    GameObject* gameObject = MakeGameObject("reopened");
    AudioSource* source = AddSource(gameObject, ConstantClip(0.5f, 44100));
    AudioEchoFilter* echo = AddAudioComponent<AudioEchoFilter>(gameObject);
    source->Play();
    manager->CloseSystem();
    // Closing the system destroys the kit objects, so the source and its filter must drop their
    // pointers; a kept one would dangle after the reopening.
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    EXPECT_EQ(nullptr, source->GetDryGroup());
    EXPECT_EQ(nullptr, echo->GetDSP());
    manager->ReopenSystem();
    // No Play has been called yet, so the groups come back through the reopening itself. The
    // filter's DSP is checked only after Play, where it must be on the new wet group.
    ASSERT_NE(nullptr, source->GetDryGroup());
    EXPECT_EQ("FX_UseVol", GroupName(ParentOf(source->GetWetGroup())));
    // A clip made by code reads its samples again from its reader: a new one here.
    source->SetAudioClip(ConstantClip(0.5f, 44100));
    source->Play();
    ASSERT_NE(nullptr, echo->GetDSP());
    EXPECT_EQ(std::vector<DSP*>{ echo->GetDSP() }, DSPsOf(source->GetWetGroup()));
    EXPECT_GT(MeanAbsolute(MixCaptured(2048)), 0.1f);
}
