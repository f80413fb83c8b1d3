/*
 * Exercises the pool allocator through its public functions: size limits, rounding, merging on
 * free, resizing and the two consistency checks. The fixture builds one 65536-byte pool inside a
 * vector; its tests allocate and free blocks, then ask tlsf_check and tlsf_check_pool whether the
 * lists and the physical blocks still agree. Walking the heap with Record gives a snapshot of the
 * blocks, so a pool with everything freed is recognised by a single entry. Tests that need other
 * pool sizes bring their own memory.
 */
#include <gtest/gtest.h>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include <sys/mman.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    struct WalkRecord
    {
        void* ptr;
        size_t size;
        int used;
    };

    // user must point to the vector that Walk hands to tlsf_walk_heap, because the cast is
    // unchecked.
    void Record(void* ptr, size_t size, int used, void* user)
    {
        static_cast<std::vector<WalkRecord>*>(user)->push_back(WalkRecord{ ptr, size, used });
    }

    std::vector<WalkRecord> Walk(tlsf_t pool)
    {
        std::vector<WalkRecord> blocks;
        tlsf_walk_heap(pool, Record, &blocks);
        return blocks;
    }

    class TlsfPool : public testing::Test
    {
    protected:
        enum
        {
            kPoolBytes = 65536
        };
        void SetUp() override
        {
            m_Memory.resize(kPoolBytes);
            m_Pool = tlsf_create(m_Memory.data(), m_Memory.size());
            ASSERT_NE(nullptr, m_Pool);
        }
        void ExpectConsistent()
        {
            EXPECT_EQ(0, tlsf_check(m_Pool));
            EXPECT_EQ(0, tlsf_check_pool(m_Pool));
        }
        // The pool and its control structure live inside this buffer, so it must not be resized
        // after SetUp or m_Pool would point at released memory.
        std::vector<char> m_Memory;
        tlsf_t m_Pool = nullptr;
    };
}

TEST(Tlsf, ControlStructureKeepsItsSize)
{
    // This size feeds into the lower bound for pools: 3208 - 3188 leaves 20 bytes for the smallest
    // block and its bookkeeping.
    EXPECT_EQ(3188u, tlsf_size());
}

TEST(Tlsf, CreateAcceptsOnlyPoolSizesInsideTheBounds)
{
    struct Case
    {
        size_t bytes;
        bool accepted;
    };
    // Sizes are rounded down to 4 before the comparison: 3207 becomes 3204 and is refused, 3211
    // becomes 3208 and is accepted.
    const Case cases[] = { { 0, false }, { 3000, false }, { 3207, false }, { 3208, true }, { 3211, true }, { 4096, true } };
    std::vector<char> memory(4096);
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        tlsf_t pool = tlsf_create(memory.data(), c.bytes);
        EXPECT_EQ(c.accepted, pool != nullptr) << c.bytes;
        EXPECT_EQ(c.accepted ? "" : "tlsf_create: Pool size must be between 3208 and 1073745020 bytes.\n", console.Text()) << c.bytes;
    }
}

TEST(Tlsf, CreateAcceptsTheLargestPoolAndRefusesOneMore)
{
    // Untouched pages stay virtual: only the control block and the pool's ends are written.
    const size_t largest = 1073745020;
    // Four bytes more than the limit are mapped, so that the refused size also describes real
    // memory.
    void* memory = mmap(nullptr, largest + 4, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(MAP_FAILED, memory);
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, tlsf_create(memory, largest + 4));
        EXPECT_TRUE(console.Contains("tlsf_create: Pool size must be between 3208 and 1073745020 bytes.\n"));
    }
    tlsf_t pool = tlsf_create(memory, largest);
    ASSERT_NE(nullptr, pool);
    void* block = tlsf_malloc(pool, 512u << 20);
    EXPECT_NE(nullptr, block);
    EXPECT_EQ(0, tlsf_check(pool));
    tlsf_free(pool, block);
    EXPECT_EQ(0, tlsf_check_pool(pool));
    munmap(memory, largest + 4);
}

TEST(Tlsf, SmallestPoolServesTheMinimumBlock)
{
    std::vector<char> memory(kTlsfMinPoolSize);
    tlsf_t pool = tlsf_create(memory.data(), memory.size());
    ASSERT_NE(nullptr, pool);
    void* block = tlsf_malloc(pool, 12);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(12u, tlsf_block_size(block));
    // The 12-byte block used up the pool, so even 4 bytes fail: they too would need a block of 12.
    EXPECT_EQ(nullptr, tlsf_malloc(pool, 4));
    tlsf_free(pool, block);
    EXPECT_EQ(0, tlsf_check(pool));
}

TEST_F(TlsfPool, RequestsAreRoundedToFourBytesWithATwelveByteMinimum)
{
    struct Case
    {
        size_t request;
        size_t blockAtLeast;
    };
    const Case cases[] = { { 1, 12 }, { 12, 12 }, { 13, 16 }, { 127, 128 }, { 1000, 1000 } };
    for (const Case& c : cases)
    {
        void* block = tlsf_malloc(m_Pool, c.request);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 4);
        // A lower bound is enough here, because a block may be larger than the rounded request.
        EXPECT_GE(tlsf_block_size(block), c.blockAtLeast);
        tlsf_free(m_Pool, block);
    }
    ExpectConsistent();
}

TEST_F(TlsfPool, ZeroAndOversizedRequestsFail)
{
    EXPECT_EQ(nullptr, tlsf_malloc(m_Pool, 0));
    // The control structure takes 3188 of the 65536 bytes, so a request for the whole pool size
    // cannot fit.
    EXPECT_EQ(nullptr, tlsf_malloc(m_Pool, kPoolBytes));
    EXPECT_EQ(nullptr, tlsf_malloc(m_Pool, size_t(1) << 31));
    ExpectConsistent();
}

TEST_F(TlsfPool, FreeingEverythingCoalescesBackToOneBlock)
{
    std::vector<WalkRecord> initial = Walk(m_Pool);
    ASSERT_EQ(1u, initial.size());
    EXPECT_EQ(0, initial[0].used);

    std::vector<void*> blocks;
    // Requests run from 16 to 16 + 39 * 37 = 1459 bytes, 29500 in total, which fits the pool.
    for (int i = 0; i < 40; ++i)
        blocks.push_back(tlsf_malloc(m_Pool, 16 + i * 37));
    for (void* block : blocks)
        ASSERT_NE(nullptr, block);
    ExpectConsistent();
    // Free out of order so that both neighbours get merged.
    for (size_t i = 0; i < blocks.size(); i += 2)
        tlsf_free(m_Pool, blocks[i]);
    ExpectConsistent();
    // The blocks freed so far are still separated by used ones. The odd blocks freed now find free
    // neighbours on both sides.
    for (size_t i = 1; i < blocks.size(); i += 2)
        tlsf_free(m_Pool, blocks[i]);
    ExpectConsistent();

    std::vector<WalkRecord> final = Walk(m_Pool);
    ASSERT_EQ(1u, final.size());
    // An equal size shows that the headers of the 40 blocks were absorbed again, not merely that
    // one free block is left.
    EXPECT_EQ(initial[0].size, final[0].size);
    EXPECT_EQ(0, final[0].used);
}

TEST_F(TlsfPool, RandomTrafficKeepsBlocksApartAndIntact)
{
    // The fixed seed repeats the same traffic on each run, so a reported step can be reproduced.
    std::mt19937 random(1234);
    struct Live
    {
        unsigned char* ptr;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step)
    {
        // Two of three steps allocate on average, so the pool fills up over 4000 steps and a null
        // return is an expected outcome.
        if (live.empty() || random() % 3 != 0)
        {
            size_t size = 1 + random() % 700;
            unsigned char* ptr = static_cast<unsigned char*>(tlsf_malloc(m_Pool, size));
            if (ptr == nullptr)
                continue;
            unsigned char fill = static_cast<unsigned char>(random());
            memset(ptr, fill, size);
            live.push_back(Live{ ptr, size, fill });
        }
        else
        {
            size_t index = random() % live.size();
            Live entry = live[index];
            // A write past the end of a neighbour, or an overlapping block, would have changed
            // some of these bytes.
            for (size_t i = 0; i < entry.size; ++i)
                ASSERT_EQ(entry.fill, entry.ptr[i]) << "block overwritten at step " << step;
            tlsf_free(m_Pool, entry.ptr);
            live.erase(live.begin() + index);
        }
    }
    ExpectConsistent();
    for (const Live& entry : live)
        tlsf_free(m_Pool, entry.ptr);
    EXPECT_EQ(1u, Walk(m_Pool).size());
}

TEST_F(TlsfPool, ReallocGrowsInPlaceWhenTheNextBlockIsFree)
{
    char* first = static_cast<char*>(tlsf_malloc(m_Pool, 100));
    void* second = tlsf_malloc(m_Pool, 100);
    // guard keeps the freed second block from merging with the rest of the pool; 100 + 100 bytes
    // are still enough for 180.
    void* guard = tlsf_malloc(m_Pool, 100);
    memset(first, 7, 100);
    tlsf_free(m_Pool, second);

    char* grown = static_cast<char*>(tlsf_realloc(m_Pool, first, 180));
    EXPECT_EQ(first, grown);
    EXPECT_GE(tlsf_block_size(grown), 180u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(7, grown[i]);
    ExpectConsistent();
    tlsf_free(m_Pool, grown);
    tlsf_free(m_Pool, guard);
}

TEST_F(TlsfPool, ReallocMovesAndCopiesWhenTheNextBlockIsUsed)
{
    char* first = static_cast<char*>(tlsf_malloc(m_Pool, 100));
    void* second = tlsf_malloc(m_Pool, 100);
    for (int i = 0; i < 100; ++i)
        first[i] = char(i);

    // second is in the way, so this allocates, copies and frees; first must not be used as memory
    // afterwards.
    char* moved = static_cast<char*>(tlsf_realloc(m_Pool, first, 1000));
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(first, moved);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(char(i), moved[i]);
    ExpectConsistent();

    // Shrinking stays in place.
    EXPECT_EQ(moved, tlsf_realloc(m_Pool, moved, 40));
    // The failed call leaves the block alone: byte 39, the last of the 40 kept, still holds its
    // value.
    EXPECT_EQ(nullptr, tlsf_realloc(m_Pool, moved, kPoolBytes));
    EXPECT_EQ(char(39), moved[39]);
    tlsf_free(m_Pool, moved);
    tlsf_free(m_Pool, second);
    ExpectConsistent();
}

TEST_F(TlsfPool, DefaultWalkerPrintsEveryBlock)
{
    void* block = tlsf_malloc(m_Pool, 64);
    ConsoleCapture console;
    tlsf_walk_heap(m_Pool, nullptr, nullptr);
    char expected[128];
    // The block is the first one allocated from the pool, so its line must open the output. The
    // size prints in hexadecimal, and the last address lies 8 bytes before the block's memory.
    snprintf(expected, sizeof(expected), "\t%p used size: %x (%p)\n", block, unsigned(tlsf_block_size(block)), static_cast<void*>(static_cast<char*>(block) - 8));
    EXPECT_EQ(0u, console.Text().find(expected)) << console.Text();
    EXPECT_TRUE(console.Contains(" free size: "));
    tlsf_free(m_Pool, block);
}

TEST_F(TlsfPool, ChecksReportAFreeBlockThatLostItsFreeMark)
{
    void* a = tlsf_malloc(m_Pool, 64);
    void* b = tlsf_malloc(m_Pool, 64);
    void* c = tlsf_malloc(m_Pool, 64);
    // b lies between two used blocks, so freeing it leaves a separate free block whose size word
    // can be altered on its own.
    tlsf_free(m_Pool, b);
    ExpectConsistent();
    // The size word sits right before the block's memory; bit 0 is the free mark.
    uint32_t sizeWord;
    memcpy(&sizeWord, static_cast<char*>(b) - 4, 4);
    // The block stays in the free lists but now looks used: a size word of 65, for example,
    // becomes 64.
    uint32_t corrupted = sizeWord & ~1u;
    memcpy(static_cast<char*>(b) - 4, &corrupted, 4);
    EXPECT_LT(tlsf_check(m_Pool), 0);
    EXPECT_LT(tlsf_check_pool(m_Pool), 0);
    // The mark is put back before a and c are freed, because merging depends on the marks of the
    // neighbours.
    memcpy(static_cast<char*>(b) - 4, &sizeWord, 4);
    ExpectConsistent();
    tlsf_free(m_Pool, a);
    tlsf_free(m_Pool, c);
}
