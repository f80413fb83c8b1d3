#include "Platform/Application/RunLoop.h"
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <ctime>

namespace
{
    // The loop's own clock: a test's fake time-since-start-up must not stall its timers.
    double Now()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
}

RunLoop& RunLoop::Main()
{
    static RunLoop* mainLoop = DUROZ_NEW(RunLoop, kMemSTL)();
    return *mainLoop;
}

RunLoop::RunLoop()
    : m_NextId(1)
    , m_Stopped(false)
    , m_TimerFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
}

RunLoop::~RunLoop()
{
    if (m_TimerFd >= 0)
        close(m_TimerFd);
}

int RunLoop::AddIOSource(int fd, int events, IOCallback callback, void* userData, int modes)
{
    const int id = m_NextId++;
    m_Sources.push_back(Source{ id, fd, events, callback, userData, modes });
    return id;
}

void RunLoop::SetIOSourceEvents(int sourceId, int events)
{
    for (Source& source : m_Sources)
    {
        if (source.id == sourceId)
            source.events = events;
    }
}

void RunLoop::RemoveIOSource(int sourceId)
{
    m_Sources.erase(std::remove_if(m_Sources.begin(), m_Sources.end(), [sourceId](const Source& s) { return s.id == sourceId; }),
                    m_Sources.end());
}

int RunLoop::AddTimer(double delaySeconds, TimerCallback callback, void* userData, int modes)
{
    const int id = m_NextId++;
    m_Timers.push_back(Timer{ id, Now() + std::max(0.0, delaySeconds), 0.0, callback, userData, modes });
    return id;
}

int RunLoop::AddRepeatingTimer(double intervalSeconds, TimerCallback callback, void* userData, int modes)
{
    const int id = m_NextId++;
    // A non-positive interval would run on every turn without waiting: one millisecond at least.
    const double interval = std::max(0.001, intervalSeconds);
    m_Timers.push_back(Timer{ id, Now() + interval, interval, callback, userData, modes });
    return id;
}

void RunLoop::Run()
{
    do
        RunOnce(1.0);
    while (!m_Stopped);
}

void RunLoop::CancelTimer(int timerId)
{
    m_Timers.erase(std::remove_if(m_Timers.begin(), m_Timers.end(), [timerId](const Timer& t) { return t.id == timerId; }),
                   m_Timers.end());
}

bool RunLoop::RunOnce(double maxWaitSeconds, int mode)
{
    // A stop asked outside a turn ends nothing.
    m_Stopped = false;
    // Only what exists when the turn begins takes part in it.
    const int firstNewId = m_NextId;
    double wait = std::max(0.0, maxWaitSeconds);
    const double begin = Now();
    bool hasTimer = false;
    double earliest = 0.0;
    for (const Timer& timer : m_Timers)
    {
        if (!(timer.modes & mode))
            continue;
        if (!hasTimer || timer.due < earliest)
            earliest = timer.due;
        hasTimer = true;
    }
    bool armed = false;
    if (hasTimer && earliest - begin < wait)
    {
        if (m_TimerFd >= 0 && earliest > begin)
        {
            itimerspec due = {};
            // Rounded up: waking a hair early would only turn the loop once more.
            const double whole = std::floor(earliest);
            long nanoseconds = long(std::ceil((earliest - whole) * 1e9));
            time_t seconds = time_t(whole);
            if (nanoseconds >= 1000000000L)
            {
                seconds++;
                nanoseconds -= 1000000000L;
            }
            due.it_value.tv_sec = seconds;
            due.it_value.tv_nsec = nanoseconds;
            armed = timerfd_settime(m_TimerFd, TFD_TIMER_ABSTIME, &due, nullptr) == 0;
        }
        if (!armed)
            wait = std::max(0.0, earliest - begin);
    }

    std::vector<pollfd, stl_allocator<pollfd, kMemSTL>> fds;
    std::vector<int, stl_allocator<int, kMemSTL>> ids;
    for (const Source& source : m_Sources)
    {
        if (!(source.modes & mode))
            continue;
        short events = 0;
        if (source.events & kReadable)
            events |= POLLIN;
        if (source.events & kWritable)
            events |= POLLOUT;
        fds.push_back(pollfd{ source.fd, events, 0 });
        ids.push_back(source.id);
    }
    const size_t sourceCount = fds.size();
    if (armed)
        fds.push_back(pollfd{ m_TimerFd, POLLIN, 0 });
    // A very long wait is capped; the caller turns the loop again.
    const int timeoutMs = int(std::min(std::ceil(wait * 1000.0), 3600000.0));
    int ready = poll(fds.empty() ? nullptr : fds.data(), nfds_t(fds.size()), timeoutMs);
    if (ready < 0)
        ready = 0;
    if (armed)
    {
        if (fds.back().revents != 0)
        {
            uint64_t expirations = 0;
            if (read(m_TimerFd, &expirations, sizeof(expirations)) > 0)
                ready--;
        }
        const itimerspec disarm = {};
        timerfd_settime(m_TimerFd, 0, &disarm, nullptr);
        fds.pop_back();
    }

    bool ran = false;
    for (size_t i = 0; i < sourceCount && ready > 0; i++)
    {
        if (fds[i].revents == 0)
            continue;
        int readyEvents = 0;
        if (fds[i].revents & POLLIN)
            readyEvents |= kReadable;
        if (fds[i].revents & POLLOUT)
            readyEvents |= kWritable;
        if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL))
            readyEvents |= kFailed;
        // An earlier callback of this turn may have removed the source.
        auto it = std::find_if(m_Sources.begin(), m_Sources.end(), [&](const Source& s) { return s.id == ids[i]; });
        if (it == m_Sources.end())
            continue;
        const Source source = *it;
        source.callback(source.fd, readyEvents, source.userData);
        ran = true;
        // A stop ends the turn: nothing after it runs, a started application's tasks included.
        if (m_Stopped)
            return ran;
    }

    const double now = Now();
    for (;;)
    {
        // Earliest first; equal times in the order they were added.
        auto due = m_Timers.end();
        for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it)
        {
            if (it->id < firstNewId && (it->modes & mode) && it->due <= now && (due == m_Timers.end() || it->due < due->due))
                due = it;
        }
        if (due == m_Timers.end())
            break;
        const Timer timer = *due;
        if (timer.interval > 0.0)
        {
            // Stays in the list with its next due time (after now: once per turn at most), so the
            // callback may cancel it.
            double next = timer.due + timer.interval;
            if (next <= now)
                next = now + timer.interval;
            due->due = next;
            ran = true;
            timer.callback(timer.userData);
            if (m_Stopped)
                return ran;
            continue;
        }
        m_Timers.erase(due);
        timer.callback(timer.userData);
        ran = true;
        if (m_Stopped)
            return ran;
    }
    return ran;
}
