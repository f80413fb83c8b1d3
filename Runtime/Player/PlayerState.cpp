#include "Runtime/Player/PlayerState.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PreloadManager.h"

namespace
{
    PlayerState gPlayerState = kPlayerRunning;
    int gTargetFrameRate = -1;
    PlayerStateHooks gPlayerStateHooks;

    void SetCursorInsideWindow(bool inside)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetAllowCursorHide(inside);
    }
}

PlayerState GetPlayerState()
{
    return gPlayerState;
}

void SetPlayerPauseState(int state)
{
    const PlayerState next = state == kPlayerRunning ? kPlayerRunning : kPlayerPausedOrQuitting;
    if (next == gPlayerState || GetBuildSettingsPtr() == nullptr)
        return;
    if (IAudio* audio = GetIAudio())
        audio->SetPause(next != kPlayerRunning);
    // The time spent paused is not one long frame.
    if (TimeManager* time = GetTimeManagerPtr())
        time->RequestNominalStep();
    if (next == kPlayerPausedOrQuitting)
    {
        SetCursorInsideWindow(false);
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetAllowCursorLock(false);
    }
    gPlayerState = next;
    MessageData paused = MessageData::Bool(next != kPlayerRunning);
    SendMessageToAllActiveGameObjects(kOnApplicationPause, paused);
}

bool NotifyPlayerQuit(bool force)
{
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    InputManager& input = GetInputManager();
    input.SetQuitRequested(true);
    MessageData none;
    SendMessageToAllActiveGameObjects(kOnApplicationQuit, none);
    if (!force && !input.GetQuitRequested())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    if (gPlayerStateHooks.shutdownNetworking != nullptr)
    {
        for (int slot : { ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface })
        {
            if (Object* manager = GetManagerFromContext(slot))
                gPlayerStateHooks.shutdownNetworking(*manager);
        }
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetShowCursor(true);
    SetCursorInsideWindow(false);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetLockCursor(false);
        screen->SetAllowCursorLock(false);
    }
    StopPreloadManager();
    return true;
}

void SetPlayerStateForShutdown(PlayerState state)
{
    gPlayerState = state;
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
    if (gPlayerStateHooks.targetFrameRateChanged != nullptr)
        gPlayerStateHooks.targetFrameRateChanged(rate);
}

bool GetRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->runInBackground == run)
        return;
    settings->runInBackground = run;
    if (run)
        SetPlayerPauseState(kPlayerRunning);
}

PlayerStateHooks& GetPlayerStateHooks()
{
    return gPlayerStateHooks;
}
