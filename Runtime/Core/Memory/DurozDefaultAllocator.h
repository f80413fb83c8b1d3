// The general heap: blocks from the low-level allocator behind a 32-bit header, with a registry
// of live blocks so that Contains needs no search.
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LiveBlockRegistry.h"
#include "Runtime/Core/Memory/AllocatorLock.h"

template<class LLAllocator>
class DurozDefaultAllocator : public BaseAllocator
{
public:
    // Bookkeeping counted per live block, besides the registry's tables.
    enum
    {
        kOverheadPerAllocation = 19
    };

    explicit DurozDefaultAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetAllocationHeader(const void* ptr) override { return const_cast<void*>(ptr); }

private:
    // Under the lock. False when the registry could not take, or did not hold, the block.
    bool RegisterBlock(void* user, size_t size);
    bool UnregisterBlock(void* user);

    // Allocated bytes with bookkeeping.
    size_t m_TotalAllocatedBytes;
    LiveBlockRegistry m_Registry;
    // A spin lock where a recursive mutex was asked for: it is held only for the registry and
    // total updates and never re-entered, so recursion buys nothing and sleeping costs more.
    AllocatorLock m_Lock;
};
