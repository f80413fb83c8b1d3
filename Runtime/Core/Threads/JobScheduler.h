// A fixed set of "DurozWorker" threads that run jobs submitted in groups. A caller begins a
// group, submits at most its maximum of jobs, and waits for it exactly once on the thread
// that began it; while waiting, that thread runs the group's remaining jobs itself.
#pragma once

#include <atomic>
#include "Runtime/Core/Threads/SemaphoreLock.h"

class Thread;

class JobScheduler
{
public:
    using JobFunction = int (*)(void* userData);

    // processor -1 leaves the workers unbound; otherwise worker i gets processor + i.
    JobScheduler(int workerThreads, int groups, int processor = -1);
    ~JobScheduler();

    // The group index, or -1 when every group is in use.
    int BeginGroup(int maximumJobs);
    // With no worker threads the job runs at once on the caller. result may be null.
    bool SubmitJob(int group, JobFunction function, void* userData, int* result);
    void WaitForGroup(int group);

    int GetThreadCount() const { return m_ThreadCount; }

private:
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    struct JobInfo;
    struct JobGroup;
    static int WorkerLoop(void* scheduler);
    bool FetchJobInGroup(int group, JobInfo& job);
    bool FetchNextJob(int& currentGroup, JobInfo& job);
    void ExecuteJob(int group, const JobInfo& job);
    void AwakeIdleWorkers(int count);

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_ThreadCount;
    Thread* m_Threads;
    std::atomic<bool> m_Quit;
    SemaphoreLock m_Lock;
    Semaphore m_AwakeSemaphore;
    std::atomic<int> m_IdleThreads;
    std::atomic<int> m_ActiveGroup;
};

// Worker count = processors - 1 (at most 128), 16 groups. Once, at graphics start-up.
void CreateJobScheduler();
void DestroyJobScheduler();
JobScheduler* GetJobScheduler();
