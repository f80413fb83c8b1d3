/*
 * Carries a particle system from loading through play, pause, stop and clear to script access,
 * fast-forwarding and visibility culling. The flags playing, stopped and stopEmitting in the
 * shared state steer nearly everything: Play restarts from stopped but resumes from a pause, and
 * Clear ends a system that has stopped emitting. Simulate chains PrepareForUpdate, UpdateSystem
 * and FinishUpdate, and leaves the system paused, so callers that want it running must set it
 * going again. Prewarming and the return from culling both go through Simulate. Changes that a
 * replay from the settings could not reproduce set invalidateProcedural, which blocks culling.
 */
#include "Runtime/Particles/ParticleSystem.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ParticleSystem)

namespace ParticleSystemDetail
{
    // The cast holds because InitializeClass registers this callback under ParticleSystem's own
    // kClassID.
    void OnDidModifyMesh(Object* receiver, int, MessageData*)
    {
        static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshModified();
    }

    void OnDidModifyMeshDelete(Object* receiver, int, MessageData*)
    {
        static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshDeleted();
    }

    // Kept in double so that BecameVisible can subtract two large times before narrowing to float.
    // Without a time manager both readings are 0 and the elapsed time is 0.
    double CurrentGameTime()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetCurTime() : 0.0;
    }

    float FixedTimeStep()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }

    // A simulated time shorter than one fixed step is one step of its own: fixed steps would
    // leave it all in the accumulator, and a burst at 0 that the time covers would never fire.
    bool CoversAFixedStep(float t)
    {
        // With a step of 0.02, a time of 0.005 gives false, while 0.02 and 0 give true: a zero
        // time does not count as a short step.
        return !(t > 0.0f && t < FixedTimeStep());
    }

    Renderer* FindRenderer(const Duroz::GameObject* gameObject)
    {
        if (gameObject == nullptr)
            return nullptr;
        return static_cast<Renderer*>(gameObject->QueryComponentImplementation(kClassID_ParticleSystemRenderer));
    }
}

// Runs after each transfer of the settings. The lower bound on lengthInSec matters beyond
// tidiness: ComputeSimulationWindow takes fmod by it, and a zero divisor would give NaN.
void ParticleSystemReadOnlyState::CheckConsistency()
{
    // NaN counts as too short.
    lengthInSec = !(lengthInSec >= 0.1f) ? 0.1f : std::min(lengthInSec, 100000.0f);
    startDelay = std::max(startDelay, 0.0f);
    // SetSpeed removes NaN and infinities first, since std::max would let a NaN through. It keeps
    // negative speeds, which the next line raises to 0 for transferred settings.
    SetSpeed(speed);
    speed = std::max(speed, 0.0f);
}

void ParticleSystemReadOnlyState::SetSpeed(float value)
{
    // A NaN is the one value unequal to itself. It needs its own test because both comparisons in
    // the clamp are false for it and would return it unchanged.
    speed = value != value ? 0.0f : std::min(std::max(value, -FLT_MAX), FLT_MAX);
}

// The system owns the settings, the state and the modules allocated here, and the destructor
// deletes them under the same memory label. A list index of -1 means the system is not in the
// active list.
ParticleSystem::ParticleSystem(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ReadOnlyState(DUROZ_NEW(ParticleSystemReadOnlyState, kMemParticles)())
    , m_State(DUROZ_NEW(ParticleSystemState, kMemParticles)())
    , m_SizeModule(DUROZ_NEW(SizeModule, kMemParticles)())
    , m_RotationModule(DUROZ_NEW(RotationModule, kMemParticles)())
    , m_ColorModule(DUROZ_NEW(ColorModule, kMemParticles)())
    , m_UVModule(DUROZ_NEW(UVModule, kMemParticles)())
    , m_VelocityModule(DUROZ_NEW(VelocityModule, kMemParticles)())
    , m_ForceModule(DUROZ_NEW(ForceModule, kMemParticles)())
    , m_ExternalForcesModule(DUROZ_NEW(ExternalForcesModule, kMemParticles)())
    , m_ClampVelocityModule(DUROZ_NEW(ClampVelocityModule, kMemParticles)())
    , m_SizeBySpeedModule(DUROZ_NEW(SizeBySpeedModule, kMemParticles)())
    , m_RotationBySpeedModule(DUROZ_NEW(RotationBySpeedModule, kMemParticles)())
    , m_ColorBySpeedModule(DUROZ_NEW(ColorBySpeedModule, kMemParticles)())
    , m_CollisionModule(DUROZ_NEW(CollisionModule, kMemParticles)())
    , m_SubModule(DUROZ_NEW(SubModule, kMemParticles)())
    , m_JobDeltaTime(1.0f)
    , m_LastCollisionQuality(0)
    , m_CollisionSkipPeriod(0)
    , m_CollisionSkipCountdown(0)
    , m_RayBudget(0)
    , m_SharesRayBudget(false)
    , m_ListIndex(-1)
{
}

ParticleSystem::~ParticleSystem()
{
    // The wait comes first because an update job may still be using the state and modules deleted
    // below. Leaving the active list next keeps the frame update from finding a dead system.
    WaitForJobs();
    RemoveFromActiveList();
    ReleaseSubEmitterSnapshots();
    DUROZ_DELETE(m_SubModule, kMemParticles);
    DUROZ_DELETE(m_CollisionModule, kMemParticles);
    DUROZ_DELETE(m_ColorBySpeedModule, kMemParticles);
    DUROZ_DELETE(m_RotationBySpeedModule, kMemParticles);
    DUROZ_DELETE(m_SizeBySpeedModule, kMemParticles);
    DUROZ_DELETE(m_ClampVelocityModule, kMemParticles);
    DUROZ_DELETE(m_ExternalForcesModule, kMemParticles);
    DUROZ_DELETE(m_ForceModule, kMemParticles);
    DUROZ_DELETE(m_VelocityModule, kMemParticles);
    DUROZ_DELETE(m_UVModule, kMemParticles);
    DUROZ_DELETE(m_ColorModule, kMemParticles);
    DUROZ_DELETE(m_RotationModule, kMemParticles);
    DUROZ_DELETE(m_SizeModule, kMemParticles);
    DUROZ_DELETE(m_State, kMemParticles);
    DUROZ_DELETE(m_ReadOnlyState, kMemParticles);
}

// Order matters: each repair needs its block already transferred, and the closing procedural check
// looks at many modules, so it must follow them all. The repairs also run when writing, so values
// are clamped before a later save too.
template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_ReadOnlyState->Transfer(transfer);
    m_ReadOnlyState->CheckConsistency();
    // Each module block under its class name; the repairs follow their blocks.
    const auto block = [&transfer](auto& module, const char* name) { transfer.TransferWithTypeString(module, name, name); };
    block(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    block(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    block(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    block(*m_SizeModule, "SizeModule");
    block(*m_RotationModule, "RotationModule");
    block(*m_ColorModule, "ColorModule");
    block(*m_UVModule, "UVModule");
    m_UVModule->CheckConsistency();
    block(*m_VelocityModule, "VelocityModule");
    block(*m_ForceModule, "ForceModule");
    block(*m_ExternalForcesModule, "ExternalForcesModule");
    block(*m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule->CheckConsistency();
    block(*m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule->CheckConsistency();
    block(*m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule->CheckConsistency();
    block(*m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule->CheckConsistency();
    block(*m_CollisionModule, "CollisionModule");
    m_CollisionModule->CheckConsistency();
    block(*m_SubModule, "SubModule");
    // Particles already alive were made under the earlier settings, so a replay from the new ones
    // would not match them. The flag blocks culling until AwakeFromLoad or a restart through Play
    // clears it.
    if (transfer.IsReading())
    {
        UpdateProceduralSupport();
        m_State->invalidateProcedural = true;
    }
}
DUROZ_IMPLEMENT_SERIALIZE(ParticleSystem)

void ParticleSystem::InitializeClass()
{
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    handler->RegisterMessageCallback(kClassID, kOnDidModifyMesh, &ParticleSystemDetail::OnDidModifyMesh, 0);
    handler->RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &ParticleSystemDetail::OnDidModifyMeshDelete, 0);
}

// Seeds and the shape are prepared for every loaded system; the rest is for one on an active game
// object that was not created by the engine.
void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_InitialModule.Reseed(*m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(this, *m_ReadOnlyState);
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || mode == kAwakeCreatedByEngine || !gameObject->IsActive())
        return;
    // Must precede Play, which may prewarm at once and would otherwise emit with stale matrices.
    TakeTransform();
    m_State->maxSize = 0.0f;
    m_State->invalidateProcedural = false;
    if (IsWorldPlaying() && m_ReadOnlyState->playOnAwake)
        Play(true);
    // A reload can find live particles or a system already playing, which needs updating even when
    // playOnAwake did not start it.
    if (m_Particles.GetParticleCount() > 0 || m_State->playing)
        AddToActiveList();
}

void ParticleSystem::PostReset()
{
    Super::PostReset();
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || ParticleSystemDetail::FindRenderer(gameObject) != nullptr)
        return;
    core::string error;
    Duroz::Component* added = AddComponent(*gameObject, kClassID_ParticleSystemRenderer, &error);
    if (added == nullptr)
    {
        ErrorStringObject(error, GetInstanceID());
        return;
    }
    Renderer* renderer = static_cast<Renderer*>(added);
    // Guarantees that slot 0 exists before the empty material is assigned to it.
    if (renderer->GetMaterialCount() < 1)
        renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Duroz::Material>(), 0);
}

void ParticleSystem::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Jobs may still be working on the particle stores that Clear empties below.
    SyncJobs();
    m_State->stopped = true;
    // Has to be set before Clear, which ends playing only for a system that has stopped emitting.
    m_State->stopEmitting = true;
    Clear(false);
    RemoveFromActiveList();
}

void ParticleSystem::Play(bool allowPrewarm)
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ParticleSystemState& state = *m_State;
    // A sub-emitter is merely marked as playing and listed. Delay, prewarm and loop time are left
    // alone, and stopEmitting is not cleared.
    if (state.isSubEmitter)
    {
        if (state.playing)
            return;
        state.playing = true;
        state.stopped = true;
        AddToActiveList();
        return;
    }
    state.stopEmitting = false;
    state.playing = true;
    // Skipped after a pause, which leaves stopped false, so the loop time and emission carry
    // continue where they were.
    if (state.stopped)
    {
        if (m_ReadOnlyState->prewarm)
        {
            // Simulate restarts the system by calling Play(false); passing false is what keeps the
            // two from calling each other without end. A prewarmed system does not take its start
            // delay here.
            if (allowPrewarm && m_ReadOnlyState->looping)
                Simulate(0.0f, true);
        }
        else
        {
            state.delayT = m_ReadOnlyState->startDelay;
        }
        // Simulate ends with playing false, so it is set again after a prewarm. The loop time also
        // goes back to 0, while the prewarmed particles stay.
        state.playing = true;
        state.t = 0.0f;
        state.loopCount = 0;
        state.invalidateProcedural = false;
        state.accumulatedDt = 0.0f;
        state.emitAccumulator = EmissionAccumulator();
    }
    // Starting out of sight costs no simulation: Cull notes the time and BecameVisible catches up
    // later. Playing survives Cull's Clear because stopEmitting was set to false above, and
    // BecameVisible depends on that.
    if (state.culled && CanBeCulled())
    {
        Cull();
        return;
    }
    AddToActiveList();
}

// Leaves playing set, so live particles go on aging. IsStopped becomes true once playing is
// cleared too, for example by Clear.
void ParticleSystem::Stop()
{
    m_State->stopped = true;
    m_State->stopEmitting = true;
}

// Both flags false is what IsPaused tests, and what makes the next Play resume instead of restart.
void ParticleSystem::Pause()
{
    m_State->playing = false;
    m_State->stopped = false;
    RemoveFromActiveList();
}

void ParticleSystem::Clear(bool finishNow)
{
    m_Particles.SetParticleCount(0);
    m_StagingParticles.SetParticleCount(0);
    m_State->emissionBatches.resize_uninitialized(0);
    // With emission stopped and no particles left there is nothing to play. A system still
    // emitting stays in the list and fills up again.
    if (m_State->stopEmitting)
    {
        m_State->playing = false;
        RemoveFromActiveList();
    }
    if (finishNow)
    {
        UpdateBounds();
        FinishUpdate();
    }
}

// A paused system counts as alive even without particles, since its stopped flag is false.
bool ParticleSystem::IsAlive() const
{
    return m_State->playing || !m_State->stopped || m_Particles.GetParticleCount() > 0;
}

void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemState& state = *m_State;
    if (restart)
    {
        m_InitialModule.Reseed(*m_ReadOnlyState);
        m_ShapeModule.Reseed(*m_ReadOnlyState);
        // Both flags must be set before the two calls below: stopEmitting makes Clear end playing,
        // and stopped sends Play into its restart branch.
        state.stopped = true;
        state.stopEmitting = true;
        Clear(true);
        Play(false);
        if (state.delayT > 0.0f)
        {
            // The start delay uses up simulated time first. With a delay of 2 and t of 5, d is -3,
            // leaving no delay and t of 3; with t of 1.5, d is 0.5, leaving a delay of 0.5 and t
            // of 0.
            const float d = state.delayT - t;
            state.delayT = std::max(0.0f, d);
            t = d > 0.0f ? 0.0f : -d;
        }
        float window = 0.0f;
        // Either the system has run its course by t or the times are too large for float. It ends
        // empty and stopped, and the early return keeps it from being marked as paused below.
        if (!ComputeSimulationWindow(t, window))
        {
            state.stopped = true;
            state.stopEmitting = true;
            Clear(true);
            return;
        }
        state.isFrameUpdate = false;
        const bool fixedStep = ParticleSystemDetail::CoversAFixedStep(window);
        PrepareForUpdate(window, fixedStep);
        // Closed form is used just where culling would be allowed. The other branch continues from
        // existing particles, so it asks for stepped simulation.
        UpdateSystem(window, fixedStep, CanBeCulled(), 0);
        FinishUpdate();
    }
    else
    {
        state.playing = true;
        state.isFrameUpdate = false;
        const bool fixedStep = ParticleSystemDetail::CoversAFixedStep(t);
        PrepareForUpdate(t, fixedStep);
        UpdateSystem(t, fixedStep, false, 0);
        FinishUpdate();
    }
    // Leaves the system paused at the requested time and out of the active list.
    state.playing = false;
    state.stopped = false;
    RemoveFromActiveList();
}

// Finds where to start so that simulating just the window ends at t. For a looping system with
// lifetime 2, length 5, a fixed step of 0.25 and t of 13.125: the remainder is 0.125, the window
// 2.125 and the skipped time 11, so the loop time starts at 1 and ends at 3.125, as 13.125 modulo
// 5 does.
bool ParticleSystem::ComputeSimulationWindow(float t, float& window)
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    const float fixedStep = ParticleSystemDetail::FixedTimeStep();
    const float lifetime = m_InitialModule.GetStartLifetime().GetMax();
    // With lifetime 2 and length 5, the last particle is born by 5 and dead by 7, so t of 8 leaves
    // nothing to simulate.
    if (!ro.looping && lifetime + ro.lengthInSec < t)
        return false;

    // Only the last lifetime before t, or of the longest chain of sub-systems, can hold live
    // particles.
    const float span = m_SubModule->enabled ? std::max(lifetime, MaxSubEmitterLifetime(lifetime)) : lifetime;
    const float r = std::fmod(t, fixedStep);
    window = span + r;
    const float skipped = t - span - r;
    float start = skipped;
    float a = std::fabs(start);
    if (ro.looping)
    {
        // One division instead of a loop of additions that a huge span would never finish.
        if (start < 0.0f)
        {
            // Prewarming asks for t of 0 and so starts before zero. With lifetime 2 and length 5,
            // start is -2 and wraps to 3, and the window of 2 then runs to the end of the loop.
            start = std::fmod(start, ro.lengthInSec);
            if (start < 0.0f)
                start += ro.lengthInSec;
        }
    }
    else
    {
        // Without looping there is no time before 0. With lifetime 2 and t of 1, skipped is about
        // -1, start becomes 0 and the window shrinks to 1.
        start = std::max(0.0f, start);
        a = start;
        window = std::min(window, t);
    }
    state.t = std::fmod(start, ro.lengthInSec);

    // Checks that adding one fixed step still changes the float. Near 1000000 neighbouring floats
    // lie 0.0625 apart, so adding 0.02 would be rounded away and time would stand still.
    if (fixedStep + start <= start || fixedStep + (a + start) <= a + start || !std::isfinite(a + start))
    {
        WarningStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                            GetInstanceID());
        return false;
    }

    // The emission carry the skipped time would have left: none when nothing was skipped.
    state.emitAccumulator.fraction = m_EmissionModule.CarryAfter(skipped, ro.lengthInSec, ro.looping);
    return true;
}

void ParticleSystem::EnsurePlaying()
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // A system that already plays keeps emitting; only one started here emits nothing more.
    if (m_State->playing)
        return;
    m_State->playing = true;
    m_State->stopEmitting = true;
    AddToActiveList();
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0)
        return;
    EnsurePlaying();
    ParticleSystemState& state = *m_State;
    // The current transform is used for this emission alone. Putting the old values back lets the
    // next update find the matrices and scale its predecessor left.
    const Matrix4x4f savedLocalToWorld = state.localToWorld;
    const Matrix4x4f savedWorldToLocal = state.worldToLocal;
    const Vector3f savedScale = state.emitterScale;
    TakeTransform();
    // A dt and rateCount of 0 place all particles at the current loop time instead of spreading
    // them over a step.
    EmitParticles(count, state.t, 0.0f, 0, 0);
    state.localToWorld = savedLocalToWorld;
    state.worldToLocal = savedWorldToLocal;
    state.emitterScale = savedScale;
}

void ParticleSystem::Emit(const ParticleScriptRecord& particle)
{
    ParticleSystemState& state = *m_State;
    // A replay from the settings cannot recreate a particle supplied by script, so the system must
    // not be culled.
    state.invalidateProcedural = true;
    ParticleScriptRecord record = particle;
    record.lifetime = std::min(record.lifetime, record.startLifetime);
    state.maxSize = std::max(state.maxSize, record.size);
    // Written as a negation so that a NaN lifetime is rejected along with zero and negative ones.
    if (!(record.lifetime > 0.0f))
        return;
    EnsurePlaying();
    m_Particles.AppendFromScript(record);
    // Playing is still false here just when the game object is missing or inactive. No frame
    // update will then refresh the bounds, so it is done at once.
    if (!state.playing)
        UpdateBounds();
}

int ParticleSystem::GetParticles(ParticleScriptRecord* records, int length)
{
    // A negative length yields 0 instead of turning into a huge size_t. The store gains its
    // optional arrays before the copy and keeps them afterwards.
    const int n = std::max(0, std::min(GetParticleCount(), length));
    m_Particles.EnableAxisOfRotation();
    m_Particles.SetExtraArrayCount(ParticleSystemParticles::kMaxExtraArrays);
    m_Particles.CopyToScript(records, size_t(n));
    return n;
}

void ParticleSystem::SetParticles(const ParticleScriptRecord* records, int size, int length)
{
    const int n = std::max(0, size < 0 ? length : std::min(size, length));
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    m_Particles.EnableAxisOfRotation();
    m_Particles.SetExtraArrayCount(ParticleSystemParticles::kMaxExtraArrays);
    m_Particles.SetParticleCount(size_t(n));
    m_Particles.CopyFromScript(records, size_t(n));
    size_t count = size_t(n);
    // KillParticle moves the last particle into slot i and lowers count, so i stays put to examine
    // the newcomer. With three particles and the first one dead, the third moves to slot 0, count
    // becomes 2 and slot 0 is checked again. A lifetime of exactly 0 survives here.
    for (size_t i = 0; i < count;)
    {
        state.maxSize = std::max(state.maxSize, m_Particles.size[i]);
        m_Particles.lifetime[i] = std::min(m_Particles.lifetime[i], m_Particles.startLifetime[i]);
        if (m_Particles.lifetime[i] < 0.0f)
            KillParticle(m_Particles, i, count);
        else
            i++;
    }
    // The kills changed just the local count, so the store is cut to it here.
    m_Particles.SetParticleCount(count);
    if (!state.playing)
        UpdateBounds();
}

// Relies on the events of one game object lying next to each other, since it copies the first
// matching run and stops. With owners 7, 7, 9, 9, 9, a request for 9 with maxCount 2 skips two
// events and copies two.
int ParticleSystem::GetCollisionEvents(int gameObjectInstanceID, ParticleCollisionScriptEvent* out, int maxCount) const
{
    const dynamic_array<ParticleCollisionEventRecord>& events = m_Particles.GetReadableCollisionEvents();
    const auto ownerOf = [](const ParticleCollisionEventRecord& event) {
        Object* hit = FindObjectByInstanceID(event.hitInstanceID);
        // An object that is gone or is not a component has owner 0, so its events end a run.
        if (hit == nullptr || !hit->IsDerivedFrom(kClassID_Component))
            return 0;
        return static_cast<Duroz::Component*>(hit)->GetGameObjectInstanceID();
    };
    size_t i = 0;
    while (i < events.size() && ownerOf(events[i]) != gameObjectInstanceID)
        i++;
    int copied = 0;
    for (; i < events.size() && copied < maxCount && ownerOf(events[i]) == gameObjectInstanceID; i++, copied++)
    {
        out[copied].intersection = events[i].intersection;
        out[copied].normal = events[i].normal;
        out[copied].velocity = events[i].velocity;
        out[copied].colliderInstanceID = events[i].colliderInstanceID;
    }
    return copied;
}

// Closed form needs a particle's state to follow from its age and the settings alone. World-space
// particles depend on where the emitter has been, and collisions or speed limits on earlier steps,
// so these rule it out. Curves count just while their module is enabled.
bool ParticleSystem::IsProcedural() const
{
    const int lifetimeMode = m_InitialModule.GetStartLifetime().GetMinMaxState();
    if (!m_ReadOnlyState->moveWithTransform || !(lifetimeMode == kMMCScalar || lifetimeMode == kMMCCurve) ||
        m_EmissionModule.GetType() == kEmissionOverDistance || m_ExternalForcesModule->enabled || m_ClampVelocityModule->enabled ||
        m_RotationBySpeedModule->enabled || m_CollisionModule->enabled || m_SubModule->enabled)
        return false;
    if (m_RotationModule->enabled && !m_RotationModule->GetCurve().IsPolynomialCompatible())
        return false;
    const VelocityModule& velocity = *m_VelocityModule;
    if (velocity.enabled &&
        !(velocity.GetX().IsPolynomialCompatible() && velocity.GetY().IsPolynomialCompatible() && velocity.GetZ().IsPolynomialCompatible()))
        return false;
    const ForceModule& force = *m_ForceModule;
    if (force.enabled && (force.GetRandomizePerFrame() || !(force.GetX().IsPolynomialCompatible() && force.GetY().IsPolynomialCompatible() &&
                                                            force.GetZ().IsPolynomialCompatible())))
        return false;
    return true;
}

void ParticleSystem::UpdateProceduralSupport()
{
    m_State->supportsProcedural = IsProcedural();
}

bool ParticleSystem::CanBeCulled() const
{
    // Stretched quads follow the velocities, which closed form does not keep.
    const Duroz::GameObject* gameObject = GetGameObject();
    const ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretched)
        return false;
    // The first flag is a cached answer about the settings, the second records changes made since.
    // Both must agree, because a culled system loses its particles and has to be rebuilt exactly.
    return m_State->supportsProcedural && !m_State->invalidateProcedural;
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    // Playing, loop time and loop count survive this for a system that still emits, and
    // BecameVisible needs all three. One that has stopped emitting ends here and is not replayed.
    Clear(false);
    m_State->cullTime = ParticleSystemDetail::CurrentGameTime();
    RemoveFromActiveList();
}

void ParticleSystem::BecameInvisible()
{
    Renderer* renderer = ParticleSystemDetail::FindRenderer(GetGameObject());
    // An already culled system is left alone, or its cullTime would be overwritten and the hidden
    // time so far lost.
    if (renderer == nullptr || !renderer->IsInScene() || m_State->culled || !CanBeCulled())
        return;
    Cull();
}

void ParticleSystem::BecameVisible()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    // Must be cleared before Simulate: its restart calls Play, which would cull the system again
    // if the flag were still set.
    state.culled = false;
    if (!state.stopEmitting && state.playing && IsWorldPlaying() && CanBeCulled())
    {
        const double elapsed = ParticleSystemDetail::CurrentGameTime() - state.cullTime;
        // Adds the hidden time to the age at culling. Culled at 10 and seen at 14, with t of 1,
        // two finished loops and a length of 5, the system is simulated to 4 + 1 + 10 = 15. Play
        // then resumes it from the pause Simulate leaves, without a restart.
        Simulate(float(elapsed + state.t + double(state.loopCount) * m_ReadOnlyState->lengthInSec), true);
        Play(true);
    }
}

// This setter and the four below block culling because a replay applies the present settings to
// the whole past, including the time before the change.
void ParticleSystem::SetEmissionEnabled(bool enabled)
{
    m_EmissionModule.enabled = enabled;
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetEmissionRate(float rate)
{
    m_EmissionModule.GetRate().SetScalar(rate);
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetStartSpeed(float speed)
{
    m_InitialModule.GetStartSpeed().SetScalar(speed);
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetStartLifetime(float lifetime)
{
    m_InitialModule.GetStartLifetime().SetScalar(lifetime);
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetGravityModifier(float modifier)
{
    m_InitialModule.SetGravityModifier(modifier);
    m_State->invalidateProcedural = true;
}

// Without a Transform the state keeps its previous matrices. Scale is held apart from them, so
// code using the matrices must apply emitterScale itself.
void ParticleSystem::TakeTransform()
{
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    m_State->localToWorld = transform->GetLocalToWorldMatrixNoScale();
    m_State->worldToLocal = transform->GetWorldToLocalMatrixNoScale();
    m_State->emitterScale = transform->GetWorldScaleLossy();
}

// Particles in local space are stored relative to the emitter and need no transform; those in
// world space are placed by the matrix last put into the state.
const Matrix4x4f& ParticleSystem::EmitterMatrix() const
{
    return m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : m_State->localToWorld;
}
