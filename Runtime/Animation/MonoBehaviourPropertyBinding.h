// Lets animation curves drive a behaviour's enabled flag: the attribute "m_Enabled" on a float
// curve, read as 1 or 0 and written as on for any value away from 0. One process-wide
// instance serves every behaviour.
#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

// Binds every behaviour, as a bool; it has no serialized-path conversions.
class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    DUROZ_DECLARE_ANIMATION_BINDING()
};

enum
{
    kMonoBehaviourCustomBindingIndex = 24
};

// The one instance, registered for the script behaviour's class with the process-wide cache when
// the cache starts; released with it.
void RegisterMonoBehaviourPropertyBinding();
void ReleaseMonoBehaviourPropertyBinding();
