/*
 * Applies three force curves to particles in two ways. Update adds one step's acceleration to the
 * velocity, while ApplyToBatchParticles adds the whole effect since birth in closed form, to
 * position as well. Both turn the force into the simulation space when needed and use the same
 * seed and salt for random curves, unless Update draws new values each step.
 */
#include "Runtime/Particles/ForceModule.h"
#include <type_traits>
#include "Runtime/Particles/ParticleCurveLoops.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/VelocityModule.h"

void ForceModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                         size_t end, float dt)
{
    Matrix4x4f toSimulation;
    const bool rotate = GetTransformationMatrix(toSimulation, !m_InWorldSpace, roState.moveWithTransform, state.localToWorld);
    const MinMaxCurve* curves[] = { &m_X, &m_Y, &m_Z };
    // The generic lambda is compiled for each set of evaluator types, and the X evaluator's
    // kNeedsRandom speaks for all three axes.
    WithCurveEvaluators(ChooseCurveLoop(curves, 3), m_X, m_Y, m_Z, [&](const auto& ex, const auto& ey, const auto& ez) {
        using Evaluator = std::decay_t<decltype(ex)>;
        for (size_t i = first; i < end; i++)
        {
            const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
            ParticleRandom3 draws;
            // Takes three values per particle from the module's own generator, so the results
            // depend on the order and number of particles. The other branch gives a particle the
            // same draws at every step.
            if (Evaluator::kNeedsRandom && m_RandomizePerFrame)
            {
                for (float& value : draws.r)
                    value = m_Random.NextFloat01();
            }
            else if (Evaluator::kNeedsRandom)
                draws = ParticleRandom3(particles.randomSeed[i], kForceSalt);
            const float* r = draws.r;
            Vector3f f(ex(t, r[0]), ey(t, r[1]), ez(t, r[2]));
            if (rotate)
                f = toSimulation.MultiplyVector3(f);
            particles.velocity[i] = particles.velocity[i] + f * dt;
        }
    });
}

void ForceModule::ApplyToBatchParticles(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles) const
{
    Matrix4x4f toSimulation;
    const bool rotate = GetTransformationMatrix(toSimulation, !m_InWorldSpace, roState.moveWithTransform, state.localToWorld);
    // The optimized forms only when all three have them.
    const bool optimized = m_X.IsOptimized() && m_Y.IsOptimized() && m_Z.IsOptimized();
    const IntegratedMinMaxCurve integrated[3] = { IntegratedMinMaxCurve(m_X, optimized), IntegratedMinMaxCurve(m_Y, optimized),
                                                  IntegratedMinMaxCurve(m_Z, optimized) };
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; i++)
    {
        const float lifetime = particles.startLifetime[i];
        const float t = NormalizedParticleAge(particles.lifetime[i], lifetime);
        const ParticleRandom3 draws(particles.randomSeed[i], kForceSalt);
        Vector3f dv(integrated[0].Integral(t, draws.r[0]), integrated[1].Integral(t, draws.r[1]), integrated[2].Integral(t, draws.r[2]));
        Vector3f dp(integrated[0].DoubleIntegral(t, draws.r[0]), integrated[1].DoubleIntegral(t, draws.r[1]),
                    integrated[2].DoubleIntegral(t, draws.r[2]));
        // The integrals run over normalised age, so time brings in one factor of lifetime for
        // velocity and two for displacement. A constant force of 2 at half of a 4 s life has
        // integrals 1 and 0.25, giving dv = 4 and dp = 4, as 2 s of that acceleration should.
        dv = dv * lifetime;
        dp = dp * (lifetime * lifetime);
        if (rotate)
        {
            dv = toSimulation.MultiplyVector3(dv);
            dp = toSimulation.MultiplyVector3(dp);
        }
        // Adds to what is there, so a second call on the same particles would count the force
        // twice.
        particles.position[i] = particles.position[i] + dp;
        particles.velocity[i] = particles.velocity[i] + dv;
    }
}

void ForceModule::CalculateProceduralBounds(MinMaxBox& box, const Matrix4x4f& emitterMatrix, float longestLifetime) const
{
    // Displacement grows with the square of the lifetime, as in ApplyToBatchParticles, so the
    // longest life gives the widest box.
    DisplacementBounds(box, m_X.GetDoubleIntegralMinMax(), m_Y.GetDoubleIntegralMinMax(), m_Z.GetDoubleIntegralMinMax(),
                       longestLifetime * longestLifetime, emitterMatrix);
}
