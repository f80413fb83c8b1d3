// The platform's stored defaults: a key-value store of typed values kept in one file of the
// application's Library folder ("Preferences/UserDefaults.json"), read on first use and
// written atomically when synchronised.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class UserDefaults
{
public:
    // Entries of other kinds under the key are replaced.
    static void SetInteger(const core::string& key, int value);
    // False, leaving value alone, when the key holds no integer.
    static bool GetInteger(const core::string& key, int& value);
    // Writes pending changes; false with an error logged when the file cannot be written.
    static bool Synchronize();

    // Test control: the store's file (read again on next use), and a return to the default one.
    static void SetPathForTesting(const char* path);
    static void ResetForTesting();
};
