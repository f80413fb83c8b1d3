#include "Runtime/Player/PlayerState.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Cursor.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Textures/TextureHooks.h"

namespace
{
    PlayerState gPlayerState = kPlayerRunning;
    int gTargetFrameRate = -1;
    PlayerStateHooks gPlayerStateHooks;

    void RunHook(void (*hook)())
    {
        if (hook != nullptr)
            hook();
    }

    void SetCursorInsideWindow(bool inside)
    {
        if (ScreenManagerHooks* screen = &GetScreenManagerHooks(); screen->setCursorInsideWindow != nullptr)
            screen->setCursorInsideWindow(inside);
    }

    bool IsFileObject(const Object& object)
    {
        return object.IsPersistent();
    }

    bool IsDontSave(const Object& object)
    {
        return (object.GetHideFlags() & kHideFlagDontSave) != 0;
    }

    // One pass over the live objects of a class, skipping those destroyed by earlier ones.
    template<class Predicate, class Destroy>
    void DestroyPass(int classID, Predicate select, Destroy destroy)
    {
        dynamic_array<int> ids(kMemTempAlloc);
        FindObjectIDsOfType(classID, &ids, false);
        for (uint32_t i = 0; i < ids.size(); i++)
        {
            Object* object = FindObjectByInstanceIDLocked(ids[i]);
            if (object != nullptr && select(*object))
                destroy(object);
        }
    }

    void DestroyImmediate(Object* object)
    {
        DestroyObjectImmediate(object);
    }

    void DeleteObject(Object* object)
    {
        DeleteObjectInternal(object);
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
        SetCursorInsideWindow(false);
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
    SetCursorInsideWindow(false);
    StopPreloadManager();
    return true;
}

bool PlayerCleanup(bool full, bool force)
{
    gPlayerState = kPlayerPausedOrQuitting;
    if (!NotifyPlayerQuit(force))
    {
        gPlayerState = kPlayerRunning;
        return false;
    }
    DeletePreloadManager();
    PlayerPrefs::Sync();
    RunHook(gPlayerStateHooks.resetTouches);
    if (full)
    {
        CleanupEngine();
        CleanupScriptingRuntime();
    }
    DeletePersistentManager();
    RunHook(gPlayerStateHooks.releaseHardwareStatsReport);
    return true;
}

void CleanupEngine()
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsInsideFrame())
        device.EndFrame();

    DestroyPass(
        kClassID_GameObject, [](Object& o) { return !IsFileObject(o) && !IsDontSave(o); }, &DestroyImmediate);
    DestroyPass(
        kClassID_GameObject, [](Object& o) { return !IsFileObject(o); }, &DestroyImmediate);
    {
        AutoLockObjectCreation lock;
        DestroyPass(
            kClassID_Object, [](Object& o) { return !o.IsDerivedFrom(kClassID_GameManager) && !IsDontSave(o); }, &DeleteObject);
        DestroyPass(
            kClassID_Object, [](Object& o) { return !o.IsDerivedFrom(kClassID_GameManager); }, &DeleteObject);
        PersistentManager* persistent = GetPersistentManager();
        for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; slot--)
        {
            Object* manager = GetManagerFromContext(slot);
            if (manager == nullptr)
                continue;
            if (persistent != nullptr)
                persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
            DeleteObjectInternal(manager);
            SetManagerPtrInContext(slot, nullptr);
        }
        DestroyPass(
            kClassID_Object, [](Object&) { return true; }, &DeleteObject);
        SetManagerPtrInContext(0, nullptr);
        // A pending screenshot file is complete before the engine goes away.
        WaitForScreenshotWriter();
    }

    CleanupMessageIdentifierList();
    CleanupAllClasses();
    DestroyJobScheduler();
    Cursor::Cleanup();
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
