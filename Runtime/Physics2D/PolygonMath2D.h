// Whether Box2D's convex polygon construction accepts a point list, decided beforehand so that
// a degenerate shape sets a collider's error state instead of reaching Box2D's assertions.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

enum
{
    kMaxPolygon2DVertices = 8
};

// 3 to 8 points that, welded at Box2D's distance, have a convex hull of 3 to 8 points, edges of
// non-zero length and a positive finite area.
bool IsValidConvexPolygon2D(const Vector2f* points, int count);
