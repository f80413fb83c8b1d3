// Managed engine objects to native ones: the cached pointer when set, else the instance ID
// resolved and kept only for the class asked for. The raising forms set a pending
// NullReferenceException on null; the caller returns at once.
#pragma once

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
    if (Object* cached = static_cast<Object*>(GetCachedPtrFromScriptingWrapper(wrapper)))
        return cached->IsDerivedFrom(T::kClassID) ? static_cast<T*>(cached) : nullptr;
    const int instanceID = GetInstanceIDFromScriptingWrapper(wrapper);
    if (instanceID == 0)
        return nullptr;
    Object* object = FindObjectByInstanceID(instanceID);
    return object != nullptr && object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

template<class T>
T* ScriptingObjectToObjectOrRaise(MonoObject* wrapper)
{
    T* object = ScriptingObjectToObject<T>(wrapper);
    if (object == nullptr)
        RaiseNullExceptionNoMessage();
    return object;
}
