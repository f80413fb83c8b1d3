// A texture the GPU draws into: its size and, once they exist, its colour and depth surfaces.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Textures/Texture.h"

class RenderTexture : public Texture
{
    DUROZ_DECLARE_OBJECT_CLASS(RenderTexture, Texture)
public:
    RenderTexture(MemoryLabel label, CreationMode mode);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Refused once the surfaces exist: they keep the size they were made with.
    bool SetWidth(int width);
    bool SetHeight(int height);

    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

private:
    int m_Width;
    int m_Height;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_DepthHandle;
};
