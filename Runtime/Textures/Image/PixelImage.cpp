/*
 * Describes uncompressed pixel memory and hands the actual pixel work to the PixelBuffer
 * functions. PixelImage is a view on memory held elsewhere; PixelImageBuffer adds allocation and
 * release to the same fields. Each operation checks validity first and does nothing on an invalid
 * image, then converts the view through ToPixelBuffer, which looks up the channel layout of its
 * format. A null data pointer marks a refused shape or format, so size fields alone do not show
 * that there are pixels.
 */
#include "Runtime/Textures/Image/PixelImage.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"

// The masks apply to the texel read as a little-endian number, so red at 0x000000FF in RGBA32 is
// the first byte in memory. A format not listed gets an all-zero descriptor.
PixelFormat GetPixelFormatDescriptor(int format)
{
    PixelFormat f;
    std::memset(&f, 0, sizeof(f));
    switch (format)
    {
        case kTexFormatAlpha8:
            // Written directly: single channel, no intensity, alpha in all eight bits.
            f.words[0] = 8 | kPixelFormatInteger | kPixelFormatSingleChannel;
            f.words[4] = 0xFF;
            break;
        case kTexFormatARGB4444: InitPixelFormat(f, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger); break;
        case kTexFormatRGB24: InitPixelFormat(f, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelFormatInteger); break;
        case kTexFormatRGBA32: InitPixelFormat(f, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000u, kPixelFormatInteger); break;
        case kTexFormatARGB32: InitPixelFormat(f, 32, 0x0000FF00, 0x00FF0000, 0xFF000000u, 0x000000FF, kPixelFormatInteger); break;
        case kTexFormatARGBFloat: InitPixelFormat(f, 128, 0, 0, 0, 0, kPixelFormatFloat); break;
        case kTexFormatRGB565: InitPixelFormat(f, 16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger); break;
        case kTexFormatBGR24: InitPixelFormat(f, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelFormatInteger); break;
        case kTexFormatRGBA4444: InitPixelFormat(f, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelFormatInteger); break;
        case kTexFormatBGRA32: InitPixelFormat(f, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000u, kPixelFormatInteger); break;
        default: break;
    }
    return f;
}

// The range test depends on the order of the enum values: a format inserted between Alpha8 and
// BGR24 would be accepted here without having a descriptor.
bool PixelImage::IsValidFormat(int format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) || format == kTexFormatRGBA4444 || format == kTexFormatBGRA32;
}

// Keeps the given pointer without copying the pixels. A refused image still reports the size and
// format it was given; just its data pointer is cleared.
PixelImage::PixelImage(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format)
    , m_Width(width)
    , m_Height(height)
    , m_RowBytes(rowBytes)
    , m_Data((uint8_t*)data)
{
    if (data == nullptr || width <= 0 || height <= 0 || !IsValidFormat(format))
        m_Data = nullptr;
}

PixelBuffer PixelImage::ToPixelBuffer() const
{
    PixelBuffer b;
    InitPixelBuffer(b, m_Width, m_Height, m_RowBytes, GetPixelFormatDescriptor(m_Format), m_Data);
    return b;
}

// The view shares the source's memory and row stride, and is cut to the source's edges: on a width
// of 8, x = 6 with width 4 leaves 2 columns. The corner is clamped before the size is worked out,
// so a negative x moves to 0 and the requested width counts from there.
PixelImage PixelImage::SubImage(const PixelImage& source, int x, int y, int width, int height)
{
    PixelImage view;
    view.m_Format = source.m_Format;
    if (!source.IsValid())
        return view;
    x = x < 0 ? 0 : (x > source.m_Width ? source.m_Width : x);
    y = y < 0 ? 0 : (y > source.m_Height ? source.m_Height : y);
    int w = (x + width < source.m_Width ? x + width : source.m_Width) - x;
    int h = (y + height < source.m_Height ? y + height : source.m_Height) - y;
    view.m_Width = w > 0 ? w : 0;
    view.m_Height = h > 0 ? h : 0;
    view.m_RowBytes = source.m_RowBytes;
    // Widening to intptr_t comes before the multiplication, so large offsets do not overflow int.
    view.m_Data = source.m_Data + (intptr_t)x * GetBytesFromTextureFormat(source.m_Format) + (intptr_t)y * source.m_RowBytes;
    return view;
}

void PixelImage::BlitFrom(const PixelImage& destination, const PixelImage& source, int filter)
{
    if (!destination.IsValid() || !source.IsValid())
        return;
    BlitPixelBuffer(destination.ToPixelBuffer(), source.ToPixelBuffer(), filter);
}

void PixelImage::BlitAt(const PixelImage& destination, int x, int y, const PixelImage& source)
{
    if (!destination.IsValid() || !source.IsValid())
        return;
    PastePixelBuffer(destination.ToPixelBuffer(), x, y, source.ToPixelBuffer());
}

void PixelImage::Clear(const PixelImage& image, ColorRGBA32 color, uint32_t channelMask)
{
    if (!image.IsValid())
        return;
    // The fill colour is packed as 0xAARRGGBB whatever the image's own format is.
    const uint32_t argb = ((uint32_t)color.a << 24) | ((uint32_t)color.r << 16) | ((uint32_t)color.g << 8) | color.b;
    FillPixelBuffer(image.ToPixelBuffer(), argb, channelMask);
}

void PixelImage::FlipVertical(const PixelImage& image)
{
    if (!image.IsValid())
        return;
    FlipPixelBufferVertically(image.ToPixelBuffer());
}

PixelImageBuffer::PixelImageBuffer(int width, int height, int format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    // Rows are tightly packed. The size and format fields must all be set before Allocate, which
    // reads them.
    m_RowBytes = width * GetBytesFromTextureFormat(format);
    Allocate();
}

PixelImageBuffer::~PixelImageBuffer() { Release(); }

void PixelImageBuffer::Allocate()
{
    m_Data = nullptr;
    // Leaves the pointer null for a refused format or an empty size. The 16 bytes beyond the last
    // row are extra room that no row count includes.
    if (IsValidFormat(m_Format) && m_Width > 0 && m_Height > 0)
        m_Data = (uint8_t*)DUROZ_MALLOC_ALIGNED(kMemNewDelete, (size_t)m_Height * m_RowBytes + 16, 16);
}

void PixelImageBuffer::Release()
{
    if (m_Data != nullptr)
        DUROZ_FREE(kMemNewDelete, m_Data);
    // Clearing the pointer makes a second Release do nothing.
    m_Data = nullptr;
}

// Changes the shape without converting or keeping the picture. With exactSize the block is reused
// if the byte counts are equal, otherwise also if it is larger than needed: 4 x 4 RGBA32 counts 64
// + 4 = 68 bytes, which covers the 20 of a 2 x 2. The old count comes from the current shape, so
// it has to be taken before the fields change.
void PixelImageBuffer::Reformat(int width, int height, int format, bool exactSize)
{
    const size_t oldBytes = (size_t)m_Height * m_RowBytes + GetBytesFromTextureFormat(m_Format);
    const int rowBytes = width * GetBytesFromTextureFormat(format);
    const size_t newBytes = (size_t)height * rowBytes + GetBytesFromTextureFormat(format);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = rowBytes;
    const bool reuse = m_Data != nullptr && (exactSize ? oldBytes == newBytes : oldBytes >= newBytes) && IsValidFormat(format) &&
        width > 0 && height > 0;
    if (reuse)
        return;
    // Release must come first, as Allocate overwrites the pointer without freeing it.
    Release();
    Allocate();
}

void PixelImageBuffer::ResizeFrom(const PixelImage& source, int width, int height, int format, int filter)
{
    // Scaling goes into a separate buffer because the source may be this very object; its pixels
    // are freed only after the blit.
    PixelImageBuffer resized(width, height, format);
    PixelImage::BlitFrom(resized, source, filter);
    Release();
    m_Width = resized.m_Width;
    m_Height = resized.m_Height;
    m_Format = resized.m_Format;
    m_RowBytes = resized.m_RowBytes;
    m_Data = resized.m_Data;
    // The memory now belongs to this object, so the temporary's destructor must find nothing to
    // free.
    resized.m_Data = nullptr;
}

void PixelImageBuffer::Resize(int width, int height, int format, int filter)
{
    if (width != m_Width || height != m_Height || format != m_Format)
        ResizeFrom(*this, width, height, format, filter);
}
