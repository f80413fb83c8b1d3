/*
 * Hands out equal-sized blocks from a free list threaded through the blocks themselves, adding a
 * chunk when the list runs dry. Freed blocks go back to the head of the list, while chunks stay
 * with the pool until they are all released together. A process-wide list holds registered pools;
 * a clean-up callback deletes them and then the list. Both the chunk table of a pool and that list
 * grow through the same doubling helper.
 */
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include <cstring>

namespace
{
    // The link is copied with memcpy because a block is raw memory of no particular type or
    // alignment.
    inline void* NextFree(const void* block)
    {
        void* next;
        memcpy(&next, block, sizeof(next));
        return next;
    }

    inline void SetNextFree(void* block, void* next)
    {
        memcpy(block, &next, sizeof(next));
    }

    // Pointer arrays that double as they grow; false when the memory could not be had.
    bool GrowArray(void**& items, size_t count, size_t& capacity, MemoryLabel label)
    {
        if (count < capacity)
            return true;
        // Room goes 0, 4, 8, 16 and so on. On failure the array pointer and capacity keep their
        // old values.
        size_t newCapacity = capacity == 0 ? 4 : capacity * 2;
        void* grown = ReallocateWithLabel(items, newCapacity * sizeof(void*), 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
        if (grown == nullptr)
            return false;
        items = static_cast<void**>(grown);
        capacity = newCapacity;
        return true;
    }

    struct PoolList
    {
        void** pools;
        size_t count;
        size_t capacity;
    };
    PoolList gPoolList = { nullptr, 0, 0 };

    // Makes room for the first four pools. If a pool was registered earlier and there is still
    // room, nothing changes.
    void InitializePoolList()
    {
        GrowArray(gPoolList.pools, gPoolList.count, gPoolList.capacity, kMemPoolAlloc);
    }

    void CleanupPoolList()
    {
        for (size_t i = 0; i < gPoolList.count; ++i)
        {
            PoolAllocator* pool = static_cast<PoolAllocator*>(gPoolList.pools[i]);
            pool->FreeAllChunks();
            // The destructor calls FreeAllChunks again, which finds no chunks left, and then frees
            // the chunk table.
            DeleteWithLabel(pool, kMemPoolAlloc);
        }
        FreeWithLabel(gPoolList.pools, kMemPoolAlloc);
        gPoolList.pools = nullptr;
        gPoolList.count = 0;
        gPoolList.capacity = 0;
    }

    RegisterRuntimeInitializeAndCleanup sPoolListRegistration(InitializePoolList, CleanupPoolList, 0);
}

// Sizes are raised, never lowered: on a 64-bit build blocks of 2 bytes become 8, and a 4096-byte
// chunk then holds 512. A chunk smaller than one block grows to one block, so there is at least
// one per chunk.
PoolAllocator::PoolAllocator(int, const char*, uint32_t blockSize, uint32_t chunkBytes, MemoryLabel label)
    : m_BlockSize(blockSize < uint32_t(kMinBlockSize) ? uint32_t(kMinBlockSize) : blockSize)
    , m_ChunkBytes(chunkBytes < m_BlockSize ? m_BlockSize : chunkBytes)
    , m_BlocksPerChunk(m_ChunkBytes / m_BlockSize)
    , m_Chunks(nullptr)
    , m_ChunkCount(0)
    , m_ChunkCapacity(0)
    , m_FreeList(nullptr)
    , m_CanGrow(true)
    , m_Label(label)
{
}

PoolAllocator::~PoolAllocator()
{
    FreeAllChunks();
    FreeWithLabel(m_Chunks, m_Label);
}

bool PoolAllocator::AddChunk()
{
    // The table gets its room before the chunk is allocated, so a new chunk can always be
    // recorded.
    if (!m_CanGrow || !GrowArray(m_Chunks, m_ChunkCount, m_ChunkCapacity, m_Label))
        return false;
    char* chunk = static_cast<char*>(AllocateWithLabel(m_ChunkBytes, 16, m_Label, kAllocateOptionNone, "", __LINE__));
    if (chunk == nullptr)
        return false;
    m_Chunks[m_ChunkCount++] = chunk;
    // With 16-byte blocks in 4096 bytes, last is chunk + 4080. The loop links the 255 blocks
    // before it in address order, and last takes over the old list.
    char* last = chunk + size_t(m_BlocksPerChunk - 1) * m_BlockSize;
    for (char* block = chunk; block < last; block += m_BlockSize)
        SetNextFree(block, block + m_BlockSize);
    SetNextFree(last, m_FreeList);
    m_FreeList = chunk;
    return true;
}

void* PoolAllocator::Allocate(size_t requested)
{
    if (requested > m_BlockSize)
    {
        core::string message;
        FormatString(message, "requested larger amount than block size! requested: %d, blocksize: %d", int(requested), int(m_BlockSize));
        ErrorString(message);
        return nullptr;
    }
    if (m_FreeList == nullptr && !AddChunk())
    {
        ErrorString("out of memory!");
        return nullptr;
    }
    void* block = m_FreeList;
    m_FreeList = NextFree(block);
    return block;
}

// The first bytes of the block are overwritten by the link. The block must come from this pool and
// be freed once, as nothing here checks either.
void PoolAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    SetNextFree(block, m_FreeList);
    m_FreeList = block;
}

// Every block handed out becomes invalid. The table keeps its capacity, so the pool can be used
// again and starts with a new chunk.
void PoolAllocator::FreeAllChunks()
{
    for (size_t i = 0; i < m_ChunkCount; ++i)
        FreeWithLabel(m_Chunks[i], m_Label);
    m_ChunkCount = 0;
    m_FreeList = nullptr;
}

// Ownership passes to the list on success. When the list cannot grow, the pool is left out and
// clean-up will not delete it.
void PoolAllocator::RegisterPoolAllocator(PoolAllocator* pool)
{
    if (pool == nullptr)
        return;
    if (!GrowArray(gPoolList.pools, gPoolList.count, gPoolList.capacity, kMemPoolAlloc))
    {
        ErrorString("out of memory!");
        return;
    }
    gPoolList.pools[gPoolList.count++] = pool;
}
