// Colour over lifetime and colour by speed: both multiply the colour a particle is drawn with
// by a gradient, of its normalised age or of its speed mapped through a range; neither changes
// the stored colour.
#pragma once

#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystemParticles;

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule()
        : ParticleSystemModule(false) {}

    // colors[first, end) x the gradient at each particle's age, channel by channel.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first, size_t end) const;

    MinMaxGradient& GetGradient() { return m_Gradient; }
    const MinMaxGradient& GetGradient() const { return m_Gradient; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Gradient, "gradient");
    }

private:
    MinMaxGradient m_Gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule()
        : ParticleSystemModule(false)
        , m_Range(0.0f, 1.0f) {}

    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first, size_t end) const;
    // The lower end at most the upper end - 0.001.
    void CheckConsistency();

    MinMaxGradient& GetGradient() { return m_Gradient; }
    const MinMaxGradient& GetGradient() const { return m_Gradient; }
    const Vector2f& GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Gradient, "gradient");
        transfer.Transfer(m_Range, "range", 0x200000);
    }

private:
    MinMaxGradient m_Gradient;
    Vector2f m_Range;
};

const uint32_t kColorSalt = 0x591BC05Cu;
const uint32_t kColorBySpeedSalt = 0x40EB95E4u;

// ((c + 1) x value) >> 8 per channel.
ColorRGBA32 MultiplyParticleColor(const ColorRGBA32& value, const ColorRGBA32& c);
