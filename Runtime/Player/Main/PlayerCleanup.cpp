/*
 * Takes the player down in a fixed order: ask whether the quit may go on, stop preloading, store
 * preferences, then optionally destroy the engine and the scripting runtime. CleanupEngine works
 * in passes over the live objects, from game objects through other objects to the managers, so
 * that what goes first can still use what goes later. Class data and services follow once the
 * objects are gone.
 */
#include "Runtime/Player/Main/PlayerCleanup.h"
#include "Runtime/Core/Utility/RunHook.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Cursor.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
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
        // Holds IDs rather than pointers, since destroying one object may take others in the list
        // with it; their IDs then look up to null.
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

bool PlayerCleanup(bool full, bool force)
{
    // Set before the question is put, so code that hears of the quit already sees the quitting
    // state; a refusal puts the running state back.
    SetPlayerStateForShutdown(kPlayerPausedOrQuitting);
    if (!NotifyPlayerQuit(force))
    {
        SetPlayerStateForShutdown(kPlayerRunning);
        return false;
    }
    // From here on the quit cannot be taken back.
    DeletePreloadManager();
    PlayerPrefs::Sync();
    RunHook(GetPlayerStateHooks().resetTouches);
    // Without full, objects, classes and scripting stay, but the persistent manager below still
    // goes.
    if (full)
    {
        CleanupEngine();
        CleanupScriptingRuntime();
    }
    // Has to follow CleanupEngine, which still uses it to detach the managers from their files.
    DeletePersistentManager();
    RunHook(GetPlayerStateHooks().releaseHardwareStatsReport);
    return true;
}

void CleanupEngine()
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsInsideFrame())
        device.EndFrame();
    // Nothing may still be drawing from what is destroyed below.
    device.FinishRendering();
    // Cached text meshes are destroyed by their entries, while their fonts still live.
    TextMeshGenerator::Flush();

    // Scene objects without the DontSave flag go first, the flagged ones in the second pass. Game
    // objects that belong to a file are left to the later passes over all objects.
    DestroyPass(
        kClassID_GameObject, [](Object& o) { return !IsFileObject(o) && !IsDontSave(o); }, &DestroyImmediate);
    DestroyPass(
        kClassID_GameObject, [](Object& o) { return !IsFileObject(o); }, &DestroyImmediate);
    const EngineLifecycleHooks& hooks = GetEngineLifecycleHooks();
    {
        AutoLockObjectCreation lock;
        RunHook(hooks.releasePooledRenderTextures);
        // Managers are passed over here and in the next pass, so they are still alive while the
        // other objects are deleted.
        DestroyPass(
            kClassID_Object, [](Object& o) { return !o.IsDerivedFrom(kClassID_GameManager) && !IsDontSave(o); }, &DeleteObject);
        DestroyPass(
            kClassID_Object, [](Object& o) { return !o.IsDerivedFrom(kClassID_GameManager); }, &DeleteObject);
        PersistentManager* persistent = GetPersistentManager();
        // Runs from the highest slot down to 1. Slot 0 keeps its pointer until the last pass has
        // deleted whatever is left.
        for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; slot--)
        {
            Object* manager = GetManagerFromContext(slot);
            if (manager == nullptr)
                continue;
            // The link to the file is cut while the object and its instance ID still exist.
            if (persistent != nullptr)
                persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
            DeleteObjectInternal(manager);
            // Cleared at once, so a later lookup gets null and not a pointer to the deleted
            // manager.
            SetManagerPtrInContext(slot, nullptr);
        }
        DestroyPass(
            kClassID_Object, [](Object&) { return true; }, &DeleteObject);
        SetManagerPtrInContext(0, nullptr);
        // A pending screenshot file is complete before the engine goes away.
        WaitForScreenshotWriter();
    }

    // Classes may go only now: the passes above find objects by class ID and ask IsDerivedFrom.
    CleanupMessageIdentifierList();
    CleanupAllClasses();
    CleanupShaderStatics();
    RunHook(hooks.destroyRenderTexturePool);
    RunHook(hooks.destroyGUIManager);
    DestroyJobScheduler();
    Cursor::Cleanup();
    ReleaseScreenManager();
}
