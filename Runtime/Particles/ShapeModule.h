// Where a new particle starts and in which direction: a shape around the emitter. Its
// generator is reseeded with the initial module's.
#pragma once

#include <cstddef>
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule()
        : ParticleSystemModule(true)
        , m_Random(0) {}

    // Shapes the particles from first to the store's count; the shapes come with their settings.
    void Start(const ParticleSystemReadOnlyState&, const ParticleSystemState&, ParticleSystemParticles&, const Matrix4x4f&, size_t) {}
    void Reseed(const ParticleSystemReadOnlyState& roState);
    // The mesh it samples was changed or deleted.
    void OnMeshModified() {}
    void OnMeshDeleted() {}

    const XorShiftRandom& GetRandom() const { return m_Random; }

private:
    XorShiftRandom m_Random;
};
