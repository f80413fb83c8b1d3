// What a draw needs of the level's lightmaps, and whether a pass runs under the current quality
// level.
#pragma once

#include "Runtime/Core/Math/Vector4f.h"

class LightmapSettings;
namespace Duroz
{
    class Material;
}

// The lightmap keywords and, when the index names a lightmap with a texture, its textures and
// scale-offset (with fixedFunction also the texture matrix). True when a lightmap was bound.
bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& scaleOffset, bool fixedFunction);

// The pass of the material's shader (its active sub-shader) asks for no option the quality
// level lacks.
bool PassOptionsAvailable(int passIndex, const Duroz::Material* material);
// The options the current quality level offers (bit 0: soft vegetation).
unsigned GetAvailablePassOptions();
