// The one allocator registered for "TempAlloc": routes every request to the calling thread's
// own stack allocator, so the temporary label takes no lock.
#pragma once

#include "Runtime/Core/Memory/AllocatorLock.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include <atomic>

template<class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    enum
    {
        kMaxThreadTempAllocators = 128
    };

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    // Only for blocks of the calling thread's allocator; null otherwise.
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    // Whether the calling thread has an allocator.
    bool IsAssigned() const override;
    bool CheckIntegrity() override { return true; }
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetAllocationHeader(const void* ptr) override;
    void ThreadInitialize(BaseAllocator* allocator) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool) override {}

    // Frees the block when the calling thread's allocator holds it.
    bool TryDeallocate(void* ptr) override;

    // The calling thread's allocator, or null.
    static UnderlyingAllocator* GetCurrentAllocator() { return s_CurrentAllocator; }
    // What the temporary label's inline paths use: the calling thread's allocator's state, or
    // the idle one that declines everything.
    static typename UnderlyingAllocator::InlineState& GetInlineState() { return *s_InlineState; }
    // Switched by the memory manager: while off, the inline paths of every thread decline, and
    // temporary memory goes through the manager, which falls back.
    void SetServing(bool serving);

private:
    // Constant-initialised, and visible here so that the temporary label's fast path reads them
    // straight: ready before any static initialiser allocates.
    static thread_local UnderlyingAllocator* s_CurrentAllocator;
    static thread_local typename UnderlyingAllocator::InlineState* s_InlineState;

    // Guards the table against a thread ending while another reads it.
    mutable AllocatorLock m_TableLock;
    bool m_Serving;
    std::atomic<UnderlyingAllocator*> m_ThreadTempAllocators[kMaxThreadTempAllocators];
};

template<class UnderlyingAllocator>
thread_local UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::s_CurrentAllocator = nullptr;
template<class UnderlyingAllocator>
thread_local typename UnderlyingAllocator::InlineState* TLSAllocator<UnderlyingAllocator>::s_InlineState = &UnderlyingAllocator::s_IdleState;
