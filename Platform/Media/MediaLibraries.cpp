#include "Platform/Media/MediaLibraries.h"

#include <dlfcn.h>
#include <mutex>

namespace
{
    struct LoadedMedia
    {
        MediaLibraries functions = {};
        bool loaded = false;
        std::string error;
    };

    // Kept open for the process: decoders may run on other threads until exit. A failed open
    // leaves nothing behind.
    void* OpenMediaLibrary(const char* name, std::string& error)
    {
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            const char* reason = dlerror();
            error = std::string("cannot load ") + name + ": " + (reason != nullptr ? reason : "unknown error");
        }
        return handle;
    }
}

const MediaLibraryNames kMediaLibraryNames = {
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
};

bool OpenMediaLibraries(const MediaLibraryNames& names, MediaLibraries& functions, std::string& error)
{
    void* avformat = nullptr;
    void* avcodec = nullptr;
    void* avutil = nullptr;
    void* swscale = nullptr;
    if ((avutil = OpenMediaLibrary(names.avutil, error)) == nullptr || (avcodec = OpenMediaLibrary(names.avcodec, error)) == nullptr ||
        (avformat = OpenMediaLibrary(names.avformat, error)) == nullptr || (swscale = OpenMediaLibrary(names.swscale, error)) == nullptr)
        return false;
    MediaLibraries resolved = {};
#define DUROZ_MEDIA_RESOLVE(library, name)                                                 \
    resolved.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));            \
    if (resolved.name == nullptr)                                                          \
    {                                                                                      \
        error = std::string("cannot find " #name " in ") + names.library;                  \
        return false;                                                                      \
    }
    DUROZ_MEDIA_FUNCTIONS(DUROZ_MEDIA_RESOLVE)
#undef DUROZ_MEDIA_RESOLVE
    functions = resolved;
    return true;
}

const MediaLibraries* GetMediaLibraries(std::string* error)
{
    static std::once_flag once;
    static LoadedMedia media;
    std::call_once(once, [] { media.loaded = OpenMediaLibraries(kMediaLibraryNames, media.functions, media.error); });
    if (!media.loaded)
    {
        if (error != nullptr)
            *error = media.error;
        return nullptr;
    }
    return &media.functions;
}
