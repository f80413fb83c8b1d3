// Recursive mutex: the same thread may lock it several times and unlocks it as often.
#pragma once

#include <pthread.h>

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

    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
    private:
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;
        Mutex& m_Mutex;
    };

private:
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    pthread_mutex_t m_Mutex;
};
