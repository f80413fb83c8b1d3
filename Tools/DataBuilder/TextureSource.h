// A texture's pixels from a PNG or JPEG file. Decoding refuses a claimed size that the file's
// bytes cannot hold before anything of that size is allocated; the texture's format and mip
// chain come from the engine's own converter and mip code, DXT blocks from libsquish.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

// RGBA, 8 bits a channel, the bottom row first as textures store it.
struct DecodedImage
{
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
};

namespace TextureSource
{
    // The format code of a format name ("RGBA32", "DXT5", ...); -1 for a name no format has.
    int FormatFromName(const std::string& name);
    // The formats the builder writes: RGBA32, RGB24, RGB565, ARGB4444, Alpha8, DXT1, DXT5.
    bool CanEncode(int format);
    std::string EncodableFormatNames();

    // Throws ContentError at jsonPath; messages name the file as shown.
    void Decode(const std::string& path, const std::string& shown, const std::string& jsonPath, DecodedImage& image);
    // Format -1 takes RGBA32 for an image with alpha, else RGB24. Alpha8 keeps the alpha channel.
    void Fill(Texture2D& texture, const DecodedImage& image, int format, bool mipMap, const std::string& jsonPath);
}
