// The allocators every vavizav record is built in. Constants live in an arena that is given
// back whole; memories that must be freed one by one use the labelled heap; a finished blob can
// be placed into a buffer that someone else owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Memory/MemoryLabels.h"

namespace vavizav
{
namespace memory
{
    // Every process-wide vavizav block and every chained block is an animation allocation.
    const MemoryLabel kVavizavMemoryLabel = kMemAnimation;

    class Allocator
    {
    public:
        virtual void* Allocate(size_t size, size_t alignment) = 0;
        virtual void Deallocate(void* pointer) = 0;

    protected:
        ~Allocator() = default;
    };

    class VavizavAllocator : public Allocator
    {
    public:
        explicit VavizavAllocator(MemoryLabel label = kVavizavMemoryLabel)
            : m_Label(label) {}
        void* Allocate(size_t size, size_t alignment) override;
        void Deallocate(void* pointer) override;

    private:
        MemoryLabel m_Label;
    };

    class ChainedAllocator : public Allocator
    {
    public:
        struct Block
        {
            Block* next;
            uint8_t* dataStart;
            size_t capacity;
        };

        explicit ChainedAllocator(size_t blockSize = 4096)
            : m_Head(nullptr)
            , m_Current(nullptr)
            , m_Cursor(nullptr)
            , m_BlockSize(blockSize) {}
        ~ChainedAllocator() { Release(); }
        ChainedAllocator(const ChainedAllocator&) = delete;
        ChainedAllocator& operator=(const ChainedAllocator&) = delete;

        // Null when no block can be had; alignment is a power of two up to 16.
        void* Allocate(size_t size, size_t alignment) override;
        // Blocks are given back only all at once, by Release.
        void Deallocate(void*) override {}
        // Size 0 does nothing and answers null. Otherwise a block of size bytes (the first block)
        // or of max(block size, size) bytes chained after the current one; its data start, or
        // null when the block cannot be had.
        void* Reserve(size_t size);
        void Release();

        const Block* GetHead() const { return m_Head; }
        const Block* GetCurrent() const { return m_Current; }
        const uint8_t* GetCursor() const { return m_Cursor; }
        size_t GetBlockSize() const { return m_BlockSize; }

    private:
        Block* NewBlock(size_t capacity);

        Block* m_Head;
        Block* m_Current;
        uint8_t* m_Cursor;
        size_t m_BlockSize;
    };

    // Carves records out of a buffer it does not own.
    class InPlaceAllocator : public Allocator
    {
    public:
        InPlaceAllocator(void* buffer, size_t size)
            : m_Cursor(static_cast<uint8_t*>(buffer))
            , m_Start(static_cast<uint8_t*>(buffer))
            , m_Size(size) {}
        void* Allocate(size_t size, size_t alignment) override;
        void Deallocate(void*) override {}

        const uint8_t* GetCursor() const { return m_Cursor; }

    private:
        uint8_t* m_Cursor;
        uint8_t* m_Start;
        size_t m_Size;
    };
}
}
