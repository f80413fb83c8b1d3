/*
 * Holds the pixels of a two-dimensional image, or of several equally sized images, in main memory
 * and puts them on the graphics device. Pixels arrive through InitTexture or deserialization, may
 * be edited, and reach the device through UploadTexture, which makes converted copies when the
 * device cannot take the stored size. Two device textures can result: one for normal sampling and
 * an unscaled one that keeps stored pixels at their own scale. Textures read on a loading thread
 * wait in a mutex-guarded list until UploadPendingTextures takes them. An unreadable texture gives
 * up its main-memory image after upload, so a later upload must read it from disk again.
 */
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/Math/MathUtility.h"

#include <cstring>
#include <type_traits>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/ImageMipMap.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Texture2D)

namespace
{
    // Guards PendingList, which the loading thread fills and other threads empty. As a
    // function-local static it is constructed on first use, so it does not depend on the order in
    // which global objects are set up.
    Mutex& PendingMutex()
    {
        static Mutex mutex;
        return mutex;
    }
    dynamic_array<Texture2D*>& PendingList()
    {
        static dynamic_array<Texture2D*> list(kMemTexture);
        return list;
    }

    // Rounds up: 5 gives 8, 8 stays 8, and zero or a negative value gives 1. The cap at 1 << 30
    // keeps the shift from overflowing an int.
    int NextPowerOfTwo(int value)
    {
        int result = 1;
        while (result < value && result < (1 << 30))
            result <<= 1;
        return result;
    }
    // Exact for powers of two (1 gives 0, 128 gives 7). CopyToImage passes values already raised
    // by NextPowerOfTwo.
    int Log2OfPowerOfTwo(int value)
    {
        int log = 0;
        while ((1 << log) < value && log < 30)
            log++;
        return log;
    }

    // The bytes of one image as the original bit-count rule sized ETC and EAC levels (not raised
    // to whole blocks); stored images of that size still load.
    int LegacyLevelSize(int w, int h, int format)
    {
        auto atLeast4 = [](int v) { return v > 4 ? v : 4; };
        switch (format)
        {
            case kTexFormatETC_RGB4:
            case kTexFormatEAC_R:
            case kTexFormatEAC_R_SIGNED:
            case kTexFormatETC2_RGB:
            // Four bits a pixel with sides of at least 4. A 5 x 5 image gives (5 * 4 * 5 + 7) / 8
            // = 13 bytes, where whole 4 x 4 blocks of 8 bytes need four blocks, or 32. At 4 x 4
            // and below both rules give 8.
            case kTexFormatETC2_RGBA1: return (atLeast4(w) * 4 * atLeast4(h) + 7) / 8;
            case kTexFormatEAC_RG:
            case kTexFormatEAC_RG_SIGNED:
            case kTexFormatETC2_RGBA8: return (atLeast4(w) * 8 * atLeast4(h) + 7) / 8;
            default: return CalculateImageSize(w, h, format);
        }
    }
    // Adds up a mip chain under either size rule, so ReadImageData can compare the two totals.
    // Sides stop at 1 as they halve, and the sum is 64-bit so that adding levels cannot overflow
    // it.
    int64_t ImageSizeBy(int (*levelSize)(int, int, int), int width, int height, int format, int levels)
    {
        int64_t total = 0;
        for (int i = 0; i < levels; ++i)
        {
            const int w = width >> i, h = height >> i;
            total += levelSize(w > 1 ? w : 1, h > 1 ? h : 1, format);
        }
        return total;
    }

    const char* const kNoTextureMemory = "No Texture memory available to upload";
} // namespace

// The texture starts readable, without image and with nothing uploaded. The unscaled ID is
// reserved here, before it is known whether an unscaled texture will be needed; m_UnscaledUploaded
// tells whether anything stands behind it.
Texture2D::Texture2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ImageData(nullptr)
    , m_Width(0)
    , m_Height(0)
    , m_TextureFormat(kTexFormatARGB32)
    , m_CompleteImageSize(0)
    , m_UnscaledTexID(0)
    , m_ImageCount(0)
    , m_TextureDimension(kTexDimNone)
    , m_GLWidth(0)
    , m_GLHeight(0)
    , m_CreationFlags(0)
    , m_MipMap(false)
    , m_PowerOfTwo(true)
    , m_Uploaded(false)
    , m_UnscaledUploaded(false)
    , m_IsReadable(true)
    , m_ReadAllowed(true)
    , m_Unreloadable(false)
{
    m_UnscaledTexID = GetGfxDevice().CreateTextureID();
}

// The qualified call runs this class's release without virtual dispatch. If the release already
// ran, this class's part finds the flags cleared and the unscaled ID at 0, and does nothing more
// with them.
Texture2D::~Texture2D()
{
    FreeImage();
    Texture2D::ReleaseBeforeDelete();
}

bool Texture2D::ReleaseBeforeDelete()
{
    // A texture destroyed before the main thread took the batch must not be uploaded.
    {
        Mutex::AutoLock lock(PendingMutex());
        dynamic_array<Texture2D*>& pending = PendingList();
        // The loop goes on after a match because AwakeOnLoadingThread adds without looking for
        // duplicates. After an erase the next entry slides into index i, so i stays.
        for (size_t i = 0; i < pending.size();)
        {
            if (pending[i] == this)
                pending.erase(pending.begin() + i);
            else
                ++i;
        }
    }
    // Device textures go before their IDs: DeleteTexture needs m_UnscaledTexID, which is given
    // back just below, and m_TexID, which the base class gives back in Super.
    DeleteGfxTextures();
    if (m_UnscaledTexID != 0)
    {
        TextureIDMapErase(m_UnscaledTexID);
        GetGfxDevice().FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = 0;
    }
    return Super::ReleaseBeforeDelete();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Allocation and release both ask here, so a block is freed under the label it was allocated with.
// An object in the texture cache keeps its pixels there too; others use the general texture label.
MemoryLabel Texture2D::GetImageLabel() const
{
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

// The caller owns the block and must store it in m_ImageData or free it under the same label. The
// result is null when memory runs out, which InitTexture and ReadImageData both handle.
uint8_t* Texture2D::AllocateImage(size_t bytes) const
{
    return (uint8_t*)DUROZ_MALLOC_ALIGNED(GetImageLabel(), bytes, 32);
}

// Clearing the pointer makes a second call harmless. Views handed out by ExtractImage point into
// this block and dangle afterwards.
void Texture2D::FreeImage()
{
    if (m_ImageData != nullptr)
        DUROZ_FREE(GetImageLabel(), m_ImageData);
    m_ImageData = nullptr;
}

// Deletes only what was uploaded and keeps both IDs, so a later upload can use them again. With
// the flags cleared, that upload asks for a new device texture.
void Texture2D::DeleteGfxTextures()
{
    if (m_Uploaded)
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_UnscaledUploaded)
    {
        GetGfxDevice().DeleteTexture(m_UnscaledTexID);
        m_UnscaledUploaded = false;
    }
}

// Needs m_Width, m_Height and m_MipMap to be current. At npot level 1 an odd-sized texture without
// mipmaps is set to clamp, which overwrites the wrap mode chosen or loaded before.
void Texture2D::UpdatePowerOfTwo()
{
    m_PowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!m_PowerOfTwo && !m_MipMap && GetGraphicsCaps().npot == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// Derives the device size from the stored size, mipmap flag and format, so it must follow any
// change to them. A width of 100 raised to 128 gives a texel size of 1/128; a direct upload later
// replaces this with 1/100.
void Texture2D::UpdateGLSize()
{
    m_GLWidth = GetDeviceTextureSize(m_Width, m_MipMap, m_TextureFormat);
    m_GLHeight = GetDeviceTextureSize(m_Height, m_MipMap, m_TextureFormat);
    SetTexelSize(m_GLWidth > 0 ? 1.0f / m_GLWidth : 1.0f, m_GLHeight > 0 ? 1.0f / m_GLHeight : 1.0f);
}

// Works on one side at a time: clamp to the permitted range, round up to whole blocks, then raise
// to a power of two where the device requires it. A side of 100 with mipmaps becomes 128 at npot
// level 0 or 1 and stays 100 at level 2; without mipmaps it also stays 100 at level 1, unless the
// format is compressed.
int Texture2D::GetDeviceTextureSize(int size, bool mipmapped, int format)
{
    // A stored side outside the range (its image is refused) still gets a size that can be raised.
    size = size < 0 ? 0 : size > kMaxTextureSide ? kMaxTextureSide : size;
    const int block = GetTextureFormatBlockSize(format);
    size = (size + block - 1) / block * block;
    const int npot = GetGraphicsCaps().npot;
    if (IsCompressedTextureFormat(format) && npot <= 1)
        size = NextPowerOfTwo(size);
    const bool keep = mipmapped ? npot == 2 : npot > 0;
    return keep ? size : NextPowerOfTwo(size);
}

// Level 0 means no support, level 1 support without mipmaps, and level 2 support with them. At
// level 1 some devices also leave out compressed formats, which the extra capability flag reports.
bool Texture2D::IsNonPowerOfTwoSupported() const
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    if (caps.npot == 0)
        return false;
    if (caps.npot == 1 && caps.npotRestrictedExcludesCompressed && IsCompressedTextureFormat(m_TextureFormat))
        return false;
    return m_MipMap ? caps.npot == 2 : true;
}

// Counts from the device size, whereas CountMipmaps counts from the stored size. A side of 100
// halves down to 1 in 7 levels and its device side of 128 in 8, so the two must not be mixed when
// indexing levels.
int Texture2D::GetMipmapCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1;
}

int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, 1) : 1;
}

// Checks and allocates before it changes any field, so a rejected size, format or count, or a
// failed allocation, leaves the old image and description in place. A native texture gets no
// main-memory image: m_ImageData is then null.
bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, intptr_t nativeTexture)
{
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (imageCount < 0)
        return false;
    const bool mipmap = (flags & kMipmapMask) != 0;
    // This is the size of one image with its mip chain, not of all images. Image i therefore
    // starts at i * m_CompleteImageSize throughout the class.
    const int imageSize = mipmap ? CalculateMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    const uint64_t total = (uint64_t)imageSize * (uint64_t)imageCount;
    const uint64_t slack = (uint64_t)GetBytesFromTextureFormat(format);
    // The product is formed in 64 bits and limited to the int range, because UploadTexture later
    // multiplies the same two numbers as ints. The slack bytes after the last image are allocated
    // but not counted in m_CompleteImageSize.
    if (total + slack > (uint64_t)INT32_MAX)
        return false;

    uint8_t* data = nullptr;
    if (nativeTexture != 0)
        GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture);
    else
    {
        data = AllocateImage((size_t)(total + slack));
        if (data == nullptr)
            return false;
        // New pixels have the byte value 0xCD, not zero, so a caller has to fill the image before
        // its contents mean anything.
        std::memset(data, 0xCD, (size_t)(total + slack));
    }
    // Without the keep flag both device textures are dropped and the next upload creates them
    // anew. With it only the old main-memory image goes, and the uploaded flags stay as they are.
    if ((flags & kKeepOldImageMask) == 0)
    {
        FreeImage();
        DeleteGfxTextures();
    }
    else if (m_ImageData != nullptr && m_ImageData != data)
        FreeImage();

    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = imageSize;
    m_ImageData = data;
    m_MipMap = mipmap;
    m_CreationFlags = flags;
    m_ImageCount = imageCount;
    // Both updates read the fields assigned above, so they have to come last.
    UpdatePowerOfTwo();
    UpdateGLSize();
    return true;
}

// Gives a view into m_ImageData rather than a copy: writes through it change the texture, and it
// is valid only until the image is freed or replaced. Compressed formats are refused because their
// pixels cannot be addressed by rows. The device sees changes only after another upload.
bool Texture2D::ExtractImage(PixelImage& image, int imageIndex, int mipLevel) const
{
    if (m_ImageData == nullptr || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 || imageIndex >= m_ImageCount ||
        mipLevel < 0 || mipLevel >= CountMipmaps())
        return false;
    const int w = (m_Width >> mipLevel) > 1 ? m_Width >> mipLevel : 1;
    const int h = (m_Height >> mipLevel) > 1 ? m_Height >> mipLevel : 1;
    // Skips the whole images before this one, then the bytes of the levels before mipLevel within
    // the image.
    uint8_t* data = m_ImageData + (size_t)imageIndex * m_CompleteImageSize +
        CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    image = PixelImage(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, data);
    return image.IsValid();
}

// Copies compressed blocks without decoding them, for the unscaled texture. The destination must
// hold CalculateImageSize(width, height) bytes in the stored format; if there is no image to read,
// it is zeroed and the result is false.
bool Texture2D::CopyPaddedCompressedMip(uint8_t* destination, int width, int height, int imageIndex, int deviceLevel) const
{
    if (destination == nullptr || width <= 0 || height <= 0)
        return false;
    if (m_ImageData == nullptr || imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject("Texture data can not be accessed", GetInstanceID());
        std::memset(destination, 0, (size_t)CalculateImageSize(width, height, m_TextureFormat));
        return false;
    }
    // The stored mip the scaled copy chose: the same level, within the stored chain.
    const int storedLast = CountMipmaps() - 1;
    // The device chain can be longer than the stored one. With 100 x 100 stored and 128 x 128 on
    // the device, device level 7 has no stored partner and takes level 6, the last one.
    const int stored = deviceLevel < storedLast ? (deviceLevel > 0 ? deviceLevel : 0) : storedLast;
    const int sw = (m_Width >> stored) > 1 ? m_Width >> stored : 1, sh = (m_Height >> stored) > 1 ? m_Height >> stored : 1;
    const uint8_t* storedMip = m_ImageData + (size_t)imageIndex * m_CompleteImageSize + CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, stored);
    CopyCompressedImage(m_TextureFormat, storedMip, sw, sh, destination, width, height, true);
    return true;
}

// Fills a destination of any size from the stored mip nearest in scale, decoding compressed
// formats first. With scale the picture is stretched over the destination; without it the picture
// keeps its size and the border is padded. False means that nothing was written.
bool Texture2D::CopyToImage(const PixelImage& destination, bool scale, int imageIndex) const
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (!destination.IsValid() || imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    // Compares sizes as powers of two, and the side that shrinks more decides. From 100 x 60 to 64
    // x 64 the width gives 7 - 6 = 1 and the height 6 - 6 = 0, so level 1 (50 x 30) is the source.
    // A larger destination gives a negative level, which is raised to 0.
    int level = Log2OfPowerOfTwo(NextPowerOfTwo(m_Width)) - Log2OfPowerOfTwo(NextPowerOfTwo(destination.GetWidth()));
    const int byHeight = Log2OfPowerOfTwo(NextPowerOfTwo(m_Height)) - Log2OfPowerOfTwo(NextPowerOfTwo(destination.GetHeight()));
    level = level > byHeight ? level : byHeight;
    level = level > 0 ? level : 0;
    const int lastLevel = CountMipmaps() - 1;
    level = level < lastLevel ? level : lastLevel;

    const int w = (m_Width >> level) > 1 ? m_Width >> level : 1;
    const int h = (m_Height >> level) > 1 ? m_Height >> level : 1;
    const uint8_t* mip = m_ImageData + (size_t)imageIndex * m_CompleteImageSize +
        CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, level);
    auto blit = [&](const PixelImage& source) {
        if (scale)
            PixelImage::BlitFrom(destination, source, 2);
        else
        {
            PixelImage::BlitFrom(destination, source, 0);
            // The part of the destination that holds real pixels: a 50 wide level in a 64 wide
            // destination uses 50 columns, and PadImageBorder deals with the rest.
            const int usedWidth = w < destination.GetWidth() ? w : destination.GetWidth();
            const int usedHeight = h < destination.GetHeight() ? h : destination.GetHeight();
            PadImageBorder(destination, usedWidth, usedHeight);
        }
    };
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        // PixelImage takes a writable pointer, but here the image is only the source of the blit,
        // so the stored pixels are not changed.
        blit(PixelImage(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, const_cast<uint8_t*>(mip)));
        return true;
    }
    // Decoding yields whole 4 x 4 blocks, so the buffer is rounded up (5 becomes 8, 1 becomes 4).
    // The sub-image of w x h below keeps the extra pixels out of the blit.
    const int paddedWidth = (w + 3) & ~3, paddedHeight = (h + 3) & ~3;
    PixelImageBuffer decoded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (!decoded.IsValid() || !DecompressTextureImage(m_TextureFormat, w, h, mip, paddedWidth, paddedHeight, decoded.GetData()))
        return false;
    blit(PixelImage::SubImage(decoded, 0, 0, w, h));
    return true;
}

// Sends one pixel buffer to one device ID; UploadTexture calls it for the normal and the unscaled
// texture. The caller passes wasUploaded because each ID has its own flag. The mip count comes
// from the device size, so data must hold that many levels for each image.
void Texture2D::UploadImage(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int format, bool recreate,
                            bool wasUploaded)
{
    const int mipCount = GetMipmapCount();
    const int limit = GetMasterTextureLimit();
    // Keeps at least the smallest level: a limit of 3 with 2 levels skips 1, and with a single
    // level skips none.
    const int skip = limit < mipCount - 1 ? limit : mipCount - 1;
    uint32_t uploadFlags = (recreate || !wasUploaded) ? 1u : 0u;
    if (m_CreationFlags & kUploadFlag2Mask)
        uploadFlags |= 2u;
    GetGfxDevice().UploadTexture2D(texture, GetDimension(), data, dataSize, width, height, format, mipCount, uploadFlags,
                                   skip > 0 ? skip : 0, (TextureUsageMode)m_LightmapFormat, GetActiveTextureColorSpace());
    // Entered for both IDs, so FindTextureByID leads from either one to this texture.
    TextureIDMapInsert(texture, this);
    ApplyTextureSettings(m_TextureSettings, texture, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
}

// Puts the image on the device, directly if its size is acceptable and otherwise through temporary
// copies. With recreate set the device texture is made anew; without it an existing one is
// updated. An empty size returns quietly, while a missing image is logged as an error.
void Texture2D::UploadTexture(bool recreate)
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject(kNoTextureMemory, GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;
    if (m_TextureDimension == kTexDimDeprecated1D)
        m_TextureDimension = kTexDim2D;

    const int block = GetTextureFormatBlockSize(m_TextureFormat);
    // A direct upload needs whole blocks on both sides, and sides that are powers of two or a
    // device that accepts others. A 6 x 6 image with 4 x 4 blocks fails the first test even on a
    // device with full support.
    const bool direct = m_Width % block == 0 && m_Height % block == 0 && (m_PowerOfTwo || IsNonPowerOfTwoSupported());
    const uint8_t* uploadData = m_ImageData;
    int uploadWidth = m_Width, uploadHeight = m_Height, uploadFormat = m_TextureFormat;
    int uploadSize = m_CompleteImageSize * m_ImageCount;
    uint8_t* converted = nullptr;
    uint8_t* padded = nullptr;
    int paddedSize = 0;
    const int mipCount = GetMipmapCount();
    if (direct)
        SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
    else
    {
        const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
        // PVRTC orders its blocks over the whole image: no row of blocks can be copied into a
        // larger one, so there is no padded copy.
        const bool paddable = !IsPVRTCTextureFormat(m_TextureFormat);
        if (!paddable)
        {
            core::string message;
            FormatString(message, "Texture '%s' is PVRTC of a size that is not a power of two, which cannot be padded; only its scaled copy is uploaded",
                         GetName());
            ErrorStringObject(message, GetInstanceID());
        }
        // The scaled copy of a compressed image is uploaded as RGBA32, since its pixels have to be
        // decoded to be resized. The padded copy keeps the stored format because its blocks are
        // moved as they are.
        uploadFormat = compressed ? kTexFormatRGBA32 : m_TextureFormat;
        uploadWidth = m_GLWidth;
        uploadHeight = m_GLHeight;
        // Asking for the offset of level mipCount, one past the last, gives the size of the whole
        // chain.
        const int convertedImage = CalculateImageMipMapSize(m_GLWidth, m_GLHeight, uploadFormat, mipCount);
        const int paddedImage = paddable ? CalculateImageMipMapSize(m_GLWidth, m_GLHeight, m_TextureFormat, mipCount) : 0;
        uploadSize = convertedImage * m_ImageCount;
        paddedSize = paddedImage * m_ImageCount;
        converted = (uint8_t*)DUROZ_MALLOC_ALIGNED(kMemTexture, (size_t)uploadSize + 16, 32);
        padded = paddable ? (uint8_t*)DUROZ_MALLOC_ALIGNED(kMemTexture, (size_t)paddedSize + 16, 32) : nullptr;
        // If either buffer is missing nothing is uploaded, and the device textures and their flags
        // stay as they were.
        if (converted == nullptr || (paddable && padded == nullptr))
        {
            DUROZ_FREE(kMemTexture, converted);
            DUROZ_FREE(kMemTexture, padded);
            ErrorStringObject(kNoTextureMemory, GetInstanceID());
            return;
        }
        // The results of CopyToImage are not checked below, so a level that cannot be decoded is
        // uploaded as zeros instead of leftover memory.
        std::memset(converted, 0, (size_t)uploadSize);
        for (int image = 0; image < m_ImageCount; ++image)
        {
            for (int level = 0; level < mipCount; ++level)
            {
                const int w = (m_GLWidth >> level) > 1 ? m_GLWidth >> level : 1;
                const int h = (m_GLHeight >> level) > 1 ? m_GLHeight >> level : 1;
                uint8_t* convertedMip = converted + (size_t)image * convertedImage + CalculateImageMipMapSize(m_GLWidth, m_GLHeight, uploadFormat, level);
                // Both copies are built level by level. For 100 x 100 on a 128 x 128 device
                // texture, the scaled copy stretches the picture to 128 x 128, while the padded
                // one keeps 100 x 100 pixels and fills up the border.
                CopyToImage(PixelImage(w, h, GetRowBytesFromWidthAndFormat(w, uploadFormat), uploadFormat, convertedMip), true, image);
                if (!paddable)
                    continue;
                uint8_t* paddedMip = padded + (size_t)image * paddedImage + CalculateImageMipMapSize(m_GLWidth, m_GLHeight, m_TextureFormat, level);
                if (!compressed)
                    CopyToImage(PixelImage(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, paddedMip), false, image);
                else
                    CopyPaddedCompressedMip(paddedMip, w, h, image, level);
            }
        }
        uploadData = converted;
    }

    const bool wasUploaded = m_Uploaded;
    UploadImage(m_TexID, uploadData, uploadSize, uploadWidth, uploadHeight, uploadFormat, recreate, wasUploaded);
    m_Uploaded = true;

    // The unscaled texture is needed only where the device size differs from the stored one. That
    // can happen on a direct upload too: at npot level 1 a compressed format without mipmaps gets
    // a raised device size, yet may be accepted as it is. The stored image then goes to both IDs.
    if ((m_GLWidth != m_Width || m_GLHeight != m_Height) && (padded != nullptr || direct))
    {
        const bool unscaledWasUploaded = m_UnscaledUploaded;
        m_UnscaledUploaded = true;
        const uint8_t* paddedData = padded != nullptr ? padded : m_ImageData;
        const int paddedBytes = padded != nullptr ? paddedSize : m_CompleteImageSize * m_ImageCount;
        UploadImage(m_UnscaledTexID, paddedData, paddedBytes, padded != nullptr ? m_GLWidth : m_Width,
                    padded != nullptr ? m_GLHeight : m_Height, m_TextureFormat, recreate, unscaledWasUploaded);
    }

    // Only the temporary buffers are freed; paddedData may point at m_ImageData, which the texture
    // still owns.
    if (converted != nullptr)
        DUROZ_FREE(kMemTexture, converted);
    if (padded != nullptr)
        DUROZ_FREE(kMemTexture, padded);
    // An unreadable texture needs its pixels only for this upload. Later uploads find no image and
    // go through the disk reload in UploadToGfxDevice.
    if (!m_IsReadable)
    {
        FreeImage();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    if (m_UnscaledUploaded)
        ApplyTextureSettings(m_TextureSettings, m_UnscaledTexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
}

// A texture made unreadable by Apply has no image left to restore it from, so it stays on the
// device unless the caller forces the unload.
void Texture2D::UnloadFromGfxDevice(bool force)
{
    if (m_Unreloadable && !force)
        return;
    DeleteGfxTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_Unreloadable)
        return;
    // A readable texture keeps its image, so it uploads from memory; if it has none, UploadTexture
    // logs that. Only an unreadable texture without image goes on to the disk reload.
    if (m_ImageData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // Reading the object again overwrites m_TextureSettings with the stored values. Saving them
    // keeps filter, wrap and other changes made at run time, and ApplySettings hands them to the
    // device again.
    const GLTextureSettings saved = m_TextureSettings;
    PersistentManager* manager = GetPersistentManager();
    if (manager != nullptr)
        manager->ReloadFromDisk(this);
    m_TextureSettings = saved;
    ApplySettings();
}

void Texture2D::RebuildMipMap()
{
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Each image has its own chain, rebuilt in place from its level 0. Anything written by hand
    // into the lower levels is lost; UpdateImageDataDontTouchMipmap keeps it.
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_ImageData + (size_t)image * m_CompleteImageSize, m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // The flags must be set before the upload, because UploadTexture frees the image at its end
    // when m_IsReadable is false. The texture is also marked unreloadable, since a reload from
    // disk would not bring back pixels changed at run time.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_Unreloadable = true;
    }
    // Compressed images take the path without a rebuild, whatever the caller asked for, as
    // RebuildMipMap would only log an error for them.
    if (IsCompressedTextureFormat(m_TextureFormat) || !updateMipmaps)
        UpdateImageDataDontTouchMipmap();
    else
        UpdateImageData();
}

// Starts over with one image: the old pixels and device textures are dropped and the new pixels
// are undefined until written and applied. Creation flags other than the mipmap flag are cleared.
// If it returns false, the texture is unchanged.
bool Texture2D::Resize(int width, int height, int format, bool mipmap)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, mipmap ? kMipmapMask : 0, 1, 0);
}

void Texture2D::Compress(bool)
{
    if (m_IsReadable)
        return;
    core::string message;
    FormatString(message,
                 "Texture '%s' is not readable, Compress will not work. You can make the texture readable in the Texture Import Settings.",
                 GetName());
    ErrorStringObject(message, GetInstanceID());
}

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Without an image there is nothing to upload, made from code or loaded: a texture stored
    // without one (a dynamic font's, which the font fills) waits for whoever fills it.
    if (m_ImageData == nullptr)
        return;
    // With this mode bit set, a texture that is already on the device, for instance through
    // UploadPendingTextures, is not uploaded a second time.
    if ((mode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(false);
}

void Texture2D::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    {
        Mutex::AutoLock lock(PendingMutex());
        PendingList().push_back(this);
    }
    // The lock has been released by the inner scope, so the pause gives another thread a chance to
    // take the list.
    Thread::Sleep(0.001);
}

// Takes the waiting textures in one batch and uploads them on the calling thread. The list is
// emptied under the same lock that copies it, so an entry is handed out once, and textures added
// later wait for the next call.
void Texture2D::UploadPendingTextures()
{
    Mutex& mutex = PendingMutex();
    mutex.Lock();
    // Copied, not swapped: each array frees its buffer under its own label.
    dynamic_array<Texture2D*> batch(kMemTempAlloc);
    batch.assign(PendingList().begin(), PendingList().end());
    PendingList().clear();
    int64_t bytes = 0;
    for (Texture2D* texture : batch)
        bytes += texture->m_CompleteImageSize;
    // Small batches let the loading thread go on; large ones hold it back until they are up.
    const bool unlockFirst = bytes <= kPendingUnlockedBatchBytes;
    if (unlockFirst)
        mutex.Unlock();
    for (Texture2D* texture : batch)
    {
        // A texture whose image was refused or not stored is passed over, which avoids the error
        // UploadTexture would log.
        if (texture->m_ImageData != nullptr)
            texture->UploadTexture(false);
    }
    if (!unlockFirst)
        mutex.Unlock();
}

// The answer holds only for the moment of the call; another thread may take or release the mutex
// right after it.
bool Texture2D::IsPendingListLocked()
{
    return PendingMutex().IsLocked();
}

// Reads the pixels from a separate resource image or from the object's own stream. The fields read
// earlier by Transfer are checked against the byte count before they are used. On refusal or lack
// of memory the texture loads without image, and bytes in the object's stream are still consumed
// so that the data after them is read from the right place.
void Texture2D::ReadImageData(BinaryReadTransfer& transfer)
{
    CachedReader& reader = transfer.GetCachedReader();
    unsigned count = 0;
    const uint8_t* streamed = nullptr;
    if (reader.GetActiveResourceImage() != nullptr)
    {
        int32_t size = 0, offset = 0;
        reader.Read(size);
        reader.Read(offset);
        // A negative offset or size becomes SIZE_MAX instead of a plausible value. A null result
        // leaves count at 0, which loads as a texture without image.
        streamed = reader.FetchResourceImageData(offset >= 0 ? (size_t)offset : SIZE_MAX, size >= 0 ? (size_t)size : SIZE_MAX);
        reader.ClearActiveResourceImage();
        count = streamed != nullptr ? (unsigned)size : 0u;
    }
    else
        transfer.TransferTypeless(&count, "image data", kHideInEditorMask);

    // The old image and device textures belong to the previous field values, so they go whatever
    // the new data turns out to be.
    FreeImage();
    DeleteGfxTextures();

    // A count that the fields do not explain is refused: the texture loads without image.
    const char* refusal = nullptr;
    const int levels = m_MipMap && m_Width > 0 && m_Height > 0 ? CalculateMipMapCount(m_Width, m_Height, 1) : 1;
    int64_t blockTotal = 0, legacyTotal = 0;
    // A count of 0 is valid and means that no image was stored, so none of the checks apply. Range
    // and format come first because the size calculations further down depend on them.
    if (count != 0)
    {
        if (m_Width < 0 || m_Height < 0 || m_Width > kMaxTextureSide || m_Height > kMaxTextureSide)
            refusal = "width or height out of range";
        else if (!IsValidTextureFormat(m_TextureFormat))
            refusal = "invalid texture format";
        else if (m_ImageCount != GetExpectedImageCount())
            refusal = "wrong image count";
        // Cube faces are worked on as width x width.
        else if (GetDimension() == kTexDimCUBE && m_Width != m_Height)
            refusal = "cube map faces are not square";
        else
        {
            blockTotal = ImageSizeBy(&CalculateImageSize, m_Width, m_Height, m_TextureFormat, levels);
            legacyTotal = ImageSizeBy(&LegacyLevelSize, m_Width, m_Height, m_TextureFormat, levels);
            // The smaller of the two totals is the least a stored image may have. A single 5 x 5
            // level in ETC_RGB4 comes to 13 bytes by the old rule and 32 in whole blocks, so 13 is
            // accepted and 12 is refused.
            if (m_CompleteImageSize < 0 || m_CompleteImageSize < (legacyTotal < blockTotal ? legacyTotal : blockTotal))
                refusal = "image size too small for its width, height and format";
            else if ((int64_t)count != (int64_t)m_CompleteImageSize * m_ImageCount)
                refusal = "byte count differs from the image size";
        }
    }
    if (refusal != nullptr)
    {
        core::string message;
        FormatString(message, "Texture '%s' has corrupt image data (%s) and is loaded without it", GetName(), refusal);
        ErrorStringObject(message, GetInstanceID());
        // Streamed pixels are not part of this stream, so only embedded ones have to be skipped.
        if (streamed == nullptr)
            transfer.TransferTypelessData(count, nullptr);
        m_CompleteImageSize = 0;
        count = 0;
    }
    else if (count != 0)
    {
        const size_t slack = (size_t)GetBytesFromTextureFormat(m_TextureFormat);
        m_ImageData = AllocateImage((size_t)count + slack);
        if (m_ImageData == nullptr)
        {
            if (streamed == nullptr)
                transfer.TransferTypelessData(count, nullptr);
            m_CompleteImageSize = 0;
        }
        else if (streamed != nullptr)
            std::memcpy(m_ImageData, streamed, count);
        else
            transfer.TransferTypelessData(count, m_ImageData);

        // Levels stored by the bit-count rule are laid out again as whole blocks, zero-padded.
        if (m_ImageData != nullptr && m_CompleteImageSize < blockTotal)
        {
            const size_t newTotal = (size_t)blockTotal * m_ImageCount;
            uint8_t* relaid = AllocateImage(newTotal + slack);
            if (relaid != nullptr)
            {
                std::memset(relaid, 0, newTotal + slack);
                for (int image = 0; image < m_ImageCount; ++image)
                {
                    const uint8_t* from = m_ImageData + (size_t)image * m_CompleteImageSize;
                    uint8_t* to = relaid + (size_t)image * blockTotal;
                    for (int level = 0; level < levels; ++level)
                    {
                        const int w = (m_Width >> level) > 1 ? m_Width >> level : 1, h = (m_Height >> level) > 1 ? m_Height >> level : 1;
                        const int legacy = LegacyLevelSize(w, h, m_TextureFormat), whole = CalculateImageSize(w, h, m_TextureFormat);
                        // Source and destination advance by their own rules. A 5 x 5 ETC_RGB4
                        // chain has levels of 13, 8 and 8 bytes by the old rule and 32, 8 and 8 in
                        // blocks, so level 1 moves from offset 13 to 32 and the 19 bytes before it
                        // stay zero.
                        std::memcpy(to, from, (size_t)(legacy < whole ? legacy : whole));
                        from += legacy;
                        to += whole;
                    }
                }
            }
            // The old layout is dropped even if the new buffer could not be allocated, because the
            // rest of the class computes offsets in whole blocks. The texture then has no image
            // and a size of 0.
            FreeImage();
            m_ImageData = relaid;
            m_CompleteImageSize = relaid != nullptr ? (int)blockTotal : 0;
        }
    }
    else
    {
        if (streamed == nullptr)
            transfer.TransferTypelessData(0, nullptr);
        m_CompleteImageSize = 0;
    }
    // The device size, texel size and power-of-two flag are not stored, so they are worked out
    // from the loaded fields, with or without an image.
    UpdateGLSize();
    UpdatePowerOfTwo();
}

// One function describes the stored layout for reading, writing and the type tree, so the order of
// calls is the format: moving or adding a field changes what existing data means. The image comes
// last because ReadImageData needs the size, format, mipmap flag and image count.
template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    // Pads after the run of bools so that the next int starts on an aligned position; reader and
    // writer must both do this.
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
        ReadImageData(transfer);
    else if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
    {
        // A texture whose image was freed is written with a count of 0, which ReadImageData
        // accepts as a texture without image.
        unsigned count = m_ImageData != nullptr ? (unsigned)m_CompleteImageSize * (unsigned)m_ImageCount : 0u;
        transfer.TransferTypeless(&count, "image data", kHideInEditorMask);
        transfer.TransferTypelessData(count, m_ImageData);
    }
    else if constexpr (std::is_same<TransferFunction, TypeTreeBuildTransfer>::value)
    {
        // The type tree needs only the shape of the data, so the image entry is declared with the
        // same name and flag but no bytes.
        unsigned count = 0;
        transfer.TransferTypeless(&count, "image data", kHideInEditorMask);
        transfer.TransferTypelessData(count, nullptr);
    }
}

DUROZ_IMPLEMENT_SERIALIZE(Texture2D)
DUROZ_INSTANTIATE_TRANSFER(Texture2D)
