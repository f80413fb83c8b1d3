// Texture blits onto the current render target. Until the copy material exists a blit is one
// textured quad in immediate mode with fixed-function state: the texture replaces the colour.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Draws the 2D texture over the whole current target (flip: upside down). A frame is begun and
// ended around it when the device is not inside one; the device's matrices are kept.
void BlitTexture(TextureID source, bool flip = false);
