#include "Runtime/Player/PlayerProcess.h"
#include "Runtime/Core/Memory/MemoryManager.h"

void PlayerProcessInitialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    ThreadInitializeMemory();
}
