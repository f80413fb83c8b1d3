// What both devices' render surfaces begin with.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct RenderSurfaceBase
{
    TextureID textureID;
    int width;
    int height;
    int samples;
    uint32_t flags;
    bool colorSurface;
    bool backBuffer; // owned by the platform layer
    bool shouldDiscard;
    bool shouldClear;

    RenderSurfaceBase()
        : textureID(0)
        , width(0)
        , height(0)
        , samples(1)
        , flags(0)
        , colorSurface(true)
        , backBuffer(false)
        , shouldDiscard(false)
        , shouldClear(false) {}
};
