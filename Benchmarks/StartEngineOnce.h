// Start-up shared by the benchmark programs that make engine objects.
#pragma once

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"

// The engine as the player starts it, with the message tables filled, once per process.
inline void StartEngineOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    InitializeEngine();
    CallPostInitializeClassCallbacks();
    GetMessageHandler().InitializeMessageTables();
}
