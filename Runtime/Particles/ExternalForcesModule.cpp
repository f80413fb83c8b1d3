/*
 * Turns the scene's wind zones into velocity changes for particles. PrepareWindZones copies each
 * zone's placement and present strength into the system's state, Update applies those samples to a
 * range of particles, and ReleaseWindZones empties them. Preparation has to come before Update,
 * which does nothing when there are no samples.
 */
#include "Runtime/Particles/ExternalForcesModule.h"
#include <cmath>
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Player/TimeManager.h"

float ExternalForcesModule::WindStrength(float main, float pulseMagnitude, float pulseFrequency, float time)
{
    // The three cosines share one phase at different speeds, so the pulse repeats only after 40
    // turns of the fastest. At time 0 they add up to 3, so main 2 with pulse 0.5 gives 2 x (0.5 x
    // 0.999 + 1) = 2.999.
    const float phi = (time * 3.14159265f) * pulseFrequency;
    return main * (pulseMagnitude * ((std::cos(phi) + std::cos(0.375f * phi) + std::cos(0.05f * phi)) * 0.333f) + 1.0f);
}

void ExternalForcesModule::PrepareWindZones(ParticleSystemState& state)
{
    state.windZones.resize_uninitialized(0);
    TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? float(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    const WindZoneNode& head = GetWindManager().GetHead();
    // The list is a ring whose head carries no zone, so the walk ends on coming back to it.
    for (const WindZoneNode* node = head.next; node != nullptr && node != &head; node = node->next)
    {
        const WindZone& zone = *node->owner;
        const Duroz::GameObject* gameObject = zone.GetGameObject();
        const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        if (transform == nullptr)
            continue;
        Matrix4x4f localToWorld;
        transform->GetLocalToWorldMatrix(localToWorld);
        WindZoneSample sample;
        sample.position = localToWorld.GetPosition();
        sample.direction = localToWorld.GetAxisZ();
        sample.mode = zone.GetMode();
        sample.radius = zone.GetRadius();
        sample.strength = WindStrength(zone.GetWindMain(), zone.GetWindPulseMagnitude(), zone.GetWindPulseFrequency(), time);
        state.windZones.push_back(sample);
    }
}

void ExternalForcesModule::ReleaseWindZones(ParticleSystemState& state)
{
    state.windZones.clear();
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                                  size_t first, size_t end, float dt) const
{
    if (state.windZones.empty())
        return;
    Matrix4x4f toSimulation = Matrix4x4f::identity;
    // A matrix without an inverse, such as one with a zero scale, leaves the wind in world
    // coordinates.
    if (roState.moveWithTransform && !InvertMatrix4x4General3D(state.localToWorld, toSimulation))
        toSimulation = Matrix4x4f::identity;
    const AABB bounds((state.minBounds + state.maxBounds) * 0.5f, (state.maxBounds - state.minBounds) * 0.5f);
    for (const WindZoneSample& sample : state.windZones)
    {
        const Vector3f p = toSimulation.MultiplyPoint3(sample.position);
        const float k = sample.strength * m_Multiplier;
        if (sample.mode == 0)
        {
            const Vector3f push = toSimulation.MultiplyVector3(sample.direction) * k * dt;
            for (size_t i = first; i < end; i++)
                particles.velocity[i] = particles.velocity[i] + push;
        }
        else if (sample.mode == 1)
        {
            const float radius = sample.radius;
            // Skips zones whose sphere does not reach the system's bounds. A radius of 0 also
            // fails this test, so the division by radius below never sees it.
            if (!(AABB::CalculateSqrDistance(p, bounds) < radius * radius))
                continue;
            for (size_t i = first; i < end; i++)
            {
                // Points from the particle to the zone, so a positive k draws particles towards
                // the centre.
                const Vector3f r = p - particles.position[i];
                const float length = Magnitude(r);
                const Vector3f n = length > 1e-5f ? r / length : Vector3f(0.0f, 0.0f, 0.0f);
                float f = length / radius;
                f = !(f > 0.0f) ? 0.0f : (f < 1.0f ? f : 1.0f);
                // The strength falls with the square of the distance: whole at the centre, 0.75 at
                // half the radius, 0 from the radius outwards.
                particles.velocity[i] = particles.velocity[i] + n * k * (1.0f - f * f) * dt;
            }
        }
    }
}
