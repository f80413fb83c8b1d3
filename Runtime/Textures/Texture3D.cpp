/*
 * Keeps a volume texture as one block of memory, mip level after mip level and slice after slice,
 * and mirrors it to the graphics device. InitTexture or a binary load replaces the block, pixel
 * writes change it in memory, and Apply or AwakeFromLoad sends it to the device. Image data and
 * device texture have separate lifetimes: m_ImageData being null means there are no pixels, while
 * m_Uploaded tells whether there is a device texture to delete or replace. Pixel access treats a
 * level as a tall 2D image with its slices stacked.
 */
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Core/Math/MathUtility.h"

#include <cstring>
#include <type_traits>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Image/ImageMipMap.h"
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Texture3D)

namespace
{
    const int kTexture3DMaxSide = 1024;
    const int kTexture3DMaxFormat = kTexFormatAlphaLum16;

    // Sides shrink independently and stop at 1: an 8 x 2 x 1 volume has a level 2 of 2 x 1 x 1.
    int Texture3DMipSide(int side, int mip) { return (side >> mip) > 1 ? side >> mip : 1; }

    // Shared by InitTexture and the load path, so both accept the same formats.
    bool Texture3DFormatIsValid(int format) { return format >= 1 && format <= kTexture3DMaxFormat && IsValidTextureFormat(format); }

    // Callers add one pixel of spare bytes to the size they ask for. The memory label has to stay
    // the one FreeData uses.
    uint8_t* Texture3DAllocate(size_t bytes)
    {
        return static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemTexture, bytes, 32));
    }
}

Texture3D::Texture3D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Width(0)
    , m_Height(0)
    , m_Depth(0)
    , m_Format(kTexFormatARGB32)
    , m_ImageData(nullptr)
    , m_DataSize(0)
    , m_MipMap(false)
    , m_Uploaded(false)
{
}

// ReleaseBeforeDelete may already have run by now; m_Uploaded keeps the device texture from being
// deleted twice.
Texture3D::~Texture3D()
{
    Texture3D::ReleaseBeforeDelete();
    FreeData();
}

bool Texture3D::ReleaseBeforeDelete()
{
    DeleteGfxTexture();
    return Super::ReleaseBeforeDelete();
}

// Resets the sampling settings but leaves sizes, format and pixels as they are.
void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Leaves m_DataSize alone, so a caller that goes on using the object must set it together with the
// new pointer.
void Texture3D::FreeData()
{
    if (m_ImageData != nullptr)
        DUROZ_FREE(kMemTexture, m_ImageData);
    m_ImageData = nullptr;
}

// m_TexID is kept, so a later upload creates the texture again under the same ID.
void Texture3D::DeleteGfxTexture()
{
    if (!m_Uploaded)
        return;
    GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

// The image data stays in memory, which lets UploadTexture restore the device copy later.
void Texture3D::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

int Texture3D::GetMipmapCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
}

// Sums the levels in 64 bits, since a large volume exceeds 32. With mips, 4 x 4 x 2 at 4 bytes per
// pixel gives (32 + 4 + 1) x 4 = 148. A side of 0 or less gives 0, which InitTexture refuses.
uint64_t Texture3D::CalculateDataSize(int width, int height, int depth, int format, bool mipmap)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return 0;
    const int levels = mipmap ? CalculateMipMapCount(width, height, depth) : 1;
    const uint64_t bpp = (uint64_t)GetBytesFromTextureFormat(format);
    uint64_t total = 0;
    for (int m = 0; m < levels; ++m)
        total += (uint64_t)Texture3DMipSide(width, m) * Texture3DMipSide(height, m) * Texture3DMipSide(depth, m) * bpp;
    return total;
}

// Checks and allocates before it changes any member, so a refused call leaves the existing volume
// usable. The new pixels reach the device only with the next upload.
bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipmap)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!Texture3DFormatIsValid(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kTexture3DMaxSide || height > kTexture3DMaxSide || depth > kTexture3DMaxSide)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const uint64_t size = CalculateDataSize(width, height, depth, format, mipmap);
    const uint64_t slack = (uint64_t)GetBytesFromTextureFormat(format);
    // m_DataSize has 32 bits. 1024 x 1024 x 1024 at 4 bytes is 4294967296, one more than fits, so
    // it is refused although each side is within its limit.
    if (size == 0 || size + slack > UINT32_MAX)
        return false;
    uint8_t* data = Texture3DAllocate((size_t)(size + slack));
    // A failed allocation keeps the old sizes with the old data.
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, (size_t)(size + slack));
    FreeData();
    // The old device texture has the old size and format; deleting it makes the next upload create
    // a new one instead of replacing its content.
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = (uint32_t)format;
    m_MipMap = mipmap;
    m_ImageData = data;
    // The spare bytes are left out, so uploads and stored data cover the mip levels alone.
    m_DataSize = (uint32_t)size;
    SetTexelSize(1.0f / width, 1.0f / height);
    return true;
}

bool Texture3D::UploadTexture(bool recreate)
{
    if (!GetGraphicsCaps().has3DTexture)
        return false;
    // Flag 1 asks the device to create the texture, 0 to replace the content of the existing one.
    const uint32_t flags = (recreate || !m_Uploaded) ? 1u : 0u;
    GetGfxDevice().UploadTexture3D(m_TexID, m_ImageData, (int)m_DataSize, m_Width, m_Height, m_Depth, (TextureFormat)m_Format,
                                   GetMipmapCount(), flags);
    TextureIDMapInsert(m_TexID, this);
    ApplySettings();
    m_Uploaded = true;
    return true;
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // In the created-by-code mode there may be no data yet, as InitTexture comes later, so the
    // upload then waits for it; other modes upload at once.
    if ((mode & ~kAwakeCreatedByCode) != 0 || m_ImageData != nullptr)
        UploadTexture(false);
}

// Mips are rebuilt first so that the upload carries levels that match the current level 0.
void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::RebuildMipMap()
{
    if (!m_MipMap || m_ImageData == nullptr)
        return;
    if (IsCompressedTextureFormat((int)m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMap(m_ImageData, m_Width, m_Height, m_Depth, (int)m_Format);
}

// Does not check the level, so callers must. For a 4 x 4 x 2 volume at 4 bytes per pixel, level 1
// starts at byte 4 x 4 x 2 x 4 = 128 and is 2 wide and 2 x 1 = 2 high when stacked.
uint8_t* Texture3D::MipData(int mipLevel, int& width, int& stackedHeight) const
{
    uint64_t offset = 0;
    const int bpp = GetBytesFromTextureFormat((int)m_Format);
    for (int m = 0; m < mipLevel; ++m)
        offset += (uint64_t)Texture3DMipSide(m_Width, m) * Texture3DMipSide(m_Height, m) * Texture3DMipSide(m_Depth, m) * bpp;
    width = Texture3DMipSide(m_Width, mipLevel);
    stackedHeight = Texture3DMipSide(m_Height, mipLevel) * Texture3DMipSide(m_Depth, mipLevel);
    return m_ImageData + offset;
}

// Colors run by row, then by slice. Only memory changes here; Apply brings the result to the
// device.
void Texture3D::SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel)
{
    if (colorCount == 0 || colors == nullptr)
        return;
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return;
    }
    if (mipLevel < 0 || mipLevel >= GetMipmapCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    int w = 0, h = 0;
    uint8_t* data = MipData(mipLevel, w, h);
    SetImagePixels(data, w, h, (int)m_Format, 0, 0, w, h, colorCount, colors);
}

// The array must hold width x height x depth colors of the chosen level. A null array counts as
// success and nothing is read.
bool Texture3D::GetPixels(ColorRGBAf* colors, int mipLevel) const
{
    if (colors == nullptr)
        return true;
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= GetMipmapCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    int w = 0, h = 0;
    const uint8_t* data = MipData(mipLevel, w, h);
    return GetImagePixels(data, w, h, (int)m_Format, 0, 0, w, h, colors);
}

// Copies the first slice of level 0 only: the view has the height of one slice and starts at the
// beginning of the data.
bool Texture3D::ReadbackImage(PixelImage& destination, int)
{
    if (m_ImageData == nullptr)
        return false;
    const int format = (int)m_Format;
    PixelImage slice(m_Width, m_Height, GetRowBytes(m_Width, format), format, m_ImageData);
    PixelImage::BlitFrom(destination, slice, 2);
    return true;
}

// The order of the calls is the stored layout, so moving one breaks existing data. Reading,
// writing and other transfers share the header and differ in how they treat the image bytes.
template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_Depth, "m_Depth", 16);
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        unsigned count = 0;
        transfer.TransferTypeless(&count, "image data", 1);
        // Sizes and format have just been overwritten, so the old pixels and device texture no
        // longer fit them and go before the new data is judged.
        FreeData();
        DeleteGfxTexture();
        // A count the sizes and format do not give is refused: the volume loads without data.
        const char* refusal = nullptr;
        // A count of 0 skips the checks: a volume stored without data loads silently whatever its
        // sizes.
        if (count != 0)
        {
            if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || !IsPowerOfTwo(m_Depth) ||
                m_Width > kTexture3DMaxSide || m_Height > kTexture3DMaxSide || m_Depth > kTexture3DMaxSide)
                refusal = "width, height or depth out of range";
            else if (!Texture3DFormatIsValid((int)m_Format))
                refusal = "invalid texture format";
            else if ((uint64_t)count != CalculateDataSize(m_Width, m_Height, m_Depth, (int)m_Format, m_MipMap))
                refusal = "byte count differs from the mip sizes";
        }
        if (refusal != nullptr)
        {
            core::string message;
            FormatString(message, "Texture3D '%s' has corrupt image data (%s) and is loaded without it", GetName(), refusal);
            ErrorStringObject(message, GetInstanceID());
        }
        uint8_t* data = nullptr;
        if (refusal == nullptr && count != 0)
            data = Texture3DAllocate((size_t)count + (size_t)GetBytesFromTextureFormat((int)m_Format));
        // The count is passed on after a refusal too, with null as the target, because those bytes
        // are still in the stream.
        transfer.TransferTypelessData(count, data);
        m_ImageData = data;
        // Overrides the size read from the header, so the size is 0 whenever there is no data,
        // also after a failed allocation.
        m_DataSize = data != nullptr ? count : 0;
        // Guards the division, since sizes from a stream without image data were not checked.
        if (m_Width > 0 && m_Height > 0)
            SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
    }
    else if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
    {
        // Without pixels a count of 0 is written, which the read branch accepts as a volume
        // without data.
        unsigned count = m_ImageData != nullptr ? m_DataSize : 0u;
        transfer.TransferTypeless(&count, "image data", 1);
        transfer.TransferTypelessData(count, m_ImageData);
    }
    else
    {
        unsigned count = 0;
        transfer.TransferTypeless(&count, "image data", 1);
        transfer.TransferTypelessData(count, nullptr);
    }
}

DUROZ_IMPLEMENT_SERIALIZE(Texture3D)
