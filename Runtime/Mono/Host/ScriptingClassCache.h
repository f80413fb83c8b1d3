// Classes by (assembly name, qualified name) and by runtime class, each asked of the type
// provider once; misses are kept as null until the next Clear.
#pragma once

#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/ScriptingTypeProvider.h"

class ScriptingClassCache
{
public:
    // The lock is shared with the method cache: the loading thread fills entries while the
    // main thread reads them.
    ScriptingClassCache(IScriptingTypeProvider& provider, Mutex& lock);

    // The assembly name is part of the key but does not steer the search. No log on a miss.
    MonoClass* GetType(const char* assemblyName, const char* nameSpace, const char* className);
    MonoClass* GetClass(MonoClass* klass);
    void Clear();

private:
    struct NameKey
    {
        core::string assemblyName;
        // The namespace, a '.' when it is not empty, and the class name.
        core::string qualifiedName;
    };
    struct NameProbe
    {
        const char* assemblyName;
        const char* nameSpace;
        const char* className;
    };
    // Byte-wise order; a probe is compared without building its qualified name.
    struct NameKeyLess
    {
        using is_transparent = void;
        bool operator()(const NameKey& a, const NameKey& b) const;
        bool operator()(const NameKey& a, const NameProbe& b) const;
        bool operator()(const NameProbe& a, const NameKey& b) const;
    };

    using ByNameMap = std::map<NameKey, MonoClass*, NameKeyLess, stl_allocator<std::pair<const NameKey, MonoClass*>, kMemScriptManager>>;
    using ByClassMap = std::map<MonoClass*, MonoClass*, std::less<MonoClass*>, stl_allocator<std::pair<MonoClass* const, MonoClass*>, kMemScriptManager>>;

    IScriptingTypeProvider& m_Provider;
    Mutex& m_Lock;
    ByNameMap m_ByName;
    ByClassMap m_ByClass;
};
