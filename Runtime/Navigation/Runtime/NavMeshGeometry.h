// Small vector routines of the navigation runtime, on float[3] as the tile data stores them.
#pragma once

#include <cmath>

inline void navCopy(float* out, const float* a) { out[0] = a[0]; out[1] = a[1]; out[2] = a[2]; }
inline bool navFinite3(const float* a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }
inline void navSet(float* out, float x, float y, float z) { out[0] = x; out[1] = y; out[2] = z; }
inline void navSub(float* out, const float* a, const float* b) { out[0] = a[0] - b[0]; out[1] = a[1] - b[1]; out[2] = a[2] - b[2]; }
inline void navAdd(float* out, const float* a, const float* b) { out[0] = a[0] + b[0]; out[1] = a[1] + b[1]; out[2] = a[2] + b[2]; }
inline float navDot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float navDistanceSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float navDistanceSqr2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

// The point of triangle a, b, c nearest to p in three dimensions.
void navClosestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c);
