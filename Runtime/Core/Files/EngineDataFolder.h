// The player's data folder, stored by start-up and forgotten at process clean-up: the files of
// the data ("mainData", levels, "Managed") are opened relative to it, while other relative paths
// keep the current directory (start-up leaves that as it was).
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

void SetEngineDataFolder(const core::string& path);
// Empty until start-up.
const core::string& GetEngineDataFolder();
// The absolute path of a file of the data: a relative path is taken inside the data folder
// (inside the current directory while none is stored).
core::string MakeDataFolderPath(const core::string& path);
