// The lock of the heap allocators' bookkeeping: held for a few table updates, never while
// calling back into an allocator, so it need not be recursive and it spins instead of sleeping.
// Taking it free costs one atomic exchange; releasing it, one store.
#pragma once

#include <atomic>
#include "Runtime/Core/Threads/ScopedLock.h"

class AllocatorLock
{
public:
    AllocatorLock()
        : m_Locked(false) {}

    void Lock()
    {
        if (!m_Locked.exchange(true, std::memory_order_acquire))
            return;
        LockContended();
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

    using AutoLock = ScopedLock<AllocatorLock>;

private:
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;
    void LockContended();

    std::atomic<bool> m_Locked;
};
