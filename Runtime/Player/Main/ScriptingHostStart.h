// The start-up of programs that run managed code without a player data folder (the benchmark
// programs, the fuzz targets of managed readers): the engine's first phase, the scripting
// runtime, the engine assembly and the program's own assemblies in the script manager, and a
// time manager.
#pragma once

#include <string>
#include <vector>
#include "Runtime/Mono/Host/MonoIncludes.h"

// The runtime searches engineFolder (which holds RivizAdudiv.dll) and the other folders; the
// assemblies are paths, loaded in order after the engine assembly. Their images in the same
// order, or an empty list when something is missing. Called once per process.
std::vector<MonoImage*> StartScriptingHost(const std::string& engineFolder, const std::vector<std::string>& otherFolders,
                                           const std::vector<std::string>& assemblies);
