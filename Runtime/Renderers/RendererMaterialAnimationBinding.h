// Animates one material property of a renderer, or one component of a vector or colour
// property, through the renderer's own property block: float curves named "material." + the
// property name, optionally "." + one of r, g, b, a, x, y, z, w. One process-wide instance,
// registered as custom binding 22 of class 25 with the renderer's other binding.
#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

// The attribute code: bits 0-27 the property name's 28-bit hash (after BindValue the target
// word holds the property's name index there instead), bits 28-29 the component, bit 30 a
// colour component, bit 31 a float property.
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    DUROZ_DECLARE_ANIMATION_BINDING()
};

enum
{
    kRendererMaterialPropertyCustomBindingIndex = 22
};
