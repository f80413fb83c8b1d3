// The component that plays an AudioClip (or, without a clip, a script filter) at its game
// object's position: one main kit channel, any number of one-shot channels and a pair of its
// own groups, "Dry Group" and "Wet Group", through which it reaches one of the audio manager's
// four output groups. It keeps time and scheduling in DSP-clock units and answers the kit's
// rolloff callback for its channels.
#pragma once

#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/PPtr.h"

class AudioClip;

class AudioSource : public AudioBehaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2
    };

    AudioSource(MemoryLabel label, CreationMode mode);
    // Stops everything, releases its groups and leaves the manager's lists.
    ~AudioSource() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;
    void WillDestroyComponent() override;
    // Play on awake; disabling stops everything.
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();
    // The sources' answers to the clip's channel-ended and the manager's rolloff callbacks.
    static void InstallKitCallbacks();

    // t 0 plays now, t < 0 after -t seconds, t > 0 at DSP time t (the manager's next update sets
    // the start; until then a delayed channel waits paused). A paused source resumes; a playing
    // one restarts.
    void Play(double timeValue = 0.0);
    void Stop(bool stopOneShots);
    // The main channel only.
    void Pause();
    bool IsPlaying() const;
    void PlayOneShot(AudioClip& clip, float volumeScale);
    // Stores the clip; the scripting setter stops a different clip first.
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    // DSP times in seconds; need a main channel.
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    bool HasScheduledStartDelay() const { return m_HasScheduledStartDelay; }
    bool HasScheduledEndDelay() const { return m_HasScheduledEndDelay; }

    // Seconds and sample frames of the main channel, else of the start position.
    float GetSecPosition() const;
    void SetSecPosition(float seconds);
    uint32_t GetSamplePosition() const;
    void SetSamplePosition(uint32_t position);

    // The kit's wave data and spectrum of the main channel; nothing without one.
    void GetOutputData(float* samples, int count, int channelOffset);
    void GetSpectrumData(float* samples, int count, int channelOffset, int window);

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    // NaN and infinity are refused with their messages.
    void SetPitch(float pitch);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { m_IgnoreListenerPause = ignore; }
    // These four store and wire again.
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    // The only key of the pan-level curve, 0 to 1; the spread's, in degrees.
    float GetPanLevel() const;
    void SetPanLevel(float level);
    float GetSpread() const;
    void SetSpread(float degrees);

    AnimationCurve& GetRolloffCurve() { return m_RolloffCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCurve; }

    // The gain at a distance by the rolloff mode, 0 to 1 (NaN 0). Mixer thread.
    float CalculateRolloff(float distance) const;

    // The kit objects, for the manager and for tests.
    AudioKit::Channel GetMainChannel() const { return m_Channel; }
    int GetOneShotCount() const { return (int)m_OneShots.size(); }
    AudioKit::Channel GetOneShotChannel(int index) const;
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    // The output group the wiring links into.
    AudioKit::ChannelGroup* GetOutputGroup() const;
    AudioKit::DSP* GetDSPPlayedDirectly() const { return m_PlayedDSP; }
    bool IsPausedByScript() const { return m_Paused; }

    // The manager's side.
    AudioSourceNode& GetListNode() { return m_ListNode; }
    double GetPendingPlayTime() const { return m_PendingPlayTime; }
    // The play request of the manager's update: the start delay when the request had a time,
    // then the pause; answers whether the source is paused.
    bool SettlePendingPlay(bool hasStart, uint64_t startClock, bool globalPause);
    // Global pause and resume.
    void PauseForListener();
    void SetOneShotsPaused(bool paused);
    void DelayScheduledClocks(uint64_t clocks);
    // Before the system closes: every channel stopped, the filters' DSPs and the groups released.
    void CleanupForSystemClose();

    // The source of a channel's user data (a one-shot's record is tagged); null for none.
    static AudioSource* FromChannelUserData(void* userData);

private:
    struct OneShot
    {
        AudioKit::Channel channel;
        PPtr<AudioClip> clip;
        float volumeScale;
        AudioSource* source;
    };
    using OneShots = std::vector<OneShot*, stl_allocator<OneShot*, kMemAudio>>;
    using DSPs = AudioFilterDSPs;

    void Wire();
    void ApplyEverything();
    void ApplyToChannels(void (*apply)(AudioSource& source, AudioKit::Channel& channel, float volumeScale, bool main));
    // The filters of the game object in component order; script filters made when asked.
    void CollectFilters(DSPs& filters, bool createScriptFilters);
    void ConnectFilters();
    void DisconnectFilters();
    void ReleaseFilterDSPs();
    void ReleaseGroups();
    void StopMain();
    void StopOneShots();
    void ForgetPlayedDSP();
    void UnlinkFromManager();
    // A clip reuses a stream instance whose channel was ours.
    void ChannelEnded(AudioKit::Channel channel);
    void Update3DAttributes(AudioKit::Channel& channel, const Vector3f& position, const Vector3f& velocity);
    // The channels' 3D update (the manager's update and fixed update reach it for the sources
    // in its playing list).
    void Update3D() override;
    // The checks both kinds of play start with, and the wiring: the manager when it may go on.
    AudioManager* BeginPlay();
    bool CanPlay() const;
    bool PauseOnStart() const;
    float EvaluateAtDistance(AnimationCurve& curve, float distance) const;

    static void ChannelEndedCallback(void* userData, AudioKit::Channel channel);
    static float RolloffCallback(void* userData, float distance);

    AnimationCurve m_PanLevelCurve;
    AnimationCurve m_SpreadCurve;
    AnimationCurve m_RolloffCurve;
    float m_ConeInsideAngle;
    float m_ConeOutsideAngle;
    float m_ConeOutsideVolume;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan;
    float m_Pitch;
    float m_Volume;
    int m_RolloffMode;
    bool m_Loop;
    bool m_Mute;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    bool m_IgnoreListenerPause;
    OneShots m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    AudioSourceNode m_ListNode;
    AudioKit::Channel m_Channel;
    AudioSourceNode m_PendingNode;
    double m_PendingPlayTime;
    AudioKit::ChannelGroup* m_DryGroup;
    AudioKit::ChannelGroup* m_WetGroup;
    bool m_IgnoreListenerVolume;
    bool m_PlayOnAwake;
    bool m_HasScheduledStartDelay;
    bool m_HasScheduledEndDelay;
    uint32_t m_SamplePosition;
    bool m_Paused;
    AudioKit::DSP* m_PlayedDSP;
};
