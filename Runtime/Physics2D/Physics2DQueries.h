// What the 2D physics queries answer: hit records of casts and ray intersections. The record has
// the field order of the scripting API's value type, so hits are copied element by element.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

class Collider2D;

struct RaycastHit2D
{
    // Ray and line casts: the hit point; shape casts: where the cast shape was at the impact.
    Vector2f centroid;
    Vector2f point;
    // From the hit collider towards the caster.
    Vector2f normal;
    // From the start of the cast to the point; 0 at fraction 0.
    float distance;
    // 0 to 1 along the cast; the distance along it for unlimited casts.
    float fraction;
    Collider2D* collider;
};
