// Per-thread LIFO temporary memory over one block ("TempAlloc"); entries that do not fit go to
// "TempOverflow" and stay part of the stack.
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"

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

private:
    static uint32_t SizeWord(const void* ptr);
    static void SetSizeWord(void* ptr, uint32_t word);
    static uint32_t HeaderSpace(const void* ptr);
    static char* Previous(const void* ptr);
    static void SetPrevious(void* ptr, const void* previous);
    static size_t EntrySize(const void* ptr) { return SizeWord(ptr) >> 1; }
    static bool IsFreed(const void* ptr) { return (SizeWord(ptr) & 1) != 0; }
    char* Top() const;
    void Pop();

    char* m_Block;
    uint32_t m_BlockSize;
    char* m_LastAlloc;
};
