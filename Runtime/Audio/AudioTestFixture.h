// Shared by the audio tests: the object model, a kit reset to one stereo driver that mixes
// only when a test asks (on the test's thread), an audio manager in its slot, and clips of the
// generated sound files.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tests/Support/AudioFixtures.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LogCapture.h"

class AudioTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        AudioKitTestControl::Reset();
        AudioKit::SetOutputDestination(AudioKit::kDestinationManual, nullptr);
        AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr });
        // A case may have replaced them.
        AudioSource::InstallKitCallbacks();
    }

    void TearDown() override
    {
        HierarchyTest::TearDown();
        AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr });
        AudioKitTestControl::Reset();
    }

    // A manager with these stored settings in slot 3, awoken (which opens the system) unless
    // asked otherwise.
    AudioManager* MakeManager(int speakerMode = AudioKit::kSpeakerModeStereo, int dspBufferSize = 0, bool awake = true)
    {
        AudioManager* manager = Create<AudioManager>();
        manager->SetStoredSettings(1.0f, 1.0f, 1.0f, speakerMode, dspBufferSize, false);
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        if (awake)
            manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
        return manager;
    }

    // A clip of the generated file's bytes, loaded as after a read from a file.
    AudioClip* ClipOfFixture(const std::string& name, int type, int loadMode = AudioClip::kDecompressOnLoad, bool threeD = false)
    {
        const std::vector<uint8_t> bytes = ReadAudioFixture(name);
        EXPECT_FALSE(bytes.empty()) << name;
        AudioClip* clip = Create<AudioClip>();
        clip->SetName(name.c_str());
        clip->SetAudioData(bytes.data(), bytes.size(), type, 0, threeD, false, loadMode);
        clip->AwakeFromLoad(kAwakeLoadedOnMainThread);
        return clip;
    }

    static AudioKit::System* System() { return GetAudioManager().GetSystem(); }
    static void Mix(uint64_t frames) { AudioKitTestControl::MixFrames(System(), frames); }
};
