#include "Runtime/Objects/GameObject.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(GameObject)

namespace Duroz
{
    GameObject::GameObject(MemoryLabel label, CreationMode mode)
        : Super(label, mode)
        , m_Component(kMemBaseObject)
        , m_SupportedMessages(0)
        , m_IsDestroying(false)
    {
    }

    void GameObject::CleanupClass()
    {
        DestroyMessageHandler();
    }

    Component* GameObject::GetComponentPtrAtIndex(int index) const
    {
        if (index < 0 || index >= GetComponentCount())
            return nullptr;
        return m_Component[index].component.Resolve();
    }

    int GameObject::GetComponentIndex(const Component* component) const
    {
        for (int i = 0; i < GetComponentCount(); i++)
        {
            if (GetComponentPtrAtIndex(i) == component)
                return i;
        }
        return -1;
    }

    void GameObject::AddComponentNoNotify(Component& component)
    {
        ComponentPair entry;
        entry.classID = component.GetClassID();
        entry.component = &component;
        m_Component.push_back(entry);
        component.SetGameObjectInternal(this);
    }

    void GameObject::RemoveComponentAtIndex(int index)
    {
        if (index < 0 || index >= GetComponentCount())
            return;
        Component* component = GetComponentPtrAtIndex(index);
        m_Component.erase(m_Component.begin() + index);
        if (component != nullptr)
            component->SetGameObjectInternal(nullptr);
        UpdateSupportedMessages();
    }

    void GameObject::UpdateSupportedMessages()
    {
        uint32_t old = m_SupportedMessages;
        m_SupportedMessages = 0;
        if (m_IsDestroying)
            return;
        for (int i = 0; i < GetComponentCount(); i++)
        {
            Component* component = GetComponentPtrAtIndex(i);
            if (component != nullptr)
                m_SupportedMessages |= component->GetSupportedMessages();
        }
        if (m_SupportedMessages == old)
            return;
        for (int i = 0; i < GetComponentCount(); i++)
        {
            Component* component = GetComponentPtrAtIndex(i);
            if (component != nullptr)
                component->SupportedMessagesDidChange(m_SupportedMessages);
        }
    }

    void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
    {
        const MessageHandler* handler = GetMessageHandlerPtr();
        if (handler == nullptr || message.messageID < 0)
            return;
        for (int i = 0; i < GetComponentCount(); i++)
        {
            int classID = m_Component[i].classID;
            if (!handler->HasMessageCallback(classID, message.messageID))
                continue;
            Component* component = m_Component[i].component.Resolve();
            if (component != nullptr)
                handler->HandleMessage(component, classID, message.messageID, &data);
        }
    }

    bool GameObject::WillHandleMessage(const MessageIdentifier& message)
    {
        const MessageHandler* handler = GetMessageHandlerPtr();
        if (handler == nullptr || message.messageID < 0)
            return false;
        for (int i = 0; i < GetComponentCount(); i++)
        {
            int classID = m_Component[i].classID;
            if (!handler->HasMessageCallback(classID, message.messageID))
                continue;
            Component* component = GetComponentPtrAtIndex(i);
            if (component != nullptr && handler->WillHandleMessage(component, classID, message.messageID))
                return true;
        }
        return false;
    }
}
