// The audio clip's decoders on bytes from outside: a clip of the bytes loaded in one of its
// three load modes (decompressed on load, compressed in memory, streamed from its resource
// file), its samples read, then played to its end on the mixer and played again from a seek.
//
// Input: load mode (1 byte, modulo 3), sound type (1 byte, an index into kTypes modulo its
// size), 3D (bit 0 of 1 byte), then the clip's file.
//
// The mixer runs on this thread (the kit's manual destination), so every run is the same.
// A clip plays for at most kMaxMixedFrames per pass: a header may claim hours of sound, and
// the decoders' work per frame is what is being exercised, not the length.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
    const int kTypes[] = {
        AudioKit::kSoundTypeUnknown, AudioKit::kSoundTypeWAV, AudioKit::kSoundTypeAIFF, AudioKit::kSoundTypeMPEG,
        AudioKit::kSoundTypeOggVorbis, AudioKit::kSoundTypeMOD, AudioKit::kSoundTypeXM, AudioKit::kSoundTypeIT,
        AudioKit::kSoundTypeS3M,
    };
    const uint64_t kMixBlock = 1024;
    const uint64_t kMaxMixedFrames = 48000;
    const int kMaxReadFrames = 1 << 16;
    const int kReadChunkFrames = 4096;

    volatile float gSink;

    AudioKit::System* gSystem = nullptr;

    void StartAudio()
    {
        AudioKitTestControl::Reset();
        AudioKit::SetOutputDestination(AudioKit::kDestinationManual, nullptr);
        AudioManager* manager = static_cast<AudioManager*>(CreateObjectFromClassID(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->SetStoredSettings(1.0f, 1.0f, 1.0f, AudioKit::kSpeakerModeStereo, 0, false);
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
        gSystem = manager->GetSystem();
    }

    // GetData over the start of the sound, as a script reading the samples does.
    void ReadSamples(AudioClip& clip)
    {
        const int channels = clip.GetChannelCount();
        const uint32_t samples = clip.GetSampleCount();
        if (channels <= 0 || channels > 16 || samples == 0)
            return;
        const int frames = samples < (uint32_t)kMaxReadFrames ? (int)samples : kMaxReadFrames;
        std::vector<float> buffer((size_t)kReadChunkFrames * (size_t)channels);
        float sum = 0.0f;
        for (int at = 0; at < frames; at += kReadChunkFrames)
        {
            const int count = frames - at < kReadChunkFrames ? frames - at : kReadChunkFrames;
            clip.GetData(buffer.data(), count * channels, at);
            sum += buffer[0];
        }
        gSink = sum;
    }

    // Mixes until the channel ends or the pass's frames are spent.
    void MixWhilePlaying(AudioKit::Channel& channel)
    {
        for (uint64_t mixed = 0; mixed < kMaxMixedFrames; mixed += kMixBlock)
        {
            bool playing = false;
            if (channel.IsPlaying(&playing) != AudioKit::kOk || !playing)
                return;
            AudioKitTestControl::MixFrames(gSystem, kMixBlock);
        }
    }

    void Play(AudioClip& clip)
    {
        AudioKit::Channel channel = clip.CreateChannel();
        if (channel.IsNull())
            return;
        // Once through, not looped: the end must come.
        channel.SetMode(AudioKit::kModeLoopOff);
        channel.SetPaused(false);
        MixWhilePlaying(channel);
        uint32_t length = 0;
        if (clip.GetSound() != nullptr)
            clip.GetSound()->GetLength(&length, AudioKit::kTimeUnitPCM);
        // The seek of a channel that already ended is refused: play it again for that.
        channel.Stop();
        channel = clip.CreateChannel();
        if (channel.IsNull())
            return;
        channel.SetMode(AudioKit::kModeLoopOff);
        channel.SetPosition(length / 2, AudioKit::kTimeUnitPCM);
        channel.SetPaused(false);
        MixWhilePlaying(channel);
        channel.Stop();
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    StartAudio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || gSystem == nullptr)
        return 0;
    const int loadMode = data[0] % 3;
    const int type = kTypes[data[1] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    const bool threeD = (data[2] & 1) != 0;
    const uint8_t* file = data + 3;
    const size_t length = size - 3;

    AudioClip* clip = static_cast<AudioClip*>(CreateObjectFromClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (loadMode == AudioClip::kStreamFromDisc)
    {
        const char* path = FuzzWriteDiskFile(file, length, "clip.resource");
        clip->SetAudioData(nullptr, 0, type, 0, threeD, false, loadMode);
        clip->SetStreamedResource(path, 0, (uint32_t)length);
    }
    else
    {
        clip->SetAudioData(file, length, type, 0, threeD, false, loadMode);
    }
    clip->AwakeFromLoad(kAwakeLoadedOnMainThread);
    if (clip->GetLoadState() == AudioClip::kLoaded)
    {
        ReadSamples(*clip);
        Play(*clip);
    }
    DestroySingleObject(clip);
    // Whatever the mixer still holds of the clip goes now, not in a later input's run.
    AudioKitTestControl::MixFrames(gSystem, kMixBlock);
    return 0;
}
