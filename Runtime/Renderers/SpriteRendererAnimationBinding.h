// Lets clips swap the sprite of a sprite renderer: object-reference curves named "m_Sprite".
// One process-wide instance, registered as custom binding 23 of class 212 when the sprite
// renderer's class starts.
#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    DUROZ_DECLARE_ANIMATION_BINDING()
};

enum
{
    kSpriteRendererCustomBindingIndex = 23
};

void RegisterSpriteRendererAnimationBinding();
// The cache is left as it is.
void ReleaseSpriteRendererAnimationBinding();
