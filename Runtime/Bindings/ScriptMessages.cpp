/*
 * Finds objects by managed type, finds components by name, and delivers script messages to one
 * game object, its children or its parents. Broadcast and upward sends both build on
 * SendScriptMessage and report whether any receiver had the method. Called scripts may destroy the
 * objects being walked, so the walks keep instance IDs across each call and look the objects up
 * again. The functions in the unnamed namespace do these lookups and decide which objects a search
 * mode lets through.
 */
#include "Runtime/Bindings/ScriptMessages.h"

#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    // Hide flags bit 2: not saved, not found.
    const int kHideFlagDontFind = 4;

    // Applies the search modes from widest to narrowest: kFindAllObjects admits everything,
    // kFindSceneObjects has to pass the whole chain below, and any other mode drops just the
    // hidden objects.
    bool IsIncludedInMode(Object& object, int mode)
    {
        // Flags of 5 contain bit 4 and hide the object; flags of 3 do not.
        if ((object.GetHideFlags() & kHideFlagDontFind) != 0 && mode != kFindAllObjects)
            return false;
        if (mode != kFindSceneObjects)
            return true;
        if (object.IsPersistent())
            return false;
        if (object.IsDerivedFrom(kClassID_GameObject))
            return static_cast<Duroz::GameObject&>(object).IsActive();
        // What is neither a game object nor a component has no active state to ask for, so being
        // non-persistent is enough.
        if (!object.IsDerivedFrom(kClassID_Component))
            return true;
        // Must come before the game object test below, which would refuse a scriptable object that
        // has no game object.
        if (object.IsDerivedFrom(kClassID_MonoBehaviour) && static_cast<MonoBehaviour&>(object).GetScriptType() == kScriptTypeScriptableObjectDerived)
            return true;
        Duroz::GameObject* gameObject = static_cast<Duroz::Component&>(object).GetGameObject();
        // Looks at the game object's state alone; a disabled component on an active object is
        // still included.
        return gameObject != nullptr && gameObject->IsActive();
    }

    // Doubles as the test for whether an object is still alive after a script has run. The class
    // is checked before the downcast, so an ID of another kind gives null.
    Duroz::GameObject* FindGameObject(int instanceID)
    {
        Object* object = FindObjectByInstanceID(instanceID);
        return object != nullptr && object->IsDerivedFrom(kClassID_GameObject) ? static_cast<Duroz::GameObject*>(object) : nullptr;
    }

    Transform* FindTransform(int instanceID)
    {
        Object* object = FindObjectByInstanceID(instanceID);
        return object != nullptr && object->IsDerivedFrom(kClassID_Transform) ? static_cast<Transform*>(object) : nullptr;
    }

    // Null when the object is gone or has no transform, so callers can use it straight after a
    // message.
    Transform* TransformOf(int gameObjectID)
    {
        Duroz::GameObject* gameObject = FindGameObject(gameObjectID);
        return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    }
}

// Returns an array typed to the requested class. An unusable type logs an error and gives null,
// while a valid type without matches gives an empty array.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode)
{
    MonoClass* klass = type != nullptr ? GetScriptingClassFromType(type) : nullptr;
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = GetClassIDFromScriptingClass(klass);
    if (classID < 0)
    {
        ErrorString(core::string("FindAllObjectsOfType: The type has to be derived from RivizAdudiv.Object. Type is ") + GetScriptingClassName(klass) + ".");
        return nullptr;
    }
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    FindObjectIDsOfType(classID, &instanceIDs, false);
    // Sorting by instance ID gives the result a fixed order, independent of how the search
    // collected the IDs.
    std::sort(instanceIDs.begin(), instanceIDs.end());

    dynamic_array<MonoObject*> found(kMemTempAlloc);
    for (int instanceID : instanceIDs)
    {
        Object* object = FindObjectByInstanceID(instanceID);
        if (object == nullptr || !IsIncludedInMode(*object, mode))
            continue;
        MonoObject* wrapper = GetScriptingObject(object);
        if (wrapper == nullptr)
            continue;
        // All script classes share the native MonoBehaviour class, so a search for one script also
        // collects behaviours of the others; the managed class has to decide. Cubemaps get the
        // same check.
        if (object->IsDerivedFrom(kClassID_MonoBehaviour) || object->IsDerivedFrom(kClassID_Cubemap))
        {
            MonoClass* wrapperClass = GetScriptingObjectClass(wrapper);
            if (wrapperClass != klass && !IsScriptingSubclassOf(wrapperClass, klass))
                continue;
        }
        found.push_back(wrapper);
    }
    // Allocated after filtering, so the length is exact: five IDs of which two are refused give
    // three elements and no null gaps.
    MonoArray* result = CreateScriptingArray(klass, found.size());
    for (size_t i = 0; i < found.size(); i++)
        ScriptingArraySetObject(result, i, found[i]);
    return result;
}

// Resolves the name in three steps: a native component class, then a script known to the runtime,
// then the class name of a behaviour already attached.
MonoObject* GetComponentByName(Duroz::GameObject& gameObject, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const int classID = StringToClassID(name);
    // A native component name settles the search even when the object lacks that component;
    // scripts of the same name are not tried.
    if (classID >= 0 && IsDerivedFrom(classID, kClassID_Component))
        return GetScriptingObject(gameObject.QueryComponentImplementation(classID));

    MonoScript* script = FindRuntimeScript(core::string(name));
    MonoClass* klass = script != nullptr ? script->GetClass() : nullptr;
    if (script == nullptr)
    {
        // Without this an empty name would match any behaviour whose script class name is empty.
        if (*name == '\0')
            return nullptr;
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
        {
            if (!IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kClassID_MonoBehaviour))
                continue;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
            // The loop runs on after a match, so the last behaviour with this name supplies the
            // class.
            if (behaviour != nullptr && behaviour->GetScriptClassName() == name)
                klass = behaviour->GetClass();
        }
    }
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (!IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kClassID_MonoBehaviour))
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
            continue;
        MonoClass* instanceClass = GetScriptingObjectClass(instance);
        // Takes the first attached instance in component order; a subclass counts too, so asking
        // for a base script can return a derived one.
        if (instanceClass == klass || IsScriptingSubclassOf(instanceClass, klass))
            return instance;
    }
    return nullptr;
}

// Calls the method on every behaviour of the object that has it, and tells whether there was one.
// An inactive object receives nothing. The unnamed last parameter is not used.
bool SendScriptMessage(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument, int)
{
    if (methodName == nullptr || !gameObject.IsActive())
        return false;
    // Read before any script runs, because the reference itself can no longer be asked once the
    // object is destroyed.
    const int gameObjectID = gameObject.GetInstanceID();
    bool found = false;
    // A called method may add or remove components: the list is read again each time.
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassID_MonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethod* method = behaviour->FindMethod(methodName);
        if (method == nullptr)
            continue;
        behaviour->InvokeMethodOrCoroutine(method, argument);
        found = true;
        // If the receiver destroyed its own game object, the loop condition would read freed
        // memory, so the walk ends here with the message counted as delivered.
        if (FindGameObject(gameObjectID) == nullptr)
            return true;
    }
    return found;
}

// Goes depth first, each object before its children. An inactive object gets no message itself,
// but its children are still visited.
bool BroadcastScriptMessage(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument, int options)
{
    const int gameObjectID = gameObject.GetInstanceID();
    bool found = SendScriptMessage(gameObject, methodName, argument, options);
    Transform* transform = TransformOf(gameObjectID);
    if (transform == nullptr)
        return found;
    const int transformID = transform->GetInstanceID();
    // A receiver may destroy any object of the walk: the transform is found again each time.
    for (int i = 0;; i++)
    {
        transform = FindTransform(transformID);
        // The child count is read on every pass, since a receiver may have added or removed
        // children.
        if (transform == nullptr || i >= transform->GetChildCount())
            break;
        Transform* child = transform->GetChild(i);
        Duroz::GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
        // The call stands left of || on purpose: the other way round, the first hit would
        // short-circuit the rest and later children would get no message.
        if (childObject != nullptr)
            found = BroadcastScriptMessage(*childObject, methodName, argument, options) || found;
    }
    return found;
}

// Starts at the object itself and climbs to the root. If the first message destroys the object,
// TransformOf gives null and the climb does not begin.
bool SendScriptMessageUpwards(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument, int options)
{
    const int gameObjectID = gameObject.GetInstanceID();
    bool found = SendScriptMessage(gameObject, methodName, argument, options);
    Transform* transform = TransformOf(gameObjectID);
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    while (parent != nullptr)
    {
        const int parentID = parent->GetInstanceID();
        if (Duroz::GameObject* parentObject = parent->GetGameObject())
            found = SendScriptMessage(*parentObject, methodName, argument, options) || found;
        // The next parent is read after the message, so a receiver that moves the object changes
        // the route, and one that destroys it ends the climb.
        parent = FindTransform(parentID);
        parent = parent != nullptr ? parent->GetParent() : nullptr;
    }
    return found;
}
