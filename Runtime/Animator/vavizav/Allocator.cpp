/*
 * Supplies memory in three ways: straight from the labelled heap, from a chain of blocks freed
 * together, or from a buffer the caller owns. The last two hand out memory by moving a cursor
 * forward, and both check the room left by subtraction, so a huge size cannot wrap past the check.
 */
#include "Runtime/Animator/vavizav/Allocator.h"

#include <algorithm>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace vavizav
{
namespace memory
{
    namespace
    {
        // Works for powers of two, with 0 taken as 1. Address 100 at alignment 16: 115 with the
        // low four bits cleared gives 112.
        uintptr_t RoundUpAddress(uintptr_t address, size_t alignment)
        {
            if (alignment == 0)
                alignment = 1;
            return (address + alignment - 1) & ~uintptr_t(alignment - 1);
        }

        // The header rounded up to 16: the data of a 16-aligned block starts right after it.
        const size_t kBlockDataOffset = (sizeof(ChainedAllocator::Block) + 15) & ~size_t(15);
    }

    void* VavizavAllocator::Allocate(size_t size, size_t alignment)
    {
        return AllocateWithLabel(size, alignment, m_Label, kAllocateOptionNone, "", __LINE__);
    }

    void VavizavAllocator::Deallocate(void* pointer)
    {
        FreeWithLabel(pointer, m_Label);
    }

    // Appends a block and makes it current; room left in the previous block is not used again. On
    // failure the chain is unchanged.
    ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity)
    {
        // Keeps the sum with the header from wrapping to a small allocation.
        if (capacity > SIZE_MAX - kBlockDataOffset)
            return nullptr;
        void* memory = AllocateWithLabel(kBlockDataOffset + capacity, 16, kMemAnimation, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
        if (memory == nullptr)
            return nullptr;
        Block* block = static_cast<Block*>(memory);
        block->next = nullptr;
        block->dataStart = static_cast<uint8_t*>(memory) + kBlockDataOffset;
        block->capacity = capacity;
        if (m_Head == nullptr)
            m_Head = block;
        else
            m_Current->next = block;
        m_Current = block;
        m_Cursor = block->dataStart;
        return block;
    }

    void* ChainedAllocator::Reserve(size_t size)
    {
        if (size == 0)
            return nullptr;
        Block* block = NewBlock(m_Head == nullptr ? size : std::max(m_BlockSize, size));
        return block != nullptr ? block->dataStart : nullptr;
    }

    void* ChainedAllocator::Allocate(size_t size, size_t alignment)
    {
        if (m_Head == nullptr && NewBlock(m_BlockSize) == nullptr)
            return nullptr;
        uintptr_t at = RoundUpAddress(reinterpret_cast<uintptr_t>(m_Cursor), alignment);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Current->dataStart) + m_Current->capacity;
        // Rounding can pass the end, and end - at would then wrap, so that is tested first.
        if (at > end || size > end - at)
        {
            // Data starts 16-aligned, so a fresh block needs no padding.
            if (NewBlock(std::max(m_BlockSize, size)) == nullptr)
                return nullptr;
            at = reinterpret_cast<uintptr_t>(m_Cursor);
        }
        m_Cursor = reinterpret_cast<uint8_t*>(at + size);
        return reinterpret_cast<void*>(at);
    }

    void ChainedAllocator::Release()
    {
        Block* block = m_Head;
        while (block != nullptr)
        {
            // Read before the block that holds it is freed.
            Block* next = block->next;
            FreeWithLabel(block, kMemAnimation);
            block = next;
        }
        // The block size stays, so the allocator can be used again.
        m_Head = m_Current = nullptr;
        m_Cursor = nullptr;
    }

    void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
    {
        const uintptr_t at = RoundUpAddress(reinterpret_cast<uintptr_t>(m_Cursor), alignment);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Start) + m_Size;
        // A refusal leaves the cursor alone; a smaller request may still fit.
        if (at > end || size > end - at)
            return nullptr;
        m_Cursor = reinterpret_cast<uint8_t*>(at + size);
        return reinterpret_cast<void*>(at);
    }
}
}
