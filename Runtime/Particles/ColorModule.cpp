/*
 * Tints draw colours by a gradient, looked up by a particle's normalised age or by its speed. Both
 * Update methods pass one shared loop a function that gives the gradient position for index i,
 * along with a salt of their own. The result is multiplied into the colours already in the array,
 * so the two modules can run one after the other and their tints combine. Colours and particles
 * share the same index, so the array has to cover the same range as the store.
 */
#include "Runtime/Particles/ColorModule.h"
#include <algorithm>
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace ColorModuleDetail
{
    // The gradient of each particle of the range at x(i), multiplied into its colour; one loop
    // per mode, so that only the random modes take the random byte.
    template<class Position>
    void MultiplyByGradient(const MinMaxGradient& gradient, const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first,
                            size_t end, uint32_t salt, Position x)
    {
        switch (gradient.minMaxState)
        {
            case kMMGColor:
            {
                // One colour serves the whole range, so the position is not computed at all.
                const ColorRGBA32 c = gradient.maxColor;
                for (size_t i = first; i < end; i++)
                    colors[i] = MultiplyParticleColor(colors[i], c);
                break;
            }
            case kMMGGradient:
            {
                OptimizedMinMaxGradient optimized;
                gradient.InitializeOptimized(optimized);
                for (size_t i = first; i < end; i++)
                    colors[i] = MultiplyParticleColor(colors[i], EvaluateOptimizedGradient(optimized.maxGradient, x(i)));
                break;
            }
            case kMMGRandomBetweenTwoColors:
                for (size_t i = first; i < end; i++)
                {
                    // The byte comes from the particle's seed and the salt, so a particle keeps
                    // its blend from frame to frame without storing it, and different salts let
                    // the two modules vary apart.
                    const uint32_t b = ParticleRandomByte(particles.randomSeed[i], salt);
                    colors[i] = MultiplyParticleColor(colors[i], BlendColorsPacked(gradient.minColor, gradient.maxColor, b));
                }
                break;
            case kMMGRandomBetweenTwoGradients:
            {
                OptimizedMinMaxGradient optimized;
                gradient.InitializeOptimized(optimized);
                for (size_t i = first; i < end; i++)
                {
                    // Computed once and used for both gradients, since in the by-speed form each
                    // call takes a vector length.
                    const float t = x(i);
                    const uint32_t b = ParticleRandomByte(particles.randomSeed[i], salt);
                    const ColorRGBA32 c = BlendColorsPacked(EvaluateOptimizedGradient(optimized.minGradient, t),
                                                            EvaluateOptimizedGradient(optimized.maxGradient, t), b);
                    colors[i] = MultiplyParticleColor(colors[i], c);
                }
                break;
            }
            default:
            {
                // Modes the evaluation does not know give the upper colour, as there.
                OptimizedMinMaxGradient optimized;
                gradient.InitializeOptimized(optimized);
                for (size_t i = first; i < end; i++)
                    colors[i] = MultiplyParticleColor(colors[i], gradient.Evaluate(optimized, x(i), ParticleRandomByte(particles.randomSeed[i], salt)));
                break;
            }
        }
    }
}

ColorRGBA32 MultiplyParticleColor(const ColorRGBA32& value, const ColorRGBA32& c)
{
    // Adding 1 makes 255 neutral: 256 x value >> 8 is value again, while 0 still gives 0. For c =
    // 127 and value = 200 it is 128 x 200 >> 8 = 100. The largest product, 256 x 255, shifts down
    // to 255, so the cast loses nothing.
    return ColorRGBA32(uint8_t(((uint32_t(c.r) + 1u) * value.r) >> 8), uint8_t(((uint32_t(c.g) + 1u) * value.g) >> 8),
                       uint8_t(((uint32_t(c.b) + 1u) * value.b) >> 8), uint8_t(((uint32_t(c.a) + 1u) * value.a) >> 8));
}

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first, size_t end) const
{
    ColorModuleDetail::MultiplyByGradient(m_Gradient, particles, colors, first, end, kColorSalt,
                                          [&](size_t i) { return NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]); });
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first, size_t end) const
{
    const SpeedRangeMapping mapping = GetSpeedRangeScaleOffset(m_Range);
    ColorModuleDetail::MultiplyByGradient(m_Gradient, particles, colors, first, end, kColorBySpeedSalt, [&](size_t i) {
        // The animated velocity counts too, so the tint follows the speed the particle really
        // moves at.
        const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
        // Speeds outside the range take the colour at the nearer end of the gradient.
        return ClampUnit(speed * mapping.scale + mapping.offset);
    });
}

void ColorBySpeedModule::CheckConsistency()
{
    // Keeps the ends apart so that the range has a width: 5..5 becomes 4.999..5. Only the lower
    // end moves.
    m_Range.x = std::min(m_Range.x, m_Range.y - 0.001f);
}
