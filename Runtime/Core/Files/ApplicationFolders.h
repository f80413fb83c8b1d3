// The application's well-known folders.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

// The application package's folder, asked of the platform once and kept.
const core::string& GetApplicationFolder();
// The package's "Data" folder (the scripting API's data path), or the folder set below.
core::string GetDataFolder();
// A data folder of any name in place of the package's "Data" (the player's "--data"); empty
// goes back to it. Set before the engine starts.
void SetDataFolder(const core::string& folder);
bool IsDataFolderSet();
// "Raw" inside the data folder (the streaming-assets path).
core::string GetRawDataFolder();
// The user's documents and caches folders, created with their missing parents. Empty when
// the platform has no such folder or it cannot be created.
core::string GetPersistentDataPath();
core::string GetTemporaryCachePath();
