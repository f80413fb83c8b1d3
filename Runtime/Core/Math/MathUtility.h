// Scalar helpers shared by the math types.
#pragma once

#include <cmath>
#include <cstdint>

const float kPI = 3.14159265358979323846f;
const float kDeg2Rad = kPI / 180.0f;
const float kRad2Deg = 180.0f / kPI;
const float kEpsilon = 0.00001f;

inline float Deg2Rad(float degrees) { return degrees * kDeg2Rad; }
inline float Rad2Deg(float radians) { return radians * kRad2Deg; }

inline float Sqr(float v) { return v * v; }
inline float Abs(float v) { return std::fabs(v); }
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float from, float to, float t) { return from + (to - from) * t; }
// std::fmin and std::fmax as the library answers them, without its call for ordered values
// (equal values give b); only a NaN goes to the library.
inline float FloatMin(float a, float b) { return a < b ? a : (b <= a ? b : std::fmin(a, b)); }
inline float FloatMax(float a, float b) { return a > b ? a : (b >= a ? b : std::fmax(a, b)); }
inline bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// NaN and values out of range would be undefined in a plain conversion: NaN is 0, the rest
// saturates.
inline int32_t SaturateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= (double)INT32_MAX)
        return INT32_MAX;
    if (value <= (double)INT32_MIN)
        return INT32_MIN;
    return (int32_t)value;
}

inline bool CompareApproximately(float a, float b, float epsilon = kEpsilon)
{
    return std::fabs(a - b) < epsilon;
}
