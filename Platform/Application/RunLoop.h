// The main thread's run loop: file-descriptor sources, posted tasks, one-shot and repeating
// timers, served by poll with a timerfd for the next due timer. Everything registered here runs on the thread that turns the loop,
// between frames.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"

class RunLoop
{
public:
    enum Events
    {
        kReadable = 1,
        kWritable = 2,
        // Reported only: hang-up or error on the descriptor.
        kFailed = 4
    };
    // Modes a source or timer runs in: a turn in one mode serves only what was added for it.
    // Waiting for a download serves the URL session alone, so no frame or signal runs inside it.
    enum Modes
    {
        kDefaultMode = 1,
        kURLSessionMode = 2
    };
    using IOCallback = void (*)(int fd, int readyEvents, void* userData);
    using TimerCallback = void (*)(void* userData);

    static RunLoop& Main();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Returns the source's id (never 0).
    int AddIOSource(int fd, int events, IOCallback callback, void* userData, int modes = kDefaultMode);
    void SetIOSourceEvents(int sourceId, int events);
    void RemoveIOSource(int sourceId);

    // One-shot; a delay of 0 or less runs on the next turn, never in the turn that adds it.
    // Returns the timer's id (never 0).
    int AddTimer(double delaySeconds, TimerCallback callback, void* userData, int modes = kDefaultMode);
    // Runs every interval seconds from now on, until cancelled; a turn that comes late runs
    // it once and the next run is one interval later (late runs are dropped, not queued).
    int AddRepeatingTimer(double intervalSeconds, TimerCallback callback, void* userData, int modes = kDefaultMode);
    void CancelTimer(int timerId);
    // A task for the next turn (a zero delay).
    int Post(TimerCallback callback, void* userData) { return AddTimer(0.0, callback, userData); }

    // One turn: waits at most maxWaitSeconds for a ready source or a due timer, then runs the
    // ready sources and the timers that were due when the turn began, of those added for mode.
    // Returns whether anything ran.
    bool RunOnce(double maxWaitSeconds, int mode = kDefaultMode);

    bool HasWork() const { return !m_Sources.empty() || !m_Timers.empty(); }

    // Turns the loop until Stop is called (from something the loop runs). A stop also ends the
    // turn it happens in; what else was due runs on a later turn, if there is one.
    void Run();
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

private:
    struct Source
    {
        int id;
        int fd;
        int events;
        IOCallback callback;
        void* userData;
        int modes;
    };
    struct Timer
    {
        int id;
        double due;
        double interval; // 0 for a one-shot timer
        TimerCallback callback;
        void* userData;
        int modes;
    };

    std::vector<Source, stl_allocator<Source, kMemSTL>> m_Sources;
    std::vector<Timer, stl_allocator<Timer, kMemSTL>> m_Timers;
    int m_NextId;
    bool m_Stopped;
    // Wakes the poll at the earliest timer; -1 when the system has none (the poll's timeout
    // does it then, to the millisecond).
    int m_TimerFd;
};
