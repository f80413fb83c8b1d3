#include "Runtime/Graphics/ActiveRenderTarget.h"
#include <algorithm>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"

namespace ActiveRenderTargetDetail
{
    enum
    {
        kMaxColorTargets = 4,
        // The device's bits for the hints and the forced resolve.
        kDeviceHintColor = 1,
        kDeviceHintDepth = 2,
        kDeviceResolvePrevious = 8
    };

    bool IsTextureSurface(const RenderSurfaceHandle& surface)
    {
        return surface.object != nullptr && !surface.object->backBuffer;
    }

    uint32_t DeviceFlags(uint32_t flags)
    {
        uint32_t result = 0;
        if (flags & kSetActiveHintColor)
            result |= kDeviceHintColor;
        if (flags & kSetActiveHintDepth)
            result |= kDeviceHintDepth;
        if (flags & kSetActiveResolvePrevious)
            result |= kDeviceResolvePrevious;
        return result;
    }
}

using namespace ActiveRenderTargetDetail;

bool SetRenderTargets(int count, const RenderSurfaceHandle* colorsIn, RenderSurfaceHandle depth, RenderTexture* texture, int mipLevel,
                      CubemapFace face, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    count = std::max(1, std::min(count, (int)kMaxColorTargets));
    RenderSurfaceHandle colors[kMaxColorTargets];
    for (int i = 0; i < count; i++)
        colors[i] = colorsIn != nullptr ? colorsIn[i] : RenderSurfaceHandle();
    if (!RenderTexture::IsEnabled())
    {
        for (int i = 0; i < count; i++)
            colors[i] = RenderSurfaceHandle();
        colors[0] = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        texture = nullptr;
    }

    const bool textureTarget = IsTextureSurface(colors[0]);
    const int width = textureTarget ? colors[0].object->width : 1;
    const int height = textureTarget ? colors[0].object->height : 1;
    const int mipCount = CalculateMipMapCount(std::max(width, 1), std::max(height, 1), 1);
    const int mip = std::max(0, std::min(mipLevel, mipCount - 1));

    const RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();
    if (previousColor.object != colors[0].object || (flags & kSetActiveResolvePrevious) != 0)
    {
        RenderTexture* active = device.GetActiveRenderTexture();
        if (active != nullptr && active->GetAntiAliasing() >= 2)
            active->ResolveAntiAliasedSurface();
    }

    device.SetRenderTargetsWithFlags(count, colors, depth, mip, face, DeviceFlags(flags));
    if (previousColor.object == colors[0].object && previousDepth.object == depth.object && textureTarget)
        return false;

    device.SetActiveRenderTexture(textureTarget ? texture : nullptr);
    // Both GL ES devices render into textures upright: projections are never flipped.
    if (device.GetFlipProjectionY())
        device.SetFlipProjectionY(false);

    if ((flags & kSetActiveKeepViewport) == 0)
    {
        if (textureTarget)
        {
            const int shift = std::min(mip, 31);
            device.SetViewport(0, 0, width >> shift, height >> shift);
        }
        else
        {
            const RectInt viewport = FlipRectForDevice(device, GetCameraRegistry().GetCurrentPixelViewport());
            device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        }
    }
    return true;
}

RenderTexture* GetActiveRenderTexture()
{
    return GetGfxDevice().GetActiveRenderTexture();
}
