// What asset bundles and the bundle cache read of the player's settings. The settings install
// these queries at process set-up; until then the answers are those of a player without
// settings.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

// The build settings' hash of a class the player supports: 0 for none or without build
// settings.
typedef uint32_t (*SupportedClassHashQuery)(int classID);
void SetSupportedClassHashQuery(SupportedClassHashQuery query);
uint32_t GetSupportedClassHash(int classID);

// The player settings' bundle identifier: false, identifier untouched, without player settings.
typedef bool (*BundleIdentifierQuery)(core::string& identifier);
void SetBundleIdentifierQuery(BundleIdentifierQuery query);
bool GetPlayerBundleIdentifier(core::string& identifier);
