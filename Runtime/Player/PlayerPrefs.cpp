#include "Runtime/Player/PlayerPrefs.h"
#include "Platform/Defaults/UserDefaults.h"

namespace PlayerPrefs
{
    core::string MakeKey(const core::string& key)
    {
        core::string made(key);
        for (char& c : made)
        {
            if (c == '@')
                c = '_';
        }
        return made;
    }

    bool SetInt(const core::string& key, int value)
    {
        UserDefaults::SetInteger(MakeKey(key), value);
        return true;
    }

    int GetInt(const core::string& key, int defaultValue)
    {
        int value = defaultValue;
        return UserDefaults::GetInteger(MakeKey(key), value) ? value : defaultValue;
    }

    void Sync()
    {
        UserDefaults::Synchronize();
    }
}
