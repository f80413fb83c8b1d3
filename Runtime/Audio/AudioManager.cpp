/*
 * Owns the kit's system, its four channel groups and the lists of sources, listeners and reverb
 * zones that are updated with it. AwakeFromLoad opens the system; changes to the sample rate,
 * speaker mode or buffer size close and reopen it around the same System object, after which
 * clips, sources, listeners and zones are rebuilt in that order. Update settles waiting plays
 * first, then updates the list members, and lets the kit update last. Times given to callers are
 * the kit's DSP clock less the clocks spent paused, and scheduled starts are converted back with
 * the same total.
 */
#include "Runtime/Audio/AudioManager.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferPool.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Core/Files/CommandLine.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AudioManager)
DUROZ_IMPLEMENT_SERIALIZE(AudioManager)

using namespace AudioKit;

namespace
{
    const int kMaximumVirtualChannels = 100;
    const uint32_t kStreamBufferBytes = 64000;
    // The stored setting holds a buffer length only, so the count that goes with it is fixed here;
    // SetDSPBufferSize takes its count from the caller.
    const int kDSPBufferCountOfStoredSize = 4;

    // Index for index the same order as the groups array in OpenSystem, which pairs each name with
    // a field.
    const char* const kGroupNames[4] = { "FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol" };

    std::atomic<AudioManager::SourceRolloffFunction> gSourceRolloff{ nullptr };

    // Converts a count of clocks to an integer, dropping the fraction: 2.9 gives 2. The range
    // tests are needed because casting a double that does not fit is undefined.
    uint64_t SaturatingCount(double value)
    {
        if (!(value > 0.0))
            return 0; // NaN and anything not positive
        // 2^64 as a double: every value at or above it saturates.
        if (value >= 18446744073709551616.0)
            return UINT64_MAX;
        return (uint64_t)value;
    }

    uint64_t SaturatingAdd(uint64_t a, uint64_t b)
    {
        // Compares against the room left, because a + b itself would wrap around: with b = 3,
        // anything above UINT64_MAX - 3 gives UINT64_MAX.
        return a > UINT64_MAX - b ? UINT64_MAX : a + b;
    }

    // Returns null when memory runs out, so the kit can answer with an error code instead of the
    // program stopping in the allocator.
    void* KitAllocate(size_t size, int memoryType)
    {
        return AllocateWithLabel(size, 16, AudioManager::MemoryLabelOfKitType(memoryType), kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    }

    void* KitReallocate(void* memory, size_t size, int memoryType)
    {
        return ReallocateWithLabel(memory, size, 16, AudioManager::MemoryLabelOfKitType(memoryType), kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    }

    void KitFree(void* memory, int memoryType)
    {
        FreeWithLabel(memory, AudioManager::MemoryLabelOfKitType(memoryType));
    }

    template<class Visit>
    void ForEachObjectOfClass(int classID, Visit visit)
    {
        // The objects are gathered before the first visit, so a visit may change the lists they
        // belong to, but it must not destroy an object still waiting in the array.
        dynamic_array<Object*> objects(kMemTempAlloc);
        FindObjectsOfType(classID, &objects, false);
        for (Object* object : objects)
            visit(*object);
    }

    // Each member of a list; a visit may unlink the member it is given.
    template<class Owner, class Visit>
    void ForEachInList(AudioListNode<Owner>& head, Visit visit)
    {
        for (AudioListNode<Owner>* node = head.next; node != &head;)
        {
            // Read before the visit, which may unlink the current node. A visit that unlinked the
            // following node instead would send the walk off the list.
            AudioListNode<Owner>* next = node->next;
            visit(*node->owner);
            node = next;
        }
    }
}

AudioManager::AudioManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_StoredVolume(1.0f)
    , m_RolloffScale(1.0f)
    , m_SpeedOfSound(347.0f)
    , m_DopplerFactor(1.0f)
    , m_SpeakerMode(kSpeakerModeStereo)
    , m_DSPBufferSize(0)
    , m_DisableAudio(false)
    , m_Volume(1.0f)
    , m_IsPaused(false)
    , m_System(nullptr)
    , m_MasterGroup(nullptr)
    , m_FXIgnoreVolume(nullptr)
    , m_FXUseVolume(nullptr)
    , m_NoFXIgnoreVolume(nullptr)
    , m_NoFXUseVolume(nullptr)
    , m_ActiveSpeakerMode(kSpeakerModeStereo)
    , m_DriverCaps(0)
    , m_DriverSpeakerMode(kSpeakerModeStereo)
    , m_LastErrorCode(0)
    , m_ScriptBufferPool(nullptr)
    , m_TotalPausedClock(0)
    , m_PauseStartClock(0)
{
    // The heads must be linked to themselves before use: the walks end on returning to the head,
    // and insertion places a node before it.
    m_PlayingSources.MakeEmptyHead();
    m_PausedSources.MakeEmptyHead();
    m_PendingPlays.MakeEmptyHead();
    m_Listeners.MakeEmptyHead();
    m_ReverbZones.MakeEmptyHead();
}

AudioManager::~AudioManager()
{
    // Closing comes before Release, so that sources, filters, groups and clips give up their kit
    // objects while the system still exists.
    CloseSystem();
    if (m_System != nullptr)
        m_System->Release();
    m_System = nullptr;
    // CloseSystem returns early without a system, so a pool made in that state is destroyed here.
    DestroyScriptBufferPool();
    // Members can outlive the manager; unlinking them keeps their own later removal from writing
    // into the destroyed heads.
    m_PlayingSources.UnlinkMembers();
    m_PausedSources.UnlinkMembers();
    m_PendingPlays.UnlinkMembers();
    m_Listeners.UnlinkMembers();
    m_ReverbZones.UnlinkMembers();
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // What is saved is the stored volume, under the name "m_Volume". The current volume that
    // SetVolume changes is not written.
    transfer.Transfer(m_StoredVolume, "m_Volume", 2048);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    // Writers for two target platforms leave these four out.
    bool skip = false;
    // The test compiles only for the binary writer, so the other transfer types need no
    // GetTargetPlatform.
    if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
        skip = transfer.GetTargetPlatform() == 18 || transfer.GetTargetPlatform() == 20;
    if (!skip)
    {
        transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_SpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    }
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
}

// Only fills the fields. Volume, rolloff, Doppler factor and speaker mode take effect in the next
// AwakeFromLoad, while the buffer size waits until OpenSystem runs.
void AudioManager::SetStoredSettings(float volume, float rolloffScale, float dopplerFactor, int speakerMode, int dspBufferSize, bool disableAudio)
{
    m_StoredVolume = volume;
    m_RolloffScale = rolloffScale;
    m_DopplerFactor = dopplerFactor;
    m_SpeakerMode = speakerMode;
    m_DSPBufferSize = dspBufferSize;
    m_DisableAudio = disableAudio;
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_System == nullptr)
    {
        OpenSystem();
        m_IsPaused = false;
    }
    if (m_System == nullptr)
        return;
    // A completed OpenSystem leaves the two modes equal, so a system opened just above is not
    // opened a second time; a later load with a different stored mode does reopen it.
    if (m_SpeakerMode != m_ActiveSpeakerMode)
        ReopenSystem();
    // Each load replaces the current volume with the stored one. It is applied after a possible
    // reopen, which creates new groups.
    m_Volume = m_StoredVolume;
    ApplyVolume(m_Volume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// Allocating, reallocating and freeing each look the label up again, so a type must keep its label
// for as long as blocks of that type are alive.
MemoryLabel AudioManager::MemoryLabelOfKitType(int memoryType)
{
    switch (memoryType)
    {
        case kMemoryTypeGeneral: return kMemFMOD;
        case kMemoryTypeStreamFile: return kMemFMODStream;
        case kMemoryTypeStreamDecode: return kMemAudioProcessing;
        case kMemoryTypeSampleData: return kMemFMODSample;
        case kMemoryTypeDSPBuffer: return kMemFMODExtraDSP;
        case kMemoryTypePlugin: return kMemAudio;
        case kMemoryTypeMixBuffer: return kMemAudioData;
        case kMemoryTypeRecord: return kMemFile;
        default: return kMemAudio;
    }
}

void AudioManager::InstallKitMemoryCallbacks()
{
    SetMemoryCallbacks(&KitAllocate, &KitReallocate, &KitFree);
}

bool AudioManager::ReportError(const char* prefix, int result)
{
    if (result == kOk)
        return true;
    // Must run before the message is built, which takes its text from m_LastErrorText.
    RememberError(result);
    ErrorString(core::string(prefix) + m_LastErrorText);
    return false;
}

// Keeps the error without logging it; CreateSound uses this alone and leaves it to the caller
// whether the failure deserves a message.
void AudioManager::RememberError(int result)
{
    m_LastErrorText = ErrorText(result);
    m_LastErrorCode = result;
}

// Brings the system up step by step and returns false at the first step that fails, leaving what
// was made so far in place for CloseSystem. Output, speaker mode and buffer size are set before
// Init, because the kit takes them up when it initializes.
bool AudioManager::OpenSystem()
{
    // Skipped on a reopen, where the System object is still there and only closed.
    if (m_System == nullptr)
    {
        // Installed before the system is created, so that its first allocation already goes
        // through the engine's allocator and is later freed by it.
        InstallKitMemoryCallbacks();
        System* created = nullptr;
        const int result = System::Create(&created);
        m_System = created;
        if (!ReportError("FMOD failed to initialize ... ", result))
            return false;
    }

    int drivers = 0;
    if (!ReportError("FMOD failed to get number of drivers ... ", m_System->GetNumDrivers(&drivers)))
        return false;
    // Without a driver the silent output is chosen, and the rest of the setup can go on as usual.
    if (drivers == 0 && !ReportError("FMOD failed to initialize nosound device ... ", m_System->SetOutput(kOutputNoSound)))
        return false;

    int driver = 0;
    int minimumFrequency = 0, maximumFrequency = 0;
    int result = m_System->GetDriver(&driver);
    // The capabilities are asked for only if the driver is known, and one message reports a
    // failure of either call.
    if (result == kOk)
        result = m_System->GetDriverCaps(driver, &m_DriverCaps, &minimumFrequency, &maximumFrequency, &m_DriverSpeakerMode);
    if (!ReportError("FMOD failed to get driver capabilities ... ", result))
        return false;

    // Grants the requested mode unless the driver's is lower: driver 5 with request 3 gives 3,
    // driver 3 with request 5 gives 3. Matrix stereo is passed on whatever the driver reports.
    m_ActiveSpeakerMode = m_DriverSpeakerMode >= m_SpeakerMode || m_SpeakerMode == kSpeakerModeMatrixStereo ? m_SpeakerMode : m_DriverSpeakerMode;
    // A refused mode is not fatal; setup stops only if stereo is refused too.
    if (m_System->SetSpeakerMode(m_ActiveSpeakerMode) != kOk)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        if (!ReportError("FMOD failed to set speaker mode ... ", m_System->SetSpeakerMode(kSpeakerModeStereo)))
            return false;
    }

    const bool profile = HasARGV("fmodprofiler");
    PlatformOutputData platform;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const bool overrideMusic = settings != nullptr && settings->overrideIPodMusic;
    const bool prepareRecording = settings != nullptr && settings->prepareIOSForRecording;
    // Recording takes precedence: with both settings on the category is 4. With neither, or
    // without player settings, it is 1 and mixing with others stays on.
    platform.audioCategory = prepareRecording ? 4 : (overrideMusic ? 2 : 1);
    platform.forceSpeakerOutput = false;
    platform.mixWithOthers = !overrideMusic;

    // A stored size of 0 leaves the kit's buffer setting untouched.
    if (m_DSPBufferSize != 0 && !ReportError("FMOD failed to set DSP Buffer size ... ", m_System->SetDSPBufferSize((uint32_t)m_DSPBufferSize, kDSPBufferCountOfStoredSize)))
        return false;
    if (!ReportError("FMOD failed to initialize ... ", m_System->Init(kMaximumVirtualChannels, profile ? kInitEnableProfile : kInitNormal, &platform)))
        return false;
    if (!ReportError("FMOD failed to initialize ... ", m_System->SetStreamBufferSize(kStreamBufferBytes, kTimeUnitRawBytes)))
        return false;
    if (!ReportError("FMOD failed to setup system callbacks ... ", m_System->SetCallback(&AudioManager::SystemCallback)))
        return false;
    if (!ReportError("FMOD failed to setup channel callbacks ... ", m_System->Set3DRolloffCallback(&AudioManager::RolloffCallback)))
        return false;

    const char* const groupsFailed = "FMOD failed to setup channel groups ... ";
    if (!ReportError(groupsFailed, m_System->GetMasterChannelGroup(&m_MasterGroup)))
        return false;
    // Pointers to the fields, so that each new group lands directly in its member.
    ChannelGroup** groups[4] = { &m_FXIgnoreVolume, &m_FXUseVolume, &m_NoFXIgnoreVolume, &m_NoFXUseVolume };
    for (int i = 0; i < 4; i++)
    {
        if (!ReportError(groupsFailed, m_System->CreateChannelGroup(kGroupNames[i], groups[i])))
            return false;
    }
    // Builds two branches: master, FX_IgnoreVol, FX_UseVol and master, NoFX_IgnoreVol,
    // NoFX_UseVol. Listener filters sit on FX_IgnoreVol and so also process its child, while the
    // volume is set on the two children and leaves sounds played directly in the parents alone.
    if (!ReportError(groupsFailed, m_MasterGroup->AddGroup(m_FXIgnoreVolume)) ||
        !ReportError(groupsFailed, m_FXIgnoreVolume->AddGroup(m_FXUseVolume)) ||
        !ReportError(groupsFailed, m_MasterGroup->AddGroup(m_NoFXIgnoreVolume)) ||
        !ReportError(groupsFailed, m_NoFXIgnoreVolume->AddGroup(m_NoFXUseVolume)))
        return false;

    // Keeps the requested mode even if a lower one was granted. AwakeFromLoad and SetSpeakerMode
    // compare against the request, and would otherwise reopen the system each time on a driver
    // that cannot meet it.
    m_ActiveSpeakerMode = m_SpeakerMode;
    return true;
}

// Releases the users of the system before the system itself: sources and filter DSPs first, then
// the groups, then the clips' sounds. The System object survives, so formats and buffer sizes can
// be set before the next Init. It may run twice in a row, as SetOutputSampleRate calls it and then
// ReopenSystem does so again.
void AudioManager::CloseSystem()
{
    if (m_System == nullptr)
        return;
    // Goes over all objects of the class and not the manager's lists, since an object outside the
    // lists can hold kit objects too.
    ForEachObjectOfClass(kClassID_AudioSource, [](Object& source) { static_cast<AudioSource&>(source).CleanupForSystemClose(); });
    ForEachObjectOfClass(kClassID_AudioListener, [](Object& listener) { static_cast<AudioListener&>(listener).ReleaseFilterDSPs(); });
    ForEachObjectOfClass(kClassID_AudioReverbZone, [](Object& zone) { static_cast<AudioReverbZone&>(zone).ReleaseReverb(); });
    ForEachObjectOfClass(kClassID_MonoBehaviour, [](Object& behaviour) {
        if (AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(static_cast<MonoBehaviour&>(behaviour).GetAudioCustomFilter()))
            filter->ReleaseDSP();
    });
    ChannelGroup** groups[4] = { &m_FXIgnoreVolume, &m_FXUseVolume, &m_NoFXIgnoreVolume, &m_NoFXUseVolume };
    for (ChannelGroup** group : groups)
    {
        // A group can be null if OpenSystem stopped early or the system was closed before.
        if (*group != nullptr)
            (*group)->Release();
        *group = nullptr;
    }
    // The master group belongs to the system, so it is forgotten and not released.
    m_MasterGroup = nullptr;
    ForEachObjectOfClass(kClassID_AudioClip, [](Object& clip) { static_cast<AudioClip&>(clip).Cleanup(); });
    m_System->Close();
    // The pool's array limit depends on the buffer length and channel counts, which may differ
    // after the next open.
    DestroyScriptBufferPool();
}

// Clips are reloaded first because the sources woken afterwards play their sounds. Only listeners
// and zones in the manager's lists are connected again.
void AudioManager::ReopenSystem()
{
    CloseSystem();
    OpenSystem();
    ForEachObjectOfClass(kClassID_AudioClip, [](Object& clip) { static_cast<AudioClip&>(clip).ReloadAfterReopen(); });
    ForEachObjectOfClass(kClassID_MonoBehaviour, [](Object& object) {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
        // The bypass follows the enabled flag, so the filter of a disabled behaviour lets the
        // sound through unchanged.
        if (void* dsp = behaviour.GetExistingAudioCustomFilterDSP())
            static_cast<DSP*>(dsp)->SetBypass(!behaviour.GetEnabled());
    });
    ForEachObjectOfClass(kClassID_AudioSource, [](Object& source) { source.AwakeFromLoad(kAwakeCreatedByEngine); });
    ForEachInList(m_Listeners, [](AudioListener& listener) { listener.ApplyFilters(); });
    ForEachInList(m_ReverbZones, [](AudioReverbZone& zone) { zone.CreateAndActivateReverb(); });
}

// Returns the state from before the call. Asking for the current state changes nothing, which
// keeps a second pause from overwriting the clock at which the first began.
bool AudioManager::SetPause(bool pause)
{
    const bool previous = m_IsPaused;
    if (pause == m_IsPaused)
        return previous;
    uint64_t clock = 0;
    if (m_System != nullptr)
        m_System->GetDSPClock(&clock);
    if (pause)
    {
        m_IsPaused = true;
        m_PauseStartClock = clock;
        // Sources that are playing move to the paused list, and one-shots are paused on every
        // source visited, even where the source's own sound is not playing and it stays in the
        // list.
        ForEachInList(m_PlayingSources, [this](AudioSource& source) {
            if (source.IsPlaying())
            {
                source.PauseForListener();
                MoveToPlayingOrPausedList(source.GetListNode(), true);
            }
            source.SetOneShotsPaused(true);
        });
    }
    else
    {
        m_IsPaused = false;
        // Pausing at clock 1000 and resuming at 5000 gives 4000: the total grows by that much and
        // scheduled starts and ends move back by the same amount, keeping their distance from the
        // listener's time.
        const uint64_t pausedFor = clock - m_PauseStartClock;
        m_TotalPausedClock += pausedFor;
        ForEachInList(m_PausedSources, [pausedFor](AudioSource& source) {
            source.Play(0.0);
            source.DelayScheduledClocks(pausedFor);
        });
        ForEachInList(m_PlayingSources, [](AudioSource& source) { source.SetOneShotsPaused(false); });
    }
    return previous;
}

// Needs an open system, which Update checks first. Runs until the list is empty, so a play added
// on the way is settled in the same pass.
void AudioManager::ProcessPendingPlays()
{
    uint64_t now = 0;
    m_System->GetDSPClock(&now);
    const double rate = (double)GetOutputSampleRate();
    while (!m_PendingPlays.IsEmptyHead())
    {
        AudioSourceNode* node = m_PendingPlays.next;
        // Taken off before the source is settled, since the loop ends only when the list is empty.
        node->RemoveFromList();
        AudioSource& source = *node->owner;
        const double t = source.GetPendingPlayTime();
        // A time of 0 means no schedule and passes a start clock of 0. The returned state decides
        // which list the source goes to.
        const bool paused = source.SettlePendingPlay(t != 0.0, t != 0.0 ? PendingPlayStartClock(t, rate, now, m_TotalPausedClock) : 0, m_IsPaused);
        MoveToPlayingOrPausedList(source.GetListNode(), paused);
    }
}

void AudioManager::Update()
{
    if (m_System == nullptr)
        return;
    // Comes first so that a source started since the last frame is already in the playing list and
    // gets its update below. Sources in the paused list are not updated.
    ProcessPendingPlays();
    ForEachInList(m_Listeners, [](AudioListener& listener) { listener.Update(); });
    ForEachInList(m_PlayingSources, [](AudioSource& source) { source.Update(); });
    ForEachInList(m_ReverbZones, [](AudioReverbZone& zone) { zone.Update(); });
    // Comes last so that the kit works with the positions and velocities set in this frame.
    m_System->Update();
}

// Gives listeners and playing sources their fixed step; zones and the kit itself advance only in
// Update.
void AudioManager::FixedUpdate()
{
    if (m_System == nullptr)
        return;
    ForEachInList(m_Listeners, [](AudioListener& listener) { listener.FixedUpdate(); });
    ForEachInList(m_PlayingSources, [](AudioSource& source) { source.FixedUpdate(); });
}

void AudioManager::AddListener(AudioListenerNode& node)
{
    // Inserting before the head of a ring appends at the end, which is why GetLastListener finds
    // the newest listener.
    node.InsertBefore(m_Listeners);
}

AudioListener* AudioManager::GetLastListener() const
{
    // In an empty list the head's previous is the head itself, which has no listener to return.
    return m_Listeners.previous != &m_Listeners ? m_Listeners.previous->owner : nullptr;
}

void AudioManager::AddReverbZone(AudioReverbZoneNode& node)
{
    node.InsertBefore(m_ReverbZones);
}

// SetPause passes nodes that are still in the playing list, so this relies on InsertBefore to take
// a node out of its old place.
void AudioManager::MoveToPlayingOrPausedList(AudioSourceNode& node, bool paused)
{
    node.InsertBefore(paused ? m_PausedSources : m_PlayingSources);
}

void AudioManager::AddPendingPlay(AudioSourceNode& node)
{
    node.InsertBefore(m_PendingPlays);
}

bool AudioManager::IsInPlayingList(const AudioSourceNode& node) const
{
    for (const AudioSourceNode* member = m_PlayingSources.next; member != &m_PlayingSources; member = member->next)
    {
        if (member == &node)
            return true;
    }
    return false;
}

bool AudioManager::IsInPausedList(const AudioSourceNode& node) const
{
    for (const AudioSourceNode* member = m_PausedSources.next; member != &m_PausedSources; member = member->next)
    {
        if (member == &node)
            return true;
    }
    return false;
}

// Sets only the two groups that follow the volume. They are null when the system did not open
// completely.
void AudioManager::ApplyVolume(float volume)
{
    if (m_FXUseVolume != nullptr)
        m_FXUseVolume->SetVolume(volume);
    if (m_NoFXUseVolume != nullptr)
        m_NoFXUseVolume->SetVolume(volume);
}

// Without a system the value is dropped and the current volume stays. The stored volume is never
// touched, so the next load brings it back.
void AudioManager::SetVolume(float volume)
{
    if (m_System == nullptr)
        return;
    ApplyVolume(volume);
    m_Volume = volume;
}

// Gives 0 without a system; code that divides by the rate has to check for that, as GetDSPTime
// does.
int AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_System != nullptr)
        m_System->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

// Seconds on the DSP clock without the paused stretches: clock 144000 less 48000 paused at a rate
// of 48000 is 2.0. During a pause the clock at its start is used, so the time stands still.
double AudioManager::GetDSPTime() const
{
    if (m_System == nullptr)
        return 0.0;
    uint64_t clock = m_PauseStartClock;
    if (!m_IsPaused)
        m_System->GetDSPClock(&clock);
    const int rate = GetOutputSampleRate();
    return rate > 0 ? (double)(clock - m_TotalPausedClock) / (double)rate : 0.0;
}

void AudioManager::SetOutputSampleRate(int rate)
{
    if (m_System == nullptr)
        return;
    // The format can be changed only while the system is closed. A refused rate is logged, and the
    // system is opened again all the same.
    CloseSystem();
    if (m_System->SetSoftwareFormat(rate, kFormatPCM16, 0, 8, kResamplerLinear) != kOk)
        ErrorString(Format("%dHz is an invalid output samplerate for this platform", rate));
    ReopenSystem();
}

void AudioManager::SetSpeakerMode(int speakerMode)
{
    m_SpeakerMode = speakerMode;
    if (m_SpeakerMode != m_ActiveSpeakerMode)
        ReopenSystem();
}

void AudioManager::SetDSPBufferSize(int length, int count)
{
    if (m_System == nullptr)
        return;
    // Keeps the length between 64 and 4096 samples: 16 becomes 64 and 10000 becomes 4096. The
    // count is passed on unchanged.
    length = length < 64 ? 64 : (length > 4096 ? 4096 : length);
    CloseSystem();
    if (m_System->SetDSPBufferSize((uint32_t)length, count) != kOk)
        ErrorString(Format("DSP ringbuffer of %d samples (x %d) is invalid for this platform", length, count));
    ReopenSystem();
}

// The output is cleared first, so it is null when the system is missing. A failure is remembered
// but not logged.
int AudioManager::CreateSound(const void* nameOrData, uint32_t mode, CreateSoundInfo& info, Sound** sound)
{
    *sound = nullptr;
    if (m_System == nullptr)
        return kErrUninitialized;
    const int result = m_System->CreateSound(nameOrData, mode, &info, sound);
    if (result != kOk)
        RememberError(result);
    return result;
}

// Gives back an empty channel on failure. A kit error is logged, while a missing system or a null
// sound passes quietly.
Channel AudioManager::PlaySound(Sound* sound, bool paused)
{
    Channel channel;
    if (m_System == nullptr || sound == nullptr)
        return channel;
    const int result = m_System->PlaySound(sound, paused, &channel);
    if (result != kOk)
    {
        ReportError("", result);
        return Channel();
    }
    return channel;
}

// Made on first use and destroyed whenever the system closes, so the reference must not be kept
// across a reopen.
ScriptBufferPool& AudioManager::GetScriptBufferPool()
{
    if (m_ScriptBufferPool == nullptr)
    {
        m_ScriptBufferPool = DUROZ_NEW(ScriptBufferPool, kMemAudio)();
        uint32_t length = 0;
        int outputChannels = 0, maximumInputChannels = 0;
        if (m_System != nullptr)
        {
            m_System->GetDSPBufferSize(&length, nullptr);
            m_System->GetSoftwareFormat(nullptr, nullptr, &outputChannels, &maximumInputChannels, nullptr, nullptr);
        }
        // The kit picks the output channels when the software format leaves them open.
        if (outputChannels == 0)
            outputChannels = SpeakerModeChannels(m_ActiveSpeakerMode);
        // One block for the larger channel count, so the same array serves input and output: 1024
        // samples with 2 outputs and at most 6 inputs give 6144.
        m_ScriptBufferPool->SetFilterArrayLimit((int)length * std::max(outputChannels, maximumInputChannels));
    }
    return *m_ScriptBufferPool;
}

void AudioManager::DestroyScriptBufferPool()
{
    if (m_ScriptBufferPool != nullptr)
        DUROZ_DELETE(m_ScriptBufferPool, kMemAudio);
    m_ScriptBufferPool = nullptr;
}

// Looks for a Rigidbody on the object and then on each parent, since a body higher up moves its
// children in fixed steps too.
int AudioManager::ResolveVelocityUpdateMode(Duroz::GameObject& gameObject)
{
    for (Transform* transform = gameObject.QueryComponent<Transform>(); transform != nullptr; transform = transform->GetParent())
    {
        Duroz::GameObject* owner = transform->GetGameObject();
        if (owner != nullptr && owner->QueryComponentImplementation(kClassID_Rigidbody) != nullptr)
            return kVelocityUpdateFixed;
    }
    // Still needed for an object without a Transform, for which the loop does not run at all.
    return gameObject.QueryComponentImplementation(kClassID_Rigidbody) != nullptr ? kVelocityUpdateFixed : kVelocityUpdateDynamic;
}

// A positive t is a point in DSP time, any other value a delay from now. With a rate of 48000 and
// now at 96000, t = -0.5 gives 24000 + 96000 = 120000.
uint64_t AudioManager::PendingPlayStartClock(double t, double rate, uint64_t now, uint64_t totalPausedClock)
{
    if (t > 0.0)
        return DSPTimeToClock(t, rate, totalPausedClock);
    return SaturatingAdd(SaturatingCount(std::fabs(t) * rate), now);
}

// The reverse of GetDSPTime: 2.0 seconds at 48000 with 48000 clocks paused is 144000 on the kit's
// clock. A negative or NaN time counts as 0, and a huge one saturates.
uint64_t AudioManager::DSPTimeToClock(double t, double rate, uint64_t totalPausedClock)
{
    return SaturatingAdd(SaturatingCount(t * rate), totalPausedClock);
}

void AudioManager::SetSourceRolloffFunction(SourceRolloffFunction function)
{
    gSourceRolloff.store(function);
}

// A channel without user data has no source to ask and is silent; with user data but no function
// installed, the gain is 1 at every distance.
float AudioManager::RolloffCallback(Channel channel, float distance)
{
    void* userData = nullptr;
    if (channel.GetUserData(&userData) != kOk || userData == nullptr)
        return 0.0f;
    // Loaded once, so the pointer that is tested is also the one that is called, even if another
    // thread replaces it in between.
    const SourceRolloffFunction function = gSourceRolloff.load();
    const float gain = function != nullptr ? function(userData, distance) : 1.0f;
    // Negative and NaN give 0.
    return gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f;
}

// Reacts only to a changed device list and moves the output to the first driver. With no driver
// left it returns without switching.
int AudioManager::SystemCallback(System* system, int kind, void*, void*)
{
    if (kind != kSystemCallbackDeviceListChanged || system == nullptr)
        return kOk;
    int drivers = 0;
    int result = system->GetNumDrivers(&drivers);
    if (result != kOk || drivers == 0)
        return result;
    result = system->SetDriver(0);
    if (result != kOk)
        ErrorString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). This may be because the audio device that Duroz was started on and the device switched to have different sampling rates or speaker configurations. To get sound back you can either adjust the sampling rate on the new device (on Windows using the control panel, on Mac via the Audio MIDI Setup application), switch back to the old device or restart Duroz.", ErrorText(result)));
    return result;
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerFromContext(ManagerContext::kAudioManager));
}

// Dereferences without a check, so it may be used only where the manager is known to exist;
// otherwise take the pointer and test it.
AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}
