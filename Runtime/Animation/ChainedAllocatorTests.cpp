/*
 * Checks ChainedAllocator through its block list: how large each new block becomes, and where
 * allocations land inside the blocks.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include "Runtime/Animation/ChainedAllocator.h"

using vavizav::memory::ChainedAllocator;

TEST(ChainedAllocatorTest, ReserveSizesTheFirstBlockExactlyAndChainsBlockSizedOnes)
{
    ChainedAllocator allocator;
    EXPECT_TRUE(allocator.Reserve(0));
    EXPECT_EQ(nullptr, allocator.GetHead());

    ASSERT_TRUE(allocator.Reserve(2000));
    const ChainedAllocator::Block* head = allocator.GetHead();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(2000u, head->capacity);
    EXPECT_EQ(nullptr, head->next);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(head->dataStart) % 16);

    // 100 bytes is less than the default block size, so the second block gets the full 4096.
    ASSERT_TRUE(allocator.Reserve(100));
    ASSERT_NE(nullptr, head->next);
    EXPECT_EQ(4096u, head->next->capacity);
    allocator.Reset();
    EXPECT_EQ(nullptr, allocator.GetHead());
}

TEST(ChainedAllocatorTest, AllocationsStayInsideTheirBlockAndAligned)
{
    ChainedAllocator allocator(64);
    ASSERT_TRUE(allocator.Reserve(40));
    uint8_t* a = static_cast<uint8_t*>(allocator.Allocate(24, 16));
    EXPECT_EQ(allocator.GetHead()->dataStart, a);
    // The cursor stands at offset 24 after the first allocation. Rounded up to 16 that gives 32,
    // and 32 + 8 fills the 40-byte block exactly, so the next request has to open a new block.
    uint8_t* b = static_cast<uint8_t*>(allocator.Allocate(8, 16));
    EXPECT_EQ(a + 32, b);
    // Does not fit in the rest of the first block.
    uint8_t* c = static_cast<uint8_t*>(allocator.Allocate(16, 4));
    ASSERT_NE(nullptr, allocator.GetHead()->next);
    EXPECT_EQ(allocator.GetHead()->next->dataStart, c);
    // Larger than a block: a block of its own size.
    ASSERT_NE(nullptr, allocator.Allocate(1000, 16));
    EXPECT_EQ(1000u, allocator.GetHead()->next->next->capacity);
}
