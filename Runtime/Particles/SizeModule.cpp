/*
 * Multiplies the sizes of a range of particles in place by a curve, read at the particle's age or
 * at its speed. The caller must have filled the array, and both updates can run on it in turn.
 */
#include "Runtime/Particles/SizeModule.h"
#include <algorithm>
#include <type_traits>
#include "Runtime/Particles/ParticleCurveLoops.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const
{
    const MinMaxCurve* curves[] = { &m_Curve };
    // Picks the evaluator once for the whole range, so the loop does not choose a curve kind per
    // particle.
    WithCurveEvaluator(ChooseCurveLoop(curves, 1), m_Curve, [&](const auto& curve) {
        using Evaluator = std::decay_t<decltype(curve)>;
        for (size_t i = first; i < end; i++)
        {
            const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
            // Drawn from the particle's own seed, so its place between two curves stays the same
            // from update to update.
            const float r = Evaluator::kNeedsRandom ? ParticleRandom01(particles.randomSeed[i], kSizeSalt) : 0.0f;
            sizes[i] *= std::max(curve(t, r), 0.0f);
        }
    });
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const
{
    const SpeedRangeMapping mapping = GetSpeedRangeScaleOffset(m_Range);
    const MinMaxCurve* curves[] = { &m_Curve };
    WithCurveEvaluator(ChooseCurveLoop(curves, 1), m_Curve, [&](const auto& curve) {
        using Evaluator = std::decay_t<decltype(curve)>;
        for (size_t i = first; i < end; i++)
        {
            const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
            // Speeds outside the range use the curve's ends.
            const float s = ClampUnit(speed * mapping.scale + mapping.offset);
            const float r = Evaluator::kNeedsRandom ? ParticleRandom01(particles.randomSeed[i], kSizeBySpeedSalt) : 0.0f;
            sizes[i] *= std::max(curve(s, r), 0.0f);
        }
    });
}

void SizeBySpeedModule::CheckConsistency()
{
    // Only the lower end moves: (5, 5) becomes (4.999, 5).
    m_Range.x = std::min(m_Range.x, m_Range.y - 0.001f);
}
