// The shell interface: the engine entry points the application controller calls, in the order
// of the application's life (launch without graphics, graphics start, first level, frames,
// pause, quit), and what the engine asks of the shell while it starts.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class GfxDevice;

// The display code's calls into the launcher (the API choice, the main screen's rendering
// resolution, one frame), then the managed runtime on "Data/Managed" of the package, then the
// engine without graphics, then the screen manager's orientations from the player settings. On
// failure prints "mono intialization failed" or "engine intialization failed" ("   %s\n") and
// exits with 1.
bool LaunchPlayerNoGraphics(const core::string& bundlePath);
// The graphics device, the controller's callbackGfxInited, the engine's graphics start, then
// motion and touches. On failure prints "gfx device intialization failed" or
// "gfx intialization failed" and exits with 1.
bool LaunchPlayerGraphics();
// Level 0, then the frame statistics start.
void LaunchPlayerFirstLevel();
// One frame while the player runs; after a frame in which a quit was requested (and not
// cancelled): the full, forced clean-up, the process clean-up and exit with 0. False only when
// the process goes on after the quit (a test's exit hook).
bool RunPlayerFrame();
// One player-loop step whatever the state: the frame of a resign.
void RunPausedFrame();
// While the player runs: the gyroscope sample, then the touch frame, then the keys queued since
// the last frame.
void UpdateDeviceInput();
// Pause state 2 or 0, then the stored preferences are written.
void SetPlayerPaused(bool paused);
// The full, forced clean-up, then the process clean-up.
void QuitPlayer();

// The main display's device: its context at the start-up rendering size, the camera window,
// then the device for the context's API, which the player loop's device hooks then use. Null
// when no main display context can be made.
GfxDevice* CreateGfxDeviceForMainDisplay();
// The main display context's API (2 or 3), 0 without one.
int GetMainDisplayContextAPI();
// Prints "Requesting Resolution: %ux%u\n" and asks the screen manager for it (full screen,
// refresh rate -1).
void RequestRenderingResolution(unsigned width, unsigned height);
// API 2 always; API 3 from system version 7.0 when targetGlesGraphics is above 1 or -1.
bool IsGLESApiAllowed(int api);
// The target frame rate: 0 or less gives 30, above 60 gives 60.
int ClampTargetFrameRate();
// 1 to 4, or 5 for auto rotation; 0 before the screen manager exists.
int GetRequestedScreenOrientation();
bool IsOrientationEnabled(int bit);

// What the entry points ask of the application controller, which fills the slot; an empty
// slot is skipped.
struct PlayerLaunchHooks
{
    // callbackGfxInited: the device exists, before the engine's graphics start.
    void (*gfxInited)();
};
PlayerLaunchHooks& GetPlayerLaunchHooks();

// The engine steps the entry points take, replaceable so the shell's order can be checked
// without starting the engine. Every field is always set (ResetShellEngineHooks).
struct ShellEngineHooks
{
    bool (*initializeScriptingRuntime)(const core::string& managedFolder);
    bool (*initEngineNoGraphics)(const core::string& dataFolder, const core::string& bundlePath);
    bool (*initializeGfxDevice)();
    bool (*initEngineGraphics)();
    void (*loadFirstLevel)();
    void (*playerLoop)();
    bool (*isQuitRequested)();
    bool (*playerCleanup)(bool full, bool forced);
    void (*processCleanup)();
    int (*getPlayerState)();
    void (*setPlayerPauseState)(int state);
    void (*syncPreferences)();
};
ShellEngineHooks& GetShellEngineHooks();
void ResetShellEngineHooks();
