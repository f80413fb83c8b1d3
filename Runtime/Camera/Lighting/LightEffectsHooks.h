// What lights need of the halo and flare managers, filled by those managers at start-up. An
// empty table hands out no handles, so lights then hold neither halos nor flares.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"

struct LightEffectsHooks
{
    // A new halo handle; 0 when none can be made.
    int (*addHalo)();
    void (*setHalo)(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);
    void (*deleteHalo)(int handle);
    // A new flare handle; -1 when none can be made.
    int (*addFlare)();
    void (*setFlareData)(int handle, int flareInstanceID, const Vector3f& position, bool infinite, float brightness,
                         const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers);
    void (*removeFlare)(int handle);
};

LightEffectsHooks& GetLightEffectsHooks();
