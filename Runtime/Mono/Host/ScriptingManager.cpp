#include "Runtime/Mono/Host/ScriptingManager.h"

#include <algorithm>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingComponentQueries.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    bool ClassLess(const std::pair<MonoClass*, int>& pair, MonoClass* klass)
    {
        return pair.first < klass;
    }
}

ScriptingManager::ScriptingManager(MemoryLabel label, CreationMode mode, IScriptingTypeProvider* typeProvider, IScriptingMethodFactory* methodFactory)
    : GlobalGameManager(label, mode)
    , m_MethodCache(nullptr)
    , m_ClassCache(nullptr)
    , m_TypeProvider(typeProvider)
    , m_MethodFactory(methodFactory)
{
    m_ClassCache = DUROZ_NEW(ScriptingClassCache, kMemScriptManager)(*m_TypeProvider, m_CacheLock);
    m_MethodCache = DUROZ_NEW(ScriptingMethodCache, kMemScriptManager)(*m_MethodFactory, *m_ClassCache, m_CacheLock);
    SetManagerPtrInContext(ManagerContext::kMonoManager, this);
    InstallComponentQueryByScriptingType();
}

ScriptingManager::~ScriptingManager()
{
    // The query stays installed: it asks for the current manager on each call, so one manager's
    // end does not switch it off for another.
    m_ClassCache->Clear();
    DUROZ_DELETE(m_ClassCache, kMemScriptManager);
    // Releases its records through the factory, which must still exist.
    DUROZ_DELETE(m_MethodCache, kMemScriptManager);
    DUROZ_DELETE(m_MethodFactory, kMemScriptManager);
    // The entries of the script-cache map are not released here: their holders outlive the map.
}

void ScriptingManager::RebuildClassIDTables()
{
    dynamic_array<int> classIDs(kMemTempAlloc);
    FindAllDerivedClasses(kClassID_Object, classIDs, false);
    int size = 1;
    for (int classID : classIDs)
        size = std::max(size, classID + 1);

    m_ClassIDToClass.assign(size, nullptr);
    m_ClassToClassID.clear();

    MonoClass* objectClass = m_ClassCache->GetType(kEngineAssemblyName, kEngineNameSpace, "Object");
    for (int classID : classIDs)
    {
        // The managed class of the nearest engine class, along the engine's chain, that has one.
        for (int current = classID;; current = GetSuperClassID(current))
        {
            MonoClass* klass = m_ClassCache->GetType(kEngineAssemblyName, kEngineNameSpace, ClassIDToString(current));
            if (klass != nullptr && IsScriptingSubclassOf(klass, objectClass))
            {
                m_ClassIDToClass[classID] = klass;
                if (current == classID)
                {
                    ClassToClassIDTable::iterator at = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass, ClassLess);
                    if (at != m_ClassToClassID.end() && at->first == klass)
                        at->second = classID;
                    else
                        m_ClassToClassID.insert(at, ClassAndID(klass, classID));
                }
                break;
            }
            if (current == kClassID_Object)
                break;
        }
    }
}

void ScriptingManager::ClearClassIDTables()
{
    m_ClassIDToClass.clear();
    m_ClassToClassID.clear();
}

MonoClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    if (classID < 0 || (size_t)classID >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[classID];
}

int ScriptingManager::ClassIDFromScriptingClass(MonoClass* klass) const
{
    ClassToClassIDTable::const_iterator at = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass, ClassLess);
    if (at != m_ClassToClassID.end() && at->first == klass)
        return at->second;
    return -1;
}

MonoScriptCache* ScriptingManager::FindScriptCache(int32_t hash)
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    ScriptCacheMap::iterator found = m_ScriptCaches.find(hash);
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}

void ScriptingManager::RegisterScriptCache(MonoScriptCache* entry)
{
    if (entry == nullptr)
        return;
    Mutex::AutoLock lock(m_ScriptCacheLock);
    m_ScriptCaches.insert(ScriptCacheMap::value_type(entry->GetHash(), entry));
}

MonoScriptCache* ScriptingManager::AcquireScriptCache(int32_t hash)
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    ScriptCacheMap::iterator found = m_ScriptCaches.find(hash);
    if (found == m_ScriptCaches.end())
        return nullptr;
    found->second->AddReference();
    return found->second;
}

bool ScriptingManager::DropScriptCacheReference(MonoScriptCache* entry)
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    int remaining = entry->DropReference();
    if (remaining == 1)
    {
        ScriptCacheMap::iterator found = m_ScriptCaches.find(entry->GetHash());
        if (found != m_ScriptCaches.end() && found->second == entry)
        {
            m_ScriptCaches.erase(found);
            remaining = entry->DropReference();
        }
    }
    return remaining == 0;
}

void ScriptingManager::ReleaseScriptCache(int32_t hash, const MonoScriptCache* expected)
{
    MonoScriptCache* freed = nullptr;
    {
        Mutex::AutoLock lock(m_ScriptCacheLock);
        ScriptCacheMap::iterator found = m_ScriptCaches.find(hash);
        if (found == m_ScriptCaches.end() || (expected != nullptr && found->second != expected))
            return;
        MonoScriptCache* entry = found->second;
        if (entry->GetReferenceCount() >= 2)
            return;
        // Only the map holds it now.
        m_ScriptCaches.erase(found);
        if (entry->DropReference() == 0)
            freed = entry;
    }
    if (freed != nullptr)
        DUROZ_DELETE(freed, kMemScriptManager);
}

void ScriptingManager::ForgetScriptCaches()
{
    ScriptCacheMap forgotten;
    {
        Mutex::AutoLock lock(m_ScriptCacheLock);
        forgotten.swap(m_ScriptCaches);
    }
    // Released outside the lock: the last release of an entry reaches back into the map.
    for (ScriptCacheMap::value_type& entry : forgotten)
        entry.second->Release();
}

MonoObject* ScriptingManager::InstantiateClass(MonoClass* klass)
{
    return InstantiateScriptingObject(klass);
}
