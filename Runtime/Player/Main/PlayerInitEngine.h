// Engine start-up in its two phases, without and with a graphics device, and the load of the
// first level.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"

// The one start of the managed runtime, for the player and every host of it: the root domain,
// then every internal call of the engine and its modules (InitializeScriptingBindings), then the
// host's own calls when it has any (a test host binds those of its test assemblies), all before
// any assembly loads.
bool PlayerInitializeScriptingRuntime(const ScriptingPathList& searchPaths, const core::string& configPath, void (*hostInternalCalls)() = nullptr);
// The engine's groups (RegisterAllInternalCalls), then the optional modules' own.
void InitializeScriptingBindings();

// "mainData" must exist in the data folder, which becomes the current directory. Creates the
// persistent manager with the built-in resource remaps (into the data folder, whatever its
// name), starts the engine and preloads the player, input, build, graphics and quality settings.
bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& applicationFolder);
// Class registration and initialisation, the message handler and the manager class IDs; once
// per process.
bool InitializeEngine();
// Once the graphics device exists: loads the global managers 0 to 16.
bool PlayerInitEngineGraphics();
// The start-up's answer to the GPU check: an empty verdict accepts, any other text is printed
// as the reason and refuses.
bool PlayerAcceptGPU(const core::string& verdict);
// Once: the job scheduler, post-initialisation, message tables, the built-in resource table.
bool InitializeEngineGraphics();
// "mainData" with "sharedassets0.assets" through the preload queue; returns once integrated.
void PlayerLoadFirstLevel();
