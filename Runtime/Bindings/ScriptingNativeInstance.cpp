/*
 * Keeps a process-wide table from the address of each registered native object to its type's tag,
 * so an address can be checked without being read. Add, Remove and Has share one lock, which must
 * be held while the table is used.
 */
#include "Runtime/Bindings/ScriptingNativeInstance.h"
#include <map>
#include <mutex>
#include "Runtime/Core/Memory/STLAllocator.h"

namespace ScriptingNativeInstanceDetail
{
    namespace
    {
        using Instances = std::map<const void*, const void*, std::less<const void*>, stl_allocator<std::pair<const void* const, const void*>, kMemScriptManager>>;

        // Behaviour code may call from any thread it makes.
        std::mutex& Lock()
        {
            static std::mutex lock;
            return lock;
        }

        Instances& Live()
        {
            static Instances live;
            return live;
        }
    }

    void Add(const void* instance, const void* kind)
    {
        std::lock_guard<std::mutex> hold(Lock());
        // Adding a known address again replaces its tag, so a reused address takes its new type.
        Live()[instance] = kind;
    }

    void Remove(const void* instance)
    {
        std::lock_guard<std::mutex> hold(Lock());
        Live().erase(instance);
    }

    bool Has(const void* instance, const void* kind)
    {
        std::lock_guard<std::mutex> hold(Lock());
        Instances::const_iterator found = Live().find(instance);
        // A live address of another type also answers false.
        return found != Live().end() && found->second == kind;
    }
}
