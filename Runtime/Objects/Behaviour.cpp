#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Behaviour)

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The meta flags stored files carry for this field.
    TRANSFER_WITH_META(m_Enabled, 0x101);
    transfer.Align();
}

DUROZ_IMPLEMENT_SERIALIZE(Behaviour)
DUROZ_INSTANTIATE_TRANSFER(Behaviour)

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
