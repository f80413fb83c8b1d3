/*
 * Evaluates rotation curves per particle, with WithCurveEvaluator handing each loop a concrete
 * evaluator type chosen once per call. The Update methods add to rotationalSpeed, so they need the
 * step's zeroing to come first and can then run in either order. ApplyToBatchParticles adds a
 * finished angle to rotation instead, using the same salt as RotationModule::Update so that a
 * particle follows the same random choice on both paths.
 */
#include "Runtime/Particles/RotationModule.h"
#include <algorithm>
#include <type_traits>
#include "Runtime/Particles/ParticleCurveLoops.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

void RotationModule::Update(ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (!particles.UsesRotationalSpeed())
        return;
    const MinMaxCurve* curves[] = { &m_Curve };
    WithCurveEvaluator(ChooseCurveLoop(curves, 1), m_Curve, [&](const auto& curve) {
        using Evaluator = std::decay_t<decltype(curve)>;
        for (size_t i = first; i < end; i++)
        {
            const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
            // The draw depends on seed and salt alone, so a particle keeps its r from step to
            // step.
            const float r = Evaluator::kNeedsRandom ? ParticleRandom01(particles.randomSeed[i], kRotationSalt) : 0.0f;
            particles.rotationalSpeed[i] += curve(t, r);
        }
    });
}

void RotationModule::ApplyToBatchParticles(ParticleSystemParticles& particles) const
{
    const IntegratedMinMaxCurve integrated(m_Curve, true);
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; i++)
    {
        const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
        const float r = ParticleRandom01(particles.randomSeed[i], kRotationSalt);
        // The integral runs over normalised age, so startLifetime turns it into an angle: a
        // constant speed of 2 at t = 0.5 and a lifetime of 4 gives 4 x 1 = 4.
        particles.rotation[i] += particles.startLifetime[i] * integrated.Integral(t, r);
    }
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (!particles.UsesRotationalSpeed())
        return;
    const SpeedRangeMapping mapping = GetSpeedRangeScaleOffset(m_Range);
    const MinMaxCurve* curves[] = { &m_Curve };
    WithCurveEvaluator(ChooseCurveLoop(curves, 1), m_Curve, [&](const auto& curve) {
        using Evaluator = std::decay_t<decltype(curve)>;
        for (size_t i = first; i < end; i++)
        {
            float x = 0.0f;
            // A scalar curve has no use for x, which spares the square root.
            if (!std::is_same<Evaluator, ScalarCurveEvaluator>::value)
            {
                const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
                x = ClampUnit(speed * mapping.scale + mapping.offset);
            }
            const float r = Evaluator::kNeedsRandom ? ParticleRandom01(particles.randomSeed[i], kRotationBySpeedSalt) : 0.0f;
            particles.rotationalSpeed[i] += curve(x, r);
        }
    });
}

void RotationBySpeedModule::CheckConsistency()
{
    // Only the upper end moves: (5, 3) becomes (5, 5.001).
    m_Range.y = std::max(m_Range.y, m_Range.x + 0.001f);
}
