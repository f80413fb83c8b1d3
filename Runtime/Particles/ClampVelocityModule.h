// Limit velocity over lifetime: keeps a particle's speed, or each axis of its velocity, under a
// limit that follows its normalised age, removing a share of the excess every step.
#pragma once

#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule()
        : ParticleSystemModule(false)
        , m_InWorldSpace(false)
        , m_SeparateAxis(false)
        , m_Dampen(1.0f) {}

    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end) const;
    // dampen within 0..1, the curves' scalars at least 0.
    void CheckConsistency();

    MinMaxCurve& GetX() { return m_X; }
    MinMaxCurve& GetY() { return m_Y; }
    MinMaxCurve& GetZ() { return m_Z; }
    MinMaxCurve& GetMagnitude() { return m_Magnitude; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool world) { m_InWorldSpace = world; }
    bool GetSeparateAxis() const { return m_SeparateAxis; }
    void SetSeparateAxis(bool separate) { m_SeparateAxis = separate; }
    float GetDampen() const { return m_Dampen; }
    void SetDampen(float dampen) { m_Dampen = dampen; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_Magnitude, "magnitude");
        transfer.Transfer(m_SeparateAxis, "separateAxis");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(m_Dampen, "dampen");
    }

private:
    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    MinMaxCurve m_Magnitude;
    bool m_InWorldSpace;
    bool m_SeparateAxis;
    float m_Dampen;
};

const uint32_t kClampVelocitySalt = 0x13371337u;
