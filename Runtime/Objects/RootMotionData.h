// What an animator moved its game object by this frame: the argument of
// "OnAnimatorMoveBuiltin". The first component that applies it marks it consumed.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation = Quaternionf::identity;
    // 1 keeps the body's own vertical motion (gravity), 0 takes the animation's.
    float gravityWeight = 0.0f;
    uint8_t didApply = 0;
};
