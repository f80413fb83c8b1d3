// The system layer under the heap allocators: the C library heap with a 16-byte size header,
// so that blocks keep the heap's 16-byte alignment. Small blocks freed on a thread are kept
// (up to a bound) for that thread's next requests of their size, and go back to the C heap when
// the thread ends. Builds with AddressSanitizer leave the caches off unless a test turns them on.
#pragma once

#include <cstddef>

class LowLevelAllocator
{
public:
    enum
    {
        kHeaderSize = 16
    };

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // The size last stored for a block of this allocator.
    static size_t GetSize(const void* ptr);
    // Blocks already cached are still handed out while off; frees then go to the C heap.
    static void SetThreadCachesEnabled(bool enabled);
    static bool ThreadCachesEnabled();
};
