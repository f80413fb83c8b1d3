// The texture through which a frame rendered at a lower resolution is drawn onto the screen:
// the shell sets its size and points its texture ID at the GL texture holding the frame. It is
// never saved or loaded; one exists for the process, made on first use.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class LowerResBlitTexture
{
public:
    LowerResBlitTexture();

    // The size, and the texel size (1 / width, 1 / height).
    void SetSize(int width, int height);
    int GetDataWidth() const { return m_Width; }
    int GetDataHeight() const { return m_Height; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // Taken from the device on first use; 0 without a device.
    TextureID GetTextureID();

private:
    TextureID m_TextureID;
    int m_Width;
    int m_Height;
    float m_TexelSizeX;
    float m_TexelSizeY;
};

LowerResBlitTexture& GetLowerResBlitTexture();
