// Per-thread LIFO temporary memory over one block ("TempAlloc"); entries that do not fit go to
// "TempOverflow" and stay part of the stack.
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include <cstring>

class StackAllocator : public BaseAllocator
{
public:
    // In front of every entry: (size << 1) | freed, the bytes from the entry's memory to its user
    // pointer, and the entry below it.
    enum { kHeaderSize = 16 };

    StackAllocator(uint32_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPtrSize(const void* ptr) const override;

    uint32_t GetBlockSize() const { return m_BlockSize; }
    bool InBlock(const void* ptr) const;

    // The common cases, inline for the temporary label: an entry of 16-byte alignment that fits
    // the block, and freeing the top entry when it lies in the block. Null and false leave the
    // request to Allocate and Deallocate.
    void* AllocateInBlock(size_t size)
    {
        uintptr_t offset = reinterpret_cast<uintptr_t>(m_Top) - reinterpret_cast<uintptr_t>(m_Block);
        size_t total = (size + kHeaderSize + 15) & ~size_t(15);
        if (size >= m_BlockSize || offset >= m_BlockSize || total >= m_BlockSize - offset)
            return NULL;
        char* user = m_Top + kHeaderSize;
        WriteHeader(user, size, kHeaderSize);
        m_LastAlloc = user;
        m_Top += total;
        m_TotalRequestedBytes += uint32_t(size);
        ++m_NumAllocations;
        return user;
    }
    bool DeallocateTopInBlock(void* ptr)
    {
        if (ptr != m_LastAlloc || reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(m_Block) >= m_BlockSize)
            return false;
        char* below = Previous(ptr);
        m_LastAlloc = below;
        m_TotalRequestedBytes -= uint32_t(EntrySize(ptr));
        --m_NumAllocations;
        if (below == NULL)
            m_Top = m_Block;
        else if (IsFreed(below))
            PopFreedEntries();
        else
            m_Top = EntryEnd(below);
        return true;
    }

private:
    enum { kSizeWordOffset = 16, kHeaderSpaceOffset = 12, kPreviousOffset = 8 };

    static uint32_t SizeWord(const void* ptr)
    {
        uint32_t word;
        memcpy(&word, static_cast<const char*>(ptr) - kSizeWordOffset, 4);
        return word;
    }
    static void SetSizeWord(void* ptr, uint32_t word) { memcpy(static_cast<char*>(ptr) - kSizeWordOffset, &word, 4); }
    static uint32_t HeaderSpace(const void* ptr)
    {
        uint32_t space;
        memcpy(&space, static_cast<const char*>(ptr) - kHeaderSpaceOffset, 4);
        return space;
    }
    static char* Previous(const void* ptr)
    {
        char* previous;
        memcpy(&previous, static_cast<const char*>(ptr) - kPreviousOffset, sizeof(previous));
        return previous;
    }
    static void SetPrevious(void* ptr, const void* previous) { memcpy(static_cast<char*>(ptr) - kPreviousOffset, &previous, sizeof(previous)); }
    static size_t EntrySize(const void* ptr) { return SizeWord(ptr) >> 1; }
    static bool IsFreed(const void* ptr) { return (SizeWord(ptr) & 1) != 0; }
    // Where the entry above this one may start, at the least alignment.
    static char* EntryEnd(char* ptr) { return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(ptr) + EntrySize(ptr) + 15) & ~uintptr_t(15)); }
    // Makes the user pointer the top entry's.
    void WriteHeader(char* user, size_t size, size_t headerSpace)
    {
        SetSizeWord(user, uint32_t(size) << 1);
        uint32_t space = uint32_t(headerSpace);
        memcpy(user - kHeaderSpaceOffset, &space, 4);
        SetPrevious(user, m_LastAlloc);
    }
    void Pop();
    // Pops the run of freed entries now on top.
    void PopFreedEntries();

    char* m_Block;
    uint32_t m_BlockSize;
    char* m_LastAlloc;
    // The end of the top entry rounded up to 16 bytes, or the block start: where the next
    // entry goes. Kept rounded so that the common allocation adds one precomputed amount.
    char* m_Top;
};
