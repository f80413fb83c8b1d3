// Labelled allocation: the only way engine code obtains heap memory.
#pragma once

#include <cstddef>
#include <new>
#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"

enum AllocateFlags
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1 // failure allowed: no out-of-memory report
};

// Every label through the memory manager.
void* AllocateWithManager(size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line);
void FreeWithManager(void* ptr, MemoryLabel label);

// Temporary memory is a pointer bump on the calling thread's own stack, inline and without a
// lock; what the stack's inline paths decline, and every other label, goes to the manager.
inline void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    if (label == kMemTempAlloc && alignment <= 16)
        if (void* ptr = StackAllocator::AllocateInline(TLSAllocator<StackAllocator>::GetInlineState(), size))
            return ptr;
    return AllocateWithManager(size, alignment, label, flags, file, line);
}

inline void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (label == kMemTempAlloc && StackAllocator::DeallocateInline(TLSAllocator<StackAllocator>::GetInlineState(), ptr))
        return;
    FreeWithManager(ptr, label);
}

// Note the argument order: label second, alignment fourth.
void* NewWithLabel(size_t size, MemoryLabel label, bool unused, size_t alignment, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line);

// Gives the calling thread its temporary (stack) allocator, and takes it away again.
void ThreadInitializeMemory();
void ThreadCleanupMemory();

void RegisterExternalAllocation(void* ptr, size_t size, void* owner, const char* file, int line);
void UnregisterExternalAllocation(void* ptr);

template<class T>
inline void DeleteWithLabel(T* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    FreeWithLabel(ptr, label);
}

#define DUROZ_MALLOC(label, size) AllocateWithLabel(size, 16, label, 0, "", __LINE__)
#define DUROZ_MALLOC_ALIGNED(label, size, align) AllocateWithLabel(size, align, label, 0, "", __LINE__)
#define DUROZ_MALLOC_NULL(label, size) AllocateWithLabel(size, 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__)
#define DUROZ_REALLOC(label, ptr, size) ReallocateWithLabel(ptr, size, 16, label, 0, "", __LINE__)
#define DUROZ_FREE(label, ptr) FreeWithLabel(ptr, label)
#define DUROZ_NEW(type, label) new (NewWithLabel(sizeof(type), label, true, alignof(type), "", __LINE__)) type
#define DUROZ_DELETE(ptr, label) DeleteWithLabel(ptr, label)
