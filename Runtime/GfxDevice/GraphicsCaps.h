// The graphics device's process-wide capability record: the device fills it when it starts,
// any subsystem reads it.
#pragma once

struct GraphicsCapabilities
{
    // sRGB textures and render targets can be read and written. The GL ES 2.0 device sets it
    // only with both "GL_EXT_sRGB" and "GL_NV_sRGB_formats"; the GL ES 3.0 device leaves it false.
    bool hasSRGBReadWrite;

    GraphicsCapabilities() : hasSRGBReadWrite(false) {}
};

GraphicsCapabilities& GetGraphicsCaps();
