/*
 * Evaluates three velocity curves at a particle's normalised age and applies them in two ways.
 * Update adds the present velocity to animatedVelocity for a range of particles and leaves
 * positions alone; ApplyToBatchParticles also moves every particle by the integral of its curves.
 * Both draw with the same seed and salt, so a particle gets the same random values on either path.
 * The bounds use only the curves' extremes, through DisplacementBounds.
 */
#include "Runtime/Particles/VelocityModule.h"
#include <type_traits>
#include "Runtime/Particles/ParticleCurveLoops.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

void VelocityModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                            size_t first, size_t end) const
{
    Matrix4x4f toSimulation;
    // The matrix is used only when this returns true; otherwise the curve values are added as they
    // are.
    const bool rotate = GetTransformationMatrix(toSimulation, !m_InWorldSpace, roState.moveWithTransform, state.localToWorld);
    const MinMaxCurve* curves[] = { &m_X, &m_Y, &m_Z };
    WithCurveEvaluators(ChooseCurveLoop(curves, 3), m_X, m_Y, m_Z, [&](const auto& ex, const auto& ey, const auto& ez) {
        using Evaluator = std::decay_t<decltype(ex)>;
        for (size_t i = first; i < end; i++)
        {
            const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
            // One loop is chosen from all three curves, and the x evaluator's flag decides for all
            // three axes whether random values are drawn.
            const ParticleRandom3 draws = Evaluator::kNeedsRandom ? ParticleRandom3(particles.randomSeed[i], kVelocitySalt) : ParticleRandom3();
            const float* r = draws.r;
            Vector3f v(ex(t, r[0]), ey(t, r[1]), ez(t, r[2]));
            if (rotate)
                v = toSimulation.MultiplyVector3(v);
            // Adds instead of assigning, so what animatedVelocity already holds is kept.
            particles.animatedVelocity[i] = particles.animatedVelocity[i] + v;
        }
    });
}

void VelocityModule::ApplyToBatchParticles(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                           ParticleSystemParticles& particles) const
{
    Matrix4x4f toSimulation;
    const bool rotate = GetTransformationMatrix(toSimulation, !m_InWorldSpace, roState.moveWithTransform, state.localToWorld);
    const IntegratedMinMaxCurve integrated[3] = { IntegratedMinMaxCurve(m_X, true), IntegratedMinMaxCurve(m_Y, true),
                                                  IntegratedMinMaxCurve(m_Z, true) };
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; i++)
    {
        const float lifetime = particles.startLifetime[i];
        const float t = NormalizedParticleAge(particles.lifetime[i], lifetime);
        const ParticleRandom3 draws(particles.randomSeed[i], kVelocitySalt);
        Vector3f d(integrated[0].Integral(t, draws.r[0]), integrated[1].Integral(t, draws.r[1]), integrated[2].Integral(t, draws.r[2]));
        // The integral runs over normalised age, so the lifetime turns it into a distance: a
        // constant 2 at t = 0.4 integrates to 0.8, and a lifetime of 5 makes that 4, the same as 2
        // units per second for 2 seconds.
        d = d * lifetime;
        Vector3f v(m_X.Evaluate(t, draws.r[0]), m_Y.Evaluate(t, draws.r[1]), m_Z.Evaluate(t, draws.r[2]));
        if (rotate)
        {
            d = toSimulation.MultiplyVector3(d);
            v = toSimulation.MultiplyVector3(v);
        }
        particles.position[i] = particles.position[i] + d;
        particles.animatedVelocity[i] = particles.animatedVelocity[i] + v;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxBox& box, const Matrix4x4f& emitterMatrix, float duration) const
{
    DisplacementBounds(box, m_X.GetMinMax(), m_Y.GetMinMax(), m_Z.GetMinMax(), duration, emitterMatrix);
}

void AxisCurvesModule::DisplacementBounds(MinMaxBox& box, MinMaxRange x, MinMaxRange y, MinMaxRange z, float factor,
                                          const Matrix4x4f& emitterMatrix) const
{
    // Extremes of -1 and 2 with a factor of 3 span -3 to 6 on that axis.
    box = MinMaxBox(Vector3f(x.minimum, y.minimum, z.minimum) * factor, Vector3f(x.maximum, y.maximum, z.maximum) * factor);
    if (!m_InWorldSpace)
        return;
    Matrix4x4f inverse;
    // World-space curves give a box on world axes, which the inverse takes into the emitter's
    // space. When the matrix has no inverse, the box keeps its world axes.
    if (!InvertMatrix4x4General3D(emitterMatrix, inverse))
        return;
    const AABB local = TransformAABB(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f), inverse);
    box = MinMaxBox(local.GetMin(), local.GetMax());
}
