/*
 * Takes the player from launch to quit by calling engine steps through the replaceable table
 * gEngine. The launch calls build on each other: LaunchPlayerNoGraphics brings up scripting, the
 * engine and the orientations, LaunchPlayerGraphics creates the device, LaunchPlayerFirstLevel
 * uses that device, and RunPlayerFrame then repeats. CreateGfxDeviceForMainDisplay is registered
 * as the device creator; it picks the resolution, has the shell make a context and records the
 * context's API in gContextAPI. A launch step that fails prints a message and exits the process.
 */
#include "Classes/PlayerLaunch.h"
#include "Classes/AppShell.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/iPhoneInput.h"
#include "Classes/ShellHooks.h"
#include "Classes/WindowKeys.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/ProcessExit.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Main/PlayerCleanup.h"
#include "Runtime/Player/Main/PlayerLoop.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/Main/PlayerProcess.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
    // 2 or 3 once CreateGfxDeviceForMainDisplay has got a context of that API, 0 before that and
    // after a failed attempt.
    int gContextAPI = 0;

    bool StartScriptingRuntime(const core::string& managedFolder)
    {
        ScriptingPathList paths;
        paths.push_back(managedFolder);
        return PlayerInitializeScriptingRuntime(paths, managedFolder);
    }
    void RunPlayerLoop() { PlayerLoop(false, true); }
    bool IsQuitRequested()
    {
        // No input manager means no quit was requested, so the frame loop goes on.
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetQuitRequested();
    }
    int CurrentPlayerState() { return GetPlayerState(); }

    // The entries are positional and must follow the field order of ShellEngineHooks. Entries of
    // one signature, such as InitializeGfxDevice and PlayerInitEngineGraphics, would still compile
    // if swapped.
    const ShellEngineHooks kEngine = {
        &StartScriptingRuntime,
        &PlayerInitEngineNoGraphics,
        &InitializeGfxDevice,
        &PlayerInitEngineGraphics,
        &PlayerLoadFirstLevel,
        &RunPlayerLoop,
        &IsQuitRequested,
        &PlayerCleanup,
        &PlayerProcessCleanup,
        &CurrentPlayerState,
        &SetPlayerPauseState,
        &PlayerPrefs::Sync,
    };
    // The working copy that callers may change; kEngine stays untouched so ResetShellEngineHooks
    // can restore it.
    ShellEngineHooks gEngine = kEngine;
    PlayerLaunchHooks gLaunchHooks = {};

    // A start-up failure ends the process with 1; a test's exit hook lets the caller fail instead.
    bool Fail(const char* message)
    {
        PrintToConsole("   %s\n", message);
        ExitProcess(1);
        return false;
    }

    int ClampRate(int rate)
    {
        return rate <= 0 ? 30 : rate > 60 ? 60
                                          : rate;
    }
}

PlayerLaunchHooks& GetPlayerLaunchHooks()
{
    return gLaunchHooks;
}

ShellEngineHooks& GetShellEngineHooks()
{
    return gEngine;
}

void ResetShellEngineHooks()
{
    gEngine = kEngine;
}

bool LaunchPlayerNoGraphics(const core::string& bundlePath)
{
    DisplayShellHooks& display = GetDisplayShellHooks();
    // These callbacks are in place before the runtime and the engine start, so display code
    // reached during either can already use them.
    display.isGLESApiAllowed = &IsGLESApiAllowed;
    display.requestRenderingResolution = &RequestRenderingResolution;
    display.runPlayerFrame = &RunPlayerFrame;

    // "--data" may name a data folder of another name.
    const core::string dataFolder = IsDataFolderSet() ? GetDataFolder() : AppendPathName(bundlePath, "Data");
    const core::string managed = AppendPathName(dataFolder, "Managed");
    // A failure returns before the engine step is tried, which matters when an exit hook lets Fail
    // return.
    if (!gEngine.initializeScriptingRuntime(managed))
        return Fail("mono intialization failed");
    if (!gEngine.initEngineNoGraphics(dataFolder, bundlePath))
        return Fail("engine intialization failed");

    ScreenManager& screen = GetScreenManager();
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        screen.EnableOrientationsFromSettings(*settings);
        // Settings value 4 is auto rotation and is requested through the screen manager's own
        // constant; the other values are converted by RequestOrientationFromSettings.
        if (settings->defaultScreenOrientation == 4)
            screen.RequestOrientation(ScreenManager::kAutoRotation);
        else
            screen.RequestOrientationFromSettings(settings->defaultScreenOrientation);
    }
    return true;
}

bool LaunchPlayerGraphics()
{
    // Forgets the API of an earlier start, so one that fails before a context is made reports 0.
    gContextAPI = 0;
    SetGfxDeviceCreator(&CreateGfxDeviceForMainDisplay);
    const bool created = gEngine.initializeGfxDevice();
    if (!created)
        return Fail("gfx device intialization failed");
    if (gLaunchHooks.gfxInited != nullptr)
        gLaunchHooks.gfxInited();
    if (!gEngine.initEngineGraphics())
        return Fail("gfx intialization failed");
    StartMotionUpdates();
    InitTouchState();
    return true;
}

void LaunchPlayerFirstLevel()
{
    gEngine.loadFirstLevel();
    // Needs the graphics device, so LaunchPlayerGraphics must have succeeded before this call.
    GetGfxDevice().BeginFrameStats();
}

bool RunPlayerFrame()
{
    // A player that is not running skips the frame, and true still tells the caller that the
    // process goes on.
    if (gEngine.getPlayerState() != kPlayerRunning)
        return true;
    gEngine.playerLoop();
    // Read after the loop step, so a quit requested during this frame ends the process in this
    // frame.
    if (!gEngine.isQuitRequested())
        return true;
    gEngine.playerCleanup(true, true);
    gEngine.processCleanup();
    ExitProcess(0);
    return false;
}

void RunPausedFrame()
{
    // A quit requested during this step is not acted on here; RunPlayerFrame is where it is
    // tested.
    gEngine.playerLoop();
}

void UpdateDeviceInput()
{
    if (gEngine.getPlayerState() != kPlayerRunning)
        return;
    SampleGyroscope();
    UpdateTouchFrame();
    ApplyWindowKeys();
}

void SetPlayerPaused(bool paused)
{
    gEngine.setPlayerPauseState(paused ? kPlayerPausedOrQuitting : kPlayerRunning);
    // Runs on resume as well as on pause.
    gEngine.syncPreferences();
}

void QuitPlayer()
{
    // Cleans up without ending the process, unlike the quit in RunPlayerFrame, which goes on to
    // ExitProcess.
    gEngine.playerCleanup(true, true);
    gEngine.processCleanup();
}

GfxDevice* CreateGfxDeviceForMainDisplay()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    int screenWidth = 0, screenHeight = 0;
    GetMainScreenSize(screenWidth, screenHeight);
    int width = screenWidth, height = screenHeight;
    GetTargetResolutionSize(settings != nullptr ? settings->targetResolution : 0, screenWidth, screenHeight, width, height);
    // Requested before the shell is asked for the context, so the context can be made at this
    // size.
    RequestRenderingResolution(unsigned(width), unsigned(height));

    const ShellHooks& shell = GetShellHooks();
    const int api = shell.createMainDisplayContext != nullptr ? shell.createMainDisplayContext() : 0;
    // Another value from the shell, say 1, is stored as 0 and ends in the null device below.
    gContextAPI = api == 2 || api == 3 ? api : 0;
    // The cameras get the rendering size, not the screen's: a 2048x1536 screen rendered at
    // 1024x768 gives a 1024x768 window.
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    if (api == 3)
        return CreateGfxDeviceGLES30();
    if (api == 2)
        return CreateGfxDeviceGLES20();
    return nullptr;
}

int GetMainDisplayContextAPI()
{
    return gContextAPI;
}

void RequestRenderingResolution(unsigned width, unsigned height)
{
    PrintToConsole("Requesting Resolution: %ux%u\n", width, height);
    GetScreenManager().RequestResolution(int(width), int(height), true, -1);
}

bool IsGLESApiAllowed(int api)
{
    if (api == 2)
        return true;
    // GL ES 3.0 contexts exist from system version 7.0.
    if (api != 3 || !GetShellVersionFlags().is70OrLater)
        return false;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const int target = settings != nullptr ? settings->targetGlesGraphics : 1;
    // From version 7.0, a target of 1, which is also used without settings, refuses API 3, while 2
    // and -1 allow it.
    return target > 1 || target == -1;
}

int ClampTargetFrameRate()
{
    return ClampRate(GetTargetFrameRate());
}

int GetRequestedScreenOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : 0;
}

bool IsOrientationEnabled(int bit)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsOrientationEnabled(bit);
}
