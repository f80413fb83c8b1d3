#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
    const char* const kDestroyedTwice = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

    typedef Duroz::GameObject GameObject;
    typedef Duroz::Component Component;

    Transform* TransformOf(const GameObject& gameObject)
    {
        return gameObject.QueryComponentExact<Transform>();
    }

    bool StillExists(const Object* object, int instanceID)
    {
        return FindObjectByInstanceIDLocked(instanceID) == object;
    }

    template<class Visit>
    void ForEachChildGameObject(const GameObject& gameObject, Visit visit)
    {
        Transform* transform = TransformOf(gameObject);
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildCount(); i++)
        {
            Transform* child = transform->GetChild(i);
            GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
            if (childObject != nullptr)
                visit(*childObject);
        }
    }

    // Depth first; skipped subtrees are those whose root is being activated.
    int AnnounceHierarchy(GameObject& gameObject)
    {
        if (gameObject.IsActivating())
        {
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return 0;
        }
        gameObject.WillDestroyGameObject();
        int count = gameObject.GetComponentCount() + 1;
        ForEachChildGameObject(gameObject, [&count](GameObject& child) { count += AnnounceHierarchy(child); });
        return count;
    }

    void CollectHierarchy(GameObject& gameObject, dynamic_array<Object*>& list)
    {
        if (gameObject.IsActivating())
        {
            if (Transform* transform = TransformOf(gameObject))
                transform->RemoveFromParent();
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return;
        }
        ForEachChildGameObject(gameObject, [&list](GameObject& child) { CollectHierarchy(child, list); });
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
            list.push_back(gameObject.GetComponentPtrAtIndex(i));
        list.push_back(&gameObject);
    }

    void DestroyObjectList(dynamic_array<Object*>& list)
    {
        AutoLockObjectCreation lock;
        for (uint32_t i = 0; i < list.size(); i++)
        {
            if (list[i] == nullptr)
                continue;
            list[i]->UnregisterFromIDMap();
            DeleteObjectNoUnregister(list[i]);
        }
    }

    void MakeUnpersistent(Object& object)
    {
        if (!object.IsPersistent())
            return;
        if (PersistentManager* persistent = GetPersistentManager())
            persistent->MakeObjectUnpersistent(object.GetInstanceID(), 1);
        else
            object.SetIsPersistent(false);
    }

    void DestroyComponent(Component& component, bool skipRemovalCheck)
    {
        GameObject* gameObject = component.GetGameObject();
        if (gameObject == nullptr)
        {
            component.WillDestroyComponent();
            DestroySingleObject(&component);
            return;
        }
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                              component.GetInstanceID());
            return;
        }
        if (gameObject->IsDestroying())
        {
            ErrorString(kDestroyedTwice);
            return;
        }
        if (gameObject->IsActivating())
        {
            ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
            return;
        }
        // The dependency rule between components comes with the component requirements;
        // a Transform is never removed on its own.
        if (!skipRemovalCheck && component.GetClassID() == kClassID_Transform)
        {
            ErrorStringObject(Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                                     gameObject->GetName()),
                              component.GetInstanceID());
            return;
        }
        const int instanceID = component.GetInstanceID();
        if (gameObject->IsActive())
        {
            component.Deactivate(2);
            if (!StillExists(&component, instanceID))
                return;
        }
        component.WillDestroyComponent();
        if (!StillExists(&component, instanceID))
            return;
        int index = gameObject->GetComponentIndex(&component);
        if (index == -1)
            ErrorString("Component Removing internal failure");
        else
            gameObject->RemoveComponentAtIndex(index);
        DestroySingleObject(&component);
    }

    void DestroyGameObject(GameObject& gameObject)
    {
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                              gameObject.GetInstanceID());
            return;
        }
        if (gameObject.IsDestroying())
        {
            ErrorString(kDestroyedTwice);
            return;
        }
        if (gameObject.IsActivating())
        {
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return;
        }
        Transform* transform = TransformOf(gameObject);
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* parentObject = parent != nullptr ? parent->GetGameObject() : nullptr;
        if (parentObject != nullptr && parentObject->IsActivating())
        {
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return;
        }
        DestroyGameObjectHierarchy(gameObject);
    }
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(3);
    int count = AnnounceHierarchy(gameObject);
    if (Transform* transform = TransformOf(gameObject))
        transform->RemoveFromParent();
    dynamic_array<Object*> list(kMemTempAlloc);
    list.reserve(count);
    CollectHierarchy(gameObject, list);
    for (uint32_t i = 0; i < list.size(); i++)
    {
        if (list[i] != nullptr)
            MakeUnpersistent(*list[i]);
    }
    DestroyObjectList(list);
}

void DestroyObjectImmediate(Object* object, bool skipRemovalCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(kClassID_Component))
        DestroyComponent(*static_cast<Component*>(object), skipRemovalCheck);
    else if (object->IsDerivedFrom(kClassID_GameObject))
        DestroyGameObject(*static_cast<GameObject*>(object));
    else if (object->IsDerivedFrom(kClassID_AssetBundle))
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.", object->GetInstanceID());
    else
        DestroySingleObject(object);
}

void DeleteObjectsByID(const int* instanceIDs, int count)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    dynamic_array<Object*> objects(kMemGarbageCollector);
    objects.resize_uninitialized(count);
    for (int i = 0; i < count; i++)
        objects[i] = FindObjectByInstanceIDLocked(instanceIDs[i]);
    AutoLockObjectCreation lock;
    for (int i = 0; i < count; i++)
    {
        // The same ID twice must not delete one object twice.
        if (objects[i] == nullptr || FindObjectByInstanceID(instanceIDs[i]) != objects[i])
            continue;
        objects[i]->UnregisterFromIDMap();
        DeleteObjectNoUnregister(objects[i]);
    }
}
