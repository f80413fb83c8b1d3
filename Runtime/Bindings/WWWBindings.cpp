// The internal calls of "RivizAdudiv.WWW": the managed object owns one reference to the
// engine's download in its "m_Ptr" field until DestroyWWW clears it.
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/AssetBundles/WWWCached.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    const char kDisposedMessage[] = "WWW class has already been disposed.";
    const char kCachedDataMessage[] = "WWWCached data can only be accessed using the assetBundle property!";

    // Used by each property and method that needs a live download. A null object or a cleared
    // pointer field raises the disposed error and gives null, so callers still test the result and
    // return a neutral value such as 0 or null.
    WWW* GetWWWOrRaise(MonoObject* self)
    {
        WWW* download = self != nullptr ? static_cast<WWW*>(GetScriptingPtrField(self)) : nullptr;
        if (download == nullptr)
            RaiseNullException("%s", kDisposedMessage);
        return download;
    }

    // A cached download gives out its data only as a bundle.
    bool RefusedAsCached(WWW& download)
    {
        if (download.GetKind() != WWW::kCachedDownload)
            return false;
        ErrorString(kCachedDataMessage);
        return true;
    }

    // Has the plain function shape that QueueScriptingRelease takes, with the download as its
    // argument.
    void ReleaseDownload(void* download)
    {
        static_cast<WWW*>(download)->Release();
    }

    // Replaces an earlier download of the same object rather than leaking it.
    void StoreDownload(MonoObject* self, WWW* download)
    {
        // The field gets the new pointer before the old download is released, so it never refers
        // to one that has been given up.
        WWW* previous = static_cast<WWW*>(GetScriptingPtrField(self));
        SetScriptingPtrField(self, download);
        if (previous != nullptr)
            previous->Release();
    }

    // Headers arrive as one flat array of name, value, name, value. A null array means no headers,
    // and when a name appears twice the later value wins.
    void WWW_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
    {
        WWW::HeaderMap map;
        const uintptr_t count = headers != nullptr ? GetScriptingArrayLength(headers) : 0;
        // Testing i + 1 drops a last name that has no value: with 5 elements the pairs at 0 and 2
        // are read and element 4 is ignored.
        for (uintptr_t i = 0; i + 1 < count; i += 2)
        {
            core::string name, value;
            ScriptingStringToStdString(name, reinterpret_cast<MonoString*>(ScriptingArrayGetObject(headers, i)));
            ScriptingStringToStdString(value, reinterpret_cast<MonoString*>(ScriptingArrayGetObject(headers, i + 1)));
            map[name] = value;
        }
        // The back end copies the body before this returns: the managed array may move later.
        const void* data = nullptr;
        // Null data with length -1 stands for a request without a body; an empty managed array
        // gives length 0 instead, so the two stay distinct.
        int length = -1;
        if (postData != nullptr)
        {
            data = ScriptingArrayElementAddressSized(postData, 1, 0);
            length = int(GetScriptingArrayLength(postData));
        }
        core::string address;
        ScriptingStringToStdString(address, url);
        StoreDownload(self, CreateWWW(address.c_str(), data, length, map, false, 0, 0));
    }

    // Stored in the same field as a plain download, so the other calls work on it through WWW and
    // tell it apart by GetKind where that matters.
    void WWW_CtorCached(MonoObject* self, MonoString* url, int version, uint32_t crc)
    {
        core::string address;
        ScriptingStringToStdString(address, url);
        StoreDownload(self, new WWWCached(address.c_str(), version, crc));
    }

    // From Dispose (cancel) or from the finaliser, whose thread may only hand the release on: the
    // last release tears the connection down, which belongs to the main thread.
    void WWW_DestroyWWW(MonoObject* self, MonoBoolean cancel)
    {
        WWW* download = static_cast<WWW*>(GetScriptingPtrField(self));
        if (download == nullptr)
            return;
        // Cleared before the release, so a second call, such as the finaliser after Dispose, finds
        // null and returns. Without this the one reference would be released twice. Later property
        // calls then raise the disposed error.
        SetScriptingPtrField(self, nullptr);
        if (cancel != 0)
        {
            // Cancel needs a live download, so it comes before the release, which may be the last
            // one.
            download->Cancel();
            download->Release();
        }
        else
        {
            QueueScriptingRelease(ReleaseDownload, download);
        }
    }

    MonoBoolean WWW_enforceWebSecurityRestrictions()
    {
        return 0;
    }

    MonoBoolean WWW_get_isDone(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        // The condition groups as (not null and done) ? 1 : 0, giving the managed side a clean 0
        // or 1.
        return download != nullptr && download->IsDone() ? 1 : 0;
    }

    float WWW_get_progress(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        return download != nullptr ? download->GetProgress() : 0.0f;
    }

    float WWW_get_uploadProgress(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        return download != nullptr ? download->GetUploadProgress() : 0.0f;
    }

    int WWW_get_bytesDownloaded(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr)
            return 0;
        // The size is copied out between lock and unlock, since data may still be arriving.
        // Nothing between the two may return early, or the lock would stay held.
        download->LockPartialData();
        const size_t size = download->GetPartialSize();
        download->UnlockPartialData();
        return int(size);
    }

    int WWW_get_size(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        // Unlike the count of bytes downloaded, this stays 0 until the download is done.
        if (download == nullptr || !download->IsDone())
            return 0;
        return int(download->GetSize());
    }

    MonoString* WWW_get_error(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr)
            return nullptr;
        const char* error = download->GetError();
        // No error is null, never an empty string, so scripts can test the property against null.
        return error != nullptr && error[0] != '\0' ? CreateScriptingStringFromCString(error) : nullptr;
    }

    MonoString* WWW_get_url(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        return download != nullptr ? CreateScriptingStringFromCString(download->GetUrl()) : nullptr;
    }

    MonoString* WWW_get_responseHeadersString(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        return download != nullptr ? CreateScriptingString(download->GetResponseHeaders()) : nullptr;
    }

    int WWW_get_threadPriority(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        return download != nullptr ? download->GetThreadPriority() : 0;
    }

    void WWW_set_threadPriority(MonoObject* self, int priority)
    {
        if (WWW* download = GetWWWOrRaise(self))
            download->SetThreadPriority(priority);
    }

    // Null is the answer for a disposed or cached download; an unfinished one gives an empty
    // array, so a script that polls can read the length without a null check.
    MonoArray* WWW_get_bytes(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr || RefusedAsCached(*download))
            return nullptr;
        if (!download->IsDone())
            return CreateScriptingArray(mono_get_byte_class(), 0);
        const uint8_t* data = download->GetData();
        // Without data the size counts as 0 whatever the download reports, so the copy below never
        // reads from a null pointer.
        const size_t size = data != nullptr ? download->GetSize() : 0;
        MonoArray* bytes = CreateScriptingArray(mono_get_byte_class(), size);
        // An empty array has no element 0 to take the address of, so the copy is skipped.
        if (size > 0)
            memcpy(ScriptingArrayElementAddressSized(bytes, 1, 0), data, size);
        return bytes;
    }

    MonoObject* WWW_GetTexture(MonoObject* self, MonoBoolean markNonReadable)
    {
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr || RefusedAsCached(*download))
            return nullptr;
        // Created before the download's state is looked at: an unfinished one still returns a
        // texture object, loaded from no data.
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode);
        if (download->IsDone())
            texture->LoadImage(download->GetData(), download->GetSize(), false, markNonReadable != 0);
        else
            texture->LoadImage(nullptr, 0, false, markNonReadable != 0);
        return GetScriptingObject(texture);
    }

    bool IsDXTFormat(int format)
    {
        return format == 10 || format == 11 || format == 12;
    }

    void WWW_LoadImageIntoTexture(MonoObject* self, MonoObject* textureWrapper)
    {
        WWW* download = GetWWWOrRaise(self);
        // The download is checked before the texture is unwrapped, so an unfinished download
        // returns quietly even when the texture argument is one that would raise.
        if (download == nullptr || RefusedAsCached(*download) || !download->IsDone())
            return;
        Texture2D* texture = ScriptingObjectToObjectOrRaise<Texture2D>(textureWrapper);
        if (texture == nullptr)
            return;
        // The third argument depends on the format the texture has now, before the load, so it
        // must be read first. GetTexture makes a new texture and passes false there.
        texture->LoadImage(download->GetData(), download->GetSize(), IsDXTFormat(texture->GetTextureFormat()), false);
    }

    MonoObject* WWW_GetAudioClip(MonoObject* self, MonoBoolean threeD, MonoBoolean stream, int audioType)
    {
        // The audio module is optional and is asked for first. Without it the result is null, even
        // for a disposed object, and nothing is raised.
        IAudio* audio = GetIAudio();
        if (audio == nullptr)
            return nullptr;
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr || RefusedAsCached(*download))
            return nullptr;
        // There is no test for IsDone here, unlike in get_oggVorbis, so a clip can be made while
        // the download is still running.
        return GetScriptingObject(audio->CreateAudioClipFromWWW(*download, threeD != 0, stream != 0, audioType));
    }

    MonoObject* WWW_get_oggVorbis(MonoObject* self)
    {
        IAudio* audio = GetIAudio();
        if (audio == nullptr)
            return nullptr;
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr || RefusedAsCached(*download) || !download->IsDone())
            return nullptr;
        return GetScriptingObject(audio->CreateAudioClipOGGFromWWW(*download));
    }

    // The one data property that doesn't refuse a cached download, since a bundle is the form in
    // which such a download gives out its data.
    MonoObject* WWW_get_assetBundle(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr || !download->IsDone())
            return nullptr;
        return GetScriptingObject(GetAssetBundleFromWWW(*download));
    }

    // Loads nothing: a finished download only gets a log line with its address.
    void WWW_LoadDurozWeb(MonoObject* self)
    {
        WWW* download = GetWWWOrRaise(self);
        if (download == nullptr || !download->IsDone())
            return;
        LogString(Format("Requested loading duroz web file %s. This will only be loaded in the web player.", download->GetUrl()));
    }

    // No managed object stands behind this download, so the function holds the reference itself
    // and releases it before returning.
    MonoString* WWW_GetURL(MonoString* url)
    {
        core::string address;
        ScriptingStringToStdString(address, url);
        WWW* download = CreateWWW(address.c_str(), nullptr, -1, WWW::HeaderMap(), false, 0, 0);
        core::string text;
        if (download != nullptr)
        {
            const uint8_t* data = download->IsDone() ? download->GetData() : nullptr;
            // The length is passed along, so zero bytes inside the data don't cut the text short.
            // The copy has to be made before Release, which may free the data.
            if (data != nullptr)
                text.assign(reinterpret_cast<const char*>(data), download->GetSize());
            download->Release();
        }
        return CreateScriptingString(text);
    }

    // The names must match the managed declarations letter for letter. The ".ctor" entry is the
    // constructor for cached downloads; other downloads start through InitWWW.
    const ScriptingInternalCall kWWWBindings[] = {
        { "RivizAdudiv.WWW::InitWWW", &WWW_InitWWW },
        { "RivizAdudiv.WWW::.ctor", &WWW_CtorCached },
        { "RivizAdudiv.WWW::DestroyWWW", &WWW_DestroyWWW },
        { "RivizAdudiv.WWW::enforceWebSecurityRestrictions", &WWW_enforceWebSecurityRestrictions },
        { "RivizAdudiv.WWW::get_isDone", &WWW_get_isDone },
        { "RivizAdudiv.WWW::get_progress", &WWW_get_progress },
        { "RivizAdudiv.WWW::get_uploadProgress", &WWW_get_uploadProgress },
        { "RivizAdudiv.WWW::get_bytesDownloaded", &WWW_get_bytesDownloaded },
        { "RivizAdudiv.WWW::get_size", &WWW_get_size },
        { "RivizAdudiv.WWW::get_error", &WWW_get_error },
        { "RivizAdudiv.WWW::get_url", &WWW_get_url },
        { "RivizAdudiv.WWW::get_responseHeadersString", &WWW_get_responseHeadersString },
        { "RivizAdudiv.WWW::get_threadPriority", &WWW_get_threadPriority },
        { "RivizAdudiv.WWW::set_threadPriority", &WWW_set_threadPriority },
        { "RivizAdudiv.WWW::get_bytes", &WWW_get_bytes },
        { "RivizAdudiv.WWW::GetTexture", &WWW_GetTexture },
        { "RivizAdudiv.WWW::LoadImageIntoTexture", &WWW_LoadImageIntoTexture },
        { "RivizAdudiv.WWW::GetAudioClip", &WWW_GetAudioClip },
        { "RivizAdudiv.WWW::get_oggVorbis", &WWW_get_oggVorbis },
        { "RivizAdudiv.WWW::get_assetBundle", &WWW_get_assetBundle },
        { "RivizAdudiv.WWW::LoadDurozWeb", &WWW_LoadDurozWeb },
        { "RivizAdudiv.WWW::GetURL", &WWW_GetURL },
    };
}

// Has to run before a script first uses WWW, as the managed declarations have no body of their
// own.
void RegisterWWWBindings()
{
    RegisterScriptingInternalCalls(kWWWBindings);
}
