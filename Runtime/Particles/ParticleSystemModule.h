// The base of the particle system's sixteen modules, and what the modules share: the
// per-particle random values, a particle's normalised age, the matrix from a module's space
// into the simulation's and the mapping of a speed range onto 0..1.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/XorShiftRandom.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault)
        : enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() {}

    bool enabled;

    // Every module block starts with "enabled" and alignment to 4.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }
};

// The first Next of a generator seeded with seed + salt, without the generator.
inline uint32_t ParticleRandomWord(uint32_t seed, uint32_t salt)
{
    const uint32_t x = seed + salt;
    const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t t = x ^ (x << 11);
    return w ^ (w >> 19) ^ t ^ (t >> 8);
}

// The first NextFloat01 of a generator seeded with seed + salt.
inline float ParticleRandom01(uint32_t seed, uint32_t salt)
{
    return float(ParticleRandomWord(seed, salt) & 0x7FFFFFu) * kXorShiftUnitScale;
}

// Bits 15 to 22 of that first word: the random byte of the colour modules.
inline uint32_t ParticleRandomByte(uint32_t seed, uint32_t salt)
{
    return (ParticleRandomWord(seed, salt) >> 15) & 0xFFu;
}

// Draws 1 to 3 of a salt: the first three NextFloat01 of a generator seeded with seed + salt.
struct ParticleRandom3
{
    float r[3];
    // Zeros, for loops that need no random values.
    ParticleRandom3()
        : r{ 0.0f, 0.0f, 0.0f } {}
    ParticleRandom3(uint32_t seed, uint32_t salt)
    {
        XorShiftRandom random(seed + salt);
        r[0] = random.NextFloat01();
        r[1] = random.NextFloat01();
        r[2] = random.NextFloat01();
    }
};

// (startLifetime - lifetime) / startLifetime.
inline float NormalizedParticleAge(float lifetime, float startLifetime)
{
    return (startLifetime - lifetime) / startLifetime;
}

// The seed a randomSeed of 0 stands for: the next value of a process-wide counter, first 1.
uint32_t NextParticleSeed(uint32_t randomSeed);

// The salt of the start speed.
const uint32_t kStartSpeedSalt = 0x96AA4DE3u;

// From a module's space into the simulation's. With exactly one of the two in local space: out
// is localToWorld (the module's) or its inverse (the system's) and the result true; otherwise
// the identity and false.
bool GetTransformationMatrix(Matrix4x4f& out, bool moduleInLocalSpace, bool systemInLocalSpace, const Matrix4x4f& localToWorld);
// The same with the inverse beside it.
bool GetTransformationMatrices(Matrix4x4f& out, Matrix4x4f& outInverse, bool moduleInLocalSpace, bool systemInLocalSpace,
                               const Matrix4x4f& localToWorld);

// Maps speeds of range.x .. range.y onto 0 .. 1: speed x scale + offset.
struct SpeedRangeMapping
{
    float scale;
    float offset;
};
inline SpeedRangeMapping GetSpeedRangeScaleOffset(const Vector2f& range)
{
    const float scale = 1.0f / (range.y - range.x);
    return SpeedRangeMapping{ scale, -range.x * scale };
}

// Into 0..1; a negative or undefined value gives 0.
inline float ClampUnit(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}
