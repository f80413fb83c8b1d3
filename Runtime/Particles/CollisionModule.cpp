/*
 * Gathers at most one candidate plane per particle, then bounces the particles whose motion really
 * meets it. Candidates come from the planes that Prepare put in simulation space, from rays cast
 * into the scene, or from planes cached by earlier rays. Prepare has to run before Collide and
 * Finish after it, because the plane list lives in the shared system state. That state also
 * carries the ray budget and the index where the next cached pass starts casting. Both phases
 * address records by particle index minus first, so a record has to move whenever its particle
 * does.
 */
#include "Runtime/Particles/CollisionModule.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace CollisionModuleDetail
{
    // Marks a record without a surface; it is compared exactly, so it must be stored unchanged.
    const float kNoCandidate = FLT_MAX;
    // Lifts the contact point of a world hit slightly off the surface, along the normal.
    const float kWorldContactOffset = 1e-5f;

    // One per particle of the pass: the surface it may collide with.
    struct CollisionRecord
    {
        Vector3f normal;
        // The constant d of the plane equation Dot(normal, x) + d = 0, not the particle's own
        // distance from the surface.
        float distance;
        // True when the ray covered exactly this step's motion, so that a hit needs no further
        // test of direction or reach.
        bool inside;
        // 0 for the Transform planes, which keeps them from leaving collision events.
        int colliderInstanceID;
        int hitInstanceID;
    };

    // Mirrors v at the surface, scales all of it by keep, then takes oneMinusBounce of the normal
    // part away, so dampen slows sliding too while bounce acts on the normal part alone. With n =
    // (0, 1, 0), v = (3, -4, 0), keep 0.5 and oneMinusBounce 0.5, the steps give (3, 4, 0), (1.5,
    // 2, 0) and (1.5, 1, 0). n must have unit length.
    Vector3f Reflected(const Vector3f& v, const Vector3f& n, float keep, float oneMinusBounce)
    {
        const Vector3f mirrored = v - n * (2.0f * Dot(v, n));
        const Vector3f damped = mirrored * keep;
        return damped - n * (oneMinusBounce * Dot(damped, n));
    }

    // A vector of length 1e-5 or less gives zero, which avoids dividing by nothing for a particle
    // at rest.
    Vector3f SafeNormalize(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

CollisionModule::CollisionModule()
    : ParticleSystemModule(false)
    , m_Type(kCollisionPlanes)
    , m_Dampen(0.0f)
    , m_Bounce(1.0f)
    , m_EnergyLossOnCollision(0.0f)
    , m_MinKillSpeed(0.0f)
    , m_ParticleRadius(0.01f)
    , m_CollidesWith(0xFFFFFFFFu)
    , m_Quality(0)
    , m_VoxelSize(0.5f)
    , m_CollisionMessages(false)
{
}

void CollisionModule::CheckConsistency()
{
    // NaN counts as the low end.
    m_Dampen = !(m_Dampen > 0.0f) ? 0.0f : std::min(m_Dampen, 1.0f);
    // A bounce above 1 makes oneMinusBounce negative in Collide, so the normal part grows: at 2 it
    // doubles.
    m_Bounce = !(m_Bounce > 0.0f) ? 0.0f : std::min(m_Bounce, 2.0f);
    m_EnergyLossOnCollision = !(m_EnergyLossOnCollision > 0.0f) ? 0.0f : std::min(m_EnergyLossOnCollision, 1.0f);
    m_ParticleRadius = !(m_ParticleRadius > 0.01f) ? 0.01f : m_ParticleRadius;
}

void CollisionModule::Prepare(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state) const
{
    // Emptied before the type is looked at, so that a module set to world collision keeps no
    // planes from an earlier update.
    state.collisionPlanes.resize_uninitialized(0);
    if (m_Type != kCollisionPlanes)
        return;
    const Matrix4x4f& toSimulation = roState.moveWithTransform ? state.worldToLocal : Matrix4x4f::identity;
    Transform* transforms[kMaxPlanes];
    int count = 0;
    for (int i = 0; i < kMaxPlanes; i++)
    {
        // Slots that do not resolve are skipped and the rest close up, keeping their order, which
        // decides the winner in Collide.
        if (Transform* transform = m_Planes[i].Resolve())
            transforms[count++] = transform;
    }
    state.collisionPlanes.reserve(uint32_t(count));
    for (int i = 0; i < count; i++)
    {
        Vector3f position;
        Quaternionf rotation;
        transforms[i]->GetPositionAndRotation(position, rotation);
        // The plane faces along the Transform's own up axis.
        const Vector3f n = toSimulation.MultiplyVector3(RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f)));
        const Vector3f p = toSimulation.MultiplyPoint3(position);
        const float length = Magnitude(n);
        // The matrix may scale the normal, so both parts are divided by its length. A normal of
        // (0, 2, 0) through (0, 3, 0) gives (0, 1, 0) and -6 / 2 = -3, which is zero at height 3
        // as it should be.
        state.collisionPlanes.push_back(Plane(n / length, -Dot(n, p) / length));
    }
}

void CollisionModule::Finish(ParticleSystemState& state)
{
    state.collisionPlanes.clear();
}

// Runs in two phases: the first fills the records without touching a particle, the second moves,
// slows or kills. The early returns come before any kill, so the store's particle count is still
// right there.
void CollisionModule::Collide(ParticleSystem& system, ParticleSystemParticles& particles, size_t first, float dt)
{
    using namespace CollisionModuleDetail;
    const ParticleSystemReadOnlyState& ro = system.GetReadOnlyState();
    ParticleSystemState& state = system.GetState();
    particles.SetUsesCollisionEvents(m_CollisionMessages);
    size_t count = particles.GetParticleCount();
    if (first >= count)
        return;

    // The cached pass resumes where the last one stopped and wraps to first once past the end.
    // With 100 particles and a budget of 40, successive passes start at 0, 40, 80 and then 0
    // again.
    const size_t start = state.collisionStartIndex < count ? std::max(state.collisionStartIndex, first) : first;
    const bool world = m_Type == kCollisionWorld;
    const bool cached = world && m_Quality > 0;
    IRaycast* raycast = world ? GetIRaycast() : nullptr;
    const int budget = std::max(state.rayBudget, 0);

    dynamic_array<CollisionRecord> records(kMemTempAlloc);
    // Left uninitialised: each branch below sets at least the distance, and without a ray-cast
    // service anyCandidate stays false, so no record is read.
    records.resize_uninitialized(uint32_t(count - first));
    bool anyCandidate = false;
    int raysCast = 0;

    if (!world)
    {
        const Plane* planes = state.collisionPlanes.data();
        const size_t planeCount = state.collisionPlanes.size();
        for (size_t i = first; i < count; i++)
        {
            CollisionRecord& record = records[i - first];
            record.distance = kNoCandidate;
            for (size_t k = 0; k < planeCount; k++)
            {
                // The first plane in list order within the radius wins, not the nearest one.
                // Particles behind a plane have a negative distance and pass as well.
                if (Dot(planes[k].normal, particles.position[i]) + planes[k].distance <= m_ParticleRadius)
                {
                    record.normal = planes[k].normal;
                    record.distance = planes[k].distance;
                    record.inside = false;
                    record.colliderInstanceID = 0;
                    record.hitInstanceID = 0;
                    anyCandidate = true;
                    break;
                }
            }
        }
    }
    else if (raycast != nullptr)
    {
        for (CollisionRecord& record : records)
        {
            record.distance = kNoCandidate;
            record.inside = false;
            record.colliderInstanceID = -1;
            record.hitInstanceID = -1;
        }
        const bool local = ro.moveWithTransform;
        // Only the cached pass is held to the budget; otherwise the whole range casts. Starting at
        // 80 of 100 with a budget of 40 casts 20 rays.
        const size_t castEnd = cached ? std::min(count, start + size_t(budget)) : count;
        const size_t castStart = cached ? std::min(start, castEnd) : first;
        const float rayLength = std::max(m_VoxelSize, 4.0f * m_VoxelSize);

        dynamic_array<RaycastSegment> segments(kMemTempAlloc);
        segments.resize_uninitialized(uint32_t(castEnd - castStart));
        for (size_t i = castStart; i < castEnd; i++)
        {
            const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
            // The particles have already moved, so this steps back to where the move began.
            const Vector3f from = particles.position[i] - v * dt;
            // A cached ray reaches beyond this step, so that the plane it finds can serve later
            // ones; an uncached ray ends at the particle.
            const Vector3f to = cached ? from + SafeNormalize(v) * rayLength : particles.position[i];
            RaycastSegment& segment = segments[i - castStart];
            // Carries the particle index through the batch, since hits are matched to their
            // segments by index and not by position in the result.
            segment.userData = uint32_t(i);
            segment.start = local ? state.localToWorld.MultiplyPoint3(from) : from;
            segment.end = local ? state.localToWorld.MultiplyPoint3(to) : to;
            records[i - first].inside = !cached;
        }
        // An empty batch is not cast: the scene-wide bounds query would race with collider
        // changes while this job runs on.
        if (!segments.empty())
        {
            dynamic_array<RaycastBatchResult> hits(kMemTempAlloc);
            hits.resize_uninitialized(segments.size());
            const int hitCount = raycast->BatchRaycast(segments.data(), int(segments.size()), hits.data(), m_CollidesWith.m_Bits, cached);
            raysCast = int(segments.size());
            for (int h = 0; h < hitCount; h++)
            {
                const RaycastSegment& segment = segments[hits[h].segmentIndex];
                const RaycastHitInfo& hit = hits[h].hit;
                const Vector3f point = local ? state.worldToLocal.MultiplyPoint3(hit.point) : hit.point;
                const Vector3f normal = local ? state.worldToLocal.MultiplyVector3(hit.normal) : hit.normal;
                CollisionRecord& record = records[segment.userData - first];
                record.normal = normal;
                // Solves the plane equation for d at the hit point, in simulation space like the
                // normal.
                record.distance = -Dot(normal, point);
                record.colliderInstanceID = hit.colliderInstanceID;
                record.hitInstanceID = hit.bodyInstanceID;
                anyCandidate = true;
                if (cached)
                    m_PlaneCache.Insert(segment.start, segment.end - segment.start, Vector4f(normal.x, normal.y, normal.z, record.distance),
                                        hit.colliderInstanceID, hit.bodyInstanceID, m_VoxelSize);
            }
        }
        if (cached)
        {
            for (size_t i = first; i < count; i++)
            {
                // A particle that cast its own ray keeps that answer, even when the ray found
                // nothing.
                if (i >= castStart && i < castEnd)
                    continue;
                const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
                Vector3f from = particles.position[i] - v * dt;
                Vector3f motion = particles.position[i] - from;
                // Insert was given a world-space start and direction, so the lookup needs them in
                // world space too.
                if (local)
                {
                    from = state.localToWorld.MultiplyPoint3(from);
                    motion = state.localToWorld.MultiplyVector3(motion);
                }
                Vector4f plane;
                int colliderID = 0, hitID = 0;
                if (!m_PlaneCache.Lookup(from, motion, plane, colliderID, hitID, m_VoxelSize))
                    continue;
                CollisionRecord& record = records[i - first];
                record.normal = Vector3f(plane.x, plane.y, plane.z);
                record.distance = plane.w;
                // The plane comes from an earlier ray, so the second phase must check that this
                // step really crosses it.
                record.inside = false;
                record.colliderInstanceID = colliderID;
                record.hitInstanceID = hitID;
                anyCandidate = true;
            }
        }
    }

    state.collisionStartIndex = start + size_t(budget);
    // What is left is all that a later pass drawing on the same state may cast in its cached mode.
    state.rayBudget = std::max(state.rayBudget - raysCast, 0);
    if (!anyCandidate)
        return;

    const float offset = world ? kWorldContactOffset : m_ParticleRadius;
    const float keep = 1.0f - m_Dampen;
    const float oneMinusBounce = 1.0f - m_Bounce;
    const float killSpeedSquared = m_MinKillSpeed * m_MinKillSpeed;
    const bool events = particles.UsesCollisionEvents();
    // The index advances inside the body, because after a kill the same slot must be visited
    // again.
    for (size_t i = first; i < count;)
    {
        CollisionRecord& record = records[i - first];
        if (record.distance == kNoCandidate)
        {
            i++;
            continue;
        }
        const Vector3f& n = record.normal;
        const Vector3f p = particles.position[i];
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f contact;
        if (!world)
        {
            const float h = Dot(n, p) + record.distance;
            const float k = Dot(n, v);
            if (!(h <= m_ParticleRadius) || k == 0.0f)
            {
                i++;
                continue;
            }
            // Slides along the velocity to where the centre is one radius from the plane. With
            // radius 0.5, h = 0.1 and k = -2 the factor is -0.2, and 0.1 + (-2) x (-0.2) = 0.5.
            contact = p + v * (-(h - m_ParticleRadius) / k);
        }
        else
        {
            const Vector3f u = v * dt;
            const float k = Dot(n, u);
            // Motion along the surface has no contact point, hit or not.
            if (!(record.inside || k < 0.0f) || k == 0.0f)
            {
                i++;
                continue;
            }
            const Vector3f p0 = p - u;
            // The share of the step at which the plane is reached: from height 1 with k = -4 it is
            // 0.25. Outside 0..1 a cached plane is not met in this step.
            const float t = -(Dot(n, p0) + record.distance) / k;
            if (!(record.inside || (t >= 0.0f && t <= 1.0f)))
            {
                i++;
                continue;
            }
            contact = p0 + u * t + n * offset;
        }

        // The part of the move beyond the contact point is reflected and damped just like the
        // velocity.
        particles.position[i] = contact + Reflected(p - contact, n, keep, oneMinusBounce);
        // The sum of both velocities is what bounces; taking the animated part off again leaves
        // the stored velocity such that the sum comes out reflected.
        particles.velocity[i] = Reflected(v, n, keep, oneMinusBounce) - particles.animatedVelocity[i];
        // Comes before the lifetime loss and the kill, so a collision that ends the particle still
        // fires its sub-emitters.
        system.TriggerCollisionSubEmitters(particles, i);
        // A share of the starting lifetime, not of what remains: at 0.25 a particle that began
        // with 4 seconds loses 1 at each collision.
        particles.lifetime[i] -= m_EnergyLossOnCollision * particles.startLifetime[i];
        if (events && record.colliderInstanceID != 0)
        {
            ParticleCollisionEventRecord event;
            // Events are in world space and carry the velocity from before the bounce.
            event.intersection = ro.moveWithTransform ? state.localToWorld.MultiplyPoint3(contact) : contact;
            event.normal = ro.moveWithTransform ? state.localToWorld.MultiplyVector3(n) : n;
            event.velocity = ro.moveWithTransform ? state.localToWorld.MultiplyVector3(v) : v;
            event.colliderInstanceID = record.colliderInstanceID;
            event.hitInstanceID = record.hitInstanceID;
            particles.AddCollisionEvent(event);
        }
        // Strictly less, so a kill speed of 0 removes no particle for being slow.
        if (particles.lifetime[i] < 0.0f || SqrMagnitude(particles.velocity[i] + particles.animatedVelocity[i]) < killSpeedSquared)
        {
            system.KillParticle(particles, i, count);
            // The last particle now fills this slot, and its record has to follow it. This
            // overwrites what n refers to, so n must not be read afterwards.
            if (i < count)
                record = records[count - first];
            continue;
        }
        i++;
    }
    // Kills only lowered the local count; the store learns of them here.
    particles.SetParticleCount(count);
    if (events)
        particles.SortCollisionEvents();
}
