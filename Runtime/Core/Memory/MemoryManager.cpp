// The labelled-allocation entry points. The global allocation operators are in
// GlobalNewDelete.cpp, which every program links in itself.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/ExternalAllocations.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include <map>
#include <new>

void* AllocateWithManager(size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    return GetMemoryLabelManager().Allocate(size, alignment, label, flags, file, line);
}

// The bool is ignored. Flags are fixed to none, so a caller that wants a silent null on failure
// has to use AllocateWithManager.
void* NewWithLabel(size_t size, MemoryLabel label, bool, size_t alignment, const char* file, int line)
{
    return GetMemoryLabelManager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    return GetMemoryLabelManager().Reallocate(ptr, size, alignment, label, flags, file, line);
}

void FreeWithManager(void* ptr, MemoryLabel label)
{
    // Null is dropped before the manager is touched, so freeing null needs no owner lookup.
    if (ptr == nullptr)
        return;
    GetMemoryLabelManager().Deallocate(ptr, label);
}

void ThreadInitializeMemory()
{
    GetMemoryLabelManager().ThreadInitialize(0);
}

void ThreadCleanupMemory()
{
    GetMemoryLabelManager().ThreadCleanup();
}

const char* GetMemoryLabelName(MemoryLabel label)
{
    static const char* const names[] = {
#define DUROZ_LABEL_NAME(number, ident, name, allocator) name,
        DUROZ_MEMORY_LABELS(DUROZ_LABEL_NAME)
#undef DUROZ_LABEL_NAME
    };
    // Both bounds are needed because labels are signed: -1 and 86 give "Custom", and 85 gives the
    // last name.
    return label >= 0 && label < kMemLabelCount ? names[label] : "Custom";
}

// Memory the engine obtained outside the manager, kept for accounting.
namespace
{
    struct ExternalAllocationInfo
    {
        size_t size;
        // Holds the registered pointer itself when the caller names no owner.
        const void* owner;
        // The pointer is stored without copying the text, so the string has to outlive the entry;
        // literals do.
        const char* file;
        int line;
    };
    // The nodes are charged to the MemoryProfiler label, while the map object itself is allocated
    // under NewDelete.
    typedef std::map<const void*, ExternalAllocationInfo, std::less<const void*>,
                     stl_allocator<std::pair<const void* const, ExternalAllocationInfo>, kMemMemoryProfiler>>
        ExternalAllocationMap;

    // Created by the first registration. Each access is made under the mutex below, and null means
    // nothing was registered yet.
    ExternalAllocationMap* gExternalAllocations = nullptr;

    // Never destroyed: registrations may come from static destructors.
    Mutex& ExternalAllocationMutex()
    {
        // Placement into static storage means no destructor is registered for the mutex.
        alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
        static Mutex* mutex = new (storage) Mutex();
        return *mutex;
    }
    // Forces construction during static initialisation, while the function still serves callers
    // that run earlier.
    Mutex& sExternalAllocationMutexAtStartup = ExternalAllocationMutex();
}

void RegisterExternalAllocation(void* ptr, size_t size, void* owner, const char* file, int line)
{
    Mutex::AutoLock lock(ExternalAllocationMutex());
    if (gExternalAllocations == nullptr)
    {
        void* memory = NewWithLabel(sizeof(ExternalAllocationMap), kMemNewDelete, true, alignof(ExternalAllocationMap), "Overloaded New", 0);
        // The registration is dropped, and a later one tries to create the map again.
        if (memory == nullptr)
            return;
        gExternalAllocations = new (memory) ExternalAllocationMap();
    }
    ExternalAllocationMap::iterator found = gExternalAllocations->find(ptr);
    // The first registration wins: a repeated pointer is reported and its new size discarded.
    if (found != gExternalAllocations->end())
    {
        core::string message;
        FormatString(message, "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?", ptr,
                     found->second.file, found->second.line, int(found->second.size), file, line, int(size));
        ErrorString(message);
        return;
    }
    ExternalAllocationInfo info = { size, owner != nullptr ? owner : ptr, file, line };
    gExternalAllocations->insert(std::make_pair(static_cast<const void*>(ptr), info));
}

void UnregisterExternalAllocation(void* ptr)
{
    Mutex::AutoLock lock(ExternalAllocationMutex());
    if (ptr == nullptr || gExternalAllocations == nullptr)
        return;
    // Erasing by key does nothing for an unregistered pointer.
    gExternalAllocations->erase(ptr);
}

bool QueryExternalAllocation(const void* ptr, size_t* size)
{
    Mutex::AutoLock lock(ExternalAllocationMutex());
    if (gExternalAllocations == nullptr)
        return false;
    ExternalAllocationMap::const_iterator found = gExternalAllocations->find(ptr);
    if (found == gExternalAllocations->end())
        return false;
    // Callers may pass null to ask only whether the pointer is known. On a false result the size
    // is left untouched.
    if (size != nullptr)
        *size = found->second.size;
    return true;
}
