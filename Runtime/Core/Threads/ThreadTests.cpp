/*
 * Runs real threads through Thread and checks starting, quitting, joining, priorities, sleep
 * intervals and per-thread temporary memory. The entry functions receive a probe struct or the
 * Thread itself and leave their findings there; the tests read the plain fields after WaitForExit,
 * whose join makes them visible. Log entries are captured where a message, or the lack of one, is
 * part of the result. The process set-up must have recorded the main thread and created the
 * temporary allocator.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <string>
#include <pthread.h>
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"

namespace
{
    struct Probe
    {
        std::atomic<int> calls{ 0 };
        void* userData = nullptr;
        // Starts with the value the test rejects, so an entry that never wrote it would be
        // noticed.
        bool ranOnMainThread = true;
        pthread_t id;
    };

    int RecordEntry(void* data)
    {
        Probe* probe = static_cast<Probe*>(data);
        probe->userData = data;
        probe->ranOnMainThread = Thread::CurrentThreadIsMainThread();
        probe->id = Thread::GetCurrentThreadID();
        probe->calls++;
        // WaitForExit does not hand the result on, so this value reaches no test.
        return 7;
    }

    int RunUntilQuit(void* data)
    {
        Thread* thread = static_cast<Thread*>(data);
        // Without a quit request this never ends, so a test must wait for it with signalQuit set.
        while (!thread->IsQuitSignaled())
            Thread::Sleep(0.001);
        return 0;
    }

    struct SelfJoin
    {
        Thread thread;
        std::atomic<bool> started{ false };
    };

    int JoinSelf(void* data)
    {
        SelfJoin* self = static_cast<SelfJoin*>(data);
        // Run must have returned, so that the handle is known.
        while (!self->started.load())
            Thread::Sleep(0.001);
        // Run has set m_Started by now, so the call gets past the early return and reaches the
        // check for a self-join.
        self->thread.WaitForExit(false);
        return 0;
    }
}

TEST(ThreadTests, RunCallsTheEntryOnANewThreadAndWaitForExitJoinsIt)
{
    // Without a recorded main thread CurrentThreadIsMainThread is false everywhere, and the check
    // of ranOnMainThread below would prove nothing.
    ASSERT_TRUE(Thread::CurrentThreadIsMainThread());
    Probe probe;
    Thread thread;
    ASSERT_TRUE(thread.Run(RecordEntry, &probe));
    thread.WaitForExit();

    EXPECT_EQ(1, probe.calls.load());
    EXPECT_EQ(&probe, probe.userData);
    EXPECT_FALSE(probe.ranOnMainThread);
    EXPECT_FALSE(pthread_equal(probe.id, Thread::GetCurrentThreadID()));
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTests, WaitForExitSignalsQuitOnlyWhenAsked)
{
    Thread thread;
    thread.Run(RunUntilQuit, &thread, 256 * 1024);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    // Run clears the request and WaitForExit does not, so it can still be read after the join.
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());

    // A new run clears the old request; without the signal the body stops on its own.
    Probe probe;
    thread.Run(RecordEntry, &probe);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(1, probe.calls.load());
}

TEST(ThreadTests, JoiningItselfIsReportedAndDoesNotHang)
{
    SelfJoin self;
    self.thread.SetName("SelfJoiner");
    LogEntryCapture log;
    self.thread.Run(JoinSelf, &self);
    self.started = true;
    // The self-join fails, so the owner's join below is the one that succeeds.
    self.thread.WaitForExit(false);
    // This entry comes from the comparison with pthread_self, the next one from the failed
    // pthread_join that follows it.
    EXPECT_EQ(1, log.Count("***Thread 'SelfJoiner' tried to join itself!***")) << log.Describe();
    EXPECT_EQ(1, log.Count("Error joining threads: " + std::to_string(EDEADLK))) << log.Describe();
}

namespace
{
    struct TempProbe
    {
        // Once the thread has ended the test only compares this address, as the allocator's memory
        // is released by then.
        StackAllocator* allocator = nullptr;
        uint32_t blockSize = 0;
        bool temporaryBlockIsOwn = false;
        size_t reservedWhileRunning = 0;
    };

    int ProbeTemporaryAllocator(void* data)
    {
        TempProbe* probe = static_cast<TempProbe*>(data);
        TLSAllocator<StackAllocator>* temp = GetMemoryLabelManager().GetTemporaryAllocator();
        probe->allocator = temp->GetCurrentAllocator();
        // The defaults then stay in place and the test stops at its null check.
        if (probe->allocator == nullptr)
            return 0;
        probe->blockSize = probe->allocator->GetBlockSize();
        void* block = AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", __LINE__);
        probe->temporaryBlockIsOwn = probe->allocator->InBlock(block);
        FreeWithLabel(block, kMemTempAlloc);
        // Measured while this thread's allocator still exists, to be compared with the totals
        // before the start and after the join.
        probe->reservedWhileRunning = temp->GetReservedMemorySize();
        return 0;
    }
}

TEST(ThreadTests, EveryThreadGetsItsOwnTemporaryAllocatorForItsLifetime)
{
    TLSAllocator<StackAllocator>* temp = GetMemoryLabelManager().GetTemporaryAllocator();
    ASSERT_NE(nullptr, temp);
    StackAllocator* mainAllocator = temp->GetCurrentAllocator();
    ASSERT_NE(nullptr, mainAllocator);
    size_t reservedBefore = temp->GetReservedMemorySize();

    TempProbe probe;
    Thread thread;
    thread.SetName("TempProbe");
    thread.Run(ProbeTemporaryAllocator, &probe);
    thread.WaitForExit();

    ASSERT_NE(nullptr, probe.allocator);
    EXPECT_NE(mainAllocator, probe.allocator);
    EXPECT_EQ(64u * 1024u, probe.blockSize);
    EXPECT_TRUE(probe.temporaryBlockIsOwn);
    EXPECT_GT(probe.reservedWhileRunning, reservedBefore);
    // Released when the thread ended.
    EXPECT_EQ(reservedBefore, temp->GetReservedMemorySize());
    EXPECT_EQ(mainAllocator, temp->GetCurrentAllocator());
}

TEST(ThreadTests, WaitForExitOnAThreadNeverStartedReturns)
{
    Thread thread;
    // m_Started is false, so no join is tried on a handle that was never filled in.
    EXPECT_EQ(0, thread.WaitForExit(true));
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTests, SetPriorityIsIgnoredUnlessRunning)
{
    Thread thread;
    thread.SetPriority(Thread::kHighPriority);
    EXPECT_EQ(Thread::kNormalPriority, thread.GetPriority());

    thread.Run(RunUntilQuit, &thread);
    // Under the default time-sharing policy the range is 0..0, so applying cannot fail.
    LogEntryCapture log;
    thread.SetPriority(Thread::kBelowNormalPriority);
    EXPECT_EQ(Thread::kBelowNormalPriority, thread.GetPriority());
    // The wanted parameter is 0 + (0 - 0) / 2 = 0, which the thread already has, so no change is
    // requested and nothing is logged.
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    thread.WaitForExit(true);
}

TEST(ThreadTests, SchedulingPriorityFollowsThePolicyRange)
{
    struct Case
    {
        int priority;
        int expected;
    };
    // Default 31 within a policy range of 15..47.
    const Case cases[] = {
        { Thread::kHighPriority, 47 },
        { Thread::kNormalPriority, 31 },
        { Thread::kBelowNormalPriority, 23 },
        { Thread::kLowPriority, 15 },
        { 3, 15 },
        { -1, 15 },
    };
    // 3 and -1 are no enumerators and take the default branch, which gives the minimum.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Thread::SchedulingPriorityFor(c.priority, 31, 15, 47)) << "priority " << c.priority;

    // Integer division rounds towards the minimum.
    EXPECT_EQ(15, Thread::SchedulingPriorityFor(Thread::kBelowNormalPriority, 16, 15, 47));
    EXPECT_EQ(0, Thread::SchedulingPriorityFor(Thread::kBelowNormalPriority, 0, 0, 0));
}

TEST(ThreadTests, SleepIntervalHasMicrosecondResolution)
{
    struct Case
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    };
    // 0.0000004 s is 0.4 microseconds, which is cut to 0; the other fractions are whole numbers of
    // microseconds.
    const Case cases[] = {
        { 0.2, 0, 200000000 },
        { 1.5, 1, 500000000 },
        { 2.0, 2, 0 },
        { 0.0000004, 0, 0 },
        { 3.25, 3, 250000000 },
    };
    for (const Case& c : cases)
    {
        timespec interval = Thread::SleepInterval(c.seconds);
        EXPECT_EQ(c.wholeSeconds, interval.tv_sec) << c.seconds;
        EXPECT_EQ(c.nanoseconds, interval.tv_nsec) << c.seconds;
    }
}
