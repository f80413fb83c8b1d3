// Limit velocity over lifetime: keeps a particle's speed, or each axis of its velocity, under a
// limit that follows its normalised age, removing a share of the excess every step.
#pragma once

#include <cstddef>
#include "Runtime/Particles/AxisCurvesModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class ClampVelocityModule : public AxisCurvesModule
{
public:
    ClampVelocityModule()
        : m_SeparateAxis(false)
        , m_Dampen(1.0f) {}

    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end) const;
    // dampen within 0..1, the curves' scalars at least 0.
    void CheckConsistency();

    MinMaxCurve& GetMagnitude() { return m_Magnitude; }
    bool GetSeparateAxis() const { return m_SeparateAxis; }
    void SetSeparateAxis(bool separate) { m_SeparateAxis = separate; }
    float GetDampen() const { return m_Dampen; }
    void SetDampen(float dampen) { m_Dampen = dampen; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferAxes(transfer);
        transfer.Transfer(m_Magnitude, "magnitude");
        transfer.Transfer(m_SeparateAxis, "separateAxis");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(m_Dampen, "dampen");
    }

private:
    MinMaxCurve m_Magnitude;
    bool m_SeparateAxis;
    float m_Dampen;
};

const uint32_t kClampVelocitySalt = 0x13371337u;
