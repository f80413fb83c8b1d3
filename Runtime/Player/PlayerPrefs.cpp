/*
 * Keeps small settings by handing each call to the platform's stored defaults. Access by key goes
 * through MakeKey, so a write and a later read of one key meet at the same entry. The yes/no
 * helpers are a layer above, built on the string calls.
 */
#include "Runtime/Player/PlayerPrefs.h"
#include "Platform/Defaults/UserDefaults.h"

namespace PlayerPrefs
{
    core::string MakeKey(const core::string& key)
    {
        core::string made(key);
        for (char& c : made)
        {
            // "player@name" becomes "player_name", so both spellings share one entry.
            if (c == '@')
                c = '_';
        }
        return made;
    }

    bool SetInt(const core::string& key, int value)
    {
        return UserDefaults::SetInteger(MakeKey(key), value);
    }

    bool SetFloat(const core::string& key, float value)
    {
        return UserDefaults::SetFloat(MakeKey(key), value);
    }

    bool SetString(const core::string& key, const core::string& value)
    {
        return UserDefaults::SetString(MakeKey(key), value);
    }

    int GetInt(const core::string& key, int defaultValue)
    {
        int value = defaultValue;
        // The store's answer decides, not the value, so a stored 0 is returned as 0 and not as the
        // default.
        return UserDefaults::GetInteger(MakeKey(key), value) ? value : defaultValue;
    }

    float GetFloat(const core::string& key, float defaultValue)
    {
        float value = defaultValue;
        return UserDefaults::GetFloat(MakeKey(key), value) ? value : defaultValue;
    }

    core::string GetString(const core::string& key, const core::string& defaultValue)
    {
        core::string value;
        return UserDefaults::GetString(MakeKey(key), value) ? value : defaultValue;
    }

    bool HasKey(const core::string& key)
    {
        return UserDefaults::HasValue(MakeKey(key));
    }

    void DeleteKey(const core::string& key)
    {
        UserDefaults::RemoveValue(MakeKey(key));
    }

    void DeleteAll()
    {
        // A list of its own, taken before the first removal. These keys are already in stored
        // form, so they are removed as they stand, without MakeKey.
        const UserDefaults::Strings keys = UserDefaults::AllKeys();
        for (const core::string& key : keys)
            UserDefaults::RemoveValue(key);
    }

    void Sync()
    {
        UserDefaults::Synchronize();
    }
}

core::string GetPrefsString(const core::string& key)
{
    return PlayerPrefs::GetString(key);
}

void SetPrefsString(const core::string& key, const core::string& value)
{
    PlayerPrefs::SetString(key, value);
}

bool GetPrefsBool(const core::string& key, bool defaultValue)
{
    // An absent key and a value of another kind both arrive here as an empty string, which ends at
    // the default.
    const core::string value = GetPrefsString(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetPrefsBool(const core::string& key, bool value)
{
    SetPrefsString(key, value ? "yes" : "no");
}
