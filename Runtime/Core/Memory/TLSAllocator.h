// The one allocator registered for "TempAlloc": routes every request to the calling thread's
// own stack allocator, so the temporary label takes no lock.
#pragma once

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
    // The same while labelled allocation is on (the memory manager switches it), else null.
    static UnderlyingAllocator* GetServingAllocator() { return s_Serving.load(std::memory_order_relaxed) ? s_CurrentAllocator : nullptr; }
    static void SetServing(bool serving) { s_Serving.store(serving, std::memory_order_relaxed); }

private:
    // Constant-initialised, and visible here so that the temporary label's fast path reads them
    // straight: ready before any static initialiser allocates.
    static thread_local UnderlyingAllocator* s_CurrentAllocator;
    static std::atomic<bool> s_Serving;

    std::atomic<UnderlyingAllocator*> m_ThreadTempAllocators[kMaxThreadTempAllocators];
};

template<class UnderlyingAllocator>
thread_local UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::s_CurrentAllocator = nullptr;
template<class UnderlyingAllocator>
std::atomic<bool> TLSAllocator<UnderlyingAllocator>::s_Serving(false);
