#include "Platform/Media/MediaLibraries.h"

#include <mutex>
#include "Platform/Foundation/SharedLibrary.h"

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
    if ((avutil = OpenSharedLibrary(names.avutil, error)) == nullptr || (avcodec = OpenSharedLibrary(names.avcodec, error)) == nullptr ||
        (avformat = OpenSharedLibrary(names.avformat, error)) == nullptr || (swscale = OpenSharedLibrary(names.swscale, error)) == nullptr)
        return false;
    MediaLibraries resolved = {};
#define DUROZ_MEDIA_RESOLVE(library, name)                                                                         \
    if ((resolved.name = reinterpret_cast<decltype(&::name)>(FindSharedLibraryFunction(library, names.library, #name, error))) == nullptr) \
        return false;
    DUROZ_MEDIA_FUNCTIONS(DUROZ_MEDIA_RESOLVE)
#undef DUROZ_MEDIA_RESOLVE
    functions = resolved;
    return true;
}

const MediaLibraries* GetMediaLibraries(std::string* error)
{
    struct LoadedMedia
    {
        MediaLibraries functions = {};
        bool loaded = false;
        std::string error;
    };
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
