// The base of the particle system's sixteen modules, the per-particle random value, and the
// modules that have no settings of their own yet: they exist, disabled, in the system's order.
#pragma once

#include <cstdint>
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

// The first NextFloat01 of a generator seeded with seed + salt, without the generator.
inline float ParticleRandom01(uint32_t seed, uint32_t salt)
{
    const uint32_t x = seed + salt;
    const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t t = x ^ (x << 11);
    return float((w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu) * kXorShiftUnitScale;
}

// The seed a randomSeed of 0 stands for: the next value of a process-wide counter, first 1.
uint32_t NextParticleSeed(uint32_t randomSeed);

// The salt of the start speed.
const uint32_t kStartSpeedSalt = 0x96AA4DE3u;

#define DUROZ_SETTINGLESS_PARTICLE_MODULE(Name)          \
    class Name : public ParticleSystemModule             \
    {                                                    \
    public:                                              \
        Name()                                           \
            : ParticleSystemModule(false) {}             \
    };

DUROZ_SETTINGLESS_PARTICLE_MODULE(SizeModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(RotationModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(ColorModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(VelocityModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(ForceModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(ExternalForcesModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(ClampVelocityModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(SizeBySpeedModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(RotationBySpeedModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(ColorBySpeedModule)
DUROZ_SETTINGLESS_PARTICLE_MODULE(SubModule)

#undef DUROZ_SETTINGLESS_PARTICLE_MODULE
