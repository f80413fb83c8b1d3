/*
 * Keeps the newest video frame available as a GL texture. InitVideoSampling chooses the path once,
 * and from then on a non-null cvTextureCache, not a new support query, selects it. The half that
 * is not in use stays null or zero, so release and lookup can treat both paths alike.
 */
#include "Classes/Duroz/CMVideoSampling.h"

#include "Classes/Duroz/RenderingSurface.h"
#include "Platform/Graphics/GLApi.h"
#include "Platform/Media/VideoFrameReader.h"

void InitVideoSampling(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling{nullptr, nullptr, {0, 0}};
    if (IsCVTextureCacheSupported())
        sampling->cvTextureCache = CreateCVTextureCache();
    else
    {
        gGL.glGenTextures(2, sampling->glTex);
        CHECK_GL_ERROR();
    }
}

void ReleaseVideoSampling(CMVideoSampling* sampling)
{
    // The texture goes before its cache: releasing it queues its GL name there, and the cache's
    // release then deletes the queued names.
    ReleaseCVTexture(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    ReleaseCVTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
    if (sampling->glTex[0] != 0 || sampling->glTex[1] != 0)
    {
        gGL.glDeleteTextures(2, sampling->glTex);
        CHECK_GL_ERROR();
    }
    sampling->glTex[0] = sampling->glTex[1] = 0;
}

unsigned SampleVideoFrame(CMVideoSampling* sampling, const VideoFrame* frame, int width, int height)
{
    if (frame == nullptr)
        return 0;
    unsigned texture = 0;
    if (sampling->cvTextureCache != nullptr)
    {
        // Releasing before the flush lets the flush delete the old GL name. The name returned for
        // the previous frame is therefore gone, even if the creation below fails.
        ReleaseCVTexture(sampling->cvImageBuffer);
        FlushCVTextureCache(sampling->cvTextureCache);
        sampling->cvImageBuffer = CreateTextureFromCVTextureCache(sampling->cvTextureCache, frame, width, height, GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
        texture = GetCVTextureGLName(sampling->cvImageBuffer);
    }
    else
    {
        if (sampling->glTex[1] == 0)
            return 0;
        texture = sampling->glTex[1];
        // The frame's own size: a smaller frame than the track says must not be over-read.
        gGL.glBindTexture(GL_TEXTURE_2D, texture);
        CHECK_GL_ERROR();
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame->width, frame->height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, frame->bgra.data());
        CHECK_GL_ERROR();
        // With names {5, 6} the first frame goes into 6 and leaves {6, 5}; the next one overwrites
        // 5, so the texture handed out last keeps its picture for one more frame.
        sampling->glTex[1] = sampling->glTex[0];
        sampling->glTex[0] = texture;
    }
    if (texture == 0)
        return 0;
    gGL.glBindTexture(GL_TEXTURE_2D, texture);
    CHECK_GL_ERROR();
    // Only level 0 is uploaded, and GL's default minifying filter would need mipmaps for the
    // texture to be complete.
    gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    CHECK_GL_ERROR();
    gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    CHECK_GL_ERROR();
    gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    CHECK_GL_ERROR();
    gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    CHECK_GL_ERROR();
    gGL.glBindTexture(GL_TEXTURE_2D, 0);
    CHECK_GL_ERROR();
    return texture;
}

unsigned GetSampledVideoTexture(CMVideoSampling* sampling)
{
    const unsigned cvName = GetCVTextureGLName(sampling->cvImageBuffer);
    // On the upload path cvImageBuffer is null and gives 0, so the front texture answers.
    return cvName != 0 ? cvName : sampling->glTex[0];
}
