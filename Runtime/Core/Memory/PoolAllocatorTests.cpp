/*
 * Checks how PoolAllocator sizes, orders and recycles its blocks, and when it takes and returns
 * chunks. Block addresses and the chunk count reveal the state of the free list, and the allocator
 * behind the pool's label shows whether memory really went back. The last case covers pools handed
 * over to process clean-up.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include <cstdint>
#include <set>
#include <unistd.h>

// The distance between two neighbouring blocks is the real block size, so the requested 2 bytes
// must have been raised to that of a pointer. That is also why a request for 8 is accepted.
TEST(PoolAllocator, BlocksAreAtLeastPointerSized)
{
    PoolAllocator pool(0, "tiny", 2, 4096, kMemPoolAlloc);
    EXPECT_EQ(sizeof(void*), pool.GetBlockSize());
    void* a = pool.Allocate(2);
    void* b = pool.Allocate(8);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(sizeof(void*), size_t(static_cast<char*>(b) - static_cast<char*>(a)));
}

// The size test comes before any chunk is made, hence the count of 0.
TEST(PoolAllocator, OversizedRequestsAreLoggedAndRefused)
{
    PoolAllocator pool(0, "small", 8, 4096, kMemPoolAlloc);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, pool.Allocate(16));
    EXPECT_TRUE(console.Contains("requested larger amount than block size! requested: 16, blocksize: 8")) << console.Text();
    EXPECT_EQ(0u, pool.GetChunkCount());
}

TEST(PoolAllocator, AChunkIsUsedUpBeforeTheNextIsMade)
{
    PoolAllocator pool(0, "nodes", 16, 4096, kMemPoolAlloc);
    // 4096 / 16 = 256, so the 257th request below is the first to need a second chunk.
    EXPECT_EQ(256u, pool.GetBlocksPerChunk());
    std::set<char*> blocks;
    char* first = static_cast<char*>(pool.Allocate(16));
    blocks.insert(first);
    for (int i = 1; i < 256; ++i)
    {
        char* block = static_cast<char*>(pool.Allocate(16));
        // Handed out in address order from the chunk.
        ASSERT_EQ(first + 16 * i, block);
        blocks.insert(block);
    }
    EXPECT_EQ(1u, pool.GetChunkCount());
    // A smaller request still takes a whole block.
    char* next = static_cast<char*>(pool.Allocate(1));
    EXPECT_EQ(2u, pool.GetChunkCount());
    EXPECT_EQ(0u, blocks.count(next));
}

// The free list is last in, first out: after a and then b are freed, b is at its head. Freeing
// null must not disturb that order.
TEST(PoolAllocator, FreedBlocksComeBackFirst)
{
    PoolAllocator pool(0, "reuse", 32, 1024, kMemPoolAlloc);
    void* a = pool.Allocate(32);
    void* b = pool.Allocate(32);
    pool.Deallocate(a);
    pool.Deallocate(b);
    pool.Deallocate(NULL);
    EXPECT_EQ(b, pool.Allocate(32));
    EXPECT_EQ(a, pool.Allocate(32));
    EXPECT_EQ(1u, pool.GetChunkCount());
}

// A chunk of 8192 bytes holds 128 blocks of 64, so 300 blocks need three chunks.
TEST(PoolAllocator, ChunksComeFromThePoolsLabelAndGoBackWithFreeAllChunks)
{
    BaseAllocator* gfx = GetMemoryLabelManager().GetAllocator(kMemVertexData);
    size_t before = gfx->GetAllocatedMemorySize();
    {
        PoolAllocator pool(0, "vertices", 64, 8192, kMemVertexData);
        for (int i = 0; i < 300; ++i)
            ASSERT_NE(nullptr, pool.Allocate(64));
        EXPECT_EQ(3u, pool.GetChunkCount());
        EXPECT_GE(gfx->GetAllocatedMemorySize(), before + 3 * 8192);
        pool.FreeAllChunks();
        EXPECT_EQ(0u, pool.GetChunkCount());
        // Not compared for equality, because the pool still holds its table of chunk pointers.
        // Only the destructor frees that, after which the size must match exactly.
        EXPECT_LT(gfx->GetAllocatedMemorySize(), before + 8192);
        EXPECT_NE(nullptr, pool.Allocate(64));
        EXPECT_EQ(1u, pool.GetChunkCount());
    }
    EXPECT_EQ(before, gfx->GetAllocatedMemorySize());
}

TEST(PoolAllocator, RegisteredPoolsAreDeletedAtProcessCleanup)
{
    // Clean-ups run once per process: watch them in a child.
    EXPECT_EXIT(
        {
            BaseAllocator* pools = GetMemoryLabelManager().GetAllocator(kMemPoolAlloc);
            PoolAllocator* pool = new (NewWithLabel(sizeof(PoolAllocator), kMemPoolAlloc, true, alignof(PoolAllocator), "", __LINE__))
                PoolAllocator(0, "registered", 16, 4096, kMemPoolAlloc);
            PoolAllocator::RegisterPoolAllocator(pool);
            // The first block of a chunk is the chunk itself.
            void* chunk = pool->Allocate(16);
            bool live = pools->Contains(pool) && pools->Contains(chunk);
            RunRegisteredCleanups();
            bool released = !pools->Contains(pool) && !pools->Contains(chunk);
            _exit(live && released ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
