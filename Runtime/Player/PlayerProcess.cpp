#include "Runtime/Player/PlayerProcess.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

void PlayerProcessInitialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    ThreadInitializeMemory();
}
