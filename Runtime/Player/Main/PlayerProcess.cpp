/*
 * Brackets the life of the engine process with one flag: a repeated set-up call is ignored while
 * it is set, and clean-up runs only if it is set.
 */
#include "Runtime/Player/Main/PlayerProcess.h"
#include <cstdlib>
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    bool gProcessInitialized = false;

    void PlayerProcessCleanupAtExit()
    {
        PlayerProcessCleanup();
    }
}

void PlayerProcessCleanup()
{
    // Both the frame driver and atexit come here: only the first call cleans up.
    if (!gProcessInitialized)
        return;
    // Cleared before the work, so a clean-up that leads back here returns at once.
    gProcessInitialized = false;
    RunRegisteredCleanups();
    GetMemoryLabelManager().FrameMaintenance(true);
    ThreadCleanupMemory();
}

void PlayerProcessInitialize()
{
    if (gProcessInitialized)
        return;
    gProcessInitialized = true;
    // Recorded before the initialisers run, so that they can already ask whether they are on the
    // main thread.
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    ThreadInitializeMemory();
    RunRegisteredInitializers();
    atexit(PlayerProcessCleanupAtExit);
}
