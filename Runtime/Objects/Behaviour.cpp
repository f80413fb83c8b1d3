#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Behaviour)
DUROZ_IMPLEMENT_SERIALIZE(Behaviour)

namespace
{
    bool IsGameObjectActive(const Behaviour& behaviour)
    {
        Duroz::GameObject* gameObject = behaviour.GetGameObject();
        return gameObject != nullptr && gameObject->IsActive();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsGameObjectActive(*this));
}

void Behaviour::UpdateEnabledState(bool gameObjectActive)
{
    const bool shouldTakePart = gameObjectActive && m_Enabled != 0;
    if (shouldTakePart == (m_AddedToManager != 0))
        return;
    m_AddedToManager = shouldTakePart ? 1 : 0;
    if (shouldTakePart)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsGameObjectActive(*this));
}

void Behaviour::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (m_AddedToManager == 0)
        return;
    m_AddedToManager = 0;
    RemoveFromManager();
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}
