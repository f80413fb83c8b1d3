// What asset bundles ask of the scripting bridge: the serialization hash of a loaded script
// class for the compatibility check, and whether an asset's managed object is of a class.
// The scripting manager installs both when it is made; they answer through whichever manager
// exists at the time of the call (none: no script is known).
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

void InstallAssetBundleScriptingHooks();
void RemoveAssetBundleScriptingHooks();

// The hash of the registered script of these names; false when there is none.
bool FindLoadedScriptHash(const core::string& className, const core::string& nameSpace,
                          const core::string& assemblyName, uint32_t& hash);
