/*
 * Answers asset bundles through two installed function pointers: one looks up the properties hash
 * of a script by its names, the other tests an object's managed wrapper against a class. Removing
 * the hooks sets both pointers to null.
 */
#include "Runtime/Mono/Host/ScriptingAssetBundleHooks.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/AssetBundle.h"

namespace
{
    bool ManagedObjectIsOfClass(Object& object, MonoClass* klass)
    {
        // An object without a wrapper matches no class; the null test comes first because the
        // class is read from the wrapper.
        MonoObject* wrapper = GetScriptingObject(&object);
        return wrapper != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(wrapper), klass);
    }
}

bool FindLoadedScriptHash(const core::string& className, const core::string& nameSpace,
                          const core::string& assemblyName, uint32_t& hash)
{
    MonoScript* script = FindRuntimeScript(className, nameSpace, assemblyName);
    if (script == nullptr)
        return false;
    hash = script->GetPropertiesHash();
    return true;
}

void InstallAssetBundleScriptingHooks()
{
    SetAssetBundleScriptHashLookup(&FindLoadedScriptHash);
    SetAssetBundleScriptingClassMatch(&ManagedObjectIsOfClass);
}

void RemoveAssetBundleScriptingHooks()
{
    SetAssetBundleScriptHashLookup(nullptr);
    SetAssetBundleScriptingClassMatch(nullptr);
}
