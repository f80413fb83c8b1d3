/*
 * Places new legacy particles in an ellipsoid shell along the emitter's path over the frame, and
 * gives them their starting velocity. SetupParticles handles the entries from first onwards,
 * drawing every random value from one generator, so changing the order of the draws changes the
 * particles a given state produces. The shell point is built in the emitter's own axes and reused
 * for the directions of the tangent velocity, then rotated.
 */
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include <cmath>

DUROZ_IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)

namespace EllipsoidEmitterDetail
{
    // A shell point at the centre, or on the y axis for t1, has no direction; it gives zero and
    // adds no velocity.
    Vector3f NormalizedOrZero(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , ellipsoid(1.0f, 1.0f, 1.0f)
    , minEmitterRange(0.0f)
{
}

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(ellipsoid, "m_Ellipsoid", 0x800 | 0x200000);
    transfer.Transfer(minEmitterRange, "m_MinEmitterRange");
}
DUROZ_IMPLEMENT_SERIALIZE(EllipsoidParticleEmitter)

void EllipsoidParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation, int first)
{
    using namespace LegacyParticleRandom;
    using EllipsoidEmitterDetail::NormalizedOrZero;
    XorShiftRandom& random = Ellipsoid();
    const float dt = FrameDelta();
    const Vector3f moved = m_EmitterPosition - m_PreviousEmitterPosition;
    for (size_t i = size_t(first); i < particles.size(); i++)
    {
        Particle& p = particles[i];
        SetupEnergy(p, random);
        const float t = Ranged(random, 0.0f, dt);
        // Spreads particles along the emitter's path, so that a fast emitter leaves no clumps.
        const float u = random.NextFloat01();

        const float z = Ranged(random, -1.0f, 1.0f);
        const float a = Ranged(random, 0.0f, 2.0f * 3.14159265f);
        // The cube root spreads the points evenly through the volume: a draw of 0.125 gives half
        // the radius, within which an eighth of the volume lies.
        const float k = std::pow(Ranged(random, minEmitterRange, 1.0f), 0.33333334f);
        // The radius of the unit sphere's circle at height z: 0.8 for z = 0.6. An even z with an
        // even angle covers that sphere evenly.
        const float s = std::sqrt(1.0f - z * z);
        const Vector3f shell(std::cos(a) * s * ellipsoid.x * k, std::sin(a) * s * ellipsoid.y * k, z * ellipsoid.z * k);
        p.position = m_PreviousEmitterPosition + velocityOffset * t + moved * u + rotation.MultiplyVector3(shell);

        p.velocity = velocityOffset + rotation.MultiplyVector3(InUnitBall(random, rndVelocity));
        // Level and at right angles to the shell point, as their dot product cancels out.
        const Vector3f t1 = NormalizedOrZero(Vector3f(shell.z, 0.0f, -shell.x));
        const Vector3f t2 = NormalizedOrZero(Vector3f(shell.x, 0.0f, -shell.y));
        // Points outward from the centre, so tangentVelocity.z pushes particles away from it.
        const Vector3f t3 = NormalizedOrZero(shell);
        p.velocity = p.velocity + rotation.MultiplyVector3(t1 * tangentVelocity.x) + rotation.MultiplyVector3(t2 * tangentVelocity.y) +
                     rotation.MultiplyVector3(t3 * tangentVelocity.z);
        SetupCommon(p, random);
        // The bounds grow by the final position, so this has to follow its assignment.
        m_Info.Encapsulate(p.position);
    }
}
