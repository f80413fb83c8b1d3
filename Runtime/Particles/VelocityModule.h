// Velocity over lifetime: adds a velocity given by three curves of the normalised age to each
// particle's animated velocity every step, in the system's space or in world space.
#pragma once

#include <cstddef>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule()
        : ParticleSystemModule(false)
        , m_InWorldSpace(false) {}

    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end) const;
    // For particles made whole by a closed-form Simulate: the displacement the curves gave each
    // since its birth, and the velocity they give it now.
    void ApplyToBatchParticles(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles) const;
    // The displacement over duration seconds, for the estimated bounds.
    void CalculateProceduralBounds(MinMaxBox& box, const Matrix4x4f& emitterMatrix, float duration) const;

    MinMaxCurve& GetX() { return m_X; }
    MinMaxCurve& GetY() { return m_Y; }
    MinMaxCurve& GetZ() { return m_Z; }
    const MinMaxCurve& GetX() const { return m_X; }
    const MinMaxCurve& GetY() const { return m_Y; }
    const MinMaxCurve& GetZ() const { return m_Z; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool world) { m_InWorldSpace = world; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
    }

private:
    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    bool m_InWorldSpace;
};

// Its three random values come from one generator seeded with randomSeed + this.
const uint32_t kVelocitySalt = 0xE0FBD834u;

// The box of a module's curve ranges over duration (per axis min and max times it); given in
// world space, it is brought into the emitter's space.
void CurveDisplacementBounds(MinMaxBox& box, const MinMaxRange ranges[3], bool inWorldSpace, const Matrix4x4f& emitterMatrix);
