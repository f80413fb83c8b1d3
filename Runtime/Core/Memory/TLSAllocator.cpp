/*
 * Gives each thread its own allocator behind one shared object. ThreadInitialize stores the
 * thread's allocator in thread-local pointers and, if an entry is free, in a shared table. From
 * then on allocating, freeing and block lookups go through the thread-local pointer without a
 * lock. The table serves work that crosses threads: the size totals and SetServing walk it under
 * m_TableLock. ThreadCleanup takes the allocator out of both places before deleting it, so it has
 * to run on the thread that called ThreadInitialize.
 */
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
    , m_Serving(false)
{
    // The thread-local pointers are static members, so two instances of one template would share
    // them. The error is only reported: construction carries on and the instance is counted, which
    // keeps the destructor's decrement balanced.
    if (gTLSAllocatorInstances != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
    ++gTLSAllocatorInstances;
    // Relaxed stores are enough, as no other thread can use this object before its constructor
    // ends.
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        m_ThreadTempAllocators[i].store(nullptr, std::memory_order_relaxed);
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
    return allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
}

template<class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    // A block from another thread's stack yields null and stays as it was, so null does not mean
    // that the block was freed.
    if (allocator == nullptr || !allocator->Contains(ptr))
        return nullptr;
    return allocator->Reallocate(ptr, size, alignment);
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::Deallocate(void* ptr)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    if (allocator != nullptr)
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
    return allocator != nullptr && allocator->Contains(ptr);
}

template<class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::IsAssigned() const
{
    return GetCurrentAllocator() != nullptr;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatedMemorySize() const
{
    // ThreadCleanup needs this lock to clear an entry before it deletes the allocator, so no
    // allocator read here can vanish during the sum. The owning threads go on allocating
    // meanwhile, which makes the total a snapshot.
    AllocatorLock::AutoLock lock(m_TableLock);
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        if (UnderlyingAllocator* allocator = m_ThreadTempAllocators[i].load(std::memory_order_acquire))
            total += allocator->GetAllocatedMemorySize();
    return total;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatorSizeTotalUsed() const
{
    AllocatorLock::AutoLock lock(m_TableLock);
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        if (UnderlyingAllocator* allocator = m_ThreadTempAllocators[i].load(std::memory_order_acquire))
            total += allocator->GetAllocatorSizeTotalUsed();
    return total;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetReservedMemorySize() const
{
    AllocatorLock::AutoLock lock(m_TableLock);
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        if (UnderlyingAllocator* allocator = m_ThreadTempAllocators[i].load(std::memory_order_acquire))
            total += allocator->GetReservedMemorySize();
    return total;
}

// Asks the calling thread's allocator alone; a thread without one gets 0.
template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPtrSize(const void* ptr) const
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->GetPtrSize(ptr) : 0;
}

template<class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::GetAllocationHeader(const void* ptr)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->GetAllocationHeader(ptr) : nullptr;
}

// The allocator must really be an UnderlyingAllocator, because the cast is unchecked. Ownership
// passes to this class, and ThreadCleanup deletes it.
template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadInitialize(BaseAllocator* allocator)
{
    UnderlyingAllocator* underlying = static_cast<UnderlyingAllocator*>(allocator);
    bool registered = false;
    {
        AllocatorLock::AutoLock lock(m_TableLock);
        for (int i = 0; i < kMaxThreadTempAllocators && !registered; ++i)
        {
            // A failed exchange overwrites expected with the entry it found, so it must be null
            // again for each try.
            UnderlyingAllocator* expected = nullptr;
            registered = m_ThreadTempAllocators[i].compare_exchange_strong(expected, underlying, std::memory_order_acq_rel);
        }
        // With every entry taken the allocator still serves its thread, through the general
        // paths only: switching serving off could not reach it. It also misses the totals.
        underlying->SetInlineServing(m_Serving && registered);
    }
    // These pointers belong to the calling thread, so they need no lock.
    s_CurrentAllocator = underlying;
    s_InlineState = &underlying->GetInlineState();
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadCleanup()
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    if (allocator == nullptr)
        return;
    // Both pointers are reset before the delete, so temporary requests made from here on meet the
    // idle state and not a dying allocator.
    s_InlineState = &UnderlyingAllocator::s_IdleState;
    s_CurrentAllocator = nullptr;
    {
        AllocatorLock::AutoLock lock(m_TableLock);
        for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        {
            UnderlyingAllocator* expected = allocator;
            if (m_ThreadTempAllocators[i].compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
                break;
        }
    }
    // Runs after the lock is released; by now neither the table nor the thread refers to the
    // allocator.
    DeleteWithLabel(allocator, kMemManager);
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::SetServing(bool serving)
{
    // One lock covers the flag and the walk. A thread registering at the same time either reads
    // the new flag or is already in the table and reached by the loop.
    AllocatorLock::AutoLock lock(m_TableLock);
    m_Serving = serving;
    for (int i = 0; i < kMaxThreadTempAllocators; ++i)
        if (UnderlyingAllocator* allocator = m_ThreadTempAllocators[i].load(std::memory_order_acquire))
            allocator->SetInlineServing(serving);
}

// The member bodies live in this source file, so another underlying type needs its own
// instantiation here to link.
template class TLSAllocator<StackAllocator>;
