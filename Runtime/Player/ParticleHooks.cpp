/*
 * Holds the one shared hook table, with every slot null at first.
 */
#include "Runtime/Player/ParticleHooks.h"

ParticleHooks& GetParticleHooks()
{
    static ParticleHooks hooks = {};
    return hooks;
}
