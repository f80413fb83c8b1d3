// Engine threads. Every engine thread starts through Thread so that it gets its own
// temporary allocator.
#pragma once

#include <pthread.h>

class Thread
{
public:
    typedef pthread_t ThreadID;

    static ThreadID GetCurrentThreadID() { return pthread_self(); }
    // Recorded once at process set-up.
    static void SetMainThreadID(ThreadID id);
    static ThreadID GetMainThreadID();
    static bool CurrentThreadIsMainThread();
};
