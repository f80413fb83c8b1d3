// The engine's store of small settings that survive restarts, over the platform's stored
// defaults. Keys have every "@" replaced by "_" before they are used. Reads never convert
// between kinds: a value of another kind reads as the default.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

namespace PlayerPrefs
{
    core::string MakeKey(const core::string& key);
    // False, storing nothing, when the platform store refuses the write.
    bool SetInt(const core::string& key, int value);
    bool SetFloat(const core::string& key, float value);
    bool SetString(const core::string& key, const core::string& value);
    int GetInt(const core::string& key, int defaultValue = 0);
    float GetFloat(const core::string& key, float defaultValue = 0.0f);
    core::string GetString(const core::string& key, const core::string& defaultValue = core::string());
    // A value of any kind exists under the key.
    bool HasKey(const core::string& key);
    void DeleteKey(const core::string& key);
    // Removes every key visible now from the application's own domain; keys that only
    // fallback domains hold stay visible.
    void DeleteAll();
    // Writes pending changes to storage.
    void Sync();
}

// Yes/no settings of the engine, stored as the strings "yes" and "no"; anything else reads as
// the default.
// The stored string of the key, empty when absent.
core::string GetPrefsString(const core::string& key);
void SetPrefsString(const core::string& key, const core::string& value);
bool GetPrefsBool(const core::string& key, bool defaultValue);
void SetPrefsBool(const core::string& key, bool value);
