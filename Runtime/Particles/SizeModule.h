// Size over lifetime and size by speed: both scale the size a particle is drawn with by a curve,
// of its normalised age or of its speed mapped through a range; neither changes the store.
#pragma once

#include <cstddef>
#include "Runtime/Particles/CurveModule.h"

class ParticleSystemParticles;

class SizeModule : public CurveModule
{
public:
    // sizes[first, end) x max(curve, 0).
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;
};

class SizeBySpeedModule : public CurveBySpeedModule
{
public:
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;
    // The lower end at most the upper end - 0.001.
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferCurveAndRange(transfer, 0); }
};

const uint32_t kSizeSalt = 0x8D2C8431u;
const uint32_t kSizeBySpeedSalt = 0xF3857F6Fu;
