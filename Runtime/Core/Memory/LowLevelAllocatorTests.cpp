#include <gtest/gtest.h>
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    // On a thread of its own, so that the thread's block cache starts empty.
    // The caches switched on, as in a build without AddressSanitizer, while the thread runs.
    template<class Body>
    void OnFreshThread(Body body)
    {
        const bool was = LowLevelAllocator::ThreadCachesEnabled();
        LowLevelAllocator::SetThreadCachesEnabled(true);
        std::thread thread(body);
        thread.join();
        LowLevelAllocator::SetThreadCachesEnabled(was);
    }
}

TEST(LowLevelAllocator, BlocksKeepTheirSizeAndAlignment)
{
    const size_t sizes[] = { 0, 1, 15, 16, 17, 100, 511, 512, 513, 4096 };
    for (size_t size : sizes)
    {
        char* block = static_cast<char*>(LowLevelAllocator::Malloc(size));
        ASSERT_NE(nullptr, block) << size;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16) << size;
        EXPECT_EQ(size, LowLevelAllocator::GetSize(block));
        memset(block, 0xA5, size);
        LowLevelAllocator::Free(block);
    }
    EXPECT_EQ(nullptr, LowLevelAllocator::Malloc(SIZE_MAX / 2));
    LowLevelAllocator::Free(nullptr);
}

TEST(LowLevelAllocator, AFreedSmallBlockServesTheNextRequestOfItsSizeClass)
{
    OnFreshThread([]() {
        char* first = static_cast<char*>(LowLevelAllocator::Malloc(20));
        LowLevelAllocator::Free(first);
        // 20 and 32 bytes share a class: the whole class size must be usable.
        char* second = static_cast<char*>(LowLevelAllocator::Malloc(32));
        EXPECT_EQ(first, second);
        EXPECT_EQ(32u, LowLevelAllocator::GetSize(second));
        memset(second, 0x5A, 32);
        char* other = static_cast<char*>(LowLevelAllocator::Malloc(33));
        EXPECT_NE(second, other);
        LowLevelAllocator::Free(other);
        LowLevelAllocator::Free(second);
    });
}

TEST(LowLevelAllocator, AReallocatedBlockServesItsNewSizeClass)
{
    OnFreshThread([]() {
        char* block = static_cast<char*>(LowLevelAllocator::Malloc(200));
        memset(block, 7, 200);
        char* shrunk = static_cast<char*>(LowLevelAllocator::Realloc(block, 20));
        ASSERT_NE(nullptr, shrunk);
        EXPECT_EQ(20u, LowLevelAllocator::GetSize(shrunk));
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(7, shrunk[i]);
        LowLevelAllocator::Free(shrunk);
        char* reused = static_cast<char*>(LowLevelAllocator::Malloc(32));
        EXPECT_EQ(shrunk, reused);
        memset(reused, 0x33, 32);
        LowLevelAllocator::Free(reused);
    });
}

TEST(LowLevelAllocator, CallocIsZeroedEvenWhereBlocksWereCached)
{
    OnFreshThread([]() {
        std::vector<char*> blocks;
        for (int i = 0; i < 8; ++i)
        {
            blocks.push_back(static_cast<char*>(LowLevelAllocator::Malloc(64)));
            memset(blocks.back(), 0xFF, 64);
        }
        for (char* block : blocks)
            LowLevelAllocator::Free(block);
        char* zeroed = static_cast<char*>(LowLevelAllocator::Calloc(4, 16));
        ASSERT_NE(nullptr, zeroed);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(0, zeroed[i]);
        LowLevelAllocator::Free(zeroed);
    });
}

TEST(LowLevelAllocator, BlocksMayBeFreedAndReusedOnAnotherThread)
{
    std::vector<char*> blocks;
    OnFreshThread([&]() {
        for (size_t i = 0; i < 300; ++i)
        {
            size_t size = 1 + (i * 37) % 600;
            blocks.push_back(static_cast<char*>(LowLevelAllocator::Malloc(size)));
            memset(blocks.back(), int(i), size);
        }
    });
    // The freeing thread keeps some in its cache and hands them out again; its end gives the
    // cache back to the C heap (a leak check would see it otherwise).
    OnFreshThread([&]() {
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            size_t size = 1 + (i * 37) % 600;
            ASSERT_EQ(size, LowLevelAllocator::GetSize(blocks[i]));
            ASSERT_EQ(char(i), blocks[i][size - 1]);
            LowLevelAllocator::Free(blocks[i]);
        }
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            size_t size = 1 + (i * 53) % 600;
            blocks[i] = static_cast<char*>(LowLevelAllocator::Malloc(size));
            memset(blocks[i], 1, size);
        }
        for (char* block : blocks)
            LowLevelAllocator::Free(block);
    });
}

TEST(LowLevelAllocator, WithTheCachesOffAFreedBlockGoesBackToTheHeap)
{
    std::thread thread([]() {
        const bool was = LowLevelAllocator::ThreadCachesEnabled();
        LowLevelAllocator::SetThreadCachesEnabled(true);
        char* cached = static_cast<char*>(LowLevelAllocator::Malloc(40));
        LowLevelAllocator::Free(cached);
        LowLevelAllocator::SetThreadCachesEnabled(false);
        // What was cached before is still served; what is freed now does not wait for reuse.
        char* again = static_cast<char*>(LowLevelAllocator::Malloc(48));
        EXPECT_EQ(cached, again);
        LowLevelAllocator::Free(again);
        char* next = static_cast<char*>(LowLevelAllocator::Malloc(48));
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's quarantine keeps a block the C heap got back.
        EXPECT_NE(again, next);
#endif
        LowLevelAllocator::Free(next);
        LowLevelAllocator::SetThreadCachesEnabled(was);
    });
    thread.join();
}
