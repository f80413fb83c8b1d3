// The pool heap: TLSF pools for blocks up to a quarter of the pool size, a list of large
// blocks for the rest. Serves every label before the allocators exist ("ALLOC_FALLBACK").
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// A pool is made when a small request finds no room and goes again with its last block. A large
// block is reserved on its own and counts in the reserved size with just the bytes requested.
template<class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    enum
    {
        // Charged per live block in the total-used figure: blocks of 100 and 300000 bytes count as
        // 300100 + 2 * 19 = 300138.
        kOverheadPerAllocation = 19
    };

    DynamicHeapAllocator(uint32_t poolSize, uint32_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool CheckIntegrity() override;
    void GetFreeBlockHistogram(uint32_t* counts, int bucketCount) override;
    void GetUsedBlockHistogram(uint32_t* counts, int bucketCount) override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetAllocationHeader(const void* ptr) override { return const_cast<void*>(ptr); }

    int GetPoolCount() const;
    int GetLargeAllocationCount() const;

    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        void* tlsfPool;
        char* memory;
        uint32_t size;
        uint32_t allocationCount;
        uint32_t allocationSize;
    };
    // Matched by the user pointer alone: an address 16 bytes into a large block is not contained
    // in the heap, whereas any address inside a pool is.
    struct LargeAllocations
    {
        LargeAllocations* next;
        char* allocation;
        void* userPtr;
        size_t size;
    };

private:
    void* AllocateLocked(size_t size, size_t alignment);
    void DeallocateLocked(void* ptr);
    PoolElement* FindPoolContaining(const void* underlying) const;
    static PoolElement* FindInList(PoolElement* head, const void* underlying);
    static void PushFront(PoolElement*& head, PoolElement* pool);
    // The head is taken by reference since removing the first pool has to move it.
    static void Unlink(PoolElement*& head, PoolElement* pool);
    void WalkAllBlocks(void (*walker)(void*, size_t, int, void*), void* user);

    // With 0, blocks of 100 and 5000 bytes share a pool; with 1024, blocks of 100 and 4000 bytes
    // get a pool each.
    uint32_t m_SplitLimit;
    PoolElement* m_SmallTLSFPools;
    PoolElement* m_LargeTLSFPools;
    Mutex m_Mutex;
    bool m_UseLocking;
    uint32_t m_RequestedPoolSize;
    LargeAllocations* m_FirstLargeAllocation;
};
