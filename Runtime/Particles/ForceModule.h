// Force over lifetime: accelerates particles by three curves of their normalised age, in the
// system's space or in world space, with random values per particle or new ones every step.
#pragma once

#include <cstddef>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule()
        : ParticleSystemModule(false)
        , m_InWorldSpace(false)
        , m_RandomizePerFrame(false)
        , m_Random(0) {}

    // The generator runs on from step to step; only the system's job calls this.
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end, float dt);
    // For particles made whole by a closed-form Simulate: the velocity and displacement the
    // force gave each since its birth.
    void ApplyToBatchParticles(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles) const;
    // The displacement over a life of longestLifetime, for the estimated bounds.
    void CalculateProceduralBounds(MinMaxBox& box, const Matrix4x4f& emitterMatrix, float longestLifetime) const;

    MinMaxCurve& GetX() { return m_X; }
    MinMaxCurve& GetY() { return m_Y; }
    MinMaxCurve& GetZ() { return m_Z; }
    const MinMaxCurve& GetX() const { return m_X; }
    const MinMaxCurve& GetY() const { return m_Y; }
    const MinMaxCurve& GetZ() const { return m_Z; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool world) { m_InWorldSpace = world; }
    bool GetRandomizePerFrame() const { return m_RandomizePerFrame; }
    void SetRandomizePerFrame(bool perFrame) { m_RandomizePerFrame = perFrame; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Transfer(m_RandomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

private:
    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    bool m_InWorldSpace;
    bool m_RandomizePerFrame;
    XorShiftRandom m_Random;
};

const uint32_t kForceSalt = 0x12460F3Bu;
