/*
 * Implements the effect filter components, each of which keeps its settings as stored fields and
 * mirrors them onto one DSP unit of the kit. A derived constructor picks the unit's type;
 * AudioFilter makes the unit on first need, bypasses it while disabled and releases it. Settings
 * reach the unit through the virtual ApplyParameters, which numbers them as the kit does and has
 * no effect on the kit while no unit exists. CheckConsistency limits the stored fields separately.
 * Two free functions gather or release the units of a whole game object, script filters included.
 */
#include "Runtime/Audio/AudioFilter.h"
#include <algorithm>
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerThread.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AudioFilter)
DUROZ_IMPLEMENT_OBJECT_CLASS(AudioLowPassFilter)
DUROZ_IMPLEMENT_OBJECT_CLASS(AudioHighPassFilter)
DUROZ_IMPLEMENT_OBJECT_CLASS(AudioEchoFilter)
DUROZ_IMPLEMENT_OBJECT_CLASS(AudioDistortionFilter)
DUROZ_IMPLEMENT_OBJECT_CLASS(AudioChorusFilter)
DUROZ_IMPLEMENT_OBJECT_CLASS(AudioReverbFilter)

using namespace AudioKit;

// Appends to the list without clearing it. Component order is kept, and components that yield no
// unit are left out, so list positions need not match component indices. Units of disabled filters
// are included, since bypass is what silences them.
void CollectAudioFilterDSPs(Duroz::GameObject& gameObject, bool createScriptFilters, AudioFilterDSPs& filters)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Duroz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        DSP* dsp = nullptr;
        // This test covers all the effect filters through their common base, while script
        // behaviours are matched by their exact class ID.
        if (component->IsDerivedFrom(kClassID_AudioFilter))
            dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP();
        else if (component->GetClassID() == kClassID_MonoBehaviour)
        {
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
            // Without the create flag, a behaviour that has no script filter yet contributes
            // nothing and is not given one.
            dsp = static_cast<DSP*>(createScriptFilters ? behaviour->GetAudioCustomFilterDSP() : behaviour->GetExistingAudioCustomFilterDSP());
        }
        if (dsp != nullptr)
            filters.push_back(dsp);
    }
}

// Only the units go. The components and script filter objects stay, and their GetOrCreateDSP can
// build new units later.
void ReleaseAudioFilterDSPs(Duroz::GameObject& gameObject, bool scriptFilters)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Duroz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        if (component->IsDerivedFrom(kClassID_AudioFilter))
            static_cast<AudioFilter*>(component)->ReleaseDSP();
        else if (scriptFilters && component->GetClassID() == kClassID_MonoBehaviour)
        {
            // A behaviour may have no script filter, so null is expected here.
            if (AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(static_cast<MonoBehaviour*>(component)->GetAudioCustomFilter()))
                filter->ReleaseDSP();
        }
    }
}

// --- AudioFilter -------------------------------------------------------------------------------

AudioFilter::AudioFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_DSPType(kNoDSP)
    , m_DSP(nullptr)
{
}

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

void AudioFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Runs after the base step, which may already have made the unit. Without a unit nothing is
    // sent; creation applies the parameters later.
    ApplyParameters();
}

void AudioFilter::AddToManager()
{
    if (DSP* dsp = GetOrCreateDSP())
    {
        // An existing unit may hold old settings, because GetOrCreateDSP returns it as it is. For
        // the same reason the bypass is lifted explicitly on the next line.
        ApplyParameters();
        dsp->SetBypass(false);
    }
}

void AudioFilter::RemoveFromManager()
{
    // The unit is kept and merely bypassed, so enabling again can reuse it.
    if (m_DSP != nullptr)
        m_DSP->SetBypass(true);
}

DSP* AudioFilter::GetOrCreateDSP()
{
    // A filter whose constructor set no type never gets a unit.
    if (m_DSP != nullptr || m_DSPType == kNoDSP)
        return m_DSP;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    DSP* created = nullptr;
    if (!manager->ReportError("", manager->GetSystem()->CreateDSPByType(m_DSPType, &created)))
        return nullptr;
    // Must be stored before ApplyParameters runs, since SetParameter returns early while m_DSP is
    // null.
    m_DSP = created;
    m_DSP->SetBypass(!GetEnabled());
    ApplyParameters();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    ReleaseWaitingForMixer(m_DSP);
}

void AudioFilter::SetParameter(int index, float value)
{
    // This early return lets setters and loading call ApplyParameters at any time; the stored
    // fields are sent once a unit is made.
    if (m_DSP == nullptr)
        return;
    const int result = m_DSP->SetParameter(index, value);
    // A refused value is logged against this object and the caller continues with its next
    // parameter. The stored field keeps the refused value.
    if (result != kOk)
        ErrorStringObject(ErrorText(result), GetInstanceID());
}

// --- AudioLowPassFilter ------------------------------------------------------------------------

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_CutoffFrequency(5000.0f)
    , m_LowpassResonanceQ(1.0f)
{
    // Only the type is recorded here; the unit itself waits for GetOrCreateDSP.
    SetDSPType(kDSPTypeLowPass);
}

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(m_CutoffFrequency);
    TRANSFER(m_LowpassResonanceQ);
    // The stored name is written out by hand, so it has to stay the same for saved curves to be
    // found.
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}
DUROZ_IMPLEMENT_SERIALIZE(AudioLowPassFilter)

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    m_LowpassLevelCustomCurve.GetKeys().clear();
    m_LowpassLevelCustomCurve.InvalidateCache();
    // The curve was just emptied, and this call gives it back its single default key.
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    // Runs after the cutoff clamp, so the key's value stays between 0 and 1. It is the cutoff's
    // distance below 22000 as a fraction: a cutoff of 5000 gives 1 - 5000 / 22000, about 0.773. A
    // curve that already has keys is left alone, even if the cutoff has changed.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

// The curve is not sent here; only the fixed cutoff and resonance are.
void AudioLowPassFilter::ApplyParameters()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}

// --- AudioHighPassFilter -----------------------------------------------------------------------

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_CutoffFrequency(5000.0f)
    , m_HighpassResonanceQ(1.0f)
{
    SetDSPType(kDSPTypeHighPass);
}

template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_CutoffFrequency);
    TRANSFER(m_HighpassResonanceQ);
}
DUROZ_IMPLEMENT_SERIALIZE(AudioHighPassFilter)

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

// The setters store values as given, so these limits take effect only when this check runs: a
// cutoff of 30000 set from code stays until then and is pulled back to 22000.
void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::ApplyParameters()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

// --- AudioEchoFilter ---------------------------------------------------------------------------

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Delay(500)
    , m_DecayRatio(0.5f)
    , m_WetMix(1.0f)
    , m_DryMix(1.0f)
{
    SetDSPType(kDSPTypeEcho);
}

template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Delay);
    TRANSFER(m_DecayRatio);
    TRANSFER(m_WetMix);
    TRANSFER(m_DryMix);
}
DUROZ_IMPLEMENT_SERIALIZE(AudioEchoFilter)

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The bounds are unsigned because std::clamp needs one type for all three arguments. A delay
    // of 4 becomes 10 and one of 9000 becomes 5000.
    m_Delay = std::clamp(m_Delay, 10u, 5000u);
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::ApplyParameters()
{
    // The kit takes floats, so the whole milliseconds are converted.
    SetParameter(0, (float)m_Delay);
    SetParameter(1, m_DecayRatio);
    // The indices are the kit's and do not follow the field order: dry comes before wet, and index
    // 2 is not set here, so the unit keeps its own value for it.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

// --- AudioDistortionFilter ---------------------------------------------------------------------

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_DistortionLevel(0.5f)
{
    SetDSPType(kDSPTypeDistortion);
}

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DistortionLevel);
}
DUROZ_IMPLEMENT_SERIALIZE(AudioDistortionFilter)

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Keeps the level within 0 to 1, the same range the echo and chorus mixes use.
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::ApplyParameters()
{
    SetParameter(0, m_DistortionLevel);
}

// --- AudioChorusFilter -------------------------------------------------------------------------

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_DryMix(0.5f)
    , m_WetMix1(0.5f)
    , m_WetMix2(0.5f)
    , m_WetMix3(0.5f)
    , m_Delay(40.0f)
    , m_Rate(0.8f)
    , m_Depth(0.03f)
{
    SetDSPType(kDSPTypeChorus);
}

template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DryMix);
    TRANSFER(m_WetMix1);
    TRANSFER(m_WetMix2);
    TRANSFER(m_WetMix3);
    TRANSFER(m_Delay);
    TRANSFER(m_Rate);
    TRANSFER(m_Depth);
}
DUROZ_IMPLEMENT_SERIALIZE(AudioChorusFilter)

void AudioChorusFilter::Reset()
{
    Super::Reset();
    // The dry mix and the three wet taps share one default, matching the constructor.
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix1 = std::clamp(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = std::clamp(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = std::clamp(m_WetMix3, 0.0f, 1.0f);
    // The lower bound is above zero, so a stored delay of 0 becomes 0.1.
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
    m_Depth = std::clamp(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::ApplyParameters()
{
    // A value's position in this array is its kit parameter index, so reordering it would send
    // settings to the wrong parameters. The delay, for instance, must stay at index 4.
    const float values[7] = { m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth };
    for (int i = 0; i < 7; i++)
        SetParameter(i, values[i]);
}

// --- AudioReverbFilter -------------------------------------------------------------------------

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
    SetDSPType(kDSPTypeSFXReverb);
    // The constructor has no initialiser list for the fields, so this call gives them their first
    // values. A virtual call in a constructor runs this class's own version, and no unit exists
    // yet to be updated.
    Reset();
}

template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DryLevel);
    TRANSFER(m_Room);
    TRANSFER(m_RoomHF);
    TRANSFER(m_RoomRolloff);
    TRANSFER(m_DecayTime);
    TRANSFER(m_DecayHFRatio);
    TRANSFER(m_ReflectionsLevel);
    TRANSFER(m_ReverbLevel);
    TRANSFER(m_ReverbDelay);
    TRANSFER(m_Diffusion);
    TRANSFER(m_Density);
    TRANSFER(m_HFReference);
    TRANSFER(m_RoomLF);
    TRANSFER(m_LFReference);
    TRANSFER(m_ReflectionsDelay);
    TRANSFER(m_ReverbPreset);
}
DUROZ_IMPLEMENT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbPreset = kReverbPresetUser;
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = std::clamp(m_DryLevel, -10000.0f, 0.0f);
    m_Room = std::clamp(m_Room, -10000.0f, 0.0f);
    m_RoomHF = std::clamp(m_RoomHF, -10000.0f, 0.0f);
    m_RoomRolloff = std::clamp(m_RoomRolloff, -10000.0f, 0.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    // The two level fields may go above zero, up to 1000 here and 2000 for the reverb level, while
    // the room levels stop at 0.
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = std::clamp(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::SetReverbPreset(int preset)
{
    // Stored first because ApplyPresetRow reads the field to find its row.
    m_ReverbPreset = preset;
    ApplyPresetRow();
    ApplyParameters();
}

// Copies a table row over the stored fields. Dry level, room rolloff and reflections delay are not
// taken from it and keep their own values.
void AudioReverbFilter::ApplyPresetRow()
{
    // A preset without a row changes nothing, which is what lets individually set values last.
    if (!IsReverbPresetRow(m_ReverbPreset))
        return;
    const ReverbProperties& row = ReverbPresetRow(m_ReverbPreset);
    // The row's level values are converted to float to match the stored fields.
    m_Room = (float)row.room;
    m_RoomHF = (float)row.roomHF;
    m_RoomLF = (float)row.roomLF;
    m_DecayTime = row.decayTime;
    m_DecayHFRatio = row.decayHFRatio;
    m_ReflectionsLevel = (float)row.reflections;
    m_ReverbLevel = (float)row.reverb;
    m_ReverbDelay = row.reverbDelay;
    m_HFReference = row.hfReference;
    m_LFReference = row.lfReference;
    m_Diffusion = row.diffusion;
    m_Density = row.density;
}

void AudioReverbFilter::ApplyParameters()
{
    // Runs before the unit check, so the stored fields follow the preset even when there is no
    // unit. Every property setter ends up here as well: while a table preset is selected, a new
    // Room value is overwritten by the row at once, whereas a new DryLevel stays.
    ApplyPresetRow();
    if (GetDSP() == nullptr)
        return;
    // Room rolloff is kept but not the kit's.
    const float values[14] = { m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
                               m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference };
    // The array follows the kit's parameter numbering, not the order of the fields or of Transfer:
    // reflections delay is sent as index 6 although it is stored near the end.
    for (int i = 0; i < 14; i++)
        SetParameter(i, values[i]);
}
