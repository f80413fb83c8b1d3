// The player's life after start-up: the running or paused state and the quit notification that
// behaviour code may cancel (the shutdown itself is PlayerCleanup). Main thread only.
#pragma once

class Object;

enum PlayerState
{
    kPlayerRunning = 0,
    kPlayerPausedOrQuitting = 2
};

PlayerState GetPlayerState();
// Ignored when unchanged or before the global managers are loaded; otherwise the next time
// step is one nominal step and every active game object hears "OnApplicationPause".
void SetPlayerPauseState(int state);

// Sets the quit request and sends "OnApplicationQuit"; false when behaviour code cleared the
// request again and the quit is not forced.
bool NotifyPlayerQuit(bool force);
// The shutdown's own state change, without the pause message.
void SetPlayerStateForShutdown(PlayerState state);

// -1 until set: no target.
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
// False while no player settings exist.
bool GetRunInBackground();
void SetRunInBackground(bool run);

// What the frame-rate setting and the shutdown (PlayerCleanup) ask of the shell and of
// subsystems built later; an empty hook is skipped.
struct PlayerStateHooks
{
    void (*resetTouches)();                   // the 16 touch slots
    void (*targetFrameRateChanged)(int rate); // the shell re-derives its display-link interval
    void (*releaseHardwareStatsReport)();     // the pending statistics request
    // GlobalGameManager::ShutdownNetworking of the network manager and the master-server
    // interface (manager slots 13 and 14), each when it exists, when a quit goes ahead.
    void (*shutdownNetworking)(Object& manager);
};
PlayerStateHooks& GetPlayerStateHooks();
