// The base of everything attached to a game object.
#pragma once

#include <cstdint>
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/PPtr.h"

class MessageIdentifier;
struct MessageData;

namespace Duroz
{
    class Component : public EditorExtension
    {
        DUROZ_DECLARE_OBJECT_CLASS(Component, EditorExtension)
        DUROZ_DECLARE_SERIALIZE()
    public:
        Component(MemoryLabel label, CreationMode mode)
            : Super(label, mode)
            , m_GameObject() {}

        // Resolves the owner reference.
        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        // A game object that does not list this component gets it back.
        void CheckConsistency() override;
        // The game object's name; the class name without one.
        const char* GetName() const override;
        void SetName(const char* name) override;
        size_t GetNameLength() const override;
        void SetNameWithLength(const char* name, size_t length) override;

        // Bits this component asks its game object to gather into one mask.
        virtual uint32_t GetSupportedMessages() { return 0; }
        // The game object's combined mask changed.
        virtual void SupportedMessagesDidChange(uint32_t) {}
        virtual void WillDestroyComponent() {}
        // 0: the game object was deactivated; 3: it is being destroyed.
        virtual void Deactivate(int) {}

        // Resolves the owner reference and stores the pointer back; null without one.
        GameObject* GetGameObject() const;
        // Without a lookup: null when there is no owner or its reference is not resolved yet.
        GameObject* GetGameObjectIfResolved() const { return m_GameObject.IsResolved() ? reinterpret_cast<GameObject*>(m_GameObject.GetWord()) : nullptr; }
        int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
        void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

        // To every component of the game object that handles the message; nothing without one.
        void SendMessageAny(const MessageIdentifier& message, MessageData& data);

    private:
        PPtr<GameObject> m_GameObject;
    };
}
