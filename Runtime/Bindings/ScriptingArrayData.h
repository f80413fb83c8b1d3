// Small helpers the internal-call groups share: a class of the runtime's common-class record,
// and the first element of a managed array of plain values.
#pragma once

#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

// Null before the runtime has its classes.
inline MonoClass* CommonScriptingClass(MonoClass* CommonScriptingClasses::*member)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
}

// Null for a null or empty array.
template<class T>
T* ScriptingArrayData(MonoArray* array)
{
    return array != nullptr && GetScriptingArrayLength(array) > 0 ? reinterpret_cast<T*>(ScriptingArrayElementAddressSized(array, sizeof(T), 0)) : nullptr;
}
