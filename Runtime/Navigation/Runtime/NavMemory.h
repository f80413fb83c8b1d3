// Every allocation of the navigation runtime: label "Navigation", 16-byte alignment, and a
// null result (turned into an out-of-memory status by the caller) instead of a report.
#pragma once

#include <cstddef>
#include "Runtime/Core/Memory/MemoryManager.h"

inline void* NavAllocate(size_t size)
{
    return AllocateWithLabel(size, 16, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

inline void* NavReallocate(void* ptr, size_t size)
{
    return ReallocateWithLabel(ptr, size, 16, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

inline void NavFree(void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemNavigation);
}
