// Triangle strips to triangle lists: every window of three consecutive indices is a triangle
// unless two of its indices are equal (such windows join strips); odd windows have their
// first two indices swapped so that every triangle keeps the strip's front-face winding.
// Triangle lists to one strip are TrianglesToStrip of the stripifier.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

// Windows whose three indices are pairwise different; fewer than three indices give 0.
int CountTrianglesInStrip(const uint16_t* strip, uint32_t count);
int CountTrianglesInStrip(const uint32_t* strip, uint32_t count);
// Appends the strip's triangles after what the output holds.
void AppendStripTriangles(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& out);
void AppendStripTriangles32(const uint32_t* strip, uint32_t count, dynamic_array<uint32_t>& out);
// Into a buffer the caller sized with CountTrianglesInStrip (3 indices per triangle).
void StripToTriangles(const uint16_t* strip, uint32_t count, uint16_t* out);
