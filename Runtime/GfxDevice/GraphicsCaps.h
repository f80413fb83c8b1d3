// The graphics device's process-wide capability record: the device fills it when it starts,
// any subsystem reads it.
#pragma once

struct GraphicsCapabilities
{
    // sRGB textures and render targets can be read and written. The GL ES 2.0 device sets it
    // only with both "GL_EXT_sRGB" and "GL_NV_sRGB_formats"; the GL ES 3.0 device leaves it false.
    bool hasSRGBReadWrite;

    int shaderCaps;                 // shader level: 20, 30, ...
    int maxRenderTextureSize;       // also the largest render buffer
    int physicalMemoryMB;           // 0 when the memory query gave no size
    bool hasRenderToTexture;
    bool hasNativeDepthTexture;
    bool hasStencil;
    bool hasRenderTargetStencil;
    bool hasPrePassRenderLoop;      // derived: the deferred-lighting path may run

    GraphicsCapabilities()
        : hasSRGBReadWrite(false), shaderCaps(0), maxRenderTextureSize(0), physicalMemoryMB(0), hasRenderToTexture(false),
          hasNativeDepthTexture(false), hasStencil(false), hasRenderTargetStencil(false), hasPrePassRenderLoop(false) {}
};

GraphicsCapabilities& GetGraphicsCaps();
