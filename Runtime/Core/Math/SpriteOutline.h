// Polygon outlines that hug a sprite's opaque pixels, and their triangulation.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"

// Pixel units, origin at the image's first pixel corner.
struct OutlinePoint
{
    float x, y;
    float normalX, normalY;
    int32_t convexity; // +1 or -1
    float error;       // accumulated from removed neighbours
    float cost;        // -1: not removable
    float push;        // how far removing this vertex pushes its neighbours
};

enum OutlineSign
{
    kOutlineOuter = '+',
    kOutlineHole = '-'
};

enum OutlineSimplificationMode
{
    kOutlineFarthestPointRefinement = 0,
    kOutlineVertexRemoval = 1
};

struct OutlinePath
{
    using Points = std::vector<OutlinePoint, stl_allocator<OutlinePoint, kMemSprites>>;

    Points points;
    int32_t width, height;        // of the image
    int32_t sign;                 // kOutlineOuter or kOutlineHole
    float area;                   // of the traced boundary, absolute
    float minX, minY, maxX, maxY; // clamped to the image
    Points backup;                // the points as first built, for simplifying again
    std::vector<int32_t, stl_allocator<int32_t, kMemSprites>> workList;
};

using OutlinePaths = std::vector<OutlinePath, stl_allocator<OutlinePath, kMemSprites>>;

// pixels: width x height RGBA bytes. detail 0..1, or negative for automatic detail; a pixel
// counts when its alpha is greater than alphaTolerance; extrude grows the opaque area by that
// many pixels (city-block); mode kOutlineVertexRemoval or any other number for farthest-point
// refinement. All output coordinates are whole numbers.
void GenerateSpriteOutline(OutlinePaths& paths, const uint8_t* pixels, int width, int height, float detail,
                           uint8_t alphaTolerance, bool keepHoles, int extrude, float offset, int mode);

// Nonzero winding over all paths. False (and nothing out) when the tessellator fails.
bool TriangulateOutline(const OutlinePaths& paths, dynamic_array<Vector2f>& vertices, dynamic_array<uint32_t>& indices);

// False when there are no paths.
bool GetOutlineRect(const OutlinePaths& paths, float& x, float& y, float& width, float& height);

void RemoveNearlyCollinearPoints(OutlinePath::Points& points);
