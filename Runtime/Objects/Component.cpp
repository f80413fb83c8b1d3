#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Component)

namespace Duroz
{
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
