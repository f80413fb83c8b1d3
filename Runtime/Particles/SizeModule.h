// Size over lifetime and size by speed: both scale the size a particle is drawn with by a curve,
// of its normalised age or of its speed mapped through a range; neither changes the store.
#pragma once

#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystemParticles;

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule()
        : ParticleSystemModule(false) {}

    // sizes[first, end) x max(curve, 0).
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;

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

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule()
        : ParticleSystemModule(false)
        , m_Range(0.0f, 1.0f) {}

    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;
    // The lower end at most the upper end - 0.001.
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
        transfer.Transfer(m_Range, "range");
    }

private:
    MinMaxCurve m_Curve;
    Vector2f m_Range;
};

const uint32_t kSizeSalt = 0x8D2C8431u;
const uint32_t kSizeBySpeedSalt = 0xF3857F6Fu;
