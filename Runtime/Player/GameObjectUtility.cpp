/*
 * Creates game objects with components from code, finds objects and components by tag, class or
 * script, and broadcasts messages to active game objects. The creation functions share one helper
 * that reads component names from a null-terminated variadic list. Tag searches walk the engine's
 * list of tagged active objects, while child and ancestor searches follow Transform links.
 * Searches hand back plain pointers that are good only while their objects live, so the broadcast,
 * whose receivers may destroy objects, keeps instance IDs and looks each one up again.
 */
#include "Runtime/Player/GameObjectUtility.h"
#include <algorithm>
#include "Runtime/Core/Math/RadixSort32.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    const int kMainCameraTag = 5;

    // The dialog's behaviour is the engine assembly's built-in script of that name.
    Duroz::GameObject* CreateUserAuthorizationDialog()
    {
        // The closing nullptr ends the name list; without it the loop in AddComponentsByNameV
        // would read past the arguments.
        return &CreateGameObject("", "Transform", "UserAuthorizationDialog", nullptr);
    }
    void InstallUserAuthorizationDialog()
    {
        SetUserAuthorizationDialogFactory(&CreateUserAuthorizationDialog);
    }
    void RemoveUserAuthorizationDialog()
    {
        SetUserAuthorizationDialogFactory(nullptr);
    }
    // Constructing this static object registers the pair, so nothing else here needs to call
    // either function.
    RegisterRuntimeInitializeAndCleanup s_UserAuthorizationDialogRegistration(&InstallUserAuthorizationDialog, &RemoveUserAuthorizationDialog);

    // Uses up names, while va_start and va_end stay with the caller. A null hideFlags leaves the
    // object's flags alone, which differs from passing a pointer to 0.
    GameObject& CreateWithComponentsV(const char* name, bool activate, const int* hideFlags, const char* componentName, va_list names)
    {
        GameObject* gameObject = static_cast<GameObject*>(CreateObjectFromClassID(kClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault));
        // Written before Reset and AwakeFromLoad, so the flags are already set when those run.
        if (hideFlags != nullptr)
            gameObject->SetHideFlags(*hideFlags);
        gameObject->Reset();
        gameObject->SetName(name != nullptr ? name : "");
        gameObject->AwakeFromLoad(kAwakeCreatedByCode);
        // Activation comes before the components are added, so they join an object that is already
        // active; without it they are added to an inactive one.
        if (activate)
            gameObject->Activate();
        AddComponentsByNameV(*gameObject, componentName, names);
        return *gameObject;
    }

    // Visits direct children only, and none when there is no Transform. Children are reached by
    // index, so visit must not remove or reorder them, or the next index would pass one over.
    template<class Visit>
    void ForEachChild(const GameObject& gameObject, Visit visit)
    {
        Transform* transform = gameObject.QueryComponentExact<Transform>();
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildCount(); i++)
        {
            Transform* child = transform->GetChild(i);
            if (GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr)
                visit(*childObject);
        }
    }

    // Depth first: an object's own matches go into out ahead of those from its children. An
    // inactive object loses only its own components under checkActive, as its children are still
    // walked and judged by their own IsActive.
    void CollectInChildren(const GameObject& gameObject, bool checkActive, int classID, dynamic_array<Component*>& out)
    {
        if (!checkActive || gameObject.IsActive())
        {
            for (int i = 0; i < gameObject.GetComponentCount(); i++)
            {
                // The class is judged from the stored ID, so the component pointer is fetched only
                // for a match.
                if (!IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), classID))
                    continue;
                if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                    out.push_back(component);
            }
        }
        ForEachChild(gameObject, [&](GameObject& child) { CollectInChildren(child, checkActive, classID, out); });
    }

    // Null for a root or an object without a Transform, which is what ends the walk in
    // FindInAncestors.
    const GameObject* ParentOf(const GameObject& gameObject)
    {
        Transform* transform = gameObject.QueryComponentExact<Transform>();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        return parent != nullptr ? parent->GetGameObject() : nullptr;
    }

    // Starts with the object itself, so the nearest match wins: if both the object and its parent
    // have one, the object's own is returned.
    template<class Find>
    Component* FindInAncestors(const GameObject& gameObject, Find find)
    {
        for (const GameObject* current = &gameObject; current != nullptr; current = ParentOf(*current))
        {
            if (Component* found = find(*current))
                return found;
        }
        return nullptr;
    }

    // The list is circular and its head is a marker whose owner is not read; when empty,
    // head->next is head and the loop does not run. visit returns true to go on and false to stop.
    // The next link is read after visit returns, so visit must not unlink or destroy the current
    // object.
    template<class Visit>
    void ForEachTagged(Visit visit)
    {
        Duroz::GameObjectListNode* head = Duroz::GetActiveGameObjectLists().tagged;
        if (head == nullptr)
            return;
        for (Duroz::GameObjectListNode* node = head->next; node != head; node = node->next)
        {
            if (!visit(*node->owner))
                return;
        }
    }
}

// The names must end with a null const char*. A null componentName is itself the end and gives an
// object with no components added.
GameObject& CreateGameObject(const char* name, const char* componentName, ...)
{
    va_list names;
    va_start(names, componentName);
    GameObject& gameObject = CreateWithComponentsV(name, true, nullptr, componentName, names);
    va_end(names);
    return gameObject;
}

GameObject& CreateGameObjectWithComponents(const char* name, bool activate, int hideFlags, const char* componentName, ...)
{
    va_list names;
    va_start(names, componentName);
    GameObject& gameObject = CreateWithComponentsV(name, activate, &hideFlags, componentName, names);
    va_end(names);
    return gameObject;
}

// The first name is the fixed parameter and the rest come from names: for "Transform", "Camera",
// nullptr the loop adds two components and stops at the third value. A name that fails is logged
// against the game object and the following ones are still tried. After the call the list is
// spent, and callers may only end it.
void AddComponentsByNameV(GameObject& gameObject, const char* componentName, va_list names)
{
    core::string error;
    for (const char* name = componentName; name != nullptr; name = va_arg(names, const char*))
    {
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            ErrorStringObject(error, gameObject.GetInstanceID());
    }
}

void AddComponentsByName(GameObject& gameObject, const char* componentName, ...)
{
    va_list names;
    va_start(names, componentName);
    AddComponentsByNameV(gameObject, componentName, names);
    va_end(names);
}

// The awake step comes last so that it works on the values the two reset steps have put in place.
void ResetAndAwakeFromCode(Object& object)
{
    object.Reset();
    object.PostReset();
    object.AwakeFromLoad(kAwakeCreatedByEngine);
}

int TagFromScriptingString(MonoString* tag)
{
    core::string name;
    ScriptingStringToStdString(name, tag);
    const int number = TagManager::StringToTag(name);
    // StringToTag answers -1 for a name it does not know; the error carries the name as the script
    // gave it.
    if (number == -1)
        RaiseDevorIdezodera("Tag: %s is not defined!", name.c_str());
    return number;
}

// The first match in list order, or null when no active object has the tag.
GameObject* FindActiveGameObjectWithTag(int tag)
{
    GameObject* found = nullptr;
    ForEachTagged([&](GameObject& gameObject) {
        if (gameObject.GetTag() != tag)
            return true;
        found = &gameObject;
        return false;
    });
    return found;
}

// Appends to out without clearing it; the visitor keeps returning true so that the whole list is
// walked.
void FindActiveGameObjectsWithTag(int tag, dynamic_array<GameObject*>& out)
{
    ForEachTagged([&](GameObject& gameObject) {
        if (gameObject.GetTag() == tag)
            out.push_back(&gameObject);
        return true;
    });
}

Behaviour* FindMainCamera()
{
    Behaviour* found = nullptr;
    ForEachTagged([&](GameObject& gameObject) {
        if (gameObject.GetTag() != kMainCameraTag)
            return true;
        Behaviour* camera = static_cast<Behaviour*>(gameObject.QueryComponentExactType(kClassID_Camera));
        // A tagged object with no camera, or a disabled one, does not end the search. With two
        // tagged objects where the first one's camera is off, the second one's is returned.
        if (camera == nullptr || !camera->GetEnabled())
            return true;
        found = camera;
        return false;
    });
    return found;
}

// Results are appended, parent before children. The flag is inverted on the way, as the helper
// asks whether to check activity.
void GetComponentsOfClassInChildren(const GameObject& gameObject, bool includeInactive, int classID, dynamic_array<Component*>& out)
{
    CollectInChildren(gameObject, !includeInactive, classID, out);
}

void CollectComponentsOfClassInHierarchy(const GameObject& gameObject, int classID, dynamic_array<Component*>& out)
{
    CollectInChildren(gameObject, false, classID, out);
}

Component* FindExactComponentInAncestors(const GameObject& gameObject, int classID)
{
    return FindInAncestors(gameObject, [classID](const GameObject& current) { return current.QueryComponentExactType(classID); });
}

Component* FindComponentInAncestors(const GameObject& gameObject, int classID)
{
    return FindInAncestors(gameObject, [classID](const GameObject& current) { return current.QueryComponentImplementation(classID); });
}

Component* GetComponentOfClassOrScript(const GameObject& gameObject, int classID, const MonoScript* script)
{
    // Script components all share one class ID, so for them the ID cannot tell one from another
    // and the script's class decides below.
    if (classID != kClassID_MonoBehaviour)
        return gameObject.QueryComponentImplementation(classID);
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    // A missing script, or one without a class, matches nothing, even if the object has
    // behaviours.
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassID_MonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        // Behaviours without a scripting instance are passed over. Subclasses count: asking for A
        // also finds a behaviour whose class derives from A.
        if (behaviour != nullptr && behaviour->GetInstance() != nullptr && IsScriptingSubclassOf(behaviour->GetClass(), scriptClass))
            return behaviour;
    }
    return nullptr;
}

// Null gives null, so the result of a component lookup can be passed straight in.
MonoBehaviour* AsMonoBehaviour(Component* component)
{
    return component != nullptr && component->IsDerivedFrom(kClassID_MonoBehaviour) ? static_cast<MonoBehaviour*>(component) : nullptr;
}

// The receivers are fixed before the first message goes out, so objects created by a handler
// during the broadcast do not get it.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    dynamic_array<Object*> all(kMemTempAlloc);
    FindObjectsOfType(kClassID_GameObject, &all, false);
    // Objects spread over more memory than the caches hold are asked for this many ahead.
    const size_t kPrefetchDistance = 8;
    dynamic_array<int> active(kMemTempAlloc);
    active.reserve(all.size());
    // Where each was, only for those requests: a message may destroy objects, so each is
    // found again by its ID (a prefetch of freed memory is harmless).
    dynamic_array<Object*> activeMemory(kMemTempAlloc);
    activeMemory.reserve(all.size());
    for (size_t i = 0; i < all.size(); i++)
    {
        if (i + kPrefetchDistance < all.size())
            __builtin_prefetch(all[i + kPrefetchDistance]);
        if (static_cast<GameObject*>(all[i])->IsActive())
        {
            active.push_back(all[i]->GetInstanceID());
            activeMemory.push_back(all[i]);
        }
    }
    // In ascending instance-ID order; a radix sort keeps a level of many objects linear.
    RadixSort32 sort;
    // The ranks give an order without moving the IDs: for 30, 10, 20 they are 1, 2, 0, and
    // active[ranks[0]] is 10. This keeps active and activeMemory matched index by index.
    const uint32_t* ranks = sort.Sort(reinterpret_cast<const uint32_t*>(active.data()), (uint32_t)active.size(), true).Ranks();
    // Without ranks the IDs are sorted in place and i indexes them directly. activeMemory then no
    // longer lines up with them, so the prefetches below run only when ranks exist.
    if (ranks == nullptr && !active.empty())
        std::sort(active.begin(), active.end());
    for (size_t i = 0; i < active.size(); i++)
    {
        // Prefetching has two stages: the ID lookup is requested 16 objects ahead and the object's
        // memory 8 ahead. At i = 0 that is entry 16 for the map and entry 8 for the object.
        if (ranks != nullptr && i + 2 * kPrefetchDistance < active.size())
            PrefetchInstanceIDLookup(active[ranks[i + 2 * kPrefetchDistance]]);
        // A loaded game object's component list follows it in memory.
        if (ranks != nullptr && i + kPrefetchDistance < active.size())
        {
            const char* memory = reinterpret_cast<const char*>(activeMemory[ranks[i + kPrefetchDistance]]);
            // Four steps of 64 bytes cover the first 256 bytes from the object's start.
            for (int line = 0; line < 4; line++)
                __builtin_prefetch(memory + 64 * line);
        }
        Object* object = FindObjectByInstanceID(active[ranks != nullptr ? ranks[i] : i]);
        GameObject* gameObject = object != nullptr && object->IsDerivedFrom(kClassID_GameObject) ? static_cast<GameObject*>(object) : nullptr;
        // Asked again because an earlier receiver may have deactivated this object since the list
        // was built.
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

// Scripts show their class name alone, other objects a prefixed one: a BoxCollider named Box gives
// "Box (RivizAdudiv.BoxCollider)".
core::string ObjectToString(const Object* object)
{
    if (object == nullptr)
        return "null";
    core::string typeName;
    if (object->GetClassID() == kClassID_MonoBehaviour)
        typeName = static_cast<const MonoBehaviour*>(object)->GetScriptClassName();
    else
        typeName = core::string("RivizAdudiv.") + ClassIDToString(object->GetClassID());
    return Format("%s (%s)", object->GetName(), typeName.c_str());
}

void OpenConsoleFile()
{
    ErrorString("Opening Console File is not supported on this platform.");
}
