/*
 * Decodes one compressed texture level to 32-bit RGBA, with squish for the DXT formats and the
 * native decoder for the others. Arguments are checked once on entry, before either path is
 * chosen.
 */
#include "Runtime/Textures/Image/DecompressTexture.h"

#include <cstddef>
#include <squish.h>
#include "Runtime/Textures/Image/TextureFormat.h"

bool DecompressTextureImage(int format, int width, int height, const uint8_t* source, int destinationWidth, int destinationHeight,
                            uint8_t* destination)
{
    // The destination may be larger than the level but not smaller: a 2 x 2 level fits a 4 x 4
    // destination, while an 8 x 8 level is refused.
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationWidth < width || destinationHeight < height)
        return false;
    int flags;
    switch (format)
    {
        case kTexFormatDXT1: flags = squish::kDxt1; break;
        case kTexFormatDXT3: flags = squish::kDxt3; break;
        case kTexFormatDXT5: flags = squish::kDxt5; break;
        default:
            return DecompressNativeTextureFormatWithMipLevel(format, width, height, 0, source, destinationWidth, destinationHeight, destination);
    }
    // Only the level's own pixels are written; rows are destinationWidth pixels apart.
    squish::DecompressImage(destination, width, height, destinationWidth * 4, source, flags);
    return true;
}

bool DecompressNativeTextureFormatWithMipLevel(int format, int width, int height, int, const uint8_t* source, int destinationWidth,
                                               int destinationHeight, uint8_t* destination)
{
    // The mip level is ignored, since width and height already describe the level.
    return DecompressNativeTextureFormat(format, width, height, source, destinationWidth, destinationHeight, destination);
}
