// The loaded assembly images and the class and method caches over them, with the lookups of a
// class by name for the whole engine. The scripting manager will own these tables; until it
// exists the runtime host keeps one set for the process (GetScriptingLookup).
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/ScriptingClassCache.h"
#include "Runtime/Mono/ScriptingMethodCache.h"
#include "Runtime/Mono/ScriptingMethodFactory.h"
#include "Runtime/Mono/ScriptingTypeProvider.h"

extern const char* const kEngineAssemblyName;  // "RivizAdudiv.dll"
extern const char* const kEngineNameSpace;     // "RivizAdudiv"

typedef std::vector<core::string, stl_allocator<core::string, kMemScriptManager> > ScriptingAssemblyNames;

class ScriptingLookup : public IScriptingTypeProvider
{
public:
    ScriptingLookup();
    ~ScriptingLookup() override;

    // Index = position in the assembly list; index 0 is the engine assembly. Setting image 0
    // also reads the layout of the engine's object wrapper from it.
    void SetAssemblyNames(const ScriptingAssemblyNames& names);
    const ScriptingAssemblyNames& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyImage(int index, MonoImage* image);
    MonoImage* GetAssemblyImage(int index) const;
    int GetAssemblyIndexFromAssemblyName(const char* assemblyName) const;
    int GetAssemblyIndexFromImage(MonoImage* image) const;

    // The core library first, then the loaded images in index order.
    MonoClass* FindClassByName(const char* nameSpace, const char* className) const;
    MonoClass* FindClassInAssembly(const char* assemblyName, const char* nameSpace, const char* className) const;
    // Namespace "RivizAdudiv" of image 0; a missing class is logged unless optional.
    MonoClass* FindEngineClass(const char* className, bool optional) const;

    // Empties both caches (before assemblies are loaded again).
    void ClearCaches();

    ScriptingClassCache& GetClassCache() { return m_ClassCache; }
    ScriptingMethodCache& GetMethodCache() { return m_MethodCache; }
    // Handed to other method caches, such as the tests' counting ones.
    IScriptingMethodFactory& GetMethodFactory() { return m_MethodFactory; }
    Mutex& GetCacheLock() { return m_CacheLock; }

    // IScriptingTypeProvider: the assembly name does not steer the search.
    MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) override;
    MonoClass* Produce(MonoClass* klass) override { return klass; }
    void Release(MonoClass*) override {}

private:
    typedef std::vector<MonoImage*, stl_allocator<MonoImage*, kMemScriptManager> > ImageVector;

    Mutex m_CacheLock;
    ScriptingMethodFactory_Mono m_MethodFactory;
    ScriptingClassCache m_ClassCache;
    ScriptingMethodCache m_MethodCache;
    ImageVector m_AssemblyImages;
    ScriptingAssemblyNames m_AssemblyNames;
};

// Null before the runtime starts and after it stops.
ScriptingLookup* GetScriptingLookup();
void SetScriptingLookup(ScriptingLookup* lookup);

// Through the process's caches; a miss logs "Unable to find type [%s]%s.%s" or "Unable to find
// method %s in [%s]%s.%s".
MonoClass* RequireScriptingClass(const char* assemblyName, const char* nameSpace, const char* className);
ScriptingMethod* RequireScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
// A static method of an engine class ("RivizAdudiv.dll", "RivizAdudiv"), without a log on a miss.
ScriptingMethod* FindEngineScriptingMethod(const char* className, const char* methodName);
