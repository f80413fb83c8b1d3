/*
 * Drives the audio filter components through the shared fixture and compares three things: the
 * values their getters return, the parameters their DSPs hold, and the sound that comes out of the
 * mix. The tests make a manager first, then a game object with a source or a listener, and then
 * add the filter under test to it. Expected numbers are exact where a value is clamped or copied
 * from a preset, and relative to a measured level where sound is mixed.
 */
#include <gtest/gtest.h>
#include "Runtime/Audio/AudioComponentTestFixture.h"
#include "Runtime/Audio/AudioReverbPresets.h"

using namespace AudioKit;

namespace
{
    using AudioFilterTest = AudioComponentTest;

    // The start value of -1 stays when the filter has no DSP, so a missing DSP fails the
    // comparison with the expected number instead of crashing the test.
    float ParameterOf(AudioFilter& filter, int index)
    {
        float value = -1.0f;
        if (filter.GetDSP() != nullptr)
            filter.GetDSP()->GetParameter(index, &value);
        return value;
    }

    // A signal at the highest frequency the rate holds: +v, -v, +v, ...
    float Alternating(int frame, int) { return (frame % 2) == 0 ? 0.5f : -0.5f; }
}

// Goes past both ends of the range: 3 comes back as 10 and 9000 as 5000 after CheckConsistency.
// The last check reads DSP parameter 0, so the clamped delay has to arrive in the DSP as well as
// in the field.
TEST_F(AudioFilterTest, TheEchoDelayIsKeptBetween10And5000Milliseconds)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("echo");
    AddSource(gameObject, nullptr);
    AudioEchoFilter* echo = AddAudioComponent<AudioEchoFilter>(gameObject);
    echo->SetDelay(3);
    echo->CheckConsistency();
    EXPECT_EQ(10u, echo->GetDelay());
    echo->SetDelay(9000);
    echo->CheckConsistency();
    EXPECT_EQ(5000u, echo->GetDelay());
    EXPECT_EQ(5000.0f, ParameterOf(*echo, 0));
}

TEST_F(AudioFilterTest, AResetLowPassFilterHasTheOneKeyLevelCurveOfItsCutoff)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("low");
    AddSource(gameObject, nullptr);
    AudioLowPassFilter* lowPass = AddAudioComponent<AudioLowPassFilter>(gameObject);
    lowPass->Reset();
    EXPECT_EQ(5000.0f, lowPass->GetCutoffFrequency());
    AnimationCurve& curve = lowPass->GetLowpassLevelCustomCurve();
    ASSERT_EQ(1, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    // The key's value is the cutoff's distance from 22000 as a fraction: 1 - 5000 / 22000 =
    // 0.772727.
    EXPECT_EQ(0.77272725f, curve.GetKey(0).value);
}

// The curve is read at distance over maximum distance, so 5 of 20 units evaluates it at 0.25. A
// curve value of 0 means a cutoff of 22000 and a value of 1 means 10, hence the 21990 in the
// formula.
TEST_F(AudioFilterTest, ALowPassFiltersCutoffFollowsItsLevelCurveOverTheDistance)
{
    MakeManager();
    AddAudioComponent<AudioListener>(MakeGameObject("ear"));
    GameObject* gameObject = MakeGameObject("muffled");
    AudioSource* source = AddSource(gameObject, ConstantClip(0.5f, 44100, 1, 44100, true));
    source->SetMaxDistance(20.0f);
    AudioLowPassFilter* lowPass = AddAudioComponent<AudioLowPassFilter>(gameObject);
    AnimationCurve& curve = lowPass->GetLowpassLevelCustomCurve();
    SetKeys(curve, { Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.8f) });
    MoveTo(gameObject, Vector3f(0.0f, 0.0f, 5.0f));
    source->Play();
    // Asking the curve itself keeps the test independent of how the keys are interpolated.
    const float expected = 22000.0f - 21990.0f * curve.Evaluate(0.25f);
    // No Update call stands between Play and this check, so starting the source must already have
    // set the cutoff.
    EXPECT_FLOAT_EQ(expected, lowPass->GetCutoffFrequency());
    EXPECT_FLOAT_EQ(expected, ParameterOf(*lowPass, 0));

    // One key: the cutoff is the component's own.
    SetKeys(curve, { Keyframe(0.0f, 0.5f) });
    lowPass->SetCutoffFrequency(800.0f);
    MoveTo(gameObject, Vector3f(0.0f, 0.0f, 15.0f));
    source->Update();
    // The source has moved to 15 / 20 = 0.75 of its range and was updated, yet 800 has to survive,
    // because a single key does not describe a change over distance.
    EXPECT_EQ(800.0f, lowPass->GetCutoffFrequency());
}

TEST_F(AudioFilterTest, ALowPassFilterOnASourceTakesTheHighsOutOfTheMix)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("filtered");
    AudioSource* source = AddSource(gameObject, SignalClip(&Alternating, 44100));
    source->SetLoop(true);
    source->Play();
    // Measured before the filter exists, as the reference for both later comparisons.
    const float open = MeanAbsolute(MixCaptured(4096));
    // The later limits are fractions of this level, so a nearly silent mix would make them
    // meaningless.
    ASSERT_GT(open, 0.1f);
    // Added while the source is already playing, so the filter must be connected to a running
    // sound and not just at the next Play.
    AudioLowPassFilter* lowPass = AddAudioComponent<AudioLowPassFilter>(gameObject);
    lowPass->SetCutoffFrequency(200.0f);
    const float filtered = MeanAbsolute(MixCaptured(4096), 2048);
    EXPECT_LT(filtered, open * 0.05f) << "the filter joined the playing source's wet group";

    // Disabling bypasses the DSP and does not destroy it: GetDSP is still used afterwards, and the
    // level has to return to within 5 percent of the unfiltered one.
    lowPass->SetEnabled(false);
    bool bypass = false;
    lowPass->GetDSP()->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_NEAR(open, MeanAbsolute(MixCaptured(4096), 2048), open * 0.05f);
}

// Covers the three ways a field can end up: clamped by CheckConsistency, kept under preset 27, or
// replaced by the row of preset 1.
TEST_F(AudioFilterTest, AReverbFiltersPresetOverwritesTheFieldsItCoversAndPreset27KeepsTheOwn)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("hall");
    AddSource(gameObject, nullptr);
    AudioReverbFilter* reverb = AddAudioComponent<AudioReverbFilter>(gameObject);
    reverb->Reset();
    EXPECT_EQ(10.0f, reverb->GetRoomRolloff());
    reverb->CheckConsistency();
    EXPECT_EQ(0.0f, reverb->GetRoomRolloff()) << "the default is outside its range";
    EXPECT_EQ(kReverbPresetUser, reverb->GetReverbPreset());

    // These three are not covered by the preset row and must still read -100, -5 and 0.2 after
    // preset 1 is chosen. Room and decay time, set next, are covered and change from -500 and 7 to
    // -1000 and 1.49.
    reverb->SetDryLevel(-100.0f);
    reverb->SetRoomRolloff(-5.0f);
    reverb->SetReflectionsDelay(0.2f);
    reverb->SetRoom(-500.0f);
    reverb->SetDecayTime(7.0f);
    reverb->SetReverbPreset(27);
    EXPECT_EQ(-500.0f, reverb->GetRoom());
    EXPECT_EQ(7.0f, reverb->GetDecayTime());

    reverb->SetReverbPreset(1);
    EXPECT_EQ(-1000.0f, reverb->GetRoom());
    EXPECT_EQ(-100.0f, reverb->GetRoomHF());
    EXPECT_EQ(0.0f, reverb->GetRoomLF());
    EXPECT_EQ(1.49f, reverb->GetDecayTime());
    EXPECT_EQ(0.83f, reverb->GetDecayHFRatio());
    EXPECT_EQ(-2602.0f, reverb->GetReflectionsLevel());
    EXPECT_EQ(200.0f, reverb->GetReverbLevel());
    EXPECT_EQ(0.011f, reverb->GetReverbDelay());
    EXPECT_EQ(5000.0f, reverb->GetHFReference());
    EXPECT_EQ(250.0f, reverb->GetLFReference());
    EXPECT_EQ(100.0f, reverb->GetDiffusion());
    EXPECT_EQ(100.0f, reverb->GetDensity());
    EXPECT_EQ(-100.0f, reverb->GetDryLevel());
    EXPECT_EQ(-5.0f, reverb->GetRoomRolloff());
    EXPECT_EQ(0.2f, reverb->GetReflectionsDelay());

    // A value set on a preset filter gives way to the row at the next application.
    reverb->SetRoom(-300.0f);
    // The getter already returns the row's value right after the setter, with no CheckConsistency
    // call between them.
    EXPECT_EQ(-1000.0f, reverb->GetRoom());
}

// The group is empty while the listener stands alone, and holds each filter's DSP directly after
// that filter is added. The second comparison also shows that adding the chorus neither connects
// the distortion twice nor changes the order.
TEST_F(AudioFilterTest, AFilterAddedToTheListenersObjectJoinsTheIgnoreVolumeGroupAtOnce)
{
    AudioManager* manager = MakeManager();
    GameObject* ear = MakeGameObject("ear");
    AddAudioComponent<AudioListener>(ear);
    EXPECT_TRUE(DSPsOf(manager->GetFXIgnoreVolumeGroup()).empty());
    AudioDistortionFilter* distortion = AddAudioComponent<AudioDistortionFilter>(ear);
    ASSERT_NE(nullptr, distortion->GetDSP());
    EXPECT_EQ(std::vector<DSP*>{ distortion->GetDSP() }, DSPsOf(manager->GetFXIgnoreVolumeGroup()));
    AudioChorusFilter* chorus = AddAudioComponent<AudioChorusFilter>(ear);
    EXPECT_EQ((std::vector<DSP*>{ distortion->GetDSP(), chorus->GetDSP() }), DSPsOf(manager->GetFXIgnoreVolumeGroup()));
}

// Writes the fields by their stored names, as loaded data could contain them, so that
// CheckConsistency and not a setter has to bring them into range. One value is too high and one
// too low for the high pass and the chorus; the distortion level is tried above its limit of 1.
TEST_F(AudioFilterTest, TheFiltersClampTheirStoredValues)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("clamped");
    AddSource(gameObject, nullptr);
    AudioHighPassFilter* highPass = AddAudioComponent<AudioHighPassFilter>(gameObject);
    SetStoredField(*highPass, "m_CutoffFrequency", 30000.0f);
    SetStoredField(*highPass, "m_HighpassResonanceQ", 0.0f);
    highPass->CheckConsistency();
    EXPECT_EQ(22000.0f, highPass->GetCutoffFrequency());
    EXPECT_EQ(1.0f, highPass->GetHighpassResonanceQ());
    AudioChorusFilter* chorus = AddAudioComponent<AudioChorusFilter>(gameObject);
    SetStoredField(*chorus, "m_Delay", 0.0f);
    SetStoredField(*chorus, "m_Rate", 30.0f);
    chorus->CheckConsistency();
    EXPECT_EQ(0.1f, chorus->GetDelay());
    EXPECT_EQ(20.0f, chorus->GetRate());
    AudioDistortionFilter* distortion = AddAudioComponent<AudioDistortionFilter>(gameObject);
    SetStoredField(*distortion, "m_DistortionLevel", 2.0f);
    distortion->CheckConsistency();
    EXPECT_EQ(1.0f, distortion->GetDistortionLevel());
}
