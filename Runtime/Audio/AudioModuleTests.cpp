/*
 * Tests the module through its public entry points. One test registers the audio classes and
 * compares their ids, names, abstract flags and base classes with expected values; the other
 * installs the module over the video-texture services and then drives a manager through the
 * interface. The audio slot is global state, so the second test saves it first and puts it back at
 * the end.
 */
#include <gtest/gtest.h>
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioTestFixture.h"
#include "Runtime/Textures/Video/BaseVideoTexture.h"

using namespace AudioKit;

namespace
{
    using AudioModuleTest = AudioTest;

    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early.
    // The saved pointer is not owned.
    class ModuleSlot
    {
    public:
        ModuleSlot() : m_Saved(GetIAudio()) {}
        ~ModuleSlot() { SetIAudio(m_Saved); }

    private:
        IAudio* m_Saved;
    };
}

TEST_F(AudioModuleTest, TheClassCallbackRegistersEveryAudioClassAndTheWebCamTexture)
{
    RegisterAudioClasses(nullptr);
    const std::pair<int, const char*> classes[] = {
        { 11, "AudioManager" }, { 81, "AudioListener" }, { 82, "AudioSource" }, { 83, "AudioClip" }, { 180, "AudioBehaviour" },
        { 164, "AudioReverbFilter" }, { 165, "AudioHighPassFilter" }, { 166, "AudioChorusFilter" }, { 167, "AudioReverbZone" },
        { 168, "AudioEchoFilter" }, { 169, "AudioLowPassFilter" }, { 170, "AudioDistortionFilter" }, { 181, "AudioFilter" }, { 158, "WebCamTexture" },
    };
    for (const auto& c : classes)
    {
        const RTTI* record = ClassIDToRTTI(c.first);
        // Has to be an ASSERT: the next line reads through the record.
        ASSERT_NE(nullptr, record) << c.second;
        EXPECT_STREQ(c.second, record->className);
    }
    EXPECT_TRUE(ClassIDToRTTI(180)->isAbstract);
    EXPECT_TRUE(ClassIDToRTTI(181)->isAbstract);
    // Ids from the table above: 81 AudioListener sits under 180 AudioBehaviour, 169
    // AudioLowPassFilter under 181 AudioFilter.
    EXPECT_EQ(180, GetSuperClassID(81));
    EXPECT_EQ(181, GetSuperClassID(169));
    EXPECT_EQ(kClassID_GlobalGameManager, GetSuperClassID(kClassID_AudioManager));
    EXPECT_EQ(kClassID_NamedObject, GetSuperClassID(kClassID_AudioClip));
}

TEST_F(AudioModuleTest, TheModuleTakesTheVideoServicesSlotAndForwardsToTheManager)
{
    ModuleSlot saved;
    // Emptied first, so that the services found below are the ones just installed and not
    // something left in the slot.
    SetIAudio(nullptr);
    BaseVideoTexture::InstallVideoServices();
    IAudio* services = GetIAudio();
    ASSERT_NE(nullptr, services);
    InstallAudioModule();
    EXPECT_EQ(&GetAudioModule(), GetIAudio());
    BaseVideoTexture::InstallVideoServices();
    EXPECT_EQ(&GetAudioModule(), GetIAudio()) << "the module keeps the slot";
    BaseVideoTexture::RemoveVideoServices();
    EXPECT_EQ(&GetAudioModule(), GetIAudio());
    // The video services answer through the module as they did before it.
    GetIAudio()->UpdateVideoTextures();
    GetIAudio()->PauseVideoTextures();
    GetIAudio()->StopVideoTextures();

    AudioManager* manager = MakeManager();
    manager->SetOutputSampleRate(48000);
    IAudio& audio = *GetIAudio();
    audio.SetPause(true);
    EXPECT_TRUE(manager->GetPause());
    // Mixing under pause must not advance the clock: the DSP time is still expected to be 0 after
    // the pause ends.
    Mix(4800);
    audio.SetPause(false);
    EXPECT_FALSE(manager->GetPause());
    EXPECT_DOUBLE_EQ(0.0, manager->GetDSPTime());
    audio.Update();
    audio.FixedUpdate();
    EXPECT_TRUE(audio.IsFormatSupportedByPlatform("mp3"));
    EXPECT_FALSE(audio.IsFormatSupportedByPlatform("ogg"));

    // The 0.5 stored here is what GetVolume must return once the awake call has gone through the
    // module.
    manager->SetStoredSettings(0.5f, 1.0f, 1.0f, kSpeakerModeStereo, 0, false);
    audio.AudioManagerAwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_FLOAT_EQ(0.5f, manager->GetVolume());

    DSP* dsp = nullptr;
    ASSERT_EQ(kOk, manager->GetSystem()->CreateDSPByType(kDSPTypeLowPass, &dsp));
    audio.SetBypassOnDSP(dsp, true);
    // Starts as the opposite of the expected value, so the check passes only if GetBypass wrote
    // true; the second read starts from that true and must bring false.
    bool bypass = false;
    dsp->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
    audio.SetBypassOnDSP(dsp, false);
    dsp->GetBypass(&bypass);
    EXPECT_FALSE(bypass);
    // No result to compare: the call only has to return without touching the null DSP.
    audio.SetBypassOnDSP(nullptr, true);
    EXPECT_EQ(nullptr, audio.GetOrCreateDSPFromCustomFilter(nullptr)) << "custom filters come with the filter classes";
}
