// The textures the engine makes from code at start-up (white, black, red, grey, ramps, a flat
// normal map, the light attenuation ramp, the halo falloff, a dither mask and a random-rotation
// texture), the device's built-in texture slots they fill, and the per-dimension default
// textures that shader properties fall back to.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;
class Texture3D;
class Cubemap;
struct Vector3f;

// Pixels are visited rows bottom to top, left to right; for AlphaLum16 the pointer addresses a
// 16-bit value.
using BuiltinTexture2DFill = void (*)(void* pixel, int x, int y, int width, int height);
using BuiltinTexture3DFill = void (*)(void* pixel, int x, int y, int z, int width, int height, int depth);
// direction: the face's fixed axis value in one component, the other two running across the face.
using BuiltinCubemapFill = void (*)(void* pixel, const Vector3f& direction);

// Made from code (hide flags 13, anisotropy 0), filled, uploaded; null when the size or format
// is refused.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinTexture2DFill fill, bool mipMaps);
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinTexture3DFill fill);
Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinCubemapFill fill);

// Once per process until CleanupBuiltinTextures: makes every built-in texture and fills the
// current device's built-in texture slots.
void InitBuiltinTextures();
// Destroys them and empties the default texture table; the next InitBuiltinTextures makes them
// again, the random rotation from the generator's first state.
void CleanupBuiltinTextures();

// Null before InitBuiltinTextures and once a texture is gone.
Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
// "_LightTextureB0".
Texture2D* GetAttenuationTexture();
// The default "_HaloFalloff".
Texture2D* GetHaloFalloffTexture();
TextureID GetBlackTextureID();
// By texture dimension code; 0 outside 0 to 5 and where no texture exists.
TextureID GetDefaultTextureID(int dimension);
