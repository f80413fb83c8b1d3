// Engine threads. Every engine thread starts through Thread so that it gets its own
// temporary allocator.
#pragma once

#include <pthread.h>
#include <atomic>
#include <ctime>

class Thread
{
public:
    using ThreadID = pthread_t;
    using EntryFunction = int (*)(void* userData);

    enum Priority
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4
    };

    Thread();
    // Joins a thread that is still running, after asking it to quit.
    ~Thread();

    // stackSize 0 takes the platform default. The processor is kept; no affinity is applied.
    // False when the platform could not create the thread.
    bool Run(EntryFunction entry, void* userData, unsigned stackSize = 0, int processor = -1);
    // Asks the thread to quit first when signalQuit is set. Always 0.
    int WaitForExit(bool signalQuit = true);

    bool IsRunning() const { return m_Running.load(); }
    // Thread bodies poll this for a stop request.
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }
    void SignalQuit() { m_QuitRequested.store(true); }

    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // Only used in messages; the text must outlive the thread.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    // The scheduling parameter a priority maps to within the policy's range, given the
    // parameter the thread received at creation.
    static int SchedulingPriorityFor(int priority, int defaultPriority, int minimum, int maximum);

    static void Sleep(double seconds);
    // Microsecond resolution.
    static timespec SleepInterval(double seconds);

    static ThreadID GetCurrentThreadID() { return pthread_self(); }
    // Recorded once at process set-up.
    static void SetMainThreadID(ThreadID id);
    static ThreadID GetMainThreadID();
    static bool CurrentThreadIsMainThread();

private:
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    static void* ThreadEntry(void* thread);
    void ApplyPriority();

    pthread_t m_Thread;
    bool m_Started;
    int m_DefaultPriority;
    int m_Processor;
    void* m_UserData;
    EntryFunction m_EntryPoint;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    int m_Priority;
    const char* m_Name;
};
