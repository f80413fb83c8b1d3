// Animates the material in one slot of a renderer: object-reference curves named
// "m_Materials.Array.data[" + the slot + "]". One process-wide instance, registered as custom
// binding 21 of class 25 when the renderer class starts.
#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

// BindValue makes the bound curve's target word the slot; its value kind is the material class.
class RendererAnimationBinding final : public IAnimationBinding
{
public:
    DUROZ_DECLARE_ANIMATION_BINDING()
};

enum
{
    kRendererMaterialSlotCustomBindingIndex = 21
};

// Both renderer bindings (this one and the material-property one) start and end together.
void RegisterRendererAnimationBindings();
void ReleaseRendererAnimationBindings();
