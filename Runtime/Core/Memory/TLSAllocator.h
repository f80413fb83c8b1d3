// The one allocator registered for "TempAlloc": routes every request to the calling thread's
// own stack allocator, so the temporary label takes no lock.
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include <atomic>

template<class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    enum { kMaxThreadTempAllocators = 128 };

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
    bool TryDeallocate(void* ptr);

    UnderlyingAllocator* GetCurrentAllocator() const;

private:
    std::atomic<UnderlyingAllocator*> m_ThreadTempAllocators[kMaxThreadTempAllocators];
};
