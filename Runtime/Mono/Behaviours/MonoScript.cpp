#include "Runtime/Mono/Behaviours/MonoScript.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MonoScript)

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text of a script asset is not stored.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    if (transfer.IsRemapPPtrTransfer())
        return;
    // Meta flag 16 and 1 are what stored files carry for these fields.
    TRANSFER_WITH_META(m_ExecutionOrder, 16);
    TRANSFER_WITH_META(m_PropertiesHash, 16);
    TRANSFER_WITH_META(m_ClassName, 16);
    TRANSFER_WITH_META(m_Namespace, 16);
    TRANSFER_WITH_META(m_AssemblyName, 16);
    TRANSFER_WITH_META(m_IsEditorScript, kHideInEditorMask);
}

DUROZ_IMPLEMENT_SERIALIZE(MonoScript)

namespace
{
    Mutex& ScriptCacheBuildLock()
    {
        static Mutex lock;
        return lock;
    }
}

MonoScriptCache* AcquireMonoScriptCache(MonoClass* klass, int isEditorScript, Object* scriptObject)
{
    Mutex::AutoLock lock(ScriptCacheBuildLock());
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return nullptr;
    if (MonoScriptCache* existing = manager->AcquireScriptCache(GetScriptClassHash(klass)))
        return existing;
    MonoScriptCache* entry = BuildMonoScriptCache(klass, isEditorScript, scriptObject);
    if (entry != nullptr)
        entry->Retain();
    return entry;
}

MonoScript::MonoScript(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ExecutionOrder(0)
    , m_PropertiesHash(0)
    , m_ScriptCache(nullptr)
    , m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    ReleaseScriptCache();
}

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 2) == 0)
        RebuildCache();
}

void MonoScript::AwakeOnLoadingThread()
{
    RebuildCache();
}

void MonoScript::Initialize(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript)
{
    m_ClassName = className != nullptr ? className : "";
    m_Namespace = nameSpace != nullptr ? nameSpace : "";
    m_AssemblyName = assemblyName != nullptr ? assemblyName : "";
    m_IsEditorScript = isEditorScript;
}

core::string MonoScript::GetFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

MonoClass* GetScriptCacheClass(const MonoScriptCache* cache)
{
    return cache != nullptr ? cache->klass : nullptr;
}

int GetScriptCacheType(const MonoScriptCache* cache)
{
    return cache != nullptr ? cache->scriptType : kScriptTypeNotInitialized;
}

void ReleaseMonoScriptCache(MonoScriptCache*& cache)
{
    if (cache == nullptr)
        return;
    MonoScriptCache* entry = cache;
    cache = nullptr;
    entry->Release();
}

MonoClass* MonoScript::GetClass() const
{
    return GetScriptCacheClass(m_ScriptCache);
}

int MonoScript::GetScriptType() const
{
    return GetScriptCacheType(m_ScriptCache);
}

void MonoScript::RebuildCache()
{
    MonoClass* klass = nullptr;
    MonoManager* manager = GetMonoManager();
    // Without the runtime (or on a thread it does not know) no class can be found.
    if (manager != nullptr && IsScriptingRuntimeInitialized() && IsScriptingThreadAttached())
        klass = manager->FindClassInAssembly(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    AssignClass(klass);
}

void MonoScript::AssignClass(MonoClass* klass)
{
    ReleaseScriptCache();
    m_ScriptCache = AcquireMonoScriptCache(klass, m_IsEditorScript ? 1 : 0, this);
}

void MonoScript::ReleaseScriptCache()
{
    ReleaseMonoScriptCache(m_ScriptCache);
}

MonoScript* CreateMonoScriptForClass(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoScript* script = static_cast<MonoScript*>(CreateObjectFromClassID(kClassID_MonoScript, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    core::string assemblyName = core::string(GetScriptingClassImageName(klass)) + ".dll";
    script->Initialize(GetScriptingClassName(klass), GetScriptingClassNamespace(klass), assemblyName.c_str(), false);
    script->SetPropertiesHash(0);
    RegisterRuntimeScript(script);
    script->AwakeFromLoad(kAwakeCreatedByCode);
    return script;
}

namespace
{
    // The first live script in instance-ID order that matches; dead references are erased on the way.
    template<class Matches>
    MonoScript* FindFirstRuntimeScript(Matches matches)
    {
        MonoManager* manager = GetMonoManager();
        if (manager == nullptr)
            return nullptr;
        MonoManager::ScriptSet& scripts = manager->GetScripts();
        for (MonoManager::ScriptSet::iterator i = scripts.begin(); i != scripts.end();)
        {
            // Resolve a copy: the set orders by the unresolved word's instance ID.
            PPtr<MonoScript> reference = *i;
            MonoScript* script = reference.Resolve();
            if (script == nullptr)
            {
                i = scripts.erase(i);
                continue;
            }
            if (matches(*script))
                return script;
            ++i;
        }
        return nullptr;
    }
}

MonoScript* FindRuntimeScript(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return FindFirstRuntimeScript([klass](const MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* FindRuntimeScript(const core::string& className)
{
    return FindFirstRuntimeScript([&](const MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* FindRuntimeScript(const core::string& className, const core::string& nameSpace, const core::string& assemblyName)
{
    return FindFirstRuntimeScript([&](const MonoScript& script) {
        return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
            script.GetAssemblyName() == assemblyName;
    });
}

void RegisterRuntimeScript(MonoScript* script)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return;
    manager->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(script != nullptr ? script->GetInstanceID() : 0));
}
