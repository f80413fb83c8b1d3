// Equal-sized blocks carved from large chunks, for list and tree nodes. Not locked: a pool has
// one owner at a time. Memory goes back to the system only through FreeAllChunks.
#pragma once

#include "Runtime/Core/Memory/MemoryLabels.h"
#include <cstddef>
#include <cstdint>

class PoolAllocator
{
public:
    // A free block holds the link to the next one, so blocks are at least pointer-sized.
    enum
    {
        kMinBlockSize = sizeof(void*)
    };

    PoolAllocator(int unused, const char* name, uint32_t blockSize, uint32_t chunkBytes, MemoryLabel label);
    ~PoolAllocator();

    void* Allocate(size_t requested);
    void Deallocate(void* block);
    void FreeAllChunks();

    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_ChunkCount; }

    // The pool must come from NewWithLabel with "PoolAlloc"; it is deleted at process clean-up.
    static void RegisterPoolAllocator(PoolAllocator* pool);

private:
    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    bool AddChunk();

    uint32_t m_BlockSize;
    uint32_t m_ChunkBytes;
    uint32_t m_BlocksPerChunk;
    void** m_Chunks;
    size_t m_ChunkCount;
    size_t m_ChunkCapacity;
    void* m_FreeList;
    bool m_CanGrow;
    MemoryLabel m_Label;
};
