#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
    // The registry works on 16-byte granules: every block starts on one.
    const size_t kSystemAlignment = 16;
    static_assert(alignof(std::max_align_t) >= kSystemAlignment, "the C heap keeps 16-byte alignment");

    void* SystemAllocate(size_t size, size_t alignment)
    {
        void* ptr = NULL;
        if (posix_memalign(&ptr, alignment < kSystemAlignment ? kSystemAlignment : alignment, size != 0 ? size : 1) != 0)
            return NULL;
        return ptr;
    }
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
{
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return NULL;
    void* ptr = SystemAllocate(size, alignment);
    if (ptr == NULL)
        return NULL;
    AllocatorLock::AutoLock lock(m_Lock);
    if (!m_Registry.Add(ptr))
    {
        free(ptr);
        return NULL;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == NULL)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return NULL;

    // The C heap's work and the copying are done outside the lock.
    if (alignment <= kSystemAlignment)
    {
        {
            AllocatorLock::AutoLock lock(m_Lock);
            m_Registry.Remove(ptr);
        }
        void* grown = realloc(ptr, size != 0 ? size : 1);
        AllocatorLock::AutoLock lock(m_Lock);
        // Unregistered, the block still reaches the C heap's free when it is released.
        m_Registry.Add(grown != NULL ? grown : ptr);
        return grown;
    }
    // realloc keeps only the heap's own alignment: move by hand.
    void* moved = SystemAllocate(size, alignment);
    if (moved == NULL)
        return NULL;
    size_t old = malloc_usable_size(ptr);
    memcpy(moved, ptr, old < size ? old : size);
    {
        AllocatorLock::AutoLock lock(m_Lock);
        m_Registry.Remove(ptr);
        m_Registry.Add(moved);
    }
    free(ptr);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    // A block the registry did not hold is still this allocator's to free.
    if (ptr != NULL && !TryDeallocate(ptr))
        free(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    {
        AllocatorLock::AutoLock lock(m_Lock);
        if (!m_Registry.Remove(ptr))
            return false;
    }
    free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    AllocatorLock::AutoLock lock(m_Lock);
    return m_Registry.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetSystemBlockSize(const void* ptr)
{
    if (!Contains(ptr))
        return 0;
    return malloc_usable_size(const_cast<void*>(ptr));
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return const_cast<IphoneNewLabelAllocator*>(this)->GetSystemBlockSize(ptr);
}
