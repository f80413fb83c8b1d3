// The texture through which a frame rendered at a lower resolution is drawn onto the screen:
// the shell sets its size and points its texture ID at the GL texture holding the frame. It is
// never saved or loaded; the screen manager makes it on first use and it goes with the manager.
#pragma once

#include "Runtime/Textures/Texture.h"

class LowerResBlitTexture : public Texture
{
public:
    LowerResBlitTexture(MemoryLabel label, CreationMode mode);

    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ReadbackImage(PixelImage&, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int GetMipmapCount() const override { return 1; }
    // The device texture is the shell's: nothing to set, load or free.
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // The size, and the texel size (1 / width, 1 / height).
    void SetSize(int width, int height);

    // Fill the screen manager's hooks: the texture of an instance ID, made when it is gone.
    static void InstallScreenHooks();
    static void RemoveScreenHooks();

private:
    int m_Width;
    int m_Height;
};
