// Turns decoded video frames into GL textures: through the video texture cache when there is one,
// else by uploading into the back one of two textures, which then swap places.
#pragma once

#include "Classes/Duroz/CVTextureCache.h"

struct VideoFrame;

struct CMVideoSampling
{
    CVTextureCacheRef cvTextureCache;
    CVTextureRef cvImageBuffer;
    unsigned glTex[2];
};

void InitVideoSampling(CMVideoSampling* sampling);
void ReleaseVideoSampling(CMVideoSampling* sampling);
// The texture now holding frame (0 when the cache cannot make one).
unsigned SampleVideoFrame(CMVideoSampling* sampling, const VideoFrame* frame, int width, int height);
unsigned GetSampledVideoTexture(CMVideoSampling* sampling);
