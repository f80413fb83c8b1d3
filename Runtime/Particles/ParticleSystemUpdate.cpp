// One system's update (prepare, step, finish), its emission and bounds, and the frame update
// of the active systems.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/ParticleHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace ParticleUpdateDetail
{
    // Frame times below this count as no time passing: the frame update returns without stepping,
    // and the emitter velocity keeps its last value instead of being divided by almost nothing.
    const float kMinFrameDelta = 0.0001f;
    // Steps shorter than this are not simulated. The limit also keeps the divisions that count
    // steps away from zero.
    const float kMinSubStep = 0.00001f;
    // A variable-length update is cut into equal steps no longer than this, in seconds.
    const float kMaxSubStep = 0.03f;
    // What one update may step at most; time beyond it is dropped, so that a huge playback speed
    // or simulated time still ends the update (a sum of steps that large stops changing).
    const int64_t kMaxSubStepsPerUpdate = 100000;
    // Upper limit on the sub-emission records reserved for one system's update.
    const int kMaxPendingSubEmissions = 1024;
    // The bounds margin per unit of the largest start size: half the diagonal of a unit quad.
    const float kSizeMargin = 0.71f;

    // State shared by the systems in the frame update: the list itself and what is needed to wait
    // for jobs left running between BeginUpdateAll and SyncJobs.
    struct ActiveSystems
    {
        ActiveSystems()
            : systems(kMemParticles)
        {
            systems.reserve(32);
        }
        // Unordered. A system stores its own position here in m_ListIndex, so moving an entry
        // means updating that index as well.
        dynamic_array<ParticleSystem*> systems;
        // Set once a frame's systems are prepared and cleared when SyncJobs has finished them, so
        // a second SyncJobs in the same frame does nothing.
        bool jobsStarted = false;
        // The scheduler and group B of the jobs still running; -1 without.
        JobScheduler* scheduler = nullptr;
        int groupB = -1;
        // When set, it takes precedence over the global scheduler.
        JobScheduler* schedulerOverride = nullptr;
    };

    ActiveSystems& Active()
    {
        // Built on first use, so code that runs during static initialization can reach the list
        // whatever the order of the translation units.
        static ActiveSystems active;
        return active;
    }

    float FrameDeltaTime()
    {
        TimeManager* time = GetTimeManagerPtr();
        // Without a time manager the delta is 0, which is below kMinFrameDelta, so BeginUpdateAll
        // does nothing.
        return time != nullptr ? time->GetDeltaTime() : 0.0f;
    }

    float FixedTimeStep()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }

    bool IsActiveInHierarchy(const ParticleSystem& system)
    {
        const Duroz::GameObject* gameObject = system.GetGameObject();
        return gameObject != nullptr && gameObject->IsActive();
    }

    JobScheduler* Scheduler()
    {
        return Active().schedulerOverride != nullptr ? Active().schedulerOverride : GetJobScheduler();
    }

    ParticleSystemRenderer* RendererOf(const ParticleSystem& system)
    {
        const Duroz::GameObject* gameObject = system.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    }

    int RaycastBudgetOfQuality()
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        // Without quality settings the shared budget is 0. Systems of collision quality 0 are
        // unaffected, as DistributeRayBudget gives them one ray per particle without consulting
        // it.
        return quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
    }

    // Level loading sits below the particles and reaches the frame update through its hooks.
    void InstallHooks()
    {
        ParticleHooks& hooks = GetParticleHooks();
        hooks.beginUpdateAll = &ParticleSystem::BeginUpdateAll;
        hooks.endUpdateAll = &ParticleSystem::EndUpdateAll;
        hooks.syncJobs = &ParticleSystem::SyncJobs;
    }

    void RemoveHooks()
    {
        ParticleHooks& hooks = GetParticleHooks();
        hooks.beginUpdateAll = nullptr;
        hooks.endUpdateAll = nullptr;
        hooks.syncJobs = nullptr;
    }

    // Nothing here calls the two functions directly; constructing this object registers them to
    // run at runtime start-up and cleanup.
    RegisterRuntimeInitializeAndCleanup sHooksRegistration(InstallHooks, RemoveHooks, 0);

    float WrapLoopTime(float t, const ParticleSystemReadOnlyState& ro)
    {
        // With a length of 5, a time of 5.2 becomes 0.2 for a looping system and 5 for one that
        // does not loop.
        return ro.looping ? std::fmod(t, ro.lengthInSec) : std::min(t, ro.lengthInSec);
    }

    // The whole steps in time, at most an update's worth.
    int64_t SubStepCount(float time, float step)
    {
        const float steps = time / step;
        // Written as a negation so that a NaN quotient also gives no steps.
        if (!(steps >= 1.0f))
            return 0;
        // The limit is compared as a float, before the cast, because converting a float outside
        // the range of int64_t is undefined.
        return steps >= float(kMaxSubStepsPerUpdate) ? kMaxSubStepsPerUpdate : int64_t(steps);
    }
}

// A fixed step ignores dt. Otherwise dt is split evenly into the fewest steps that respect
// kMaxSubStep: 0.1 / 0.03 rounds up to 4, giving steps of 0.025, while a dt of 0.02 stays a single
// step.
float ParticleSystem::SubStepLength(bool fixedStep, float dt)
{
    if (fixedStep)
        return ParticleUpdateDetail::FixedTimeStep();
    if (dt <= ParticleUpdateDetail::kMaxSubStep)
        return dt;
    // Past the float range the count of sub-steps is infinite; the sub-step is the longest.
    const float count = std::ceil(dt / ParticleUpdateDetail::kMaxSubStep);
    return std::isinf(count) ? ParticleUpdateDetail::kMaxSubStep : dt / count;
}

// Multiplies in 64 bits and clamps before narrowing to int. Three sub-emitters with an estimate of
// 200 give 600; with an estimate of 500 the product of 1500 is cut to 1024. Negative inputs count
// as 0.
int ParticleSystem::PendingSubEmissionCapacity(int subEmitterCount, int64_t estimate)
{
    const int64_t wanted = int64_t(std::max(subEmitterCount, 0)) * std::max<int64_t>(estimate, 0);
    return int(std::min<int64_t>(ParticleUpdateDetail::kMaxPendingSubEmissions, wanted));
}

// Dry run of the emission for sizing a reserve. It sums the live count after each step, ignoring
// deaths, so a particle is counted once for every step it may live through. With 10 particles and
// two steps emitting 3 each, the counts are 13 and 16, the sum is 29, and the result is 29 + 16 +
// 5 = 50.
int64_t ParticleSystem::EstimateParticleCount(float dt, bool fixedStep)
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    const EmissionAccumulator saved = state.emitAccumulator;
    const float step = SubStepLength(fixedStep, dt);
    int64_t c = int64_t(m_Particles.GetParticleCount());
    // There is no whole step to take, as when a fixed step is longer than dt, so the present count
    // plus the slack of 5 is enough.
    if (!(step <= dt) || step < ParticleUpdateDetail::kMinSubStep)
        return c + 5;
    int64_t s = 0;
    const int64_t steps = ParticleUpdateDetail::SubStepCount(dt, step);
    float t0 = state.t;
    for (int64_t k = 0; k < steps; k++)
    {
        const float t1 = ParticleUpdateDetail::WrapLoopTime(t0 + step, ro);
        c += m_EmissionModule.CalculateEmissionCount(state.emitAccumulator, state.emitterVelocity, t0, t1, step, ro.lengthInSec).total;
        s += c;
        t0 = t1;
    }
    // CalculateEmissionCount moves the accumulator forward as it counts. Without this restore the
    // real update would begin with the carry already spent.
    state.emitAccumulator = saved;
    return s + c + 5;
}

// Must run before UpdateSystem, and is paired with FinishUpdate, which releases the sub-emitter
// snapshots and wind zones taken here. BeginUpdateAll calls it for the whole list before
// submitting a job.
void ParticleSystem::PrepareForUpdate(float dt, bool fixedStep)
{
    ParticleSystemState& state = *m_State;
    // Read before TakeTransform refreshes the matrix, because the emitter velocity is the
    // difference between the old and the new position.
    const Vector3f previousPosition = state.localToWorld.GetPosition();
    TakeTransform();
    if (state.playing && dt > ParticleUpdateDetail::kMinFrameDelta)
    {
        // Particles that move with the transform already follow the emitter, so its motion must
        // not be added to them again. Otherwise a move of 0.5 units in 0.02 seconds gives a
        // velocity of 25.
        if (m_ReadOnlyState->moveWithTransform)
            state.emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        else
            state.emitterVelocity = (state.localToWorld.GetPosition() - previousPosition) / dt;
    }
    // Particles waiting in staging join first, so that the estimate below and the later ray budget
    // count them.
    MergeStagingParticles();
    ParticleSystemRenderer* renderer = ParticleUpdateDetail::RendererOf(*this);
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderMesh)
        ParticleSystemRenderer::MarkHierarchyForMeshRendering(*this, true);
    if (m_RotationModule->enabled || m_RotationBySpeedModule->enabled)
    {
        // Both buffers get the same optional arrays, since MergeStagingParticles appends one to
        // the other.
        m_Particles.EnableRotationalSpeed();
        m_StagingParticles.EnableRotationalSpeed();
    }
    if (m_SubModule->enabled)
    {
        const int births = m_SubModule->GetSubEmitterCount(kSubEmitterBirth);
        if (births > 0)
        {
            // One extra array per birth sub-emitter, again in both buffers.
            m_Particles.SetExtraArrayCount(births);
            m_StagingParticles.SetExtraArrayCount(births);
        }
    }
    const int subEmitters = TakeSubEmitterSnapshots();
    state.pendingSubEmissions.clear();
    // The space is reserved here, ahead of the job, and only for frame updates of systems that
    // have sub-emitters. Other updates start with the list merely emptied.
    if (state.isFrameUpdate && subEmitters > 0)
        state.pendingSubEmissions.reserve(uint32_t(PendingSubEmissionCapacity(subEmitters, EstimateParticleCount(dt, fixedStep))));
    if (m_CollisionModule->enabled)
        m_CollisionModule->Prepare(*m_ReadOnlyState, state);
    if (m_ExternalForcesModule->enabled)
        ExternalForcesModule::PrepareWindZones(state);
}

// Moves the staged particles to the end of the live ones and empties staging. The live buffer
// grows first so the copy has room: 100 live and 5 staged become 105, with the copy starting at
// index 100. Calling it with nothing staged costs one comparison, so the update calls it freely.
void ParticleSystem::MergeStagingParticles()
{
    const size_t incoming = m_StagingParticles.GetParticleCount();
    if (incoming == 0)
        return;
    const size_t at = m_Particles.GetParticleCount();
    m_Particles.SetParticleCount(at + incoming);
    m_Particles.AppendParticles(m_StagingParticles, at, m_Particles.UsesAxisOfRotation(), m_Particles.GetExtraArrayCount() > 0);
    m_StagingParticles.SetParticleCount(0);
}

// Advances one system by dt scaled with its speed. In stepped mode particles are moved step by
// step; in closed form StepSimulation only records and ages emission batches, and
// SpawnEmissionBatches then computes the particles from their ages. It may run on a job thread
// through UpdateJob, and it relies on PrepareForUpdate having run.
void ParticleSystem::UpdateSystem(float dt, bool fixedStep, bool closedForm, int rayBudget)
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    state.rayBudget = rayBudget;
    // NaN or a negative time is none; an overflow the largest float.
    float scaledDt = std::max(0.0f, ro.speed) * dt;
    scaledDt = scaledDt >= 0.0f ? std::min(scaledDt, FLT_MAX) : 0.0f;
    const float step = SubStepLength(fixedStep, scaledDt);
    // A zero or tiny step, such as from a speed of 0, ends here, leaving time, particles and
    // bounds as they were. Negated so that NaN ends here too.
    if (!(step >= ParticleUpdateDetail::kMinSubStep))
        return;
    if (state.playing)
    {
        state.accumulatedDt += scaledDt;
        // Emission by distance is counted once for the whole update, from the emitter's velocity,
        // whereas emission over time is counted inside each step. It runs before StepSimulation
        // because that moves state.t, the start of the interval used here.
        if (m_EmissionModule.GetType() == kEmissionOverDistance)
        {
            const float t1 = ParticleUpdateDetail::WrapLoopTime(state.t + scaledDt, ro);
            const EmissionCount count =
                m_EmissionModule.CalculateEmissionCount(state.emitAccumulator, state.emitterVelocity, state.t, t1, scaledDt, ro.lengthInSec);
            EmitParticles(count.total, t1, scaledDt, count.rateCount, 0);
        }
        StepSimulation(closedForm, step);
        if (closedForm)
            SpawnEmissionBatches();
    }
    // Reached also when the system is not playing, so a paused system keeps bounds that fit its
    // particles.
    UpdateBounds();
}

// Consumes accumulatedDt in whole steps and leaves the remainder for the next update. With a step
// of 0.02 and 0.05 accumulated, two steps run and 0.01 stays.
void ParticleSystem::StepSimulation(bool closedForm, float step)
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    if (state.delayT > 0.0f)
    {
        // The start delay uses up time before any step does, and what is left over is simulated. A
        // delay of 1.0 with 0.25 accumulated becomes 0.75 with nothing to simulate; a delay of 0.1
        // with 0.25 accumulated becomes 0 and leaves 0.15.
        const float d = state.delayT - state.accumulatedDt;
        state.delayT = std::max(0.0f, d);
        state.accumulatedDt = d > 0.0f ? 0.0f : -d;
    }
    if (state.accumulatedDt < step)
        return;
    const int64_t steps = ParticleUpdateDetail::SubStepCount(state.accumulatedDt, step);
    // Particles already held by batches, so that new batches can be clipped to the maximum
    // particle count without creating any particles.
    int64_t recorded = 0;
    for (const EmissionBatch& batch : state.emissionBatches)
        recorded += batch.count;
    for (int64_t k = 0; k < ParticleUpdateDetail::kMaxSubStepsPerUpdate && state.accumulatedDt >= step; k++)
    {
        const float t0 = state.t;
        AdvanceTime(step);
        // AdvanceTime clamps the time of a system that does not loop to its length, so the end is
        // met exactly. Setting stopEmitting before the emission below means that this last step
        // emits nothing over time.
        if (!ro.looping && state.t >= ro.lengthInSec)
        {
            state.stopped = true;
            state.stopEmitting = true;
        }
        if (closedForm)
        {
            for (EmissionBatch& batch : state.emissionBatches)
                batch.age += step;
        }
        else
        {
            // Existing particles move before new ones are emitted; the new ones get just their own
            // part of the step in SpawnParticles.
            UpdateParticles(m_Particles, 0, step);
        }
        if (m_EmissionModule.GetType() == kEmissionOverTime && !state.stopEmitting)
        {
            const EmissionCount count =
                m_EmissionModule.CalculateEmissionCount(state.emitAccumulator, state.emitterVelocity, t0, state.t, step, ro.lengthInSec);
            if (closedForm)
            {
                const int64_t room = std::max<int64_t>(int64_t(m_InitialModule.GetMaxNumParticles()) - recorded, 0);
                // With a maximum of 1000 and 990 recorded, a count of 25 is clipped to 10.
                const int clipped = int(std::min<int64_t>(count.total, room));
                if (clipped > 0)
                {
                    EmissionBatch batch;
                    batch.emitTime = state.t;
                    batch.age = 0.0f;
                    batch.fraction = state.emitAccumulator.fraction;
                    // Scaled by the step, because the accumulator's spacing is a fraction of a
                    // step while a batch is described in time.
                    batch.spacing = state.emitAccumulator.spacing * step;
                    batch.count = clipped;
                    // Clipping the batch can leave fewer particles than the rate produced, so the
                    // rate's share is clipped with it.
                    batch.rateCount = std::min(count.rateCount, clipped);
                    state.emissionBatches.push_back(batch);
                    recorded += clipped;
                }
            }
            else
            {
                // Whole steps still to come in this update. SpawnParticles uses it to find where
                // the emitter was, since the transform already holds the position at the end of
                // the update.
                const int64_t remaining = std::min<int64_t>(steps - 1 - k, INT_MAX);
                EmitParticles(count.total, state.t, step, count.rateCount, int(std::max<int64_t>(remaining, 0)));
            }
        }
        state.accumulatedDt -= step;
        MergeStagingParticles();
        // Spherical wind zones act only near the particles' bounds.
        if (!closedForm && m_ExternalForcesModule->enabled && state.accumulatedDt >= step)
            UpdateBounds();
    }
    // Reached with a whole step left only when the step limit ended the loop. The surplus is
    // dropped and the part below one step kept, so the backlog does not carry into later updates.
    // An infinite value has no remainder and becomes 0.
    if (state.accumulatedDt >= step)
        state.accumulatedDt = std::isfinite(state.accumulatedDt) ? std::fmod(state.accumulatedDt, step) : 0.0f;
}

void ParticleSystem::AdvanceTime(float step)
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    state.t += step;
    // Records made in earlier steps grow older along with the system, so each knows how long ago
    // it was made when it is flushed.
    for (PendingSubEmission& record : state.pendingSubEmissions)
        record.age += step;
    if (ro.looping)
    {
        // With a length of 5, a time of 4.99 and a step of 0.02, the time becomes 0.01 and
        // loopCount goes up by one. The comparison is strict, so a time exactly equal to the
        // length wraps on the following step.
        if (state.t > ro.lengthInSec)
        {
            state.t -= ro.lengthInSec;
            state.loopCount++;
        }
    }
    else
    {
        state.t = std::min(state.t, ro.lengthInSec);
    }
}

// Runs the modules that change velocity and rotation speed on the half-open range from..to; it
// moves nothing itself. The order matters: gravity, velocity and forces come first, the clamp then
// limits their result, and rotation by speed runs last so that it works from the final velocity.
void ParticleSystem::UpdateModules(ParticleSystemParticles& particles, size_t from, size_t to, float dt, const Vector3f& gravity)
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    InitialModule::ApplyGravityAndReset(particles, from, to, gravity, dt);
    if (m_RotationModule->enabled)
        m_RotationModule->Update(particles, from, to);
    if (m_VelocityModule->enabled)
        m_VelocityModule->Update(ro, state, particles, from, to);
    if (m_ForceModule->enabled)
        m_ForceModule->Update(ro, state, particles, from, to, dt);
    if (m_ExternalForcesModule->enabled)
        m_ExternalForcesModule->Update(ro, state, particles, from, to, dt);
    if (m_ClampVelocityModule->enabled)
        m_ClampVelocityModule->Update(ro, state, particles, from, to);
    if (m_RotationBySpeedModule->enabled)
        m_RotationBySpeedModule->Update(particles, from, to);
}

// One full step for the particles from index from onwards: velocities, then deaths, then movement,
// then birth sub-emissions and collisions, which therefore see the new positions.
void ParticleSystem::UpdateParticles(ParticleSystemParticles& particles, size_t from, float dt)
{
    UpdateModules(particles, from, particles.GetParticleCount(), dt, m_InitialModule.GetGravity(*m_ReadOnlyState, *m_State));

    size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count;)
    {
        particles.lifetime[i] -= dt;
        // KillParticle takes i and count by reference and shortens the range, so i is not advanced
        // here; the slot is tested again with whichever particle now fills it. A lifetime of
        // exactly 0 survives this step.
        if (particles.lifetime[i] < 0.0f)
            KillParticle(particles, i, count);
        else
            i++;
    }
    // The new count must be stored before the passes below and the modules after them, which read
    // it back from the container.
    particles.SetParticleCount(count);

    Vector3f* position = particles.position.data();
    const Vector3f* velocity = particles.velocity.data();
    const Vector3f* animated = particles.animatedVelocity.data();
    for (size_t i = from; i < count; i++)
        position[i] = position[i] + (velocity[i] + animated[i]) * dt;
    if (particles.UsesRotationalSpeed())
    {
        float* rotation = particles.rotation.data();
        const float* rotationalSpeed = particles.rotationalSpeed.data();
        for (size_t i = from; i < count; i++)
            rotation[i] += rotationalSpeed[i] * dt;
    }

    if (m_SubModule->enabled)
        EmitBirthSubEmissions(particles, from, particles.GetParticleCount(), dt);
    if (m_CollisionModule->enabled)
        m_CollisionModule->Collide(*this, particles, from, dt);
}

void ParticleSystem::EmitParticles(int64_t count, float time, float dt, int rateCount, int remaining)
{
    if (count <= 0)
        return;
    ParticleSystemParticles& particles = m_Particles;
    // The cap compares unsigned, so a negative one set from script does not cap.
    const uint64_t cap = uint64_t(uint32_t(m_InitialModule.GetMaxNumParticles()));
    const size_t before = particles.GetParticleCount();
    // With a cap of 100 and 95 particles, a request for 10 gives 100, so 5 are new. The sum is
    // taken in 64 bits so it cannot wrap.
    const size_t newCount = size_t(std::min<uint64_t>(cap, uint64_t(before) + uint64_t(count)));
    particles.SetParticleCount(newCount);
    // If the cap was lowered below the present count, the container has just been shortened to it.
    // first then equals newCount and nothing is spawned.
    const size_t first = std::min(before, newCount);
    if (first == newCount)
        return;
    const EmissionAccumulator& carry = m_State->emitAccumulator;
    SpawnParticles(particles, first, EmitterMatrix(), m_State->emitterVelocity, time, dt, rateCount, carry.fraction, carry.spacing, remaining);
}

// Initializes the particles from first to the end, then advances each by its own part of the step,
// as if it had been emitted at its proper moment within it. The caller must already have grown the
// container to include them.
void ParticleSystem::SpawnParticles(ParticleSystemParticles& particles, size_t first, const Matrix4x4f& emitterMatrix, const Vector3f& emitterVelocity,
                                    float time, float dt, int rateCount, float fraction, float spacing, int remaining)
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    m_InitialModule.Start(ro, particles, emitterMatrix, first, time);
    if (m_ShapeModule.enabled)
        m_ShapeModule.Start(ro, state, particles, emitterMatrix, first);

    const float t = time / ro.lengthInSec;
    const MinMaxCurve& startSpeed = m_InitialModule.GetStartSpeed();
    const Vector3f inherited = emitterVelocity * m_InitialModule.GetInheritVelocity();
    size_t end = particles.GetParticleCount();
    for (size_t i = first; i < end; i++)
    {
        // The random value comes from the particle's seed and a fixed salt, so
        // SpawnEmissionBatches, using the same pair, gives the same seed the same speed.
        const float speed = startSpeed.Evaluate(t, ParticleRandom01(particles.randomSeed[i], kStartSpeedSalt));
        // The velocity set by the initial and shape modules serves as the direction here, so the
        // speed has to be applied after both.
        particles.velocity[i] = particles.velocity[i] * speed + inherited;
    }

    const bool births = m_SubModule->enabled;
    const Vector3f gravity = m_InitialModule.GetGravity(ro, state);
    for (size_t i = first; i < end;)
    {
        const size_t k = i - first;
        float f = 0.0f;
        // The first rateCount particles are spread over the step; the others, such as those of a
        // burst, keep f = 0 and start at its end. With a fraction of 0.5 and a spacing of 0.4,
        // three rate particles get f = 0.2, 0.6 and 1.0, the last having lived the whole step.
        if (k < size_t(std::max(rateCount, 0)))
        {
            f = std::min(1.0f, (float(k) + fraction) * spacing);
            if (!(f >= 0.0f))
                f = 0.0f;
        }
        const float partDt = f * dt;
        // Called for one particle at a time because partDt differs between them.
        UpdateModules(particles, i, i + 1, partDt, gravity);
        // Moves the particle back along the emitter's path to where the emitter was at its birth.
        // With an emitter speed of 2, steps of 0.025, f = 0.5 and 3 steps remaining, it moves back
        // 2 * 3.5 * 0.025 = 0.175.
        particles.position[i] = particles.position[i] - emitterVelocity * ((f + float(remaining)) * dt);
        particles.lifetime[i] -= partDt;
        // A lifetime shorter than its part of the step ends the particle at once. As in
        // UpdateParticles, i stays because the range has shrunk.
        if (particles.lifetime[i] < 0.0f)
        {
            KillParticle(particles, i, end);
            continue;
        }
        particles.position[i] = particles.position[i] + (particles.velocity[i] + particles.animatedVelocity[i]) * partDt;
        if (particles.UsesRotationalSpeed())
            particles.rotation[i] += particles.rotationalSpeed[i] * partDt;
        if (births)
            EmitBirthSubEmissions(particles, i, i + 1, partDt);
        i++;
    }
    // Deaths have so far reduced only the local end; the container learns of them here.
    particles.SetParticleCount(end);
}

// Rebuilds the particles from the recorded batches, using formulas in the age instead of steps.
// Nothing is kept from the previous particles, so the batches are the lasting state of a
// closed-form system.
void ParticleSystem::SpawnEmissionBatches()
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    ParticleSystemParticles& particles = m_Particles;
    particles.SetParticleCount(0);
    const Matrix4x4f& emitterMatrix = EmitterMatrix();
    const Vector3f gravity = m_InitialModule.GetGravity(ro, state);
    const MinMaxCurve& startSpeed = m_InitialModule.GetStartSpeed();
    dynamic_array<float> ages(kMemTempAlloc);
    dynamic_array<EmissionBatch>& batches = state.emissionBatches;
    for (size_t b = 0; b < batches.size();)
    {
        const size_t first = particles.GetParticleCount();
        ages.resize_uninitialized(0);
        m_InitialModule.StartFromBatch(ro, state, particles, batches[b], &ages);
        if (particles.GetParticleCount() == first)
        {
            // A batch that yields no more particles is replaced by the last one and removed. b
            // stays, so the moved batch is processed next; the batches do not keep their order.
            batches[b] = batches.back();
            batches.pop_back();
            continue;
        }
        if (m_ShapeModule.enabled)
            m_ShapeModule.Start(ro, state, particles, emitterMatrix, first);
        const float t = batches[b].emitTime / ro.lengthInSec;
        for (size_t i = first; i < particles.GetParticleCount(); i++)
        {
            // ages is emptied for every batch and starts at 0, whereas the particles start at
            // first, hence the offset.
            const float a = ages[i - first];
            const float speed = startSpeed.Evaluate(t, ParticleRandom01(particles.randomSeed[i], kStartSpeedSalt));
            const Vector3f v = particles.velocity[i] * speed;
            // Motion under constant acceleration. Along one axis, a start velocity of 10, gravity
            // of -10 and an age of 1 give an offset of 10 - 5 = 5 and a velocity of 0.
            particles.position[i] = particles.position[i] + v * a + gravity * (0.5f * a * a);
            particles.velocity[i] = v + gravity * a;
        }
        b++;
    }
    // Applied once over all batches, after the base motion is in place, since these modules work
    // on the finished particles here.
    if (m_RotationModule->enabled && particles.UsesRotationalSpeed())
        m_RotationModule->ApplyToBatchParticles(particles);
    if (m_VelocityModule->enabled)
        m_VelocityModule->ApplyToBatchParticles(ro, state, particles);
    if (m_ForceModule->enabled)
        m_ForceModule->ApplyToBatchParticles(ro, state, particles);
}

// Completes what PrepareForUpdate began, after the system's job has ended. Pending sub-emissions
// are flushed before the snapshots are released, staged particles are then merged, and the
// renderer takes its bounds last.
void ParticleSystem::FinishUpdate()
{
    FlushPendingSubEmissions();
    ReleaseSubEmitterSnapshots();
    CollisionModule::Finish(*m_State);
    ExternalForcesModule::ReleaseWindZones(*m_State);
    MergeStagingParticles();
    if (ParticleSystemRenderer* renderer = ParticleUpdateDetail::RendererOf(*this))
        renderer->UpdateBoundsFromSystem(*this);
}

void ParticleSystem::UpdateBounds()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemParticles& particles = m_Particles;
    const size_t count = particles.GetParticleCount();
    if (count == 0)
    {
        // An empty system gets a box of no size at the origin, which also spares the code below
        // from reading position[0].
        state.minBounds = Vector3f(0.0f, 0.0f, 0.0f);
        state.maxBounds = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    Vector3f minimum, maximum;
    if (CanBeCulled())
    {
        // A system that can be culled gets a box covering the whole possible flight, computed from
        // the module settings, so it does not depend on where the particles are now.
        const float lifetime = m_InitialModule.GetStartLifetime().GetMax();
        const MinMaxRange speeds = m_InitialModule.GetStartSpeed().GetMinMax();
        const float nearDistance = lifetime * speeds.minimum;
        const float farDistance = lifetime * speeds.maximum;
        // The flight runs along z and includes the start point. A lifetime of 2 with speeds from
        // -1 to 5 gives z from -2 to 10.
        MinMaxBox box(Vector3f(0.0f, 0.0f, std::min(0.0f, std::min(nearDistance, farDistance))),
                      Vector3f(0.0f, 0.0f, std::max(0.0f, std::max(nearDistance, farDistance))));
        if (m_ShapeModule.enabled)
            m_ShapeModule.CalculateProceduralBounds(box, state.emitterScale, nearDistance, farDistance);
        // The furthest fall within a lifetime: gravity of -9.81 over 2 seconds gives -19.62.
        // Adding the negative parts to the minimum and the positive parts to the maximum lets the
        // box grow without shifting it off the start.
        const Vector3f w = m_InitialModule.GetGravity(*m_ReadOnlyState, state) * (0.5f * lifetime * lifetime);
        minimum = box.m_Min + Min(w, Vector3f(0.0f, 0.0f, 0.0f));
        maximum = box.m_Max + Max(w, Vector3f(0.0f, 0.0f, 0.0f));
        const Matrix4x4f& emitterMatrix = EmitterMatrix();
        if (m_VelocityModule->enabled)
        {
            MinMaxBox offset;
            m_VelocityModule->CalculateProceduralBounds(offset, emitterMatrix, lifetime);
            minimum = minimum + offset.m_Min;
            maximum = maximum + offset.m_Max;
        }
        if (m_ForceModule->enabled)
        {
            MinMaxBox offset;
            m_ForceModule->CalculateProceduralBounds(offset, emitterMatrix, lifetime);
            minimum = minimum + offset.m_Min;
            maximum = maximum + offset.m_Max;
        }
    }
    else
    {
        minimum = maximum = particles.position[0];
        for (size_t i = 1; i < count; i++)
        {
            minimum = Min(minimum, particles.position[i]);
            maximum = Max(maximum, particles.position[i]);
        }
        const ParticleSystemRenderer* renderer = ParticleUpdateDetail::RendererOf(*this);
        if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretched)
        {
            // The tails of stretched quads.
            const float velocityScale = renderer->GetVelocityScale();
            const float lengthScale = renderer->GetLengthScale();
            for (size_t i = 0; i < count; i++)
            {
                const float speedSquared = SqrMagnitude(particles.velocity[i] + particles.animatedVelocity[i]);
                // Nearly still particles are skipped, as the stretch divides by the speed.
                if (!(speedSquared > 0.00001f))
                    continue;
                // Multiplied by the velocity, this gives a tail of speed * velocityScale + size *
                // lengthScale. Without animated velocity, a speed of 10, scales of 0.1 and 2 and a
                // size of 0.5 give a stretch of 0.2, so the tail ends 2 units behind.
                const float stretch = velocityScale + lengthScale * particles.size[i] / std::sqrt(speedSquared);
                const Vector3f tail = particles.position[i] - particles.velocity[i] * stretch;
                minimum = Min(minimum, tail);
                maximum = Max(maximum, tail);
            }
        }
    }
    // A largest start size of 2 gives a margin of 1.42 before the size curves scale it.
    float margin = ParticleUpdateDetail::kSizeMargin * m_InitialModule.GetStartSize().GetMax();
    if (m_SizeModule->enabled)
        margin *= m_SizeModule->GetCurve().GetMax();
    if (m_SizeBySpeedModule->enabled)
        margin *= m_SizeBySpeedModule->GetCurve().GetMax();
    margin = std::max(margin, state.maxSize);
    const Vector3f p(margin, margin, margin);
    state.minBounds = minimum - p;
    state.maxBounds = maximum + p;
}

// Computes colors, sizes and frames for drawing into scratch arrays, leaving the simulated values
// untouched so that repeated drawing does not compound them. The scratch arrays use the particles'
// own indices, so colors and sizes must hold at least to elements.
void ParticleSystem::UpdateModulesForRendering(const ParticleSystemParticles& particles, RenderScratch& scratch, size_t from, size_t to) const
{
    std::copy(particles.color.begin() + from, particles.color.begin() + to, scratch.colors + from);
    std::copy(particles.size.begin() + from, particles.size.begin() + to, scratch.sizes + from);
    if (m_ColorModule->enabled)
        m_ColorModule->Update(particles, scratch.colors, from, to);
    if (m_ColorBySpeedModule->enabled)
        m_ColorBySpeedModule->Update(particles, scratch.colors, from, to);
    if (m_SizeModule->enabled)
        m_SizeModule->Update(particles, scratch.sizes, from, to);
    if (m_SizeBySpeedModule->enabled)
        m_SizeBySpeedModule->Update(particles, scratch.sizes, from, to);
    if (scratch.frames == nullptr)
        return;
    dynamic_array<float>& frames = *scratch.frames;
    if (m_UVModule->enabled)
    {
        // Sized for the whole system and not just this range, because the frames are indexed like
        // the particles.
        if (frames.size() < particles.GetParticleCount())
            frames.resize_initialized(uint32_t(particles.GetParticleCount()), 0.0f);
        m_UVModule->Update(particles, frames.data(), from, to);
    }
    else if (frames.size() > 0)
        std::fill(frames.begin() + from, frames.begin() + std::min<size_t>(to, frames.size()), 0.0f);
}

void ParticleSystem::AddToActiveList()
{
    // An index of -1 means not listed, so adding a system twice keeps a single entry.
    if (m_ListIndex >= 0)
        return;
    dynamic_array<ParticleSystem*>& systems = ParticleUpdateDetail::Active().systems;
    m_ListIndex = int(systems.size());
    systems.push_back(this);
}

void ParticleSystem::RemoveFromActiveList()
{
    if (m_ListIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = ParticleUpdateDetail::Active().systems;
    ParticleSystem* last = systems.back();
    // The last system takes the freed place, which avoids shifting the list but changes its order.
    // If this system is itself the last, these lines write its own values back, and m_ListIndex
    // must therefore be set to -1 at the end.
    systems[m_ListIndex] = last;
    last->m_ListIndex = m_ListIndex;
    systems.pop_back();
    m_ListIndex = -1;
}

int ParticleSystem::GetActiveCount()
{
    return int(ParticleUpdateDetail::Active().systems.size());
}

ParticleSystem* ParticleSystem::GetActive(int index)
{
    return ParticleUpdateDetail::Active().systems[index];
}

void ParticleSystem::SetJobSchedulerForTests(JobScheduler* scheduler)
{
    ParticleUpdateDetail::Active().schedulerOverride = scheduler;
}

// Job entry point. Its inputs travel in the system's own fields, so BeginUpdateAll must set
// m_JobDeltaTime and m_RayBudget before submitting. Frame updates use variable, stepped
// simulation, hence the two false arguments.
int ParticleSystem::UpdateJob(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    system.UpdateSystem(system.m_JobDeltaTime, false, false, system.m_RayBudget);
    return 0;
}

// Divides this frame's raycasts among the systems that collide with the world. It must follow
// PrepareForUpdate, whose merge changes the particle counts used here.
void ParticleSystem::DistributeRayBudget()
{
    dynamic_array<ParticleSystem*>& systems = ParticleUpdateDetail::Active().systems;
    int sharing = 0;
    for (ParticleSystem* system : systems)
    {
        const CollisionModule& collision = *system->m_CollisionModule;
        const int quality = collision.GetQuality();
        if (quality != system->m_LastCollisionQuality)
        {
            // At quality 2 the countdown runs 4, 3, 2, 1, 0 and rays are granted only at 0, so one
            // update in five takes part. At other qualities it stays 0 and no update is skipped.
            system->m_CollisionSkipPeriod = system->m_CollisionSkipCountdown = quality == 2 ? 4 : 0;
            system->m_LastCollisionQuality = quality;
        }
        system->m_RayBudget = 0;
        system->m_SharesRayBudget = false;
        const bool takesPart = ParticleUpdateDetail::IsActiveInHierarchy(*system) && collision.enabled && collision.GetType() == kCollisionWorld &&
                               system->m_CollisionSkipCountdown == 0;
        if (!takesPart)
            continue;
        const int particleCount = int(std::min<size_t>(system->m_Particles.GetParticleCount(), INT_MAX));
        if (quality == 0)
            system->m_RayBudget = particleCount;
        else
        {
            system->m_SharesRayBudget = true;
            sharing++;
        }
    }
    if (sharing > 0)
    {
        int budget = ParticleUpdateDetail::RaycastBudgetOfQuality();
        // First pass: an equal share, limited to what a system can use. A budget of 100 for three
        // systems with 10, 50 and 200 particles gives a share of 33, so they get 10, 33 and 33,
        // leaving 24.
        const int share = std::max(budget / sharing, 0);
        for (ParticleSystem* system : systems)
        {
            if (!system->m_SharesRayBudget)
                continue;
            system->m_RayBudget = int(std::min<size_t>(size_t(share), system->m_Particles.GetParticleCount()));
            budget = std::max(budget - system->m_RayBudget, 0);
        }
        for (ParticleSystem* system : systems)
        {
            if (!system->m_SharesRayBudget)
                continue;
            // Second pass: the remainder goes to systems that still want rays, in list order.
            // Continuing the example, the second system takes 17 and reaches 50, and the third
            // takes the last 7 and reaches 40.
            const int wanted = int(std::min<size_t>(system->m_Particles.GetParticleCount(), INT_MAX)) - system->m_RayBudget;
            const int extra = std::min(wanted, budget);
            system->m_RayBudget += extra;
            budget -= extra;
        }
    }
    for (ParticleSystem* system : systems)
    {
        if (system->m_CollisionSkipCountdown > 0)
            system->m_CollisionSkipCountdown--;
        else
            system->m_CollisionSkipCountdown = system->m_CollisionSkipPeriod;
    }
}

// Starts the frame: prepares the active systems here, then runs their steps as jobs. Systems with
// a ray budget have finished when this returns; the others may still be running, so their
// particles must not be touched until SyncJobs or WaitForJobs.
void ParticleSystem::BeginUpdateAll()
{
    using namespace ParticleUpdateDetail;
    const float dt = FrameDeltaTime();
    if (dt < kMinFrameDelta)
        return;
    // Jobs of an earlier frame may still be using these systems, so they must end before the list
    // and the systems change.
    WaitForJobs();
    ActiveSystems& active = Active();
    dynamic_array<ParticleSystem*>& systems = active.systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        if (!IsActiveInHierarchy(system))
        {
            // Removal puts the last system into this position, so i is not advanced.
            system.RemoveFromActiveList();
            continue;
        }
        system.m_State->isFrameUpdate = true;
        system.PrepareForUpdate(dt, false);
        i++;
    }
    active.jobsStarted = true;
    DistributeRayBudget();

    int withBudget = 0;
    for (ParticleSystem* system : systems)
        withBudget += system->m_RayBudget > 0 ? 1 : 0;
    JobScheduler* scheduler = Scheduler();
    const int withoutBudget = int(systems.size()) - withBudget;
    // Each group is opened with the number of systems that the loop below assigns to it, and an
    // empty group is never opened. The test here and the one choosing the group must therefore
    // agree.
    const int groupA = scheduler != nullptr && withBudget > 0 ? scheduler->BeginGroup(withBudget) : -1;
    const int groupB = scheduler != nullptr && withoutBudget > 0 ? scheduler->BeginGroup(withoutBudget) : -1;
    active.scheduler = scheduler;
    active.groupB = groupB;
    for (ParticleSystem* system : systems)
    {
        system->m_JobDeltaTime = dt;
        const int group = system->m_RayBudget >= 1 ? groupA : groupB;
        // Without a group (none free, or no scheduler) the update runs here.
        if (group < 0 || !scheduler->SubmitJob(group, &ParticleSystem::UpdateJob, system, nullptr))
            UpdateJob(system);
    }
    if (groupA >= 0)
        scheduler->WaitForGroup(groupA);
}

// Waits for group B, if one is running. The group is cleared first, so a further call returns at
// once.
void ParticleSystem::WaitForJobs()
{
    ParticleUpdateDetail::ActiveSystems& active = ParticleUpdateDetail::Active();
    if (active.groupB < 0)
        return;
    const int group = active.groupB;
    active.groupB = -1;
    active.scheduler->WaitForGroup(group);
}

void ParticleSystem::SyncJobs()
{
    using namespace ParticleUpdateDetail;
    ActiveSystems& active = Active();
    if (!active.jobsStarted)
        return;
    // Comes before the check of the frame time, so the jobs have ended even when that check
    // returns early.
    WaitForJobs();
    if (FrameDeltaTime() < kMinFrameDelta)
        return;
    dynamic_array<ParticleSystem*>& systems = active.systems;
    for (size_t i = 0; i < systems.size(); i++)
        systems[i]->FinishUpdate();
    active.jobsStarted = false;
}

// Sends one pair of messages for each run of consecutive events with the same hit ID, not one per
// contact. The IDs 7, 7, 9 produce two pairs.
void ParticleSystem::SendCollisionMessages()
{
    const dynamic_array<ParticleCollisionEventRecord>& events = m_Particles.GetReadableCollisionEvents();
    for (size_t i = 0; i < events.size();)
    {
        const int hitID = events[i].hitInstanceID;
        // Moves past the whole run before anything can continue the outer loop, so a hit that is
        // skipped cannot stall it.
        while (i < events.size() && events[i].hitInstanceID == hitID)
            i++;
        Object* hit = FindObjectByInstanceID(hitID);
        // Events hold an ID and not a pointer, so an object that no longer exists is found to be
        // null here. The type check must come before the cast to Component.
        if (hit == nullptr || !hit->IsDerivedFrom(kClassID_Component))
            continue;
        Duroz::GameObject* hitObject = static_cast<Duroz::Component*>(hit)->GetGameObject();
        Duroz::GameObject* own = GetGameObject();
        if (hitObject == nullptr || own == nullptr)
            continue;
        MessageData toSystem = MessageData::ObjectPointer(hitObject, kClassID_GameObject);
        own->SendMessageAny(kOnParticleCollision, toSystem);
        MessageData toHit = MessageData::ObjectPointer(own, kClassID_GameObject);
        hitObject->SendMessageAny(kOnParticleCollision, toHit);
    }
}

// Ends the frame: finishes the updates, delivers collision messages, then retires systems that are
// done. Messages wait until all systems are finished, because receivers may run code that touches
// any of them.
void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    dynamic_array<ParticleSystem*>& systems = ParticleUpdateDetail::Active().systems;
    // Message receivers may change the list; each position is read afresh.
    for (size_t i = 0; i < systems.size(); i++)
    {
        ParticleSystem& system = *systems[i];
        if (ParticleUpdateDetail::IsActiveInHierarchy(system) && system.m_CollisionModule->GetCollisionMessages())
        {
            // Makes the events written by this update the readable ones, so it must come before
            // the sending.
            system.m_Particles.SwapCollisionEvents();
            system.SendCollisionMessages();
        }
    }
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        // A system is done once it has stopped emitting and its last particle is gone. Both are
        // needed, since a system that still emits can be empty for a while.
        if (system.m_Particles.GetParticleCount() == 0 && system.m_State->playing && system.m_State->stopEmitting)
        {
            system.m_State->playing = false;
            system.RemoveFromActiveList();
            continue;
        }
        i++;
    }
}
