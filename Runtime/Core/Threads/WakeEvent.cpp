/*
 * Builds an event that resets itself from a flag, a mutex and a condition variable. The flag
 * carries the signal and the condition only announces it, so a signal given before the wait is not
 * lost; both methods touch the flag under the mutex.
 */
#include "Runtime/Core/Threads/WakeEvent.h"
#include <cerrno>
#include <ctime>

WakeEvent::WakeEvent()
    : m_Signalled(false)
{
    pthread_mutex_init(&m_Mutex, nullptr);
    // Time limits follow the monotonic clock, not the wall clock that may be set.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_Condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

WakeEvent::~WakeEvent()
{
    pthread_cond_destroy(&m_Condition);
    pthread_mutex_destroy(&m_Mutex);
}

void WakeEvent::Signal()
{
    pthread_mutex_lock(&m_Mutex);
    m_Signalled = true;
    pthread_cond_signal(&m_Condition);
    pthread_mutex_unlock(&m_Mutex);
}

bool WakeEvent::WaitForSignal(double seconds)
{
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    const long long nanoseconds = seconds > 0.0 ? (long long)(seconds * 1e9) : 0;
    until.tv_sec += time_t(nanoseconds / 1000000000);
    until.tv_nsec += long(nanoseconds % 1000000000);
    // The timed wait needs tv_nsec below one second: 900000000 + 250000000 = 1150000000 becomes
    // one more second and 150000000.
    if (until.tv_nsec >= 1000000000)
    {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    pthread_mutex_lock(&m_Mutex);
    int result = 0;
    // The condition may wake without a signal, so the flag decides; one set just as the time runs
    // out still counts.
    while (!m_Signalled && result != ETIMEDOUT)
        result = pthread_cond_timedwait(&m_Condition, &m_Mutex, &until);
    const bool signalled = m_Signalled;
    m_Signalled = false;
    pthread_mutex_unlock(&m_Mutex);
    return signalled;
}
