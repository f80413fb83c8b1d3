// The project's audio settings (global manager slot 3) and the owner of the audio kit's system:
// it opens, closes and reopens the system with its four output groups, applies the listener
// volume and the global pause, keeps the DSP clock without the paused time and reports every kit
// failure as one message: the operation's prefix directly followed by the kit's text.
// Main thread only, apart from the kit callbacks named where they are installed.
#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ListLinks.h"

class AudioClip;
class AudioListener;
class AudioReverbZone;
class AudioSource;
class ScriptBufferPool;
namespace Duroz
{
    class GameObject;
}

// A node of one of the manager's lists, living in the component it stands for.
template<class Owner>
struct AudioListNode : ListLinks<AudioListNode<Owner>>
{
    Owner* owner = nullptr;
};
using AudioSourceNode = AudioListNode<AudioSource>;
using AudioListenerNode = AudioListNode<AudioListener>;
using AudioReverbZoneNode = AudioListNode<AudioReverbZone>;

class AudioManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum VelocityUpdateMode
    {
        kVelocityUpdateAuto = 0,
        kVelocityUpdateFixed = 1,
        kVelocityUpdateDynamic = 2
    };

    AudioManager(MemoryLabel label, CreationMode mode);
    // Closes the system and releases the kit's system object.
    ~AudioManager() override;

    // Opens the system when there is none (clearing the pause), reopens it for a changed
    // speaker mode, then applies "m_Volume" and the 3D settings.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // False when a step failed (its message logged); the system object may then be unusable.
    bool OpenSystem();
    // Stops and releases what every clip holds, then closes the kit's system (which survives).
    void CloseSystem();
    // Close, open, and give every clip its sound again.
    void ReopenSystem();

    // Previous state; nothing happens when it is unchanged.
    bool SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }
    void Update();
    void FixedUpdate();

    // Sets "FX_UseVol" and "NoFX_UseVol" and stores the value, when a system exists.
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    // Seconds of mixed output without the paused time.
    double GetDSPTime() const;
    // The kit's output rate; 0 without a system.
    int GetOutputSampleRate() const;
    // Close, set the kit's software format to the rate, reopen.
    void SetOutputSampleRate(int rate);
    // Stores the request; reopens when it differs from the active mode.
    void SetSpeakerMode(int speakerMode);
    int GetSpeakerMode() const { return m_SpeakerMode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetDriverCaps() const { return m_DriverCaps; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    // The script's request: the length clamped to 64 to 4096 samples, by close and reopen.
    void SetDSPBufferSize(int length, int count);

    // Stored settings.
    float GetStoredVolume() const { return m_StoredVolume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetStoredDSPBufferSize() const { return m_DSPBufferSize; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetStoredSettings(float volume, float rolloffScale, float dopplerFactor, int speakerMode, int dspBufferSize, bool disableAudio);

    // Null before the first open; may be unusable after a failed one.
    AudioKit::System* GetSystem() const { return m_System; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_MasterGroup; }
    AudioKit::ChannelGroup* GetFXIgnoreVolumeGroup() const { return m_FXIgnoreVolume; }
    AudioKit::ChannelGroup* GetFXUseVolumeGroup() const { return m_FXUseVolume; }
    AudioKit::ChannelGroup* GetNoFXIgnoreVolumeGroup() const { return m_NoFXIgnoreVolume; }
    AudioKit::ChannelGroup* GetNoFXUseVolumeGroup() const { return m_NoFXUseVolume; }

    // The kit's creation of a sound for a clip; failures are kept as the last error (no message).
    int CreateSound(const void* nameOrData, uint32_t mode, AudioKit::CreateSoundInfo& info, AudioKit::Sound** sound);
    // A channel of the sound in the master group; null on failure (its text logged).
    AudioKit::Channel PlaySound(AudioKit::Sound* sound, bool paused);

    // True for result 0. Otherwise keeps the kit's text and the code as the last error and logs
    // prefix + text as an error.
    bool ReportError(const char* prefix, int result);
    // Keeps the text and code without a message.
    void RememberError(int result);
    const core::string& GetLastError() const { return m_LastErrorText; }
    int GetLastErrorCode() const { return m_LastErrorCode; }

    // The listeners in the order they were enabled; sources hear the last one.
    void AddListener(AudioListenerNode& node);
    AudioListener* GetLastListener() const;
    void AddReverbZone(AudioReverbZoneNode& node);
    // A source with a channel is in the playing or the paused list, never both.
    void MoveToPlayingOrPausedList(AudioSourceNode& node, bool paused);
    // The source's channel starts at the next update (the source keeps the request's time).
    void AddPendingPlay(AudioSourceNode& node);
    bool IsInPlayingList(const AudioSourceNode& node) const;
    bool IsInPausedList(const AudioSourceNode& node) const;
    // The DSP clock without the paused time, as scheduling counts it.
    uint64_t GetTotalPausedClock() const { return m_TotalPausedClock; }

    // Record drivers by unique name (Microphone), empty without a system or microphone access.
    std::vector<core::string> GetRecordDevices();
    // The driver of a name; 0 (the default driver) for an unknown or empty one.
    int GetMicrophoneDeviceID(const core::string& name);
    // A clip named "Microphone" the driver records into; null with the message on failure.
    AudioClip* StartRecord(const core::string& deviceName, bool loop, int lengthSeconds, int frequency);
    void EndRecord(const core::string& deviceName);
    bool IsRecording(const core::string& deviceName);
    // In sample frames.
    int GetRecordPosition(const core::string& deviceName);
    void GetDeviceCaps(const core::string& deviceName, int* minimumFrequency, int* maximumFrequency);

    // Made on first use; destroyed when the system closes.
    ScriptBufferPool& GetScriptBufferPool();
    bool HasScriptBufferPool() const { return m_ScriptBufferPool != nullptr; }

    // Fixed for an object under a Rigidbody (on it or an ancestor), else dynamic.
    static int ResolveVelocityUpdateMode(Duroz::GameObject& gameObject);
    // The DSP clock a pending play starts at: t > 0 is an absolute DSP time in seconds (on the
    // clock without paused time), t < 0 a delay from now; t × rate saturates at the largest
    // count (NaN counts 0), and so does the sum.
    static uint64_t PendingPlayStartClock(double t, double rate, uint64_t now, uint64_t totalPausedClock);
    // A DSP time in seconds as a clock count on the clock without paused time, saturating.
    static uint64_t DSPTimeToClock(double t, double rate, uint64_t totalPausedClock);
    // The kit's gain for a channel of kMode3DCustomRolloff: the source in the channel's user data
    // answers through the installed function; a channel without one gets 0. Mixer thread.
    using SourceRolloffFunction = float (*)(void* channelUserData, float distance);
    static void SetSourceRolloffFunction(SourceRolloffFunction function);
    static float RolloffCallback(AudioKit::Channel channel, float distance);
    // The kit's device-list callback: driver 0 of the new list.
    static int SystemCallback(AudioKit::System* system, int kind, void* data1, void* data2);
    // The kit's memory through the engine's allocator, by memory type.
    static MemoryLabel MemoryLabelOfKitType(int memoryType);
    static void InstallKitMemoryCallbacks();

private:
    void ApplyVolume(float volume);
    void DestroyScriptBufferPool();
    void ProcessPendingPlays();
    bool HasMicrophoneAccess() const;
    void BuildDeviceMap();
    // The second reporting form: "%s. result=%d (%s)".
    static void ReportResultError(const char* operation, int result);

    // Stored fields.
    float m_StoredVolume;
    float m_RolloffScale;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    int m_SpeakerMode;
    int m_DSPBufferSize;
    bool m_DisableAudio;

    // Run time.
    float m_Volume;
    bool m_IsPaused;
    AudioKit::System* m_System;
    AudioKit::ChannelGroup* m_MasterGroup;
    AudioKit::ChannelGroup* m_FXIgnoreVolume;
    AudioKit::ChannelGroup* m_FXUseVolume;
    AudioKit::ChannelGroup* m_NoFXIgnoreVolume;
    AudioKit::ChannelGroup* m_NoFXUseVolume;
    int m_ActiveSpeakerMode;
    int m_DriverCaps;
    int m_DriverSpeakerMode;
    core::string m_LastErrorText;
    int m_LastErrorCode;
    ScriptBufferPool* m_ScriptBufferPool;
    uint64_t m_TotalPausedClock;
    uint64_t m_PauseStartClock;

    AudioSourceNode m_PlayingSources;
    AudioSourceNode m_PausedSources;
    AudioSourceNode m_PendingPlays;
    AudioListenerNode m_Listeners;
    AudioReverbZoneNode m_ReverbZones;
    std::map<core::string, int, std::less<core::string>, stl_allocator<std::pair<const core::string, int>, kMemAudio>> m_DeviceMap;
    std::vector<core::string, stl_allocator<core::string, kMemAudio>> m_DeviceNames;
};

AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
