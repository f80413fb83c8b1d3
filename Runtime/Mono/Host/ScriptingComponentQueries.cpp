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

    bool BehavioursMatch(int classID)
    {
        return classID == kClassID_MonoBehaviour || IsDerivedFrom(kClassID_MonoBehaviour, classID);
    }

    SearchKey KeyOf(MonoClass* klass)
    {
        const int classID = GetComponentSearchClassID(klass);
        return SearchKey{ classID, classID == -1 ? klass : nullptr, classID != -1 && BehavioursMatch(classID) };
    }

    bool EngineClassMatches(int componentClassID, int classID, bool behavioursMatch)
    {
        if (componentClassID == classID)
            return true;
        if (componentClassID == kClassID_MonoBehaviour)
            return behavioursMatch;
        // These three answer only to their own class.
        if (classID == kClassID_Transform || classID == kClassID_Camera || classID == kClassID_Animation)
            return false;
        return IsDerivedFrom(componentClassID, classID);
    }

    // By index: resolving a reference may load an object, which may add to the list.
    bool Matches(const GameObject& gameObject, int index, const SearchKey& key)
    {
        const int classID = gameObject.GetComponentClassIDAtIndex(index);
        if (key.classID != -1)
            return EngineClassMatches(classID, key.classID, key.behavioursMatch);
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

int GetComponentSearchClassID(MonoClass* klass)
{
    const MonoManager* manager = GetMonoManager();
    return manager != nullptr && klass != nullptr ? manager->ClassIDFromScriptingClass(klass) : -1;
}

bool FindBoundComponentWrapper(const GameObject& gameObject, int classID, MonoObject*& found)
{
    found = nullptr;
    if (classID < 0)
        return false;
    const bool behavioursMatch = BehavioursMatch(classID);
    for (const GameObject::ComponentPair& entry : gameObject.GetComponentContainer())
    {
        if (!EngineClassMatches(entry.classID, classID, behavioursMatch))
            continue;
        // An odd word is an instance ID that only a lookup (perhaps a load) turns into the object.
        if (!entry.component.IsResolved())
            return false;
        const Object* component = reinterpret_cast<const Object*>(entry.component.GetWord());
        if (component == nullptr)
            continue;
        found = component->GetCachedScriptingObject();
        return found != nullptr;
    }
    return true;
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
