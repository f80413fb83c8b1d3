/*
 * Hands out memory by moving a cursor through a chain of blocks, and frees it all at once in
 * Reset. Allocate takes from the current block if the request fits and otherwise chains a new one;
 * Reserve adds a block ahead of time. There is no way to free a single allocation.
 */
#include "Runtime/Animation/ChainedAllocator.h"

#include <algorithm>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace vavizav
{
namespace memory
{
    ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity)
    {
        // Header, then room to align the data to 16, then the data.
        const size_t total = sizeof(Block) + 15 + capacity;
        // Catches wrap-around: a capacity near the size_t maximum would make the total a small
        // number.
        if (total < capacity)
            return nullptr;
        void* memory = AllocateWithLabel(total, 16, kMemAnimation, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
        if (memory == nullptr)
            return nullptr;
        Block* block = static_cast<Block*>(memory);
        block->next = nullptr;
        const uintptr_t afterHeader = reinterpret_cast<uintptr_t>(block) + sizeof(Block);
        // Rounds up to the next multiple of 16, so 0x1018 becomes 0x1020. This skips at most 15
        // bytes, the slack added above.
        block->dataStart = reinterpret_cast<uint8_t*>((afterHeader + 15) & ~uintptr_t(15));
        block->capacity = capacity;
        if (m_Head == nullptr)
            m_Head = block;
        else
            m_Current->next = block;
        m_Current = block;
        m_Cursor = block->dataStart;
        return block;
    }

    bool ChainedAllocator::Reserve(size_t size)
    {
        if (size == 0)
            return true;
        // The first block gets exactly the requested size; later ones are at least m_BlockSize.
        return NewBlock(m_Head == nullptr ? size : std::max(m_BlockSize, size)) != nullptr;
    }

    void* ChainedAllocator::Allocate(size_t size, size_t alignment)
    {
        if (alignment == 0)
            alignment = 1;
        if (m_Current != nullptr)
        {
            // Rounds the cursor up with a mask, so the alignment must be a power of two: 0x1005
            // aligned to 8 gives 0x1008.
            const uintptr_t at = (reinterpret_cast<uintptr_t>(m_Cursor) + alignment - 1) & ~uintptr_t(alignment - 1);
            const uintptr_t end = reinterpret_cast<uintptr_t>(m_Current->dataStart) + m_Current->capacity;
            // The padding alone can pass the end, so that is tested first; end - at would wrap
            // otherwise.
            if (at <= end && size <= end - at)
            {
                m_Cursor = reinterpret_cast<uint8_t*>(at + size);
                return reinterpret_cast<void*>(at);
            }
        }
        // Data starts 16-aligned, so a fresh block needs no padding.
        if (NewBlock(std::max(m_BlockSize, size)) == nullptr)
            return nullptr;
        void* result = m_Cursor;
        m_Cursor += size;
        return result;
    }

    void ChainedAllocator::Reset()
    {
        Block* block = m_Head;
        while (block != nullptr)
        {
            // Read before the block is freed, as the link lives inside it.
            Block* next = block->next;
            FreeWithLabel(block, kMemAnimation);
            block = next;
        }
        m_Head = m_Current = nullptr;
        m_Cursor = nullptr;
    }
}
}
