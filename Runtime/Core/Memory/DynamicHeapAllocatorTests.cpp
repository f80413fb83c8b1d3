/*
 * Drives the pool heap through its public calls and checks pool counts, large-block counts and
 * size statistics as blocks come and go. The fixture gives each test a fresh 1 MiB heap with
 * locking on and no split limit, so the counts start from zero; the split and threading tests
 * build heaps of their own. Fill writes a byte pattern and Holds checks it after a block has
 * moved. Several tests end by expecting no pools or no reserved memory, because an emptied heap
 * must give everything back.
 */
#include <gtest/gtest.h>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    using PoolHeap = DynamicHeapAllocator<LowLevelAllocator>;
    // A quarter of this is 262144 bytes, so the tests use 200000 for a block that still goes to a
    // pool and 300000 for one that does not.
    const uint32_t kPoolSize = 1048576;

    class DynamicHeap : public testing::Test
    {
    protected:
        PoolHeap m_Heap{ kPoolSize, 0, true, "TEST_HEAP" };
    };

    // Byte i gets seed + i modulo 256: with seed 11, byte 245 is 0 again.
    void Fill(void* ptr, size_t size, unsigned char seed)
    {
        for (size_t i = 0; i < size; ++i)
            static_cast<unsigned char*>(ptr)[i] = static_cast<unsigned char>(seed + i);
    }

    bool Holds(const void* ptr, size_t size, unsigned char seed)
    {
        for (size_t i = 0; i < size; ++i)
            if (static_cast<const unsigned char*>(ptr)[i] != static_cast<unsigned char>(seed + i))
                return false;
        return true;
    }
}

TEST_F(DynamicHeap, AQuarterPoolOrMoreBecomesALargeAllocation)
{
    void* block = m_Heap.Allocate(300000, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, m_Heap.GetPoolCount());
    EXPECT_EQ(1, m_Heap.GetLargeAllocationCount());
    // Only the requested bytes are counted, without header or alignment padding.
    EXPECT_EQ(300000u, m_Heap.GetReservedMemorySize());
    EXPECT_TRUE(m_Heap.Contains(block));
    // A large block is known by its start only, unlike the inside of a pool.
    EXPECT_FALSE(m_Heap.Contains(static_cast<char*>(block) + 16));
    m_Heap.Deallocate(block);
    EXPECT_EQ(0, m_Heap.GetLargeAllocationCount());
    EXPECT_EQ(0u, m_Heap.GetReservedMemorySize());
}

TEST_F(DynamicHeap, ASmallRequestCreatesAPoolThatGoesWithItsLastBlock)
{
    void* block = m_Heap.Allocate(1000, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1, m_Heap.GetPoolCount());
    EXPECT_EQ(0, m_Heap.GetLargeAllocationCount());
    // The whole pool counts as reserved from its first block on, though only 1000 bytes are in
    // use.
    EXPECT_EQ(size_t(kPoolSize), m_Heap.GetReservedMemorySize());
    // Any address inside the pool belongs to it.
    EXPECT_TRUE(m_Heap.Contains(static_cast<char*>(block) + 500));
    void* second = m_Heap.Allocate(1000, 16);
    EXPECT_EQ(1, m_Heap.GetPoolCount());
    m_Heap.Deallocate(block);
    // The second block still lives in the pool and keeps it.
    EXPECT_EQ(1, m_Heap.GetPoolCount());
    m_Heap.Deallocate(second);
    EXPECT_EQ(0, m_Heap.GetPoolCount());
    EXPECT_EQ(0u, m_Heap.GetReservedMemorySize());
    // The pool is gone by now; the pointer serves as a plain address and is not read.
    EXPECT_FALSE(m_Heap.Contains(second));
}

TEST_F(DynamicHeap, FullPoolsAreJoinedByNewOnes)
{
    std::vector<void*> blocks;
    // Five blocks take 1000000 of the pool's 1048576 bytes. The 48576 left cannot hold a sixth, so
    // a second pool has to join.
    for (int i = 0; i < 6; ++i)
        blocks.push_back(m_Heap.Allocate(200000, 16));
    for (void* block : blocks)
        ASSERT_NE(nullptr, block);
    EXPECT_EQ(2, m_Heap.GetPoolCount());
    EXPECT_EQ(2u * kPoolSize, m_Heap.GetReservedMemorySize());
    for (void* block : blocks)
        m_Heap.Deallocate(block);
    EXPECT_EQ(0, m_Heap.GetPoolCount());
}

TEST_F(DynamicHeap, StatisticsFollowEveryBlock)
{
    void* a = m_Heap.Allocate(100, 16);
    void* b = m_Heap.Allocate(300000, 16);
    EXPECT_EQ(300100u, m_Heap.GetAllocatedMemorySize());
    // The overhead is charged once per block, whether it sits in a pool or is large.
    EXPECT_EQ(300100u + 2 * 19, m_Heap.GetAllocatorSizeTotalUsed());
    EXPECT_EQ(2u, m_Heap.GetNumberOfAllocations());
    m_Heap.Deallocate(b);
    EXPECT_EQ(100u, m_Heap.GetAllocatedMemorySize());
    // The peak keeps the moment when both blocks were live.
    EXPECT_EQ(300100u, m_Heap.GetPeakAllocatedMemorySize());
    m_Heap.Deallocate(a);
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Heap.GetNumberOfAllocations());
}

TEST_F(DynamicHeap, BlocksHaveTheRequestedAlignmentAndSize)
{
    const size_t alignments[] = { 16, 32, 64, 128, 4096 };
    // 0 must still give a usable pointer, and 300000 takes the large-block path, so each alignment
    // is tried on both paths.
    const size_t sizes[] = { 0, 1, 33, 1000, 300000 };
    for (size_t alignment : alignments)
    {
        for (size_t size : sizes)
        {
            void* block = m_Heap.Allocate(size, alignment);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment) << alignment << " " << size;
            // The size reported is the one requested, not one rounded up or padded for alignment.
            EXPECT_EQ(size, m_Heap.GetPtrSize(block));
            EXPECT_TRUE(m_Heap.Contains(block));
            Fill(block, size, 3);
            m_Heap.Deallocate(block);
        }
    }
    EXPECT_TRUE(m_Heap.CheckIntegrity());
    EXPECT_EQ(0u, m_Heap.GetReservedMemorySize());
}

TEST_F(DynamicHeap, ReallocateKeepsTheContents)
{
    struct Case
    {
        size_t from;
        size_t to;
        size_t fromAlignment;
        size_t toAlignment;
    };
    const Case cases[] = {
        { 100, 200, 16, 16 },     // grows inside its pool
        { 100, 40, 16, 16 },      // shrinks
        { 1000, 400000, 16, 16 }, // grows into the free rest of its pool
        { 400000, 1000, 16, 16 }, // and back
        { 500, 500, 16, 256 },    // stricter alignment
        { 500, 500, 256, 16 },    // looser alignment: the bytes behind the old padding survive
        { 500, 500, 4096, 16 },
    };
    for (const Case& c : cases)
    {
        void* block = m_Heap.Allocate(c.from, c.fromAlignment);
        ASSERT_NE(nullptr, block);
        Fill(block, c.from, 11);
        void* moved = m_Heap.Reallocate(block, c.to, c.toAlignment);
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % c.toAlignment);
        EXPECT_EQ(c.to, m_Heap.GetPtrSize(moved));
        // Only the bytes both sizes share must survive: 40 when 100 shrinks to 40, 100 when it
        // grows to 200.
        EXPECT_TRUE(Holds(moved, std::min(c.from, c.to), 11)) << c.from << " -> " << c.to;
        // The old size must be replaced, not added to: after 1000 -> 400000 the total is 400000,
        // not 401000, and the block still counts once.
        EXPECT_EQ(c.to, m_Heap.GetAllocatedMemorySize());
        EXPECT_EQ(1u, m_Heap.GetNumberOfAllocations());
        m_Heap.Deallocate(moved);
    }
    EXPECT_EQ(0u, m_Heap.GetReservedMemorySize());
}

TEST_F(DynamicHeap, ReallocateOfNullAllocates)
{
    void* block = m_Heap.Reallocate(nullptr, 64, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(64u, m_Heap.GetPtrSize(block));
    m_Heap.Deallocate(block);
}

TEST_F(DynamicHeap, RequestsBeyondTheHeaderLimitAreRefused)
{
    EXPECT_EQ(nullptr, m_Heap.Allocate(size_t(1) << 31, 16));
    void* block = m_Heap.Allocate(16, 16);
    // Cut to 32 bits this size would be 0, so the limit has to be checked on the full size_t.
    EXPECT_EQ(nullptr, m_Heap.Reallocate(block, size_t(1) << 32, 16));
    // A refused Reallocate leaves the old block alive and still the caller's to free.
    EXPECT_EQ(16u, m_Heap.GetPtrSize(block));
    m_Heap.Deallocate(block);
    EXPECT_EQ(0u, m_Heap.GetNumberOfAllocations());
}

TEST_F(DynamicHeap, FreeingABlockOfAnotherHeapIsLoggedAndIgnored)
{
    PoolHeap other(kPoolSize, 0, true, "OTHER");
    // Large in its own heap and in none of the pools of m_Heap, so the free ends in a fruitless
    // search of the large-block list.
    void* foreign = other.Allocate(400000, 16);
    void* own = m_Heap.Allocate(100, 16);
    {
        ConsoleCapture console;
        m_Heap.Deallocate(foreign);
        EXPECT_TRUE(console.Contains("Could not find reallocpointer in LargeAllocationlist"));
    }
    // The ignored free must not be charged to this heap: its own block of 100 bytes is all it
    // counts.
    EXPECT_EQ(1u, m_Heap.GetNumberOfAllocations());
    EXPECT_EQ(100u, m_Heap.GetAllocatedMemorySize());
    EXPECT_FALSE(m_Heap.Contains(foreign));
    // The block is still live in the heap that made it and is freed there.
    other.Deallocate(foreign);
    m_Heap.Deallocate(own);
}

TEST_F(DynamicHeap, HistogramsCountPoolBlocksBySizeClass)
{
    void* a = m_Heap.Allocate(100, 16);  // 100 + 16 + 3 bytes: bucket 6
    // 5000 + 19 = 5019 lies between 4096 and 8191, hence 12; with only 8 buckets below it is
    // counted in bucket 7.
    void* b = m_Heap.Allocate(5000, 16); // bucket 12
    // Starting from 1 tells adding from overwriting: one block must turn the 1 into 2.
    std::vector<uint32_t> used(8, 1);
    m_Heap.GetUsedBlockHistogram(used.data(), int(used.size()));
    EXPECT_EQ(2u, used[6]); // added to what was given
    EXPECT_EQ(2u, used[7]); // everything larger lands in the last bucket
    EXPECT_EQ(1u, used[0]);

    std::vector<uint32_t> free(32, 99);
    m_Heap.GetFreeBlockHistogram(free.data(), int(free.size()));
    EXPECT_EQ(0u, free[0]);  // cleared first
    // After 119 and 5019 bytes, a little over a million are left in one piece, between 2^19 and
    // 2^20.
    EXPECT_EQ(1u, free[19]); // the rest of the 1 MiB pool
    m_Heap.Deallocate(a);
    m_Heap.Deallocate(b);
}

TEST(DynamicHeapSplit, SmallRequestsUseTheirOwnPools)
{
    // A quarter of this pool size is 16384, so 4000 is still a pool block and only the split limit
    // of 1024 parts the two requests.
    PoolHeap heap(65536, 1024, false, "SPLIT");
    void* small = heap.Allocate(100, 16);
    void* large = heap.Allocate(4000, 16);
    EXPECT_EQ(2, heap.GetPoolCount());
    EXPECT_TRUE(heap.Contains(small));
    EXPECT_TRUE(heap.Contains(large));
    // The two pools empty independently: freeing the small block takes its pool and leaves the
    // other.
    heap.Deallocate(small);
    EXPECT_EQ(1, heap.GetPoolCount());
    heap.Deallocate(large);
    EXPECT_EQ(0, heap.GetPoolCount());
}

TEST(DynamicHeapLocking, ThreadsShareALockedHeap)
{
    // Locking has to be on here, since four threads allocate and free at the same time.
    PoolHeap heap(kPoolSize, 0, true, "SHARED");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&heap, t]() {
            std::vector<void*> blocks;
            for (int i = 0; i < 2000; ++i)
            {
                // Sizes run from 8 to 3007, all far below a quarter of the pool, so the threads
                // contend for the same pools.
                size_t size = 8 + (i * 13 + t) % 3000;
                void* block = heap.Allocate(size, 16);
                if (block != nullptr)
                {
                    Fill(block, size, static_cast<unsigned char>(t));
                    blocks.push_back(block);
                }
                // Each thread keeps at most 50 blocks and frees its oldest first, which mixes
                // frees with the other threads' allocations.
                if (blocks.size() > 50)
                {
                    heap.Deallocate(blocks.front());
                    blocks.erase(blocks.begin());
                }
            }
            for (void* block : blocks)
                heap.Deallocate(block);
        });
    }
    // The totals are read only after all threads have ended; the heap, captured by reference, must
    // outlive them too.
    for (std::thread& thread : threads)
        thread.join();
    // One lost update among the thousands of calls would leave these totals off zero.
    EXPECT_EQ(0u, heap.GetNumberOfAllocations());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0, heap.GetPoolCount());
}
