#include "Runtime/Textures/RenderTexture.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(RenderTexture)

RenderTexture::RenderTexture(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Width(256)
    , m_Height(256)
{
}

bool RenderTexture::SetWidth(int width)
{
    if (IsCreated())
        return false;
    m_Width = width;
    return true;
}

bool RenderTexture::SetHeight(int height)
{
    if (IsCreated())
        return false;
    m_Height = height;
    return true;
}
