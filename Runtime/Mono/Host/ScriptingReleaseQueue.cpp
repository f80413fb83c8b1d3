/*
 * Collects function and object pairs from several threads in one mutex-guarded list, which a drain
 * swaps out whole and then runs with the lock released.
 */
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/dynamic_array.h"

namespace
{
    struct QueuedRelease
    {
        ScriptingReleaseFunction release;
        void* object;
    };

    Mutex& QueueLock()
    {
        static Mutex lock;
        return lock;
    }

    dynamic_array<QueuedRelease>& Queue()
    {
        static dynamic_array<QueuedRelease> queue(kMemMono);
        return queue;
    }
}

void QueueScriptingRelease(ScriptingReleaseFunction release, void* object)
{
    if (release == nullptr || object == nullptr)
        return;
    Mutex::AutoLock lock(QueueLock());
    Queue().push_back(QueuedRelease{ release, object });
}

void DrainScriptingReleaseQueue()
{
    for (;;)
    {
        // The swap hands the queue this list's label: a per-thread one would leave the
        // queue's memory unreachable from the finaliser thread.
        dynamic_array<QueuedRelease> due(kMemMono);
        {
            Mutex::AutoLock lock(QueueLock());
            // The only way out of the loop: releases that queue more cause another pass.
            if (Queue().empty())
                return;
            due.swap(Queue());
        }
        // What these calls queue lands in the shared list, not in the one being walked, so the
        // iteration stays valid.
        for (const QueuedRelease& entry : due)
            entry.release(entry.object);
    }
}

size_t GetQueuedScriptingReleaseCount()
{
    // Entries a drain has already swapped out are not counted, even while their releases have yet
    // to run.
    Mutex::AutoLock lock(QueueLock());
    return Queue().size();
}
