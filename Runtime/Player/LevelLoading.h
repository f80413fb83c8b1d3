// The main-thread side of a level load: from a level name or index to its two files, and the
// integration of a loaded level's objects once the loading thread has read them.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class LoadAwakeQueue;

// index -1 looks the level up by name: a loaded stream "BuildPlayer-<name>" first, then the
// build settings. False, with the error logged, when the level is not in the build.
bool GetLevelPaths(const core::string& levelName, int levelIndex, core::string& levelPath, core::string& assetsPath, int& outLevelIndex);

// "mainData" at start-up: the level managers of the loaded level take over.
void IntegrateFirstLevel(LoadAwakeQueue& queue);
// Added to the loaded level; only its lightmap settings are merged, then dropped.
void IntegrateLevelAdditive(const core::string& levelPath, LoadAwakeQueue& queue);
// The previous level's scene objects go, the new level comes in and unused assets are unloaded.
void IntegrateLevelReplacing(int levelIndex, const core::string& levelPath, LoadAwakeQueue& queue);

// The index of the last level that replaced the loaded one; -1 before the first.
int GetLoadedLevelIndex();
void SetLoadedLevelIndex(int levelIndex);
