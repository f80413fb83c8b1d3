/*
 * Carves blocks out of one memory range supplied by the caller, with all bookkeeping inside that
 * range. Free blocks hang in lists by size class, and two levels of bitmaps lead to a fitting list
 * without walking any. tlsf_malloc takes a block from its list and splits off the surplus;
 * tlsf_free merges a block with free neighbours and lists the result, so two free blocks never
 * stay side by side. Nothing here locks, so callers must keep calls on one pool from overlapping.
 * The check and walk functions follow the same structures for diagnosis.
 */
#include "Runtime/Core/Memory/Tlsf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include <cstdint>
#include <cstring>

// Block links are 32-bit byte offsets from the pool start (the control structure), which keeps
// the control block and the block headers at their 32-bit sizes: pools are below 2^31 bytes.
// Offset 0 is the control's null block, the end of every free list.
namespace
{
    const int kAlignSizeLog2 = 2;
    const uint32_t kAlignSize = 1u << kAlignSizeLog2;
    const int kSlIndexCountLog2 = 5;
    const int kSlIndexCount = 1 << kSlIndexCountLog2;
    const int kFlIndexMax = 30;
    const int kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2;
    // First-level index 0 holds all sizes below 128; indices 1 to 23 each cover one power of two,
    // from 128 up to just below 2^30.
    const int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1;
    const uint32_t kSmallBlockSize = 1u << kFlIndexShift;

    // Sizes are multiples of 4, so the two low bits of the size word are free to carry these
    // flags.
    const uint32_t kBlockFreeBit = 1u << 0;
    const uint32_t kBlockPrevFreeBit = 1u << 1;

    // prevPhys is only valid while the previous block is free, and then lies in its last
    // 4 bytes; nextFree and prevFree only while this block is free.
    struct BlockHeader
    {
        uint32_t prevPhys;
        uint32_t size;
        uint32_t nextFree;
        uint32_t prevFree;
    };

    // A used block costs only its size word, because prevPhys overlaps the payload of the block
    // before it.
    const uint32_t kBlockHeaderOverhead = sizeof(uint32_t);
    // The payload starts 8 bytes into the header, right after size, so nextFree and prevFree lie
    // in payload that is unused while the block is free.
    const uint32_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(uint32_t);
    // 12 bytes: a free block's payload must hold its two list links and, at its end, the next
    // block's prevPhys.
    const uint32_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(uint32_t);
    const uint32_t kBlockSizeMax = 1u << kFlIndexMax;

    struct Control
    {
        BlockHeader blockNull;
        // Bit fl is set exactly when slBitmap[fl] is nonzero, and bit sl there exactly when
        // blocks[fl][sl] has a block. Insertion and removal must keep the three in step, as the
        // search trusts the bitmaps.
        uint32_t flBitmap;
        uint32_t slBitmap[kFlIndexCount];
        uint32_t blocks[kFlIndexCount][kSlIndexCount];
    };

    static_assert(sizeof(Control) == 3188, "control block keeps its 32-bit layout");
    static_assert(kTlsfMinPoolSize == 2 * kBlockHeaderOverhead + kBlockSizeMin + sizeof(Control), "minimum pool");
    static_assert(kTlsfMaxPoolSize == 2 * kBlockHeaderOverhead + kBlockSizeMax + sizeof(Control), "maximum pool");

    // Index of the lowest set bit, and below of the highest: Ffs(8) is 3 and Fls(460) is 8. Zero
    // is handled apart because the builtins are undefined for it.
    inline int Ffs(uint32_t word) { return word ? __builtin_ctz(word) : -1; }
    inline int Fls(size_t size) { return size ? int(sizeof(size_t) * 8 - 1 - __builtin_clzl(size)) : -1; }

    struct Pool
    {
        explicit Pool(tlsf_t t)
            : base(static_cast<char*>(t))
            , control(static_cast<Control*>(t)) {}

        char* base;
        Control* control;

        BlockHeader* Block(uint32_t offset) const { return reinterpret_cast<BlockHeader*>(base + offset); }
        uint32_t Offset(const BlockHeader* block) const { return uint32_t(reinterpret_cast<const char*>(block) - base); }

        static uint32_t Size(const BlockHeader* block) { return block->size & ~(kBlockFreeBit | kBlockPrevFreeBit); }
        // Keeps the flags already in the word, so a header in fresh memory needs its size word
        // cleared first.
        static void SetSize(BlockHeader* block, uint32_t size) { block->size = size | (block->size & (kBlockFreeBit | kBlockPrevFreeBit)); }
        static bool IsLast(const BlockHeader* block) { return Size(block) == 0; }
        static bool IsFree(const BlockHeader* block) { return (block->size & kBlockFreeBit) != 0; }
        static void SetFree(BlockHeader* block) { block->size |= kBlockFreeBit; }
        static void SetUsed(BlockHeader* block) { block->size &= ~kBlockFreeBit; }
        static bool IsPrevFree(const BlockHeader* block) { return (block->size & kBlockPrevFreeBit) != 0; }
        static void SetPrevFree(BlockHeader* block) { block->size |= kBlockPrevFreeBit; }
        static void SetPrevUsed(BlockHeader* block) { block->size &= ~kBlockPrevFreeBit; }

        static BlockHeader* FromPtr(const void* ptr) { return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kBlockStartOffset); }
        static void* ToPtr(BlockHeader* block) { return reinterpret_cast<char*>(block) + kBlockStartOffset; }
        static BlockHeader* OffsetToBlock(const void* ptr, intptr_t offset) { return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) + offset); }

        BlockHeader* Prev(const BlockHeader* block) const { return Block(block->prevPhys); }
        // The next header starts 4 bytes before this payload ends, which is where its prevPhys
        // overlaps. The size must be right before this is called.
        static BlockHeader* Next(BlockHeader* block) { return OffsetToBlock(ToPtr(block), intptr_t(Size(block)) - kBlockHeaderOverhead); }
        BlockHeader* LinkNext(BlockHeader* block) const
        {
            // Writes into the last 4 bytes of this block's payload, so it may be called only while
            // those bytes hold no user data.
            BlockHeader* next = Next(block);
            next->prevPhys = Offset(block);
            return next;
        }
        void MarkAsFree(BlockHeader* block) const
        {
            // A block's state is kept twice, in its own free bit and in the next block's
            // previous-free bit; both change together here and in MarkAsUsed.
            BlockHeader* next = LinkNext(block);
            SetPrevFree(next);
            SetFree(block);
        }
        static void MarkAsUsed(BlockHeader* block)
        {
            BlockHeader* next = Next(block);
            SetPrevUsed(next);
            SetUsed(block);
        }

        // Maps a size to the list that holds it. Below 128 the lists are 4 bytes apart: 100 gives
        // fl 0, sl 25. Above, the top bit picks fl and the next five bits sl: for 460 the top bit
        // is 8, 460 >> 3 is 57, and removing the leading bit leaves sl 25, with fl 8 - 6 = 2.
        static void MappingInsert(size_t size, int& fl, int& sl)
        {
            if (size < kSmallBlockSize)
            {
                fl = 0;
                sl = int(size) / (kSmallBlockSize / kSlIndexCount);
            }
            else
            {
                fl = Fls(size);
                sl = int(size >> (fl - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
                fl -= kFlIndexShift - 1;
            }
        }
        // Rounds up to the next list, so that every block found there fits.
        static void MappingSearch(size_t size, int& fl, int& sl)
        {
            // List (2, 25) holds 456 to 463, so a search for 460 there could meet a block of 456.
            // Adding 7 gives 467, which maps to (2, 26), where blocks start at 464.
            if (size >= kSmallBlockSize)
                size += (size_t(1) << (Fls(size) - kSlIndexCountLog2)) - 1;
            MappingInsert(size, fl, sl);
        }

        BlockHeader* SearchSuitableBlock(int& fl, int& sl) const
        {
            // Rounding up a request close to 2^30 can give fl 24, one past the table.
            if (fl >= kFlIndexCount)
                return nullptr;
            // Looks first for a list at or above sl in the same first level. Failing that, any
            // list of a higher first level fits, so the lowest one is taken to waste least.
            uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
            if (slMap == 0)
            {
                uint32_t flMap = fl + 1 < 32 ? control->flBitmap & (~0u << (fl + 1)) : 0;
                if (flMap == 0)
                    return nullptr;
                fl = Ffs(flMap);
                slMap = control->slBitmap[fl];
            }
            sl = Ffs(slMap);
            return Block(control->blocks[fl][sl]);
        }

        void RemoveFreeBlock(BlockHeader* block, int fl, int sl) const
        {
            BlockHeader* prev = Block(block->prevFree);
            BlockHeader* next = Block(block->nextFree);
            // At either end of the list the neighbour is the null block at offset 0, which takes
            // these writes harmlessly and saves a branch.
            next->prevFree = block->prevFree;
            prev->nextFree = block->nextFree;
            if (control->blocks[fl][sl] == Offset(block))
            {
                // Only the head is known to the table. When the last block leaves, its bits are
                // cleared from the second level up.
                control->blocks[fl][sl] = block->nextFree;
                if (block->nextFree == 0)
                {
                    control->slBitmap[fl] &= ~(1u << sl);
                    if (control->slBitmap[fl] == 0)
                        control->flBitmap &= ~(1u << fl);
                }
            }
        }

        void InsertFreeBlock(BlockHeader* block, int fl, int sl) const
        {
            // New blocks go to the head; current is 0 for an empty list, and the write below then
            // lands in the null block.
            uint32_t current = control->blocks[fl][sl];
            block->nextFree = current;
            block->prevFree = 0;
            Block(current)->prevFree = Offset(block);
            control->blocks[fl][sl] = Offset(block);
            control->flBitmap |= 1u << fl;
            control->slBitmap[fl] |= 1u << sl;
        }

        void Remove(BlockHeader* block) const
        {
            int fl, sl;
            // The list is found from the current size, so a block must be removed before its size
            // changes.
            MappingInsert(Size(block), fl, sl);
            RemoveFreeBlock(block, fl, sl);
        }
        void Insert(BlockHeader* block) const
        {
            int fl, sl;
            MappingInsert(Size(block), fl, sl);
            InsertFreeBlock(block, fl, sl);
        }

        // The rest must hold a size word and the 12-byte minimum. For a request of 100, a block of
        // 116 splits and leaves 12; a block of 112 is handed out whole.
        static bool CanSplit(const BlockHeader* block, uint32_t size) { return Size(block) >= sizeof(BlockHeader) + size; }

        BlockHeader* Split(BlockHeader* block, uint32_t size) const
        {
            BlockHeader* remaining = OffsetToBlock(ToPtr(block), intptr_t(size) - kBlockHeaderOverhead);
            // Taken before the block shrinks. The new size word costs 4 bytes: splitting 200 at
            // 100 leaves 96.
            uint32_t remainSize = Size(block) - (size + kBlockHeaderOverhead);
            // This word was payload until now, and SetSize would keep its stray low bits as flags.
            remaining->size = 0;
            SetSize(remaining, remainSize);
            SetSize(block, size);
            MarkAsFree(remaining);
            return remaining;
        }

        BlockHeader* Absorb(BlockHeader* prev, BlockHeader* block) const
        {
            // The absorbed header's size word becomes payload too. The sum is a multiple of 4, so
            // the flags of prev survive.
            prev->size += Size(block) + kBlockHeaderOverhead;
            // The block after the merged pair must now point back to prev.
            LinkNext(prev);
            return prev;
        }

        BlockHeader* MergePrev(BlockHeader* block) const
        {
            if (IsPrevFree(block))
            {
                // prevPhys may be read only because the previous-free bit is set; otherwise those
                // bytes are the neighbour's data.
                BlockHeader* prev = Prev(block);
                Remove(prev);
                block = Absorb(prev, block);
            }
            return block;
        }
        BlockHeader* MergeNext(BlockHeader* block) const
        {
            BlockHeader* next = Next(block);
            if (IsFree(next))
            {
                Remove(next);
                block = Absorb(block, next);
            }
            return block;
        }

        void TrimFree(BlockHeader* block, uint32_t size) const
        {
            if (CanSplit(block, size))
            {
                BlockHeader* remaining = Split(block, size);
                // The front block is still marked free at this point, so the rest needs a valid
                // back link and bit; PrepareUsed then clears the bit through MarkAsUsed. No merge
                // is needed, as the block after a free one is in use.
                LinkNext(block);
                SetPrevFree(remaining);
                Insert(remaining);
            }
        }
        void TrimUsed(BlockHeader* block, uint32_t size) const
        {
            if (CanSplit(block, size))
            {
                BlockHeader* remaining = Split(block, size);
                // The front part stays in use, so no back link is written into its payload. The
                // block behind the rest may be free and has to be merged with it.
                SetPrevUsed(remaining);
                remaining = MergeNext(remaining);
                Insert(remaining);
            }
        }

        BlockHeader* LocateFree(uint32_t size) const
        {
            if (size == 0)
                return nullptr;
            int fl, sl;
            MappingSearch(size, fl, sl);
            BlockHeader* block = SearchSuitableBlock(fl, sl);
            if (block == nullptr || Offset(block) == 0)
                return nullptr;
            // SearchSuitableBlock has updated fl and sl to the list it really used, which may lie
            // above the mapped one.
            RemoveFreeBlock(block, fl, sl);
            return block;
        }

        void* PrepareUsed(BlockHeader* block, uint32_t size) const
        {
            if (block == nullptr)
                return nullptr;
            TrimFree(block, size);
            MarkAsUsed(block);
            return ToPtr(block);
        }

        // The first header starts 4 bytes inside the control structure. Its prevPhys overlaps the
        // last list entry and must never be written, so this block's previous-free bit stays
        // clear.
        BlockHeader* FirstBlock() const { return OffsetToBlock(base + sizeof(Control), -intptr_t(kBlockHeaderOverhead)); }
    };

    // 0 for requests the pool can never serve.
    uint32_t AdjustRequestSize(size_t size)
    {
        // Otherwise rounds up to a multiple of 4 and at least 12: 5 becomes 12 and 101 becomes
        // 104.
        if (size == 0 || size >= kBlockSizeMax)
            return 0;
        uint32_t aligned = uint32_t((size + (kAlignSize - 1)) & ~size_t(kAlignSize - 1));
        return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
    }

    void DefaultWalker(void* ptr, size_t size, int used, void*)
    {
        PrintToConsole("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", unsigned(size), static_cast<void*>(Pool::FromPtr(ptr)));
    }
}

size_t tlsf_size()
{
    return sizeof(Control);
}

tlsf_t tlsf_create(void* mem, size_t bytes)
{
    // Drops trailing bytes that do not fill a 4-byte unit.
    bytes &= ~size_t(kAlignSize - 1);
    if (mem == nullptr || bytes < kTlsfMinPoolSize || bytes > kTlsfMaxPoolSize)
    {
        PrintToConsole("tlsf_create: Pool size must be between %u and %u bytes.\n", unsigned(kTlsfMinPoolSize), unsigned(kTlsfMaxPoolSize));
        return nullptr;
    }
    Control* control = static_cast<Control*>(mem);
    // Zeroed lists and bitmaps describe an empty pool, as offset 0 ends a list.
    memset(control, 0, sizeof(Control));

    Pool pool(mem);
    // One block below the largest size class: a block of exactly 2^30 bytes has no list.
    uint32_t poolBytes = uint32_t(bytes - sizeof(Control) - 2 * kBlockHeaderOverhead);
    if (poolBytes >= kBlockSizeMax)
        poolBytes = kBlockSizeMax - kAlignSize;

    // Two size words are set aside, one for this block and one for the sentinel. A range of 65536
    // bytes gives one free block of 65536 - 3188 - 8 = 62340.
    BlockHeader* block = pool.FirstBlock();
    block->size = 0;
    Pool::SetSize(block, poolBytes);
    Pool::SetFree(block);
    Pool::SetPrevUsed(block);
    pool.Insert(block);

    // The sentinel has size 0, which ends the walks over the pool, and counts as used, so the last
    // block never merges with it.
    BlockHeader* sentinel = pool.LinkNext(block);
    sentinel->size = 0;
    Pool::SetUsed(sentinel);
    Pool::SetPrevFree(sentinel);
    return mem;
}

// Nothing to release: the pool lives entirely in the caller's memory.
void tlsf_destroy(tlsf_t)
{
}

void* tlsf_malloc(tlsf_t tlsf, size_t bytes)
{
    Pool pool(tlsf);
    uint32_t adjusted = AdjustRequestSize(bytes);
    // A size of 0 or one too large adjusts to 0, for which LocateFree finds nothing, and the
    // result is null.
    return pool.PrepareUsed(pool.LocateFree(adjusted), adjusted);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Pool pool(tlsf);
    // ptr must be a block of this pool that is still in use, since the header is derived from the
    // address alone.
    BlockHeader* block = Pool::FromPtr(ptr);
    // Marking comes first, so the following block already carries its previous-free bit when the
    // merges relink it. With 60 free bytes before a block of 100 and 40 after it, the result is 60
    // + 4 + 100 + 4 + 40 = 208.
    pool.MarkAsFree(block);
    block = pool.MergePrev(block);
    block = pool.MergeNext(block);
    pool.Insert(block);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size)
{
    if (ptr == nullptr)
        return tlsf_malloc(tlsf, size);
    uint32_t adjusted = AdjustRequestSize(size);
    // A size of 0 does not free the block; null is returned and ptr stays valid.
    if (adjusted == 0)
        return nullptr;

    Pool pool(tlsf);
    BlockHeader* block = Pool::FromPtr(ptr);
    BlockHeader* next = Pool::Next(block);
    uint32_t currentSize = Pool::Size(block);
    size_t combined = size_t(currentSize) + Pool::Size(next) + kBlockHeaderOverhead;

    // Moves only when growth cannot be met by a free block right behind. A block of 100 followed
    // by 60 free bytes can grow to 164 in place. If no new block is found, the old one is kept and
    // null returned.
    if (adjusted > currentSize && (!Pool::IsFree(next) || adjusted > combined))
    {
        void* moved = tlsf_malloc(tlsf, size);
        if (moved != nullptr)
        {
            memcpy(moved, ptr, currentSize < size ? currentSize : size);
            tlsf_free(tlsf, ptr);
        }
        return moved;
    }
    if (adjusted > currentSize)
    {
        // The merge keeps this block's used bit, but the block behind still says that its
        // predecessor is free; MarkAsUsed corrects that.
        pool.MergeNext(block);
        Pool::MarkAsUsed(block);
    }
    // Also handles shrinking: 200 cut to 100 gives a free block of 96, merged with a free
    // neighbour if there is one.
    pool.TrimUsed(block, adjusted);
    return ptr;
}

// The usable size after rounding, which can exceed the request; 0 for null.
size_t tlsf_block_size(void* ptr)
{
    return ptr ? Pool::Size(Pool::FromPtr(ptr)) : 0;
}

// Checks the free lists against the bitmaps and the flags of neighbouring blocks. The result is 0
// when nothing is wrong and drops by one for each mismatch.
int tlsf_check(tlsf_t tlsf)
{
    Pool pool(tlsf);
    const Control* control = pool.control;
    int status = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        for (int j = 0; j < kSlIndexCount; ++j)
        {
            bool flListed = (control->flBitmap & (1u << i)) != 0;
            uint32_t slList = control->slBitmap[i];
            bool slListed = (slList & (1u << j)) != 0;
            uint32_t offset = control->blocks[i][j];

            if (!flListed && slListed)
                --status;
            if (!slListed)
            {
                if (offset != 0)
                    --status;
                continue;
            }
            if (offset == 0)
                --status;
            // A corrupted list must not send the walk out of the pool, nor round in circles.
            int guard = 1 << 26;
            while (offset != 0 && --guard > 0)
            {
                const BlockHeader* block = pool.Block(offset);
                int fli, sli;
                if (!Pool::IsFree(block))
                    --status;
                if (Pool::IsPrevFree(block))
                    --status;
                // Two free neighbours should have been merged when the later of them was freed.
                if (Pool::IsFree(Pool::Next(const_cast<BlockHeader*>(block))))
                    --status;
                if (!Pool::IsPrevFree(Pool::Next(const_cast<BlockHeader*>(block))))
                    --status;
                if (Pool::Size(block) < kBlockSizeMin)
                    --status;
                Pool::MappingInsert(Pool::Size(block), fli, sli);
                if (fli != i || sli != j)
                {
                    --status;
                    break;
                }
                offset = block->nextFree;
            }
        }
    }
    return status;
}

void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = DefaultWalker;
    Pool pool(tlsf);
    BlockHeader* block = pool.FirstBlock();
    while (block != nullptr && !Pool::IsLast(block))
    {
        walker(Pool::ToPtr(block), Pool::Size(block), !Pool::IsFree(block), user);
        // The header is read after the walker returns, so a walker must not free or resize the
        // block it is given.
        block = Pool::Next(block);
    }
}

int tlsf_check_pool(tlsf_t tlsf)
{
    Pool pool(tlsf);
    int status = 0;
    // The first block has no predecessor and is created with its previous-free bit clear.
    bool prevFree = false;
    BlockHeader* block = pool.FirstBlock();
    while (!Pool::IsLast(block))
    {
        if (Pool::IsPrevFree(block) != prevFree)
            --status;
        if (prevFree && Pool::IsFree(block))
            --status;
        // A size below 12 cannot belong to a proper block, so the walk stops there.
        if (Pool::Size(block) < kBlockSizeMin)
        {
            --status;
            break;
        }
        prevFree = Pool::IsFree(block);
        block = Pool::Next(block);
    }
    return status;
}
