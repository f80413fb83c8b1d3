// The audio kit: a software mixer with its output, sounds (decoded samples, compressed samples
// and streams over WAV, AIFF, MPEG, Ogg Vorbis, tracker and raw data), channels, a tree of
// channel groups, DSP units, 3D reverbs and recording. Every call answers a result code; 0 is
// success and ErrorText gives the text of any code.
//
// One recursive lock per system guards its state: the calls may come from any thread, and the
// mixer (the output's thread, or MixFrames of the test control on the caller's thread) calls the
// user callbacks with the lock held.
#pragma once

#include <cstddef>
#include <cstdint>

namespace AudioKit
{
    // Result codes. The numbering is the kit's; the texts are in ErrorText.
    enum Result
    {
        kOk = 0,
        kErrAlreadyLocked = 1,
        kErrBadCommand = 2,
        kErrChannelAlloc = 10,
        kErrChannelStolen = 11,
        kErrDSPConnection = 14,
        kErrDSPFormat = 15,
        kErrDSPNotFound = 16,
        kErrDSPRunning = 17,
        kErrFileBad = 19,
        kErrFileCouldNotSeek = 20,
        kErrFileEnd = 22,
        kErrFileNotFound = 23,
        kErrFormat = 25,
        kErrInitialization = 30,
        kErrInitialized = 31,
        kErrInternal = 32,
        kErrInvalidAddress = 33,
        kErrInvalidFloat = 34,
        kErrInvalidHandle = 36,
        kErrInvalidParam = 37,
        kErrInvalidSpeaker = 39,
        kErrMemory = 43,
        kErrNeedsSoftware = 47,
        kErrNotReady = 54,
        kErrOutputAllocated = 55,
        kErrOutputCreateBuffer = 56,
        kErrOutputDriverCall = 57,
        kErrOutputFormat = 59,
        kErrOutputInit = 60,
        kErrRecord = 66,
        kErrSubsoundMismatch = 72,
        kErrTooManyChannels = 74,
        kErrUnimplemented = 75,
        kErrUninitialized = 76,
        kErrUnsupported = 77,
        kErrVersion = 79,
        kErrReverbInstance = 84,
        kErrInvalidState = 88,
        kResultCount = 96
    };

    // The kit's text for a result code: "No errors." for 0, "Unknown error." past the table.
    const char* ErrorText(int result);

    enum SpeakerMode
    {
        kSpeakerModeRaw = 0,
        kSpeakerModeMono = 1,
        kSpeakerModeStereo = 2,
        kSpeakerModeQuad = 3,
        kSpeakerModeSurround = 4,
        kSpeakerMode5Point1 = 5,
        kSpeakerMode7Point1 = 6,
        kSpeakerModeMatrixStereo = 7, // surround encoded into two channels
        kSpeakerModeCount = 8
    };
    // Output channels a mode mixes into (raw: 2).
    int SpeakerModeChannels(int speakerMode);

    enum SoundType
    {
        kSoundTypeUnknown = 0,
        kSoundTypeAIFF = 2,
        kSoundTypeIT = 10,
        kSoundTypeMOD = 12,
        kSoundTypeMPEG = 13,
        kSoundTypeOggVorbis = 14,
        kSoundTypeRaw = 16,
        kSoundTypeS3M = 17,
        kSoundTypeUser = 19,
        kSoundTypeWAV = 20,
        kSoundTypeXM = 21,
        kSoundTypeXMA = 22,
        kSoundTypeAudioQueue = 24
    };

    enum SoundFormat
    {
        kFormatNone = 0,
        kFormatPCM8 = 1,
        kFormatPCM16 = 2,
        kFormatPCM24 = 3,
        kFormatPCM32 = 4,
        kFormatPCMFloat = 5,
        kFormatCompressed = 6
    };
    // Bytes of one sample of a PCM format; 0 for the others.
    int FormatBytes(int format);

    enum Mode : uint32_t
    {
        kModeDefault = 0,
        kModeLoopOff = 0x1,
        kModeLoopNormal = 0x2,
        kMode2D = 0x8,
        kMode3D = 0x10,
        kModeHardware = 0x20,
        kModeSoftware = 0x40,
        kModeCreateStream = 0x80,
        kModeCreateSample = 0x100,
        kModeCreateCompressedSample = 0x200,
        kModeOpenUser = 0x400,
        kModeOpenMemory = 0x800,
        kModeOpenRaw = 0x1000,
        kModeAccurateTime = 0x4000,
        kModeMPEGSearch = 0x8000,
        kModeUnicode = 0x1000000,
        kModeIgnoreTags = 0x2000000,
        kMode3DCustomRolloff = 0x4000000,
        kModeOpenMemoryPoint = 0x10000000
    };

    enum TimeUnit
    {
        kTimeUnitMS = 1,
        kTimeUnitPCM = 2,
        kTimeUnitPCMBytes = 4,
        kTimeUnitRawBytes = 8
    };

    enum OutputType
    {
        kOutputAutoDetect = 0,
        kOutputNoSound = 1
    };

    enum InitFlags : uint32_t
    {
        kInitNormal = 0,
        kInitEnableProfile = 0x20
    };

    enum Resampler
    {
        kResamplerNoInterpolation = 0,
        kResamplerLinear = 1
    };

    enum DelayType
    {
        kDelayDSPClockStart = 0,
        kDelayDSPClockEnd = 1
    };

    // Device capability bits of an output or record driver.
    enum DriverCaps
    {
        kCapsHardware = 0x1,
        kCapsOutputMultichannel = 0x4,
        kCapsOutputFormatPCM8 = 0x8,
        kCapsOutputFormatPCM16 = 0x10,
        kCapsOutputFormatPCM24 = 0x20,
        kCapsOutputFormatPCM32 = 0x40,
        kCapsOutputFormatPCMFloat = 0x80
    };

    enum SystemCallbackKind
    {
        kSystemCallbackDeviceListChanged = 0
    };

    // The DSP kinds the kit makes by type.
    enum DSPType
    {
        kDSPTypeUnknown = 0,
        kDSPTypeMixer = 1,
        kDSPTypeOscillator = 2,
        kDSPTypeLowPass = 3,
        kDSPTypeHighPass = 5,
        kDSPTypeEcho = 6,
        kDSPTypeDistortion = 8,
        kDSPTypeChorus = 12,
        kDSPTypeSFXReverb = 17
    };

    enum SpectrumWindow
    {
        kWindowRectangle = 0,
        kWindowTriangle = 1,
        kWindowHamming = 2,
        kWindowHanning = 3,
        kWindowBlackman = 4,
        kWindowBlackmanHarris = 5
    };

    // How an audio-queue stream decodes MPEG.
    enum AudioQueueCodecPolicy
    {
        kAudioQueuePolicyDefault = 0, // hardware when there is one
        kAudioQueuePolicySoftwareOnly = 1
    };

    // The kit's memory kinds, passed to the memory callbacks.
    enum MemoryType
    {
        kMemoryTypeGeneral = 1,
        kMemoryTypeStreamFile = 2,
        kMemoryTypeStreamDecode = 3,
        kMemoryTypeSampleData = 4,
        kMemoryTypeDSPBuffer = 5,
        kMemoryTypePlugin = 6,
        kMemoryTypeMixBuffer = 7,
        kMemoryTypeRecord = 8
    };

    using AllocCallback = void* (*)(size_t size, int memoryType);
    using ReallocCallback = void* (*)(void* memory, size_t size, int memoryType);
    using FreeCallback = void (*)(void* memory, int memoryType);
    // Every system's later allocations go through these; null restores the kit's own.
    Result SetMemoryCallbacks(AllocCallback alloc, ReallocCallback realloc, FreeCallback free);

    struct Vector
    {
        float x, y, z;
    };

    class System;
    class Sound;
    class ChannelGroup;
    class DSP;
    class Reverb3D;
    class Channel;

    // What the platform's audio session is told at initialisation.
    struct PlatformOutputData
    {
        int audioCategory = 1;
        bool forceSpeakerOutput = false;
        bool mixWithOthers = true;
    };

    // User file access: a sound created with fileOpen set reads only through these.
    using FileOpenCallback = int (*)(const char* name, uint32_t* fileSize, void** handle, void* userData);
    using FileCloseCallback = int (*)(void* handle, void* userData);
    using FileReadCallback = int (*)(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData);
    using FileSeekCallback = int (*)(void* handle, uint32_t position, void* userData);
    // Fill `bytes` bytes of PCM data of the sound's format (open-user sounds).
    using PCMReadCallback = int (*)(Sound* sound, void* data, uint32_t bytes);
    using PCMSetPositionCallback = int (*)(Sound* sound, int subsound, uint32_t position, int timeUnit);
    // The gain at a distance for channels whose mode has kMode3DCustomRolloff.
    using RolloffCallback = float (*)(Channel channel, float distance);
    using SystemCallback = int (*)(System* system, int kind, void* data1, void* data2);

    struct CreateSoundInfo
    {
        int size = (int)sizeof(CreateSoundInfo);
        // Bytes: of the memory data, of the file range from fileOffset (0: to the file's end),
        // or of an open-user sound's PCM data (64 bits: a size the kit cannot hold is refused, not wrapped).
        uint64_t length = 0;
        uint32_t fileOffset = 0;
        int channels = 0;
        int defaultFrequency = 0;
        int format = kFormatNone;
        // Sample frames decoded at a time by streams and asked of PCM readers.
        uint32_t decodeBufferSize = 0;
        int suggestedSoundType = kSoundTypeUnknown;
        int audioQueuePolicy = kAudioQueuePolicyDefault;
        PCMReadCallback pcmRead = nullptr;
        PCMSetPositionCallback pcmSetPosition = nullptr;
        FileOpenCallback fileOpen = nullptr;
        FileCloseCallback fileClose = nullptr;
        FileReadCallback fileRead = nullptr;
        FileSeekCallback fileSeek = nullptr;
        void* fileUserData = nullptr;
        void* userData = nullptr;
    };

    struct DSPState
    {
        DSP* dsp;
        void* userData;
    };
    // Interleaved: in and out hold length frames of channels samples each.
    using DSPReadCallback = int (*)(DSPState* state, const float* in, float* out, uint32_t length, int inChannels, int outChannels);
    struct DSPDescription
    {
        char name[32] = {};
        DSPReadCallback read = nullptr;
        void* userData = nullptr;
    };

    // The kit's reverb record: the environment, its levels (millibels), times (seconds),
    // references (Hz) and shape.
    struct ReverbProperties
    {
        int instance;
        int environment;
        float environmentDiffusion;
        int room;
        int roomHF;
        int roomLF;
        float decayTime;
        float decayHFRatio;
        float decayLFRatio;
        int reflections;
        float reflectionsDelay;
        int reverb;
        float reverbDelay;
        float modulationTime;
        float modulationDepth;
        float hfReference;
        float lfReference;
        float diffusion;
        float density;
        unsigned flags;
    };
    // A channel's send into the 3D reverbs, millibels.
    struct ChannelReverbProperties
    {
        int direct = 0;
        int room = 0;
    };

    // A playing voice. Handles carry a generation: once the voice ended or was taken, every call
    // answers kErrInvalidHandle. A default handle is null.
    class Channel
    {
    public:
        Channel() = default;
        bool IsNull() const { return m_System == nullptr; }
        bool operator==(const Channel& other) const { return m_System == other.m_System && m_Index == other.m_Index && m_Generation == other.m_Generation; }
        bool operator!=(const Channel& other) const { return !(*this == other); }

        Result Stop();
        Result SetPaused(bool paused);
        Result GetPaused(bool* paused);
        Result IsPlaying(bool* playing);
        Result SetChannelGroup(ChannelGroup* group);
        Result GetChannelGroup(ChannelGroup** group);
        Result SetFrequency(float frequency);
        Result GetFrequency(float* frequency);
        Result SetVolume(float volume);
        Result GetVolume(float* volume);
        Result SetPan(float pan);
        Result SetPriority(int priority);
        Result SetMute(bool mute);
        Result SetMode(uint32_t mode);
        Result GetMode(uint32_t* mode);
        Result SetPosition(uint32_t position, int timeUnit);
        Result GetPosition(uint32_t* position, int timeUnit);
        Result SetDelay(int delayType, uint64_t dspClock);
        Result GetDelay(int delayType, uint64_t* dspClock);
        Result Set3DAttributes(const Vector* position, const Vector* velocity);
        Result Set3DMinMaxDistance(float minimum, float maximum);
        Result Set3DPanLevel(float level);
        Result Set3DSpread(float degrees);
        Result Set3DDopplerLevel(float level);
        Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
        Result SetReverbProperties(const ChannelReverbProperties& properties);
        Result SetUserData(void* userData);
        Result GetUserData(void** userData);
        Result GetCurrentSound(Sound** sound);
        Result GetWaveData(float* values, int count, int channelOffset);
        Result GetSpectrum(float* values, int count, int channelOffset, int window);

    private:
        friend class SystemImpl;
        System* m_System = nullptr;
        uint32_t m_Index = 0;
        uint32_t m_Generation = 0;
    };

    class Sound
    {
    public:
        Result Release();
        Result GetLength(uint32_t* length, int timeUnit);
        Result GetFormat(int* type, int* format, int* channels, int* bits);
        Result GetDefaults(float* frequency, int* priority);
        Result GetMode(uint32_t* mode);
        // Loop and 2D/3D bits only.
        Result SetMode(uint32_t mode);
        Result SetUserData(void* userData);
        Result GetUserData(void** userData);
        // Sample sounds only. An offset at or past the end answers kErrInvalidParam; a range that
        // runs past the end continues at the start in the second part.
        Result Lock(uint32_t offset, uint32_t length, void** part1, void** part2, uint32_t* length1, uint32_t* length2);
        Result Unlock(void* part1, void* part2, uint32_t length1, uint32_t length2);
        Result GetSystemObject(System** system);

    protected:
        Sound() = default;
        ~Sound() = default;
    };

    class ChannelGroup
    {
    public:
        Result Release();
        // Moves the child under this group.
        Result AddGroup(ChannelGroup* child);
        Result GetParentGroup(ChannelGroup** parent);
        Result GetNumGroups(int* count);
        Result GetGroup(int index, ChannelGroup** group);
        Result GetName(char* name, int length);
        Result SetVolume(float volume);
        Result GetVolume(float* volume);
        Result SetMute(bool mute);
        Result SetPaused(bool paused);
        // Appends the unit to the group's chain (it must not be connected elsewhere).
        Result AddDSP(DSP* dsp);
        Result GetNumDSPs(int* count);
        Result GetDSP(int index, DSP** dsp);
        Result GetNumChannels(int* count);
        Result GetWaveData(float* values, int count, int channelOffset);
        Result GetSpectrum(float* values, int count, int channelOffset, int window);

    protected:
        ChannelGroup() = default;
        ~ChannelGroup() = default;
    };

    class DSP
    {
    public:
        Result Release();
        // Disconnects the unit from the group (or channel) it processes.
        Result Remove();
        Result GetType(int* type);
        Result SetParameter(int index, float value);
        Result GetParameter(int index, float* value);
        Result GetNumParameters(int* count);
        Result SetBypass(bool bypass);
        Result GetBypass(bool* bypass);
        Result SetActive(bool active);
        Result GetActive(bool* active);
        Result SetUserData(void* userData);
        Result GetUserData(void** userData);

    protected:
        DSP() = default;
        ~DSP() = default;
    };

    class Reverb3D
    {
    public:
        Result Release();
        Result Set3DAttributes(const Vector* position, float minimumDistance, float maximumDistance);
        Result SetProperties(const ReverbProperties& properties);
        Result GetProperties(ReverbProperties* properties);
        Result SetActive(bool active);
        Result GetActive(bool* active);

    protected:
        Reverb3D() = default;
        ~Reverb3D() = default;
    };

    class System
    {
    public:
        static Result Create(System** system);
        // Closes and frees the system; every object of it becomes invalid.
        Result Release();

        Result SetOutput(int outputType);
        Result GetOutput(int* outputType);
        Result GetNumDrivers(int* count);
        Result GetDriverInfo(int driver, char* name, int length);
        Result GetDriver(int* driver);
        Result SetDriver(int driver);
        Result GetDriverCaps(int driver, int* caps, int* minimumFrequency, int* maximumFrequency, int* speakerMode);
        Result SetSpeakerMode(int speakerMode);
        Result GetSpeakerMode(int* speakerMode);
        // Before Init: the mix block (64 to 4096 frames) and the count of blocks buffered.
        Result SetDSPBufferSize(uint32_t length, int count);
        Result GetDSPBufferSize(uint32_t* length, int* count);
        // Before Init: rate 8000 to 192000 Hz.
        Result SetSoftwareFormat(int sampleRate, int format, int outputChannels, int maximumInputChannels, int resampler);
        Result GetSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maximumInputChannels, int* resampler, int* bits);
        Result Init(int maximumChannels, uint32_t flags, const PlatformOutputData* platformData);
        // Stops and frees every sound, channel, group, DSP and reverb; the system may be set
        // up and initialised again.
        Result Close();
        Result Update();
        Result SetStreamBufferSize(uint32_t size, int timeUnit);
        Result SetCallback(SystemCallback callback);
        Result Set3DRolloffCallback(RolloffCallback callback);
        Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
        Result Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
        Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up);
        Result Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up);
        Result GetMasterChannelGroup(ChannelGroup** group);
        Result CreateChannelGroup(const char* name, ChannelGroup** group);
        // nameOrData is a file name (UTF-8, or UTF-16 with kModeUnicode), the bytes of
        // kModeOpenMemory / kModeOpenMemoryPoint (info->length bytes) or null for kModeOpenUser.
        Result CreateSound(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
        Result CreateStream(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
        Result PlaySound(Sound* sound, bool paused, Channel* channel);
        Result PlayDSP(DSP* dsp, bool paused, Channel* channel);
        Result CreateDSP(const DSPDescription& description, DSP** dsp);
        Result CreateDSPByType(int type, DSP** dsp);
        Result CreateReverb(Reverb3D** reverb);
        Result GetDSPClock(uint64_t* clock);
        Result GetChannelsPlaying(int* count);
        Result GetRecordNumDrivers(int* count);
        Result GetRecordDriverInfo(int driver, char* name, int length);
        Result GetRecordDriverCaps(int driver, int* caps, int* minimumFrequency, int* maximumFrequency);
        Result RecordStart(int driver, Sound* sound, bool loop);
        Result RecordStop(int driver);
        Result GetRecordPosition(int driver, uint32_t* position);
        Result IsRecording(int driver, bool* recording);
        Result SetUserData(void* userData);
        Result GetUserData(void** userData);

    protected:
        System() = default;
        ~System() = default;

    private:
        Result CreateSoundUnlogged(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    };

    // Where initialised systems send their mix. Manual: no thread, the mix advances only through
    // the test control's MixFrames; null: a thread mixes at the output rate and drops the mix;
    // WAV file: the same, writing 16-bit PCM; device: an SDL2 audio device pulls the mix.
    enum OutputDestination
    {
        kDestinationManual = 0,
        kDestinationNull = 1,
        kDestinationWavFile = 2,
        kDestinationDevice = 3
    };
    // For systems initialised afterwards; the path is the WAV file's.
    void SetOutputDestination(int destination, const char* path);
    int GetOutputDestination();
    // For WAV files of systems initialised afterwards: paced by the caller instead of the wall
    // clock, so that a run on a capture clock writes the same file every time. No thread mixes;
    // each AdvanceOutputByFrame mixes and writes exactly one frame's share of the output rate
    // (the rate over framesPerSecond, its remainder carried to the next call).
    void SetOutputPacedByCaller(bool byCaller);
    bool IsOutputPacedByCaller();
    // On the caller's thread; false when no output is paced by its caller.
    bool AdvanceOutputByFrame(int framesPerSecond);
    // Run first and last on each mixing thread the null and WAV outputs start (null: nothing),
    // so that a caller can give the thread what its callbacks need for the thread's life.
    using MixerThreadHook = void (*)();
    void SetMixerThreadHooks(MixerThreadHook enter, MixerThreadHook leave);
}
