// Rotation over lifetime and rotation by speed: both add an angular velocity to the particles'
// rotationalSpeed each step, from a curve of the normalised age or of the speed mapped through
// a range. The initial module zeroes rotationalSpeed at the start of every step.
#pragma once

#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystemParticles;

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule()
        : ParticleSystemModule(false) {}

    // Nothing when the store keeps no rotational speed.
    void Update(ParticleSystemParticles& particles, size_t first, size_t end) const;
    // The rotation the curve gave each particle since its birth, for particles made whole by
    // a closed-form Simulate.
    void ApplyToBatchParticles(ParticleSystemParticles& particles) const;

    MinMaxCurve& GetCurve() { return m_Curve; }
    const MinMaxCurve& GetCurve() const { return m_Curve; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

private:
    MinMaxCurve m_Curve;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule()
        : ParticleSystemModule(false)
        , m_Range(0.0f, 1.0f) {}

    void Update(ParticleSystemParticles& particles, size_t first, size_t end) const;
    // The upper end at least the lower end + 0.001.
    void CheckConsistency();

    MinMaxCurve& GetCurve() { return m_Curve; }
    const MinMaxCurve& GetCurve() const { return m_Curve; }
    const Vector2f& GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Range, "range", 0x200000);
    }

private:
    MinMaxCurve m_Curve;
    Vector2f m_Range;
};

const uint32_t kRotationSalt = 0x6AED452Eu;
const uint32_t kRotationBySpeedSalt = 0xDEC4AEA1u;
