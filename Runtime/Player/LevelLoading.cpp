/*
 * Turns a level request into a queued load and, once its objects are read, fits them into the
 * running game. LoadLevelAsync resolves a name or index to file paths and queues the operation
 * with the integration function for its kind. A full load protects kept objects, destroys the old
 * scene, then registers and wakes the new one; the first level and additive levels take shorter
 * paths. The shared load state carries the kept IDs, the current level and the name of a bundle
 * level from the request to its completion.
 */
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Core/Utility/RunHook.h"
#include <chrono>
#include <vector>
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/ParticleHooks.h"
#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/UnloadUnusedAssetsImmediate.h"

namespace
{
    LevelLoadState gLevelLoadState;
    LevelLoadHooks gLevelLoadHooks;

    // Stored renderer lightmap indices from 254 on mean no lightmap; 255 is the unset value.
    enum
    {
        kLightmapIndexNone = 254,
        kLightmapIndexUnset = 255
    };

    // How many objects ahead a walk over a level's objects asks for their memory: a large
    // level's objects are spread over more than the caches hold.
    const uint32_t kPrefetchDistance = 8;

    void RunAfterLoadingCalls()
    {
        if (DelayedCallManager* calls = static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager)))
            calls->Update(kAfterLoadingCompleted);
    }

    void ApplyQualitySettings()
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->ApplySettings(-1, false);
    }

    // The level's objects stay alive without a file mapping: they now belong to the scene. A
    // bundle level's stream stays with its bundle.
    void FinishLevelFile(const core::string& path, LoadAwakeQueue& queue)
    {
        PersistentManager* persistent = GetPersistentManager();
        if (persistent == nullptr)
            return;
        if (!persistent->IsStreamLoaded(path))
        {
            // The IDs are gathered before the loop, since detaching an object changes the file's
            // own list of loaded objects.
            InstanceIDSet objects;
            persistent->GetLoadedObjectsOfFile(path, objects);
            for (int instanceID : objects)
                persistent->MakeObjectUnpersistent(instanceID, 0);
            persistent->UnloadStream(path);
        }
        // Waking comes last, when the objects of a plain level file no longer depend on its
        // stream.
        persistent->AwakeLoadedQueue(queue);
    }

    // Asks for the memory a scene game object's destruction will reach, some objects ahead of
    // it: the object map's buckets of the object and of its components (found by ID again and
    // again while the hierarchy goes) and the object itself with what follows it (a level's
    // game object was read just before its components, so the kilobyte after it holds its
    // component list and transform). Only addresses and IDs noted while every object was
    // alive are used; a prefetch of memory freed since is harmless.
    class SceneObjectPrefetcher
    {
    public:
        SceneObjectPrefetcher()
            : m_Memory(kMemTempAlloc)
            , m_FirstID(kMemTempAlloc)
            , m_IDs(kMemTempAlloc) {}

        void Reserve(uint32_t count)
        {
            // The count covers all game objects, so it is an upper bound for the scene's. Four IDs
            // per object, itself and three components, is an estimate and not a limit.
            m_Memory.reserve(count);
            m_FirstID.reserve(count + 1);
            m_IDs.reserve(4 * count);
        }

        void Add(Duroz::GameObject& gameObject)
        {
            m_Memory.push_back(&gameObject);
            // Each object's IDs are one run in m_IDs, and this is where its run starts. If the
            // first object has two components it fills entries 0 to 2 and the second starts at 3.
            m_FirstID.push_back(m_IDs.size());
            m_IDs.push_back(gameObject.GetInstanceID());
            const Duroz::GameObject::Container& components = gameObject.GetComponentContainer();
            for (uint32_t i = 0; i < components.size(); i++)
                m_IDs.push_back(components[i].component.GetInstanceID());
        }

        // Before the objects' turns: the i-th object's buckets twice as far ahead as its memory.
        void Prefetch(uint32_t i) const
        {
            const uint32_t count = m_Memory.size();
            // At i = 0 this asks for the buckets of object 16 and the block below for the memory
            // of object 8; the memory of object 16 follows at i = 8.
            if (i + 2 * kPrefetchDistance < count)
            {
                const uint32_t object = i + 2 * kPrefetchDistance;
                // A run ends where the next begins; the last object's run ends with the array.
                const uint32_t end = object + 1 < count ? m_FirstID[object + 1] : m_IDs.size();
                for (uint32_t id = m_FirstID[object]; id < end; id++)
                    PrefetchInstanceIDLookup(m_IDs[id]);
            }
            if (i + kPrefetchDistance < count)
            {
                const char* memory = reinterpret_cast<const char*>(m_Memory[i + kPrefetchDistance]);
                for (int line = 0; line < 16; line++)
                    __builtin_prefetch(memory + 64 * line);
            }
        }

    private:
        dynamic_array<const Duroz::GameObject*> m_Memory;
        dynamic_array<uint32_t> m_FirstID;
        dynamic_array<int> m_IDs;
    };

    // Notes the scene's game objects by instance ID first and destroys them afterwards, because
    // destroying one takes its children along and would leave stored pointers dangling. The
    // managers that belong to a level go after the game objects.
    void DestroyPreviousLevelObjects()
    {
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        FindObjectsOfType(kClassID_GameObject, &gameObjects, false);
        dynamic_array<int> sceneObjects(kMemTempAlloc);
        sceneObjects.reserve(gameObjects.size());
        SceneObjectPrefetcher prefetcher;
        prefetcher.Reserve(gameObjects.size());
        for (uint32_t i = 0; i < gameObjects.size(); i++)
        {
            if (i + kPrefetchDistance < gameObjects.size())
                __builtin_prefetch(gameObjects[i + kPrefetchDistance]);
            // Objects still mapped to a file are not part of the scene, and those marked DontSave
            // stay. ProtectDontDestroyOnLoadObjects relies on this test, so it has to run before.
            if (!gameObjects[i]->IsPersistent() && (gameObjects[i]->GetHideFlags() & kHideFlagDontSave) == 0)
            {
                // The ID and the prefetch record are added together, so index i means the same
                // object in both lists.
                sceneObjects.push_back(gameObjects[i]->GetInstanceID());
                prefetcher.Add(*static_cast<Duroz::GameObject*>(gameObjects[i]));
            }
        }
        // Whole hierarchies go root by root, then whatever is left.
        for (uint32_t i = 0; i < sceneObjects.size(); i++)
        {
            prefetcher.Prefetch(i);
            // Looked up anew each time: an entry destroyed with an earlier root or by code that
            // ran meanwhile comes back null.
            Duroz::GameObject* gameObject = static_cast<Duroz::GameObject*>(FindObjectByInstanceIDLocked(sceneObjects[i]));
            if (gameObject == nullptr)
                continue;
            Transform* transform = gameObject->QueryComponentExact<Transform>();
            // A game object without a Transform has no parent to go with, so it counts as a root
            // of its own.
            if (transform == nullptr || transform->GetParent() == nullptr)
                DestroyObjectImmediate(gameObject);
        }
        for (uint32_t i = 0; i < sceneObjects.size(); i++)
        {
            if (i + 2 * kPrefetchDistance < sceneObjects.size())
                PrefetchInstanceIDLookup(sceneObjects[i + 2 * kPrefetchDistance]);
            DestroyObjectImmediate(FindObjectByInstanceIDLocked(sceneObjects[i]));
        }
        // Slots below kGlobalManagerCount hold managers that live through level changes and are
        // left alone.
        for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; slot++)
            DestroyObjectImmediate(GetManagerFromContext(slot));
        RunHook(gLevelLoadHooks.afterLevelUnload);
        const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        PrintToConsole("UnloadTime: %f ms\n", milliseconds);
    }

    // The kept objects and what they reference are marked DontSave for the destruction; the
    // IDs of those that were not marked before come back.
    void ProtectDontDestroyOnLoadObjects(std::vector<int>& marked)
    {
        dynamic_array<int>& ids = gLevelLoadState.dontDestroyOnLoadIDs;
        InstanceIDSet kept;
        for (uint32_t i = 0; i < ids.size();)
        {
            Object* object = FindObjectByInstanceIDLocked(ids[i]);
            if (object == nullptr)
            {
                // The last ID fills the gap and i stays put, so the moved ID is looked at next.
                // With IDs 7, 8, 9 and 7 gone, the list becomes 9, 8 and 9 is checked.
                ids[i] = ids[ids.size() - 1];
                ids.pop_back();
                continue;
            }
            // All go into one set, so an object registered twice or referenced by several kept
            // objects is marked once.
            CollectReferencedObjects(*object, kept);
            i++;
        }
        for (int instanceID : kept)
        {
            Object* object = FindObjectByInstanceIDLocked(instanceID);
            // An object that already had the flag is not reported, or the clean-up after the load
            // would take away a flag it did not set.
            if (object == nullptr || (object->GetHideFlags() & kHideFlagDontSave) != 0)
                continue;
            object->SetHideFlags(object->GetHideFlags() | kHideFlagDontSave);
            marked.push_back(instanceID);
        }
    }

    // Cleans up after a full level change and brings rendering, particles and delayed calls up to
    // date. It has to follow the waking of the new level, so that assets the new level uses count
    // as used and only the leftovers are unloaded.
    void PostLevelLoad()
    {
        UnloadUnusedAssetsImmediate(true);
        RunHook(gLevelLoadHooks.postLevelLoadRendering);
        GetGfxDevice().InvalidateState();
        CollectAllScriptingGarbage();
        // One particle pass, as a frame of the player loop runs it.
        const ParticleHooks& particles = GetParticleHooks();
        RunHook(particles.beginUpdateAll);
        RunHook(particles.endUpdateAll);
        RunHook(particles.updateLegacyEmitters);
        RunHook(particles.syncJobs);
        RunHook(GetRendererHooks().updatePendingSceneNodes);
        RunAfterLoadingCalls();
        ApplyQualitySettings();
        // The loaded level starts with an empty temporary render-texture pool.
        if (void (*age)(int) = GetCameraHooks().ageUnusedRenderTextures)
            age(0);
    }

    void IntegrateLoadedLevel(const core::string& levelPath, LoadAwakeQueue& queue)
    {
        // Registration comes first because the later steps, and the objects themselves when they
        // wake, find objects by instance ID.
        queue.RegisterObjectsWithInstanceID();
        CollectLevelGameManagers(queue);
        FinishLevelFile(levelPath, queue);
        PostLevelLoad();
    }

    const char* LightmapsModeName(int mode)
    {
        static const char* const kNames[] = { "Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM" };
        // A mode outside the table, such as 4 or -1, gives "Unknown" instead of reading past the
        // array.
        return mode >= 0 && mode < (int)(sizeof(kNames) / sizeof(kNames[0])) ? kNames[mode] : "Unknown";
    }

    // The added level's renderers index past the current lightmaps.
    void OffsetLightmapIndices(LoadAwakeQueue& queue, int offset)
    {
        // With no current lightmaps the loaded indices are already right.
        if (offset == 0)
            return;
        const RendererLightmapHooks& renderers = GetRendererLightmapHooks();
        Object* terrainScript = nullptr;
        // Kept apart from the pointer, so that a failed lookup is remembered too and not repeated
        // for each behaviour.
        bool terrainLookedUp = false;
        for (int q = 0; q < LoadAwakeQueue::kQueueCount; q++)
        {
            const LoadAwakeQueue::Queue& entries = queue.GetQueue(q);
            for (uint32_t i = 0; i < entries.size(); i++)
            {
                const int classID = entries[i].classID;
                if (IsDerivedFrom(classID, kClassID_Renderer) && renderers.getLightmapIndexInt != nullptr && renderers.setLightmapIndex != nullptr)
                {
                    Duroz::Component* renderer = static_cast<Duroz::Component*>(FindObjectByInstanceIDLocked(entries[i].instanceID));
                    if (renderer == nullptr)
                        continue;
                    const int index = renderers.getLightmapIndexInt(*renderer);
                    // 254 and 255 are markers and not positions, so they must not be shifted.
                    if (index >= kLightmapIndexNone)
                        continue;
                    // Past the last index a byte holds there is no lightmap, not another one.
                    const int shifted = index + offset;
                    // With an offset of 10, index 3 becomes 13, while 250 would become 260 and is
                    // stored as 255.
                    renderers.setLightmapIndex(*renderer, shifted < kLightmapIndexNone ? shifted : kLightmapIndexUnset);
                }
                else if (classID == kClassID_MonoBehaviour)
                {
                    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(FindObjectByInstanceIDLocked(entries[i].instanceID));
                    if (behaviour == nullptr)
                        continue;
                    if (!terrainLookedUp)
                    {
                        terrainScript = GetBuiltinResourceTable().GetResource(kClassID_MonoScript, "Terrain");
                        terrainLookedUp = true;
                    }
                    // Only behaviours running the built-in Terrain script get the message; they
                    // are recognised by the script's instance ID and shift their own index.
                    if (terrainScript == nullptr || behaviour->GetScript().GetInstanceID() != terrainScript->GetInstanceID())
                        continue;
                    MessageData data = MessageData::Int(offset);
                    SendMessageToObject(behaviour, kShiftLightmapIndex, data);
                }
            }
        }
    }

    // The first loaded lightmap settings only: its lightmaps join the current ones, then it goes.
    void MergeLoadedLightmapSettings(LoadAwakeQueue& queue)
    {
        for (int q = 0; q < LoadAwakeQueue::kQueueCount; q++)
        {
            const LoadAwakeQueue::Queue& entries = queue.GetQueue(q);
            for (uint32_t i = 0; i < entries.size(); i++)
            {
                if (entries[i].classID != kClassID_LightmapSettings)
                    continue;
                Object* loaded = FindObjectByInstanceIDLocked(entries[i].instanceID);
                Object* current = GetManagerFromContext(ManagerContext::kLightmapSettings);
                // If the loaded settings are themselves the current manager there is nothing to
                // merge, and destroying them would remove the manager in use.
                if (loaded == nullptr || loaded == current)
                    return;
                const LightmapSettingsHooks& lightmaps = GetLightmapSettingsHooks();
                if (current != nullptr && lightmaps.getLightmapCount != nullptr && lightmaps.getLightmapCount(*loaded) > 0)
                {
                    const int currentMode = lightmaps.getLightmapsMode(*current);
                    const int loadedMode = lightmaps.getLightmapsMode(*loaded);
                    if (currentMode != loadedMode)
                        WarningString(Format("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
                                             LightmapsModeName(currentMode), LightmapsModeName(loadedMode), LightmapsModeName(currentMode)));
                    // The count is read before appending, because it is where the loaded lightmaps
                    // will start: with 3 current ones, the loaded index 1 becomes 4.
                    OffsetLightmapIndices(queue, lightmaps.getLightmapCount(*current));
                    lightmaps.appendLightmaps(*current, *loaded);
                }
                // Reached also when there was nothing to append, so a second settings object does
                // not stay beside the current one.
                DestroyObjectImmediate(loaded);
                return;
            }
        }
    }
}

const LevelLoadState& GetLevelLoadState()
{
    return gLevelLoadState;
}

// Starts over with no kept objects and no bundle names; the given index becomes the loaded level.
void ResetLevelLoadState(int levelIndex)
{
    gLevelLoadState.dontDestroyOnLoadIDs = dynamic_array<int>(kMemDynamicArray);
    gLevelLoadState.loadedLevelIndex = levelIndex;
    gLevelLoadState.loadedFromBundle = false;
    gLevelLoadState.loadedBundleLevelName.clear();
    gLevelLoadState.pendingBundleLevelName.clear();
}

LevelLoadHooks& GetLevelLoadHooks()
{
    return gLevelLoadHooks;
}

bool IsBundleLevelAvailable(const core::string& levelName)
{
    PersistentManager* persistent = GetPersistentManager();
    // A bundle level counts as available for as long as its stream is open in the persistent
    // manager.
    return persistent != nullptr && persistent->IsStreamLoaded("BuildPlayer-" + levelName);
}

// Resolves a level by name when levelIndex is -1, otherwise by index. A bundle level wins over one
// of the same name in the build settings and leaves outLevelIndex at -1, which CompleteLevelLoad
// takes as the sign of a bundle level. On failure the paths are empty and the index is -1.
bool GetLevelPathAndIndex(const core::string& levelName, int levelIndex, core::string& levelPath, core::string& assetsPath, int& outLevelIndex)
{
    levelPath.clear();
    assetsPath.clear();
    outLevelIndex = -1;
    BuildSettings* build = GetBuildSettingsPtr();
    if (levelIndex == -1)
    {
        if (IsBundleLevelAvailable(levelName))
        {
            levelPath = "BuildPlayer-" + levelName;
            assetsPath = levelPath + ".sharedAssets";
            // Index -1 says nothing about which level it was, so the name waits here until
            // CompleteLevelLoad makes it the loaded one.
            gLevelLoadState.pendingBundleLevelName = levelName;
            return true;
        }
        levelIndex = build != nullptr ? build->GetLevelIndex(levelName) : -1;
    }
    // Level files are opened relative to the data folder.
    core::string path = build != nullptr ? build->GetLevelPathName(levelIndex) : core::string();
    // Being listed in the build settings is not enough; the level's file must exist in the data
    // folder too.
    if (!path.empty() && IsFileCreated(MakeDataFolderPath(path)))
    {
        levelPath = path;
        // Level 2 shares its assets through "sharedassets2.assets".
        assetsPath = Format("sharedassets%d.assets", levelIndex);
        outLevelIndex = levelIndex;
        return true;
    }
    ErrorString(Format("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                       levelName.c_str(), levelIndex));
    return false;
}

AsyncOperation* LoadLevelAsync(const char* levelName, int levelIndex, bool additive, bool synchronous)
{
    core::string levelPath, assetsPath;
    int index = -1;
    // A name takes precedence: the index is then replaced by -1, which asks for a lookup by name.
    // If nothing is found, no operation is queued and the caller gets null.
    if (!GetLevelPathAndIndex(levelName != nullptr ? levelName : "", levelName != nullptr ? -1 : levelIndex, levelPath, assetsPath, index))
        return nullptr;
    const PreloadOperationKind kind = additive ? kLoadLevelAdditive : kLoadLevel;
    return QueuePreloadLevelOperation(levelPath, assetsPath, index, kind, synchronous, GetLevelIntegration(kind));
}

bool CanStreamedLevelBeLoaded(int levelIndex)
{
    return levelIndex >= 0 && levelIndex < GetLevelCount();
}

bool CanStreamedLevelBeLoadedByName(const char* levelName)
{
    const core::string name = levelName != nullptr ? levelName : "";
    if (IsBundleLevelAvailable(name))
        return true;
    BuildSettings* build = GetBuildSettingsPtr();
    // This looks only at the build list and not at the file, so loading can still fail where
    // GetLevelPathAndIndex finds no file.
    return build != nullptr && build->GetLevelIndex(name) >= 0;
}

void DontDestroyOnLoad(Object* object)
{
    // An ID instead of a pointer lets the next full load notice that the object was destroyed in
    // the meantime and drop it.
    gLevelLoadState.dontDestroyOnLoadIDs.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

int GetLoadedLevelIndex()
{
    return gLevelLoadState.loadedLevelIndex;
}

// A build level's name comes from the build settings by index. Only with a negative index does the
// remembered bundle name count, and without either the name is empty.
core::string GetLoadedLevelName()
{
    if (gLevelLoadState.loadedLevelIndex >= 0)
    {
        BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr ? build->GetLevelName(gLevelLoadState.loadedLevelIndex) : core::string();
    }
    if (gLevelLoadState.loadedFromBundle)
        return gLevelLoadState.loadedBundleLevelName;
    return core::string();
}

int GetLevelCount()
{
    BuildSettings* build = GetBuildSettingsPtr();
    return build != nullptr ? build->GetLevelCount() : 0;
}

bool IsLoadingLevel()
{
    return GetPreloadManager().IsLoadingOrQueued();
}

namespace
{
    // The common signature has an index and a path, but the first level uses neither: its file
    // name is fixed in IntegrateFirstLevel.
    void IntegrateFirstLevelOf(int, const core::string&, LoadAwakeQueue& queue)
    {
        IntegrateFirstLevel(queue);
    }

    void IntegrateAdditiveLevelOf(int, const core::string& levelPath, LoadAwakeQueue& queue)
    {
        IntegrateAdditiveLevel(levelPath, queue);
    }
}

// Picks the function that the queued operation is given for fitting in its objects. A kind that
// loads no level has none and gives null.
LevelIntegration GetLevelIntegration(PreloadOperationKind kind)
{
    switch (kind)
    {
        case kLoadLevel:
            return &CompleteLevelLoad;
        case kLoadLevelAdditive:
            return &IntegrateAdditiveLevelOf;
        case kLoadMainData:
            return &IntegrateFirstLevelOf;
        default:
            return nullptr;
    }
}

void IntegrateFirstLevel(LoadAwakeQueue& queue)
{
    // No old scene is torn down here, so the level managers have to be removed explicitly before
    // those of the first level take their slots.
    DestroyLevelGameManagers();
    queue.RegisterObjectsWithInstanceID();
    CollectLevelGameManagers(queue);
    FinishLevelFile("mainData", queue);
    RunAfterLoadingCalls();
    ApplyQualitySettings();
}

// Leaves the current scene, the level managers and the loaded level's index as they are. The
// lightmap settings are the exception: they are merged, after the new objects have been registered
// and woken.
void IntegrateAdditiveLevel(const core::string& levelPath, LoadAwakeQueue& queue)
{
    queue.RegisterObjectsWithInstanceID();
    FinishLevelFile(levelPath, queue);
    MergeLoadedLightmapSettings(queue);
}

void CompleteLevelLoad(int levelIndex, const core::string& levelPath, LoadAwakeQueue& queue)
{
    RunHook(gLevelLoadHooks.hideKeyboard);
    std::vector<int> marked;
    // Must come before the destruction, which spares an object only if it carries the flag by
    // then.
    ProtectDontDestroyOnLoadObjects(marked);
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
    DestroyPreviousLevelObjects();
    // Only flags set for this load are cleared, so the kept objects are ordinary scene objects
    // again and need their entry in the ID list to survive the next load.
    for (int instanceID : marked)
    {
        if (Object* object = FindObjectByInstanceIDLocked(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagDontSave);
    }

    // Set before integration, so that code running while the new objects wake already gets the new
    // level's index and name.
    gLevelLoadState.loadedLevelIndex = levelIndex;
    gLevelLoadState.loadedFromBundle = false;
    if (levelIndex < 0)
    {
        gLevelLoadState.loadedFromBundle = true;
        gLevelLoadState.loadedBundleLevelName = gLevelLoadState.pendingBundleLevelName;
        gLevelLoadState.pendingBundleLevelName.clear();
    }

    IntegrateLoadedLevel(levelPath, queue);
    MessageData data = MessageData::Int(levelIndex);
    // Sent once the whole level is awake, so kept objects and new ones both hear of it. For a
    // bundle level the number sent is -1.
    SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, data);
    RunHook(gLevelLoadHooks.afterLevelLoad);
    if (TimeManager* time = GetTimeManagerPtr())
        time->NotifyLevelLoaded();
}
