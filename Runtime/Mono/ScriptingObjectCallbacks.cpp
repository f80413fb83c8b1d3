// The object model declares its own incomplete managed object type, which cannot meet the
// runtime's headers in one file; this file sees only the object model and passes the pointers
// on untyped.
#include "Runtime/Mono/ScriptingObjectCallbacks.h"

#include "Runtime/Objects/BaseObject.h"

// Defined beside the typed forms in ScriptingUtility.cpp.
uint32_t CreateScriptingGCHandleUntyped(void* object);
void FreeScriptingGCHandleUntyped(uint32_t handle);
void SetCachedPtrOnScriptingWrapperUntyped(void* wrapper, void* nativeObject);

namespace
{
    uint32_t CreateHandle(ScriptingObjectPtr object) { return CreateScriptingGCHandleUntyped(object); }
    void FreeHandle(uint32_t handle) { FreeScriptingGCHandleUntyped(handle); }
    void SetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject) { SetCachedPtrOnScriptingWrapperUntyped(wrapper, nativeObject); }
}

void InstallScriptingObjectCallbacks()
{
    SetScriptingObjectCallbacks(ScriptingObjectCallbacks{ &CreateHandle, &FreeHandle, &SetCachedPtr });
}

void RemoveScriptingObjectCallbacks()
{
    SetScriptingObjectCallbacks(ScriptingObjectCallbacks{ nullptr, nullptr, nullptr });
}
