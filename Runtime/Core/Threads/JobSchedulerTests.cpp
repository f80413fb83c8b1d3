/*
 * Checks what the owner of a job group may rely on: jobs run once, results are in place after the
 * wait, groups can be reused, and bad calls are refused with a log entry. The fixture has three
 * workers and 16 groups, so together with the waiting test thread four threads can run jobs.
 * Double is a cheap job with a predictable result, RecordCaller shows on which thread a job ran,
 * and MeetOthers forces threads to overlap. The last tests cover a scheduler without workers and
 * the global one.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <pthread.h>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Platform/Foundation/ProcessorInfo.h"

namespace
{
    struct Work
    {
        int input = 0;
        // May be null, and Double then counts nothing. It is atomic because jobs of one group run
        // on several threads.
        std::atomic<int>* runs = nullptr;
    };

    int Double(void* data)
    {
        Work* work = static_cast<Work*>(data);
        if (work->runs != nullptr)
            (*work->runs)++;
        return work->input * 2;
    }

    struct CallerProbe
    {
        bool ranOnCaller = false;
        // Must be set before the job is submitted, since RecordCaller compares it with the thread
        // it runs on.
        pthread_t caller;
    };

    int RecordCaller(void* data)
    {
        CallerProbe* probe = static_cast<CallerProbe*>(data);
        probe->ranOnCaller = pthread_equal(probe->caller, pthread_self()) != 0;
        return 42;
    }

    // Every job holds its thread until as many distinct threads have arrived as expected,
    // so the group can only finish if that many threads really run jobs at once.
    struct Rendezvous
    {
        // Also hands out the slots: the value before the increment is the job's index into the
        // arrays below, so at most 8 jobs may meet.
        std::atomic<int> arrived{ 0 };
        int expected = 0;
        pthread_t threads[8];
        // Linux limits a thread name to 16 bytes with its terminator; DurozWorker needs 12.
        char names[8][16];
        StackAllocator* temporaryAllocators[8];
    };

    int MeetOthers(void* data)
    {
        Rendezvous* meeting = static_cast<Rendezvous*>(data);
        int slot = meeting->arrived++;
        meeting->threads[slot] = pthread_self();
        pthread_getname_np(pthread_self(), meeting->names[slot], sizeof(meeting->names[slot]));
        meeting->temporaryAllocators[slot] = GetMemoryLabelManager().GetTemporaryAllocator()->GetCurrentAllocator();
        // After 20 seconds a job gives up, so a missing worker ends in failed checks and not in a
        // hang.
        std::chrono::steady_clock::time_point giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (meeting->arrived.load() < meeting->expected && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        return 0;
    }

    // work and results need at least jobs elements and must stay in place until the wait returns,
    // because the jobs keep pointers into them. A failed ASSERT leaves this helper, not the
    // calling test.
    void RunGroup(JobScheduler& scheduler, int jobs, std::vector<Work>& work, std::vector<int>& results)
    {
        int group = scheduler.BeginGroup(jobs);
        ASSERT_NE(-1, group);
        for (int i = 0; i < jobs; ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, Double, &work[i], &results[i]));
        scheduler.WaitForGroup(group);
    }

    class JobSchedulerTests : public testing::Test
    {
    protected:
        JobSchedulerTests()
            : scheduler(3, 16) {}
        JobScheduler scheduler;
    };
}

TEST_F(JobSchedulerTests, EveryJobRunsOnceAndItsResultIsThereAfterTheWait)
{
    const int kJobs = 1000;
    std::atomic<int> runs(0);
    std::vector<Work> work(kJobs);
    // The inputs are 0 or more, so Double cannot return -1 and a slot that was not written shows.
    std::vector<int> results(kJobs, -1);
    for (int i = 0; i < kJobs; ++i)
    {
        work[i].input = i;
        work[i].runs = &runs;
    }

    RunGroup(scheduler, kJobs, work, results);

    // The results alone would not reveal a job that ran twice, since it would store the same value
    // again.
    EXPECT_EQ(kJobs, runs.load());
    for (int i = 0; i < kJobs; ++i)
        ASSERT_EQ(2 * i, results[i]) << "job " << i;
}

TEST_F(JobSchedulerTests, GroupsAreReusedFrameAfterFrame)
{
    std::vector<Work> work(300);
    for (int frame = 0; frame < 200; ++frame)
    {
        // Sizes vary between 1 and 300: frame 0 has 1 job, frame 1 has 38, and frame 7 has 260,
        // which crosses the 256-slot step in which job arrays are reserved.
        int jobs = 1 + (frame * 37) % 300;
        std::vector<int> results(jobs, -1);
        for (int i = 0; i < jobs; ++i)
            work[i].input = frame + i;
        RunGroup(scheduler, jobs, work, results);
        for (int i = 0; i < jobs; ++i)
            ASSERT_EQ(2 * (frame + i), results[i]) << "frame " << frame << " job " << i;
    }
}

TEST_F(JobSchedulerTests, SeveralOwnersRunTheirGroupsAtTheSameTime)
{
    const int kOwners = 4;
    std::atomic<int> failures(0);
    std::vector<std::thread> owners;
    for (int owner = 0; owner < kOwners; ++owner)
    {
        // owner is captured by value because the loop variable changes while the threads run. The
        // rest is shared by reference and outlives them thanks to the join below.
        owners.emplace_back([&, owner] {
            std::vector<Work> work(64);
            for (int frame = 0; frame < 100; ++frame)
            {
                std::vector<int> results(64, -1);
                // Inputs differ between owners, frames and jobs: owner 2, frame 5, job 7 gives
                // 200507. A mix-up between groups would show as a wrong result.
                for (int i = 0; i < 64; ++i)
                    work[i].input = owner * 100000 + frame * 100 + i;
                int group = scheduler.BeginGroup(64);
                // Four owners hold at most 4 of the 16 groups, so running out counts as a failure.
                if (group == -1)
                {
                    failures++;
                    continue;
                }
                for (int i = 0; i < 64; ++i)
                    scheduler.SubmitJob(group, Double, &work[i], &results[i]);
                scheduler.WaitForGroup(group);
                for (int i = 0; i < 64; ++i)
                {
                    if (results[i] != 2 * work[i].input)
                        failures++;
                }
            }
        });
    }
    for (std::thread& t : owners)
        t.join();
    EXPECT_EQ(0, failures.load());
}

TEST_F(JobSchedulerTests, WorkersNamedDurozWorkerWithTheirOwnTemporaryAllocatorsRunJobsBesideTheOwner)
{
    Rendezvous meeting;
    // Three workers and the waiting owner make 4. A job keeps its thread until the fourth arrives,
    // so a thread cannot take two jobs before that.
    meeting.expected = 4;
    int group = scheduler.BeginGroup(4);
    for (int i = 0; i < 4; ++i)
        scheduler.SubmitJob(group, MeetOthers, &meeting, nullptr);
    // The owner has to enter the wait for the meeting to complete, because that is where it runs
    // its job.
    scheduler.WaitForGroup(group);

    ASSERT_EQ(4, meeting.arrived.load());
    int workerJobs = 0;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NE(nullptr, meeting.temporaryAllocators[i]);
        for (int j = i + 1; j < 4; ++j)
        {
            EXPECT_FALSE(pthread_equal(meeting.threads[i], meeting.threads[j]));
            EXPECT_NE(meeting.temporaryAllocators[i], meeting.temporaryAllocators[j]);
        }
        if (!pthread_equal(meeting.threads[i], pthread_self()))
        {
            EXPECT_STREQ("DurozWorker", meeting.names[i]);
            workerJobs++;
        }
    }
    // The fourth job ran on this thread, inside WaitForGroup.
    EXPECT_EQ(3, workerJobs);
}

TEST_F(JobSchedulerTests, AGroupWhoseJobsFinishedEarlyDoesNotWait)
{
    std::atomic<int> runs(0);
    std::vector<Work> work(8);
    std::vector<int> results(8, -1);
    for (int i = 0; i < 8; ++i)
    {
        work[i].input = i;
        work[i].runs = &runs;
    }
    int group = scheduler.BeginGroup(8);
    for (int i = 0; i < 8; ++i)
        scheduler.SubmitJob(group, Double, &work[i], &results[i]);
    std::chrono::steady_clock::time_point giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Spinning here instead of waiting for the group leaves the jobs to the workers. runs rises
    // inside Double, before the scheduler counts the job as finished, so the wait below may take
    // either of its paths and must return from both.
    while (runs.load() < 8 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_EQ(8, runs.load());

    // No job is left to signal the group's semaphore: a wait on it would never end.
    scheduler.WaitForGroup(group);
    EXPECT_EQ(14, results[7]);
    // The group is free again.
    int again = scheduler.BeginGroup(1);
    EXPECT_NE(-1, again);
    // Nothing was submitted, so the owner's reference is the last one and this returns without
    // waiting on the semaphore.
    scheduler.WaitForGroup(again);
}

TEST_F(JobSchedulerTests, TheSeventeenthOpenGroupIsRefused)
{
    std::vector<int> groups;
    for (int i = 0; i < 16; ++i)
        groups.push_back(scheduler.BeginGroup(4));
    // The set drops duplicates, so 16 entries mean that no group was handed out twice.
    EXPECT_EQ(16u, std::set<int>(groups.begin(), groups.end()).size());
    for (int group : groups)
    {
        EXPECT_GE(group, 0);
        EXPECT_LT(group, 16);
    }

    LogEntryCapture log;
    EXPECT_EQ(-1, scheduler.BeginGroup(4));
    EXPECT_EQ(1, log.Count("JobScheduler: too many job groups")) << log.Describe();

    for (int group : groups)
        scheduler.WaitForGroup(group);
    int group = scheduler.BeginGroup(4);
    EXPECT_NE(-1, group);
    scheduler.WaitForGroup(group);
}

TEST_F(JobSchedulerTests, InvalidGroupsAreReportedAndIgnored)
{
    Work work;
    work.input = 5;
    int result = -1;
    // 16 is the first index past the last group.
    const int badGroups[] = { -1, 16, 1000 };
    for (int bad : badGroups)
    {
        LogEntryCapture log;
        EXPECT_FALSE(scheduler.SubmitJob(bad, Double, &work, &result));
        scheduler.WaitForGroup(bad);
        // One entry comes from SubmitJob and one from WaitForGroup.
        EXPECT_EQ(2, log.Count("Invalid job group ID")) << "group " << bad << "\n"
                                                        << log.Describe();
    }
    // Had the job run, Double would have stored 10.
    EXPECT_EQ(-1, result);
}

TEST_F(JobSchedulerTests, AGroupThatWasNotBegunTakesNoJobsAndNoWait)
{
    Work work;
    work.input = 5;
    int result = -1;
    {
        LogEntryCapture log;
        // Index 3 is in range; the call is refused because the group's pending count is still -1.
        EXPECT_FALSE(scheduler.SubmitJob(3, Double, &work, &result));
        scheduler.WaitForGroup(3);
        EXPECT_EQ(2, log.Count("Invalid job group ID")) << log.Describe();
        EXPECT_EQ(-1, result);
    }

    // Waiting twice for the same group is refused the same way.
    int group = scheduler.BeginGroup(1);
    scheduler.WaitForGroup(group);
    LogEntryCapture log;
    // The first wait set pending back to -1. This one returns before changing it, which is why the
    // group can be begun again.
    scheduler.WaitForGroup(group);
    EXPECT_EQ(1, log.Count("Invalid job group ID")) << log.Describe();
    // And the group is still usable.
    int again = scheduler.BeginGroup(1);
    EXPECT_NE(-1, again);
    scheduler.WaitForGroup(again);
}

TEST_F(JobSchedulerTests, JobsBeyondTheGroupMaximumStillRun)
{
    std::vector<Work> work(10);
    std::vector<int> results(10, -1);
    for (int i = 0; i < 10; ++i)
        work[i].input = i + 1;
    // Jobs 0 to 2 fill the three slots. Jobs 3 to 9 find the array full and run on this thread,
    // with their results written before SubmitJob returns.
    int group = scheduler.BeginGroup(3);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(scheduler.SubmitJob(group, Double, &work[i], &results[i]));
    scheduler.WaitForGroup(group);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(2 * (i + 1), results[i]);
}

TEST(JobSchedulerWithoutWorkersTests, JobsRunInsideSubmitJob)
{
    // With no threads, SubmitJob runs the job before it looks at the group index.
    JobScheduler scheduler(0, 16);
    EXPECT_EQ(0, scheduler.GetThreadCount());

    CallerProbe probe;
    probe.caller = pthread_self();
    int result = -1;
    int group = scheduler.BeginGroup(2);
    ASSERT_NE(-1, group);
    EXPECT_TRUE(scheduler.SubmitJob(group, RecordCaller, &probe, &result));
    EXPECT_TRUE(probe.ranOnCaller);
    EXPECT_EQ(42, result);
    // Without workers even a bad group runs the job.
    result = -1;
    EXPECT_TRUE(scheduler.SubmitJob(-1, RecordCaller, &probe, &result));
    EXPECT_EQ(42, result);
    EXPECT_TRUE(scheduler.SubmitJob(group, RecordCaller, &probe, nullptr));
    // The jobs were not counted in the group, so pending drops from 1 straight to 0 and no signal
    // is awaited.
    scheduler.WaitForGroup(group);
}

TEST(CreateJobSchedulerTests, WorkerCountIsProcessorsMinusOneUpTo128)
{
    struct Case
    {
        int processors;
        int workers;
    };
    // 130 processors would give 129 workers, which the cap lowers to 128.
    const Case cases[] = { { 1, 0 }, { 2, 1 }, { 4, 3 }, { 130, 128 } };
    for (const Case& c : cases)
    {
        SetProcessorCountForTesting(c.processors);
        // CreateJobScheduler keeps an existing scheduler, so a leftover one would hide the new
        // processor count.
        ASSERT_EQ(nullptr, GetJobScheduler());
        CreateJobScheduler();
        ASSERT_NE(nullptr, GetJobScheduler());
        EXPECT_EQ(c.workers, GetJobScheduler()->GetThreadCount()) << c.processors << " processors";
        DestroyJobScheduler();
        EXPECT_EQ(nullptr, GetJobScheduler());
    }
    SetProcessorCountForTesting(0);
}

TEST(CreateJobSchedulerTests, OneProcessorRunsJobsInsideSubmitJob)
{
    SetProcessorCountForTesting(1);
    CreateJobScheduler();
    JobScheduler* scheduler = GetJobScheduler();
    ASSERT_NE(nullptr, scheduler);

    CallerProbe probe;
    probe.caller = pthread_self();
    int result = -1;
    int group = scheduler->BeginGroup(1);
    EXPECT_TRUE(scheduler->SubmitJob(group, RecordCaller, &probe, &result));
    EXPECT_TRUE(probe.ranOnCaller);
    // The result is checked before the wait, since the job is already done when SubmitJob returns.
    EXPECT_EQ(42, result);
    scheduler->WaitForGroup(group);

    DestroyJobScheduler();
    SetProcessorCountForTesting(0);
}
