// Placeholder until the labelled allocators land: every label is served by the C heap.
#include "Runtime/Core/Memory/MemoryManager.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel, int, const char*, int)
{
    alignment = ((alignment - 1) | 15) + 1;
    void* p = NULL;
    if (posix_memalign(&p, alignment, size ? size : 1) != 0)
        return NULL;
    return p;
}

void* NewWithLabel(size_t size, MemoryLabel label, bool, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, 0, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    if (ptr == NULL)
        return AllocateWithLabel(size, alignment, label, flags, file, line);
    void* q = AllocateWithLabel(size, alignment, label, flags, file, line);
    if (q == NULL)
        return NULL;
    size_t old = malloc_usable_size(ptr);
    memcpy(q, ptr, old < size ? old : size);
    free(ptr);
    return q;
}

void FreeWithLabel(void* ptr, MemoryLabel) { free(ptr); }
void ThreadInitializeMemory() {}
void ThreadCleanupMemory() {}
void RegisterExternalAllocation(void*, size_t, void*, const char*, int) {}
void UnregisterExternalAllocation(void*) {}

const char* GetMemoryLabelName(MemoryLabel label)
{
    static const char* const names[] = {
#define DUROZ_LABEL_NAME(number, ident, name, allocator) name,
        DUROZ_MEMORY_LABELS(DUROZ_LABEL_NAME)
#undef DUROZ_LABEL_NAME
    };
    return label >= 0 && label < kMemLabelCount ? names[label] : "Custom";
}
