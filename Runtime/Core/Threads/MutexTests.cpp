/*
 * Checks the locks and signalling types against real threads. Whether a mutex is held can only be
 * judged from outside, so two helpers ask it on a short-lived second thread and join that thread
 * before the answer is used. The signalling tests give signals before and during a wait, and the
 * last test lets several threads compete for one SemaphoreLock.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/SemaphoreLock.h"
#include "Runtime/Core/Threads/WakeEvent.h"

namespace
{
    bool TryLockFromOtherThread(Mutex& mutex)
    {
        bool locked = false;
        std::thread other([&] {
            // The unlock below has to run on this same thread, as only the owner may unlock a
            // recursive mutex.
            locked = mutex.TryLock();
            if (locked)
                mutex.Unlock();
        });
        other.join();
        return locked;
    }

    bool IsLockedFromOtherThread(Mutex& mutex)
    {
        bool answer = false;
        std::thread other([&] { answer = mutex.IsLocked(); });
        other.join();
        return answer;
    }
}

TEST(MutexTests, RecursiveLockIsHeldUntilUnlockedAsOften)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    // This takes a third level, so the mutex is still held after the two unlocks below and free
    // only after the third.
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(TryLockFromOtherThread(mutex));
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_FALSE(TryLockFromOtherThread(mutex));
    mutex.Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(mutex));
}

TEST(MutexTests, IsLockedAnswersFalseToTheHolderAndTrueToOthers)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_FALSE(IsLockedFromOtherThread(mutex));
    {
        Mutex::AutoLock lock(mutex);
        EXPECT_FALSE(mutex.IsLocked());
        EXPECT_TRUE(IsLockedFromOtherThread(mutex));
    }
    // The probe must not leave the mutex held.
    EXPECT_TRUE(TryLockFromOtherThread(mutex));
}

TEST(SemaphoreTests, SignalsAreCountedAndWakeAWaiter)
{
    Semaphore semaphore;
    EXPECT_TRUE(semaphore.Signal());
    EXPECT_TRUE(semaphore.Signal());
    EXPECT_TRUE(semaphore.WaitForSignal());
    EXPECT_TRUE(semaphore.WaitForSignal());

    std::atomic<bool> woken(false);
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woken = true;
    });
    // Both earlier signals are used up, so the waiter cannot get past its wait before the signal
    // below.
    EXPECT_FALSE(woken.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
}

// Signals given before a wait count once; a wait without one ends when its time runs out.
TEST(WakeEventTests, SignalsBeforeAWaitCountOnceAndAWaiterIsWoken)
{
    WakeEvent event;
    EXPECT_FALSE(event.WaitForSignal(0.0));
    event.Signal();
    event.Signal();
    event.Signal();
    EXPECT_TRUE(event.WaitForSignal(0.0));
    EXPECT_FALSE(event.WaitForSignal(0.001));

    // A limit far beyond any machine's delay: only the signal can end this wait in time.
    std::atomic<bool> started(false);
    bool woken = false;
    std::thread waiter([&] {
        started = true;
        woken = event.WaitForSignal(3600.0);
    });
    // The waiter may not have reached its wait when this loop ends; the signal is kept, so either
    // order wakes it.
    while (!started.load())
        std::this_thread::yield();
    event.Signal();
    waiter.join();
    EXPECT_TRUE(woken);
}

TEST(SemaphoreLockTests, ExcludesOtherThreadsUnderContention)
{
    SemaphoreLock lock;
    const int kThreads = 4;
    const int kIterations = 20000;
    // Plain variables guarded by the lock alone: two threads inside at once could see inside at 2
    // or lose an increment of the 80000 expected.
    long counter = 0;
    int inside = 0;
    bool overlapped = false;

    std::thread threads[kThreads];
    for (int t = 0; t < kThreads; ++t)
    {
        threads[t] = std::thread([&] {
            for (int i = 0; i < kIterations; ++i)
            {
                lock.Lock();
                if (++inside != 1)
                    overlapped = true;
                counter = counter + 1;
                --inside;
                lock.Unlock();
            }
        });
    }
    for (int t = 0; t < kThreads; ++t)
        threads[t].join();

    EXPECT_FALSE(overlapped);
    EXPECT_EQ(static_cast<long>(kThreads) * kIterations, counter);
}
