// Whether Box2D's convex polygon construction accepts a point list, decided beforehand so that
// a degenerate shape sets a collider's error state instead of reaching Box2D's assertions.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class ContourTessellator;

enum
{
    kMaxPolygon2DVertices = 8
};

// 3 to 8 points that, welded at Box2D's distance, have a convex hull of 3 to 8 points, edges of
// non-zero length and a positive finite area.
bool IsValidConvexPolygon2D(const Vector2f* points, int count);

struct ConvexPolygon2D
{
    Vector2f points[kMaxPolygon2DVertices];
    int count;
};

// Convex pieces of 3 to 8 points covering the regions inside an odd number of the contours: the
// tessellator's triangles, merged with their neighbours while the union stays convex and within 8
// points, each welded at Box2D's linear slop and checked with IsValidConvexPolygon2D. Pieces the
// check refuses are left out and counted in `dropped`. False when the tessellator fails.
bool DecomposeContours2D(const ContourTessellator& contours, dynamic_array<ConvexPolygon2D>& pieces, int& dropped);
