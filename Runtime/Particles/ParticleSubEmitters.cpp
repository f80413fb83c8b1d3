// Emission into sub-systems. The parent's update runs on a worker and must not touch other
// systems, so the main thread first copies each sub-system's emission settings; the update
// counts each event's particles from the copies and queues a record with the parent particle's
// world position and velocity; after the update the main thread emits the records into the
// sub-systems and advances the new particles by the time each record waited. Inside Simulate
// the records are emitted at once, into the sub-systems' staging stores.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/TimeManager.h"

namespace SubEmitterDetail
{
    // Collisions and deaths have no duration, so they are given this short window from time 0. A
    // burst at 0 falls into it, while a rate of 100 adds only 0.01 of a particle.
    const float kEventStep = 0.0001f;
    // Stands in for the sub-system's length in such an event. It is longer than the step, so
    // clamping the window's end to it changes nothing.
    const float kEventLength = 1.0f;

    // The fallback keeps the catch-up stepping at 0.02 s when there is no time manager.
    float FixedTimeStep()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }
}

// Walks the sub-systems depth first with an explicit path instead of recursion. Each system is
// entered once; when its last sub-system has been looked at, its longest chain is final and is
// reused by every later system that names it. Returns base plus the longest chain below this
// system, or 0 if it has no sub-system other than itself.
float ParticleSystem::MaxSubEmitterLifetime(float base) const
{
    // Systems met by the walk, each once (slots often name the same system): its resolved
    // sub-systems, the next of them to look at, and the longest chain of start lifetimes below it.
    struct Visit
    {
        const ParticleSystem* system;
        ParticleSystem* subs[SubModule::kSlotCount];
        int count;
        int next;
        // Tells a system without any chain below it from one whose longest chain is 0.
        bool any;
        // True from entry until all sub-systems were looked at; meeting such a system again means
        // a loop.
        bool onPath;
        float longest;
    };
    dynamic_array<Visit> visits(kMemTempAlloc);
    std::unordered_map<const ParticleSystem*, size_t, std::hash<const ParticleSystem*>, std::equal_to<const ParticleSystem*>,
                       stl_allocator<std::pair<const ParticleSystem* const, size_t>, kMemTempAlloc>>
        visited;
    dynamic_array<size_t> path(kMemTempAlloc);
    const auto enter = [&](const ParticleSystem& system) {
        Visit visit = {};
        visit.system = &system;
        visit.count = system.m_SubModule->GetAllSubEmitters(visit.subs);
        visit.onPath = true;
        // Taken before the push, the size is the index the new entry will get. Indices are stored
        // instead of pointers because visits may move when it grows.
        visited.emplace(&system, visits.size());
        path.push_back(visits.size());
        visits.push_back(visit);
    };
    // The chain through a finished sub-system, from the one that names it.
    const auto take = [&](Visit& parent, const Visit& sub) {
        // The sub-system's greatest possible start lifetime plus what hangs below it; a negative
        // chain is not allowed to shorten it.
        const float v = sub.system->m_InitialModule.GetStartLifetime().GetMax() + (sub.any ? std::max(sub.longest, 0.0f) : 0.0f);
        parent.longest = parent.any ? std::max(parent.longest, v) : v;
        parent.any = true;
    };
    enter(*this);
    while (!path.empty())
    {
        const size_t at = path.back();
        // Valid only until enter grows visits, so it is fetched anew on each pass, and next is
        // advanced before enter is called.
        Visit& top = visits[at];
        if (top.next == top.count)
        {
            top.onPath = false;
            path.pop_back();
            // A system entered from this path passes its chain up here, at the moment it is
            // finished. One finished earlier is taken directly further down.
            if (!path.empty())
                take(visits[path.back()], visits[at]);
            continue;
        }
        const ParticleSystem* sub = top.subs[top.next++];
        if (sub == top.system)
            continue;
        const auto found = visited.find(sub);
        if (found == visited.end())
            enter(*sub);
        // A chain that comes back to a system already on it ends there.
        else if (!visits[found->second].onPath)
            take(top, visits[found->second]);
    }
    return visits[0].any ? base + visits[0].longest : 0.0f;
}

// Replaces the snapshots of the previous call and returns the number of entries. With the module
// off none are left, and the null pointer makes the birth, collision and death triggers do
// nothing.
int ParticleSystem::TakeSubEmitterSnapshots()
{
    ReleaseSubEmitterSnapshots();
    if (!m_SubModule->enabled)
        return 0;
    SubEmitterSnapshots* snapshots = DUROZ_NEW(SubEmitterSnapshots, kMemParticles)();
    int total = 0;
    for (int type = 0; type < kSubEmitterTypeCount; type++)
    {
        ParticleSystem* systems[SubModule::kPerType];
        // GetSubEmitters fills the array without gaps, so i here is the subIndex that a record
        // later carries.
        const int count = m_SubModule->GetSubEmitters(type, systems);
        for (int i = 0; i < count; i++)
        {
            ParticleSystem& sub = *systems[i];
            SubEmitterSnapshot& snapshot = snapshots->of[type][i];
            // The settings, not the switch: a parent drives its sub-systems' emission.
            snapshot.emission = sub.m_EmissionModule;
            snapshot.emission.enabled = true;
            snapshot.startLifetimeScalar = sub.m_InitialModule.GetStartLifetime().GetScalar();
            snapshot.startDelay = sub.m_ReadOnlyState->startDelay;
            // A looping sub-system emits for as long as the parent particle lives; any other stops
            // once its length has passed after the delay.
            snapshot.loopLength = sub.m_ReadOnlyState->looping ? FLT_MAX : sub.m_ReadOnlyState->lengthInSec;
            snapshot.system = &sub;
            ParticleSystemState& subState = *sub.m_State;
            // From here on the sub-system is driven by its parent; without the stop its own rate
            // and bursts would add particles on top.
            subState.stopEmitting = true;
            subState.invalidateProcedural = true;
            subState.isSubEmitter = true;
        }
        snapshots->count[type] = count;
        total += count;
    }
    m_State->subEmitters = snapshots;
    return total;
}

// Works with nothing taken as well, and leaves null behind so that the triggers cannot reach freed
// settings.
void ParticleSystem::ReleaseSubEmitterSnapshots()
{
    ParticleSystemState& state = *m_State;
    if (state.subEmitters != nullptr)
        DUROZ_DELETE(state.subEmitters, kMemParticles);
    state.subEmitters = nullptr;
}

// Lets the living particles in [from, to) emit for the step of dt that just passed. Expects their
// lifetime to be already reduced by dt.
void ParticleSystem::EmitBirthSubEmissions(ParticleSystemParticles& particles, size_t from, size_t to, float dt)
{
    const SubEmitterSnapshots* snapshots = m_State->subEmitters;
    if (snapshots == nullptr)
        return;
    // Each birth entry needs its own extra array for the carried fractions; entries beyond the
    // arrays present are left out.
    const int births = std::min(snapshots->count[kSubEmitterBirth], particles.GetExtraArrayCount());
    for (int i = 0; i < births; i++)
    {
        const SubEmitterSnapshot& snapshot = snapshots->of[kSubEmitterBirth][i];
        float* carried = particles.extraArrays[i].data();
        for (size_t k = from; k < to; k++)
        {
            // The parent's age at the start of the step, less the delay. With start lifetime 4,
            // lifetime 3.3, dt 0.1 and delay 0.5 this is 0.6 - 0.5 = 0.1. The clamp covers a
            // particle born within the step, whose age is below dt.
            const float a = std::max(particles.startLifetime[k] - particles.lifetime[k] - dt, 0.0f) - snapshot.startDelay;
            if (!(a >= 0.0f && a < snapshot.loopLength))
                continue;
            EmissionAccumulator accumulator;
            // At 20 per second a step of 0.02 s is worth 0.4 of a particle. Without the fraction
            // kept for each parent particle, such steps would never add up to a whole one.
            accumulator.fraction = carried[k];
            TriggerSubEmission(accumulator, snapshot, particles, k, kSubEmitterBirth, i, a, dt, snapshot.loopLength);
            carried[k] = accumulator.fraction;
        }
    }
}

void ParticleSystem::TriggerCollisionSubEmitters(const ParticleSystemParticles& particles, size_t index)
{
    const SubEmitterSnapshots* snapshots = m_State->subEmitters;
    if (snapshots == nullptr)
        return;
    for (int i = 0; i < snapshots->count[kSubEmitterCollision]; i++)
    {
        // A fresh accumulator for each event: no fraction passes from one collision to the next.
        EmissionAccumulator accumulator;
        TriggerSubEmission(accumulator, snapshots->of[kSubEmitterCollision][i], particles, index, kSubEmitterCollision, i, 0.0f,
                           SubEmitterDetail::kEventStep, SubEmitterDetail::kEventLength);
    }
}

// The death sub-emitters come first because they read the particle's position and velocity at
// index, which the removal may overwrite. count is updated by the store's own KillParticle.
void ParticleSystem::KillParticle(ParticleSystemParticles& particles, size_t index, size_t& count)
{
    if (const SubEmitterSnapshots* snapshots = m_State->subEmitters)
    {
        for (int i = 0; i < snapshots->count[kSubEmitterDeath]; i++)
        {
            EmissionAccumulator accumulator;
            TriggerSubEmission(accumulator, snapshots->of[kSubEmitterDeath][i], particles, index, kSubEmitterDeath, i, 0.0f,
                               SubEmitterDetail::kEventStep, SubEmitterDetail::kEventLength);
        }
    }
    particles.KillParticle(index, count);
}

// Turns one event of one particle into a record in world space, then queues it or emits it at
// once. The accumulator is updated even when nothing is emitted, and the birth path stores its
// fraction back.
void ParticleSystem::TriggerSubEmission(EmissionAccumulator& accumulator, const SubEmitterSnapshot& snapshot, const ParticleSystemParticles& particles,
                                        size_t index, int type, int subIndex, float t0, float dt, float length)
{
    ParticleSystemState& state = *m_State;
    Vector3f p = particles.position[index];
    Vector3f v = particles.velocity[index] + particles.animatedVelocity[index];
    // Records are always in world space, since parent and sub-system may each simulate in a space
    // of their own.
    if (m_ReadOnlyState->moveWithTransform)
    {
        p = state.localToWorld.MultiplyPoint3(p);
        v = state.localToWorld.MultiplyVector3(v);
    }
    // The window ends at length at the latest: from 1.95 with a step of 0.1 and a length of 2 it
    // is 1.95 to 2, not 2.05.
    const EmissionCount count = snapshot.emission.CalculateEmissionCount(accumulator, v, t0, std::min(t0 + dt, length), dt, length);
    if (count.total == 0)
        return;
    PendingSubEmission record;
    record.spacing = accumulator.spacing;
    record.fraction = accumulator.fraction;
    record.position = p;
    record.velocity = v;
    record.type = type;
    record.subIndex = subIndex;
    record.count = count.total;
    record.rateCount = count.rateCount;
    record.deltaTime = dt;
    record.time = t0;
    record.age = 0.0f;
    // During the frame update the sub-system must not be touched, so the record waits for
    // FlushPendingSubEmissions. Testing against the capacity keeps push_back from reallocating in
    // the middle of the update.
    if (state.isFrameUpdate)
    {
        // A full array drops the rest of the frame's emissions.
        if (state.pendingSubEmissions.size() < state.pendingSubEmissions.capacity())
            state.pendingSubEmissions.push_back(record);
        return;
    }
    snapshot.system->EmitSubEmission(record, true);
}

void ParticleSystem::FlushPendingSubEmissions()
{
    ParticleSystemState& state = *m_State;
    if (!state.pendingSubEmissions.empty())
    {
        ParticleSystem* lists[kSubEmitterTypeCount][SubModule::kPerType];
        int counts[kSubEmitterTypeCount];
        // The slots are resolved again here instead of using the snapshots' pointers, because they
        // may have changed since the update began.
        for (int type = 0; type < kSubEmitterTypeCount; type++)
            counts[type] = m_SubModule->GetSubEmitters(type, lists[type]);
        for (const PendingSubEmission& record : state.pendingSubEmissions)
        {
            // A record whose entry no longer exists is skipped; an index past the current count
            // would read an unset pointer.
            if (record.type < 0 || record.type >= kSubEmitterTypeCount || record.subIndex < 0 || record.subIndex >= counts[record.type])
                continue;
            lists[record.type][record.subIndex]->EmitSubEmission(record, false);
        }
    }
    state.pendingSubEmissions.clear();
}

void ParticleSystem::EmitSubEmission(const PendingSubEmission& record, bool intoStaging)
{
    if (record.count <= 0)
        return;
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    // A sub-system not yet updated has not taken its transform.
    if (!IsInActiveList())
        TakeTransform();

    // Spawning is oriented along the parent's velocity. For a particle that hardly moves the
    // direction stays zero instead of being divided by a tiny speed, and a failed look rotation
    // falls back to identity.
    const float speed = Magnitude(record.velocity);
    const Vector3f d = speed > 0.00001f ? record.velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    // Blends the up vector away from the z axis as the direction nears it: along x or y it is +z,
    // along z it is +y, and for (0.6, 0, 0.8) it is (0, 0.8, 0.2).
    const float k = std::fabs(d.z);
    const Vector3f up = Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - k) + Vector3f(0.0f, 1.0f, 0.0f) * k;
    Quaternionf rotation;
    if (!LookRotationToQuaternion(d, up, &rotation))
        rotation = Quaternionf::identity;
    Matrix4x4f matrix;
    matrix.SetTR(record.position, rotation);
    Vector3f velocity = record.velocity;
    // A sub-system that moves with its transform stores local particles, so both the matrix and
    // the velocity go through worldToLocal.
    if (ro.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices3x4(state.worldToLocal, matrix, local);
        matrix = local;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    // Birth records of a looping sub-system carry times beyond its length: 5.3 with a length of 2
    // becomes 1.3.
    const float time = ro.looping ? std::fmod(record.time, ro.lengthInSec) : record.time;

    ParticleSystemParticles& store = intoStaging ? m_StagingParticles : m_Particles;
    // Emit's cap: unsigned, so that a negative one set from script does not cap.
    const uint64_t cap = uint64_t(uint32_t(m_InitialModule.GetMaxNumParticles()));
    const size_t before = store.GetParticleCount();
    // Added in 64 bits, so the sum cannot wrap. With a cap of 3, 2 particles present and 5 wanted,
    // the result is 3 and one is spawned.
    const size_t newCount = size_t(std::min<uint64_t>(cap, uint64_t(before) + uint64_t(record.count)));
    store.SetParticleCount(newCount);
    // If the cap is now below the old count, the store has just been cut to it; the minimum keeps
    // first within the store, so nothing is spawned or advanced.
    const size_t first = std::min(before, newCount);
    if (newCount > before)
        SpawnParticles(store, first, matrix, velocity, time, record.deltaTime, record.rateCount, record.fraction, record.spacing, 0);
    if (first == 0)
        EnsurePlaying();

    const float fixedStep = SubEmitterDetail::FixedTimeStep();
    // A zero step would never end the loop below, and a tiny one would make it very long.
    if (fixedStep > 0.0001f)
    {
        // Only the new particles, from first on, are advanced, and only by whole steps; what is
        // left of the age is dropped.
        for (float age = record.age; age >= fixedStep; age -= fixedStep)
            UpdateParticles(store, first, fixedStep);
    }
}
