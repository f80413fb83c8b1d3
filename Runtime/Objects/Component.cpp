#include "Runtime/Objects/Component.h"
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Component)

namespace Duroz
{
    // Every component class's walk starts here.
    template<class TransferFunction>
    void Component::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Cloning and in-memory copies rebuild the hierarchy links themselves.
        if (!transfer.IsSerializingForInMemoryCopy())
            TRANSFER_WITH_META(m_GameObject, kComponentListMetaFlags);
    }

    DUROZ_IMPLEMENT_SERIALIZE(Component)
    DUROZ_INSTANTIATE_TRANSFER(Component)

    void Component::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        GetGameObject();
    }

    void Component::CheckConsistency()
    {
        Super::CheckConsistency();
        GameObject* gameObject = GetGameObject();
        if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1)
            return;
        core::string message = Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName());
        ErrorStringObject(message, gameObject->GetInstanceID());
        gameObject->AddComponentInternal(*this);
    }

    const char* Component::GetName() const
    {
        GameObject* gameObject = GetGameObject();
        if (gameObject == nullptr)
            return GetClassName();
        return gameObject->GetName();
    }

    void Component::SetName(const char* name)
    {
        GameObject* gameObject = GetGameObject();
        if (gameObject != nullptr)
            gameObject->SetName(name);
    }

    size_t Component::GetNameLength() const
    {
        GameObject* gameObject = GetGameObject();
        return gameObject != nullptr ? gameObject->GetNameLength() : strlen(GetName());
    }

    void Component::SetNameWithLength(const char* name, size_t length)
    {
        GameObject* gameObject = GetGameObject();
        if (gameObject != nullptr)
            gameObject->SetNameWithLength(name, length);
    }

    GameObject* Component::GetGameObject() const
    {
        return m_GameObject.Resolve();
    }

    void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
    {
        GameObject* gameObject = GetGameObject();
        if (gameObject != nullptr)
            gameObject->SendMessageAny(message, data);
    }
}
