/*
 * Links a listener into the audio manager's list, feeds its position and orientation to the kit,
 * and keeps the DSPs of its game object's filters in the manager's "FX_IgnoreVol" group. Filters
 * are connected when the listener joins the manager, when a component is added to its object, and
 * again after the manager reopens the system. Before the system closes, the manager has the
 * listener release those DSPs.
 */
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AudioListener)

using namespace AudioKit;

namespace
{
    // Unit length, or zero when too short to have a direction.
    Vector3f DirectionOrZero(const Vector3f& v)
    {
        // Dividing by a length near zero would give huge or invalid components; (0, 0, 2) becomes
        // (0, 0, 1), while a vector no longer than 0.00001 becomes zero.
        const float length = Magnitude(v);
        return length > 1e-05f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

AudioListener::AudioListener(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
    // The manager walks nodes and reaches the listener through this pointer, so it must be set
    // before the node enters a list.
    m_Node.owner = this;
}

AudioListener::~AudioListener()
{
    // The manager's list would otherwise keep pointing into freed memory.
    m_Node.RemoveFromList();
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
DUROZ_IMPLEMENT_SERIALIZE(AudioListener)

void AudioListener::InitializeClass()
{
    // Runs for a component of whatever class is added to the object; ApplyFilters can be repeated,
    // so no check of the class is needed here.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID, kOnDidAddComponent,
                                         [](Object* receiver, int, MessageData*) { static_cast<AudioListener*>(receiver)->ApplyFilters(); }, 0);
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Gives the first velocity a current starting point instead of a position from before the
    // listener joined.
    SetLastPosition(CurrentPosition());
    manager->AddListener(m_Node);
    // Filters that were on the object before the listener joined are picked up here.
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    Duroz::GameObject* gameObject = GetGameObject();
    // The group is null while the system is closed; ReopenSystem calls this method again once the
    // groups exist.
    if (manager == nullptr || manager->GetFXIgnoreVolumeGroup() == nullptr || gameObject == nullptr)
        return;
    AudioFilterDSPs filters;
    CollectAudioFilterDSPs(*gameObject, true, filters);
    for (DSP* dsp : filters)
    {
        // Taking the DSP out first keeps a repeated call from connecting it twice and rebuilds the
        // chain in the collected order.
        manager->ReportError("", dsp->Remove());
        manager->ReportError("", manager->GetFXIgnoreVolumeGroup()->AddDSP(dsp));
    }
}

void AudioListener::ReleaseFilterDSPs()
{
    if (Duroz::GameObject* gameObject = GetGameObject())
        ReleaseAudioFilterDSPs(*gameObject, false);
}

void AudioListener::Update3D()
{
    AudioManager* manager = GetAudioManagerPtr();
    Duroz::GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (manager == nullptr || manager->GetSystem() == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const Vector kitPosition = ToKitVector(position);
    // Must come before SetLastPosition below, since the velocity is measured from the last stored
    // position.
    const Vector kitVelocity = ToKitVector(VelocityTo(position));
    const Vector forward = ToKitVector(DirectionOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))));
    const Vector up = ToKitVector(DirectionOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f))));
    // Every listener writes to index 0, so with several in the manager's list the one updated last
    // decides what is heard.
    manager->GetSystem()->Set3DListenerAttributes(0, &kitPosition, &kitVelocity, &forward, &up);
    SetLastPosition(position);
}

int AudioListener::GetOutputData(float* samples, int count, int channelOffset)
{
    // Without a master group the error is returned and the sample buffer is left as it was.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetMasterGroup() == nullptr)
        return kErrUninitialized;
    return manager->GetMasterGroup()->GetWaveData(samples, count, channelOffset);
}

int AudioListener::GetSpectrumData(float* samples, int count, int channelOffset, int window)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetMasterGroup() == nullptr)
        return kErrUninitialized;
    return manager->GetMasterGroup()->GetSpectrum(samples, count, channelOffset, window);
}
