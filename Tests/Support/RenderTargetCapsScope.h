// Test helper: graphics capabilities under which ARGB32 render textures of any size up to 4096
// pixels are made, for the scope's life; the capabilities before come back after.
#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"

class RenderTargetCapsScope
{
public:
    RenderTargetCapsScope()
        : m_Saved(GetGraphicsCaps())
    {
        GraphicsCapabilities& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
    }
    ~RenderTargetCapsScope() { GetGraphicsCaps() = m_Saved; }
    RenderTargetCapsScope(const RenderTargetCapsScope&) = delete;
    RenderTargetCapsScope& operator=(const RenderTargetCapsScope&) = delete;

private:
    GraphicsCapabilities m_Saved;
};
