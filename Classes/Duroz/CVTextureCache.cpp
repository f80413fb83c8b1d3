/*
 * Imitates a video texture cache with ordinary GL textures, behind a process-wide switch that
 * starts off. Releasing a texture frees its object but only queues its GL name in the cache it
 * came from; the queue is emptied by a flush, by the cache's release, or by the last texture of a
 * cache already released. Each texture points back to its cache, so the cache object must outlive
 * them all.
 */
#include "Classes/Duroz/CVTextureCache.h"

#include <vector>
#include "Platform/Graphics/GLApi.h"
#include "Platform/Media/VideoFrameReader.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace cvtexturecache_detail
{
// liveTextures counts textures created and not yet released, while released holds GL names
// awaiting deletion. The object is freed once releasedByOwner is set and the count is zero,
// whichever happens last.
struct CVTextureCacheStandIn
{
    std::vector<GLuint, stl_allocator<GLuint, kMemSTL>> released;
    int liveTextures = 0;
    bool releasedByOwner = false;
};
struct CVTextureStandIn
{
    CVTextureCacheStandIn* cache;
    GLuint name;
};

bool gCVTextureCacheStandIn = false;
// The system's kCVReturnInvalidArgument.
const int kCVReturnInvalidArgument = -6661;

void DeleteReleasedTextures(CVTextureCacheStandIn* cache)
{
    // The queue is cleared even when the GL entry point is not loaded, in which case no names are
    // deleted.
    if (!cache->released.empty() && gGL.glDeleteTextures != nullptr)
        gGL.glDeleteTextures(GLsizei(cache->released.size()), cache->released.data());
    cache->released.clear();
}
}

using cvtexturecache_detail::gCVTextureCacheStandIn;
using cvtexturecache_detail::kCVReturnInvalidArgument;
using cvtexturecache_detail::DeleteReleasedTextures;

bool IsCVTextureCacheSupported()
{
    return gCVTextureCacheStandIn;
}

void SetCVTextureCacheStandInForTesting(bool enabled)
{
    gCVTextureCacheStandIn = enabled;
}

CVTextureCacheRef CreateCVTextureCache()
{
    if (!IsCVTextureCacheSupported())
        return nullptr;
    return DUROZ_NEW(cvtexturecache_detail::CVTextureCacheStandIn, kMemDefault)();
}

void FlushCVTextureCache(CVTextureCacheRef cache)
{
    if (IsCVTextureCacheSupported() && cache != nullptr)
        DeleteReleasedTextures(cache);
}

CVTextureRef CreateTextureFromCVTextureCache(CVTextureCacheRef cache, const VideoFrame* image, int w, int h, unsigned format, int internalFormat, unsigned type)
{
    if (!IsCVTextureCacheSupported() || cache == nullptr || image == nullptr)
        return nullptr;
    // The sign checks come before the product, so a negative size is never converted to size_t. A
    // 4 x 2 image needs 32 bytes, and 31 are refused.
    if (image->width != w || image->height != h || w <= 0 || h <= 0 || format != GL_BGRA_EXT || type != GL_UNSIGNED_BYTE ||
        internalFormat != GL_RGBA || image->bgra.size() < size_t(w) * size_t(h) * 4)
    {
        PrintToConsole("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", kCVReturnInvalidArgument);
        return nullptr;
    }
    CVTextureRef texture = DUROZ_NEW(cvtexturecache_detail::CVTextureStandIn, kMemDefault)();
    texture->cache = cache;
    texture->name = 0;
    gGL.glGenTextures(1, &texture->name);
    gGL.glBindTexture(GL_TEXTURE_2D, texture->name);
    gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, image->bgra.data());
    gGL.glBindTexture(GL_TEXTURE_2D, 0);
    cache->liveTextures++;
    return texture;
}

unsigned GetCVTextureGLName(CVTextureRef texture)
{
    return IsCVTextureCacheSupported() && texture != nullptr ? texture->name : 0;
}

void ReleaseCVTexture(CVTextureRef texture)
{
    // Release does not ask whether the cache is supported, so objects made while the switch was on
    // can still be freed after it goes off.
    if (texture == nullptr)
        return;
    // Read first, because the texture is deleted before the cache is last used.
    CVTextureCacheRef cache = texture->cache;
    cache->released.push_back(texture->name);
    cache->liveTextures--;
    DUROZ_DELETE(texture, kMemDefault);
    // A cache its owner released lives on until its last texture goes.
    if (cache->releasedByOwner && cache->liveTextures == 0)
    {
        DeleteReleasedTextures(cache);
        DUROZ_DELETE(cache, kMemDefault);
    }
}

void ReleaseCVTextureCache(CVTextureCacheRef cache)
{
    if (cache == nullptr)
        return;
    // Names of textures still live are not in this queue; they follow when the last of those
    // textures is released.
    DeleteReleasedTextures(cache);
    cache->releasedByOwner = true;
    if (cache->liveTextures == 0)
        DUROZ_DELETE(cache, kMemDefault);
}
