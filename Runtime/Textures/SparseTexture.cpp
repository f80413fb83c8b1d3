/*
 * Creates a tiled texture on the graphics device and fills it tile by tile. Create checks its
 * arguments against the device capabilities, replaces an earlier device texture and records the
 * size, format, level count and tile size that later calls rely on. UpdateTile converts colours to
 * the texture's format where needed and hands over to UpdateTileRaw, which does the upload. Both
 * go through ValidateTile, which refuses tiles while m_Created is false, that is, before Create
 * and after an unload.
 */
#include "Runtime/Textures/SparseTexture.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SparseTexture)

namespace
{
    const int kSparseTextureMaxSide = 16384;

    // Halves the larger side, rounding down, until it is 1. A 1024 x 300 texture takes ten
    // halvings and so has 11 levels.
    int SparseTextureFullMipCount(int width, int height)
    {
        int largest = width > height ? width : height;
        int count = 1;
        while (largest > 1)
        {
            largest >>= 1;
            ++count;
        }
        return count;
    }
}

SparseTexture::SparseTexture(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Width(0)
    , m_Height(0)
    , m_MipCount(1)
    , m_TileWidth(1)
    , m_TileHeight(1)
    , m_Format(kTexFormatARGB32)
    , m_Created(false)
{
}

SparseTexture::~SparseTexture()
{
    SparseTexture::ReleaseBeforeDelete();
}

bool SparseTexture::ReleaseBeforeDelete()
{
    DeleteGfxTexture();
    return Super::ReleaseBeforeDelete();
}

void SparseTexture::DeleteGfxTexture()
{
    // Keeps the device texture from being deleted twice, for example when an unload comes before
    // the destructor.
    if (!m_Created)
        return;
    GetGfxDevice().DeleteTexture(m_TexID);
    m_Created = false;
}

void SparseTexture::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

bool SparseTexture::Create(int width, int height, int format, int mipCount, bool linear)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("Invalid texture format for SparseTexture", GetInstanceID());
        return false;
    }
    if (caps.sparseTextures <= 0)
    {
        ErrorStringObject("Sparse textures are not supported", GetInstanceID());
        return false;
    }
    if (width < 1 || height < 1 || width > kSparseTextureMaxSide || height > kSparseTextureMaxSide)
    {
        ErrorStringObject("SparseTexture has out of range width / height", GetInstanceID());
        return false;
    }
    // The bound has to be tested first, because format is the index into the support table.
    if (format >= kTexFormatFlagCount || !caps.supportsTextureFormat[format])
    {
        ErrorStringObject("SparseTexture format is not supported on this platform", GetInstanceID());
        return false;
    }
    const int full = SparseTextureFullMipCount(width, height);
    // For 256 x 64 the full chain is 9 levels: -1 gives 9, 20 is cut to 9 and 0 is raised to 1.
    int levels = mipCount == -1 ? full : mipCount;
    levels = levels < 1 ? 1 : (levels > full ? full : levels);
    // The old device texture goes only after all the argument checks, so a refused call leaves it
    // usable.
    DeleteGfxTexture();
    m_ColorSpace = linear ? 0 : 1;
    m_Format = (uint32_t)format;
    m_Width = width;
    m_Height = height;
    m_MipCount = levels;
    m_Created = true;
    const SparseTextureInfo info =
        GetGfxDevice().CreateSparseTexture(m_TexID, width, height, (TextureFormat)format, levels, GetActiveTextureColorSpace());
    TextureIDMapInsert(m_TexID, this);
    ApplySettings();
    // A reported side below 1 becomes 1, since ValidateTile divides by both.
    m_TileWidth = info.tileWidth > 0 ? info.tileWidth : 1;
    m_TileHeight = info.tileHeight > 0 ? info.tileHeight : 1;
    SetTexelSize(1.0f / width, 1.0f / height);
    return true;
}

bool SparseTexture::ValidateTile(int tileX, int tileY, int mipLevel) const
{
    // Without device support the refusal is silent; the ones below log an error.
    if (GetGraphicsCaps().sparseTextures <= 0)
        return false;
    const char* refusal = nullptr;
    // The created test leads because the others compare with values that Create fills in. Tile
    // counts round up: a width of 300 with 128-wide tiles gives 427 / 128 = 3 columns, so tileX
    // runs from 0 to 2.
    if (!m_Created)
        refusal = "Uploading sparse texture tile before the texture is initialized!";
    else if (mipLevel < 0 || mipLevel >= m_MipCount)
        refusal = "Invalid mip level for sparse texture tile upload";
    else if (tileX < 0 || tileX >= (m_Width + m_TileWidth - 1) / m_TileWidth)
        refusal = "Invalid tile X index for sparse texture tile upload";
    else if (tileY < 0 || tileY >= (m_Height + m_TileHeight - 1) / m_TileHeight)
        refusal = "Invalid tile Y index for sparse texture tile upload";
    if (refusal == nullptr)
        return true;
    ErrorStringObject(refusal, GetInstanceID());
    return false;
}

// A tile is never larger than its mip level. With 128 x 128 tiles on a 1024 x 512 texture, level 0
// gives 128 x 128, while level 4 is 64 x 32 and so is its tile.
void SparseTexture::TileTexelSize(int mipLevel, int& width, int& height) const
{
    const int mw = (m_Width >> mipLevel) > 1 ? m_Width >> mipLevel : 1;
    const int mh = (m_Height >> mipLevel) > 1 ? m_Height >> mipLevel : 1;
    width = mw < m_TileWidth ? mw : m_TileWidth;
    height = mh < m_TileHeight ? mh : m_TileHeight;
}

void SparseTexture::UpdateTile(int tileX, int tileY, int mipLevel, const ColorRGBA32* colors, int count)
{
    if (!ValidateTile(tileX, tileY, mipLevel))
        return;
    const int format = (int)m_Format;
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't upload color data into a compressed sparse texture", GetInstanceID());
        return;
    }
    if (colors == nullptr)
    {
        UpdateTileRaw(tileX, tileY, mipLevel, nullptr, 0);
        return;
    }
    int w = 0, h = 0;
    TileTexelSize(mipLevel, w, h);
    if (count < w * h)
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", GetInstanceID());
        return;
    }
    // The colours already have the texture's layout, so they go on without a converted copy.
    if (format == kTexFormatRGBA32)
    {
        UpdateTileRaw(tileX, tileY, mipLevel, reinterpret_cast<const uint8_t*>(colors), count * 4);
        return;
    }
    PixelImageBuffer converted(w, h, format);
    if (!converted.IsValid())
        return;
    // Wraps the caller's pixels without copying them; the cast is needed for the constructor, and
    // the image is only the source of the blit.
    PixelImage source(w, h, w * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    PixelImage::BlitFrom(converted, source, 0);
    UpdateTileRaw(tileX, tileY, mipLevel, converted.GetData(), CalculateImageSize(w, h, format));
}

void SparseTexture::UpdateTileRaw(int tileX, int tileY, int mipLevel, const uint8_t* data, int size)
{
    if (!ValidateTile(tileX, tileY, mipLevel))
        return;
    int w = 0, h = 0;
    TileTexelSize(mipLevel, w, h);
    const int needed = CalculateImageSize(w, h, (int)m_Format);
    // Null data skips the size test, which is how a clear with size 0 gets through.
    if (data != nullptr && size < needed)
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", GetInstanceID());
        return;
    }
    // The last argument is the bytes per texel row: 65536 bytes over 128 rows give 512.
    // TileTexelSize keeps h at 1 or more, so the division holds.
    GetGfxDevice().UploadSparseTextureTile(m_TexID, tileX, tileY, mipLevel, data, size, needed / h);
}

template<class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    // Tile size and m_Created are not stored, so a newly loaded object refuses tiles until Create
    // runs.
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

DUROZ_IMPLEMENT_SERIALIZE(SparseTexture)
