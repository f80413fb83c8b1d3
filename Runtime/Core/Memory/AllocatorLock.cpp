#include "Runtime/Core/Memory/AllocatorLock.h"
#include <sched.h>

namespace
{
    inline void CpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

void AllocatorLock::LockContended()
{
    // The holder is done within a few hundred cycles unless it was preempted: spin on reads,
    // then give the processor away.
    for (int attempt = 0;; ++attempt)
    {
        if (!m_Locked.load(std::memory_order_relaxed) && !m_Locked.exchange(true, std::memory_order_acquire))
            return;
        if (attempt < 64)
            CpuRelax();
        else
            sched_yield();
    }
}
