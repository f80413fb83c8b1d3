// Triangles covering the regions that closed 2D contours enclose, through libGLU's tessellator.
// Self-intersections get new vertices at the crossings. No GL context is needed.
#pragma once

#include <cstddef>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

enum ContourWinding
{
    // Inside an odd number of contours: a contour inside another cuts a hole.
    kContourWindingOdd,
    kContourWindingNonZero
};

class ContourTessellator
{
public:
    ContourTessellator();

    // The last point connects to the first.
    void AddContour(const Vector2f* points, size_t count);
    size_t GetContourCount() const { return m_ContourEnds.size(); }

    // Three corners per triangle, counter-clockwise about +z as the tessellator emits them. False
    // (and nothing out) when the tessellator fails.
    bool Tessellate(ContourWinding winding, dynamic_array<Vector2f>& corners) const;

private:
    dynamic_array<Vector2f> m_Points;
    dynamic_array<size_t> m_ContourEnds;
};
