// The script asset: it names a behaviour class (assembly, namespace, class name) and the order in
// which the class's behaviours are updated, and holds the class's shared cache entry.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Objects/PlaceholderClasses.h"

class MonoScriptCache;

class MonoScript : public TextAsset
{
    DUROZ_DECLARE_OBJECT_CLASS(MonoScript, TextAsset)
    DUROZ_DECLARE_SERIALIZE()
public:
    MonoScript(MemoryLabel label, CreationMode mode);
    ~MonoScript() override;

    // Rebuilds the cache entry unless the loading thread already did (mode bit 2).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;
    bool HasClassProperty() const override { return true; }

    // The script's class-name query.
    const core::string& GetDeclaredName() const override { return m_ClassName; }

    void Initialize(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript);
    const core::string& GetScriptClassName() const { return m_ClassName; }
    const core::string& GetNameSpace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(uint32_t hash) { m_PropertiesHash = hash; }

    // The class name, with "namespace." in front when there is a namespace.
    core::string GetFullClassName() const;
    // Null without an entry.
    MonoClass* GetClass() const;
    // -1 without an entry.
    int GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Finds the class the three names give and assigns it.
    void RebuildCache();
    // Lets go of the current entry and holds the class's.
    void AssignClass(MonoClass* klass);

private:
    void ReleaseScriptCache();

    int32_t m_ExecutionOrder;
    uint32_t m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
    bool m_IsEditorScript;
};

// Builds (or finds) the class's entry and takes one reference on it, as one step: two threads
// building one class at once must end up sharing one entry. Null without a scripting manager.
MonoScriptCache* AcquireMonoScriptCache(MonoClass* klass, int isEditorScript, Object* scriptObject);
// What a script or a behaviour reads of the entry it holds; null and kScriptTypeNotInitialized
// without one.
MonoClass* GetScriptCacheClass(const MonoScriptCache* cache);
int GetScriptCacheType(const MonoScriptCache* cache);
// Gives the holder's reference back; the holder's pointer is cleared before the release.
void ReleaseMonoScriptCache(MonoScriptCache*& cache);

// A script made at run time for a class that has none, registered with the scripting manager
// and awoken for code. Null for null.
MonoScript* CreateMonoScriptForClass(MonoClass* klass);

// The scripting manager's known scripts: the first live one of the class (dead references are
// pruned), and the registration of a run-time script.
MonoScript* FindRuntimeScript(MonoClass* klass);
// By class name alone, or by all three names (each compared exactly).
MonoScript* FindRuntimeScript(const core::string& className);
MonoScript* FindRuntimeScript(const core::string& className, const core::string& nameSpace, const core::string& assemblyName);
void RegisterRuntimeScript(MonoScript* script);
