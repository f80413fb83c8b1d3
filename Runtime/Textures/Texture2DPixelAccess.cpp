/*
 * Reads and writes texels of the texture's CPU image, fills it from the render target and encodes
 * it to image files. Some calls work through a PixelImage view from ExtractImage; others compute
 * the address themselves, as the image index times m_CompleteImageSize plus the offset of the mip.
 * Arguments are checked before any texel is touched, so a refused call leaves the image as it was.
 * The calls taking float colours log why they refuse, while GetPixels32 and SetPixels32 return
 * without a message of their own.
 */
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    const char* const kTexture2DUnsupportedFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
    const char* const kTexture2DNoImageReference = "Unable to retrieve image reference";

    // Halves the side once per mip but stops at 1, so a 16 x 4 texture has a mip 3 of 2 x 1 and
    // not 2 x 0.
    int Texture2DMipSide(int side, int mip)
    {
        return (side >> mip) > 1 ? side >> mip : 1;
    }

    // Rounds up to a whole number of minimum units: with a minimum of 8, 4 gives 8 and 12 gives
    // 16. The early return also covers a side of 0, which the division would leave at 0.
    int Texture2DRaiseToMultiple(int side, int minimum)
    {
        if (side < minimum)
            return minimum;
        return (side + minimum - 1) / minimum * minimum;
    }

    // The upper bound printed is the last valid index, so a texture with one image reports 0 - 0.
    void Texture2DImageIndexError(const char* call, int imageCount, int instanceID)
    {
        core::string message;
        FormatString(message, "%s called on an undefined image (valid values are 0 - %d", call, imageCount - 1);
        ErrorStringObject(message, instanceID);
    }
}

// The data pointer alone decides. m_IsReadable just selects the message, so a texture marked
// unreadable passes for as long as its CPU copy exists.
bool Texture2D::CheckReadable() const
{
    if (m_ImageData != nullptr)
        return true;
    core::string message;
    if (m_IsReadable)
        FormatString(message, "Texture '%s' has no data", GetName());
    else
        FormatString(message,
                     "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                     "readable in the Texture Import Settings.",
                     GetName());
    ErrorStringObject(message, GetInstanceID());
    return false;
}

// Changes mip 0 only; smaller mips keep their old texels until they are rebuilt.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckReadable())
        return;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        Texture2DImageIndexError("SetPixel", m_ImageCount, GetInstanceID());
        return;
    }
    PixelImage image;
    if (!ExtractImage(image, imageIndex, 0))
    {
        // ExtractImage gives one false for several causes, so the format is looked at afterwards
        // to choose the message.
        ErrorStringObject(IsCompressedTextureFormat(m_TextureFormat) ? kTexture2DUnsupportedFormat : kTexture2DNoImageReference, GetInstanceID());
        return;
    }
    // x and y are passed on unchecked, as the clamp flag settles how coordinates outside the image
    // are brought back in.
    SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode == kTexWrapClamp, color);
}

// Failures answer opaque white, which a caller cannot tell from a white texel except by the logged
// error.
ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    if (!CheckReadable())
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        Texture2DImageIndexError("GetPixel", m_ImageCount, GetInstanceID());
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The cast comes before the multiplication so that the offset of a later image is computed in
    // size_t and not in int.
    const ColorRGBA32 texel = GetImagePixel(m_ImageData + (size_t)imageIndex * m_CompleteImageSize, m_Width, m_Height, m_TextureFormat,
                                            m_TextureSettings.m_WrapMode == kTexWrapClamp, x, y);
    // Channels pass through 8 bits, so a value written as 0.5 comes back as 128 / 255, about
    // 0.502.
    return ColorRGBAf(texel.r / 255.0f, texel.g / 255.0f, texel.b / 255.0f, texel.a / 255.0f);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CheckReadable())
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        Texture2DImageIndexError("GetPixelBilinear", m_ImageCount, GetInstanceID());
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return GetImagePixelBilinear(m_ImageData + (size_t)imageIndex * m_CompleteImageSize, m_Width, m_Height, m_TextureFormat,
                                 m_TextureSettings.m_WrapMode == kTexWrapClamp, u, v);
}

// An empty block returns before the other checks, so it logs nothing even on an unreadable
// texture. The block lies in the coordinates of the chosen mip, not those of mip 0.
void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors, int mipLevel,
                          int imageIndex)
{
    if (blockWidth == 0 || blockHeight == 0)
        return;
    if (!CheckReadable())
        return;
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        Texture2DImageIndexError("SetPixels", m_ImageCount, GetInstanceID());
        return;
    }
    // CalculateImageMipMapSize gives the bytes of the mips ahead of mipLevel. For a 4 x 4 RGBA32
    // texture mip 1 starts at 64 and mip 2 at 80, and a complete chain of 84 bytes is the step to
    // the next image.
    uint8_t* data = m_ImageData + (size_t)imageIndex * m_CompleteImageSize + CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    SetImagePixels(data, Texture2DMipSide(m_Width, mipLevel), Texture2DMipSide(m_Height, mipLevel), m_TextureFormat, x, y, blockWidth,
                   blockHeight, colorCount, colors);
}

// An empty block counts as success without needing image data. On false from the checks here,
// colors is left unwritten.
bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors, int imageIndex) const
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckReadable())
        return false;
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        Texture2DImageIndexError("GetPixels", m_ImageCount, GetInstanceID());
        return false;
    }
    const uint8_t* data =
        m_ImageData + (size_t)imageIndex * m_CompleteImageSize + CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    return GetImagePixels(data, Texture2DMipSide(m_Width, mipLevel), Texture2DMipSide(m_Height, mipLevel), m_TextureFormat, x, y,
                          blockWidth, blockHeight, colors);
}

// Tries a plain view first and blits it to RGBA32. ExtractImage refuses compressed formats, so
// those fall through to the decoder, which may need a larger surface than the mip itself.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors) const
{
    if (colors == nullptr)
        return false;
    const int w = Texture2DMipSide(m_Width, mipLevel), h = Texture2DMipSide(m_Height, mipLevel);
    PixelImage view;
    if (ExtractImage(view, 0, mipLevel))
    {
        // Wraps the caller's array with tightly packed rows of w * 4 bytes, so the blit converts
        // straight into it.
        PixelImage out(w, h, w * 4, kTexFormatRGBA32, colors);
        PixelImage::BlitFrom(out, view, 0);
        return true;
    }
    // A failed view can also mean missing data or a bad mip level. Only a compressed mip that
    // really exists may go on to the address computed below.
    if (m_ImageData == nullptr || !IsCompressedTextureFormat(m_TextureFormat) || mipLevel < 0 || mipLevel >= CountMipmaps())
        return false;
    const uint8_t* data = m_ImageData + CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    // Decoded at the size the stored mip holds; raised sides that need more bytes than it has
    // (PVRTC of a size that is no power of two) cannot be decoded.
    const int dw = Texture2DRaiseToMultiple(w, GetTextureFormatMinSize(m_TextureFormat));
    // Width and height have separate minimums, since a block need not be square: 2-bit PVRTC of 16
    // x 8 must stay 16 x 8 and not grow to 16 x 16.
    const int dh = Texture2DRaiseToMultiple(h, GetTextureFormatMinHeight(m_TextureFormat));
    // Keeps the decoder from reading past the mip. A 12 x 12 mip of 4-bit PVRTC holds 72 bytes,
    // while the raised 16 x 16 would need 128.
    if (CalculateImageSize(dw, dh, m_TextureFormat) > CalculateImageSize(w, h, m_TextureFormat))
        return false;
    // Straight into the output only when the decode is exactly the mip's size.
    if (dw == w && dh == h)
        return DecompressTextureImage(m_TextureFormat, w, h, data, w, h, reinterpret_cast<uint8_t*>(colors));
    // The decoder writes dw x dh texels, more than the caller's w x h array holds, so it needs a
    // buffer of its own.
    PixelImageBuffer decoded(dw, dh, kTexFormatRGBA32);
    if (!decoded.IsValid() || !DecompressTextureImage(m_TextureFormat, dw, dh, data, dw, dh, decoded.GetData()))
        return false;
    PixelImage out(w, h, w * 4, kTexFormatRGBA32, colors);
    // Keeps the w x h corner at the origin and drops the padding. A 2 x 2 DXT1 mip, for example,
    // decodes as 4 x 4 and gives back 4 texels.
    PixelImage::BlitFrom(out, PixelImage::SubImage(decoded, 0, 0, w, h), 0);
    return true;
}

// Writes a whole mip of image 0 or nothing at all; compressed formats have no view and are
// refused.
void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int count)
{
    PixelImage view;
    if (colors == nullptr || !ExtractImage(view, 0, mipLevel) || count != view.GetWidth() * view.GetHeight())
        return;
    // The cast is needed because PixelImage takes a writable pointer; this image serves only as
    // the source of the blit.
    PixelImage source(view.GetWidth(), view.GetHeight(), view.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    PixelImage::BlitFrom(view, source, 0);
}

// Runs its checks in a fixed order, clips the rectangle, then lets the device write straight into
// mip 0.
void Texture2D::ReadPixels(int imageIndex, int left, int bottom, int width, int height, int destX, int destY, bool flip,
                           bool rebuildMipMaps)
{
    const int dataWidth = GetDataWidth(), dataHeight = GetDataHeight();
    if (destX < 0 || destY < 0 || destX >= dataWidth || destY >= dataHeight)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    // A side of 0 is let through and ends at the clipped-size test below, without an error.
    if (width < 0 || height < 0)
    {
        ErrorStringObject(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height", GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // Logs but does not return, so a later check can add a second message to the same call.
    if (!device.IsInsideFrame() && device.GetActiveRenderTexture() == nullptr)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        core::string message;
        FormatString(message, "ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex, m_ImageCount - 1);
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // On these two GL ES renderers Alpha8 is accepted as well as RGB24 and ARGB32.
    const bool alphaAllowed = renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES30;
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 && !(alphaAllowed && m_TextureFormat == kTexFormatAlpha8))
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    PixelImage view;
    if (!ExtractImage(view, imageIndex, 0))
    {
        ErrorStringObject(kTexture2DNoImageReference, GetInstanceID());
        return;
    }
    const CameraRegistry* registry = GetCameraRegistryPtr();
    // With no render texture active the source is the back buffer, so the registry's offset is
    // added. This must come before the clipping, which tests the shifted left and bottom.
    if (device.GetActiveRenderTexture() == nullptr && registry != nullptr)
    {
        left += registry->GetBackBufferOffsetX();
        bottom += registry->GetBackBufferOffsetY();
    }
    // Columns left of the source are cut first, then those beyond the texture. Width 8 at left -3
    // leaves 5, and destX 6 in a texture 8 wide leaves 2.
    int copiedWidth = left < 0 ? width + left : width;
    if (destX + copiedWidth > dataWidth)
        copiedWidth = dataWidth - destX;
    int copiedHeight = bottom < 0 ? height + bottom : height;
    if (destY + copiedHeight > dataHeight)
        copiedHeight = dataHeight - destY;
    // Returns before the mip rebuild too, as mip 0 has not changed.
    if (copiedWidth <= 0 || copiedHeight <= 0)
        return;
    // Describes the view's own memory, so the readback needs no copy afterwards.
    ImageReference reference(view.GetWidth(), view.GetHeight(), view.GetRowBytes(), view.GetFormat(), view.GetData());
    device.ReadbackImage(reference, left > 0 ? left : 0, bottom > 0 ? bottom : 0, copiedWidth, copiedHeight, destX, destY);
    // Turns over just the rectangle that was read; rows outside the clipped size keep their place.
    if (flip)
        PixelImage::FlipVertical(PixelImage::SubImage(view, destX, destY, copiedWidth, copiedHeight));
    // Comes last so that the smaller mips are made from the flipped texels.
    if (rebuildMipMaps && HasMipMap())
        RebuildMipMap();
}

namespace
{
    // Shared by both encoders: kind 0 is PNG and kind 1 is JPG, and quality matters to JPG alone.
    // Mip 0 of image 0 is what gets written.
    bool Texture2DEncode(const Texture2D& texture, dynamic_array<uint8_t>& out, int kind, int quality)
    {
        // Tested ahead of the view, which also fails for compressed formats and would lead to the
        // less exact message.
        if (IsCompressedTextureFormat(texture.GetTextureFormat()))
        {
            ErrorStringObject(kTexture2DUnsupportedFormat, texture.GetInstanceID());
            return false;
        }
        PixelImage view;
        if (!texture.ExtractImage(view, 0, 0))
        {
            ErrorStringObject(kTexture2DNoImageReference, texture.GetInstanceID());
            return false;
        }
        // The view of an empty texture is one pixel of nothing: no image to write.
        const bool empty = texture.GetDataWidth() <= 0 || texture.GetDataHeight() <= 0;
        // An empty texture stops here before an encoder runs, so out is untouched and the failure
        // is logged below.
        const bool encoded = !empty && (kind == 0 ? EncodeImageToPNG(view, out) : kind == 1 && EncodeImageToJPG(view, out, quality));
        if (!encoded)
        {
            core::string message;
            FormatString(message, "Failed to encode to %s", kind == 0 ? "PNG" : "JPG");
            ErrorStringObject(message, texture.GetInstanceID());
        }
        return encoded;
    }
}

// The 0 for quality is a filler that the PNG branch does not read.
bool Texture2D::EncodeToPNG(dynamic_array<uint8_t>& out) const
{
    return Texture2DEncode(*this, out, 0, 0);
}

bool Texture2D::EncodeToJPG(dynamic_array<uint8_t>& out, int quality) const
{
    return Texture2DEncode(*this, out, 1, quality);
}
