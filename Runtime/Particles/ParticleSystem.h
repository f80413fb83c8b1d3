// ParticleSystem: the component that owns a particle simulation: its settings, its run-time
// state, two particle stores (the live particles and those that arrive while it is updated) and
// its sixteen modules. It plays, stops, pauses, clears, emits on request and is fast-forwarded
// (Simulate, prewarm); a system whose behaviour is fully predictable is suspended while its
// renderer is invisible and simulated in closed form when it is seen again.
#pragma once

#include <cstdint>
#include "Runtime/Objects/Component.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorModule.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ExternalForcesModule.h"
#include "Runtime/Particles/ForceModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/RotationModule.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Runtime/Particles/SizeModule.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"

class JobScheduler;

class ParticleSystem : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(ParticleSystem, Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    ParticleSystem(MemoryLabel label, CreationMode mode);
    ~ParticleSystem() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The fitted defaults of a system added by code: a renderer beside it.
    void PostReset() override;
    void Deactivate(int operation) override;
    static void InitializeClass();

    // Lifecycle; each entry from script waits for the update jobs first.
    void Play(bool allowPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool finishNow = true);
    void Simulate(float t, bool restart);
    bool IsAlive() const;
    // Script's count of new particles at the current time.
    void Emit(int count);
    void Emit(const ParticleScriptRecord& particle);
    // Copies min(count, length) particles; returns how many.
    int GetParticles(ParticleScriptRecord* records, int length);
    // size below 0 means the array length.
    void SetParticles(const ParticleScriptRecord* records, int size, int length);
    // The readable collision events of the game object's components, up to maxCount.
    int GetCollisionEvents(int gameObjectInstanceID, ParticleCollisionScriptEvent* out, int maxCount) const;
    int GetSafeCollisionEventSize() const { return int(m_Particles.GetSafeCollisionEventSize()); }

    // From the renderer's visibility notifications.
    void BecameVisible();
    void BecameInvisible();
    // Whether closed-form simulation reproduces the system.
    bool IsProcedural() const;
    // IsProcedural into supportsProcedural; after every read of the settings.
    void UpdateProceduralSupport();
    bool CanBeCulled() const;

    // One system's update in three phases; Simulate runs all three on the calling thread.
    void PrepareForUpdate(float dt, bool fixedStep);
    void UpdateSystem(float dt, bool fixedStep, bool closedForm, int rayBudget);
    void FinishUpdate();
    void UpdateBounds();
    // Appends count particles emitted at the loop time; rateCount of them spread over dt, and
    // the emitter moved back by remaining further steps.
    void EmitParticles(int64_t count, float time, float dt, int rateCount, int remaining);
    // Removes the particle of the store (the last takes its place), giving it to the death
    // sub-emitters first.
    void KillParticle(ParticleSystemParticles& particles, size_t index, size_t& count);
    void TriggerCollisionSubEmitters(const ParticleSystemParticles& particles, size_t index);
    // base plus the longest chain of sub-systems' start lifetimes; 0 without sub-emitters.
    float MaxSubEmitterLifetime(float base) const;
    // Emits a sub-emission record of a parent into this system: into the staging store while
    // the parent runs inside Simulate, else into the particles.
    void EmitSubEmission(const PendingSubEmission& record, bool intoStaging);
    // How many particles the next dt may hold; for the pending sub-emission room.
    int64_t EstimateParticleCount(float dt, bool fixedStep);
    static float SubStepLength(bool fixedStep, float dt);
    // min(1024, subEmitters x estimate), without overflow.
    static int PendingSubEmissionCapacity(int subEmitterCount, int64_t estimate);

    // The frame update of every playing system.
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    // The scheduler the frame update uses instead of the process's; null for the process's.
    static void SetJobSchedulerForTests(JobScheduler* scheduler);
    static int GetActiveCount();
    static ParticleSystem* GetActive(int index);
    bool IsInActiveList() const { return m_ListIndex >= 0; }
    // What the last frame update gave the system's collisions.
    int GetRayBudget() const { return m_RayBudget; }

    ParticleSystemParticles& GetParticles() { return m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    const InitialModule& GetInitialModule() const { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

    // What the scripting properties read and write.
    bool IsPlaying() const { return m_State->playing; }
    bool IsStopped() const { return !m_State->playing && m_State->stopped; }
    bool IsPaused() const { return !m_State->playing && !m_State->stopped; }
    float GetTime() const { return m_State->t; }
    void SetTime(float t) { m_State->t = t; }
    int GetParticleCount() const { return int(m_Particles.GetParticleCount()); }
    // Setters of the settings closed-form simulation cannot follow mark the system.
    void SetEmissionEnabled(bool enabled);
    void SetEmissionRate(float rate);
    void SetStartSpeed(float speed);
    void SetStartLifetime(float lifetime);
    void SetGravityModifier(float modifier);
    // The start colour's upper constant, as script sees it.
    ColorRGBAf GetStartColor() const { return m_InitialModule.GetStartColor().maxColor.ToColorRGBAf(); }
    void SetStartColor(const ColorRGBAf& color) { m_InitialModule.GetStartColor().maxColor = ColorRGBA32(color); }
    // 0 local space, 1 world space.
    int GetSimulationSpace() const { return m_ReadOnlyState->moveWithTransform ? 0 : 1; }
    void SetSimulationSpace(int space) { m_ReadOnlyState->moveWithTransform = space == 0; }

    // The render-time pass over [from, to): the particles' colours and sizes as the drawing
    // modules change them; frames stays empty until the UV module writes.
    struct RenderScratch
    {
        ColorRGBA32* colors;
        float* sizes;
        // One per particle of the whole store, made on first use.
        dynamic_array<float>* frames;
    };
    void UpdateModulesForRendering(const ParticleSystemParticles& particles, RenderScratch& scratch, size_t from, size_t to) const;

private:
    static int UpdateJob(void* system);
    // Waits for the jobs still running, without finishing their systems.
    static void WaitForJobs();
    // Each playing system's ray casts for this frame.
    static void DistributeRayBudget();
    // One "OnParticleCollision" pair per component hit in the readable events.
    void SendCollisionMessages();
    // The modules' per-step pass, aging with killing, integration, then birth sub-emitters and
    // collisions.
    void UpdateParticles(ParticleSystemParticles& particles, size_t from, float dt);
    // The per-step modules alone, from the initial module to rotation by speed.
    void UpdateModules(ParticleSystemParticles& particles, size_t from, size_t to, float dt, const Vector3f& gravity);
    // The new particles [first, count) of the store: start values, shape, start speed and
    // their partial first step.
    void SpawnParticles(ParticleSystemParticles& particles, size_t first, const Matrix4x4f& emitterMatrix, const Vector3f& emitterVelocity,
                        float time, float dt, int rateCount, float fraction, float spacing, int remaining);
    // Sub-emitters: the snapshots of the sub-systems before an update, the birth pass, one
    // event's emission, and the main thread's emission of what the update queued.
    int TakeSubEmitterSnapshots();
    void ReleaseSubEmitterSnapshots();
    void EmitBirthSubEmissions(ParticleSystemParticles& particles, size_t from, size_t to, float dt);
    void TriggerSubEmission(EmissionAccumulator& accumulator, const SubEmitterSnapshot& snapshot, const ParticleSystemParticles& particles,
                            size_t index, int type, int subIndex, float t0, float dt, float length);
    void FlushPendingSubEmissions();
    void StepSimulation(bool closedForm, float step);
    void AdvanceTime(float step);
    void SpawnEmissionBatches();
    void MergeStagingParticles();
    // (ok, window): the span of a restart Simulate that can still hold live particles.
    bool ComputeSimulationWindow(float t, float& window);
    void EnsurePlaying();
    void Cull();
    void AddToActiveList();
    void RemoveFromActiveList();
    // The Transform's matrices without scale and its lossy scale into the state.
    void TakeTransform();
    const Matrix4x4f& EmitterMatrix() const;

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_StagingParticles;
    ParticleSystemReadOnlyState* m_ReadOnlyState;
    ParticleSystemState* m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    float m_JobDeltaTime;
    int m_LastCollisionQuality;
    int m_CollisionSkipPeriod;
    int m_CollisionSkipCountdown;
    int m_RayBudget;
    bool m_SharesRayBudget;
    int m_ListIndex;
};
