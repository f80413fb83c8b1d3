/*
 * Slows particles that exceed a limit taken from curves over their age, either on total speed or
 * on each axis separately. Both ways work on the sum of velocity and animatedVelocity, then write
 * back velocity alone.
 */
#include "Runtime/Particles/ClampVelocityModule.h"
#include <algorithm>
#include <cmath>
#include <type_traits>
#include "Runtime/Particles/ParticleCurveLoops.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace ClampVelocityDetail
{
    // Removes the share dampen of the excess: 10 with limit 4 and dampen 0.5 gives 5 + 2 = 7.
    inline float Limited(float value, float limit, float dampen)
    {
        return value > limit ? (1.0f - dampen) * value + dampen * limit : value;
    }
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                                 size_t first, size_t end) const
{
    using ClampVelocityDetail::Limited;
    const float dampen = m_Dampen;
    if (!m_SeparateAxis)
    {
        const MinMaxCurve* curves[] = { &m_Magnitude };
        WithCurveEvaluator(ChooseCurveLoop(curves, 1), m_Magnitude, [&](const auto& magnitude) {
            using Evaluator = std::decay_t<decltype(magnitude)>;
            for (size_t i = first; i < end; i++)
            {
                const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
                const float s = Magnitude(v);
                // A particle almost at rest has no usable direction, and dividing by zero speed
                // would give NaN.
                const Vector3f d = s > 1e-5f ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
                const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
                const float r = Evaluator::kNeedsRandom ? ParticleRandom01(particles.randomSeed[i], kClampVelocitySalt) : 0.0f;
                // Subtracting the animated part again makes the sum, not velocity alone, obey the
                // limit.
                particles.velocity[i] = d * Limited(s, magnitude(t, r), dampen) - particles.animatedVelocity[i];
            }
        });
        return;
    }

    Matrix4x4f toSimulation, toModule;
    const bool convert = GetTransformationMatrices(toSimulation, toModule, !m_InWorldSpace, roState.moveWithTransform, state.localToWorld);
    const MinMaxCurve* curves[] = { &m_X, &m_Y, &m_Z };
    WithCurveEvaluators(ChooseCurveLoop(curves, 3), m_X, m_Y, m_Z, [&](const auto& ex, const auto& ey, const auto& ez) {
        using Evaluator = std::decay_t<decltype(ex)>;
        for (size_t i = first; i < end; i++)
        {
            Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
            // The limits apply along the axes of the module's space, so the vector is taken there
            // and brought back afterwards.
            if (convert)
                v = toModule.MultiplyVector3(v);
            const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
            const ParticleRandom3 draws = Evaluator::kNeedsRandom ? ParticleRandom3(particles.randomSeed[i], kClampVelocitySalt) : ParticleRandom3();
            const float* r = draws.r;
            const float limits[3] = { ex(t, r[0]), ey(t, r[1]), ez(t, r[2]) };
            for (int axis = 0; axis < 3; axis++)
            {
                float& component = v[axis];
                // Limits the size and then restores the sign: -10 becomes -7 in the example above.
                const float a = Limited(std::fabs(component), limits[axis], dampen);
                component = component < 0.0f ? -a : a;
            }
            if (convert)
                v = toSimulation.MultiplyVector3(v);
            particles.velocity[i] = v - particles.animatedVelocity[i];
        }
    });
}

void ClampVelocityModule::CheckConsistency()
{
    // The negated test also sends NaN to 0, which a plain std::max or std::min might let through.
    m_Dampen = !(m_Dampen > 0.0f) ? 0.0f : std::min(m_Dampen, 1.0f);
    // A negative limit could turn a particle round: 10 with limit -4 and dampen 1 would become -4.
    MinMaxCurve* curves[] = { &m_X, &m_Y, &m_Z, &m_Magnitude };
    for (MinMaxCurve* curve : curves)
        curve->SetScalar(std::max(curve->GetScalar(), 0.0f));
}
