/*
 * Checks the temporary allocator through the global label manager: the single-instance error, the
 * main thread's stack, a thread that was never set up, and several threads working at once. The
 * tests rely on the memory system being initialised and on the main thread already having its
 * stack.
 */
#include <gtest/gtest.h>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include <atomic>
#include <thread>
#include <vector>

TEST(TLSAllocator, OnlyOneInstanceIsAllowed)
{
    // The global instance must exist first, since the error depends on the instance count being
    // nonzero.
    ASSERT_NE(nullptr, GetMemoryLabelManager().GetTemporaryAllocator());
    ConsoleCapture console;
    TLSAllocator<StackAllocator> second("SECOND");
    EXPECT_TRUE(console.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation"));
}

TEST(TLSAllocator, TheMainThreadHasTheLargerStack)
{
    TLSAllocator<StackAllocator>* temp = GetMemoryLabelManager().GetTemporaryAllocator();
    ASSERT_TRUE(temp->IsAssigned());
    EXPECT_EQ(131072u, temp->GetCurrentAllocator()->GetBlockSize());
    EXPECT_STREQ("ALLOC_TEMP_THREAD", temp->GetCurrentAllocator()->GetName());
}

TEST(TLSAllocator, AThreadWithoutSetUpHasNoStack)
{
    TLSAllocator<StackAllocator>* temp = GetMemoryLabelManager().GetTemporaryAllocator();
    void* mainBlock = temp->Allocate(64, 16);
    // Each variable starts with the opposite of the expected result, so a value the thread failed
    // to write would fail the test.
    bool assigned = true;
    void* allocated = reinterpret_cast<void*>(1);
    bool containsMainBlock = true;
    std::thread([&]() {
        assigned = temp->IsAssigned();
        allocated = temp->Allocate(64, 16);
        containsMainBlock = temp->Contains(mainBlock);
    }).join();
    EXPECT_FALSE(assigned);
    EXPECT_EQ(nullptr, allocated);
    EXPECT_FALSE(containsMainBlock);
    // Freed on the main thread, whose stack holds the block.
    temp->Deallocate(mainBlock);
}

TEST(TLSAllocator, ThreadsAllocateFromTheirOwnStacksAtTheSameTime)
{
    TLSAllocator<StackAllocator>* temp = GetMemoryLabelManager().GetTemporaryAllocator();
    // Stacks that already exist count in the total, so the test compares against this baseline.
    size_t reservedBefore = temp->GetReservedMemorySize();
    const int kThreads = 4;
    std::atomic<int> ready(0);
    std::atomic<bool> release(false);
    std::vector<void*> firstBlocks(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t]() {
            ThreadInitializeMemory();
            StackAllocator* own = temp->GetCurrentAllocator();
            if (own == nullptr || own->GetBlockSize() != 65536)
                failures[t]++;
            std::vector<void*> blocks;
            for (int i = 0; i < 200; ++i)
            {
                // Sizes run from 100 to 299, 39900 bytes in all, which leaves room in a 65536-byte
                // stack for per-block overhead. InBlock catches a block that came from elsewhere.
                void* block = AllocateWithLabel(100 + i, 16, kMemTempAlloc, 0, "", __LINE__);
                if (own == nullptr || !own->InBlock(block))
                    failures[t]++;
                blocks.push_back(block);
            }
            firstBlocks[t] = blocks.front();
            ready++;
            // Release comes only after all four threads are ready, so every entry of firstBlocks
            // is written before it is read, and all stacks are alive while the main thread
            // measures.
            while (!release.load())
                std::this_thread::yield();
            // Blocks of other threads are not this thread's.
            for (int other = 0; other < kThreads; ++other)
                if (other != t && temp->Contains(firstBlocks[other]))
                    failures[t]++;
            // Frees the newest block first, the natural order for a stack; i runs from 199 down to
            // 0.
            for (size_t i = blocks.size(); i-- > 0;)
                FreeWithLabel(blocks[i], kMemTempAlloc);
            if (own != nullptr && own->GetAllocatedMemorySize() != 0)
                failures[t]++;
            ThreadCleanupMemory();
            if (temp->IsAssigned())
                failures[t]++;
        });
    }
    while (ready.load() != kThreads)
        std::this_thread::yield();
    EXPECT_EQ(reservedBefore + kThreads * 65536u, temp->GetReservedMemorySize());
    // A lower bound: 4 * 200 * 100 is 80000, while the threads request 159600 bytes together.
    EXPECT_GE(temp->GetAllocatedMemorySize(), size_t(kThreads) * 200 * 100);
    release.store(true);
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, failures[t]) << "thread " << t;
    // After the joins each thread has run its cleanup, so its 65536 bytes must have left the
    // total.
    EXPECT_EQ(reservedBefore, temp->GetReservedMemorySize());
}
