// Rotation over lifetime and rotation by speed: both add an angular velocity to the particles'
// rotationalSpeed each step, from a curve of the normalised age or of the speed mapped through
// a range. The initial module zeroes rotationalSpeed at the start of every step.
#pragma once

#include <cstddef>
#include "Runtime/Particles/CurveModule.h"

class ParticleSystemParticles;

class RotationModule : public CurveModule
{
public:
    // Nothing when the store keeps no rotational speed.
    void Update(ParticleSystemParticles& particles, size_t first, size_t end) const;
    // The rotation the curve gave each particle since its birth, for particles made whole by
    // a closed-form Simulate.
    void ApplyToBatchParticles(ParticleSystemParticles& particles) const;
};

class RotationBySpeedModule : public CurveBySpeedModule
{
public:
    void Update(ParticleSystemParticles& particles, size_t first, size_t end) const;
    // The upper end at least the lower end + 0.001.
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferCurveAndRange(transfer, 0x200000); }
};

const uint32_t kRotationSalt = 0x6AED452Eu;
const uint32_t kRotationBySpeedSalt = 0xDEC4AEA1u;
