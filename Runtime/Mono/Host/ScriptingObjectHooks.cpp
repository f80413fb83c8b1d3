/*
 * Fills the hook table through which engine objects reach their managed side; removal overwrites
 * all three entries with null, so the hooks work again only after another install.
 */
#include "Runtime/Mono/Host/ScriptingObjectHooks.h"

#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
    void SetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject) { SetCachedPtrOnScriptingWrapper(wrapper, nativeObject); }
}

void InstallScriptingObjectHooks()
{
    SetScriptingObjectHooks(ScriptingObjectHooks{ &CreateScriptingGCHandle, &FreeScriptingGCHandle, &SetCachedPtr });
}

void RemoveScriptingObjectHooks()
{
    SetScriptingObjectHooks(ScriptingObjectHooks{ nullptr, nullptr, nullptr });
}
