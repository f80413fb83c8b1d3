// The main-thread side of a level load: from a level name or index to its two files, the
// level-load state behaviour code reads, and the integration of a loaded level's objects once
// the loading thread has read them.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/PreloadManager.h"

class AsyncOperation;
class LoadAwakeQueue;
class Object;

struct LevelLoadState
{
    LevelLoadState()
        : loadedLevelIndex(-1)
        , dontDestroyOnLoadIDs(kMemDynamicArray)
        , loadedFromBundle(false) {}

    // The last completed single load; negative for a bundle level.
    int loadedLevelIndex;
    // May repeat an ID; a null object adds 0.
    dynamic_array<int> dontDestroyOnLoadIDs;
    bool loadedFromBundle;
    core::string loadedBundleLevelName;
    // A bundle level requested and not yet loaded.
    core::string pendingBundleLevelName;
};
const LevelLoadState& GetLevelLoadState();
void ResetLevelLoadState(int levelIndex);

// What a level load does around its own steps, filled by the subsystems that own them; an empty
// hook is skipped.
struct LevelLoadHooks
{
    void (*hideKeyboard)();           // the on-screen keyboard hides when shown
    void (*afterLevelLoad)();         // the global callbacks after a level load
    void (*afterLevelUnload)();       // the global callbacks after the previous level went
    void (*postLevelLoadRendering)(); // text generators and render textures
};
LevelLoadHooks& GetLevelLoadHooks();

// index -1 looks the level up by name: a loaded stream "BuildPlayer-<name>" first, then the
// build settings. False, with the error logged, when the level is not in the build.
bool GetLevelPathAndIndex(const core::string& levelName, int levelIndex, core::string& levelPath, core::string& assetsPath, int& outLevelIndex);
bool IsBundleLevelAvailable(const core::string& levelName);
// Queues the load of the level found by name (not null) or else by index; the caller holds one
// reference of the operation. Null, with the error logged, for a level not in the build.
AsyncOperation* LoadLevelAsync(const char* levelName, int levelIndex, bool additive, bool synchronous);
// A level of the build by index; by name a level of the build or of a loaded bundle.
bool CanStreamedLevelBeLoaded(int levelIndex);
bool CanStreamedLevelBeLoadedByName(const char* levelName);

// Keeps the object, and what it references, through single level loads.
void DontDestroyOnLoad(Object* object);

int GetLoadedLevelIndex();
// The build's name of the loaded level, or a bundle level's scene name; empty otherwise.
core::string GetLoadedLevelName();
int GetLevelCount();
bool IsLoadingLevel();

// What integrates a loaded level of each kind once the loading thread has read it, for the
// preload queue; null for kinds that are not levels.
LevelIntegration GetLevelIntegration(PreloadOperationKind kind);
// "mainData" at start-up: the level managers of the loaded level take over.
void IntegrateFirstLevel(LoadAwakeQueue& queue);
// Added to the loaded level; only its lightmap settings are merged, then dropped.
void IntegrateAdditiveLevel(const core::string& levelPath, LoadAwakeQueue& queue);
// The previous level's scene objects go (those kept by DontDestroyOnLoad stay), the new level
// comes in and "OnLevelWasLoaded" is sent with its index.
void CompleteLevelLoad(int levelIndex, const core::string& levelPath, LoadAwakeQueue& queue);
