// The runtime-independent part of the scripting manager: the tables that the whole scripting
// bridge reads (known scripts, the engine's managed classes, the class-ID tables, the shared
// script-class entries) and the class and method caches that fill them.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/ScriptingClassCache.h"
#include "Runtime/Mono/Host/ScriptingMethodCache.h"
#include "Runtime/Mono/Host/ScriptingMethodFactory.h"
#include "Runtime/Mono/Host/ScriptingTypeProvider.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class MonoScriptCache;

using ScriptingClassVector = std::vector<MonoClass*, stl_allocator<MonoClass*, kMemScriptManager>>;

class ScriptingManager : public GlobalGameManager
{
public:
    // Takes ownership of the factory; the type provider is borrowed. Puts the manager into
    // manager slot 5.
    ScriptingManager(MemoryLabel label, CreationMode mode, IScriptingTypeProvider* typeProvider, IScriptingMethodFactory* methodFactory);
    ~ScriptingManager() override;

    // Engine class ID to managed class (the nearest engine base class that has one), and the
    // reverse for the classes that carry their engine class's own name.
    virtual void RebuildClassIDTables();
    // Through the loaded assemblies; the assembly name is the implementation's business.
    virtual MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) = 0;

    // The caller passes a valid class ID; null before the first rebuild.
    MonoClass* ClassIDToScriptingClass(int classID) const;
    // -1 unless the class is the managed class of an engine class under its own name.
    int ClassIDFromScriptingClass(MonoClass* klass) const;
    const ScriptingClassVector& GetClassIDTable() const { return m_ClassIDToClass; }

    MonoScriptCache* FindScriptCache(int32_t hash);
    // The entry under the hash with one more reference for the caller, in one step under the
    // map's lock, so a last release on another thread cannot free it in between; null when none.
    MonoScriptCache* AcquireScriptCache(int32_t hash);
    // Drops one reference of the entry; when only the map's would remain and the map holds this
    // entry, erases it and drops that one too, all under the map's lock. True when no reference
    // is left: the caller destroys the entry.
    bool DropScriptCacheReference(MonoScriptCache* entry);
    // Keeps the first entry registered under a hash.
    void RegisterScriptCache(MonoScriptCache* entry);
    // Lets go of the map's reference when nobody else holds the entry; with an entry given, only
    // when the map still holds that one (a forgotten entry must not release its successor).
    void ReleaseScriptCache(int32_t hash, const MonoScriptCache* entry = nullptr);
    // Takes every entry out of the map and lets go of the map's references, for when their method
    // records are gone: holders keep theirs until they let go, and the next lookup builds anew.
    void ForgetScriptCaches();

    // A new object of the class, no constructor run; null for null.
    MonoObject* InstantiateClass(MonoClass* klass);

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    ScriptingClassCache& GetScriptingClassCache() { return *m_ClassCache; }
    ScriptingMethodCache& GetScriptingMethodCache() { return *m_MethodCache; }
    IScriptingMethodFactory& GetMethodFactory() { return *m_MethodFactory; }
    // Guards both caches: the loading thread may fill entries while the main thread reads.
    Mutex& GetCacheLock() { return m_CacheLock; }

    // The known scripts in ascending instance-ID order. The references stay unresolved words:
    // resolve a copy, never an element, or the order would read a pointer.
    struct ScriptReferenceLess
    {
        bool operator()(const PPtr<MonoScript>& a, const PPtr<MonoScript>& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
    };
    using ScriptSet = std::set<PPtr<MonoScript>, ScriptReferenceLess, stl_allocator<PPtr<MonoScript>, kMemScriptManager>>;
    ScriptSet& GetScripts() { return m_Scripts; }

protected:
    // Empties both tables (a failed engine-assembly load leaves them so).
    void ClearClassIDTables();

private:
    using ClassAndID = std::pair<MonoClass*, int>;
    using ClassToClassIDTable = std::vector<ClassAndID, stl_allocator<ClassAndID, kMemScriptManager>>;
    using ScriptCacheMap = std::map<int32_t, MonoScriptCache*, std::less<int32_t>, stl_allocator<std::pair<const int32_t, MonoScriptCache*>, kMemScriptManager>>;

    ScriptSet m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    ScriptingClassVector m_ClassIDToClass;
    ScriptCacheMap m_ScriptCaches;
    ClassToClassIDTable m_ClassToClassID;
    Mutex m_CacheLock;
    // The loading thread reaches the map through its script reads.
    Mutex m_ScriptCacheLock;
    ScriptingMethodCache* m_MethodCache;
    ScriptingClassCache* m_ClassCache;
    IScriptingTypeProvider* m_TypeProvider;
    IScriptingMethodFactory* m_MethodFactory;
};
