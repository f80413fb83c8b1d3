/*
 * Takes the player from an empty process to its first level in a fixed sequence: managed runtime,
 * engine without graphics, engine with graphics, level load. Each of the two engine phases prints
 * a line and returns false when it fails, and the next phase relies on what the one before has set
 * up. Two flags let the engine and its graphics half be initialised ahead of the player, by a tool
 * for example; the phases then pass straight through those steps. The "mainData" file ties the
 * phases together: it is checked for, its settings are preloaded, its global managers are loaded
 * and finally it is read as level 0.
 */
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Core/Utility/RunHook.h"
#include "Runtime/Player/Screenshot.h"
#include <cstdio>
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/EngineVersion.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    bool gEngineInitialized = false;

    bool gGraphicsInitialized = false;
    const char* const kMainData = "mainData";

    // RegisterEveryInternalCall takes no argument, so the host's function reaches it through this
    // variable; null when the host has no calls of its own.
    void (*gHostInternalCalls)() = nullptr;

    void RegisterEveryInternalCall()
    {
        InitializeScriptingBindings();
        if (gHostInternalCalls != nullptr)
            gHostInternalCalls();
    }
}

void InitializeScriptingBindings()
{
    RegisterAllInternalCalls();
    RunModuleIcallRegistrations();
}

bool PlayerInitializeScriptingRuntime(const ScriptingPathList& searchPaths, const core::string& configPath, void (*hostInternalCalls)())
{
    // Both the host's function and the initializer are stored before the runtime starts, because
    // the start is what runs them.
    gHostInternalCalls = hostInternalCalls;
    SetScriptingBindingsInitializer(&RegisterEveryInternalCall);
    return InitializeScriptingRuntime(searchPaths, configPath);
}

bool PlayerInitEngineNoGraphics(const core::string& dataFolder, [[maybe_unused]] const core::string& applicationFolder)
{
    // Checked before anything is created, so a refused folder leaves no persistent manager behind.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainData)))
    {
        PrintToConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    CreatePathNamePersistentManager();
    // "mainData", the level files and the assemblies are opened relative to it; the current
    // directory stays as it was.
    SetEngineDataFolder(dataFolder);
    SetupBuiltinResourceRemaps(dataFolder);

    // The classes have to be registered before the preload below can create objects of them from
    // the file.
    if (!InitializeEngine())
    {
        PrintToConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    core::string error;
    PreloadGlobalManagers(error, kMainData);
    if (!error.empty())
    {
        PrintToConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngine()
{
    // Set on each call, also when the engine is already up, so the thread of the latest call
    // counts as the main thread.
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    // The classes register once per process; tools that write data first start the engine too.
    if (gEngineInitialized)
        return true;
    // Raised before the work, so a nested call during registration returns at once instead of
    // registering twice.
    gEngineInitialized = true;
    SetModuleClassRegistration(&RunModuleClassRegistrations);
    RegisterAllClasses();
    InitializeAllClasses();
    CreateMessageHandler();
    SetupManagerClassIDsForContext();
    RunHook(GetEngineLifecycleHooks().createRenderTexturePool);
    RunHook(GetEngineLifecycleHooks().createGUIManager);
    CallInitializeClassCallbacks();
    return true;
}

bool InitializeEngineGraphics()
{
    if (gGraphicsInitialized)
        return true;
    PrintToConsole("Initialize engine version: %s (%s)\n", kEngineVersion, kEngineRevision);
    CreateJobScheduler();
    ShaderLab::InitGlobalState();
    const EngineLifecycleHooks& hooks = GetEngineLifecycleHooks();
    CallPostInitializeClassCallbacks();
    GetMessageHandler().InitializeMessageTables();
    FillBuiltinResourceTable();
    GetErrorShader();
    // Raised before the hook runs, so a hook that calls back into this function finds graphics
    // initialised.
    gGraphicsInitialized = true;
    RunHook(hooks.afterGraphicsInitialized);
    return true;
}

bool PlayerAcceptGPU(const core::string& verdict)
{
    if (verdict.empty())
        return true;
    PrintToConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", verdict.c_str());
    return false;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintToConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (!PlayerAcceptGPU(CheckGPUSupported(GetGraphicsCaps())))
        return false;
    const EngineLifecycleHooks& hooks = GetEngineLifecycleHooks();
    // These settings come from the preload of the phase without graphics; that is why the report
    // can start before the global managers are loaded below.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings != nullptr && settings->enableHWStatistics)
        RunHook(hooks.startHardwareStatsReport);
    core::string error;
    PlayerLoadGlobalManagers(error, kMainData);
    if (!error.empty())
    {
        PrintToConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    RunHook(hooks.initializeDefaultFont);
    // Delayed calls find their manager here until it is reached through its slot.
    SetDelayedCallManager(static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager)));
    return true;
}

void PlayerLoadFirstLevel()
{
    ResetLevelLoadState(0);
    LoadAwakeQueue queue(kMemTempAlloc);
    CollectLevelGameManagers(queue);
    PreloadLevelOperation* operation = QueuePreloadLevelOperation(kMainData, "sharedassets0.assets", 0, kLoadMainData, true,
                                                                  GetLevelIntegration(kLoadMainData));
    // Blocks until the queue is done. The reference from queueing keeps the operation valid over
    // the wait and is given back right after.
    WaitForPreloadQueue();
    operation->Release();
    // Comes after the wait, so time restarts with the level already loaded; without a time manager
    // nothing is reset.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}
