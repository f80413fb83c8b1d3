// Managed engine objects to native ones, the same way for `this` and for arguments: a null
// reference or instance ID 0 gives null; the cached pointer is taken when set, else the
// instance ID is resolved (an object of a loaded file is read again; a run-time object, whose ID
// is negative, never comes back; a behaviour's old instance names no behaviour); either way the object counts only when its class is T's or
// derives from it. The raising form sets a pending NullReferenceException with an empty message
// on null; the caller returns at once.
#pragma once

#include <initializer_list>

#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

template<class T>
T* ScriptingObjectToObject(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    const int instanceID = GetInstanceIDFromScriptingWrapper(wrapper);
    if (instanceID == 0)
        return nullptr;
    Object* object = static_cast<Object*>(GetCachedPtrFromScriptingWrapper(wrapper));
    if (object == nullptr)
    {
        object = ResolveInstanceID(instanceID);
        // A behaviour's instance is never attached again once the behaviour let it go.
        if (object != nullptr && object->GetClassID() == kClassID_MonoBehaviour)
            return nullptr;
    }
    if (object == nullptr)
        return nullptr;
    // The exact class, the commonest case, needs no derivation table.
    return object->GetClassID() == T::kClassID || object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// ScriptingObjectToObject where the wrapper's cached pointer answers, for calls entered raw:
// null where the whole conversion would have to resolve the instance ID (which can load).
template<class T>
T* BoundScriptingObjectToObject(MonoObject* wrapper)
{
    if (wrapper == nullptr || GetInstanceIDFromScriptingWrapper(wrapper) == 0)
        return nullptr;
    Object* object = static_cast<Object*>(GetCachedPtrFromScriptingWrapper(wrapper));
    if (object == nullptr)
        return nullptr;
    return object->GetClassID() == T::kClassID || object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

template<class T>
T* ScriptingObjectToObjectOrRaise(MonoObject* wrapper)
{
    T* object = ScriptingObjectToObject<T>(wrapper);
    if (object == nullptr)
        RaiseNullExceptionNoMessage();
    return object;
}

// Arguments that may not be null (a reference, or the address of a ref or out value): for the
// first null one an ArgumentNullException naming its parameter is set pending and false answered;
// the caller returns at once, before any state changed.
struct ScriptingRequiredArgument
{
    const void* value;
    const char* name;
};

bool ScriptingArgumentsPresentOrRaise(std::initializer_list<ScriptingRequiredArgument> arguments);
