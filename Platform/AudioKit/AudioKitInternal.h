// The kit's object records and its mixer, shared by the kit's own files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitDecoders.h"
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace AudioKit
{
    // Containers of the kit allocate through the kit's memory callbacks.
    template<class T>
    struct KitAllocator
    {
        using value_type = T;
        KitAllocator() = default;
        template<class U>
        KitAllocator(const KitAllocator<U>&) {}
        T* allocate(size_t count) { return static_cast<T*>(KitAlloc(count * sizeof(T), kMemoryTypeGeneral)); }
        void deallocate(T* memory, size_t) { KitFree(memory, kMemoryTypeGeneral); }
        template<class U>
        bool operator==(const KitAllocator<U>&) const { return true; }
        template<class U>
        bool operator!=(const KitAllocator<U>&) const { return false; }
    };
    template<class T>
    using KitVector = std::vector<T, KitAllocator<T>>;

    class SystemImpl;
    class ChannelGroupImpl;

    // The last frames a group or channel produced, for wave data and spectra; made on first ask.
    struct History
    {
        static const uint32_t kFrames = 16384;
        float* frames = nullptr;
        uint32_t write = 0;
        int channels = 0;

        // Nothing until the history exists.
        void Append(const float* block, uint32_t count, int blockChannels);
        void Create(int blockChannels);
        void Free();
    };

    class SoundImpl : public Sound
    {
    public:
        enum Kind
        {
            kSample,
            kCompressedSample,
            kStream
        };

        SystemImpl* system = nullptr;
        Kind kind = kSample;
        uint32_t mode = 0;
        int type = kSoundTypeUnknown;
        int format = kFormatNone;
        int channels = 0;
        int bits = 0;
        float frequency = 44100.0f;
        int priority = 128;
        void* userData = nullptr;
        uint64_t frames = 0;
        // Samples: the PCM data.
        uint8_t* data = nullptr;
        uint64_t dataBytes = 0;
        // Streams: the one decoder, and the channel slot playing it (-1 none).
        Decoder* decoder = nullptr;
        int streamSlot = -1;
        // Compressed samples: the encoded bytes each channel decodes on its own.
        uint8_t* encoded = nullptr;
        uint64_t encodedBytes = 0;
        uint32_t decodeFrames = 1024;
        bool locked = false;
        CreateSoundInfo info;
    };

    class DSPImpl : public DSP
    {
    public:
        SystemImpl* system = nullptr;
        int type = kDSPTypeUnknown;
        float parameters[16] = {};
        int parameterCount = 0;
        bool bypass = false;
        bool active = true;
        void* userData = nullptr;
        DSPReadCallback read = nullptr;
        void* descriptionUserData = nullptr;
        ChannelGroupImpl* group = nullptr;
        int playingSlot = -1;
        // The effect's running state (delay lines, filter memory).
        void* effect = nullptr;
        char name[32] = {};
    };

    class ChannelGroupImpl : public ChannelGroup
    {
    public:
        SystemImpl* system = nullptr;
        char name[64] = {};
        ChannelGroupImpl* parent = nullptr;
        KitVector<ChannelGroupImpl*> children;
        KitVector<DSPImpl*> dsps;
        float volume = 1.0f;
        bool mute = false;
        bool paused = false;
        float* buffer = nullptr;
        History history;
    };

    class Reverb3DImpl : public Reverb3D
    {
    public:
        SystemImpl* system = nullptr;
        ReverbProperties properties;
        bool active = true;
        Vector position = { 0.0f, 0.0f, 0.0f };
        float minimumDistance = 1.0f;
        float maximumDistance = 10000.0f;
    };

    struct ChannelSlot
    {
        bool inUse = false;
        uint32_t generation = 1;
        SoundImpl* sound = nullptr;
        DSPImpl* playedDSP = nullptr;
        ChannelGroupImpl* group = nullptr;
        // Compressed samples: this channel's own decoder.
        Decoder* ownDecoder = nullptr;
        // Streamed playback: decoded frames [windowStart, windowStart + windowCount) as floats.
        float* window = nullptr;
        uint32_t windowCapacity = 0;
        uint64_t windowStart = 0;
        uint32_t windowCount = 0;
        bool sourceEnded = false;
        bool starved = false;
        double position = 0.0;
        float frequency = 44100.0f;
        float volume = 1.0f;
        float pan = 0.0f;
        int priority = 128;
        bool paused = false;
        bool mute = false;
        uint32_t mode = 0;
        uint64_t startClock = 0;
        uint64_t endClock = 0;
        Vector position3D = { 0.0f, 0.0f, 0.0f };
        Vector velocity3D = { 0.0f, 0.0f, 0.0f };
        float minimumDistance = 1.0f;
        float maximumDistance = 10000.0f;
        float panLevel = 1.0f;
        float spread = 0.0f;
        float dopplerLevel = 1.0f;
        float coneInside = 360.0f;
        float coneOutside = 360.0f;
        float coneOutsideVolume = 1.0f;
        ChannelReverbProperties reverb;
        void* userData = nullptr;
        History history;
    };

    struct RecordDriverState
    {
        SoundImpl* sound = nullptr;
        bool loop = false;
        bool recording = false;
        double position = 0.0;
        double phase = 0.0;
    };

    class Output;

    class SystemImpl : public System
    {
    public:
        SystemImpl();
        ~SystemImpl();

        Mutex lock;
        // Set-up, changeable until Init.
        int outputType = kOutputAutoDetect;
        int driver = 0;
        int speakerMode = kSpeakerModeStereo;
        uint32_t dspLength = 1024;
        int dspCount = 4;
        int sampleRate = 44100;
        int softwareFormat = kFormatPCM16;
        int outputChannels = 0;
        int maximumInputChannels = 6;
        int resampler = kResamplerLinear;
        // After Init.
        bool initialised = false;
        int maximumChannels = 0;
        uint32_t initFlags = 0;
        PlatformOutputData platformData;
        int mixChannels = 2;
        uint32_t streamBufferSize = 16384;
        int streamBufferUnit = kTimeUnitRawBytes;
        SystemCallback callback = nullptr;
        RolloffCallback rolloff = nullptr;
        float dopplerScale = 1.0f;
        float distanceFactor = 1.0f;
        float rolloffScale = 1.0f;
        Vector listenerPosition = { 0.0f, 0.0f, 0.0f };
        Vector listenerVelocity = { 0.0f, 0.0f, 0.0f };
        Vector listenerForward = { 0.0f, 0.0f, 1.0f };
        Vector listenerUp = { 0.0f, 1.0f, 0.0f };
        ChannelGroupImpl* master = nullptr;
        KitVector<ChannelGroupImpl*> groups;
        KitVector<SoundImpl*> sounds;
        KitVector<DSPImpl*> dsps;
        KitVector<Reverb3DImpl*> reverbs;
        ChannelSlot* slots = nullptr;
        int slotCount = 0;
        RecordDriverState recordings[8];
        uint64_t clock = 0;
        void* userData = nullptr;
        // Mixer scratch: one block of any channel count, and the decode buffer of streams.
        float* scratch = nullptr;
        float* scratch2 = nullptr;
        float* scratch3 = nullptr;
        // The 3D reverbs: what the channels send this block, and the one reverb unit that turns
        // it into the room the listener hears (the zones around it blended by distance).
        float* reverbSend = nullptr;
        DSPImpl* reverbUnit = nullptr;
        bool reverbActive = false;
        uint8_t* decodeBuffer = nullptr;
        uint32_t decodeBufferBytes = 0;
        Output* output = nullptr;
        bool capturing = false;
        KitVector<float> captured;

        static SystemImpl* SystemOf(const Channel& channel) { return static_cast<SystemImpl*>(channel.m_System); }
        // Lock held.
        ChannelSlot* FindSlot(const Channel& channel);
        Channel HandleFor(int slot);
        // The first slot not in use; -1 when all are.
        int FreeSlot() const;
        // A slot taken for a play: in the master group, paused or not.
        ChannelSlot& StartSlot(int index, bool paused);
        void EndSlot(int slot);
        void FreeEverything();
        // Mixes frames frames into out (mixChannels interleaved, may be null).
        void Mix(float* out, uint32_t frames);

    private:
        void MixBlock(uint32_t frames);
        void MixGroup(ChannelGroupImpl* group, uint32_t frames, bool pausedAbove);
        void MixChannel(int slotIndex, float* destination, uint32_t frames);
        bool MixSample(ChannelSlot& slot, float* destination, uint32_t frames, const float* gains, double step);
        bool MixPlayedDSP(ChannelSlot& slot, float* destination, uint32_t frames, const float* gains);
        bool MixStreamed(ChannelSlot& slot, float* destination, uint32_t frames, const float* gains, double step);
        bool FillWindow(ChannelSlot& slot, uint64_t firstNeeded, uint32_t framesNeeded);
        void ComputeGains(int slotIndex, int sourceChannels, float* gains, double* pitch);
        void AdvanceRecordings(uint32_t frames);
        // The zones' properties blended at the listener into the reverb unit; false when no
        // active zone reaches it.
        bool BlendReverbs();
    };

    // Rejects a set-up or query call the test control made fail; kOk otherwise.
    int InjectedFailure(const char* operation);

    // Effects of the DSP kinds: parameter tables, processing and their state.
    bool SetupEffect(DSPImpl& dsp, int type);
    void FreeEffect(DSPImpl& dsp);
    // Into the kind's range.
    float ClampEffectParameter(int type, int index, float value);
    // In place, interleaved.
    void ProcessEffect(DSPImpl& dsp, float* buffer, uint32_t frames, int channels, int sampleRate);
    // The first ask makes the history (and answers silence).
    int ComputeSpectrum(History& history, int channels, float* values, int count, int channelOffset, int window);
    int ReadWaveData(History& history, int channels, float* values, int count, int channelOffset);

    class Output
    {
    public:
        virtual ~Output() {}
        // Lock not held.
        virtual void Stop() = 0;
    };
    // The output of the current destination for an initialised system; kOk with null for the
    // manual destination.
    int StartOutput(SystemImpl& system, Output** output);
    const char* OutputDestinationPath();

    // The test control's configuration, read by the systems.
    using OutputDriverConfig = AudioKitTestControl::OutputDriver;
    using RecordDriverConfig = AudioKitTestControl::RecordDriver;
    const std::vector<OutputDriverConfig>& ConfiguredOutputDrivers();
    const std::vector<RecordDriverConfig>& ConfiguredRecordDrivers();
    bool IsSpeakerModeRefused(int speakerMode);
    // Extra bytes a lock's second part is made to hold (0: none).
    uint32_t TakeForcedLockOverrun();
    // Every creation of a sound, for the test control's log.
    void RecordCreation(uint32_t mode, const CreateSoundInfo* info, int result, Sound* sound);
}
