/*
 * Serves requests from TLSF pools kept in two rings, one for padded sizes below the split limit
 * and one for the rest. The head pool is tried first; smaller requests then try the other pools
 * and a new one, and what is still unserved becomes a large block on a singly linked list. Freeing
 * finds the owner by address range, releases a pool with its last block, and otherwise searches
 * the large list. AllocateLocked and DeallocateLocked leave locking to their callers, so
 * Reallocate can use both under one lock.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace
{
    // Locks for the scope only when the allocator was made with locking.
    class ConditionalLock
    {
    public:
        ConditionalLock(Mutex& mutex, bool lock)
            : m_Mutex(mutex)
            , m_Locked(lock)
        {
            if (m_Locked)
                m_Mutex.Lock();
        }
        ~ConditionalLock()
        {
            if (m_Locked)
                m_Mutex.Unlock();
        }
    private:
        Mutex& m_Mutex;
        // A copy of the constructor's flag, so the destructor unlocks exactly when the constructor
        // locked.
        bool m_Locked;
    };

    // Rounds up to the granularity of the request's TLSF size class, so that a free block
    // of that class always fits.
    size_t RoundToSizeClass(size_t size)
    {
        // __builtin_clzl is undefined for 0, and a logarithm below 5 would make the shift
        // negative; this return rules out both.
        if (size <= 32)
            return size;
        // Each power-of-two range is cut into 32 steps. For 1000 the logarithm is 9 and the
        // granularity 1 << 4 = 16, which gives 1008.
        int log2 = int(sizeof(size_t) * 8 - 1 - __builtin_clzl(size));
        size_t granularity = size_t(1) << (log2 - 5);
        return (size + granularity - 1) & ~(granularity - 1);
    }

    // Reaches CountBlock through the walker's user pointer. The field used selects the blocks to
    // count: 1 for allocated ones, 0 for free ones.
    struct Histogram
    {
        uint32_t* counts;
        int bucketCount;
        int used;
    };

    void CountBlock(void*, size_t size, int used, void* user)
    {
        Histogram* histogram = static_cast<Histogram*>(user);
        if (used != histogram->used || size == 0)
            return;
        // The bucket is the logarithm rounded down: 100 bytes go to bucket 6, which covers 64 to
        // 127. Sizes past the last bucket are gathered in it.
        int bucket = int(sizeof(size_t) * 8 - 1 - __builtin_clzl(size));
        histogram->counts[std::min(bucket, histogram->bucketCount - 1)]++;
    }
}

// Only settings are stored; the first pool is made when a request needs it.
template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(uint32_t poolSize, uint32_t splitLimit, bool useLocking, const char* name)
    : BaseAllocator(name)
    , m_SplitLimit(splitLimit)
    , m_SmallTLSFPools(nullptr)
    , m_LargeTLSFPools(nullptr)
    , m_UseLocking(useLocking)
    , m_RequestedPoolSize(poolSize)
    , m_FirstLargeAllocation(nullptr)
{
}

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    PoolElement* lists[2] = { m_SmallTLSFPools, m_LargeTLSFPools };
    for (PoolElement* head : lists)
    {
        PoolElement* pool = head;
        while (pool != nullptr)
        {
            // The list is a ring, so its end is where next leads back to head. The link is read
            // before the element holding it is freed.
            PoolElement* next = pool->next == head ? nullptr : pool->next;
            // The TLSF pool was created inside pool->memory, so it is destroyed while that memory
            // still exists.
            tlsf_destroy(pool->tlsfPool);
            LLAllocator::Free(pool->memory);
            LLAllocator::Free(pool);
            pool = next;
        }
    }
    // Large blocks go with the allocator like the pools: nothing could free them afterwards.
    while (m_FirstLargeAllocation != nullptr)
    {
        LargeAllocations* next = m_FirstLargeAllocation->next;
        LLAllocator::Free(m_FirstLargeAllocation->allocation);
        LLAllocator::Free(m_FirstLargeAllocation);
        m_FirstLargeAllocation = next;
    }
    m_SmallTLSFPools = nullptr;
    m_LargeTLSFPools = nullptr;
}

// Links the pool between the tail and the old head, then makes it the head, which is the pool the
// next request tries first. A lone pool points to itself both ways, so no link in a ring is ever
// null.
template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::PushFront(PoolElement*& head, PoolElement* pool)
{
    if (head == nullptr)
    {
        pool->prev = pool;
        pool->next = pool;
    }
    else
    {
        pool->next = head;
        pool->prev = head->prev;
        head->prev->next = pool;
        head->prev = pool;
    }
    head = pool;
}

// The pool's own links are left stale, so the caller must push it again or free it. Removing the
// last pool sets the head to null, and removing the head of a longer ring promotes its successor.
template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlink(PoolElement*& head, PoolElement* pool)
{
    if (pool->next == pool)
    {
        head = nullptr;
        return;
    }
    pool->prev->next = pool->next;
    pool->next->prev = pool->prev;
    if (head == pool)
        head = pool->next;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolElement* DynamicHeapAllocator<LLAllocator>::FindInList(PoolElement* head, const void* underlying)
{
    PoolElement* pool = head;
    if (pool == nullptr)
        return nullptr;
    const char* address = static_cast<const char*>(underlying);
    do
    {
        // The range is half open: the address at memory + size no longer belongs to the pool.
        if (address >= pool->memory && address < pool->memory + pool->size)
            return pool;
        pool = pool->next;
    } while (pool != head);
    return nullptr;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolElement* DynamicHeapAllocator<LLAllocator>::FindPoolContaining(const void* underlying) const
{
    PoolElement* pool = FindInList(m_SmallTLSFPools, underlying);
    return pool != nullptr ? pool : FindInList(m_LargeTLSFPools, underlying);
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Allocate(size_t size, size_t alignment)
{
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return nullptr;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    return AllocateLocked(size, alignment);
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateLocked(size_t size, size_t alignment)
{
    size_t realSize = RoundToSizeClass(AllocationHeader::UnderlyingSize(size, alignment));
    // A reference, so that PushFront and Unlink below change the member itself. The size with
    // padding and rounding picks the list, so a small request with a large alignment can land
    // among the large pools.
    PoolElement*& list = realSize < m_SplitLimit ? m_SmallTLSFPools : m_LargeTLSFPools;

    PoolElement* pool = list;
    void* underlying = pool != nullptr ? tlsf_malloc(pool->tlsfPool, realSize) : nullptr;

    // Requests of a quarter pool or more get only the head pool's try before becoming large
    // blocks. With pools of 1 MiB, 262143 bytes may search on and add a pool, 262144 may not.
    if (underlying == nullptr && size < m_RequestedPoolSize / 4)
    {
        if (pool != nullptr)
        {
            for (PoolElement* other = pool->next; other != list; other = other->next)
            {
                underlying = tlsf_malloc(other->tlsfPool, realSize);
                if (underlying != nullptr)
                {
                    // The pool that had room moves to the front, as the likeliest to serve the
                    // next request. Relinking changes the ring being walked, so the loop must end
                    // right after it.
                    Unlink(list, other);
                    PushFront(list, other);
                    pool = other;
                    break;
                }
            }
        }
        if (underlying == nullptr)
        {
            size_t poolBytes = m_RequestedPoolSize;
            char* memory = nullptr;
            // Asks for half as much each time memory is short, while the pool would exceed twice
            // the request. For 100000 bytes and 1 MiB pools it tries 1048576, 524288 and 262144,
            // then gives up because 131072 is below 200000.
            while (2 * size < poolBytes)
            {
                memory = static_cast<char*>(LLAllocator::Malloc(poolBytes));
                if (memory != nullptr)
                    break;
                poolBytes /= 2;
            }
            // Each step runs only if the one before it succeeded, so testing tlsfPool covers all
            // three, and the else branch returns what was obtained.
            PoolElement* element = memory != nullptr ? static_cast<PoolElement*>(LLAllocator::Malloc(sizeof(PoolElement))) : nullptr;
            void* tlsfPool = element != nullptr ? tlsf_create(memory, poolBytes) : nullptr;
            if (tlsfPool != nullptr)
            {
                m_TotalReservedMemory += uint32_t(poolBytes);
                element->tlsfPool = tlsfPool;
                element->memory = memory;
                element->size = uint32_t(poolBytes);
                element->allocationCount = 0;
                element->allocationSize = 0;
                PushFront(list, element);
                pool = element;
                // This can still fail, as realSize includes the alignment padding while the loop
                // above compared the plain size. The request then becomes a large block.
                underlying = tlsf_malloc(tlsfPool, realSize);
            }
            else
            {
                LLAllocator::Free(element);
                LLAllocator::Free(memory);
            }
        }
    }

    LargeAllocations* large = nullptr;
    if (underlying == nullptr)
    {
        large = static_cast<LargeAllocations*>(LLAllocator::Malloc(sizeof(LargeAllocations)));
        // Without a list node the block could not be found again, so the node is obtained first
        // and given back if the block fails.
        underlying = large != nullptr ? LLAllocator::Malloc(realSize) : nullptr;
        if (underlying == nullptr)
        {
            LLAllocator::Free(large);
            PrintToConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
            return nullptr;
        }
        // Counts the requested size, not realSize; DeallocateLocked subtracts the same
        // large->size.
        m_TotalReservedMemory += uint32_t(size);
        large->allocation = static_cast<char*>(underlying);
        large->size = size;
        large->next = m_FirstLargeAllocation;
        m_FirstLargeAllocation = large;
    }
    else
    {
        // By now pool is the one that served the request, whether head, promoted or new. Its count
        // tells DeallocateLocked when the pool is empty.
        pool->allocationCount++;
        pool->allocationSize += uint32_t(size);
    }

    void* user = AllocationHeader::Place(underlying, AllocationHeader::PaddingFor(underlying, alignment), size);
    RegisterAllocation(uint32_t(size), kOverheadPerAllocation);
    // The user address is known only after the header is placed, and Contains compares large
    // blocks with it.
    if (large != nullptr)
        large->userPtr = user;
    return user;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    DeallocateLocked(ptr);
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::DeallocateLocked(void* ptr)
{
    // Header values are read first, because tlsf_free may overwrite the block.
    size_t size = AllocationHeader::GetSize(ptr);
    char* underlying = AllocationHeader::GetUnderlying(ptr);

    PoolElement* pool = FindPoolContaining(underlying);
    if (pool != nullptr)
    {
        RegisterDeallocation(uint32_t(size), kOverheadPerAllocation);
        pool->allocationCount--;
        pool->allocationSize -= uint32_t(size);
        tlsf_free(pool->tlsfPool, underlying);
        if (pool->allocationCount == 0)
        {
            // The block's size cannot tell the list, since Reallocate resizes within a pool
            // regardless of the split limit. The search compares addresses only, so it still works
            // after the block was freed.
            PoolElement*& list = FindInList(m_SmallTLSFPools, underlying) == pool ? m_SmallTLSFPools : m_LargeTLSFPools;
            Unlink(list, pool);
            m_TotalReservedMemory -= pool->size;
            tlsf_destroy(pool->tlsfPool);
            LLAllocator::Free(pool->memory);
            LLAllocator::Free(pool);
        }
        return;
    }

    // link points to the pointer that leads to the node, so removing the first node and a later
    // one is the same assignment.
    LargeAllocations** link = &m_FirstLargeAllocation;
    while (*link != nullptr && (*link)->allocation != underlying)
        link = &(*link)->next;
    // The block is neither in a pool nor on the list: the error is reported and the statistics
    // stay unchanged.
    if (*link == nullptr)
    {
        ErrorString("Could not find reallocpointer in LargeAllocationlist");
        return;
    }
    LargeAllocations* large = *link;
    *link = large->next;
    RegisterDeallocation(uint32_t(size), kOverheadPerAllocation);
    m_TotalReservedMemory -= uint32_t(large->size);
    LLAllocator::Free(large->allocation);
    LLAllocator::Free(large);
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return nullptr;

    ConditionalLock lock(m_Mutex, m_UseLocking);
    size_t oldSize = AllocationHeader::GetSize(ptr);
    uint32_t oldPadding = AllocationHeader::GetPadding(ptr);
    char* oldUnderlying = AllocationHeader::GetUnderlying(ptr);
    size_t kept = std::min(oldSize, size);

    // A block in a pool is first resized there. Large blocks, and pool blocks that find no room,
    // are moved to a new block below.
    PoolElement* pool = FindPoolContaining(oldUnderlying);
    if (pool != nullptr)
    {
        // The kept bytes sit behind the old padding until moved: the block must reach that far.
        size_t request = std::max(AllocationHeader::UnderlyingSize(size, alignment), size_t(oldPadding) + AllocationHeader::kHeaderSize + kept);
        char* underlying = static_cast<char*>(tlsf_realloc(pool->tlsfPool, oldUnderlying, request));
        if (underlying != nullptr)
        {
            uint32_t padding = AllocationHeader::PaddingFor(underlying, alignment);
            // The kept bytes move before Place writes the new header, which could otherwise land
            // on them.
            if (padding != oldPadding)
                memmove(underlying + padding + AllocationHeader::kHeaderSize, underlying + oldPadding + AllocationHeader::kHeaderSize, kept);
            // The old size leaves the totals before the new one enters, so the peak does not count
            // both for a block resized in its pool.
            RegisterDeallocation(uint32_t(oldSize), kOverheadPerAllocation);
            RegisterAllocation(uint32_t(size), kOverheadPerAllocation);
            // Unsigned wraparound makes this work for shrinking too: from 300 to 100 the
            // difference wraps, and adding it lowers the sum by 200.
            pool->allocationSize += uint32_t(size) - uint32_t(oldSize);
            return AllocationHeader::Place(underlying, padding, size);
        }
    }

    // The old block is freed only after the copy, so a failure here leaves it intact for the
    // caller. While both exist, both count towards the peak.
    void* moved = AllocateLocked(size, alignment);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, kept);
    DeallocateLocked(ptr);
    return moved;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Contains(const void* ptr)
{
    // Off the main thread the lock is taken even if the allocator was made without locking.
    ConditionalLock lock(m_Mutex, m_UseLocking || !Thread::CurrentThreadIsMainThread());
    // A pool answers for its whole range, so an address inside a block or in free space counts as
    // well, while a large block matches only at its user pointer.
    if (FindPoolContaining(ptr) != nullptr)
        return true;
    for (LargeAllocations* large = m_FirstLargeAllocation; large != nullptr; large = large->next)
        if (large->userPtr == ptr)
            return true;
    return false;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    return AllocationHeader::GetSize(ptr);
}

// Visits the blocks of the pools, free and used, but not the large blocks. It takes no lock
// itself; the histogram methods lock around it.
template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::WalkAllBlocks(void (*walker)(void*, size_t, int, void*), void* user)
{
    PoolElement* lists[2] = { m_SmallTLSFPools, m_LargeTLSFPools };
    for (PoolElement* head : lists)
    {
        PoolElement* pool = head;
        if (pool == nullptr)
            continue;
        do
        {
            tlsf_walk_heap(pool->tlsfPool, walker, user);
            pool = pool->next;
        } while (pool != head);
    }
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::CheckIntegrity()
{
    // Unlike the allocation methods, this locks whatever m_UseLocking says.
    Mutex::AutoLock lock(m_Mutex);
    PoolElement* lists[2] = { m_SmallTLSFPools, m_LargeTLSFPools };
    for (PoolElement* head : lists)
    {
        PoolElement* pool = head;
        if (pool == nullptr)
            continue;
        do
        {
            tlsf_check(pool->tlsfPool);
            tlsf_check_pool(pool->tlsfPool);
            pool = pool->next;
        } while (pool != head);
    }
    return true;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::GetFreeBlockHistogram(uint32_t* counts, int bucketCount)
{
    // With no bucket, the index of the last one would be -1, so nothing is counted.
    if (bucketCount <= 0)
        return;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    memset(counts, 0, sizeof(uint32_t) * bucketCount);
    Histogram histogram = { counts, bucketCount, 0 };
    WalkAllBlocks(CountBlock, &histogram);
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::GetUsedBlockHistogram(uint32_t* counts, int bucketCount)
{
    if (bucketCount <= 0)
        return;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    Histogram histogram = { counts, bucketCount, 1 };
    WalkAllBlocks(CountBlock, &histogram);
}

// Takes no lock, so the rings must not change during the call.
template<class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetPoolCount() const
{
    int count = 0;
    PoolElement* lists[2] = { m_SmallTLSFPools, m_LargeTLSFPools };
    for (PoolElement* head : lists)
    {
        PoolElement* pool = head;
        if (pool == nullptr)
            continue;
        do
        {
            ++count;
            pool = pool->next;
        } while (pool != head);
    }
    return count;
}

template<class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetLargeAllocationCount() const
{
    int count = 0;
    for (LargeAllocations* large = m_FirstLargeAllocation; large != nullptr; large = large->next)
        ++count;
    return count;
}

// Emits the members for the low-level allocator, as their definitions are visible in this source
// file only.
template class DynamicHeapAllocator<LowLevelAllocator>;
