// A chain of blocks that hands out memory by moving a cursor; everything goes at once with
// Reset. The clip keeps its muscle clip and the muscle clip's arrays in one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vavizav
{
namespace memory
{
    class ChainedAllocator
    {
    public:
        struct Block
        {
            Block* next;
            uint8_t* dataStart;
            size_t capacity;
        };

        explicit ChainedAllocator(size_t blockSize = 4096)
            : m_BlockSize(blockSize)
            , m_Head(nullptr)
            , m_Current(nullptr)
            , m_Cursor(nullptr) {}
        ~ChainedAllocator() { Reset(); }
        ChainedAllocator(const ChainedAllocator&) = delete;
        ChainedAllocator& operator=(const ChainedAllocator&) = delete;

        // Size 0 does nothing; otherwise a block of at least size bytes follows the current one
        // (exactly size bytes when the chain is empty). False when the block cannot be had.
        bool Reserve(size_t size);
        // Null when no block can be had; alignment is a power of two up to 16.
        void* Allocate(size_t size, size_t alignment);
        // Blocks are freed only all at once.
        void Deallocate(void*) {}
        void Reset();

        const Block* GetHead() const { return m_Head; }
        size_t GetBlockSize() const { return m_BlockSize; }

    private:
        Block* NewBlock(size_t capacity);

        size_t m_BlockSize;
        Block* m_Head;
        Block* m_Current;
        uint8_t* m_Cursor;
    };
}
}
