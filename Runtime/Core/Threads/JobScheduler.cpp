/*
 * Runs submitted jobs on worker threads, helped by the thread that waits for them. BeginGroup
 * claims a free group, SubmitJob publishes jobs by raising jobCount, and workers and the waiting
 * owner claim them by advancing nextJob. The job that brings pending to 0 signals the group's
 * semaphore; an owner that finds 0 on giving up its own reference skips the wait. Claiming a job
 * needs no lock of its own, while m_Lock guards the taking of groups and the registration of
 * workers in them.
 */
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Platform/Foundation/ProcessorInfo.h"
#include <sched.h>
#include <new>

struct JobScheduler::JobInfo
{
    JobFunction function;
    void* userData;
    int* result;
};

// Slots below nextJob are claimed; those from nextJob up to jobCount are waiting. With 3 jobs
// submitted and none finished, pending is 4: WaitForGroup lowers it to 3, the last job to 0, and
// the owner then to -1, which frees the group.
struct JobScheduler::JobGroup
{
    JobGroup()
        : pending(-1)
        , activeWorkers(0)
        , nextJob(0)
        , jobCount(0)
        , jobs(kMemDynamicArray)
        , maximumJobs(0) {}

    // -1 while free; 1 (the owner's reference) when begun, plus one per unfinished job.
    std::atomic<int> pending;
    // Guarded by the scheduler's lock.
    int activeWorkers;
    std::atomic<int> nextJob;
    std::atomic<int> jobCount;
    dynamic_array<JobInfo> jobs;
    int maximumJobs;
    Semaphore semaphore;
};

namespace
{
    const int kMaximumWorkerThreads = 128;
    const int kJobGroupCount = 16;
    const unsigned kJobArrayGranularity = 256;

    JobScheduler* gJobScheduler = nullptr;

    template<class T>
    T* NewArray(int count, MemoryLabel label)
    {
        T* items = static_cast<T*>(DUROZ_MALLOC_ALIGNED(label, sizeof(T) * count, alignof(T)));
        for (int i = 0; i < count; ++i)
            new (items + i) T();
        return items;
    }

    template<class T>
    void DeleteArray(T* items, int count, MemoryLabel label)
    {
        if (items == nullptr)
            return;
        for (int i = 0; i < count; ++i)
            items[i].~T();
        DUROZ_FREE(label, items);
    }
}

JobScheduler::JobScheduler(int workerThreads, int groups, int processor)
    : m_Groups(nullptr)
    , m_GroupCount(groups > 0 ? groups : 0)
    , m_ThreadCount(workerThreads > 0 ? workerThreads : 0)
    , m_Threads(nullptr)
    , m_Quit(false)
    , m_IdleThreads(0)
    , m_ActiveGroup(0)
{
    // The groups must exist before the first thread runs, because a worker scans them right away.
    if (m_GroupCount > 0)
        m_Groups = NewArray<JobGroup>(m_GroupCount, kMemThread);

    if (m_ThreadCount > 0)
    {
        m_Threads = NewArray<Thread>(m_ThreadCount, kMemThread);
        for (int i = 0; i < m_ThreadCount; ++i)
        {
            m_Threads[i].SetName("DurozWorker");
            m_Threads[i].Run(WorkerLoop, this, 0, processor == -1 ? -1 : processor + i);
        }
    }
}

JobScheduler::~JobScheduler()
{
    if (m_ThreadCount > 0)
    {
        m_Quit.store(true);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // One signal per worker is enough, as a worker consumes at most one before it checks
        // m_Quit again. A busy worker finishes its current job first; jobs still queued may be
        // left unrun.
        for (int i = 0; i < m_ThreadCount; ++i)
            m_AwakeSemaphore.Signal();
        for (int i = 0; i < m_ThreadCount; ++i)
            m_Threads[i].WaitForExit(true);
        DeleteArray(m_Threads, m_ThreadCount, kMemThread);
    }
    DeleteArray(m_Groups, m_GroupCount, kMemThread);
}

int JobScheduler::BeginGroup(int maximumJobs)
{
    if (maximumJobs < 0)
        maximumJobs = 0;

    int taken = -1;
    m_Lock.Lock();
    for (int i = 0; i < m_GroupCount && taken == -1; ++i)
    {
        if (m_Groups[i].pending.load() == -1 && m_Groups[i].activeWorkers == 0)
        {
            m_Groups[i].pending.store(1);
            taken = i;
        }
    }
    m_Lock.Unlock();

    if (taken == -1)
    {
        m_Lock.Lock();
        for (int i = 0; i < m_GroupCount && taken == -1; ++i)
        {
            if (m_Groups[i].pending.load() == -1)
            {
                m_Groups[i].pending.store(1);
                taken = i;
            }
        }
        // Workers still registered here may be reading the old job counters.
        while (taken != -1 && m_Groups[taken].activeWorkers != 0)
        {
            // A worker needs this lock to deregister in FetchNextJob, so it has to be released
            // here. The group stays reserved meanwhile because pending is already 1.
            m_Lock.Unlock();
            sched_yield();
            m_Lock.Lock();
        }
        m_Lock.Unlock();
    }

    if (taken == -1)
    {
        ErrorString("JobScheduler: too many job groups");
        return -1;
    }

    JobGroup& group = m_Groups[taken];
    // jobCount goes to 0 first. If nextJob were reset while the old count still stood, a worker
    // scanning the groups could claim a job from the previous use.
    group.jobCount.store(0);
    group.nextJob.store(0);
    // Rounds up to a multiple of 256: 300 jobs reserve 512 slots, 256 reserve 256 and 0 reserve
    // none.
    dynamic_array<JobInfo>::size_type reserve = (static_cast<dynamic_array<JobInfo>::size_type>(maximumJobs) + kJobArrayGranularity - 1) / kJobArrayGranularity * kJobArrayGranularity;
    group.jobs.reserve(reserve);
    group.jobs.resize_uninitialized(maximumJobs);
    group.maximumJobs = maximumJobs;
    return taken;
}

bool JobScheduler::SubmitJob(int groupIndex, JobFunction function, void* userData, int* result)
{
    if (m_ThreadCount == 0)
    {
        int value = function(userData);
        if (result != nullptr)
            *result = value;
        return true;
    }
    if (groupIndex < 0 || groupIndex >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return false;
    }

    JobGroup& group = m_Groups[groupIndex];
    // A group that was never begun (or already waited for) has no owner to release it.
    if (group.pending.load() <= 0)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    int index = group.jobCount.load();
    if (index >= group.maximumJobs)
    {
        // The job array is shared with the workers and cannot grow while they read it.
        int value = function(userData);
        if (result != nullptr)
            *result = value;
        return true;
    }

    // The job is counted before it is published; otherwise a worker could finish it at once and
    // bring pending to 0 while the owner still holds the group.
    group.pending.fetch_add(1);
    JobInfo& job = group.jobs[index];
    job.function = function;
    job.userData = userData;
    job.result = result;
    int count = group.jobCount.fetch_add(1) + 1;
    // With 5 jobs submitted and 3 claimed, at most 2 sleeping workers are woken.
    AwakeIdleWorkers(count - group.nextJob.load());
    return true;
}

void JobScheduler::WaitForGroup(int groupIndex)
{
    if (groupIndex < 0 || groupIndex >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return;
    }

    JobGroup& group = m_Groups[groupIndex];
    if (group.pending.load() <= 0)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    // Gives up the owner's reference. A result of 0 means that the jobs are done and none of them
    // signalled, so waiting would not end.
    if (group.pending.fetch_sub(1) - 1 != 0)
    {
        // Steers workers that look for work to this group. The owner also drains the queue itself,
        // so the group finishes even when no worker wakes up.
        m_ActiveGroup.store(groupIndex);
        JobInfo job;
        while (FetchJobInGroup(groupIndex, job))
            ExecuteJob(groupIndex, job);
        // If the owner ran the last job, its own signal is already there and this returns at once.
        group.semaphore.WaitForSignal();
    }
    group.pending.fetch_sub(1);
}

void JobScheduler::AwakeIdleWorkers(int count)
{
    for (int i = 0; i < count && m_IdleThreads.load() > 0; ++i)
    {
        // The waker lowers the idle count, not the woken worker. A result below 0 means that
        // another caller claimed the last sleeper, so the decrement is undone.
        if (m_IdleThreads.fetch_sub(1) - 1 < 0)
        {
            m_IdleThreads.fetch_add(1);
            break;
        }
        m_AwakeSemaphore.Signal();
    }
}

bool JobScheduler::FetchJobInGroup(int groupIndex, JobInfo& job)
{
    JobGroup& group = m_Groups[groupIndex];
    for (;;)
    {
        int next = group.nextJob.load();
        if (next >= group.jobCount.load())
            return false;
        if (group.nextJob.compare_exchange_weak(next, next + 1))
        {
            job = group.jobs[next];
            return true;
        }
    }
}

bool JobScheduler::FetchNextJob(int& currentGroup, JobInfo& job)
{
    // Without the lock, a worker keeps taking jobs from its group and stays registered there while
    // that group is the active one.
    if (currentGroup != -1 && currentGroup == m_ActiveGroup.load() && FetchJobInGroup(currentGroup, job))
        return true;

    bool found = false;
    m_Lock.Lock();
    if (currentGroup != -1)
        m_Groups[currentGroup].activeWorkers--;
    currentGroup = -1;
    int start = m_ActiveGroup.load();
    for (int n = 0; n < m_GroupCount; ++n)
    {
        // The scan starts at the active group and wraps around: from 14 with 16 groups it visits
        // 14, 15, 0, 1 and so on.
        int i = (start + n) % m_GroupCount;
        if (FetchJobInGroup(i, job))
        {
            m_Groups[i].activeWorkers++;
            m_ActiveGroup.store(i);
            currentGroup = i;
            found = true;
            break;
        }
    }
    m_Lock.Unlock();
    return found;
}

void JobScheduler::ExecuteJob(int groupIndex, const JobInfo& job)
{
    int value = job.function(job.userData);
    if (job.result != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job.result = value;
    }
    JobGroup& group = m_Groups[groupIndex];
    // The result has to be stored before this, because the owner may return from WaitForGroup and
    // read it as soon as the count reaches 0.
    if (group.pending.fetch_sub(1) - 1 == 0)
        group.semaphore.Signal();
}

int JobScheduler::WorkerLoop(void* data)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(data);
    int currentGroup = -1;
    while (!scheduler->m_Quit.load())
    {
        JobInfo job;
        if (scheduler->FetchNextJob(currentGroup, job))
        {
            scheduler->ExecuteJob(currentGroup, job);
        }
        else
        {
            scheduler->m_IdleThreads.fetch_add(1);
            scheduler->m_AwakeSemaphore.WaitForSignal();
        }
    }
    return 0;
}

void CreateJobScheduler()
{
    if (gJobScheduler != nullptr)
        return;
    // 4 processors give 3 workers; 1 gives none, and jobs then run inside SubmitJob.
    int workers = GetProcessorCount() - 1;
    if (workers > kMaximumWorkerThreads)
        workers = kMaximumWorkerThreads;
    if (workers < 0)
        workers = 0;
    gJobScheduler = DUROZ_NEW(JobScheduler, kMemThread)(workers, kJobGroupCount);
}

void DestroyJobScheduler()
{
    DUROZ_DELETE(gJobScheduler, kMemThread);
    gJobScheduler = nullptr;
}

JobScheduler* GetJobScheduler()
{
    return gJobScheduler;
}
