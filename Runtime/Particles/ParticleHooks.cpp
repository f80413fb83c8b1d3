/*
 * Hands each caller the same static object, so changes persist.
 */
#include "Runtime/Particles/ParticleHooks.h"

ParticleHooks& GetParticleHooks()
{
    static ParticleHooks hooks = {};
    return hooks;
}
