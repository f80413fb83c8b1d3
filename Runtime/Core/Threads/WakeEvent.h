// One thread wakes another that waits with a time limit. Signals given while nobody waits count
// as one, and the wait that sees it takes it down: a waiter is never woken twice for one signal,
// however often the other side signalled before.
#pragma once

#include <pthread.h>

class WakeEvent
{
public:
    WakeEvent();
    ~WakeEvent();

    void Signal();
    // True when signalled before or during the wait, false when the time (seconds) ran out.
    bool WaitForSignal(double seconds);

private:
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    pthread_mutex_t m_Mutex;
    pthread_cond_t m_Condition;
    bool m_Signalled;
};
