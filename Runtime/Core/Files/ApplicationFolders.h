// The application's well-known folders.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

// The application package's folder, asked of the platform once and kept.
const core::string& GetApplicationFolder();
// The package's "Data" folder (the scripting API's data path).
core::string GetDataFolder();
// "Raw" inside the data folder (the streaming-assets path).
core::string GetRawDataFolder();
// The user's documents and caches folders, created with their missing parents. Empty when
// the platform has no such folder or it cannot be created.
core::string GetPersistentDataPath();
core::string GetTemporaryCachePath();
