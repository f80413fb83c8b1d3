// The xorshift-128 generator of the particle code and the random-rotation texture. Seeding
// spreads one word over the four with the multiplier 1812433253, so seed 0 gives the state
// (0, 1, 0x6C078966, 0x714ACB3F).
#pragma once

#include <cstdint>

// 1 / 8388607 rounded up (bits 0x34000001): 0x7FFFFF scales to exactly 1.0.
constexpr float kXorShiftUnitScale = 0x1.000002p-23f;

struct XorShiftRandom
{
    uint32_t x, y, z, w;

    explicit XorShiftRandom(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits over 0..1, both ends included.
    float NextFloat01() { return float(Next() & 0x7FFFFFu) * kXorShiftUnitScale; }
};
