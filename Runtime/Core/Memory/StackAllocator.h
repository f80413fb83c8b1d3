// Per-thread LIFO temporary memory over one block ("TempAlloc"); entries that do not fit go to
// "TempOverflow" and stay part of the stack.
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include <atomic>
#include <cstring>

class StackAllocator : public BaseAllocator
{
public:
    // In front of every entry: (size << 1) | freed, the bytes from the entry's memory to its user
    // pointer, and the entry below it.
    enum
    {
        kHeaderSize = 16
    };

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
    // Live entries; hides the base's counter, which this allocator does not keep.
    uint32_t GetNumberOfAllocations() const { return uint32_t(m_Usage.load(std::memory_order_relaxed) >> kUsageCountShift); }

    // The common cases, inline for the temporary label: an entry of 16-byte alignment that fits
    // the block, and freeing the top entry when it lies in the block. Null and false leave the
    // request to Allocate and Deallocate.
    void* AllocateInBlock(size_t size)
    {
        char* top = m_Top;
        size_t total = (size + kHeaderSize + 15) & ~size_t(15);
        // m_Top never leaves [block, block end], so one subtraction gives the room left.
        if (size >= m_BlockSize || total >= size_t(m_BlockEnd - top))
            return nullptr;
        char* user = top + kHeaderSize;
        WriteHeader(user, size, kHeaderSize);
        m_LastAlloc = user;
        m_Top = top + total;
        AddUsage(UsageOf(size));
        return user;
    }
    bool DeallocateTopInBlock(void* ptr)
    {
        if (ptr != m_LastAlloc || reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(m_Block) >= m_BlockSize)
            return false;
        // Entries below one in the block lie in the block too.
        char* below = Previous(ptr);
        m_LastAlloc = below;
        SubtractUsage(UsageOf(EntrySize(ptr)));
        if (below == nullptr)
            m_Top = m_Block;
        else if (IsFreed(below))
            PopFreedEntries();
        else
            m_Top = EntryEnd(below);
        return true;
    }

private:
    // The statistics are one word, (live entries << 40) | requested bytes, written only by the
    // owning thread with plain relaxed stores (no locked read-modify-write) and read by any
    // thread with relaxed loads; one word keeps the pair consistent for those readers.
    enum
    {
        kUsageCountShift = 40
    };
    static uint64_t UsageOf(size_t size) { return (uint64_t(1) << kUsageCountShift) | uint64_t(size); }
    void AddUsage(uint64_t delta) { m_Usage.store(m_Usage.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }
    void SubtractUsage(uint64_t delta) { m_Usage.store(m_Usage.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed); }
    uint64_t UsageBytes() const { return m_Usage.load(std::memory_order_relaxed) & ((uint64_t(1) << kUsageCountShift) - 1); }

    enum
    {
        kSizeWordOffset = 16,
        kHeaderSpaceOffset = 12,
        kPreviousOffset = 8
    };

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
        // One copy of the whole header, so that the common path stores it at once.
        struct
        {
            uint32_t sizeWord;
            uint32_t space;
            char* previous;
        } header = { uint32_t(size) << 1, uint32_t(headerSpace), m_LastAlloc };
        static_assert(sizeof(header) == int(kHeaderSize) && int(kSizeWordOffset) == int(kHeaderSize) && int(kPreviousOffset) == 8, "the header's layout");
        memcpy(user - kSizeWordOffset, &header, sizeof(header));
    }
    void Pop();
    // Pops the run of freed entries now on top.
    void PopFreedEntries();

    // Where m_Top goes while the top entry lies outside the block.
    char* TopAbove(char* entry) const { return entry == nullptr ? m_Block : InBlock(entry) ? EntryEnd(entry)
                                                                                           : m_BlockEnd; }

    char* m_Block;
    uint32_t m_BlockSize;
    char* m_BlockEnd;
    char* m_LastAlloc;
    // Where the next entry in the block goes: the end of the top entry rounded up to 16 bytes,
    // the block start when the stack is empty, and the block end while the top entry lies in
    // the overflow (nothing goes back into the block until then). Kept rounded so that the
    // common allocation adds one precomputed amount.
    char* m_Top;
    std::atomic<uint64_t> m_Usage;
};
