#include "Runtime/Particles/ParticleSystemModule.h"

namespace
{
    // Main thread only: reseeds happen on awake and in Simulate.
    uint32_t gParticleSeedCounter = 0;
}

uint32_t NextParticleSeed(uint32_t randomSeed)
{
    if (randomSeed != 0)
        return randomSeed;
    return ++gParticleSeedCounter;
}
