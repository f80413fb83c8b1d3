// Velocity over lifetime: adds a velocity given by three curves of the normalised age to each
// particle's animated velocity every step, in the system's space or in world space.
#pragma once

#include <cstddef>
#include "Runtime/Particles/AxisCurvesModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class VelocityModule : public AxisCurvesModule
{
public:

    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end) const;
    // For particles made whole by a closed-form Simulate: the displacement the curves gave each
    // since its birth, and the velocity they give it now.
    void ApplyToBatchParticles(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles) const;
    // The displacement over duration seconds, for the estimated bounds.
    void CalculateProceduralBounds(MinMaxBox& box, const Matrix4x4f& emitterMatrix, float duration) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferAxes(transfer);
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
    }
};

// Its three random values come from one generator seeded with randomSeed + this.
const uint32_t kVelocitySalt = 0xE0FBD834u;
