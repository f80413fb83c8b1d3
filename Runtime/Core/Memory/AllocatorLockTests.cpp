/*
 * Runs one AllocatorLock from four threads that each bump a plain shared counter, so the final
 * total shows whether two guarded sections ever overlapped.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/AllocatorLock.h"
#include <thread>
#include <vector>

TEST(AllocatorLock, KeepsThreadsOutOfEachOthersSections)
{
    AllocatorLock lock;
    // Read, pause, write: any overlap of two sections loses increments.
    long counter = 0;
    const int kThreads = 4;
    const int kRounds = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&]() {
            for (int i = 0; i < kRounds; ++i)
            {
                AllocatorLock::AutoLock section(lock);
                long seen = counter;
                // The volatile counter keeps the compiler from dropping the empty loop, which
                // widens the gap between read and write.
                for (volatile int pause = 0; pause < 20; ++pause)
                {
                }
                counter = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(long(kThreads) * kRounds, counter);
}
