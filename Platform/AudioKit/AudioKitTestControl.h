// Test control of the audio kit: the drivers it reports, failures it gives, recording sources,
// the device-list callback, mixing on the caller's thread and a capture of the mix.
// Process-wide settings are read by every system as it answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"

namespace AudioKitTestControl
{
    struct OutputDriver
    {
        std::string name;
        int caps;
        int speakerMode;
        int minimumFrequency;
        int maximumFrequency;
    };
    // A recording device that hears a sine.
    struct RecordDriver
    {
        std::string name;
        int caps;
        int minimumFrequency;
        int maximumFrequency;
        float sineFrequency;
        float amplitude;
    };

    // One stereo output driver, no recording drivers, nothing refused or failing.
    void Reset();
    void SetOutputDrivers(const std::vector<OutputDriver>& drivers);
    void SetRecordDrivers(const std::vector<RecordDriver>& drivers);
    // SetSpeakerMode answers kErrInvalidSpeaker for the mode.
    void RefuseSpeakerMode(int speakerMode);
    // The next `count` calls of the operation (its method name: "GetNumDrivers", "Init",
    // "SetDSPBufferSize", "CreateSound", ...) answer result. count -1: every call.
    void FailCalls(const char* operation, int result, int count = 1);
    // The next Sound::Lock gives a second part of extraBytes more than the request holds.
    void ForceLockOverrun(uint32_t extraBytes);

    // Calls the system's callback with the device-list kind; its result.
    int FireDeviceListChanged(AudioKit::System* system);
    // Mixes on the caller's thread (the manual destination has no thread of its own).
    void MixFrames(AudioKit::System* system, uint64_t frames);
    // Keeps every mixed sample (interleaved, the mix's channel count) until stopped.
    void SetCapture(AudioKit::System* system, bool capture);
    std::vector<float> TakeCapture(AudioKit::System* system);
    int MixChannels(AudioKit::System* system);

    // What Init and the set-up calls left.
    struct InitRecord
    {
        bool initialised;
        int maximumChannels;
        uint32_t flags;
        AudioKit::PlatformOutputData platformData;
        uint32_t streamBufferSize;
        int streamBufferUnit;
        int speakerMode;
        int outputType;
        uint32_t dspLength;
        int dspCount;
        int sampleRate;
    };
    InitRecord Inspect(AudioKit::System* system);
    // The sounds asked for since the last take (or Reset), in order.
    struct CreateRecord
    {
        uint32_t mode;
        int suggestedType;
        int audioQueuePolicy;
        uint64_t length;
        uint32_t fileOffset;
        uint32_t decodeBufferSize;
        bool fileCallbacks;
        bool pcmCallbacks;
        int result;
        int type; // of the sound made, 0 on failure
    };
    std::vector<CreateRecord> TakeCreateLog();
    int SoundCount(AudioKit::System* system);
    int DSPCount(AudioKit::System* system);
    int ReverbCount(AudioKit::System* system);
    // A channel's 3D state as the mixer sees it.
    struct ChannelRecord
    {
        AudioKit::Vector position;
        float minimumDistance;
        float maximumDistance;
        float panLevel;
        float spread;
        float dopplerLevel;
        int priority;
        float pan;
        bool mute;
        AudioKit::ChannelReverbProperties reverb;
    };
    bool InspectChannel(const AudioKit::Channel& channel, ChannelRecord* record);
}
