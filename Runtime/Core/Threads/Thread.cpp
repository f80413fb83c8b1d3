#include "Runtime/Core/Threads/Thread.h"

namespace
{
    Thread::ThreadID gMainThreadID;
    bool gMainThreadIDSet = false;
}

void Thread::SetMainThreadID(ThreadID id)
{
    gMainThreadID = id;
    gMainThreadIDSet = true;
}

Thread::ThreadID Thread::GetMainThreadID() { return gMainThreadID; }

bool Thread::CurrentThreadIsMainThread()
{
    return gMainThreadIDSet && pthread_equal(gMainThreadID, pthread_self());
}
