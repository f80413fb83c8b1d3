// Lightweight lock: an atomic counter that only falls back to the semaphore when contended.
// Not recursive.
#pragma once

#include <atomic>
#include "Runtime/Core/Threads/Semaphore.h"

class SemaphoreLock
{
public:
    SemaphoreLock()
        : m_Count(0) {}

    void Lock()
    {
        if (m_Count.fetch_add(1) + 1 != 1)
            m_Semaphore.WaitForSignal();
    }

    void Unlock()
    {
        if (m_Count.fetch_sub(1) - 1 != 0)
            m_Semaphore.Signal();
    }

private:
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;
    std::atomic<int> m_Count;
    Semaphore m_Semaphore;
};
