// The internal calls of "RivizAdudiv.ParticleSystem" and "RivizAdudiv.ParticleSystemRenderer":
// settings, playback, emission, particles in and out, collision events and the renderer's
// settings.
#include <algorithm>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingParticleRecords.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Renderers/Mesh.h"

namespace
{
    // Converted, the frame's particle jobs waited for and finished, then converted again: the
    // wait may have run code that destroyed the system.
    ParticleSystem* SyncedSystem(MonoObject* self)
    {
        // A null or destroyed wrapper raises here, before any waiting is done. The nullptr tells
        // the caller to return at once and let the exception reach the script.
        if (ScriptingObjectToObjectOrRaise<ParticleSystem>(self) == nullptr)
            return nullptr;
        // The wait takes no system: it finishes the jobs of every system, so a call on an idle
        // system also completes the frame of a busy one.
        ParticleSystem::SyncJobs();
        // A system destroyed during the wait raises at this point, so callers need one null test
        // for both cases. They must use this result and keep no system pointer taken before the
        // call.
        return ScriptingObjectToObjectOrRaise<ParticleSystem>(self);
    }

// The expression is pasted in where the local is called "system", so it has to use that name. With
// an exception pending the result is Type(), that is 0, 0.0f or false. The Type(...) conversion
// also turns the "? 1 : 0" integers into MonoBoolean.
#define DUROZ_SYSTEM_GETTER(name, Type, expression)                   \
    Type ParticleSystem_get_##name(MonoObject* self)                  \
    {                                                                 \
        ParticleSystem* system = SyncedSystem(self);                  \
        return system != nullptr ? Type(expression) : Type();         \
    }
// The statement becomes the unbraced body of the if, with its semicolon supplied here, so it must
// be a single statement. It sees the locals "system" and "value"; when there is no system the
// value is dropped.
#define DUROZ_SYSTEM_SETTER(name, Type, statement)                    \
    void ParticleSystem_set_##name(MonoObject* self, Type value)      \
    {                                                                 \
        if (ParticleSystem* system = SyncedSystem(self))              \
            statement;                                                \
    }

    // The route a setter takes matters. enableEmission, emissionRate, startSpeed, startLifetime
    // and gravityModifier go through a method of the system that also sets invalidateProcedural; a
    // plain field write such as startDelay does not. playbackSpeed goes through SetSpeed, which
    // keeps the stored speed finite. duration has a getter only.
    DUROZ_SYSTEM_GETTER(startDelay, float, system->GetReadOnlyState().startDelay)
    DUROZ_SYSTEM_SETTER(startDelay, float, system->GetReadOnlyState().startDelay = value)
    DUROZ_SYSTEM_GETTER(loop, MonoBoolean, system->GetReadOnlyState().looping ? 1 : 0)
    DUROZ_SYSTEM_SETTER(loop, MonoBoolean, system->GetReadOnlyState().looping = value != 0)
    DUROZ_SYSTEM_GETTER(playOnAwake, MonoBoolean, system->GetReadOnlyState().playOnAwake ? 1 : 0)
    DUROZ_SYSTEM_SETTER(playOnAwake, MonoBoolean, system->GetReadOnlyState().playOnAwake = value != 0)
    DUROZ_SYSTEM_GETTER(duration, float, system->GetReadOnlyState().lengthInSec)
    DUROZ_SYSTEM_GETTER(playbackSpeed, float, system->GetReadOnlyState().speed)
    DUROZ_SYSTEM_SETTER(playbackSpeed, float, system->GetReadOnlyState().SetSpeed(value))
    DUROZ_SYSTEM_GETTER(randomSeed, uint32_t, system->GetReadOnlyState().randomSeed)
    DUROZ_SYSTEM_SETTER(randomSeed, uint32_t, system->GetReadOnlyState().randomSeed = value)
    DUROZ_SYSTEM_GETTER(simulationSpace, int, system->GetSimulationSpace())
    DUROZ_SYSTEM_SETTER(simulationSpace, int, system->SetSimulationSpace(value))
    DUROZ_SYSTEM_GETTER(time, float, system->GetTime())
    DUROZ_SYSTEM_SETTER(time, float, system->SetTime(value))
    DUROZ_SYSTEM_GETTER(enableEmission, MonoBoolean, system->GetEmissionModule().enabled ? 1 : 0)
    DUROZ_SYSTEM_SETTER(enableEmission, MonoBoolean, system->SetEmissionEnabled(value != 0))
    DUROZ_SYSTEM_GETTER(emissionRate, float, system->GetEmissionModule().GetRate().GetScalar())
    DUROZ_SYSTEM_SETTER(emissionRate, float, system->SetEmissionRate(value))
    DUROZ_SYSTEM_GETTER(startSpeed, float, system->GetInitialModule().GetStartSpeed().GetScalar())
    DUROZ_SYSTEM_SETTER(startSpeed, float, system->SetStartSpeed(value))
    DUROZ_SYSTEM_GETTER(startLifetime, float, system->GetInitialModule().GetStartLifetime().GetScalar())
    DUROZ_SYSTEM_SETTER(startLifetime, float, system->SetStartLifetime(value))
    // Size and rotation leave closed-form simulation possible: only the curve is rebuilt.
    DUROZ_SYSTEM_GETTER(startSize, float, system->GetInitialModule().GetStartSize().GetScalar())
    DUROZ_SYSTEM_SETTER(startSize, float, system->GetInitialModule().GetStartSize().SetScalar(value))
    DUROZ_SYSTEM_GETTER(startRotation, float, system->GetInitialModule().GetStartRotation().GetScalar())
    DUROZ_SYSTEM_SETTER(startRotation, float, system->GetInitialModule().GetStartRotation().SetScalar(value))
    DUROZ_SYSTEM_GETTER(gravityModifier, float, system->GetInitialModule().GetGravityModifier())
    DUROZ_SYSTEM_SETTER(gravityModifier, float, system->SetGravityModifier(value))
    // A negative count is kept as given; the update reads it unsigned.
    DUROZ_SYSTEM_GETTER(maxParticles, int, system->GetInitialModule().GetMaxNumParticles())
    DUROZ_SYSTEM_SETTER(maxParticles, int, system->GetInitialModule().SetMaxNumParticles(value))
    DUROZ_SYSTEM_GETTER(isPlaying, MonoBoolean, system->IsPlaying() ? 1 : 0)
    DUROZ_SYSTEM_GETTER(isStopped, MonoBoolean, system->IsStopped() ? 1 : 0)
    DUROZ_SYSTEM_GETTER(isPaused, MonoBoolean, system->IsPaused() ? 1 : 0)
    DUROZ_SYSTEM_GETTER(particleCount, int, system->GetParticleCount())
    DUROZ_SYSTEM_GETTER(safeCollisionEventSize, int, system->GetSafeCollisionEventSize())
#undef DUROZ_SYSTEM_GETTER
#undef DUROZ_SYSTEM_SETTER

    void ParticleSystem_INTERNAL_get_startColor(MonoObject* self, ColorRGBAf* value)
    {
        // The colour travels through a pointer in both directions. When the system is gone, the
        // caller's colour is left as it was.
        if (const ParticleSystem* system = SyncedSystem(self))
            *value = system->GetStartColor();
    }

    void ParticleSystem_INTERNAL_set_startColor(MonoObject* self, const ColorRGBAf* value)
    {
        // The colour is stored as rounded bytes, so a value need not read back exactly: 0.5
        // becomes 128 and reads as 128/255. Components outside 0 to 1 are limited first.
        if (ParticleSystem* system = SyncedSystem(self))
            system->SetStartColor(*value);
    }

    MonoObject* ParticleSystem_InstanceIDToCollider(int instanceID)
    {
        // A default collision event carries instance ID 0, so it is answered with null before a
        // lookup is made. The call takes no system and does not wait for the jobs.
        if (instanceID == 0)
            return nullptr;
        // An ID that resolves to nothing also gives the script null; no exception is raised for it
        // here.
        Collider* collider = PPtr<Collider>::FromInstanceID(instanceID).Resolve();
        return collider != nullptr ? GetScriptingObject(collider) : nullptr;
    }

    void ParticleSystem_SetParticles(MonoObject* self, MonoArray* particles, int size)
    {
        // Converting comes first, so a destroyed system raises before the script's array has been
        // changed.
        ParticleSystem* system = SyncedSystem(self);
        if (system == nullptr)
            return;
        // A null array counts as length 0, which makes the count below 0 whatever size was passed.
        const int length = ScriptingRecordCount(particles);
        // A negative or too large size means the whole array. With 10 records, size -1 and size 12
        // both give 10, size 3 gives 3, and size 0 gives 0, which empties the system.
        const int count = size < 0 || size > length ? length : size;
        // These are the records inside the script's array and not a copy. Only the first count of
        // them are limited below: for 10 records and size 3, records 3 to 9 stay untouched.
        ParticleScriptRecord* records = ScriptingRecords<ParticleScriptRecord>(particles);
        // The script sees the limit in its own array.
        for (int i = 0; i < count; i++)
            records[i].lifetime = std::min(records[i].lifetime, records[i].startLifetime);
        // The particles replace what the system held. One whose lifetime is negative is dropped on
        // the way in, so the system can end up with fewer than count.
        system->SetParticles(records, count, count);
    }

    int ParticleSystem_GetParticles(MonoObject* self, MonoArray* particles)
    {
        ParticleSystem* system = SyncedSystem(self);
        if (system == nullptr)
            return 0;
        // The array's length is the capacity. The result is the number of records written, and
        // those behind it keep what they held: 8 particles read into 20 records leave the last 12
        // alone. A null array gives 0.
        return system->GetParticles(ScriptingRecords<ParticleScriptRecord>(particles), ScriptingRecordCount(particles));
    }

    // Events are read from the buffer the last update completed: no wait.
    int ParticleSystem_GetCollisionEvents(MonoObject* self, MonoObject* scriptingGameObject, MonoArray* events)
    {
        const ParticleSystem* system = ScriptingObjectToObjectOrRaise<ParticleSystem>(self);
        if (system == nullptr)
            return 0;
        // A null or destroyed game object raises just as a destroyed system does, so the script
        // can tell it from an object that simply was not hit.
        const Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(scriptingGameObject);
        if (gameObject == nullptr)
            return 0;
        // The events are picked by the game object's instance ID and cut off at the array's
        // length. A script that sizes its array by safeCollisionEventSize has room for the events
        // of all objects together.
        return system->GetCollisionEvents(gameObject->GetInstanceID(), ScriptingRecords<ParticleCollisionScriptEvent>(events), ScriptingRecordCount(events));
    }

    void ParticleSystem_Internal_Simulate(MonoObject* self, float t, MonoBoolean restart)
    {
        // The system is left paused at the simulated time. With restart set, time counts from the
        // beginning again: simulating 0.5 from time 0.25 ends at 0.5 and not at 0.75.
        if (ParticleSystem* system = SyncedSystem(self))
            system->Simulate(t, restart != 0);
    }

    void ParticleSystem_Internal_Play(MonoObject* self)
    {
        if (ParticleSystem* system = SyncedSystem(self))
            system->Play(true);
    }

    void ParticleSystem_Internal_Stop(MonoObject* self)
    {
        // This is a request: a system with live particles goes on playing until they have died,
        // and only then reads as stopped.
        if (ParticleSystem* system = SyncedSystem(self))
            system->Stop();
    }

    void ParticleSystem_Internal_Pause(MonoObject* self)
    {
        // A paused system leaves the active list, so it is no longer updated, yet it still counts
        // as alive.
        if (ParticleSystem* system = SyncedSystem(self))
            system->Pause();
    }

    void ParticleSystem_Internal_Clear(MonoObject* self)
    {
        // Besides removing the particles, this ends the playing at once if a stop had already been
        // requested, as nothing is left to play out.
        if (ParticleSystem* system = SyncedSystem(self))
            system->Clear();
    }

    MonoBoolean ParticleSystem_Internal_IsAlive(MonoObject* self)
    {
        const ParticleSystem* system = SyncedSystem(self);
        // The && binds tighter than the conditional, so the 1 or 0 is chosen for the whole test
        // and a missing system gives 0.
        return system != nullptr && system->IsAlive() ? 1 : 0;
    }

    void ParticleSystem_INTERNAL_CALL_Emit(MonoObject* self, int count)
    {
        // A count of zero or less emits nothing.
        if (ParticleSystem* system = SyncedSystem(self))
            system->Emit(count);
    }

    void ParticleSystem_Internal_Emit(MonoObject* self, ParticleScriptRecord* particle)
    {
        ParticleSystem* system = SyncedSystem(self);
        if (system == nullptr)
            return;
        // As in SetParticles, the limit is written into the caller's own record: a lifetime of 7
        // with a startLifetime of 5 becomes 5.
        particle->lifetime = std::min(particle->lifetime, particle->startLifetime);
        // A particle with no lifetime left is not emitted. One that is emitted starts a system
        // that was not playing.
        system->Emit(*particle);
    }

// Here getter and setter are bare method names pasted behind "renderer->", unlike the whole
// expressions the system macros take. There is one conversion and no wait for the jobs, so bounds
// still being computed are not brought in by these calls.
#define DUROZ_RENDERER_PROPERTY(name, Type, getter, setter)                                                 \
    Type ParticleSystemRenderer_get_##name(MonoObject* self)                                                \
    {                                                                                                       \
        const ParticleSystemRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleSystemRenderer>(self); \
        return renderer != nullptr ? Type(renderer->getter()) : Type();                                     \
    }                                                                                                       \
    void ParticleSystemRenderer_set_##name(MonoObject* self, Type value)                                    \
    {                                                                                                       \
        if (ParticleSystemRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleSystemRenderer>(self)) \
            renderer->setter(value);                                                                        \
    }

    // The mode passes through as a plain integer without a range check: 77 or -2 is stored and
    // read back as given.
    DUROZ_RENDERER_PROPERTY(renderMode, int, GetRenderMode, SetRenderMode)
    DUROZ_RENDERER_PROPERTY(lengthScale, float, GetLengthScale, SetLengthScale)
    DUROZ_RENDERER_PROPERTY(velocityScale, float, GetVelocityScale, SetVelocityScale)
    DUROZ_RENDERER_PROPERTY(cameraVelocityScale, float, GetCameraVelocityScale, SetCameraVelocityScale)
    DUROZ_RENDERER_PROPERTY(maxParticleSize, float, GetMaxParticleSize, SetMaxParticleSize)
#undef DUROZ_RENDERER_PROPERTY

    MonoObject* ParticleSystemRenderer_get_mesh(MonoObject* self)
    {
        const ParticleSystemRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleSystemRenderer>(self);
        if (renderer == nullptr)
            return nullptr;
        // Scripts reach mesh slot 0 only. A slot that resolves to no mesh gives null and raises
        // nothing.
        Mesh* mesh = renderer->GetMesh(0).Resolve();
        return mesh != nullptr ? GetScriptingObject(mesh) : nullptr;
    }

    // The instance ID is taken as it is, without a class test.
    void ParticleSystemRenderer_set_mesh(MonoObject* self, MonoObject* mesh)
    {
        ParticleSystemRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleSystemRenderer>(self);
        if (renderer == nullptr)
            return;
        // A null mesh becomes instance ID 0, which empties the slot. The wrapper is asked for its
        // ID only when there is one.
        renderer->SetMesh(0, PPtr<Mesh>::FromInstanceID(mesh != nullptr ? GetInstanceIDFromScriptingWrapper(mesh) : 0));
        // This has to follow SetMesh, because the cache is filled from the slots. Without it the
        // cached mesh would still be the previous one.
        renderer->RebuildMeshCache();
    }

// The same token makes both the name scripts bind to and the function's name, so a function must
// be called ParticleSystem_ plus the exact method name. The compiler catches a missing function,
// but not a name that differs from the script's declaration.
#define DUROZ_SYSTEM_CALL(name) { "RivizAdudiv.ParticleSystem::" #name, &ParticleSystem_##name }
// One property expands to two table entries, so startDelay gives get_startDelay and
// set_startDelay. A property with a getter only needs DUROZ_SYSTEM_CALL(get_...) instead.
#define DUROZ_SYSTEM_PROPERTY(name) DUROZ_SYSTEM_CALL(get_##name), DUROZ_SYSTEM_CALL(set_##name)
// The name was used above for the macro that defines the functions. It can be given a new meaning
// here because that one was undefined after its last use.
#define DUROZ_RENDERER_PROPERTY(name)                                                      \
    { "RivizAdudiv.ParticleSystemRenderer::get_" #name, &ParticleSystemRenderer_get_##name }, \
    {                                                                                      \
        "RivizAdudiv.ParticleSystemRenderer::set_" #name, &ParticleSystemRenderer_set_##name \
    }
    // A function above can be called from scripts only once it has an entry here, so a new call
    // needs both.
    const ScriptingInternalCall kParticleSystemBindings[] = {
        DUROZ_SYSTEM_PROPERTY(startDelay),
        DUROZ_SYSTEM_PROPERTY(loop),
        DUROZ_SYSTEM_PROPERTY(playOnAwake),
        DUROZ_SYSTEM_CALL(get_duration),
        DUROZ_SYSTEM_PROPERTY(playbackSpeed),
        DUROZ_SYSTEM_PROPERTY(randomSeed),
        DUROZ_SYSTEM_PROPERTY(simulationSpace),
        DUROZ_SYSTEM_PROPERTY(time),
        DUROZ_SYSTEM_PROPERTY(enableEmission),
        DUROZ_SYSTEM_PROPERTY(emissionRate),
        DUROZ_SYSTEM_PROPERTY(startSpeed),
        DUROZ_SYSTEM_PROPERTY(startLifetime),
        DUROZ_SYSTEM_PROPERTY(startSize),
        DUROZ_SYSTEM_PROPERTY(startRotation),
        DUROZ_SYSTEM_CALL(INTERNAL_get_startColor),
        DUROZ_SYSTEM_CALL(INTERNAL_set_startColor),
        DUROZ_SYSTEM_PROPERTY(gravityModifier),
        DUROZ_SYSTEM_PROPERTY(maxParticles),
        DUROZ_SYSTEM_CALL(get_isPlaying),
        DUROZ_SYSTEM_CALL(get_isStopped),
        DUROZ_SYSTEM_CALL(get_isPaused),
        DUROZ_SYSTEM_CALL(get_particleCount),
        DUROZ_SYSTEM_CALL(get_safeCollisionEventSize),
        DUROZ_SYSTEM_CALL(InstanceIDToCollider),
        DUROZ_SYSTEM_CALL(SetParticles),
        DUROZ_SYSTEM_CALL(GetParticles),
        DUROZ_SYSTEM_CALL(GetCollisionEvents),
        DUROZ_SYSTEM_CALL(Internal_Simulate),
        DUROZ_SYSTEM_CALL(Internal_Play),
        DUROZ_SYSTEM_CALL(Internal_Stop),
        DUROZ_SYSTEM_CALL(Internal_Pause),
        DUROZ_SYSTEM_CALL(Internal_Clear),
        DUROZ_SYSTEM_CALL(Internal_IsAlive),
        DUROZ_SYSTEM_CALL(INTERNAL_CALL_Emit),
        DUROZ_SYSTEM_CALL(Internal_Emit),
        DUROZ_RENDERER_PROPERTY(renderMode),
        DUROZ_RENDERER_PROPERTY(lengthScale),
        DUROZ_RENDERER_PROPERTY(velocityScale),
        DUROZ_RENDERER_PROPERTY(cameraVelocityScale),
        DUROZ_RENDERER_PROPERTY(maxParticleSize),
        DUROZ_RENDERER_PROPERTY(mesh),
    };
#undef DUROZ_SYSTEM_CALL
#undef DUROZ_SYSTEM_PROPERTY
#undef DUROZ_RENDERER_PROPERTY
}

// This is the one function visible outside the file; the rest sits in the unnamed namespace. It
// has to run before script code makes the first of these calls, since Mono finds an internal call
// by its registered name.
void RegisterParticleSystemBindings()
{
    RegisterScriptingInternalCalls(kParticleSystemBindings);
}
