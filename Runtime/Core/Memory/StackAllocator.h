// Per-thread LIFO temporary memory over one block ("TempAlloc"); entries that do not fit go to
// "TempOverflow" and stay part of the stack.
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include <atomic>
#include <cstring>

class StackAllocator : public BaseAllocator
{
public:
    // In front of every entry: the size with the freed flag in its top bit, the bytes from the
    // entry's memory to its user pointer, and the entry below it.
    enum
    {
        kHeaderSize = 16
    };

    // What the inline paths of the temporary label read and write. Every allocator has one, and
    // threads without an allocator point at an idle one that declines everything, so those paths
    // need no null check.
    struct InlineState
    {
        // Where the next entry in the block goes: the end of the top entry rounded up to 16 bytes,
        // the block start when the stack is empty, and the block end while the top entry lies in
        // the overflow (nothing goes back into the block until then).
        char* top;
        // The block end while the inline paths serve, null while they don't.
        std::atomic<char*> end;
        // The top entry's user pointer; a mark of its own when the stack is empty, so that no pointer a
        // caller frees (null included) matches an empty stack.
        std::atomic<char*> last;
        // Zero while freeing the top entry is only popping it: no entry is marked freed, none lies
        // in the overflow or has a wider header, no entry below the top was shrunk in place, and
        // the inline paths serve. Each of those is counted or flagged here, so the common free
        // reads one word instead of looking at the entry below.
        std::atomic<uint32_t> irregular;
    };
    static InlineState s_IdleState;

    StackAllocator(uint32_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    // Sums over the chain, as it stands: exact on the owning thread; another thread gets a
    // snapshot that is exact when the owner is idle (the block part is walked with every link
    // checked, the overflow part is kept as running totals).
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPtrSize(const void* ptr) const override;

    uint32_t GetBlockSize() const { return m_BlockSize; }
    bool InBlock(const void* ptr) const;
    // Live entries; hides the base's counter, which this allocator does not keep.
    uint32_t GetNumberOfAllocations() const;

    // Whether the inline paths serve this allocator's thread; the memory manager switches it
    // off after its final clean-up, when every label falls back.
    void SetInlineServing(bool serving);
    InlineState& GetInlineState() { return m_State; }

    // The common cases, inline for the temporary label: an entry of 16-byte alignment that fits
    // the block, and freeing the top entry while nothing irregular is on the stack. Null and false
    // leave the request to Allocate and Deallocate, which do the same in full.
    static void* AllocateInline(InlineState& state, size_t size)
    {
        // Also keeps the size sum below from wrapping.
        if (size > kMaxInlineSize)
            return nullptr;
        char* top = state.top;
        // Addresses as integers: the idle state's top and end are null.
        uintptr_t next = reinterpret_cast<uintptr_t>(top) + ((size + kHeaderSize + 15) & ~size_t(15));
        if (next >= reinterpret_cast<uintptr_t>(state.end.load(std::memory_order_relaxed)))
            return nullptr;
        WriteHeader(top + kHeaderSize, size, kHeaderSize, state.last.load(std::memory_order_relaxed));
        state.last.store(top + kHeaderSize, std::memory_order_relaxed);
        state.top = reinterpret_cast<char*>(next);
        return top + kHeaderSize;
    }
    static bool DeallocateInline(InlineState& state, void* ptr)
    {
        if (ptr != state.last.load(std::memory_order_relaxed) || state.irregular.load(std::memory_order_relaxed) != 0)
            return false;
        // A regular entry starts where the top stood when it was made, at the end of the one below.
        state.last.store(Previous(ptr), std::memory_order_relaxed);
        state.top = static_cast<char*>(ptr) - kHeaderSize;
        return true;
    }
    void* AllocateInBlock(size_t size) { return AllocateInline(m_State, size); }
    bool DeallocateTopInBlock(void* ptr) { return DeallocateInline(m_State, ptr); }

private:
    enum : uint32_t
    {
        kMaxInlineSize = 0x7FFFFFFFu,
        kFreedFlag = 0x80000000u,
        kNotServing = 0x80000000u,
        kShrunkBelowTop = 0x40000000u,
        kIrregularCountMask = 0x3FFFFFFFu
    };
    static char s_BottomMark;
    static char* Bottom() { return &s_BottomMark; }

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
    // The link as stored: the bottom mark under the bottom entry.
    static char* Previous(const void* ptr)
    {
        char* previous;
        memcpy(&previous, static_cast<const char*>(ptr) - kPreviousOffset, sizeof(previous));
        return previous;
    }
    // The entry below, or null under the bottom one.
    static char* Below(const void* ptr)
    {
        char* previous = Previous(ptr);
        return previous == Bottom() ? nullptr : previous;
    }
    static void SetPrevious(void* ptr, const void* previous) { memcpy(static_cast<char*>(ptr) - kPreviousOffset, &previous, sizeof(previous)); }
    static size_t EntrySize(const void* ptr) { return SizeWord(ptr) & ~kFreedFlag; }
    static bool IsFreed(const void* ptr) { return (SizeWord(ptr) & kFreedFlag) != 0; }
    // Where the entry above this one may start, at the least alignment.
    static char* EntryEnd(char* ptr) { return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(ptr) + EntrySize(ptr) + 15) & ~uintptr_t(15)); }
    // Makes the user pointer the top entry's.
    static void WriteHeader(char* user, size_t size, size_t headerSpace, char* previous)
    {
        // One copy of the whole header, so that the common path stores it at once.
        struct
        {
            uint32_t sizeWord;
            uint32_t space;
            char* previous;
        } header = { uint32_t(size), uint32_t(headerSpace), previous };
        static_assert(sizeof(header) == int(kHeaderSize) && int(kSizeWordOffset) == int(kHeaderSize) && int(kPreviousOffset) == 8, "the header's layout");
        memcpy(user - kSizeWordOffset, &header, sizeof(header));
    }

    // The top entry, or null.
    char* Last() const
    {
        char* last = m_State.last.load(std::memory_order_relaxed);
        return last == Bottom() ? nullptr : last;
    }
    // Whether freeing this entry when it is on top needs more than a pop.
    bool IsIrregular(const char* entry) const { return !InBlock(entry) || HeaderSpace(entry) != kHeaderSize; }
    void AddIrregular(int32_t delta) { m_State.irregular.fetch_add(uint32_t(delta), std::memory_order_relaxed); }
    void AddOverflow(int64_t bytes, int32_t entries);
    void Pop();
    // Pops the run of freed entries now on top.
    void PopFreedEntries();
    void WalkBlockEntries(size_t& bytes, uint32_t& entries) const;
    // The overflow entries' user pointers in an open-addressed table of the owning thread, so
    // that Contains (asked on every out-of-order free through the labels) looks one up instead of
    // walking them all. Indexing fails only when the table cannot grow.
    bool IndexOverflowEntry(char* entry);
    void UnindexOverflowEntry(char* entry);
    bool IsIndexedOverflowEntry(const void* ptr) const;
    uint32_t IndexSlotOf(const void* ptr) const;

    // Where top goes while the top entry lies outside the block.
    char* TopAbove(char* entry) const { return entry == nullptr ? m_Block : InBlock(entry) ? EntryEnd(entry)
                                                                                           : m_BlockEnd; }

    InlineState m_State;
    char* m_Block;
    uint32_t m_BlockSize;
    char* m_BlockEnd;
    // The top entry inside the block while the stack's top lies in the overflow, so that other
    // threads can walk the block part without touching overflow memory.
    std::atomic<char*> m_BlockLast;
    // The lowest entry below the top that was shrunk in place, while kShrunkBelowTop is set.
    char* m_LowestShrunk;
    // Running totals of the overflow entries, written only by the owning thread.
    std::atomic<uint64_t> m_OverflowBytes;
    std::atomic<uint32_t> m_OverflowEntries;
    // A power of two of slots (none before the first overflow, and again after a large table's
    // overflow has emptied), an empty slot holding 0.
    uintptr_t* m_OverflowIndex;
    uint32_t m_OverflowIndexCapacity;
    uint32_t m_OverflowIndexShift;
    uint32_t m_OverflowIndexCount;
};
