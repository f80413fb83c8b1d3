/*
 * Plays a clip, or a custom filter when no clip is set, on one main channel, with any number of
 * one-shot channels beside it. All of them are routed into a dry group, which feeds the manager's
 * output either through a wet group carrying the filters or directly. Settings live in members and
 * ApplyToChannels pushes them to the live channels, so setters work whether or not something
 * plays. Play configures a channel and queues the source; SettlePendingPlay later sets its start
 * clock and final pause state. Kit callbacks find their source through the channel's user data,
 * and handles are cleared before a channel is stopped so that an end callback does not repeat the
 * teardown.
 */
#include "Runtime/Audio/AudioSource.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixerThread.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AudioSource)

using namespace AudioKit;

namespace
{
    // Lowest bit of a channel's user data, set when the word points to a OneShot and clear when it
    // points to an AudioSource. Both types hold pointers and are aligned accordingly, so the bit
    // is free in a real address.
    const uintptr_t kOneShotTag = 1;

    // Returns the manager only while its sound system exists, so callers may use GetSystem()
    // without another check.
    AudioManager* OpenManager()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr && manager->GetSystem() != nullptr ? manager : nullptr;
    }

    // Clears the caller's handle before stopping the copy. If the stop leads to ChannelEnded for
    // this channel, the comparison with m_Channel no longer matches and the teardown is not
    // entered a second time.
    void StopWaitingForMixer(Channel& channel)
    {
        if (channel.IsNull())
            return;
        Channel stopped = channel;
        channel = Channel();
        WaitingForMixer([&stopped] { return (int)stopped.Stop(); });
    }

    void SetOneKeyCurve(AnimationCurve& curve, float value)
    {
        curve.GetKeys().clear();
        curve.GetKeys().push_back(Keyframe(0.0f, value));
        curve.InvalidateCache();
    }

    // Looks at the first key only, so a curve that varies with distance reports its starting
    // value. An empty curve gives 0.
    float FirstKeyValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }

    // A curve without keys gets the defaults; one with exactly one key has it kept in [0, 1].
    void CheckCurve(AnimationCurve& curve, std::initializer_list<Keyframe> defaults)
    {
        if (curve.GetKeyCount() == 0)
        {
            for (const Keyframe& key : defaults)
                curve.GetKeys().push_back(key);
            curve.InvalidateCache();
        }
        else if (curve.GetKeyCount() == 1)
        {
            // A lone key acts as a constant, so 1.5 becomes 1. Curves with two or more keys are
            // left as they are. The keys are edited in place, hence the cache has to be
            // invalidated afterwards.
            float& value = curve.GetKeys()[0].value;
            value = std::min(std::max(value, 0.0f), 1.0f);
            curve.InvalidateCache();
        }
    }

    uint64_t SaturatingAdd(uint64_t a, uint64_t b)
    {
        // Comparing with UINT64_MAX - b keeps the test itself from wrapping. With a = UINT64_MAX -
        // 5 and b = 10, a plain sum would wrap to 4; this gives UINT64_MAX.
        return a > UINT64_MAX - b ? UINT64_MAX : a + b;
    }
}

AudioSource::AudioSource(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ConeInsideAngle(360.0f)
    , m_ConeOutsideAngle(360.0f)
    , m_ConeOutsideVolume(1.0f)
    , m_Priority(128)
    , m_DopplerLevel(1.0f)
    , m_MinDistance(1.0f)
    , m_MaxDistance(500.0f)
    , m_Pan(0.0f)
    , m_Pitch(1.0f)
    , m_Volume(1.0f)
    , m_RolloffMode(kRolloffLogarithmic)
    , m_Loop(false)
    , m_Mute(false)
    , m_BypassEffects(false)
    , m_BypassListenerEffects(false)
    , m_BypassReverbZones(false)
    , m_IgnoreListenerPause(false)
    , m_PendingPlayTime(0.0)
    , m_DryGroup(nullptr)
    , m_WetGroup(nullptr)
    , m_IgnoreListenerVolume(false)
    , m_PlayOnAwake(true)
    , m_HasScheduledStartDelay(false)
    , m_HasScheduledEndDelay(false)
    , m_SamplePosition(0)
    , m_Paused(true)
    , m_PlayedDSP(nullptr)
{
    // The nodes sit in the manager's lists, and the owner pointer leads from a node back to its
    // source.
    m_ListNode.owner = this;
    m_PendingNode.owner = this;
    SetOneKeyCurve(m_PanLevelCurve, 1.0f);
    SetOneKeyCurve(m_SpreadCurve, 0.0f);
    // No channel exists yet, so what counts here is the call to Wire inside, which creates and
    // links the groups. Without an open system this is left to a later Wire.
    if (OpenManager() != nullptr)
        ApplyEverything();
}

// Channels are stopped first and the groups they play into are released last. In between, the
// played filter drops its pointer to this source and the list nodes are unlinked, so neither is
// left pointing at a destroyed object.
AudioSource::~AudioSource()
{
    StopMain();
    StopOneShots();
    ForgetPlayedDSP();
    UnlinkFromManager();
    ReleaseGroups();
}

// The strings are the stored field names and some differ from the members, such as "Pan2D" for
// m_Pan, so renaming one cuts it off from existing data. Field order and the Align calls after
// runs of bools belong to the layout too. m_IgnoreListenerVolume and m_IgnoreListenerPause are not
// transferred and have to be set again at run time.
template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCurve, "spreadCustomCurve");
}
DUROZ_IMPLEMENT_SERIALIZE(AudioSource)

void AudioSource::InitializeClass()
{
    // When a component is added to a game object with a source, the filter chain is rebuilt so
    // that a new filter joins it. The kit callbacks below are installed even if there is no
    // message handler.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID, kOnDidAddComponent,
                                         [](Object* receiver, int, MessageData*) { static_cast<AudioSource*>(receiver)->ConnectFilters(); }, 0);
    InstallKitCallbacks();
}

// One function each serves all sources; the channel's user data tells which source is meant.
void AudioSource::InstallKitCallbacks()
{
    AudioManager::SetSourceRolloffFunction(&AudioSource::RolloffCallback);
    AudioClip::SetChannelEndedFunction(&AudioSource::ChannelEndedCallback);
}

// Empties the curves and then relies on CheckConsistency to give them their default keys, so that
// call has to stay last. Only members change here; live channels receive the values with the next
// ApplyEverything.
void AudioSource::Reset()
{
    Super::Reset();
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = m_IgnoreListenerPause = false;
    m_IgnoreListenerVolume = false;
    m_PlayOnAwake = true;
    SetVelocityUpdateMode(kVelocityUpdateAuto);
    for (AnimationCurve* curve : { &m_RolloffCurve, &m_PanLevelCurve, &m_SpreadCurve })
    {
        curve->GetKeys().clear();
        curve->InvalidateCache();
    }
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::min(std::max(m_Volume, 0.0f), 1.0f);
    m_Priority = std::min(std::max(m_Priority, 0), 255);
    m_Pitch = std::min(std::max(m_Pitch, -3.0f), 3.0f);
    m_DopplerLevel = std::min(std::max(m_DopplerLevel, 0.0f), 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Needs the minimum clamped in the line before. With a minimum of 0 the maximum is at least
    // 1e-06, which keeps divisions by it defined.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 1e-06f);
    CheckCurve(m_RolloffCurve, { Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f) });
    CheckCurve(m_PanLevelCurve, { Keyframe(0.0f, 1.0f) });
    CheckCurve(m_SpreadCurve, { Keyframe(0.0f, 0.0f) });
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Duroz::GameObject* gameObject = GetGameObject();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (active)
        Wire();
    ApplyEverything();
    // After loading, creation by code or activation, the last position is set to the current one.
    // Otherwise the next velocity would include the jump from wherever the source was before.
    if (active && (mode & (kAwakeDidLoadFromFileBit | kAwakeCreatedByCode | kAwakeActivated)) != 0)
        SetLastPosition(CurrentPosition());
    Super::AwakeFromLoad(mode);
}

void AudioSource::AddToManager()
{
    Duroz::GameObject* gameObject = GetGameObject();
    // The IsPlaying test keeps a source that is already sounding from being restarted when it is
    // added again.
    if (m_PlayOnAwake && IsWorldPlaying() && !IsPlaying() && gameObject != nullptr && gameObject->IsActive() && GetEnabled())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Deactivate(int operation)
{
    // Operation 1 returns before the base class is called, so the groups and everything wired to
    // them stay in place.
    if (operation == 1)
        return;
    Super::Deactivate(operation);
    ReleaseGroups();
}

void AudioSource::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    // Stop comes before the filters are released, because it still disconnects their DSPs and
    // detaches the played one.
    Stop(true);
    ReleaseFilterDSPs();
}

// --- Kit objects -------------------------------------------------------------------------------

ChannelGroup* AudioSource::GetOutputGroup() const
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // Two flags choose one of four manager groups: bypassing listener effects selects the NoFX
    // pair, and ignoring the listener volume selects within the pair.
    if (m_BypassListenerEffects)
        return m_IgnoreListenerVolume ? manager->GetNoFXIgnoreVolumeGroup() : manager->GetNoFXUseVolumeGroup();
    return m_IgnoreListenerVolume ? manager->GetFXIgnoreVolumeGroup() : manager->GetFXUseVolumeGroup();
}

Channel AudioSource::GetOneShotChannel(int index) const
{
    // An index out of range gives a null channel.
    return index >= 0 && index < (int)m_OneShots.size() ? m_OneShots[(size_t)index]->channel : Channel();
}

// Brings the routing in line with the current flags and may be called repeatedly: missing groups
// are created, while links, filter activity and reverb levels are set again each time. The normal
// path is dry group, wet group, output. With effects bypassed the dry group goes straight to the
// output, past the wet group and the filters on it.
void AudioSource::Wire()
{
    AudioManager* manager = OpenManager();
    if (manager == nullptr)
        return;
    // ReportError returns true on success. After a failure the pointer is set back to null, so the
    // next Wire tries again.
    if (m_DryGroup == nullptr && !manager->ReportError("", manager->GetSystem()->CreateChannelGroup("Dry Group", &m_DryGroup)))
        m_DryGroup = nullptr;
    if (m_WetGroup == nullptr && !manager->ReportError("", manager->GetSystem()->CreateChannelGroup("Wet Group", &m_WetGroup)))
        m_WetGroup = nullptr;
    ChannelGroup* output = GetOutputGroup();
    if (m_DryGroup != nullptr && output != nullptr)
    {
        if (m_BypassEffects)
            manager->ReportError("", output->AddGroup(m_DryGroup));
        else if (m_WetGroup != nullptr)
        {
            manager->ReportError("", m_WetGroup->AddGroup(m_DryGroup));
            manager->ReportError("", output->AddGroup(m_WetGroup));
        }
    }
    if (Duroz::GameObject* gameObject = GetGameObject())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); i++)
        {
            Duroz::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(kClassID_AudioFilter))
                continue;
            // Bypassed filters keep their DSPs and are only made inactive, so switching the bypass
            // off needs no rebuilding.
            if (DSP* dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP())
                dsp->SetActive(!m_BypassEffects);
        }
    }
    // Reverb levels belong to single channels, not to the groups. A new channel therefore needs a
    // Wire after it has been stored in m_Channel or m_OneShots, which ApplyEverything provides.
    ChannelReverbProperties reverb;
    reverb.direct = 0;
    reverb.room = m_BypassReverbZones ? -10000 : 0;
    if (!m_Channel.IsNull())
        m_Channel.SetReverbProperties(reverb);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetReverbProperties(reverb);
}

// Runs one setting over the main channel, if there is one, and over each one-shot. The scale is 1
// for the main channel and the one-shot's own factor otherwise; the last argument lets a setting
// treat the main channel differently.
void AudioSource::ApplyToChannels(void (*apply)(AudioSource& source, Channel& channel, float volumeScale, bool main))
{
    if (!m_Channel.IsNull())
        apply(*this, m_Channel, 1.0f, true);
    for (OneShot* oneShot : m_OneShots)
        apply(*this, oneShot->channel, oneShot->volumeScale, false);
}

namespace
{
    void ApplyCone(AudioSource&, Channel& channel, float, bool) { channel.Set3DConeSettings(360.0f, 360.0f, 1.0f); }
    void ApplyDoppler(AudioSource& source, Channel& channel, float, bool) { channel.Set3DDopplerLevel(source.GetDopplerLevel()); }
    void ApplyPitch(AudioSource& source, Channel& channel, float, bool)
    {
        // Pitch multiplies the sound's default frequency, not the channel's current one, so
        // repeated calls do not add up: a default of 44100 with pitch 1.5 gives 66150 each time. A
        // channel without a sound keeps its frequency.
        Sound* sound = nullptr;
        float frequency = 0.0f;
        if (channel.GetCurrentSound(&sound) == kOk && sound != nullptr && sound->GetDefaults(&frequency, nullptr) == kOk)
            channel.SetFrequency(frequency * source.GetPitch());
    }
    void ApplyPriority(AudioSource& source, Channel& channel, float, bool) { channel.SetPriority(source.GetPriority()); }
    void ApplyDistances(AudioSource& source, Channel& channel, float, bool) { channel.Set3DMinMaxDistance(source.GetMinDistance(), source.GetMaxDistance()); }
    void ApplyPan(AudioSource& source, Channel& channel, float, bool) { channel.SetPan(source.GetPan()); }
    // A source volume of 0.5 and a one-shot scale of 0.4 give 0.2 on that channel.
    void ApplyVolume(AudioSource& source, Channel& channel, float scale, bool) { channel.SetVolume(source.GetVolume() * scale); }
    void ApplyLoop(AudioSource& source, Channel& channel, float, bool main)
    {
        // One-shots do not loop even when the source does; a looping one would not reach its end
        // and would stay in the list.
        channel.SetMode(main && source.GetLoop() ? kModeLoopNormal : kModeLoopOff);
    }
    void ApplyMute(AudioSource& source, Channel& channel, float, bool) { channel.SetMute(source.GetMute()); }
}

// Pushes the whole state to the live channels, needed whenever a channel is new or resumed. A
// channel has to be stored in m_Channel or m_OneShots before this call, or it is passed over.
void AudioSource::ApplyEverything()
{
    ApplyToChannels(&ApplyCone);
    Wire();
    ApplyToChannels(&ApplyDoppler);
    ApplyToChannels(&ApplyPitch);
    ApplyToChannels(&ApplyPriority);
    ApplyToChannels(&ApplyDistances);
    ApplyToChannels(&ApplyPan);
    ApplyToChannels(&ApplyVolume);
    ApplyToChannels(&ApplyLoop);
    ApplyToChannels(&ApplyMute);
    AudioClip* clip = GetAudioClip();
    // Skipped without a clip, so a channel playing a custom filter is not switched to 2D or 3D
    // here.
    if (clip != nullptr && !m_Channel.IsNull())
        m_Channel.SetMode(clip->Get3D() ? kMode3D : kMode2D);
}

// Callers that build the chain pass true for createScriptFilters; DisconnectFilters passes false,
// so that taking the chain apart does not create filters.
void AudioSource::CollectFilters(DSPs& filters, bool createScriptFilters)
{
    if (Duroz::GameObject* gameObject = GetGameObject())
        CollectAudioFilterDSPs(*gameObject, createScriptFilters, filters);
}

void AudioSource::ConnectFilters()
{
    if (m_WetGroup == nullptr)
        return;
    DSPs filters;
    CollectFilters(filters, true);
    for (DSP* dsp : filters)
    {
        // The played DSP is the sound source of the main channel. Adding it to the wet group as
        // well would also make it an effect on its own output.
        if (dsp == m_PlayedDSP)
            continue;
        // Removing first takes the DSP out of any place it already has, so calling this repeatedly
        // does not insert it twice.
        ReportAudioKitError(dsp->Remove());
        ReportAudioKitError(m_WetGroup->AddDSP(dsp));
    }
}

void AudioSource::DisconnectFilters()
{
    DSPs filters;
    CollectFilters(filters, false);
    for (DSP* dsp : filters)
        ReportAudioKitError(dsp->Remove());
}

void AudioSource::ReleaseFilterDSPs()
{
    if (Duroz::GameObject* gameObject = GetGameObject())
        ReleaseAudioFilterDSPs(*gameObject, true);
}

void AudioSource::ReleaseGroups()
{
    ReleaseWaitingForMixer(m_DryGroup);
    ReleaseWaitingForMixer(m_WetGroup);
}

// --- Playing -----------------------------------------------------------------------------------

bool AudioSource::CanPlay() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

bool AudioSource::PauseOnStart() const
{
    // True while the listener is paused and this source does not ignore that. New sounds then
    // start paused and the source goes to the paused list.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetPause() && !m_IgnoreListenerPause;
}

// Common entry check for Play and PlayOneShot. A null result means nothing may be played;
// otherwise the groups have just been wired and a new channel can be routed into m_DryGroup. Only
// a disabled or inactive source logs a warning, while a missing system or disabled audio is passed
// over silently.
AudioManager* AudioSource::BeginPlay()
{
    AudioManager* manager = OpenManager();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    if (!CanPlay())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return nullptr;
    }
    Wire();
    return manager;
}

// Resumes a paused main channel, or replaces a running one with a fresh start. One-shots go on in
// both cases. A nonzero timeValue makes the new channel wait paused until SettlePendingPlay.
void AudioSource::Play(double timeValue)
{
    AudioManager* manager = BeginPlay();
    if (manager == nullptr)
        return;
    AudioClip* clip = GetAudioClip();
    // Tested before the current channel is touched, so a clip that is not ready leaves what is
    // playing alone.
    if (clip != nullptr && !clip->IsReadyToPlay())
        return;

    if (!m_Channel.IsNull())
    {
        // Wire may just have created a new dry group, so the existing channel is routed to the
        // current one.
        m_Channel.SetChannelGroup(m_DryGroup);
        bool paused = false;
        if (m_Channel.GetPaused(&paused) == kOk && paused)
        {
            // A paused source resumes where it stopped.
            ApplyEverything();
            const bool pause = PauseOnStart();
            m_Channel.SetPaused(pause);
            if (clip != nullptr)
                m_Channel.SetMode(clip->Get3D() ? kMode3D : kMode2D);
            manager->MoveToPlayingOrPausedList(m_ListNode, pause);
            return;
        }
        Stop(false);
    }

    Channel channel;
    if (clip != nullptr)
        channel = clip->CreateChannel();
    else
    {
        DSPs filters;
        CollectFilters(filters, true);
        if (!filters.empty())
        {
            // Only the first filter can act as the sound source; a null here means that it is not
            // a custom filter. Further filters are connected behind it as ordinary effects.
            AudioCustomFilter* custom = AudioCustomFilter::FromDSP(filters[0]);
            if (custom != nullptr)
            {
                custom->SetPlayingSource(this);
                m_PlayedDSP = filters[0];
                // The DSP has to leave the effect chain before it is played as a source.
                // m_PlayedDSP is already set, so the ConnectFilters call below does not put it
                // back.
                ReportAudioKitError(m_PlayedDSP->Remove());
                if (manager->ReportError("", manager->GetSystem()->PlayDSP(m_PlayedDSP, true, &channel)))
                    channel.SetMode(kMode3D | kMode3DCustomRolloff);
            }
            else
            {
                Duroz::GameObject* gameObject = GetGameObject();
                WarningStringObject(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                                           gameObject != nullptr ? gameObject->GetName() : ""),
                                    GetInstanceID());
            }
        }
    }
    if (channel.IsNull())
        return;

    m_Channel = channel;
    m_Channel.SetChannelGroup(m_DryGroup);
    // Needed even if the filters were connected earlier, because Stop disconnects them once no
    // one-shot is left.
    ConnectFilters();
    // From here on the rolloff and end callbacks can find this source through the channel.
    m_Channel.SetUserData(this);
    ApplyEverything();
    const Vector3f position = CurrentPosition();
    // The velocity is worked out against the previous position, so SetLastPosition has to follow
    // this line.
    Update3DAttributes(m_Channel, position, VelocityTo(position));
    SetLastPosition(position);
    // Applies a position that was set while nothing was playing.
    m_Channel.SetPosition(m_SamplePosition, kTimeUnitPCM);
    m_PendingPlayTime = timeValue;
    manager->AddPendingPlay(m_PendingNode);
    m_Paused = false;
    const bool pause = PauseOnStart();
    // A delayed start waits paused for the update that sets its clock, so that no block of it
    // is heard early.
    m_Channel.SetPaused(pause || timeValue != 0.0);
    // Only the listener's pause puts the source in the paused list. A delayed start is listed as
    // playing although its channel is still paused.
    manager->MoveToPlayingOrPausedList(m_ListNode, pause);
}

void AudioSource::StopMain()
{
    StopWaitingForMixer(m_Channel);
}

// The list is emptied by the swap before any channel stops, so a ChannelEnded arriving meanwhile
// finds nothing to erase or delete. Each OneShot is deleted only after its stop, because a
// callback during the stop still reads its source through the tagged pointer.
void AudioSource::StopOneShots()
{
    OneShots oneShots;
    oneShots.swap(m_OneShots);
    for (OneShot* oneShot : oneShots)
    {
        StopWaitingForMixer(oneShot->channel);
        DUROZ_DELETE(oneShot, kMemAudio);
    }
}

// Takes the played filter off the kit without releasing it. The back pointer is cleared only if it
// still names this source, since another source may have started the same filter in the meantime.
void AudioSource::ForgetPlayedDSP()
{
    if (m_PlayedDSP == nullptr)
        return;
    DSP* dsp = m_PlayedDSP;
    m_PlayedDSP = nullptr;
    ReportAudioKitError(WaitingForMixer([dsp] { return (int)dsp->Remove(); }));
    if (AudioCustomFilter* custom = AudioCustomFilter::FromDSP(dsp))
    {
        if (custom->GetPlayingSource() == this)
            custom->SetPlayingSource(nullptr);
    }
}

void AudioSource::UnlinkFromManager()
{
    m_ListNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStartDelay = false;
    StopMain();
    if (stopOneShots)
        StopOneShots();
    ForgetPlayedDSP();
    // Remaining one-shots still sound through the wet group, so the filters stay connected for
    // them.
    if (m_OneShots.empty())
        DisconnectFilters();
    UnlinkFromManager();
}

// Handles the end of a main or one-shot channel. A handle that was already cleared or removed by a
// deliberate stop matches neither case. Filters and list links go only when the last channel is
// gone.
void AudioSource::ChannelEnded(Channel channel)
{
    if (channel == m_Channel)
    {
        m_HasScheduledStartDelay = false;
        StopMain();
        ForgetPlayedDSP();
    }
    else
    {
        for (size_t i = 0; i < m_OneShots.size(); i++)
        {
            if (m_OneShots[i]->channel != channel)
                continue;
            OneShot* oneShot = m_OneShots[i];
            // Leaves the list before it is stopped, so a nested end callback cannot find it again.
            m_OneShots.erase(m_OneShots.begin() + (long)i);
            StopWaitingForMixer(oneShot->channel);
            DUROZ_DELETE(oneShot, kMemAudio);
            break;
        }
    }
    if (m_Channel.IsNull() && m_OneShots.empty())
    {
        DisconnectFilters();
        UnlinkFromManager();
    }
}

void AudioSource::ChannelEndedCallback(void* userData, Channel channel)
{
    if (AudioSource* source = FromChannelUserData(userData))
        source->ChannelEnded(channel);
}

void AudioSource::Pause()
{
    // Remembered even without a channel. One-shots are not paused here.
    m_Paused = true;
    if (!m_Channel.IsNull())
        m_Channel.SetPaused(true);
}

// Answers from m_Paused before asking whether the channel is running. After Play with a delay the
// channel itself is paused but m_Paused is false, so the source already counts as playing. With
// m_Paused set, the kit has to report the channel as playing and not paused.
bool AudioSource::IsPlaying() const
{
    if (m_Channel.IsNull())
        return false;
    Channel channel = m_Channel;
    bool paused = false;
    if (channel.GetPaused(&paused) != kOk)
        return false;
    if (!m_Paused)
        return true;
    bool playing = false;
    return channel.IsPlaying(&playing) == kOk && playing && !paused;
}

// Starts an extra channel for the clip and leaves the main channel alone, so calls can overlap.
// The OneShot belongs to m_OneShots from the push_back on and is deleted by whichever of
// StopOneShots, ChannelEnded or Update3D removes it.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = BeginPlay();
    if (manager == nullptr)
        return;
    OneShot* oneShot = DUROZ_NEW(OneShot, kMemAudio)();
    oneShot->channel = clip.CreateChannel();
    oneShot->clip = &clip;
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    ConnectFilters();
    if (oneShot->channel.IsNull())
    {
        DUROZ_DELETE(oneShot, kMemAudio);
        return;
    }
    oneShot->channel.SetUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | kOneShotTag));
    oneShot->channel.SetChannelGroup(m_DryGroup);
    const Vector position = ToKitVector(CurrentPosition());
    // Only the position is given at the start; the velocity follows with the next Update3D.
    oneShot->channel.Set3DAttributes(&position, nullptr);
    m_OneShots.push_back(oneShot);
    // Has to come after the push_back, because ApplyToChannels reaches one-shots through the list.
    // This is also where volumeScale takes effect.
    ApplyEverything();
    const bool pause = PauseOnStart();
    oneShot->channel.SetPaused(pause);
    manager->MoveToPlayingOrPausedList(m_ListNode, pause);
}

AudioSource* AudioSource::FromChannelUserData(void* userData)
{
    // Undoes the tagging from PlayOneShot: a OneShot at 0x1000 is stored as 0x1001, recognised by
    // the low bit and masked back to 0x1000. Null user data gives no source.
    const uintptr_t word = reinterpret_cast<uintptr_t>(userData);
    if (word == 0)
        return nullptr;
    if ((word & kOneShotTag) != 0)
        return reinterpret_cast<OneShot*>(word & ~kOneShotTag)->source;
    return static_cast<AudioSource*>(userData);
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // A running channel goes on with the sound it was created from; the next fresh start uses the
    // new clip.
    m_AudioClip = clip;
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Resolve();
}

// Finishes a start queued by Play. The start clock is set before the channel may be unpaused,
// otherwise a delayed sound would begin at once. A Pause made since Play is respected through
// m_Paused. Returns whether the source is paused.
bool AudioSource::SettlePendingPlay(bool hasStart, uint64_t startClock, bool globalPause)
{
    if (hasStart && !m_Channel.IsNull())
    {
        m_Channel.SetDelay(kDelayDSPClockStart, startClock);
        m_HasScheduledStartDelay = true;
    }
    const bool paused = m_Paused || (globalPause && !m_IgnoreListenerPause);
    if (!m_Channel.IsNull())
        m_Channel.SetPaused(paused);
    return paused;
}

void AudioSource::PauseForListener()
{
    m_Paused = true;
    if (!m_Channel.IsNull())
        m_Channel.SetPaused(true);
}

void AudioSource::SetOneShotsPaused(bool paused)
{
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetPaused(paused);
}

// Moves pending start and end clocks back by the same amount: a start at 48000 shifted by 4800
// becomes 52800. Types without a scheduled delay, or whose clock cannot be read, are left alone,
// and the sum stops at the largest clock instead of wrapping.
void AudioSource::DelayScheduledClocks(uint64_t clocks)
{
    const struct
    {
        bool scheduled;
        int type;
    } delays[2] = { { m_HasScheduledStartDelay, kDelayDSPClockStart }, { m_HasScheduledEndDelay, kDelayDSPClockEnd } };
    for (const auto& delay : delays)
    {
        uint64_t clock = 0;
        if (delay.scheduled && m_Channel.GetDelay(delay.type, &clock) == kOk)
            m_Channel.SetDelay(delay.type, SaturatingAdd(clock, clocks));
    }
}

// Gives up the kit objects in order of use: channels first, then the filter DSPs, then the groups.
// It has to run while the system is still open.
void AudioSource::CleanupForSystemClose()
{
    Stop(true);
    ReleaseFilterDSPs();
    ReleaseGroups();
}

// Works on an existing main channel only and remembers nothing otherwise, so it has to follow
// Play. The flag makes DelayScheduledClocks move this clock along.
void AudioSource::SetScheduledStartTime(double time)
{
    AudioManager* manager = OpenManager();
    if (manager == nullptr || m_Channel.IsNull())
        return;
    m_HasScheduledStartDelay = true;
    m_Channel.SetDelay(kDelayDSPClockStart, AudioManager::DSPTimeToClock(time, manager->GetOutputSampleRate(), manager->GetTotalPausedClock()));
}

void AudioSource::SetScheduledEndTime(double time)
{
    AudioManager* manager = OpenManager();
    if (manager == nullptr || m_Channel.IsNull())
        return;
    m_HasScheduledEndDelay = true;
    m_Channel.SetDelay(kDelayDSPClockEnd, AudioManager::DSPTimeToClock(time, manager->GetOutputSampleRate(), manager->GetTotalPausedClock()));
}

// --- Time and data -----------------------------------------------------------------------------

float AudioSource::GetSecPosition() const
{
    // Asks the channel first, with millisecond resolution. Without a usable channel the stored
    // sample position is converted: 22050 samples at 44100 Hz give 0.5. No clip or a zero
    // frequency gives 0.
    Channel channel = m_Channel;
    uint32_t milliseconds = 0;
    if (!channel.IsNull() && channel.GetPosition(&milliseconds, kTimeUnitMS) == kOk)
        return (float)milliseconds / 1000.0f;
    AudioClip* clip = GetAudioClip();
    return clip != nullptr && clip->GetFrequency() > 0 ? (float)m_SamplePosition / (float)clip->GetFrequency() : 0.0f;
}

namespace
{
    // Negative and NaN give 0, too large the largest count.
    uint32_t SaturatingPosition(double value)
    {
        // Written as a negated comparison because any comparison with NaN is false. The upper
        // limit below is needed since converting a double out of range to uint32_t is undefined.
        if (!(value > 0.0))
            return 0;
        return value >= 4294967295.0 ? UINT32_MAX : (uint32_t)value;
    }
}

// Keeps two forms of the same time: 1.5 seconds goes to the channel as 1500 ms and, for a 44100 Hz
// clip, into m_SamplePosition as 66150 for the next start. Without a clip the stored position
// becomes 0.
void AudioSource::SetSecPosition(float seconds)
{
    if (!m_Channel.IsNull())
        m_Channel.SetPosition(SaturatingPosition((double)seconds * 1000.0), kTimeUnitMS);
    AudioClip* clip = GetAudioClip();
    m_SamplePosition = clip != nullptr ? SaturatingPosition((double)seconds * clip->GetFrequency()) : 0;
}

uint32_t AudioSource::GetSamplePosition() const
{
    Channel channel = m_Channel;
    uint32_t position = 0;
    if (!channel.IsNull() && channel.GetPosition(&position, kTimeUnitPCM) == kOk)
        return position;
    return m_SamplePosition;
}

void AudioSource::SetSamplePosition(uint32_t position)
{
    if (!m_Channel.IsNull())
        m_Channel.SetPosition(position, kTimeUnitPCM);
    m_SamplePosition = position;
}

void AudioSource::GetOutputData(float* samples, int count, int channelOffset)
{
    // Without a channel the caller's buffer is left as it was.
    if (!m_Channel.IsNull())
        m_Channel.GetWaveData(samples, count, channelOffset);
}

void AudioSource::GetSpectrumData(float* samples, int count, int channelOffset, int window)
{
    if (!m_Channel.IsNull())
        m_Channel.GetSpectrum(samples, count, channelOffset, window);
}

// --- Properties --------------------------------------------------------------------------------

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::min(std::max(volume, 0.0f), 1.0f);
    ApplyToChannels(&ApplyVolume);
}

void AudioSource::SetPitch(float pitch)
{
    // Infinite and NaN values are refused with a warning and the previous pitch stays in force.
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ApplyToChannels(&ApplyPitch);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::min(std::max(priority, 0), 255);
    ApplyToChannels(&ApplyPriority);
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::min(std::max(level, 0.0f), 5.0f);
    ApplyToChannels(&ApplyDoppler);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ApplyToChannels(&ApplyDistances);
}

void AudioSource::SetMaxDistance(float distance)
{
    // May equal the minimum. The linear rolloff has its own branch for that case and gives full
    // volume.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyToChannels(&ApplyDistances);
}

void AudioSource::SetPan(float pan)
{
    m_Pan = std::min(std::max(pan, -1.0f), 1.0f);
    ApplyToChannels(&ApplyPan);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ApplyToChannels(&ApplyLoop);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyToChannels(&ApplyMute);
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    Wire();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    Wire();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    Wire();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    // An unchanged value skips the rewiring.
    if (m_IgnoreListenerVolume == ignore)
        return;
    m_IgnoreListenerVolume = ignore;
    Wire();
}

float AudioSource::GetPanLevel() const
{
    return FirstKeyValue(m_PanLevelCurve);
}

void AudioSource::SetPanLevel(float level)
{
    // Replaces the whole curve by one key, so a curve that varied with distance becomes constant.
    SetOneKeyCurve(m_PanLevelCurve, std::min(std::max(level, 0.0f), 1.0f));
}

float AudioSource::GetSpread() const
{
    return FirstKeyValue(m_SpreadCurve) * 360.0f;
}

void AudioSource::SetSpread(float degrees)
{
    // The curve stores the spread as a fraction of a full circle: 90 degrees is kept as 0.25, and
    // GetSpread multiplies it back.
    SetOneKeyCurve(m_SpreadCurve, std::min(std::max(degrees, 0.0f), 360.0f) / 360.0f);
}

// --- 3D --------------------------------------------------------------------------------------

float AudioSource::EvaluateAtDistance(AnimationCurve& curve, float distance) const
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    const std::pair<float, float> range = curve.GetRange();
    // The curve's time axis is the distance as a share of the maximum distance, so 125 of 500 is
    // read at 0.25. Limiting t to the key range holds the end values beyond the first and last
    // key.
    float t = m_MaxDistance > 0.0f ? distance / m_MaxDistance : 0.0f;
    t = std::min(std::max(t, range.first), range.second);
    return curve.Evaluate(t);
}

void AudioSource::Update3DAttributes(Channel& channel, const Vector3f& position, const Vector3f& velocity)
{
    const Vector kitPosition = ToKitVector(position);
    const Vector kitVelocity = ToKitVector(velocity);
    channel.Set3DAttributes(&kitPosition, &kitVelocity);
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetLastListener() : nullptr;
    // Position and velocity are already set; the rest depends on the distance to a listener and
    // keeps its last values without one.
    if (listener == nullptr)
        return;
    const float distance = Magnitude(position - listener->GetLastPosition());
    channel.Set3DPanLevel(EvaluateAtDistance(m_PanLevelCurve, distance));
    if (GetAudioClip() != nullptr)
        channel.Set3DSpread(EvaluateAtDistance(m_SpreadCurve, distance) * 360.0f);
    Duroz::GameObject* gameObject = GetGameObject();
    AudioLowPassFilter* lowPass = gameObject != nullptr ? gameObject->QueryComponent<AudioLowPassFilter>() : nullptr;
    // A curve value of 0 gives 22000, 0.5 gives 11005 and 1 gives 10. With fewer than two keys the
    // filter's cutoff is not touched.
    if (lowPass != nullptr && lowPass->GetLowpassLevelCustomCurve().GetKeyCount() > 1)
        lowPass->SetCutoffFrequency(22000.0f - 21990.0f * EvaluateAtDistance(lowPass->GetLowpassLevelCustomCurve(), distance));
}

void AudioSource::Update3D()
{
    const Vector3f position = CurrentPosition();
    // Worked out once for all channels, before the last position is overwritten at the end.
    const Vector3f velocity = VelocityTo(position);
    // The index advances only for channels that still play, because erasing moves the next one
    // into the same slot.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* oneShot = m_OneShots[i];
        bool playing = false;
        if (oneShot->channel.IsPlaying(&playing) == kOk && playing)
        {
            Update3DAttributes(oneShot->channel, position, velocity);
            i++;
            continue;
        }
        m_OneShots.erase(m_OneShots.begin() + (long)i);
        StopWaitingForMixer(oneShot->channel);
        DUROZ_DELETE(oneShot, kMemAudio);
    }
    if (!m_Channel.IsNull())
    {
        bool paused = false;
        const int result = m_Channel.GetPaused(&paused);
        if (result == kErrInvalidHandle)
        {
            // The channel ended or was taken.
            m_HasScheduledStartDelay = false;
            m_HasScheduledEndDelay = false;
            // Clearing the dead handle makes the null checks elsewhere treat the source as
            // stopped. A paused channel, by contrast, keeps its handle and is merely not moved.
            m_Channel = Channel();
        }
        else if (result == kOk && !paused)
            Update3DAttributes(m_Channel, position, velocity);
    }
    SetLastPosition(position);
}

// Turns a distance into a gain from 0 to 1; the last line limits whatever the chosen mode
// produced.
float AudioSource::CalculateRolloff(float distance) const
{
    const float minimum = m_MinDistance;
    const float maximum = m_MaxDistance;
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
        case kRolloffLogarithmic:
        {
            const AudioManager* manager = GetAudioManagerPtr();
            const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
            // Only the part beyond the minimum is scaled. With minimum 1, distance 4 gives a gain
            // of 0.25; a scale of 2 makes the distance 7 and the gain about 0.14. Inside the
            // minimum the quotient is at least 1 and is cut to 1.
            if (distance > minimum && scale != 1.0f)
                distance = minimum + scale * (distance - minimum);
            gain = minimum / std::max(distance, 1e-06f);
            break;
        }
        case kRolloffLinear:
            // With minimum 1 and maximum 5, distance 2 gives 0.75. Beyond the maximum the value is
            // negative and ends as 0.
            gain = maximum - minimum > 0.0f ? (maximum - distance) / (maximum - minimum) : 1.0f;
            break;
        case kRolloffCustom:
            // This method is const, so it uses the evaluation that leaves the curve's cache alone.
            gain = maximum > 0.0f ? m_RolloffCurve.EvaluateWithoutCache(distance / maximum) : 1.0f;
            break;
        default:
            break;
    }
    // Negative and NaN give 0.
    return gain > 0.0f ? std::min(gain, 1.0f) : 0.0f;
}

float AudioSource::RolloffCallback(void* userData, float distance)
{
    AudioSource* source = FromChannelUserData(userData);
    // A channel whose user data names no source is silent.
    return source != nullptr ? source->CalculateRolloff(distance) : 0.0f;
}
