/*
 * Runs an entry function on a pthread and tracks it from creation to join. Run stores the entry,
 * its data and the flags before it creates the thread, ThreadEntry sets up and cleans up thread
 * memory around the call, and WaitForExit joins and makes the object ready for another Run. Two
 * flags are kept apart: m_Started says that a handle still has to be joined, m_Running that the
 * body has not finished.
 */
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    Thread::ThreadID gMainThreadID;
    // pthread_t has no portable value for "none", so a flag tells whether an id was recorded;
    // until then no thread counts as the main one.
    bool gMainThreadIDSet = false;
}

void Thread::SetMainThreadID(ThreadID id)
{
    gMainThreadID = id;
    gMainThreadIDSet = true;
}

Thread::ThreadID Thread::GetMainThreadID() { return gMainThreadID; }

bool Thread::CurrentThreadIsMainThread()
{
    return gMainThreadIDSet && pthread_equal(gMainThreadID, pthread_self());
}

Thread::Thread()
    : m_Thread()
    , m_Started(false)
    , m_DefaultPriority(0)
    , m_Processor(-1)
    , m_UserData(nullptr)
    , m_EntryPoint(nullptr)
    , m_Running(false)
    , m_QuitRequested(false)
    , m_Priority(kNormalPriority)
    , m_Name(nullptr)
{
}

Thread::~Thread()
{
    // The thread reads this object until it ends.
    if (m_Started)
        WaitForExit(true);
}

void* Thread::ThreadEntry(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    // Lets debuggers and process lists show the engine's thread names.
    if (thread->m_Name != nullptr)
    {
        // Linux takes 15 characters and a terminator and refuses longer names, so they are cut
        // here; strncpy adds no terminator when it fills the space.
        char name[16];
        strncpy(name, thread->m_Name, sizeof(name) - 1);
        name[sizeof(name) - 1] = '\0';
        pthread_setname_np(pthread_self(), name);
    }
    // Has to come before the entry function, which may use temporary memory.
    ThreadInitializeMemory();
    intptr_t result = thread->m_EntryPoint(thread->m_UserData);
    // Cleared before the memory cleanup, so a false IsRunning does not mean that the thread is
    // gone; a join tells that.
    thread->m_Running.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    ThreadCleanupMemory();
    return reinterpret_cast<void*>(result);
}

bool Thread::Run(EntryFunction entry, void* userData, unsigned stackSize, int processor)
{
    if (m_Started)
        WaitForExit(true);

    m_QuitRequested.store(false);
    m_EntryPoint = entry;
    m_UserData = userData;
    m_Processor = processor;
    // Set before the thread exists: a body that ends quickly clears it, and a store after creation
    // could turn it back to true.
    m_Running.store(true);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attr, stackSize);
    int error = pthread_create(&m_Thread, &attr, ThreadEntry, this);
    pthread_attr_destroy(&attr);
    if (error != 0)
    {
        m_Running.store(false);
        core::string message;
        FormatString(message, "Failed to create thread '%s' (error:%d)", m_Name ? m_Name : "", error);
        ErrorString(message);
        return false;
    }
    m_Started = true;

    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    // A priority set during an earlier run is kept in m_Priority and has to be applied to the new
    // thread.
    if (m_Priority != kNormalPriority)
        ApplyPriority();
    return true;
}

int Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        m_QuitRequested.store(true);
    if (!m_Started)
        return 0;

    if (pthread_equal(m_Thread, pthread_self()))
    {
        core::string message;
        FormatString(message, "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
        ErrorString(message);
    }
    // On the thread itself this gives EDEADLK instead of blocking, and m_Started stays set, so the
    // owner can still join.
    int error = pthread_join(m_Thread, nullptr);
    if (error != 0)
    {
        core::string message;
        FormatString(message, "Error joining threads: %d", error);
        ErrorString(message);
    }
    else
    {
        m_Started = false;
    }
    m_Running.store(false);
    return 0;
}

void Thread::SetPriority(int priority)
{
    if (!m_Running.load() || priority == m_Priority)
        return;
    m_Priority = priority;
    ApplyPriority();
}

int Thread::SchedulingPriorityFor(int priority, int defaultPriority, int minimum, int maximum)
{
    switch (priority)
    {
        case kHighPriority: return maximum;
        case kNormalPriority: return defaultPriority;
        case kBelowNormalPriority: return minimum + (defaultPriority - minimum) / 2;
        default: return minimum;
    }
}

void Thread::ApplyPriority()
{
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    int wanted = SchedulingPriorityFor(m_Priority, m_DefaultPriority,
                                       sched_get_priority_min(policy), sched_get_priority_max(policy));
    if (wanted == param.sched_priority)
        return;
    param.sched_priority = wanted;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

timespec Thread::SleepInterval(double seconds)
{
    timespec interval;
    double whole = std::floor(seconds);
    interval.tv_sec = static_cast<time_t>(whole);
    // The cast drops what is below a microsecond: 1.5 leaves 500000 microseconds, so 500000000 ns,
    // while 0.0000004 leaves 0.
    interval.tv_nsec = static_cast<long>(static_cast<int>((seconds - whole) * 1000000.0)) * 1000;
    return interval;
}

void Thread::Sleep(double seconds)
{
    timespec remaining = SleepInterval(seconds);
    // nanosleep writes the time left into the same struct, so an interrupted sleep goes on for the
    // remainder only.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}
