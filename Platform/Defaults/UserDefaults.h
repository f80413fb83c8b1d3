// The platform's stored defaults: a key-value store of typed values kept in one file of the
// application's Library folder ("Preferences/UserDefaults.json"), read on first use and
// written atomically when synchronised.
//
// Reads look in three domains, in this order: the application's own (the file; the only one
// written), the global domain (the machine's settings, such as "AppleLanguages") and the
// registration domain (fallback values registered at run time, never stored).
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

class UserDefaults
{
public:
    using Strings = std::vector<core::string, stl_allocator<core::string, kMemDefault>>;

    // Setters replace whatever the key held in the application domain. Integers keep the
    // type code "q", floats "f". False, storing nothing, when the store refuses the write.
    static bool SetInteger(const core::string& key, int value);
    static bool SetFloat(const core::string& key, float value);
    static bool SetString(const core::string& key, const core::string& value);
    // False, leaving value alone, when the key holds no number with an integer type code
    // ("cCiIsSlLqQ").
    static bool GetInteger(const core::string& key, int& value);
    // False, leaving value alone, when the key holds no number of type code "f" or "d".
    static bool GetFloat(const core::string& key, float& value);
    // False, leaving value alone, when the key holds no string.
    static bool GetString(const core::string& key, core::string& value);
    // False, leaving values alone, when the key holds no array; non-string elements are skipped.
    static bool GetStringArray(const core::string& key, Strings& values);
    // A value of any kind exists for the key in any domain.
    static bool HasValue(const core::string& key);
    // Removes the key from the application domain only.
    static void RemoveValue(const core::string& key);
    // Every key visible through the three domains, each once, in sorted order.
    static Strings AllKeys();

    // The registration domain.
    static void RegisterInteger(const core::string& key, int value);
    static void RegisterString(const core::string& key, const core::string& value);

    // Writes pending changes; false with an error logged when the file cannot be written.
    static bool Synchronize();

    // Test control: the store's file (read again on next use), the global domain's preferred
    // languages (in place of the environment's), setters that refuse every write, and a
    // return to the defaults.
    static void SetPathForTesting(const char* path);
    static void SetLanguagesForTesting(const Strings& languages);
    static void SetRefusesWritesForTesting(bool refuses);
    static void ResetForTesting();
};
