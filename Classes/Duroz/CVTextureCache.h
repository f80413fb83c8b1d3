// Video texture cache: GL textures made straight from decoded video images. The system offers no
// such cache here, so IsCVTextureCacheSupported is false; tests switch on a stand-in that uploads
// the image's BGRA bytes into a texture of its own. Main thread, with the main display's context
// current.
#pragma once

struct VideoFrame;
namespace cvtexturecache_detail
{
struct CVTextureCacheStandIn;
struct CVTextureStandIn;
}
typedef cvtexturecache_detail::CVTextureCacheStandIn* CVTextureCacheRef;
typedef cvtexturecache_detail::CVTextureStandIn* CVTextureRef;

bool IsCVTextureCacheSupported();
void SetCVTextureCacheStandInForTesting(bool enabled);

// Null when unsupported; an error prints "Error at CVOpenGLESTextureCacheCreate: %d".
CVTextureCacheRef CreateCVTextureCache();
// Deletes the GL textures of the cache's released textures.
void FlushCVTextureCache(CVTextureCacheRef cache);
// A texture of image, which must be w x h BGRA (format GL_BGRA_EXT, type GL_UNSIGNED_BYTE); an
// error prints "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d" and gives null.
CVTextureRef CreateTextureFromCVTextureCache(CVTextureCacheRef cache, const VideoFrame* image, int w, int h, unsigned format, int internalFormat, unsigned type);
// 0 when unsupported or null.
unsigned GetCVTextureGLName(CVTextureRef texture);
// The texture's GL name stays alive until its cache is flushed or released.
void ReleaseCVTexture(CVTextureRef texture);
// Deletes every GL texture the cache still holds.
void ReleaseCVTextureCache(CVTextureCacheRef cache);
