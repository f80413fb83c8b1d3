// A 2D texture that exists on the device only as a grid of tiles: no CPU image; tiles of any
// mip level are uploaded or cleared one by one. The tile grid is mip 0's for every level.
#pragma once

#include <cstdint>
#include "Runtime/Textures/Texture.h"

struct ColorRGBA32;

class SparseTexture : public Texture
{
    DUROZ_DECLARE_OBJECT_CLASS(SparseTexture, Texture)
    DUROZ_DECLARE_SERIALIZE()
public:
    SparseTexture(MemoryLabel label, CreationMode mode);
    ~SparseTexture() override;

    bool ReleaseBeforeDelete() override;

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipCount > 1; }
    int GetMipmapCount() const override { return m_MipCount; }
    void UnloadFromGfxDevice(bool force) override;

    // mipCount -1 is the full chain; others are clamped to 1 .. full.
    bool Create(int width, int height, int format, int mipCount, bool linear);
    bool ValidateTile(int tileX, int tileY, int mipLevel) const;
    // Null colours clear the tile.
    void UpdateTile(int tileX, int tileY, int mipLevel, const ColorRGBA32* colors, int count);
    void UpdateTileRaw(int tileX, int tileY, int mipLevel, const uint8_t* data, int size);

    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    bool IsCreated() const { return m_Created; }
    int GetTextureFormat() const { return (int)m_Format; }

private:
    void DeleteGfxTexture();
    void TileTexelSize(int mipLevel, int& width, int& height) const;

    int m_Width, m_Height;
    int m_MipCount;
    int m_TileWidth, m_TileHeight;
    uint32_t m_Format;
    bool m_Created;
};
