// A game object: a named container of components with a layer, a tag and an active flag. Its
// Transform links it into the scene hierarchy; engine messages are sent to its components.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/SharedNameString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListLinks.h"

class LoadAwakeQueue;
class MessageIdentifier;
struct MessageData;
using MonoClass = struct _MonoClass;
template<class T>
struct SerializeTraits;

namespace Duroz
{
    // A link of a circular list; the head is a node without owner.
    struct GameObjectListNode : ListLinks<GameObjectListNode>
    {
        GameObject* owner;

        explicit GameObjectListNode(GameObject* owner_)
            : owner(owner_) {}
        GameObjectListNode(const GameObjectListNode&) = delete;
        GameObjectListNode& operator=(const GameObjectListNode&) = delete;
    };

    // The game objects that are active in the hierarchy, by whether their tag is set. Null heads
    // until the class is initialised.
    struct ActiveGameObjectLists
    {
        GameObjectListNode* tagged;
        GameObjectListNode* untagged;
    };
    ActiveGameObjectLists GetActiveGameObjectLists();

    class GameObject : public EditorExtension
    {
        DUROZ_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
        DUROZ_DECLARE_SERIALIZE()
    public:
        struct ComponentPair
        {
            // The component's class ID, read without resolving the reference.
            int32_t classID = 0;
            PPtr<Component> component;

            template<class TransferFunction>
            void Transfer(TransferFunction& transfer)
            {
                transfer.Transfer(classID, "first");
                transfer.Transfer(component, "second");
            }
        };
        using Container = dynamic_array<ComponentPair>;

        GameObject(MemoryLabel label, CreationMode mode);
        // Components are destroyed before, by the destroy rules.
        ~GameObject() override;

        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        // Repairs the component list after loading.
        void CheckConsistency() override;
        void Reset() override;
        const char* GetName() const override { return m_Name.c_str(); }
        void SetName(const char* name) override;
        size_t GetNameLength() const override { return m_Name.size(); }
        void SetNameWithLength(const char* name, size_t length) override;
        // Also on every component.
        void SetHideFlags(int flags) override;

        int GetComponentCount() const { return (int)m_Component.size(); }
        int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
        // Resolves the entry and stores the pointer back; null when it resolves to nothing.
        Component* GetComponentPtrAtIndex(int index) const;
        // -1 when the component is not in the list.
        int GetComponentIndex(const Component* component) const;
        const Container& GetComponentContainer() const { return m_Component; }

        // Appends the component, awakes it (8 when active, else 0), tells the other components.
        void AddComponentInternal(Component& component);
        // Appends the component and sets its game object: no awake, message or mask update.
        void AddComponentNoNotify(Component& component);
        void RemoveComponentAtIndex(int index);

        // The first component of exactly the class (for final classes such as Transform).
        Component* QueryComponentExactType(int classID) const;
        // The first component whose class derives from the class.
        Component* QueryComponentImplementation(int classID) const;
        int CountDerivedComponents(int classID) const;
        // The first component of a class the managed type stands for.
        Component* QueryComponentByScriptingType(MonoClass* type) const;
        template<class T>
        T* QueryComponent() const { return static_cast<T*>(QueryComponentImplementation(T::kClassID)); }
        template<class T>
        T* QueryComponentExact() const { return static_cast<T*>(QueryComponentExactType(T::kClassID)); }

        uint32_t GetLayer() const { return m_Layer; }
        // Layers above 31 are refused with a message.
        void SetLayer(uint32_t layer);
        int GetTag() const { return m_Tag; }
        void SetTag(int tag);
        // Static flags are not kept.
        bool GetIsStatic() const { return false; }
        void SetIsStatic(bool) {}

        // Active in the hierarchy: its own flag and every ancestor's; never for file objects.
        // Known once asked, until activation changes; asked every frame for every behaviour.
        bool IsActive() const { return m_ActiveState != kActiveStateUnknown ? m_ActiveState != 0 : FindActive(); }
        bool IsSelfActive() const { return m_IsActive; }
        bool IsActivating() const { return m_IsActivating; }
        void Activate();
        // 0: deactivated; 3: being destroyed.
        void Deactivate(int operation);
        void SetActive(bool active);
        // The flag of every descendant, then this one's; nothing is awoken.
        void SetActiveFlagRecursively(bool active);
        void SetActiveRecursively(bool active);
        // After a parent change: walks the subtree again when the state was known.
        void RefreshActivation();
        // Walks the subtree, children first; awakes what became active through one queue.
        void ActivateAwakeRecursively(int operation);

        // Destruction has begun: every component hears of it.
        void WillDestroyGameObject();
        bool IsDestroying() const { return m_IsDestroying; }

        uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
        // The OR of the components' bits; they hear of a change. 0 while being destroyed.
        void UpdateSupportedMessages();

        // To each component, in list order, whose class handles the message. The list is re-read
        // after every delivery.
        void SendMessageAny(const MessageIdentifier& message, MessageData& data);
        bool WillHandleMessage(const MessageIdentifier& message);

        // Creates the active lists.
        static void InitializeClass();
        // Empties the active lists and destroys the message handler at shut-down.
        static void CleanupClass();

    private:
        void ActivateAwakeRecursivelyInternal(int operation, LoadAwakeQueue& queue);
        bool FindActive() const;
        void UpdateActiveGONode();

        enum
        {
            kActiveStateUnknown = 255
        };

        Container m_Component;
        uint32_t m_Layer;
        uint16_t m_Tag;
        bool m_IsActive;
        mutable uint8_t m_ActiveState;
        bool m_IsDestroying;
        bool m_IsActivating;
        uint32_t m_SupportedMessages;
        SharedNameString m_Name;
        GameObjectListNode m_ActiveNode;
    };

    // Allocates with the label, gives a run-time instance ID, resets and awakes with the mode.
    GameObject* CreateGameObjectFromCode(AwakeFromLoadMode mode, MemoryLabel label);

    // The scripting bridge answers queries by managed type: engine classes by class ID, script
    // classes by the behaviour's class.
    using QueryComponentByScriptingTypeFunction = Component* (*)(const GameObject& gameObject, MonoClass* type);
    void SetQueryComponentByScriptingTypeFunction(QueryComponentByScriptingTypeFunction function);
}

template<>
struct SerializeTraits<Duroz::GameObject::ComponentPair>
{
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    static void Transfer(Duroz::GameObject::ComponentPair& data, TransferFunction& transfer) { data.Transfer(transfer); }
    enum
    {
        kIsBasicType = 0
    };
    // The class ID and the reference's two words.
    enum
    {
        kMinimumSerializedSize = 12
    };
};
