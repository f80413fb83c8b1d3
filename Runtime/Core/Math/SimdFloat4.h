// Four float lanes, one matrix column per value; the stand-in for the vector unit's registers.
#pragma once

#include <cstring>

typedef float float4 __attribute__((vector_size(16)));

// Loads and stores go through memcpy: callers' data is only 4-byte aligned in general.
inline float4 LoadFloat4(const float* p)
{
    float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void StoreFloat4(float* p, float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}

// Writes lanes 0 to 2 only.
inline void StoreFloat3(float* p, float4 v)
{
    std::memcpy(p, &v, sizeof(float) * 3);
}

inline float4 SplatFloat4(float s)
{
    return float4{ s, s, s, s };
}

struct Float4Columns
{
    float4 c0, c1, c2, c3;
};

inline Float4Columns LoadColumns(const float* m)
{
    return Float4Columns{ LoadFloat4(m), LoadFloat4(m + 4), LoadFloat4(m + 8), LoadFloat4(m + 12) };
}
