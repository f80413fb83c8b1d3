#include "Runtime/Textures/ImageDecoding.h"

#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // 8 x 8 RGB24, row 0 first: a red question mark on white when row 0 is shown at the bottom.
    const char* const kImageDecodingPlaceholderRows[8] = {
        "...RR...", "...RR...", "........", "...RR...", "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR..",
    };

    // The texture's mip-0 image when it is exactly the decoded size and format.
    bool ImageDecodingDestination(Texture2D& texture, int width, int height, int format, PixelImage& view)
    {
        // A texture whose copy was dropped after upload gets a fresh one to decode into.
        if (texture.GetDataWidth() != width || texture.GetDataHeight() != height || texture.GetTextureFormat() != format ||
            texture.GetImageCount() < 1 || texture.GetRawImageData() == nullptr)
        {
            const int flags = texture.HasMipMap() ? Texture2D::kMipmapMask : 0;
            if (!texture.InitTexture(width, height, format, flags, 1))
                return false;
        }
        return texture.ExtractImage(view, 0, 0) && view.GetWidth() == width && view.GetHeight() == height && view.GetFormat() == format;
    }

    bool ImageDecodingIntoTexture(void* context, int width, int height, int format, PixelImage& view)
    {
        return ImageDecodingDestination(*static_cast<Texture2D*>(context), width, height, format, view);
    }
}

bool LoadJPGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size)
{
    return DecodeJPGImage(data, size, &ImageDecodingIntoTexture, &texture);
}

bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size)
{
    return DecodePNGImage(data, size, &ImageDecodingIntoTexture, &texture);
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, bool, bool makeNonReadable)
{
    // No device of this platform compresses loaded images: the request never applies. The
    // format is told by its signature; bytes of neither would only be refused by both decoders.
    const bool decoded = HasPNGSignature(data, size) ? LoadPNGIntoTexture(*this, data, size)
                                                     : HasJPEGSignature(data, size) && LoadJPGIntoTexture(*this, data, size);
    if (!decoded)
    {
        if (!InitTexture(8, 8, kTexFormatRGB24, 0, 1))
            return false;
        uint8_t* pixel = m_ImageData;
        for (const char* row : kImageDecodingPlaceholderRows)
        {
            for (int x = 0; x < 8; ++x, pixel += 3)
            {
                const bool red = row[x] == 'R';
                pixel[0] = 255;
                pixel[1] = red ? 0 : 255;
                pixel[2] = red ? 0 : 255;
            }
        }
    }
    if (makeNonReadable)
    {
        m_IsReadable = false;
        m_Unreloadable = true;
    }
    UpdateImageData();
    return true;
}
