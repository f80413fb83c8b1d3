#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace
{
    inline uintptr_t AlignUp(uintptr_t value, size_t alignment)
    {
        return (value + alignment - 1) & ~uintptr_t(alignment - 1);
    }
}

StackAllocator::StackAllocator(uint32_t blockSize, const char* name)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize)))
    , m_BlockSize(m_Block != NULL ? blockSize : 0)
    , m_BlockEnd(m_Block + m_BlockSize)
    , m_LastAlloc(NULL)
    , m_Top(m_Block)
    , m_Usage(0)
{
    m_TotalReservedMemory = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    while (m_LastAlloc != NULL)
        Deallocate(m_LastAlloc);
    LowLevelAllocator::Free(m_Block);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    return m_Block != NULL && address >= m_Block && address < m_Block + m_BlockSize;
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return NULL;
    uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
    uintptr_t blockEnd = blockStart + m_BlockSize;
    uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(m_Top), alignment);
    size_t headerSpace = AlignUp(kHeaderSize, alignment);
    size_t total = AlignUp(size + headerSpace, alignment);

    char* memory;
    if (m_Block == NULL || start < blockStart || start >= blockEnd || total >= blockEnd - start)
    {
        memory = static_cast<char*>(AllocateWithLabel(total, alignment, kMemTempOverflow, kAllocateOptionNone, "", __LINE__));
        if (memory == NULL)
            return NULL;
    }
    else
        memory = reinterpret_cast<char*>(start);

    char* user = memory + headerSpace;
    WriteHeader(user, size, headerSpace);
    m_LastAlloc = user;
    m_Top = TopAbove(user);
    AddUsage(UsageOf(size));
    return user;
}

void StackAllocator::Pop()
{
    char* entry = m_LastAlloc;
    m_LastAlloc = Previous(entry);
    SubtractUsage(UsageOf(EntrySize(entry)));
    m_Top = TopAbove(m_LastAlloc);
    if (!InBlock(entry))
        FreeWithLabel(entry - HeaderSpace(entry), kMemTempOverflow);
}

void StackAllocator::PopFreedEntries()
{
    while (m_LastAlloc != NULL && IsFreed(m_LastAlloc))
        Pop();
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == NULL)
        return;
    if (ptr != m_LastAlloc)
    {
        // Released when everything above it has gone.
        SetSizeWord(ptr, SizeWord(ptr) | 1);
        return;
    }
    Pop();
    PopFreedEntries();
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == NULL)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return NULL;

    char* entry = static_cast<char*>(ptr);
    size_t oldSize = EntrySize(entry);
    bool aligned = (reinterpret_cast<uintptr_t>(entry) & (alignment - 1)) == 0;

    if ((oldSize >= size || entry == m_LastAlloc) && InBlock(entry) && aligned)
    {
        intptr_t growth = intptr_t(size) - intptr_t(oldSize);
        intptr_t space = intptr_t(reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize) - intptr_t(AlignUp(reinterpret_cast<uintptr_t>(m_Top), alignment));
        if (growth < space)
        {
            SetSizeWord(entry, (uint32_t(size) << 1) | (SizeWord(entry) & 1));
            AddUsage(uint64_t(size) - uint64_t(oldSize));
            if (entry == m_LastAlloc)
                m_Top = EntryEnd(entry);
            return entry;
        }
    }

    uint32_t headerSpace = HeaderSpace(entry);
    if (!InBlock(entry) && aligned && headerSpace % alignment == 0)
    {
        size_t total = AlignUp(size + headerSpace, alignment);
        char* memory = static_cast<char*>(ReallocateWithLabel(entry - headerSpace, total, alignment, kMemTempOverflow, kAllocateOptionNone, "", __LINE__));
        if (memory == NULL)
            return NULL;
        char* moved = memory + headerSpace;
        SetSizeWord(moved, (uint32_t(size) << 1) | (SizeWord(moved) & 1));
        AddUsage(uint64_t(size) - uint64_t(oldSize));
        if (entry == m_LastAlloc)
        {
            m_LastAlloc = moved;
            m_Top = TopAbove(moved);
            return moved;
        }
        // Overflow entries only ever lie above the entries inside the block.
        for (char* above = m_LastAlloc; above != NULL && !InBlock(above); above = Previous(above))
        {
            if (Previous(above) == entry)
            {
                SetPrevious(above, moved);
                return moved;
            }
        }
        LogMessage("Allocation no found in temp allocation list", 0, "", __LINE__, kLogModeOutOfMemory, 0, 0);
        return moved;
    }

    void* moved = Allocate(size, alignment);
    if (moved == NULL)
        return NULL;
    memcpy(moved, entry, std::min(oldSize, size));
    Deallocate(entry);
    return moved;
}

bool StackAllocator::Contains(const void* ptr)
{
    if (m_LastAlloc == NULL)
        return false;
    if (ptr == m_LastAlloc || InBlock(ptr))
        return true;
    for (char* entry = m_LastAlloc; entry != NULL && !InBlock(entry); entry = Previous(entry))
        if (entry == ptr)
            return true;
    return false;
}

// Running sums of the chain, so that other threads can read the totals without walking it.
size_t StackAllocator::GetAllocatedMemorySize() const
{
    return size_t(UsageBytes());
}

size_t StackAllocator::GetAllocatorSizeTotalUsed() const
{
    const uint64_t usage = m_Usage.load(std::memory_order_relaxed);
    return size_t(usage & ((uint64_t(1) << kUsageCountShift) - 1)) + size_t(usage >> kUsageCountShift) * kHeaderSize;
}

size_t StackAllocator::GetReservedMemorySize() const
{
    return m_BlockSize;
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    return EntrySize(ptr);
}
