// The internal calls of "RivizAdudiv.PlayerPrefs", over the engine's preference store. A null
// key or text is the empty one. Nothing here raises: the managed setters raise when a write is
// refused.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Player/PlayerPrefs.h"

namespace
{
    // The text starts out empty and is filled from the managed string, so the functions below can
    // pass a key on without a null check of their own.
    core::string TextOf(MonoString* key)
    {
        core::string text;
        ScriptingStringToStdString(text, key);
        return text;
    }

    // The store's answer is passed on as exactly 1 or 0. That result is the one sign of a refused
    // write, so it must not be dropped.
    MonoBoolean PlayerPrefs_TrySetInt(MonoString* key, int32_t value)
    {
        return PlayerPrefs::SetInt(TextOf(key), value) ? 1 : 0;
    }

    MonoBoolean PlayerPrefs_TrySetFloat(MonoString* key, float value)
    {
        return PlayerPrefs::SetFloat(TextOf(key), value) ? 1 : 0;
    }

    MonoBoolean PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
    {
        return PlayerPrefs::SetString(TextOf(key), TextOf(value)) ? 1 : 0;
    }

    // The default is handed down to the store, which decides when to use it; nothing is looked up
    // twice.
    int32_t PlayerPrefs_GetInt(MonoString* key, int32_t defaultValue)
    {
        return PlayerPrefs::GetInt(TextOf(key), defaultValue);
    }

    float PlayerPrefs_GetFloat(MonoString* key, float defaultValue)
    {
        return PlayerPrefs::GetFloat(TextOf(key), defaultValue);
    }

    // The default goes through the same conversion as the key, so a null default comes back as an
    // empty string object and not as null.
    MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
    {
        return CreateScriptingString(PlayerPrefs::GetString(TextOf(key), TextOf(defaultValue)));
    }

    MonoBoolean PlayerPrefs_HasKey(MonoString* key)
    {
        return PlayerPrefs::HasKey(TextOf(key)) ? 1 : 0;
    }

    void PlayerPrefs_DeleteKey(MonoString* key)
    {
        PlayerPrefs::DeleteKey(TextOf(key));
    }

    void PlayerPrefs_DeleteAll()
    {
        PlayerPrefs::DeleteAll();
    }

    // Writes are kept by the store until it syncs; this is the explicit request to bring the file
    // up to date.
    void PlayerPrefs_Save()
    {
        PlayerPrefs::Sync();
    }

    // "TrySetSetString", with the doubled "Set", is the name behaviour code binds.
    const ScriptingInternalCall kPlayerPrefsBindings[] = {
        { "RivizAdudiv.PlayerPrefs::TrySetInt", &PlayerPrefs_TrySetInt },
        { "RivizAdudiv.PlayerPrefs::TrySetFloat", &PlayerPrefs_TrySetFloat },
        { "RivizAdudiv.PlayerPrefs::TrySetSetString", &PlayerPrefs_TrySetSetString },
        { "RivizAdudiv.PlayerPrefs::GetInt", &PlayerPrefs_GetInt },
        { "RivizAdudiv.PlayerPrefs::GetFloat", &PlayerPrefs_GetFloat },
        { "RivizAdudiv.PlayerPrefs::GetString", &PlayerPrefs_GetString },
        { "RivizAdudiv.PlayerPrefs::HasKey", &PlayerPrefs_HasKey },
        { "RivizAdudiv.PlayerPrefs::DeleteKey", &PlayerPrefs_DeleteKey },
        { "RivizAdudiv.PlayerPrefs::DeleteAll", &PlayerPrefs_DeleteAll },
        { "RivizAdudiv.PlayerPrefs::Save", &PlayerPrefs_Save },
    };
}

// Must run before behaviour code first uses one of these methods, since the runtime resolves them
// by the names in the table.
void RegisterPlayerPrefsBindings()
{
    RegisterScriptingInternalCalls(kPlayerPrefsBindings);
}
