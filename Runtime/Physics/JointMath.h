// Unit conversions between joint settings and the kit: degrees to radians with pi as a float,
// and break limits without infinity; the stored vectors' meta flag.
#pragma once

#include <cmath>

// The meta flag of every stored vector and quaternion node.
const int kJointVectorMeta = 0x200000;

inline float DegreesToKit(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

inline float KitToDegrees(float radians)
{
    return radians * 0.5f / 3.1415927f * 360.0f;
}

// The kit never sees an infinite break limit.
inline float KitLimit(float limit)
{
    return std::isinf(limit) && limit > 0.0f ? 3.4028235e38f : limit;
}
