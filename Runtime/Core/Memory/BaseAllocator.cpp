/*
 * Supplies what a concrete allocator inherits: zeroed statistics, an index of its own, and storage
 * for allocator objects taken from the memory labels.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include <atomic>
#include <new>

namespace
{
    // Atomic, so allocators constructed on different threads still get different indices, counted
    // from 0.
    std::atomic<int> gAllocatorCount(0);
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(gAllocatorCount.fetch_add(1))
    , m_TotalRequestedBytes(0)
    , m_TotalReservedMemory(0)
    , m_BookKeepingMemoryUsage(0)
    , m_PeakRequestedBytes(0)
    , m_NumAllocations(0)
{
}

void* BaseAllocator::Reallocate(void*, size_t, size_t)
{
    return nullptr;
}

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::operator new(size_t size)
{
    void* ptr = NewWithLabel(size, kMemNewDelete, true, alignof(BaseAllocator), "", __LINE__);
    // An operator new that may throw must not return null, so failure becomes bad_alloc.
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

void BaseAllocator::operator delete(void* ptr)
{
    FreeWithLabel(ptr, kMemNewDelete);
}
