// Methods by (class, name, search flags), searched through base classes, and runtime method to
// record. Each answer, a null one included, is asked of the factory once and kept until Clear.
#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/ScriptingClassCache.h"
#include "Runtime/Mono/Host/ScriptingMethodFactory.h"

using ScriptingMethodVector = std::vector<ScriptingMethod*, stl_allocator<ScriptingMethod*, kMemScriptManager>>;

class ScriptingMethodCache
{
public:
    // One lock guards this cache and the class cache together.
    ScriptingMethodCache(IScriptingMethodFactory& factory, ScriptingClassCache& classes, Mutex& lock);
    ~ScriptingMethodCache();

    ScriptingMethod* GetMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName, int flags);
    // A method found only on a base class is cached under that class and under this one. A
    // lookup whose flags reject the cached answer asks the runtime again and stores nothing.
    ScriptingMethod* GetMethod(MonoClass* klass, const char* methodName, int flags);
    ScriptingMethod* GetScriptingMethod(MonoMethod* method);
    // The class's own methods in the runtime's order, then (unless flag 8) its bases' up to the root.
    void GetMethods(MonoClass* klass, ScriptingMethodVector& out, int flags);
    // Releases every record through the factory.
    void Clear();
    // Moves on whenever any cache releases records: an answer kept outside a cache holds while
    // this has not moved.
    static unsigned GetReleaseGeneration() { return s_ReleaseGeneration.load(std::memory_order_acquire); }

private:
    ScriptingMethod* GetMethodLocked(MonoClass* klass, const char* methodName, int flags);
    // One record per runtime method: a record the factory made for a method that already has
    // one is released in favour of the known one.
    ScriptingMethod* AdoptRecord(ScriptingMethod* produced);

    using NameMap = std::map<core::string, ScriptingMethod*, std::less<>, stl_allocator<std::pair<const core::string, ScriptingMethod*>, kMemScriptManager>>;
    using ByClassMap = std::map<MonoClass*, NameMap, std::less<MonoClass*>, stl_allocator<std::pair<MonoClass* const, NameMap>, kMemScriptManager>>;
    using ByMethodMap = std::map<MonoMethod*, ScriptingMethod*, std::less<MonoMethod*>, stl_allocator<std::pair<MonoMethod* const, ScriptingMethod*>, kMemScriptManager>>;

    static std::atomic<unsigned> s_ReleaseGeneration;
    IScriptingMethodFactory& m_Factory;
    ScriptingClassCache& m_Classes;
    Mutex& m_Lock;
    ByClassMap m_ByName;
    ByMethodMap m_ByMethod;
};

// The last answer of a caller on one thread that asks for one name of one class again and
// again, taken without the cache's lock. Found answers only: a missing method is asked again.
struct ScriptingMethodMemo
{
    enum
    {
        kNameCapacity = 64
    };
    MonoClass* klass = nullptr;
    int flags = 0;
    unsigned generation = 0;
    ScriptingMethod* method = nullptr;
    char name[kNameCapacity] = {};

    ScriptingMethod* Find(MonoClass* asked, const char* methodName, int askedFlags) const
    {
        if (method == nullptr || asked != klass || askedFlags != flags || generation != ScriptingMethodCache::GetReleaseGeneration())
            return nullptr;
        // Names are short: a loop here costs less than the library's call.
        for (size_t i = 0; i < kNameCapacity; i++)
        {
            if (name[i] != methodName[i])
                return nullptr;
            if (name[i] == '\0')
                return method;
        }
        return nullptr;
    }

    void Keep(MonoClass* asked, const char* methodName, int askedFlags, ScriptingMethod* found, unsigned askedGeneration)
    {
        const size_t length = strlen(methodName);
        method = nullptr;
        if (found == nullptr || length >= kNameCapacity)
            return;
        memcpy(name, methodName, length + 1);
        klass = asked;
        flags = askedFlags;
        generation = askedGeneration;
        method = found;
    }
};
