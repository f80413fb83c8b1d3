// The device's current render target as render textures and cameras bind it: colour and depth
// surfaces with mip level and cube face, the viewport that goes with them, the resolve of the
// multisampled texture being left, and the device-wide record of the active render texture.
#pragma once

#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

// texture owns colors[0] (null with the back buffer's surfaces). True when the target changed;
// binding the same texture surfaces again changes nothing else. Flags: kSetActive* of
// RenderTexture.h.
bool SetRenderTargets(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* texture, int mipLevel,
                      CubemapFace face, uint32_t flags);
// What the last effective SetRenderTargets recorded; null for the back buffer.
RenderTexture* GetActiveRenderTexture();
