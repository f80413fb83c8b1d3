/*
 * Hands the object layer the three functions it uses on managed wrappers (make a handle, free a
 * handle, set the native pointer), and withdraws them by storing nulls.
 */
#include "Runtime/Mono/Host/ScriptingObjectCallbacks.h"

#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
    void SetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject) { SetCachedPtrOnScriptingWrapper(wrapper, nativeObject); }
}

void InstallScriptingObjectCallbacks()
{
    SetScriptingObjectCallbacks(ScriptingObjectCallbacks{ &CreateScriptingGCHandle, &FreeScriptingGCHandle, &SetCachedPtr });
}

void RemoveScriptingObjectCallbacks()
{
    SetScriptingObjectCallbacks(ScriptingObjectCallbacks{ nullptr, nullptr, nullptr });
}
