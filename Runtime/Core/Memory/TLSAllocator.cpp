#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    int gTLSAllocatorInstances = 0;
}

template<class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::TLSAllocator(const char* name)
    : BaseAllocator(name)
{
    if (gTLSAllocatorInstances != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
    ++gTLSAllocatorInstances;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        m_ThreadTempAllocators[i].store(NULL, std::memory_order_relaxed);
}

template<class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::~TLSAllocator()
{
    --gTLSAllocatorInstances;
}

template<class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Allocate(size_t size, size_t alignment)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != NULL ? allocator->Allocate(size, alignment) : NULL;
}

template<class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    if (allocator == NULL || !allocator->Contains(ptr))
        return NULL;
    return allocator->Reallocate(ptr, size, alignment);
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::Deallocate(void* ptr)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    if (allocator != NULL)
        allocator->Deallocate(ptr);
}

template<class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::TryDeallocate(void* ptr)
{
    return BaseAllocator::TryDeallocate(ptr);
}

template<class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::Contains(const void* ptr)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != NULL && allocator->Contains(ptr);
}

template<class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::IsAssigned() const
{
    return GetCurrentAllocator() != NULL;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatedMemorySize() const
{
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        if (UnderlyingAllocator* allocator = m_ThreadTempAllocators[i].load(std::memory_order_acquire))
            total += allocator->GetAllocatedMemorySize();
    return total;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatorSizeTotalUsed() const
{
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        if (UnderlyingAllocator* allocator = m_ThreadTempAllocators[i].load(std::memory_order_acquire))
            total += allocator->GetAllocatorSizeTotalUsed();
    return total;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetReservedMemorySize() const
{
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        if (UnderlyingAllocator* allocator = m_ThreadTempAllocators[i].load(std::memory_order_acquire))
            total += allocator->GetReservedMemorySize();
    return total;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPtrSize(const void* ptr) const
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != NULL ? allocator->GetPtrSize(ptr) : 0;
}

template<class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::GetAllocationHeader(const void* ptr)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != NULL ? allocator->GetAllocationHeader(ptr) : NULL;
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadInitialize(BaseAllocator* allocator)
{
    UnderlyingAllocator* underlying = static_cast<UnderlyingAllocator*>(allocator);
    s_CurrentAllocator = underlying;
    // With every entry taken the allocator still serves its thread; it only misses the totals.
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
    {
        UnderlyingAllocator* expected = NULL;
        if (m_ThreadTempAllocators[i].compare_exchange_strong(expected, underlying, std::memory_order_acq_rel))
            break;
    }
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadCleanup()
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    if (allocator == NULL)
        return;
    s_CurrentAllocator = NULL;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
    {
        UnderlyingAllocator* expected = allocator;
        if (m_ThreadTempAllocators[i].compare_exchange_strong(expected, NULL, std::memory_order_acq_rel))
            break;
    }
    DeleteWithLabel(allocator, kMemManager);
}

template class TLSAllocator<StackAllocator>;
