#include "Runtime/Player/LevelLoading.h"
#include <chrono>
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/UnloadUnusedAssetsImmediate.h"

namespace
{
    int gLoadedLevelIndex = -1;

    enum { kHideFlagDontSave = 4 };

    void RunAfterLoadingCalls()
    {
        if (DelayedCallManager* calls = static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager)))
            calls->Update(kAfterLoadingCompleted);
    }

    // The level's objects stay alive without a file mapping: they now belong to the scene.
    void FinishLevelFile(const core::string& path, LoadAwakeQueue& queue)
    {
        PersistentManager* persistent = GetPersistentManager();
        if (persistent == nullptr)
            return;
        if (!persistent->IsStreamLoaded(path))
            persistent->UnloadStream(path);
        persistent->AwakeLoadedQueue(queue);
    }

    void DestroyPreviousLevelObjects()
    {
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        FindObjectsOfType(kClassID_GameObject, &gameObjects, false);
        dynamic_array<int> sceneObjects(kMemTempAlloc);
        for (uint32_t i = 0; i < gameObjects.size(); i++)
        {
            if (!gameObjects[i]->IsPersistent() && (gameObjects[i]->GetHideFlags() & kHideFlagDontSave) == 0)
                sceneObjects.push_back(gameObjects[i]->GetInstanceID());
        }
        // Whole hierarchies go root by root, then whatever is left.
        for (uint32_t i = 0; i < sceneObjects.size(); i++)
        {
            Duroz::GameObject* gameObject = static_cast<Duroz::GameObject*>(FindObjectByInstanceIDLocked(sceneObjects[i]));
            if (gameObject == nullptr)
                continue;
            Transform* transform = gameObject->QueryComponentExact<Transform>();
            if (transform == nullptr || transform->GetParent() == nullptr)
                DestroyObjectImmediate(gameObject);
        }
        for (uint32_t i = 0; i < sceneObjects.size(); i++)
            DestroyObjectImmediate(FindObjectByInstanceIDLocked(sceneObjects[i]));
        for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; slot++)
            DestroyObjectImmediate(GetManagerFromContext(slot));
        const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        PrintToConsole("UnloadTime: %f ms\n", milliseconds);
    }

    void MergeLoadedLightmapSettings(LoadAwakeQueue& queue)
    {
        for (int q = 0; q < LoadAwakeQueue::kQueueCount; q++)
        {
            const LoadAwakeQueue::Queue& entries = queue.GetQueue(q);
            for (uint32_t i = 0; i < entries.size(); i++)
            {
                if (entries[i].classID != kClassID_LightmapSettings)
                    continue;
                // The lightmap list is appended to the current settings once lightmap settings
                // carry one; the loaded manager never replaces the current one.
                Object* loaded = FindObjectByInstanceIDLocked(entries[i].instanceID);
                if (loaded != nullptr && loaded != GetManagerFromContext(ManagerContext::kLightmapSettings))
                    DestroyObjectImmediate(loaded);
                return;
            }
        }
    }
}

bool GetLevelPaths(const core::string& levelName, int levelIndex, core::string& levelPath, core::string& assetsPath, int& outLevelIndex)
{
    levelPath.clear();
    assetsPath.clear();
    outLevelIndex = -1;
    PersistentManager* persistent = GetPersistentManager();
    BuildSettings* build = GetBuildSettingsPtr();
    if (levelIndex == -1)
    {
        core::string stream = "BuildPlayer-" + levelName;
        if (persistent != nullptr && persistent->IsStreamLoaded(stream))
        {
            levelPath = stream;
            assetsPath = stream + ".sharedAssets";
            return true;
        }
        levelIndex = build != nullptr ? build->GetLevelIndex(levelName) : -1;
    }
    core::string path = build != nullptr ? build->GetLevelPathName(levelIndex) : core::string();
    if (!path.empty() && IsFileCreated(path))
    {
        levelPath = path;
        assetsPath = Format("sharedassets%d.assets", levelIndex);
        outLevelIndex = levelIndex;
        return true;
    }
    ErrorString(Format("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                       levelName.c_str(), levelIndex));
    return false;
}

void IntegrateFirstLevel(LoadAwakeQueue& queue)
{
    DestroyLevelGameManagers();
    queue.RegisterObjectsWithInstanceID();
    CollectLevelGameManagers(queue);
    FinishLevelFile("mainData", queue);
    RunAfterLoadingCalls();
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}

void IntegrateLevelAdditive(const core::string& levelPath, LoadAwakeQueue& queue)
{
    queue.RegisterObjectsWithInstanceID();
    FinishLevelFile(levelPath, queue);
    MergeLoadedLightmapSettings(queue);
}

void IntegrateLevelReplacing(int levelIndex, const core::string& levelPath, LoadAwakeQueue& queue)
{
    DestroyPreviousLevelObjects();
    gLoadedLevelIndex = levelIndex;
    queue.RegisterObjectsWithInstanceID();
    CollectLevelGameManagers(queue);
    FinishLevelFile(levelPath, queue);
    UnloadUnusedAssetsImmediate(true);
    RunAfterLoadingCalls();
}

int GetLoadedLevelIndex()
{
    return gLoadedLevelIndex;
}

void SetLoadedLevelIndex(int levelIndex)
{
    gLoadedLevelIndex = levelIndex;
}
