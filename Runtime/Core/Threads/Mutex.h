// Recursive mutex: the same thread may lock it several times and unlocks it as often.
#pragma once

#include <pthread.h>
#include "Runtime/Core/Threads/ScopedLock.h"

class Mutex
{
public:
    Mutex();
    ~Mutex();

    void Lock();
    void Unlock();
    // True when now held.
    bool TryLock();
    // Probes with a try-lock, so the holding thread itself sees false (the lock is recursive).
    bool IsLocked();

    using AutoLock = ScopedLock<Mutex>;

private:
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    pthread_mutex_t m_Mutex;
};
