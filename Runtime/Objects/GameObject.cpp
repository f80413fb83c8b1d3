// GameObject, in this order: construction and serialization; name, hide flags; the component
// list (add, remove, queries); layer and tag; activation (active flags, awake, the active
// list); engine messages; consistency checks.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/WillDestroyGameObjectCallback.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/ComponentRulesHooks.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(GameObject)

namespace
{
    // Heads of the two circular lists of active game objects. Both are null before InitializeClass
    // and after CleanupClass, and UpdateActiveGONode then links nothing.
    Duroz::GameObjectListNode* gTaggedGameObjects = nullptr;
    Duroz::GameObjectListNode* gUntaggedGameObjects = nullptr;
    Duroz::QueryComponentByScriptingTypeFunction gQueryComponentByScriptingType = nullptr;

    const char* const kOrphanTransformName = "!! ORPHAN TRANSFORM !!";

    Duroz::GameObjectListNode* CreateListHead()
    {
        Duroz::GameObjectListNode* head = DUROZ_NEW(Duroz::GameObjectListNode, kMemBaseObject)(nullptr);
        head->MakeEmptyHead();
        return head;
    }

    // Takes the pointer by reference so that the global itself becomes null, which makes a second
    // clean-up do nothing.
    void DestroyListHead(Duroz::GameObjectListNode*& head)
    {
        if (head == nullptr)
            return;
        // The members are nodes inside game objects, so they are unlinked and not deleted.
        // Otherwise a game object that outlives the list would unlink itself through a freed head.
        head->UnlinkMembers();
        DUROZ_DELETE(head, kMemBaseObject);
        head = nullptr;
    }

    // The game object of each child transform, in child order.
    template<class Function>
    void ForEachChildGameObject(const Duroz::GameObject& gameObject, Function function)
    {
        // Children are reached through the transform, so a game object without one has none. The
        // child count is read again on each pass.
        Transform* transform = gameObject.QueryComponentExact<Transform>();
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildCount(); i++)
        {
            Transform* child = transform->GetChild(i);
            Duroz::GameObject* childGameObject = child != nullptr ? child->GetGameObject() : nullptr;
            if (childGameObject != nullptr)
                function(*childGameObject);
        }
    }
}

namespace Duroz
{
    ActiveGameObjectLists GetActiveGameObjectLists()
    {
        return ActiveGameObjectLists{ gTaggedGameObjects, gUntaggedGameObjects };
    }

    void SetQueryComponentByScriptingTypeFunction(QueryComponentByScriptingTypeFunction function)
    {
        gQueryComponentByScriptingType = function;
    }

    // The result has no components, not even a Transform, and its own active flag is false. The
    // awake therefore finds it inactive and links it into neither active list; adding a Transform
    // and activating are left to the caller.
    GameObject* CreateGameObjectFromCode(AwakeFromLoadMode mode, MemoryLabel label)
    {
        Object* object = ProduceObject<GameObject>(label, kCreateObjectDefault);
        if (object == nullptr)
            return nullptr;
        AllocateNextLowestInstanceID(object);
        GameObject* gameObject = static_cast<GameObject*>(object);
        gameObject->Reset();
        gameObject->AwakeFromLoad(mode);
        return gameObject;
    }

    // The activity starts unknown, so the first IsActive works it out, and an activation walk that
    // comes before any such question counts as a change. The list node gets this object as its
    // owner, which leads from a list entry back to the game object.
    GameObject::GameObject(MemoryLabel label, CreationMode mode)
        : Super(label, mode)
        , m_Component(kMemBaseObject)
        , m_Layer(0)
        , m_Tag(0)
        , m_IsActive(false)
        , m_ActiveState(kActiveStateUnknown)
        , m_IsDestroying(false)
        , m_IsActivating(false)
        , m_SupportedMessages(0)
        , m_Name()
        , m_ActiveNode(this)
    {
    }

    GameObject::~GameObject()
    {
        // The node is a member: its neighbours would keep pointers into freed memory if it stayed
        // linked.
        m_ActiveNode.RemoveFromList();
    }

    template<class TransferFunction>
    void GameObject::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(4);
        // Cloning and in-memory copies rebuild the component list themselves.
        if (!transfer.IsSerializingForInMemoryCopy())
            TRANSFER_WITH_META(m_Component, kComponentListMetaFlags);
        TRANSFER(m_Layer);
        // A remap pass deals with references only, so it has no use for the temporary string.
        if (!transfer.IsRemapPPtrTransfer())
        {
            // Stored as a plain string; held as the shared name under the object's own label.
            core::string name(m_Name.c_str());
            transfer.Transfer(name, "m_Name");
            // Writing leaves the shared name as it is; only a read assigns it back.
            if (transfer.IsReading())
                m_Name.assign(name.c_str(), GetMemoryLabel());
        }
        TRANSFER(m_Tag);
        // Only the object's own flag is stored. The state in the hierarchy and the message mask
        // are derived again at run time.
        TRANSFER(m_IsActive);
    }

    DUROZ_IMPLEMENT_SERIALIZE(GameObject)

    void GameObject::InitializeClass()
    {
        if (gTaggedGameObjects == nullptr)
            gTaggedGameObjects = CreateListHead();
        if (gUntaggedGameObjects == nullptr)
            gUntaggedGameObjects = CreateListHead();
    }

    void GameObject::CleanupClass()
    {
        DestroyListHead(gTaggedGameObjects);
        DestroyListHead(gUntaggedGameObjects);
        DestroyMessageHandler();
    }

    void GameObject::Reset()
    {
        Super::Reset();
        // Name, components and active flag survive a reset.
        m_Layer = 0;
        m_Tag = 0;
    }

    void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        // The mask is not serialized, so it has to be rebuilt from the loaded components.
        UpdateSupportedMessages();
        UpdateActiveGONode();
    }

    void GameObject::SetName(const char* name)
    {
        m_Name.assign(name != nullptr ? name : "", GetMemoryLabel());
    }

    void GameObject::SetNameWithLength(const char* name, size_t length)
    {
        m_Name.assign(name, length, GetMemoryLabel());
    }

    void GameObject::SetHideFlags(int flags)
    {
        Super::SetHideFlags(flags);
        for (int i = 0; i < GetComponentCount(); i++)
        {
            Component* component = GetComponentPtrAtIndex(i);
            if (component != nullptr)
                component->SetHideFlags(flags);
        }
    }

    Component* GameObject::GetComponentPtrAtIndex(int index) const
    {
        // The range check lets the -1 of GetComponentIndex be passed straight in, giving null.
        if (index < 0 || index >= GetComponentCount())
            return nullptr;
        return m_Component[index].component.Resolve();
    }

    int GameObject::GetComponentIndex(const Component* component) const
    {
        for (int i = 0; i < GetComponentCount(); i++)
        {
            // Compares resolved pointers, so a null argument finds the first entry that resolves
            // to nothing.
            if (GetComponentPtrAtIndex(i) == component)
                return i;
        }
        return -1;
    }

    // GetSupportedMessages lacks the new component's bits until UpdateSupportedMessages runs, so a
    // caller that adds several can update once at the end.
    void GameObject::AddComponentNoNotify(Component& component)
    {
        ComponentPair entry;
        entry.classID = component.GetClassID();
        entry.component = &component;
        m_Component.push_back(entry);
        component.SetGameObjectInternal(this);
    }

    void GameObject::AddComponentInternal(Component& component)
    {
        ComponentPair entry;
        entry.classID = component.GetClassID();
        entry.component = &component;
        m_Component.push_back(entry);
        component.SetHideFlags(GetHideFlags());
        // The owner must be set before the awake, which may already ask for its game object.
        component.SetGameObjectInternal(this);
        component.AwakeFromLoad(IsActive() ? kAwakeActivated : kAwakeCreatedByEngine);
        MessageData added(kClassID_Component, reinterpret_cast<intptr_t>(&component));
        // The new component is in the list by now, so it receives the message too when its class
        // handles it.
        SendMessageAny(kOnDidAddComponent, added);
        UpdateSupportedMessages();
    }

    void GameObject::RemoveComponentAtIndex(int index)
    {
        if (index < 0 || index >= GetComponentCount())
            return;
        // Resolved before the erase, since afterwards the index names the following entry.
        Component* component = GetComponentPtrAtIndex(index);
        m_Component.erase(m_Component.begin() + index);
        // The component is neither destroyed nor deactivated here; it only loses its owner.
        if (component != nullptr)
            component->SetGameObjectInternal(nullptr);
        UpdateSupportedMessages();
    }

    Component* GameObject::QueryComponentExactType(int classID) const
    {
        for (int i = 0; i < GetComponentCount(); i++)
        {
            // The stored class IDs are compared, so nothing is resolved until one matches. The
            // first match ends the search even if it resolves to null.
            if (m_Component[i].classID == classID)
                return GetComponentPtrAtIndex(i);
        }
        return nullptr;
    }

    Component* GameObject::QueryComponentImplementation(int classID) const
    {
        for (int i = 0; i < GetComponentCount(); i++)
        {
            if (::IsDerivedFrom(m_Component[i].classID, classID))
                return GetComponentPtrAtIndex(i);
        }
        return nullptr;
    }

    int GameObject::CountDerivedComponents(int classID) const
    {
        int count = 0;
        for (int i = 0; i < GetComponentCount(); i++)
        {
            // Counts entries by stored class ID, including those whose component would resolve to
            // null.
            if (::IsDerivedFrom(m_Component[i].classID, classID))
                count++;
        }
        return count;
    }

    Component* GameObject::QueryComponentByScriptingType(MonoClass* type) const
    {
        if (gQueryComponentByScriptingType == nullptr || type == nullptr)
            return nullptr;
        return gQueryComponentByScriptingType(*this, type);
    }

    void GameObject::SetLayer(uint32_t layer)
    {
        // 31 is accepted and 32 refused. The parameter is unsigned, so a caller's -1 arrives as
        // 4294967295 and is refused as well.
        if (layer > 31)
        {
            ErrorStringObject("A game object can only be in one layer. The layer needs to be in the range [0...31]", GetInstanceID());
            return;
        }
        m_Layer = layer;
        MessageData none;
        SendMessageAny(kOnLayersChanged, none);
    }

    void GameObject::SetTag(int tag)
    {
        // Only the low 16 bits are kept: 65537 is stored as 1.
        m_Tag = (uint16_t)tag;
        // The tag decides which active list holds the object, so it is linked anew. Components
        // hear of the change through the same message as for a layer change.
        UpdateActiveGONode();
        MessageData none;
        SendMessageAny(kOnLayersChanged, none);
    }

    bool GameObject::FindActive() const
    {
        // An object of a file (a prefab asset) is never active.
        bool active = m_IsActive && !IsPersistent();
        // Asks the parent's IsActive, which asks its own parent in turn, so one question can
        // settle the state of a whole chain. With a root switched off above two objects whose own
        // flags are on, the lowest asks the middle, the middle asks the root, and all three store
        // 0. An object whose own flag is off never asks its parent.
        if (active)
        {
            const Transform* transform = QueryComponentExact<Transform>();
            const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            if (parent != nullptr)
            {
                const GameObject* parentGameObject = parent->GetGameObject();
                // A parent transform without a game object counts as inactive.
                active = parentGameObject != nullptr && parentGameObject->IsActive();
            }
        }
        // The stored answer goes stale when this flag or an ancestor's changes.
        // ActivateAwakeRecursivelyInternal is what forgets it, so a flag change needs that walk to
        // take effect on a known state.
        m_ActiveState = active ? 1 : 0;
        return active;
    }

    void GameObject::Activate()
    {
        // Asking also makes the state known, so the walk below can compare old with new. Under an
        // inactive parent only the flag ends up changed: the walk finds 0 before and 0 after.
        if (IsActive())
            return;
        m_IsActive = true;
        ActivateAwakeRecursively(0);
    }

    void GameObject::Deactivate(int operation)
    {
        if (!IsActive())
        {
            // Already inactive through an ancestor: clearing the flag keeps the object off when
            // that ancestor returns. No walk is needed, as the descendants are inactive too.
            m_IsActive = false;
            return;
        }
        m_IsActive = false;
        ActivateAwakeRecursively(operation);
    }

    void GameObject::SetActive(bool active)
    {
        if (active)
            Activate();
        else
            Deactivate(0);
    }

    void GameObject::SetActiveFlagRecursively(bool active)
    {
        // Only flags change here. Known states keep their old answers until a walk such as the one
        // in SetActiveRecursively.
        ForEachChildGameObject(*this, [active](GameObject& child) { child.SetActiveFlagRecursively(active); });
        m_IsActive = active;
    }

    void GameObject::SetActiveRecursively(bool active)
    {
        SetActiveFlagRecursively(active);
        ActivateAwakeRecursively(0);
    }

    void GameObject::RefreshActivation()
    {
        // An unknown state needs no walk, because the next IsActive computes it from the new
        // parent.
        if (m_ActiveState != kActiveStateUnknown)
            ActivateAwakeRecursively(0);
    }

    void GameObject::ActivateAwakeRecursively(int operation)
    {
        // One queue serves the whole subtree. Components that became active are only collected
        // during the walk and awake after it, when every state in the subtree is settled;
        // deactivation happens during the walk itself.
        LoadAwakeQueue queue(kMemTempAlloc);
        ActivateAwakeRecursivelyInternal(operation, queue);
        queue.AwakeFromLoadInScriptOrder(kAwakeActivated);
    }

    void GameObject::ActivateAwakeRecursivelyInternal(int operation, LoadAwakeQueue& queue)
    {
        // Stops a component's Deactivate from starting a second walk over an object still being
        // walked. The return comes before the flag is touched, so the outer walk keeps it. Queued
        // awakes run after the flag is cleared and may change activation again.
        if (m_IsActivating)
        {
            ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
            return;
        }
        m_IsActivating = true;

        bool changed;
        bool active;
        // With no earlier state to compare, the walk assumes a change, so even an inactive object
        // has its components deactivated once.
        if (m_ActiveState == kActiveStateUnknown)
        {
            active = IsActive();
            changed = true;
        }
        else
        {
            // The old state is kept, forgotten, then worked out anew: a known 1 under a parent
            // just switched off becomes 0, which is a change. This must happen before the children
            // are visited, because each child's own answer reads this one.
            const bool wasActive = m_ActiveState != 0;
            m_ActiveState = kActiveStateUnknown;
            active = IsActive();
            changed = active != wasActive;
        }

        // Children first.
        ForEachChildGameObject(*this, [operation, &queue](GameObject& child) { child.ActivateAwakeRecursivelyInternal(operation, queue); });

        // The children were walked even if nothing changed here, since SetActiveRecursively may
        // have switched on a child of an object that was already active.
        if (changed)
        {
            for (int i = 0; i < GetComponentCount(); i++)
            {
                Component* component = GetComponentPtrAtIndex(i);
                if (component == nullptr)
                    continue;
                if (active)
                {
                    // The owner is set again before queueing, so the later awake finds it.
                    component->SetGameObjectInternal(this);
                    queue.Add(*component);
                }
                else
                {
                    component->Deactivate(operation);
                }
            }
            if (active)
                UpdateActiveGONode();
            else
                m_ActiveNode.RemoveFromList();
        }
        m_IsActivating = false;
    }

    void GameObject::UpdateActiveGONode()
    {
        // Unlinking first keeps the object in at most one list when its tag or activity has
        // changed.
        m_ActiveNode.RemoveFromList();
        if (!IsActive())
            return;
        GameObjectListNode* head = m_Tag != 0 ? gTaggedGameObjects : gUntaggedGameObjects;
        // In a circular list, the place before the head is the end, so a newly linked object comes
        // last.
        if (head != nullptr)
            m_ActiveNode.InsertBefore(*head);
    }

    namespace
    {
        WillDestroyGameObjectCallback gWillDestroyGameObjectCallback = nullptr;
    }

    // There is one callback: setting another replaces it, and null switches it off.
    void SetWillDestroyGameObjectCallback(WillDestroyGameObjectCallback callback)
    {
        gWillDestroyGameObjectCallback = callback;
    }

    // Independent of WillDestroyGameObject: neither calls the other.
    void InvokeWillDestroyGameObjectCallback(GameObject& gameObject)
    {
        if (gWillDestroyGameObjectCallback != nullptr)
            gWillDestroyGameObjectCallback(gameObject);
    }

    void GameObject::WillDestroyGameObject()
    {
        // Set before the components are told, so that a mask update they trigger already gives 0.
        m_IsDestroying = true;
        for (int i = 0; i < GetComponentCount(); i++)
        {
            Component* component = GetComponentPtrAtIndex(i);
            if (component != nullptr)
                component->WillDestroyComponent();
        }
    }

    void GameObject::UpdateSupportedMessages()
    {
        uint32_t old = m_SupportedMessages;
        m_SupportedMessages = 0;
        // While being destroyed the mask stays 0 and the components are not told of it.
        if (m_IsDestroying)
            return;
        for (int i = 0; i < GetComponentCount(); i++)
        {
            Component* component = GetComponentPtrAtIndex(i);
            if (component != nullptr)
                m_SupportedMessages |= component->GetSupportedMessages();
        }
        // Components hear only of a real change. If the mask is 3 and a component with bit 1 is
        // added, it is still 3 and no one is called, the new component included.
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
        // A handler may add or remove components, so the count and the entry are read afresh on
        // each round. Testing the class first avoids resolving components that do not handle the
        // message.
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
            // A class that handles the message is not enough: the component itself is asked too,
            // and the first yes ends the search.
            if (component != nullptr && handler->WillHandleMessage(component, classID, message.messageID))
                return true;
        }
        return false;
    }

    // Works in passes whose order matters: drop entries that are unavailable, resolve the rest,
    // repair owners and class IDs, then count transforms by the corrected class IDs. The mask
    // comes last, when the list is final.
    void GameObject::CheckConsistency()
    {
        Super::CheckConsistency();

        // Entries whose objects cannot be had at all.
        for (int i = 0; i < GetComponentCount();)
        {
            if (IsObjectAvailable(m_Component[i].component.GetInstanceID()))
            {
                i++;
                continue;
            }
            core::string message = Format("Component %s could not be loaded when loading game object. Cleaning up!", ClassIDToString(m_Component[i].classID));
            ErrorStringObject(message, GetInstanceID());
            // The next entry moves into place i, so the index does not advance after an erase.
            m_Component.erase(m_Component.begin() + i);
        }

        // Called for the resolving alone: every component is brought in before the next loop
        // judges any owner.
        for (int i = 0; i < GetComponentCount(); i++)
            GetComponentPtrAtIndex(i);

        for (int i = 0; i < GetComponentCount();)
        {
            Component* component = GetComponentPtrAtIndex(i);
            if (component == nullptr)
            {
                core::string message = core::string("Failed to load component (") + ClassIDToString(m_Component[i].classID) + ")! Removing it!";
                ErrorStringObject(message, GetInstanceID());
                m_Component.erase(m_Component.begin() + i);
                continue;
            }
            // Messages are dispatched by the stored class ID: it must be the component's.
            m_Component[i].classID = component->GetClassID();
            GameObject* owner = component->GetGameObject();
            if (owner == this)
            {
                i++;
                continue;
            }
            // A component that names no owner is adopted and keeps its place in the list.
            if (owner == nullptr)
            {
                component->SetGameObjectInternal(this);
                core::string message = core::string("Component (") + component->GetClassName() + ") has a broken GameObject reference. Fixing!";
                ErrorStringObject(message, GetInstanceID());
                i++;
                continue;
            }
            // The component names another game object, so only this list gives it up; its owner
            // reference stays as it is.
            core::string message = core::string("Failed to load component (") + component->GetClassName() + ")! Removing it!";
            ErrorStringObject(message, GetInstanceID());
            component->SetHideFlags(kHideFlagHideAndDontSave);
            m_Component.erase(m_Component.begin() + i);
        }

        int transformCount = 0;
        for (int i = 0; i < GetComponentCount();)
        {
            if (m_Component[i].classID != kClassID_Transform)
            {
                i++;
                continue;
            }
            transformCount++;
            // The first transform is kept. In a file object further ones stay as well and are only
            // reported; otherwise each is moved to a game object of its own.
            if (transformCount == 1 || IsPersistent())
            {
                if (transformCount > 1)
                    ErrorStringObject("Object has multiple transform components!", GetInstanceID());
                i++;
                continue;
            }
            Transform* extra = static_cast<Transform*>(GetComponentPtrAtIndex(i));
            // Detached while still owned here, keeping its world position, so the orphan becomes a
            // root.
            extra->SetParent(nullptr, kWorldPositionStays);
            // Erased before the orphan takes it, so that no two lists hold the same transform.
            m_Component.erase(m_Component.begin() + i);
            GameObject* orphan = CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            if (orphan != nullptr)
            {
                orphan->SetName(kOrphanTransformName);
                orphan->AddComponentInternal(*extra);
            }
            else
            {
                // With no orphan to take it, the transform must not keep pointing at a game object
                // that no longer lists it.
                extra->SetGameObjectInternal(nullptr);
            }
            ErrorStringObject("Object has multiple transform components. Created dummy GameObject and added transform to it!", GetInstanceID());
        }

        // The count includes the extras moved away, so it is 0 only if the list held no transform
        // at all.
        if (transformCount == 0)
        {
            ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
            AddComponentThroughHooks(*this, kClassID_Transform, nullptr);
        }
        // The erases above bypass RemoveComponentAtIndex and its mask update, so the mask is
        // rebuilt once here.
        UpdateSupportedMessages();
    }
}
