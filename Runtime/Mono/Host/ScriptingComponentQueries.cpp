#include "Runtime/Mono/Host/ScriptingComponentQueries.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    // Searches by one of the two keys: an engine class ID, or (with -1) a script class.
    struct SearchKey
    {
        int classID;
        MonoClass* scriptClass;
        // Whether behaviours, the commonest components, answer to the engine class.
        bool behavioursMatch;
    };

    SearchKey ComputeKey(const MonoManager* manager, MonoClass* klass)
    {
        const int classID = manager != nullptr ? manager->ClassIDFromScriptingClass(klass) : -1;
        const bool behavioursMatch = classID != -1 && (classID == kClassID_MonoBehaviour || IsDerivedFrom(kClassID_MonoBehaviour, classID));
        return SearchKey{ classID, classID == -1 ? klass : nullptr, behavioursMatch };
    }

    // Scripts mostly ask for one type again and again: the last key stays until the class-ID
    // tables change.
    struct LastKey
    {
        const MonoManager* manager = nullptr;
        MonoClass* klass = nullptr;
        uint32_t version = 0;
        SearchKey key = SearchKey{ -1, nullptr, false };
    };

    SearchKey KeyOf(MonoClass* klass)
    {
        static thread_local LastKey last __attribute__((tls_model("initial-exec")));
        const MonoManager* manager = GetMonoManager();
        const uint32_t version = ScriptingManager::GetClassIDTablesVersion();
        if (last.klass != klass || last.manager != manager || last.version != version)
        {
            last.key = ComputeKey(manager, klass);
            last.manager = manager;
            last.klass = klass;
            last.version = version;
        }
        return last.key;
    }

    bool Matches(const GameObject& gameObject, int index, const SearchKey& key)
    {
        const int classID = gameObject.GetComponentClassIDAtIndex(index);
        if (key.classID != -1)
        {
            if (classID == key.classID)
                return true;
            if (classID == kClassID_MonoBehaviour)
                return key.behavioursMatch;
            // These three answer only to their own class.
            if (key.classID == kClassID_Transform || key.classID == kClassID_Camera || key.classID == kClassID_Animation)
                return false;
            return IsDerivedFrom(classID, key.classID);
        }
        if (classID != kClassID_MonoBehaviour)
            return false;
        const MonoBehaviour* behaviour = static_cast<const MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(index));
        return behaviour != nullptr && IsScriptingSubclassOf(behaviour->GetClass(), key.scriptClass);
    }

    bool MatchObject(const GameObject& gameObject, const SearchKey& key, bool includeInactive, bool firstOnly, dynamic_array<Component*>& found)
    {
        if (!includeInactive && !gameObject.IsActive())
            return false;
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
        {
            if (!Matches(gameObject, i, key))
                continue;
            if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            {
                if (found.capacity() == 0)
                    found.reserve(10);
                found.push_back(component);
                if (firstOnly)
                    return true;
            }
        }
        return false;
    }

    void MatchChildren(const GameObject& gameObject, const SearchKey& key, bool includeInactive, dynamic_array<Component*>& found)
    {
        MatchObject(gameObject, key, includeInactive, false, found);
        Transform* transform = gameObject.QueryComponentExact<Transform>();
        if (transform == nullptr)
            return;
        const int count = transform->GetChildCount();
        for (int i = 0; i < count; i++)
        {
            Transform* child = transform->GetChild(i);
            if (GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr)
                MatchChildren(*childObject, key, includeInactive, found);
        }
    }

    // The first match in list order, whether or not the object is active.
    Component* FirstMatch(const GameObject& gameObject, MonoClass* klass)
    {
        if (klass == nullptr)
            return nullptr;
        const SearchKey key = KeyOf(klass);
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
            if (Matches(gameObject, i, key))
                if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                    return component;
        return nullptr;
    }

    Component* QueryByScriptingType(const GameObject& gameObject, MonoClass* type)
    {
        return FirstMatch(gameObject, type);
    }
}

void FindComponentsOfScriptingClass(const GameObject& gameObject, MonoClass* klass, bool includeInactive,
                                    bool firstOnly, dynamic_array<Component*>& found)
{
    if (klass == nullptr)
        return;
    MatchObject(gameObject, KeyOf(klass), includeInactive, firstOnly, found);
}

MonoObject* GetComponentByClass(const GameObject& gameObject, MonoClass* klass)
{
    Component* component = FirstMatch(gameObject, klass);
    return component != nullptr ? GetScriptingObject(component) : nullptr;
}

MonoObject* GetComponentByType(const GameObject& gameObject, MonoReflectionType* type)
{
    if (type == nullptr)
    {
        RaiseArgumentException("Type cannot be null.");
        return nullptr;
    }
    return GetComponentByClass(gameObject, GetScriptingClassFromType(type));
}

MonoArray* GetComponentsByType(const GameObject& gameObject, MonoReflectionType* type, bool typedResult,
                               bool recursive, bool includeInactive, bool towardsParents)
{
    MonoClass* klass = type != nullptr ? GetScriptingClassFromType(type) : nullptr;
    dynamic_array<Component*> found(kMemTempAlloc);
    if (klass != nullptr)
    {
        const SearchKey key = KeyOf(klass);
        if (!recursive)
            MatchObject(gameObject, key, includeInactive, false, found);
        else if (towardsParents)
        {
            for (const GameObject* current = &gameObject; current != nullptr;)
            {
                MatchObject(*current, key, includeInactive, false, found);
                Transform* transform = current->QueryComponentExact<Transform>();
                Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
                current = parent != nullptr ? parent->GetGameObject() : nullptr;
            }
        }
        else
            MatchChildren(gameObject, key, includeInactive, found);
    }
    MonoClass* elementClass = typedResult && klass != nullptr ? klass : ClassIDToScriptingClass(kClassID_Component);
    MonoArray* array = CreateScriptingArray(elementClass, found.size());
    for (size_t i = 0; i < found.size(); i++)
        ScriptingArraySetObject(array, i, GetScriptingObject(found[i]));
    return array;
}

void InstallComponentQueryByScriptingType()
{
    Duroz::SetQueryComponentByScriptingTypeFunction(&QueryByScriptingType);
}
