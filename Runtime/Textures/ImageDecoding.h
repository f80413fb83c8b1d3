// PNG and JPEG bytes into a texture's mip-0 image (rows flipped from file order to texture
// order). Each loader sizes the texture itself and fails without touching more than that when
// the bytes are not its format or the texture cannot take the image.
#pragma once

#include <cstddef>
#include <cstdint>

class Texture2D;

// As RGB24.
bool LoadJPGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);
// As ARGB32.
bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);
