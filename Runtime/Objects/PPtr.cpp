/*
 * Holds the process-wide state behind the references: the destruction counter and a cache of type
 * names by class ID. GetTypeName creates the cache on first use, runtime cleanup deletes it, and
 * one mutex guards both.
 */
#include "Runtime/Objects/PPtr.h"
#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    using TypeNameCache = std::map<int, core::string, std::less<int>, stl_allocator<std::pair<const int, core::string>, kMemSerialization>>;
    TypeNameCache* gTypeNames = nullptr;
    Mutex gTypeNamesLock;

    void CleanupTypeNames()
    {
        Mutex::AutoLock lock(gTypeNamesLock);
        DUROZ_DELETE(gTypeNames, kMemSerialization);
        gTypeNames = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup gTypeNamesRegistration(nullptr, CleanupTypeNames, 0);
}

std::atomic<uint32_t> PPtrBase::s_DestructionCount(0);

const char* PPtrBase::GetTypeName(int classID)
{
    Mutex::AutoLock lock(gTypeNamesLock);
    if (gTypeNames == nullptr)
        gTypeNames = DUROZ_NEW(TypeNameCache, kMemSerialization)();
    TypeNameCache::iterator it = gTypeNames->find(classID);
    if (it == gTypeNames->end())
    {
        core::string name("PPtr<");
        name += ClassIDToString(classID);
        name += ">";
        it = gTypeNames->insert(std::make_pair(classID, name)).first;
    }
    // Nodes of a std::map stay in place when others are inserted, so the text remains valid after
    // the lock is released, until CleanupTypeNames deletes the map.
    return it->second.c_str();
}
