#include "Runtime/Textures/LowerResBlitTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"

LowerResBlitTexture::LowerResBlitTexture()
    : m_TextureID(0)
    , m_Width(0)
    , m_Height(0)
    , m_TexelSizeX(0.0f)
    , m_TexelSizeY(0.0f)
{
}

void LowerResBlitTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_TexelSizeX = width > 0 ? 1.0f / (float)width : 0.0f;
    m_TexelSizeY = height > 0 ? 1.0f / (float)height : 0.0f;
}

TextureID LowerResBlitTexture::GetTextureID()
{
    if (m_TextureID == 0)
        m_TextureID = GetGfxDevice().CreateTextureID();
    return m_TextureID;
}

LowerResBlitTexture& GetLowerResBlitTexture()
{
    static LowerResBlitTexture texture;
    return texture;
}
