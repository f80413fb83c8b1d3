/*
 * Pins down how the allocators lay out memory, by comparing returned addresses, block capacities
 * and cursors with exact values. The chained tests cover block sizing, filling a block to its last
 * byte and starting over after Release; the others cover a fixed buffer and the heap. Writes
 * through the returned memory check that the granted bytes can really be used.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include "Runtime/Animator/vavizav/Allocator.h"

using vavizav::memory::ChainedAllocator;
using vavizav::memory::InPlaceAllocator;
using vavizav::memory::VavizavAllocator;

TEST(ChainedAllocatorTest, ReserveSizesTheFirstBlockExactlyAndChainsBlockSizedOnes)
{
    ChainedAllocator allocator;
    EXPECT_EQ(nullptr, allocator.Reserve(0));
    EXPECT_EQ(nullptr, allocator.GetHead());

    void* data = allocator.Reserve(2000);
    const ChainedAllocator::Block* head = allocator.GetHead();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(head->dataStart, data);
    EXPECT_EQ(2000u, head->capacity);
    EXPECT_EQ(nullptr, head->next);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(head->dataStart) % 16);
    // Size 0 leaves a started chain alone too.
    EXPECT_EQ(nullptr, allocator.Reserve(0));
    EXPECT_EQ(nullptr, head->next);

    // The 2000-byte block is still unused, yet a second Reserve chains a new one: max(4096, 100)
    // is 4096.
    ASSERT_NE(nullptr, allocator.Reserve(100));
    ASSERT_NE(nullptr, head->next);
    EXPECT_EQ(4096u, head->next->capacity);
    allocator.Release();
    EXPECT_EQ(nullptr, allocator.GetHead());
    EXPECT_EQ(nullptr, allocator.GetCursor());
}

// The first block comes from the default size, the second from the request: max(4096, 5000) is
// 5000.
TEST(ChainedAllocatorTest, ALargeAllocationChainsABlockOfItsOwnSize)
{
    ChainedAllocator allocator;
    void* small = allocator.Allocate(16, 16);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(4096u, allocator.GetHead()->capacity);

    uint8_t* large = static_cast<uint8_t*>(allocator.Allocate(5000, 16));
    const ChainedAllocator::Block* second = allocator.GetHead()->next;
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(5000u, second->capacity);
    EXPECT_EQ(second->dataStart, large);
    EXPECT_EQ(second, allocator.GetCurrent());
    // Every byte of the block is usable (the sanitizer watches the end).
    memset(large, 0xAB, 5000);

    // The big block is full: the next small one opens a default block.
    void* next = allocator.Allocate(8, 4);
    // The 16-byte block still has room, but allocation looks at the current block alone and does
    // not go back.
    ASSERT_NE(nullptr, second->next);
    EXPECT_EQ(second->next->dataStart, next);
    EXPECT_EQ(4096u, second->next->capacity);
}

TEST(ChainedAllocatorTest, SmallAllocationsStayInTheCurrentBlockWhileItHasRoom)
{
    // A block size of 64 tells the two rules apart: the reserved first block takes its 5000 bytes,
    // a chained one falls back to 64.
    ChainedAllocator allocator(64);
    ASSERT_NE(nullptr, allocator.Reserve(5000));
    uint8_t* a = static_cast<uint8_t*>(allocator.Allocate(4000, 16));
    EXPECT_EQ(allocator.GetHead()->dataStart, a);
    // 4000 is a multiple of 16, so no padding comes between a and b.
    uint8_t* b = static_cast<uint8_t*>(allocator.Allocate(10, 16));
    EXPECT_EQ(a + 4000, b);
    // With alignment 1 it starts right at 4010, and 4000 + 10 + 990 fills the 5000 bytes exactly.
    uint8_t* c = static_cast<uint8_t*>(allocator.Allocate(990, 1));
    EXPECT_EQ(b + 10, c);
    EXPECT_EQ(nullptr, allocator.GetHead()->next);
    memset(a, 1, 5000);
    // One byte past the end: a new block.
    uint8_t* d = static_cast<uint8_t*>(allocator.Allocate(1, 1));
    ASSERT_NE(nullptr, allocator.GetHead()->next);
    EXPECT_EQ(allocator.GetHead()->next->dataStart, d);
    EXPECT_EQ(64u, allocator.GetHead()->next->capacity);
}

// The reserved 100 bytes must not be remembered: after Release the first block is a default one of
// 4096.
TEST(ChainedAllocatorTest, DeallocateKeepsTheCursorAndReleaseStartsAFreshFirstBlock)
{
    ChainedAllocator allocator;
    ASSERT_NE(nullptr, allocator.Reserve(100));
    void* first = allocator.Allocate(40, 4);
    const uint8_t* cursor = allocator.GetCursor();
    allocator.Deallocate(first);
    allocator.Deallocate(nullptr);
    EXPECT_EQ(cursor, allocator.GetCursor());

    allocator.Release();
    ASSERT_NE(nullptr, allocator.Allocate(8, 4));
    ASSERT_NE(nullptr, allocator.GetHead());
    EXPECT_EQ(4096u, allocator.GetHead()->capacity);
    EXPECT_EQ(nullptr, allocator.GetHead()->next);
}

TEST(InPlaceAllocatorTest, GrantsWhatFitsAndRefusesTheRestLeavingTheCursor)
{
    // Aligned to 16 so that the offsets expected below hold wherever the stack places the buffer.
    alignas(16) uint8_t buffer[100];
    {
        InPlaceAllocator allocator(buffer, sizeof(buffer));
        EXPECT_EQ(buffer, allocator.Allocate(100, 1));
        EXPECT_EQ(buffer + 100, allocator.GetCursor());
        EXPECT_EQ(nullptr, allocator.Allocate(1, 1));
    }
    {
        InPlaceAllocator allocator(buffer, sizeof(buffer));
        EXPECT_EQ(nullptr, allocator.Allocate(101, 1));
        // A refused request must not use up room, or the next three bytes would not start at the
        // buffer.
        EXPECT_EQ(buffer, allocator.GetCursor());
        // Leaves the cursor at 3; the next request rounds up to 16 and ends at 96, leaving 4
        // bytes, too few for 8.
        EXPECT_EQ(buffer, allocator.Allocate(3, 1));
        // Rounded up to the alignment, and refused when the rounding leaves no room.
        EXPECT_EQ(buffer + 16, allocator.Allocate(80, 16));
        EXPECT_EQ(nullptr, allocator.Allocate(8, 16));
        EXPECT_EQ(buffer + 96, allocator.GetCursor());
        allocator.Deallocate(buffer);
        EXPECT_EQ(buffer + 96, allocator.GetCursor());
    }
}

TEST(VavizavAllocatorTest, AllocatesAlignedBlocksThatAreFreedOneByOne)
{
    VavizavAllocator allocator;
    void* blocks[4];
    for (void*& block : blocks)
    {
        block = allocator.Allocate(256, 16);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
        memset(block, 0x5A, 256);
    }
    // Freed separately, unlike chained memory; a null pointer is accepted too.
    for (void* block : blocks)
        allocator.Deallocate(block);
    allocator.Deallocate(nullptr);
}
