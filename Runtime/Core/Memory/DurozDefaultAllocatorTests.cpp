/*
 * Checks the general heap on top of the low-level allocator, then the registry of live blocks by
 * itself. The heap tests start from a fresh heap with zeroed statistics, so they can compare exact
 * byte and block counts, and some add a second heap as a source of foreign pointers. The registry
 * tests follow the table size to see leaves come and go, and several use made-up addresses.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/DurozDefaultAllocator.h"
#include "Runtime/Core/Memory/LiveBlockRegistry.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    using GeneralHeap = DurozDefaultAllocator<LowLevelAllocator>;

    // gtest builds a new fixture object for each test, so blocks and totals of one test cannot
    // reach the next.
    class DefaultHeap : public testing::Test
    {
    protected:
        GeneralHeap m_Heap{ "TEST_DEFAULT" };
    };
}

TEST_F(DefaultHeap, AlignedBlockIsContainedOnlyAtItsStart)
{
    char* block = static_cast<char*>(m_Heap.Allocate(200, 64));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 64);
    EXPECT_TRUE(m_Heap.Contains(block));
    // Offsets such as 1 fall into the granule of the block's own start, offsets such as 16 into a
    // granule of their own; neither may pass for the block.
    for (int offset = 1; offset < 200; ++offset)
        ASSERT_FALSE(m_Heap.Contains(block + offset)) << offset;
    EXPECT_FALSE(m_Heap.Contains(block - 16));
    EXPECT_EQ(200u, m_Heap.GetPtrSize(block));
    EXPECT_EQ(block, m_Heap.GetAllocationHeader(block));
    m_Heap.Deallocate(block);
    EXPECT_FALSE(m_Heap.Contains(block));
}

TEST_F(DefaultHeap, AlignmentsFromSixteenUp)
{
    // The alignment may dwarf the block: at 65536 the 24 bytes are a tiny part of the underlying
    // request.
    const size_t alignments[] = { 16, 32, 128, 1024, 65536 };
    for (size_t alignment : alignments)
    {
        void* block = m_Heap.Allocate(24, alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment) << alignment;
        EXPECT_TRUE(m_Heap.Contains(block));
        memset(block, 0xAB, 24);
        m_Heap.Deallocate(block);
    }
}

TEST_F(DefaultHeap, StatisticsCountBlocksAndBookkeeping)
{
    void* a = m_Heap.Allocate(100, 16);
    void* b = m_Heap.Allocate(50, 16);
    EXPECT_EQ(150u, m_Heap.GetAllocatedMemorySize());
    EXPECT_EQ(2u, m_Heap.GetNumberOfAllocations());
    // 19 bytes per block plus the registry's tables.
    EXPECT_GT(m_Heap.GetBookKeepingMemorySize(), 2u * 19);
    EXPECT_EQ(150u + m_Heap.GetBookKeepingMemorySize(), m_Heap.GetAllocatorSizeTotalUsed());
    m_Heap.Deallocate(a);
    EXPECT_EQ(50u, m_Heap.GetAllocatedMemorySize());
    // The peak was reached with both blocks live, 100 + 50, and does not fall when they are freed.
    EXPECT_EQ(150u, m_Heap.GetPeakAllocatedMemorySize());
    m_Heap.Deallocate(b);
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Heap.GetNumberOfAllocations());
}

TEST_F(DefaultHeap, ReallocateKeepsTheContentsAndMovesTheRegistration)
{
    struct Case
    {
        size_t from;
        size_t to;
        size_t fromAlignment;
        size_t toAlignment;
    };
    // The pairs cover growing, shrinking, a stricter alignment, looser ones and an empty start.
    // From 4096 to 16 the 300 bytes may sit behind a long padding, which the resized block must
    // still span before they are moved forward.
    const Case cases[] = {
        { 100, 5000, 16, 16 },
        { 5000, 10, 16, 16 },
        { 64, 64, 16, 512 },
        { 300, 300, 256, 16 },
        { 300, 300, 4096, 16 },
        { 0, 32, 16, 16 },
    };
    for (const Case& c : cases)
    {
        unsigned char* block = static_cast<unsigned char*>(m_Heap.Allocate(c.from, c.fromAlignment));
        ASSERT_NE(nullptr, block);
        // As 7 is odd, the byte pattern repeats only after 256 steps, so contents displaced by a
        // few bytes are noticed.
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i * 7);
        unsigned char* moved = static_cast<unsigned char*>(m_Heap.Reallocate(block, c.to, c.toAlignment));
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % c.toAlignment);
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(static_cast<unsigned char>(i * 7), moved[i]) << c.from << " -> " << c.to << " at " << i;
        EXPECT_TRUE(m_Heap.Contains(moved));
        // The block may have been resized in place, and then the old address is still the live
        // one.
        if (moved != block)
        {
            EXPECT_FALSE(m_Heap.Contains(block));
        }
        // The old size must have left the totals, leaving one block of the new size.
        EXPECT_EQ(c.to, m_Heap.GetAllocatedMemorySize());
        EXPECT_EQ(1u, m_Heap.GetNumberOfAllocations());
        m_Heap.Deallocate(moved);
    }
}

TEST_F(DefaultHeap, OversizedRequestsAreRefusedAndTheOldBlockStays)
{
    // 1 << 31 is one more than the largest size allowed, and 1 << 32 is the next power of two
    // after the largest alignment.
    EXPECT_EQ(nullptr, m_Heap.Allocate(size_t(1) << 31, 16));
    EXPECT_EQ(nullptr, m_Heap.Allocate(16, size_t(1) << 32));
    void* block = m_Heap.Allocate(40, 16);
    // The limits are checked before Reallocate unregisters anything, so the block and the totals
    // stay as they were.
    EXPECT_EQ(nullptr, m_Heap.Reallocate(block, size_t(3) << 30, 16));
    EXPECT_TRUE(m_Heap.Contains(block));
    EXPECT_EQ(40u, m_Heap.GetAllocatedMemorySize());
    m_Heap.Deallocate(block);
}

TEST_F(DefaultHeap, ForeignPointersAreNotContained)
{
    GeneralHeap other("OTHER");
    // A block of another heap carries the same kind of header, so the registry is what tells it
    // apart.
    void* foreign = other.Allocate(32, 16);
    alignas(16) static char staticBuffer[64];
    int onStack = 0;
    EXPECT_FALSE(m_Heap.Contains(foreign));
    EXPECT_FALSE(m_Heap.Contains(staticBuffer));
    EXPECT_FALSE(m_Heap.Contains(&onStack));
    EXPECT_FALSE(m_Heap.Contains(nullptr));
    other.Deallocate(foreign);
}

TEST_F(DefaultHeap, TryDeallocateFreesOnlyItsOwnLiveBlocks)
{
    GeneralHeap other("OTHER");
    char* block = static_cast<char*>(m_Heap.Allocate(100, 64));
    void* foreign = other.Allocate(32, 16);
    ASSERT_NE(nullptr, block);

    // The address lies inside a live block but was never registered, so it is refused before the
    // user bytes in front of it could be read as a header.
    EXPECT_FALSE(m_Heap.TryDeallocate(block + 16));
    EXPECT_FALSE(m_Heap.TryDeallocate(foreign));
    EXPECT_TRUE(other.Contains(foreign));
    EXPECT_EQ(100u, m_Heap.GetAllocatedMemorySize());

    EXPECT_TRUE(m_Heap.TryDeallocate(block));
    EXPECT_FALSE(m_Heap.Contains(block));
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Heap.GetNumberOfAllocations());
    // A second free of the same block is refused rather than done twice.
    EXPECT_FALSE(m_Heap.TryDeallocate(block));
    // The refusal by the first heap left this block alone, so its owner can still free it.
    EXPECT_TRUE(other.TryDeallocate(foreign));
}

TEST_F(DefaultHeap, ThreadsShareTheHeap)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([this]() {
            std::vector<void*> blocks;
            for (int i = 0; i < 3000; ++i)
            {
                void* block = m_Heap.Allocate(16 + i % 200, 16);
                ASSERT_TRUE(m_Heap.Contains(block));
                blocks.push_back(block);
                // One block in three is freed at once and the other 2000 of each thread at the
                // end, so registrations and removals of the four threads interleave.
                if (i % 3 == 0)
                {
                    m_Heap.Deallocate(blocks.back());
                    blocks.pop_back();
                }
            }
            for (void* block : blocks)
                m_Heap.Deallocate(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The totals are plain integers, so an update made outside the lock could be lost and leave a
    // remainder here.
    EXPECT_EQ(0u, m_Heap.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
}

TEST(LiveBlockRegistry, TracksGranuleStarts)
{
    LiveBlockRegistry registry;
    alignas(16) static char area[8192 * 3];
    EXPECT_FALSE(registry.Contains(area));
    ASSERT_TRUE(registry.Add(area));
    ASSERT_TRUE(registry.Add(area + 16));
    ASSERT_TRUE(registry.Add(area + 8192 * 2));
    EXPECT_TRUE(registry.Contains(area));
    EXPECT_TRUE(registry.Contains(area + 16));
    // area + 8 shares a granule with a registered block without being its start; area + 32 is a
    // granule start where nothing was registered.
    EXPECT_FALSE(registry.Contains(area + 8));
    EXPECT_FALSE(registry.Contains(area + 32));
    EXPECT_TRUE(registry.Contains(area + 8192 * 2));
    registry.Remove(area);
    EXPECT_FALSE(registry.Contains(area));
    EXPECT_TRUE(registry.Contains(area + 16));
    // Nothing was added at this offset, 12288, so removing it must leave the block at 16384 alone.
    registry.Remove(area + 4096 * 3);
    EXPECT_TRUE(registry.Contains(area + 8192 * 2));
}

TEST(LiveBlockRegistry, LeavesGoWithTheirLastBlock)
{
    LiveBlockRegistry registry;
    alignas(16) static char area[64];
    ASSERT_TRUE(registry.Add(area));
    size_t withLeaf = registry.GetTableBytes();
    ASSERT_TRUE(registry.Add(area + 16));
    // The two blocks are 16 bytes apart and share a leaf, so the second needs no new table.
    EXPECT_EQ(withLeaf, registry.GetTableBytes());
    registry.Remove(area);
    EXPECT_EQ(withLeaf, registry.GetTableBytes());
    registry.Remove(area + 16);
    // The leaf is released with its second block, while some of the tables above it remain.
    EXPECT_LT(registry.GetTableBytes(), withLeaf);
    EXPECT_GT(registry.GetTableBytes(), 0u);
}

namespace
{
    // The registry never touches the addresses it tracks, so any may serve.
    const void* Address(uintptr_t offset) { return reinterpret_cast<const void*>(uintptr_t(0x7f0000000000) + offset); }
}

TEST(LiveBlockRegistry, RemoveAnswersWhetherTheBlockWasRegistered)
{
    LiveBlockRegistry registry;
    ASSERT_TRUE(registry.Add(Address(0)));
    EXPECT_FALSE(registry.Remove(Address(16)));
    // An address inside the granule is not the block: its bit stays.
    EXPECT_FALSE(registry.Remove(Address(8)));
    EXPECT_TRUE(registry.Contains(Address(0)));
    EXPECT_TRUE(registry.Remove(Address(0)));
    EXPECT_FALSE(registry.Remove(Address(0)));
    EXPECT_FALSE(registry.Contains(Address(0)));
}

TEST(LiveBlockRegistry, AnswersStayRightWhileMovingBetweenDistantRegions)
{
    LiveBlockRegistry registry;
    const uintptr_t kRegion = uintptr_t(2) << 20;
    // The regions are at least 2 MiB apart, so each block gets a leaf of its own. The last address
    // comes to 1 << 47, still within the tracked space.
    const void* blocks[] = { Address(0), Address(kRegion), Address(3 * kRegion + 48), Address(uintptr_t(1) << 40) };
    for (const void* block : blocks)
        ASSERT_TRUE(registry.Add(block));
    // The second round returns from the farthest region to the first, so an answer carried over
    // from the region visited before would be caught.
    for (int round = 0; round < 2; ++round)
        for (const void* block : blocks)
            EXPECT_TRUE(registry.Contains(block));
    // The first address has a leaf with another block in it, the second lies in a region without
    // blocks; both must answer false.
    EXPECT_FALSE(registry.Contains(Address(kRegion + 16)));
    EXPECT_FALSE(registry.Contains(Address(2 * kRegion)));

    EXPECT_TRUE(registry.Remove(blocks[1]));
    EXPECT_FALSE(registry.Contains(blocks[1]));
    EXPECT_TRUE(registry.Contains(blocks[0]));
    EXPECT_TRUE(registry.Contains(blocks[2]));

    // The leaf went with its only block; a new one takes its place for a neighbour.
    size_t tables = registry.GetTableBytes();
    ASSERT_TRUE(registry.Add(Address(kRegion + 32)));
    EXPECT_GT(registry.GetTableBytes(), tables);
    // The new leaf must start empty, without the bit of the block removed earlier.
    EXPECT_FALSE(registry.Contains(blocks[1]));
    EXPECT_TRUE(registry.Contains(Address(kRegion + 32)));
}

TEST(LiveBlockRegistry, AddressesBeyondTheTrackedSpaceAreRefused)
{
    LiveBlockRegistry registry;
    // The first address that needs a 49th bit.
    const void* high = reinterpret_cast<const void*>(uintptr_t(1) << 48);
    EXPECT_FALSE(registry.Add(high));
    EXPECT_FALSE(registry.Contains(high));
}
