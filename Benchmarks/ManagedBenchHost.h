// The start-up of the benchmark programs that run managed code: the player's scripting runtime
// with the engine assembly and the program's own assemblies, once per process.
#pragma once

#include <string>
#include <vector>
#include "Runtime/Mono/Host/MonoIncludes.h"

// The build folder (Benchmarks/BenchBuildFolder.cpp).
const char* BenchBuildFolder();

// Starts the runtime on the first call, searching Data/Managed and fixtures/bench/Managed of the
// build, and loads the engine assembly and then the given assemblies (paths relative to the
// build folder) into the script manager; their images in the same order, or an empty list when
// something is missing. Later calls return the first call's result.
std::vector<MonoImage*> StartManagedBenchRuntimeOnce(const std::vector<std::string>& assemblies);
