/*
 * Gives new particles their first values and applies the per-step gravity. Start fills slots that
 * the caller has already added, while StartFromBatch adds its own. Both take their values from
 * DrawStartValues and store them through FillParticle, and each of these two calls advances
 * m_Random once. The order and number of draws therefore decide every later particle, and an extra
 * or missing draw shifts the whole sequence. Update draws nothing: it finds the gravity and passes
 * it to ApplyGravityAndReset.
 */
#include "Runtime/Particles/InitialModule.h"
#include <algorithm>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

// The generator runs from seed 0 until Reseed is called. The particle cap is only stored: neither
// Start nor StartFromBatch checks it.
InitialModule::InitialModule()
    : ParticleSystemModule(true)
    , m_GravityModifier(0.0f)
    , m_InheritVelocity(0.0f)
    , m_MaxNumParticles(1000)
    , m_Random(0)
{
}

InitialModule::StartValues InitialModule::DrawStartValues(float t)
{
    const uint32_t r = m_Random.Next();
    const uint32_t colorByte = (r >> 15) & 0xFFu;
    // These 23 bits include the eight of the colour byte as their highest, so colour runs along
    // with the other values too. With r = 0x400000 the colour byte is 128 and u comes from 2^22,
    // the middle of its range.
    const float u = float(r & 0x7FFFFFu) * kXorShiftUnitScale;
    StartValues values;
    values.color = m_StartColor.Evaluate(t, colorByte);
    values.size = m_StartSize.Evaluate(t, u);
    values.lifetime = m_StartLifetime.Evaluate(t, u);
    values.rotation = m_StartRotation.Evaluate(t, u);
    return values;
}

void InitialModule::FillParticle(ParticleSystemParticles& particles, size_t i, const Matrix4x4f& emitterMatrix, const StartValues& values)
{
    particles.position[i] = emitterMatrix.GetPosition();
    // Only the emitter's forward axis is stored here; the start speed is not multiplied in.
    particles.velocity[i] = emitterMatrix.GetAxisZ();
    particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    // CheckConsistency limits only the curves' scalars, so a range such as -0.5 to 2 can still
    // give a negative value here.
    const float lifetime = std::max(values.lifetime, 0.0f);
    particles.lifetime[i] = lifetime;
    particles.startLifetime[i] = lifetime;
    particles.size[i] = std::max(values.size, 0.0f);
    particles.rotation[i] = values.rotation;
    if (particles.UsesRotationalSpeed())
        particles.rotationalSpeed[i] = 0.0f;
    particles.color[i] = values.color;
    // The second draw for this particle. It must stay after the one in DrawStartValues, which has
    // run by the time this body begins.
    particles.randomSeed[i] = m_Random.Next();
    if (particles.UsesAxisOfRotation())
        particles.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int e = 0; e < particles.GetExtraArrayCount(); e++)
        particles.extraArrays[e][i] = 0.0f;
}

void InitialModule::Start(const ParticleSystemReadOnlyState& roState, ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t first,
                          float time)
{
    const float t = time / roState.lengthInSec;
    const size_t count = particles.GetParticleCount();
    for (size_t i = first; i < count; i++)
        FillParticle(particles, i, emitterMatrix, DrawStartValues(t));
}

void InitialModule::StartFromBatch(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                                   const EmissionBatch& batch, dynamic_array<float>* ages)
{
    const float t = batch.emitTime / roState.lengthInSec;
    const Matrix4x4f& emitterMatrix = roState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    for (int k = 0; k < batch.count; k++)
    {
        // Drawn before the age test, so a skipped particle uses one number and an appended one
        // two.
        StartValues values = DrawStartValues(t);
        // The first rateCount particles are spread over time and the rest share offset 0. With
        // fraction 0.5 and spacing 0.1 the offsets are 0.05, 0.15 and so on.
        const float offset = k < batch.rateCount ? (float(k) + batch.fraction) * batch.spacing : 0.0f;
        const float lifetime = std::max(values.lifetime, 0.0f);
        const float remaining = lifetime - batch.age - offset;
        // A particle with exactly zero time left is still appended.
        if (remaining < 0.0f)
            continue;
        const size_t i = particles.GetParticleCount();
        particles.SetParticleCount(i + 1);
        FillParticle(particles, i, emitterMatrix, values);
        // Replaces the full lifetime FillParticle has just written, so it must follow that call.
        // startLifetime keeps the full value.
        particles.lifetime[i] = remaining;
        if (ages != nullptr)
            ages->push_back(batch.age + offset);
    }
}

void InitialModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                           size_t end, float dt) const
{
    ApplyGravityAndReset(particles, first, end, GetGravity(roState, state), dt);
}

void InitialModule::ApplyGravityAndReset(ParticleSystemParticles& particles, size_t first, size_t end, const Vector3f& gravity, float dt)
{
    const Vector3f d = gravity * dt;
    // The limit is on the squared length, so a velocity change shorter than about 0.0001 is
    // dropped, not saved up for later steps.
    if (SqrMagnitude(d) >= 1e-8f)
    {
        Vector3f* velocity = particles.velocity.data();
        for (size_t i = first; i < end; i++)
            velocity[i] = velocity[i] + d;
    }
    // Runs even when gravity was skipped.
    std::fill(particles.animatedVelocity.begin() + first, particles.animatedVelocity.begin() + end, Vector3f(0.0f, 0.0f, 0.0f));
    if (particles.UsesRotationalSpeed())
        std::fill(particles.rotationalSpeed.begin() + first, particles.rotationalSpeed.begin() + end, 0.0f);
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state) const
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f g = physics->GetGravity() * m_GravityModifier;
    if (roState.moveWithTransform)
    {
        // A singular matrix leaves the inverse all zero, and so the gravity.
        Matrix4x4f inverse;
        InvertMatrix4x4General3D(state.localToWorld, inverse);
        // Velocities are then in the emitter's space, so its scale counts as well: an emitter
        // scaled by 2 halves the local gravity.
        g = inverse.MultiplyVector3(g);
    }
    return g;
}

void InitialModule::Reseed(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(NextParticleSeed(roState.randomSeed));
}

void InitialModule::CheckConsistency()
{
    // The scalar ends up between 0.05 and 100000: 0 becomes 0.05 and 1e9 becomes 100000.
    const float lifetime = m_StartLifetime.GetScalar();
    // NaN counts as too short.
    m_StartLifetime.SetScalar(!(lifetime >= 0.05f) ? 0.05f : std::min(lifetime, 100000.0f));
    m_StartSize.SetScalar(std::max(m_StartSize.GetScalar(), 0.0f));
    if (m_MaxNumParticles <= 0)
        m_MaxNumParticles = 0;
}
