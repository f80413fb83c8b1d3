// The engine's store of small settings that survive restarts, over the platform's stored
// defaults. Keys have every "@" replaced by "_" before they are used.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

namespace PlayerPrefs
{
    core::string MakeKey(const core::string& key);
    // Always succeeds.
    bool SetInt(const core::string& key, int value);
    // The stored integer; the default when the key holds nothing or another kind.
    int GetInt(const core::string& key, int defaultValue = 0);
    // Writes pending changes to storage.
    void Sync();
}
