// Force over lifetime: accelerates particles by three curves of their normalised age, in the
// system's space or in world space, with random values per particle or new ones every step.
#pragma once

#include <cstddef>
#include "Runtime/Particles/AxisCurvesModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class ForceModule : public AxisCurvesModule
{
public:
    ForceModule()
        : m_RandomizePerFrame(false)
        , m_Random(0) {}

    // The generator runs on from step to step; only the system's job calls this.
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end, float dt);
    // For particles made whole by a closed-form Simulate: the velocity and displacement the
    // force gave each since its birth.
    void ApplyToBatchParticles(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles) const;
    // The displacement over a life of longestLifetime, for the estimated bounds.
    void CalculateProceduralBounds(MinMaxBox& box, const Matrix4x4f& emitterMatrix, float longestLifetime) const;

    bool GetRandomizePerFrame() const { return m_RandomizePerFrame; }
    void SetRandomizePerFrame(bool perFrame) { m_RandomizePerFrame = perFrame; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferAxes(transfer);
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Transfer(m_RandomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

private:
    bool m_RandomizePerFrame;
    XorShiftRandom m_Random;
};

const uint32_t kForceSalt = 0x12460F3Bu;
