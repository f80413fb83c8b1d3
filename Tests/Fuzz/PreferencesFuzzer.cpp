// The stored preferences file as the player reads it at start-up: every key it shows read in
// every kind, then one value saved and the file read again. What was read before the save must
// read back after it, beside the saved value; a difference ends the run as a finding.
//
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include "Platform/Defaults/UserDefaults.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
    const char* const kSavedKey = "fuzz@saved";
    const char* const kSavedValue = "saved value";

    // What each kind of read gave for one key.
    struct Reads
    {
        bool hasInteger = false, hasFloat = false, hasString = false, hasArray = false;
        int integer = 0;
        uint32_t floatBits = 0;
        std::string text;
        std::string array;

        bool operator==(const Reads& other) const
        {
            return hasInteger == other.hasInteger && hasFloat == other.hasFloat && hasString == other.hasString &&
                   hasArray == other.hasArray && integer == other.integer && floatBits == other.floatBits &&
                   text == other.text && array == other.array;
        }
    };

    using Snapshot = std::map<std::string, Reads>;

    Snapshot ReadEveryKey()
    {
        Snapshot snapshot;
        for (const core::string& key : UserDefaults::AllKeys())
        {
            Reads reads;
            reads.hasInteger = UserDefaults::GetInteger(key, reads.integer);
            float value = 0.0f;
            reads.hasFloat = UserDefaults::GetFloat(key, value);
            memcpy(&reads.floatBits, &value, sizeof(value));
            core::string text;
            reads.hasString = UserDefaults::GetString(key, text);
            reads.text.assign(text.c_str(), text.size());
            UserDefaults::Strings strings;
            reads.hasArray = UserDefaults::GetStringArray(key, strings);
            for (const core::string& item : strings)
                reads.array.append(item.c_str(), item.size()).push_back('\0');
            // The player's own reads of the key, as its start-up makes them.
            PlayerPrefs::GetInt(key);
            PlayerPrefs::GetFloat(key);
            PlayerPrefs::GetString(key);
            snapshot[std::string(key.c_str(), key.size())] = reads;
        }
        return snapshot;
    }

    [[noreturn]] void Finding(const char* what, const std::string& key)
    {
        fprintf(stderr, "Preferences: %s (key '%s')\n", what, key.c_str());
        abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = FuzzWriteDiskFile(data, size, "UserDefaults.json");
    const std::string setAside = std::string(path) + ".unreadable";
    UserDefaults::SetPathForTesting(path);
    Snapshot before = ReadEveryKey();

    const bool saved = PlayerPrefs::SetString(kSavedKey, kSavedValue);
    const bool written = saved && UserDefaults::Synchronize();

    UserDefaults::SetPathForTesting(path);
    const Snapshot after = ReadEveryKey();
    if (written)
    {
        const std::string savedKey(PlayerPrefs::MakeKey(kSavedKey).c_str());
        auto found = after.find(savedKey);
        if (found == after.end() || !found->second.hasString || found->second.text != kSavedValue)
            Finding("the saved value does not read back", savedKey);
        before.erase(savedKey);
        for (const auto& entry : before)
        {
            auto again = after.find(entry.first);
            if (again == after.end())
                Finding("a key read before the save is gone after it", entry.first);
            if (!(again->second == entry.second))
                Finding("a key reads differently after the save", entry.first);
        }
        if (after.size() != before.size() + 1)
            Finding("the save added keys", savedKey);
    }
    UserDefaults::ResetForTesting();
    unlink(setAside.c_str());
    return 0;
}
