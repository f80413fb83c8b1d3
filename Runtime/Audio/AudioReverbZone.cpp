/*
 * Keeps a zone's distances and reverb values and mirrors them into a kit reverb, which exists only
 * between creation and release. The distance and property setters store a value, clamp it through
 * CheckConsistency and push it with Apply, which does nothing while there is no reverb. The preset
 * decides what the kit receives: a table row, or a record built from the fields, so a property
 * edited under a table preset changes the field but not what the kit gets. Disabling only
 * deactivates the reverb and leaves the manager's list; the reverb itself is kept for the next
 * enable.
 */
#include "Runtime/Audio/AudioReverbZone.h"
#include <algorithm>
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioMixerThread.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AudioReverbZone)

using namespace AudioKit;

AudioReverbZone::AudioReverbZone(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_KitReverb(nullptr)
{
    m_Node.owner = this;
    SetDefaults();
}

AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    // The node is a member and dies with the zone, so it must leave the list here even if
    // RemoveFromManager never ran.
    m_Node.RemoveFromList();
}

template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_MinDistance);
    TRANSFER(m_MaxDistance);
    TRANSFER(m_ReverbPreset);
    TRANSFER(m_Room);
    TRANSFER(m_RoomHF);
    TRANSFER(m_DecayTime);
    TRANSFER(m_DecayHFRatio);
    TRANSFER(m_Reflections);
    TRANSFER(m_ReflectionsDelay);
    TRANSFER(m_Reverb);
    TRANSFER(m_ReverbDelay);
    TRANSFER(m_HFReference);
    TRANSFER(m_RoomRolloffFactor);
    TRANSFER(m_Diffusion);
    TRANSFER(m_Density);
    TRANSFER(m_LFReference);
    TRANSFER(m_RoomLF);
}
DUROZ_IMPLEMENT_SERIALIZE(AudioReverbZone)

void AudioReverbZone::SetDefaults()
{
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    // Set before the copy: with row 1 chosen the copy reads the table and not the property fields,
    // which the constructor has not filled yet.
    m_ReverbPreset = 1;
    CopyPresetIntoFields();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    // The minimum is settled first because it is the lower bound of the maximum: -5 and -8 become
    // 0 and 0.
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // With a table preset the loaded property values give way to the row's, so that the fields
    // match what Apply sends next.
    CopyPresetIntoFields();
    Apply();
}

ReverbProperties AudioReverbZone::GetReverbProperties() const
{
    // ReverbPresetRow takes 0 to 26 only. 27 or a negative preset falls through to the record,
    // whose initializer is positional and must follow the member order of ReverbProperties.
    if (IsReverbPresetRow(m_ReverbPreset))
        return ReverbPresetRow(m_ReverbPreset);
    // The room rolloff factor is kept, not the kit's.
    return ReverbProperties{ 0, -1, 1.0f, m_Room, m_RoomHF, m_RoomLF, m_DecayTime, m_DecayHFRatio, 1.0f, m_Reflections, m_ReflectionsDelay, m_Reverb,
                             m_ReverbDelay, 0.25f, 0.0f, m_HFReference, m_LFReference, m_Diffusion, m_Density, kReverbUserFlags };
}

void AudioReverbZone::CopyPresetIntoFields()
{
    // A full copy is taken before the first assignment, since outside the table it is built from
    // the same fields that are written below.
    const ReverbProperties properties = GetReverbProperties();
    m_Room = properties.room;
    m_RoomHF = properties.roomHF;
    m_RoomLF = properties.roomLF;
    m_DecayTime = properties.decayTime;
    m_DecayHFRatio = properties.decayHFRatio;
    m_Reflections = properties.reflections;
    m_ReflectionsDelay = properties.reflectionsDelay;
    m_Reverb = properties.reverb;
    m_ReverbDelay = properties.reverbDelay;
    m_HFReference = properties.hfReference;
    m_LFReference = properties.lfReference;
    m_Diffusion = properties.diffusion;
    m_Density = properties.density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::ApplyPosition()
{
    Duroz::GameObject* gameObject = GetGameObject();
    // Without a game object or a Transform the zone sits at the origin.
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector kitPosition = ToKitVector(position);
    m_KitReverb->Set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::Apply()
{
    if (m_KitReverb == nullptr)
        return;
    ApplyPosition();
    m_KitReverb->SetProperties(GetReverbProperties());
}

void AudioReverbZone::Update()
{
    // Sends position and distances only; the reverb properties travel through Apply.
    if (m_KitReverb != nullptr)
        ApplyPosition();
}

void AudioReverbZone::CreateAndActivateReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    if (m_KitReverb == nullptr)
    {
        Reverb3D* created = nullptr;
        // The pointer is stored only after success, so a failed creation leaves the member null
        // and a later call tries again.
        if (!manager->ReportError("", manager->GetSystem()->CreateReverb(&created)))
            return;
        m_KitReverb = created;
    }
    // Also reached with an existing reverb, which disabling had left inactive.
    m_KitReverb->SetActive(true);
    Apply();
    // At once, not at the next frame.
    manager->GetSystem()->Update();
}

void AudioReverbZone::AddToManager()
{
    // The zone joins the list even when no reverb could be made, so a later call of this function
    // for the listed zones can still create it.
    CreateAndActivateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(m_Node);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->SetActive(false);
    m_Node.RemoveFromList();
}

void AudioReverbZone::ReleaseReverb()
{
    // The helper nulls the member, so a second release does nothing and CreateAndActivateReverb
    // makes a new reverb.
    ReleaseWaitingForMixer(m_KitReverb);
}

void AudioReverbZone::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    // Can move the maximum too: from 10 and 15, a minimum of 20 gives 20 and 20.
    CheckConsistency();
    Apply();
}

void AudioReverbZone::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    // A maximum below the minimum is raised to it: with a minimum of 10, asking for 5 stores 10.
    CheckConsistency();
    Apply();
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    // Choosing the current preset again returns before the copy, so fields edited since then keep
    // their values.
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    CopyPresetIntoFields();
}
