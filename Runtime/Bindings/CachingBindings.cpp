// The internal calls of "RivizAdudiv.Caching": the bundle cache of the process-wide caching
// manager.
#include "Runtime/Bindings/CachingBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/AssetBundles/CachingManager.h"

namespace
{
    // The current cache is asked for on every call and not kept, so the calls below follow the
    // manager when its current cache changes or the manager is created anew.
    Cache& CurrentCache()
    {
        return GetCachingManager().GetCurrentCache();
    }

    // Gives the native functions a string of their own in place of the managed one, for names and
    // URLs alike.
    core::string CacheArgument(MonoString* string)
    {
        core::string text;
        ScriptingStringToStdString(text, string);
        return text;
    }

    // The flag reports whether the cleaning succeeded; a cache file that is in use makes it 0.
    MonoBoolean Caching_CleanCache()
    {
        return CurrentCache().CleanCache() ? 1 : 0;
    }

    // Works on the cache with the given name, not on the current one.
    MonoBoolean Caching_CleanNamedCache(MonoString* name)
    {
        return CleanNamedCache(CacheArgument(name)) ? 1 : 0;
    }

    // The argument is ignored and the answer is fixed, so nothing is deleted; the version query
    // below likewise answers -1 for every name.
    MonoBoolean Caching_DeleteFromCache(MonoString*)
    {
        return 0;
    }

    int Caching_GetVersionFromCache(MonoString*)
    {
        return -1;
    }

    MonoBoolean Caching_IsVersionCached(MonoString* url, int version)
    {
        return IsVersionCached(CacheArgument(url), version) ? 1 : 0;
    }

    MonoBoolean Caching_MarkAsUsed(MonoString* url, int version)
    {
        return MarkAsUsed(CacheArgument(url), version) ? 1 : 0;
    }

    void Caching_SetNoBackupFlag(MonoString* url, int version)
    {
        SetNoBackupFlag(CacheArgument(url), version);
    }

    void Caching_ResetNoBackupFlag(MonoString* url, int version)
    {
        ResetNoBackupFlag(CacheArgument(url), version);
    }

    // Builds one element per cache folder, in the order of the cache list. Without the managed
    // element class the result is null, not an empty array.
    MonoArray* Caching_get_index()
    {
        const CacheList& caches = GetCacheList();
        MonoClass* elementClass = GetEngineScriptingClass("CacheIndex", false);
        if (elementClass == nullptr)
            return nullptr;
        MonoArray* index = CreateScriptingArray(elementClass, caches.size());
        for (size_t i = 0; i < caches.size(); i++)
        {
            CacheIndexNative entry;
            entry.name = CreateScriptingString(caches[i]->GetFolderName());
            // The managed field has 32 bits, so only the low half of the size is kept: 5368709120
            // bytes are reported as 1073741824, and 3221225472 bytes as -1073741824. The 64-bit
            // space properties below do not lose these bits.
            entry.bytesUsed = int32_t(uint32_t(caches[i]->GetBytesUsed() & 0xFFFFFFFFu));
            entry.expires = caches[i]->GetExpirationTime();
            // The element holds a reference: copied with the collector's barrier.
            mono_gc_wbarrier_value_copy(ScriptingArrayElementAddressSized(index, int(sizeof(CacheIndexNative)), i), &entry, 1, elementClass);
        }
        // Elements were addressed with the native struct's size, so CacheIndexNative must keep the
        // exact layout of the managed struct.
        return index;
    }

    int64_t Caching_get_spaceFree()
    {
        return int64_t(CurrentCache().GetFreeBytes());
    }

    int64_t Caching_get_spaceUsed()
    {
        return int64_t(CurrentCache().GetBytesUsed());
    }

    int64_t Caching_get_maximumAvailableDiskSpace()
    {
        return int64_t(CurrentCache().GetMaximumBytes());
    }

    void Caching_set_maximumAvailableDiskSpace(int64_t bytes)
    {
        CurrentCache().SetMaximumDiskSpace(uint64_t(bytes));
    }

    int Caching_get_expirationDelay()
    {
        return CurrentCache().GetExpirationDelay();
    }

    // The cache itself limits the value: 20000000 is logged as an error and stored as 12960000,
    // which is 150 days in seconds. Callers should read the property back to see what took effect.
    void Caching_set_expirationDelay(int seconds)
    {
        CurrentCache().SetExpirationDelay(seconds);
    }

    // This flag belongs to the manager as a whole, while the space, delay and ready values come
    // from the current cache.
    MonoBoolean Caching_get_enabled()
    {
        return GetCachingManager().GetEnabled() ? 1 : 0;
    }

    void Caching_set_enabled(MonoBoolean enabled)
    {
        GetCachingManager().SetEnabled(enabled != 0);
    }

    MonoBoolean Caching_get_ready()
    {
        return CurrentCache().IsReady() ? 1 : 0;
    }

    // Two pairs of managed names share one function each: spaceFree with spaceAvailable, and
    // spaceUsed with spaceOccupied. A change to either function shows under both names.
    const ScriptingInternalCall kCachingBindings[] = {
        { "RivizAdudiv.Caching::CleanCache", &Caching_CleanCache },
        { "RivizAdudiv.Caching::CleanNamedCache", &Caching_CleanNamedCache },
        { "RivizAdudiv.Caching::DeleteFromCache", &Caching_DeleteFromCache },
        { "RivizAdudiv.Caching::GetVersionFromCache", &Caching_GetVersionFromCache },
        { "RivizAdudiv.Caching::IsVersionCached", &Caching_IsVersionCached },
        { "RivizAdudiv.Caching::MarkAsUsed", &Caching_MarkAsUsed },
        { "RivizAdudiv.Caching::SetNoBackupFlag", &Caching_SetNoBackupFlag },
        { "RivizAdudiv.Caching::ResetNoBackupFlag", &Caching_ResetNoBackupFlag },
        { "RivizAdudiv.Caching::get_index", &Caching_get_index },
        { "RivizAdudiv.Caching::get_spaceFree", &Caching_get_spaceFree },
        { "RivizAdudiv.Caching::get_spaceAvailable", &Caching_get_spaceFree },
        { "RivizAdudiv.Caching::get_spaceOccupied", &Caching_get_spaceUsed },
        { "RivizAdudiv.Caching::get_spaceUsed", &Caching_get_spaceUsed },
        { "RivizAdudiv.Caching::get_maximumAvailableDiskSpace", &Caching_get_maximumAvailableDiskSpace },
        { "RivizAdudiv.Caching::set_maximumAvailableDiskSpace", &Caching_set_maximumAvailableDiskSpace },
        { "RivizAdudiv.Caching::get_expirationDelay", &Caching_get_expirationDelay },
        { "RivizAdudiv.Caching::set_expirationDelay", &Caching_set_expirationDelay },
        { "RivizAdudiv.Caching::get_enabled", &Caching_get_enabled },
        { "RivizAdudiv.Caching::set_enabled", &Caching_set_enabled },
        { "RivizAdudiv.Caching::get_ready", &Caching_get_ready },
    };
}

void RegisterCachingBindings()
{
    RegisterScriptingInternalCalls(kCachingBindings);
}
