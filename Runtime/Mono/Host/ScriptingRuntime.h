// Process-wide start and stop of the embedded managed runtime.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"

extern const char* const kScriptingRootDomainName; // "Duroz Root Domain"
// The version the engine asks for; the runtime has only its 4.x profile, so that one is passed.
extern const char* const kScriptingRuntimeVersionRequested; // "v2.0.50727"
extern const char* const kScriptingRuntimeVersion;          // "v4.0.30319"

using ScriptingPathList = std::vector<core::string, stl_allocator<core::string, kMemMono>>;

// Prints the search paths and the configuration path, adds the search paths to the runtime's
// own folders (the first of them must hold the core library or the runtime's own root does),
// creates the root domain with debug information for stack traces and registers the internal
// calls. False when the domain cannot be created, when no core library can be found, or when the
// runtime was started before: it starts once per process.
bool InitializeScriptingRuntime(const ScriptingPathList& searchPaths, const core::string& configPath);
void CleanupScriptingRuntime();
bool IsScriptingRuntimeInitialized();
MonoDomain* GetScriptingRootDomain();
// A full collection of the managed heap, from a thread attached to the runtime; nothing
// without the runtime.
void CollectAllScriptingGarbage();
// The calling thread's current domain, or null when the runtime is not running.
MonoDomain* GetCurrentScriptingDomain();
// The copy of the search paths, for the platform-assembly decision; null when not started.
const ScriptingPathList* GetScriptingPlatformFolders();

// Registers the internal calls once the root domain exists (the player's binds the engine's
// groups and the optional modules'); installed before the runtime starts.
using ScriptingBindingsInitializer = void (*)();
void SetScriptingBindingsInitializer(ScriptingBindingsInitializer initializer);

// Runs "PostprocessStacktrace" of "StackTraceUtility" on the text. Leaves out unchanged when
// that method is not loaded or throws ("Failed to postprocess stacktrace\n" is printed); an
// unattached thread gets an empty result and a log entry.
void PostprocessManagedStackTrace(const char* text, core::string& out);
