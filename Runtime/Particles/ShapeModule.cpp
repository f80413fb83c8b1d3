#include "Runtime/Particles/ShapeModule.h"

void ShapeModule::Reseed(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(NextParticleSeed(roState.randomSeed));
}
