// A volume texture: one CPU block of width x height x depth texels with an optional mip chain
// (levels largest first, each depth slices of height rows), uploaded whole. The CPU copy stays.
#pragma once

#include <cstdint>
#include "Runtime/Textures/Texture.h"

struct ColorRGBAf;

class Texture3D : public Texture
{
    DUROZ_DECLARE_OBJECT_CLASS(Texture3D, Texture)
    DUROZ_DECLARE_SERIALIZE()
public:
    Texture3D(MemoryLabel label, CreationMode mode);
    ~Texture3D() override;

    bool ReleaseBeforeDelete() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    uint32_t GetRuntimeMemorySize() const override { return m_DataSize; }

    TextureDimension GetDimension() const override { return kTexDim3D; }
    bool ReadbackImage(PixelImage& destination, int imageIndex) override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipmapCount() const override;
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override { UploadTexture(true); }

    // Sides powers of two up to 1024, formats 1 to 9.
    bool InitTexture(int width, int height, int depth, int format, bool mipmap);
    // False on a device without volume textures.
    bool UploadTexture(bool recreate);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    // Mip level m as one 2D image: its slices stacked.
    void SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel);
    bool GetPixels(ColorRGBAf* colors, int mipLevel) const;

    int GetDepth() const { return m_Depth; }
    int GetTextureFormat() const { return (int)m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    const uint8_t* GetImageData() const { return m_ImageData; }
    bool IsUploaded() const { return m_Uploaded; }

    // Bytes of all levels; 0 when the sizes overflow.
    static uint64_t CalculateDataSize(int width, int height, int depth, int format, bool mipmap);

private:
    void FreeData();
    void DeleteGfxTexture();
    // The level's texels as a 2D image: width by height x depth.
    uint8_t* MipData(int mipLevel, int& width, int& stackedHeight) const;

    int m_Width, m_Height, m_Depth;
    uint32_t m_Format;
    uint8_t* m_ImageData;
    uint32_t m_DataSize;
    bool m_MipMap;
    bool m_Uploaded;
};
