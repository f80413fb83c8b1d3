/*
 * Decides which update pass runs an audio component's 3D update and supplies the position and
 * velocity for it. Update and FixedUpdate both ask WantsUpdate, which lets at most one of them
 * through according to the resolved mode.
 */
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AudioBehaviour)

int AudioBehaviour::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == kVelocityUpdateAuto)
    {
        Duroz::GameObject* gameObject = GetGameObject();
        // The stored mode stays auto here, so a later call with a game object can still resolve
        // it.
        if (gameObject == nullptr)
            return kVelocityUpdateDynamic;
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(*gameObject);
    }
    return m_VelocityUpdateMode;
}

bool AudioBehaviour::WantsUpdate(int updateKind)
{
    if (!GetEnabled())
        return false;
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    return ResolveVelocityUpdateMode() == updateKind;
}

void AudioBehaviour::Update()
{
    if (WantsUpdate(kVelocityUpdateDynamic))
        Update3D();
}

void AudioBehaviour::FixedUpdate()
{
    if (WantsUpdate(kVelocityUpdateFixed))
        Update3D();
}

Vector3f AudioBehaviour::CurrentPosition() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f AudioBehaviour::VelocityTo(const Vector3f& position) const
{
    const TimeManager* time = GetTimeManagerPtr();
    // Moving 0.5 units with an inverse delta time of 60 gives 30 units per second; without a time
    // manager the velocity is zero.
    return (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
}
