// A game object: a container of components, to which engine messages are sent.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MessageHandler.h"

namespace Duroz
{
    class GameObject : public EditorExtension
    {
        DUROZ_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
    public:
        struct ComponentPair
        {
            // The component's class ID, read without resolving the reference.
            int32_t classID;
            PPtr<Component> component;
        };
        typedef dynamic_array<ComponentPair> Container;

        GameObject(MemoryLabel label, CreationMode mode);

        int GetComponentCount() const { return (int)m_Component.size(); }
        int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
        // Resolves the entry and stores the pointer back; null when it resolves to nothing.
        Component* GetComponentPtrAtIndex(int index) const;
        // -1 when the component is not in the list.
        int GetComponentIndex(const Component* component) const;
        const Container& GetComponentContainer() const { return m_Component; }

        // Appends the component and sets its game object: no awake, message or mask update.
        void AddComponentNoNotify(Component& component);
        void RemoveComponentAtIndex(int index);

        uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
        // The OR of the components' bits; they hear of a change. 0 while being destroyed.
        void UpdateSupportedMessages();
        bool IsDestroying() const { return m_IsDestroying; }

        // To each component, in list order, whose class handles the message. The list is re-read
        // after every delivery.
        void SendMessageAny(const MessageIdentifier& message, MessageData& data);
        bool WillHandleMessage(const MessageIdentifier& message);

        // Destroys the message handler at shut-down.
        static void CleanupClass();

    private:
        Container m_Component;
        uint32_t m_SupportedMessages;
        bool m_IsDestroying;
    };
}
