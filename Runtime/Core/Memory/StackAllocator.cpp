/*
 * Serves temporary memory as a stack: entries are pushed into one block, each behind a header that
 * holds its size and a link to the entry below. What does not fit comes from kMemTempOverflow, and
 * a hash table of those addresses lets Contains recognise them. An entry freed out of order is
 * only marked, and goes once everything above it has gone. The state shared with the inline paths
 * records the top, the last entry and whether anything irregular needs the full paths here. One
 * thread owns the stack; others may read its statistics.
 */
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace
{
    // The alignment must be a power of two. For example, 77 at 16 gives (77 + 15) with the low
    // four bits cleared, which is 80.
    inline uintptr_t AlignUp(uintptr_t value, size_t alignment)
    {
        return (value + alignment - 1) & ~uintptr_t(alignment - 1);
    }

    enum : uint32_t
    {
        // 512 bytes of slots at first. Tables up to 32 KB stay while the overflow is empty, so
        // that a thread that overflows now and then does not make one each time; larger ones go
        // back once the overflow has emptied.
        kMinOverflowIndexCapacity = 64,
        kKeptOverflowIndexCapacity = 4096
    };
}

// Only the address of this byte matters: it marks the bottom of a stack, in place of a null link.
char StackAllocator::s_BottomMark = 0;
StackAllocator::InlineState StackAllocator::s_IdleState = { nullptr, { nullptr }, { &StackAllocator::s_BottomMark }, { StackAllocator::kNotServing } };

// When the block cannot be had its size becomes 0, and every allocation then takes the overflow
// path instead of failing here.
StackAllocator::StackAllocator(uint32_t blockSize, const char* name)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize)))
    , m_BlockSize(m_Block != nullptr ? blockSize : 0)
    , m_BlockEnd(m_Block + m_BlockSize)
    , m_BlockLast(nullptr)
    , m_LowestShrunk(nullptr)
    , m_OverflowBytes(0)
    , m_OverflowEntries(0)
    , m_OverflowIndex(nullptr)
    , m_OverflowIndexCapacity(0)
    , m_OverflowIndexShift(0)
    , m_OverflowIndexCount(0)
{
    m_State.top = m_Block;
    m_State.end.store(m_Block != nullptr ? m_BlockEnd : nullptr, std::memory_order_relaxed);
    m_State.last.store(Bottom(), std::memory_order_relaxed);
    m_State.irregular.store(0, std::memory_order_relaxed);
    m_TotalReservedMemory = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    // Popping from the top releases each overflow entry's own memory. That must come first, since
    // pops still read headers in the block and use the index.
    while (char* last = Last())
        Deallocate(last);
    LowLevelAllocator::Free(m_OverflowIndex);
    LowLevelAllocator::Free(m_Block);
}

// Takes the top bits of a multiplicative hash. With 64 slots the shift is 58, leaving six bits, 0
// to 63. The shift belongs to the current capacity, so a table must exist before this is called.
uint32_t StackAllocator::IndexSlotOf(const void* ptr) const
{
    // Entries are 16-aligned: the low bits carry nothing.
    return uint32_t(((reinterpret_cast<uintptr_t>(ptr) >> 4) * 0x9E3779B97F4A7C15ull) >> m_OverflowIndexShift);
}

bool StackAllocator::IsIndexedOverflowEntry(const void* ptr) const
{
    // Null has to be turned away here: an empty slot holds 0 and would otherwise match it.
    if (m_OverflowIndexCount == 0 || ptr == nullptr)
        return false;
    const uint32_t mask = m_OverflowIndexCapacity - 1;
    for (uint32_t slot = IndexSlotOf(ptr);; slot = (slot + 1) & mask)
    {
        if (m_OverflowIndex[slot] == reinterpret_cast<uintptr_t>(ptr))
            return true;
        if (m_OverflowIndex[slot] == 0)
            return false;
    }
}

// The entry must not be in the table yet, as duplicates are not looked for. False means no larger
// table could be allocated, and the old one is then unchanged.
bool StackAllocator::IndexOverflowEntry(char* entry)
{
    // At most three quarters full, so that every probe ends soon at an empty slot.
    if (uint64_t(m_OverflowIndexCount + 1) * 4 > uint64_t(m_OverflowIndexCapacity) * 3)
    {
        // A table of 64 takes 48 entries; the 49th gives 49 * 4 = 196, more than 64 * 3 = 192, and
        // doubles it.
        const uint32_t capacity = m_OverflowIndexCapacity == 0 ? uint32_t(kMinOverflowIndexCapacity) : m_OverflowIndexCapacity * 2;
        uintptr_t* slots = static_cast<uintptr_t*>(LowLevelAllocator::Calloc(capacity, sizeof(uintptr_t)));
        if (slots == nullptr)
            return false;
        uintptr_t* old = m_OverflowIndex;
        const uint32_t oldCapacity = m_OverflowIndexCapacity;
        m_OverflowIndex = slots;
        m_OverflowIndexCapacity = capacity;
        m_OverflowIndexShift = 64 - uint32_t(__builtin_ctz(capacity));
        // The shift has changed and with it the home slots, so entries are placed afresh and not
        // copied across.
        for (uint32_t i = 0; i < oldCapacity; i++)
        {
            if (old[i] == 0)
                continue;
            uint32_t slot = IndexSlotOf(reinterpret_cast<const void*>(old[i]));
            while (slots[slot] != 0)
                slot = (slot + 1) & (capacity - 1);
            slots[slot] = old[i];
        }
        LowLevelAllocator::Free(old);
        m_BookKeepingMemoryUsage = uint32_t(capacity * sizeof(uintptr_t));
    }
    const uint32_t mask = m_OverflowIndexCapacity - 1;
    uint32_t slot = IndexSlotOf(entry);
    while (m_OverflowIndex[slot] != 0)
        slot = (slot + 1) & mask;
    m_OverflowIndex[slot] = reinterpret_cast<uintptr_t>(entry);
    ++m_OverflowIndexCount;
    return true;
}

void StackAllocator::UnindexOverflowEntry(char* entry)
{
    if (m_OverflowIndexCount == 0)
        return;
    const uint32_t mask = m_OverflowIndexCapacity - 1;
    uint32_t hole = IndexSlotOf(entry);
    while (m_OverflowIndex[hole] != reinterpret_cast<uintptr_t>(entry))
    {
        if (m_OverflowIndex[hole] == 0)
            return;
        hole = (hole + 1) & mask;
    }
    // Later entries of the probe run move back into the hole when their home slot does not lie
    // between the hole and where they are, so that no lookup meets an empty slot too early.
    for (uint32_t slot = (hole + 1) & mask; m_OverflowIndex[slot] != 0; slot = (slot + 1) & mask)
    {
        const uint32_t home = IndexSlotOf(reinterpret_cast<const void*>(m_OverflowIndex[slot]));
        // The second form is for a run that wraps round the end. With 64 slots, hole 62 and slot
        // 1, an entry whose home is 63, 0 or 1 stays, while one whose home is 62 moves back.
        const bool stays = hole < slot ? (home > hole && home <= slot) : (home > hole || home <= slot);
        if (stays)
            continue;
        m_OverflowIndex[hole] = m_OverflowIndex[slot];
        hole = slot;
    }
    m_OverflowIndex[hole] = 0;
    if (--m_OverflowIndexCount == 0 && m_OverflowIndexCapacity > kKeptOverflowIndexCapacity)
    {
        // The count is 0, so lookups return before touching the table, and the zero capacity makes
        // the next insertion build a new one.
        LowLevelAllocator::Free(m_OverflowIndex);
        m_OverflowIndex = nullptr;
        m_OverflowIndexCapacity = 0;
        m_BookKeepingMemoryUsage = 0;
    }
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    return m_Block != nullptr && address >= m_Block && address < m_Block + m_BlockSize;
}

// Changes only the end and one flag. Entries, top and the other irregular bits are kept, so
// serving can stop and resume with allocations still on the stack.
void StackAllocator::SetInlineServing(bool serving)
{
    if (serving)
    {
        m_State.end.store(m_Block != nullptr ? m_BlockEnd : nullptr, std::memory_order_relaxed);
        m_State.irregular.fetch_and(~uint32_t(kNotServing), std::memory_order_relaxed);
    }
    else
    {
        m_State.end.store(nullptr, std::memory_order_relaxed);
        m_State.irregular.fetch_or(kNotServing, std::memory_order_relaxed);
    }
}

// A plain load and store is enough because only the owner writes; the atomics are for readers on
// other threads. Negative amounts work by unsigned wrap-around: adding -300 to 300 gives 0.
void StackAllocator::AddOverflow(int64_t bytes, int32_t entries)
{
    m_OverflowBytes.store(m_OverflowBytes.load(std::memory_order_relaxed) + uint64_t(bytes), std::memory_order_relaxed);
    m_OverflowEntries.store(m_OverflowEntries.load(std::memory_order_relaxed) + uint32_t(entries), std::memory_order_relaxed);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return nullptr;
    uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
    uintptr_t blockEnd = blockStart + m_BlockSize;
    uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(m_State.top), alignment);
    // The header is given a whole multiple of the alignment, so the user pointer, start plus this
    // space, is aligned as well.
    size_t headerSpace = AlignUp(kHeaderSize, alignment);
    size_t total = AlignUp(size + headerSpace, alignment);

    char* below = m_State.last.load(std::memory_order_relaxed);
    char* memory;
    // The range tests come first so that the subtraction cannot wrap. An entry that would fill the
    // block to its last byte also overflows, so the top always stays below the end.
    bool overflow = m_Block == nullptr || start < blockStart || start >= blockEnd || total >= blockEnd - start;
    if (overflow)
    {
        memory = static_cast<char*>(AllocateWithLabel(total, alignment, kMemTempOverflow, kAllocateOptionNone, "", __LINE__));
        if (memory == nullptr)
            return nullptr;
        // Indexed under the user pointer, before the stack is touched: on failure only the memory
        // has to be given back.
        if (!IndexOverflowEntry(memory + headerSpace))
        {
            FreeWithLabel(memory, kMemTempOverflow);
            return nullptr;
        }
        // True only for the first overflow entry above the block. It records where walks by other
        // threads can enter the block while last points outside it.
        if (below == Bottom() || InBlock(below))
            m_BlockLast.store(below == Bottom() ? nullptr : below, std::memory_order_relaxed);
        AddOverflow(int64_t(size), 1);
    }
    else
        memory = reinterpret_cast<char*>(start);

    char* user = memory + headerSpace;
    WriteHeader(user, size, headerSpace, below);
    // Counted for as long as the entry is on the stack; Pop takes it off again.
    if (IsIrregular(user))
        AddIrregular(1);
    m_State.last.store(user, std::memory_order_relaxed);
    m_State.top = TopAbove(user);
    return user;
}

// Removes the top entry, freed or not; the stack must not be empty. Everything needed from the
// header is read before the memory is released, since an overflow entry's header goes with it.
void StackAllocator::Pop()
{
    char* entry = Last();
    char* below = Below(entry);
    bool inBlock = InBlock(entry);
    if (IsIrregular(entry))
        AddIrregular(-1);
    // An entry can count twice, once for its kind and once for having been marked freed, so both
    // are taken back separately.
    if (IsFreed(entry))
        AddIrregular(-1);
    // Other shrunk entries lie above the lowest one and have gone already, so with it goes the
    // reason for the flag.
    if ((m_State.irregular.load(std::memory_order_relaxed) & kShrunkBelowTop) != 0 && entry == m_LowestShrunk)
        m_State.irregular.fetch_and(~uint32_t(kShrunkBelowTop), std::memory_order_relaxed);
    // Nothing is left to count on an empty stack: a freed pointer that was no longer an entry
    // (freed twice) cannot keep the inline paths off past this point.
    if (below == nullptr)
        m_State.irregular.fetch_and(kNotServing, std::memory_order_relaxed);
    if (!inBlock)
        AddOverflow(-int64_t(EntrySize(entry)), -1);
    m_State.last.store(Previous(entry), std::memory_order_relaxed);
    m_State.top = TopAbove(below);
    if (!inBlock)
    {
        UnindexOverflowEntry(entry);
        FreeWithLabel(entry - HeaderSpace(entry), kMemTempOverflow);
    }
}

void StackAllocator::PopFreedEntries()
{
    while (Last() != nullptr && IsFreed(Last()))
        Pop();
}

// With a, b and c pushed in that order, freeing a and b only marks them; freeing c then pops all
// three. The pointer must be an entry of this stack, since its header is read without a check.
void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (ptr != Last())
    {
        // Released when everything above it has gone.
        uint32_t word = SizeWord(ptr);
        // A second free of a marked entry must not count again, because Pop takes off just one.
        if ((word & kFreedFlag) == 0)
        {
            SetSizeWord(ptr, word | kFreedFlag);
            AddIrregular(1);
        }
        return;
    }
    Pop();
    PopFreedEntries();
}

// Tries three ways in turn: resize inside the block, let the manager resize an overflow entry, or
// push a new entry and copy. Null behaves as Allocate, and a size or alignment beyond the limits
// gives null with the old entry untouched.
void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return nullptr;

    char* entry = static_cast<char*>(ptr);
    size_t oldSize = EntrySize(entry);
    bool aligned = (reinterpret_cast<uintptr_t>(entry) & (alignment - 1)) == 0;
    bool isTop = entry == Last();

    // Any block entry may shrink in place, but only the top one may grow, as the others have a
    // neighbour right above them.
    if ((oldSize >= size || isTop) && InBlock(entry) && aligned)
    {
        intptr_t growth = intptr_t(size) - intptr_t(oldSize);
        intptr_t space = intptr_t(reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize) - intptr_t(AlignUp(reinterpret_cast<uintptr_t>(m_State.top), alignment));
        if (growth < space)
        {
            // The freed mark shares this word with the size and has to be carried over.
            SetSizeWord(entry, uint32_t(size) | (SizeWord(entry) & kFreedFlag));
            if (isTop)
                m_State.top = EntryEnd(entry);
            else if (size < oldSize)
            {
                // The entry above no longer starts at this one's end: pops must find the top.
                if ((m_State.irregular.load(std::memory_order_relaxed) & kShrunkBelowTop) == 0 || entry < m_LowestShrunk)
                    m_LowestShrunk = entry;
                m_State.irregular.fetch_or(kShrunkBelowTop, std::memory_order_relaxed);
            }
            return entry;
        }
    }

    uint32_t headerSpace = HeaderSpace(entry);
    // The header space must suit the new alignment too, or the user pointer would lose it although
    // the memory itself is aligned.
    if (!InBlock(entry) && aligned && headerSpace % alignment == 0)
    {
        size_t total = AlignUp(size + headerSpace, alignment);
        char* memory = static_cast<char*>(ReallocateWithLabel(entry - headerSpace, total, alignment, kMemTempOverflow, kAllocateOptionNone, "", __LINE__));
        if (memory == nullptr)
            return nullptr;
        char* moved = memory + headerSpace;
        // One out, one in: the table does not grow.
        UnindexOverflowEntry(entry);
        IndexOverflowEntry(moved);
        // The header moved along with the bytes, so its link down is still right and only the size
        // needs writing.
        SetSizeWord(moved, uint32_t(size) | (SizeWord(moved) & kFreedFlag));
        AddOverflow(int64_t(size) - int64_t(oldSize), 0);
        if (isTop)
        {
            m_State.last.store(moved, std::memory_order_relaxed);
            m_State.top = TopAbove(moved);
            return moved;
        }
        // Overflow entries only ever lie above the entries inside the block.
        for (char* above = Last(); above != nullptr && !InBlock(above); above = Below(above))
        {
            if (Below(above) == entry)
            {
                SetPrevious(above, moved);
                return moved;
            }
        }
        LogMessage("Allocation no found in temp allocation list", 0, "", __LINE__, kLogModeOutOfMemory, 0, 0);
        return moved;
    }

    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, entry, std::min(oldSize, size));
    // The new entry now lies on top, so the old one is only marked, and its space comes back after
    // the new entry has been popped.
    Deallocate(entry);
    return moved;
}

bool StackAllocator::Contains(const void* ptr)
{
    char* last = Last();
    if (last == nullptr)
        return false;
    // Inside the block any address counts, not just the start of an entry. An empty stack has
    // already answered false, even for those addresses.
    if (ptr == last || InBlock(ptr))
        return true;
    // Overflow entries only ever lie above the entries inside the block, so every one of them is
    // met walking down from the top before the block.
    return IsIndexedOverflowEntry(ptr);
}

// Other threads may read while the owner pushes and pops, so every link is checked before it is
// followed: inside the block, 16-aligned and strictly lower than the entry above. The walk then
// ends and cannot fault, whatever it reads.
void StackAllocator::WalkBlockEntries(size_t& bytes, uint32_t& entries) const
{
    bytes = 0;
    entries = 0;
    char* entry = m_State.last.load(std::memory_order_relaxed);
    // With overflow entries on top, the walk starts at the block entry remembered when the first
    // of them was pushed.
    if (entry != Bottom() && !InBlock(entry))
        entry = m_BlockLast.load(std::memory_order_relaxed);
    // A header lies in front of each user pointer, so no entry can start lower than this.
    uintptr_t lowest = reinterpret_cast<uintptr_t>(m_Block) + kHeaderSize;
    uintptr_t above = reinterpret_cast<uintptr_t>(m_BlockEnd);
    while (entry != nullptr && entry != Bottom())
    {
        uintptr_t address = reinterpret_cast<uintptr_t>(entry);
        if (m_Block == nullptr || address < lowest || address >= above || (address & 15) != 0)
            break;
        // The mark is masked off, so entries freed out of order still count with their size until
        // they are popped.
        bytes += __atomic_load_n(reinterpret_cast<const uint32_t*>(entry - kSizeWordOffset), __ATOMIC_RELAXED) & ~kFreedFlag;
        ++entries;
        above = address;
        entry = __atomic_load_n(reinterpret_cast<char* const*>(entry - kPreviousOffset), __ATOMIC_RELAXED);
    }
}

// Entries in the block are counted by walking, overflow entries by their counter. Read from
// another thread, the two parts may belong to slightly different moments.
uint32_t StackAllocator::GetNumberOfAllocations() const
{
    size_t bytes;
    uint32_t entries;
    WalkBlockEntries(bytes, entries);
    return entries + m_OverflowEntries.load(std::memory_order_relaxed);
}

size_t StackAllocator::GetAllocatedMemorySize() const
{
    size_t bytes;
    uint32_t entries;
    WalkBlockEntries(bytes, entries);
    return bytes + size_t(m_OverflowBytes.load(std::memory_order_relaxed));
}

size_t StackAllocator::GetAllocatorSizeTotalUsed() const
{
    size_t bytes;
    uint32_t entries;
    WalkBlockEntries(bytes, entries);
    // Adds one plain header for each entry; padding for larger alignments is not included.
    return bytes + size_t(m_OverflowBytes.load(std::memory_order_relaxed)) + (size_t(entries) + m_OverflowEntries.load(std::memory_order_relaxed)) * kHeaderSize;
}

// Covers the block alone; overflow memory is not part of it.
size_t StackAllocator::GetReservedMemorySize() const
{
    return m_BlockSize;
}

// Reads the header in front of the pointer, so only a current entry of this stack may be passed.
size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    return EntrySize(ptr);
}
