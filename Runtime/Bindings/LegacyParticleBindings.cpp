// The internal calls of the legacy particle components: "RivizAdudiv.ParticleEmitter",
// "RivizAdudiv.ParticleAnimator" and "RivizAdudiv.ParticleRenderer".
#include <algorithm>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingParticleRecords.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"

namespace
{
    static_assert(sizeof(LegacyUVFrame) == sizeof(Rectf), "a UV frame is a managed Rect");

    MonoClass* CommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

    // --- ParticleEmitter

#define DUROZ_EMITTER_FIELD(name, Type, read, write)                                  \
    Type ParticleEmitter_get_##name(MonoObject* self)                                 \
    {                                                                                 \
        ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self); \
        return emitter != nullptr ? Type(read) : Type();                              \
    }                                                                                 \
    void ParticleEmitter_set_##name(MonoObject* self, Type value)                     \
    {                                                                                 \
        if (ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self)) \
            write;                                                                    \
    }

    DUROZ_EMITTER_FIELD(emit, MonoBoolean, emitter->IsEmitting() ? 1 : 0, emitter->SetEmit(value != 0))
    DUROZ_EMITTER_FIELD(enabled, MonoBoolean, emitter->GetEnabled() ? 1 : 0, emitter->SetEnabled(value != 0))
    // The ranges never go below 0.
    DUROZ_EMITTER_FIELD(minSize, float, emitter->minSize, emitter->minSize = std::max(0.0f, value))
    DUROZ_EMITTER_FIELD(maxSize, float, emitter->maxSize, emitter->maxSize = std::max(0.0f, value))
    DUROZ_EMITTER_FIELD(minEnergy, float, emitter->minEnergy, emitter->minEnergy = std::max(0.0f, value))
    DUROZ_EMITTER_FIELD(maxEnergy, float, emitter->maxEnergy, emitter->maxEnergy = std::max(0.0f, value))
    DUROZ_EMITTER_FIELD(minEmission, float, emitter->minEmission, emitter->minEmission = std::max(0.0f, value))
    DUROZ_EMITTER_FIELD(maxEmission, float, emitter->maxEmission, emitter->maxEmission = std::max(0.0f, value))
    DUROZ_EMITTER_FIELD(rndAngularVelocity, float, emitter->rndAngularVelocity, emitter->rndAngularVelocity = std::max(0.0f, value))
    DUROZ_EMITTER_FIELD(emitterVelocityScale, float, emitter->emitterVelocityScale, emitter->emitterVelocityScale = value)
    DUROZ_EMITTER_FIELD(angularVelocity, float, emitter->angularVelocity, emitter->angularVelocity = value)
    DUROZ_EMITTER_FIELD(useWorldSpace, MonoBoolean, emitter->useWorldSpace ? 1 : 0, emitter->useWorldSpace = value != 0)
    DUROZ_EMITTER_FIELD(rndRotation, MonoBoolean, emitter->rndRotation ? 1 : 0, emitter->rndRotation = value != 0)
#undef DUROZ_EMITTER_FIELD

#define DUROZ_EMITTER_VECTOR(name)                                                        \
    void ParticleEmitter_INTERNAL_get_##name(MonoObject* self, Vector3f* value)           \
    {                                                                                     \
        if (ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self)) \
            *value = emitter->name;                                                       \
    }                                                                                     \
    void ParticleEmitter_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)     \
    {                                                                                     \
        if (ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self)) \
            emitter->name = *value;                                                       \
    }

    DUROZ_EMITTER_VECTOR(worldVelocity)
    DUROZ_EMITTER_VECTOR(localVelocity)
    DUROZ_EMITTER_VECTOR(rndVelocity)
#undef DUROZ_EMITTER_VECTOR

    MonoArray* ParticleEmitter_get_particles(MonoObject* self)
    {
        const ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self);
        MonoClass* particleClass = CommonClass(&CommonScriptingClasses::particle);
        if (emitter == nullptr || particleClass == nullptr)
            return nullptr;
        const int count = int(emitter->GetParticleArray().size());
        MonoArray* particles = CreateScriptingArray(particleClass, uintptr_t(count));
        if (count > 0)
            emitter->GetParticles(ScriptingRecords<LegacyParticleScriptRecord>(particles), 0, count);
        return particles;
    }

    // A null array counts as an empty one.
    void ParticleEmitter_set_particles(MonoObject* self, MonoArray* particles)
    {
        if (ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self))
            emitter->SetParticles(ScriptingRecords<LegacyParticleScriptRecord>(particles), ScriptingRecordCount(particles));
    }

    int ParticleEmitter_get_particleCount(MonoObject* self)
    {
        const ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self);
        return emitter != nullptr ? int(emitter->GetParticleArray().size()) : 0;
    }

    void ParticleEmitter_INTERNAL_CALL_ClearParticles(MonoObject* self)
    {
        if (ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self))
            emitter->ClearParticles();
    }

    // A count of 0 or less emits nothing and keeps every particle.
    void ParticleEmitter_Emit2(MonoObject* self, int count)
    {
        ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self);
        if (emitter != nullptr && count > 0)
            emitter->EmitFromScript(unsigned(count));
    }

    void ParticleEmitter_Emit3(MonoObject* self, const ScriptingEmitParticleArguments* arguments)
    {
        if (ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self))
            emitter->EmitOne(arguments->position, arguments->velocity, arguments->size, arguments->energy, LegacyParticleColor(arguments->color),
                             arguments->rotation, arguments->angularVelocity);
    }

    void ParticleEmitter_Simulate(MonoObject* self, float deltaTime)
    {
        if (ParticleEmitter* emitter = ScriptingObjectToObjectOrRaise<ParticleEmitter>(self))
            emitter->UpdateParticleEmitter(deltaTime);
    }

    // --- ParticleAnimator

#define DUROZ_ANIMATOR_FIELD(name, Type, read, write)                                      \
    Type ParticleAnimator_get_##name(MonoObject* self)                                     \
    {                                                                                      \
        ParticleAnimator* animator = ScriptingObjectToObjectOrRaise<ParticleAnimator>(self); \
        return animator != nullptr ? Type(read) : Type();                                  \
    }                                                                                      \
    void ParticleAnimator_set_##name(MonoObject* self, Type value)                         \
    {                                                                                      \
        if (ParticleAnimator* animator = ScriptingObjectToObjectOrRaise<ParticleAnimator>(self)) \
            write;                                                                         \
    }

    DUROZ_ANIMATOR_FIELD(doesAnimateColor, MonoBoolean, animator->doesAnimateColor ? 1 : 0, animator->doesAnimateColor = value != 0)
    DUROZ_ANIMATOR_FIELD(sizeGrow, float, animator->sizeGrow, animator->sizeGrow = value)
    DUROZ_ANIMATOR_FIELD(damping, float, animator->damping, animator->damping = value)
    DUROZ_ANIMATOR_FIELD(autodestruct, MonoBoolean, animator->GetAutodestruct() ? 1 : 0, animator->SetAutodestruct(value != 0))
#undef DUROZ_ANIMATOR_FIELD

#define DUROZ_ANIMATOR_VECTOR(name)                                                            \
    void ParticleAnimator_INTERNAL_get_##name(MonoObject* self, Vector3f* value)               \
    {                                                                                          \
        if (ParticleAnimator* animator = ScriptingObjectToObjectOrRaise<ParticleAnimator>(self)) \
            *value = animator->name;                                                           \
    }                                                                                          \
    void ParticleAnimator_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)         \
    {                                                                                          \
        if (ParticleAnimator* animator = ScriptingObjectToObjectOrRaise<ParticleAnimator>(self)) \
            animator->name = *value;                                                           \
    }

    DUROZ_ANIMATOR_VECTOR(worldRotationAxis)
    DUROZ_ANIMATOR_VECTOR(localRotationAxis)
    DUROZ_ANIMATOR_VECTOR(rndForce)
    DUROZ_ANIMATOR_VECTOR(force)
#undef DUROZ_ANIMATOR_VECTOR

    MonoArray* ParticleAnimator_get_colorAnimation(MonoObject* self)
    {
        const ParticleAnimator* animator = ScriptingObjectToObjectOrRaise<ParticleAnimator>(self);
        MonoClass* colorClass = CommonClass(&CommonScriptingClasses::color);
        if (animator == nullptr || colorClass == nullptr)
            return nullptr;
        MonoArray* colors = CreateScriptingArray(colorClass, ParticleAnimator::kColorCount);
        animator->GetColorAnimation(ScriptingRecords<ColorRGBAf>(colors));
        return colors;
    }

    // The array is examined before the animator, so a wrong one is reported even for a
    // destroyed animator.
    void ParticleAnimator_set_colorAnimation(MonoObject* self, MonoArray* colors)
    {
        if (colors == nullptr)
        {
            RaiseNullException("(null)");
            return;
        }
        if (GetScriptingArrayLength(colors) != ParticleAnimator::kColorCount)
        {
            RaiseDevorIdezodera(" Array needs to contain exactly 5 Colors for colorAnimation.");
            return;
        }
        if (ParticleAnimator* animator = ScriptingObjectToObjectOrRaise<ParticleAnimator>(self))
            animator->SetColorAnimation(ScriptingRecords<ColorRGBAf>(colors));
    }

    // --- ParticleRenderer

#define DUROZ_LEGACY_RENDERER_FIELD(name, Type, read, write)                                 \
    Type ParticleRenderer_get_##name(MonoObject* self)                                       \
    {                                                                                        \
        ParticleRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleRenderer>(self); \
        return renderer != nullptr ? Type(read) : Type();                                    \
    }                                                                                        \
    void ParticleRenderer_set_##name(MonoObject* self, Type value)                           \
    {                                                                                        \
        if (ParticleRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleRenderer>(self)) \
            write;                                                                           \
    }

    DUROZ_LEGACY_RENDERER_FIELD(particleRenderMode, int, renderer->renderMode, renderer->renderMode = value)
    DUROZ_LEGACY_RENDERER_FIELD(lengthScale, float, renderer->lengthScale, renderer->lengthScale = value)
    DUROZ_LEGACY_RENDERER_FIELD(velocityScale, float, renderer->velocityScale, renderer->velocityScale = value)
    DUROZ_LEGACY_RENDERER_FIELD(cameraVelocityScale, float, renderer->cameraVelocityScale, renderer->cameraVelocityScale = value)
    DUROZ_LEGACY_RENDERER_FIELD(maxParticleSize, float, renderer->maxParticleSize, renderer->maxParticleSize = value)
    DUROZ_LEGACY_RENDERER_FIELD(uvAnimationXTile, int, renderer->uvAnimation.xTile, renderer->SetUVAnimationXTile(value))
    DUROZ_LEGACY_RENDERER_FIELD(uvAnimationYTile, int, renderer->uvAnimation.yTile, renderer->SetUVAnimationYTile(value))
    DUROZ_LEGACY_RENDERER_FIELD(uvAnimationCycles, float, renderer->uvAnimation.cycles, renderer->SetUVAnimationCycles(value))
#undef DUROZ_LEGACY_RENDERER_FIELD

    MonoArray* ParticleRenderer_get_uvTiles(MonoObject* self)
    {
        const ParticleRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleRenderer>(self);
        MonoClass* rectClass = CommonClass(&CommonScriptingClasses::rect);
        if (renderer == nullptr || rectClass == nullptr)
            return nullptr;
        const dynamic_array<LegacyUVFrame>& frames = renderer->GetUVFrames();
        MonoArray* rects = CreateScriptingArray(rectClass, frames.size());
        std::copy(frames.begin(), frames.end(), ScriptingRecords<LegacyUVFrame>(rects));
        return rects;
    }

    void ParticleRenderer_set_uvTiles(MonoObject* self, MonoArray* rects)
    {
        ParticleRenderer* renderer = ScriptingObjectToObjectOrRaise<ParticleRenderer>(self);
        if (renderer == nullptr)
            return;
        if (rects == nullptr)
        {
            RaiseNullException("(null)");
            return;
        }
        renderer->SetUVTiles(ScriptingRecords<LegacyUVFrame>(rects), ScriptingRecordCount(rects));
    }

#define DUROZ_CALL(klass, name) { "RivizAdudiv." #klass "::" #name, &klass##_##name }
#define DUROZ_PROPERTY(klass, name) DUROZ_CALL(klass, get_##name), DUROZ_CALL(klass, set_##name)
#define DUROZ_VECTOR(klass, name) DUROZ_CALL(klass, INTERNAL_get_##name), DUROZ_CALL(klass, INTERNAL_set_##name)
    const ScriptingInternalCall kLegacyParticleBindings[] = {
        DUROZ_PROPERTY(ParticleEmitter, emit),
        DUROZ_PROPERTY(ParticleEmitter, enabled),
        DUROZ_PROPERTY(ParticleEmitter, minSize),
        DUROZ_PROPERTY(ParticleEmitter, maxSize),
        DUROZ_PROPERTY(ParticleEmitter, minEnergy),
        DUROZ_PROPERTY(ParticleEmitter, maxEnergy),
        DUROZ_PROPERTY(ParticleEmitter, minEmission),
        DUROZ_PROPERTY(ParticleEmitter, maxEmission),
        DUROZ_PROPERTY(ParticleEmitter, rndAngularVelocity),
        DUROZ_PROPERTY(ParticleEmitter, emitterVelocityScale),
        DUROZ_PROPERTY(ParticleEmitter, angularVelocity),
        DUROZ_PROPERTY(ParticleEmitter, useWorldSpace),
        DUROZ_PROPERTY(ParticleEmitter, rndRotation),
        DUROZ_VECTOR(ParticleEmitter, worldVelocity),
        DUROZ_VECTOR(ParticleEmitter, localVelocity),
        DUROZ_VECTOR(ParticleEmitter, rndVelocity),
        DUROZ_PROPERTY(ParticleEmitter, particles),
        DUROZ_CALL(ParticleEmitter, get_particleCount),
        DUROZ_CALL(ParticleEmitter, INTERNAL_CALL_ClearParticles),
        DUROZ_CALL(ParticleEmitter, Emit2),
        DUROZ_CALL(ParticleEmitter, Emit3),
        DUROZ_CALL(ParticleEmitter, Simulate),
        DUROZ_PROPERTY(ParticleAnimator, doesAnimateColor),
        DUROZ_PROPERTY(ParticleAnimator, sizeGrow),
        DUROZ_PROPERTY(ParticleAnimator, damping),
        DUROZ_PROPERTY(ParticleAnimator, autodestruct),
        DUROZ_VECTOR(ParticleAnimator, worldRotationAxis),
        DUROZ_VECTOR(ParticleAnimator, localRotationAxis),
        DUROZ_VECTOR(ParticleAnimator, rndForce),
        DUROZ_VECTOR(ParticleAnimator, force),
        DUROZ_PROPERTY(ParticleAnimator, colorAnimation),
        DUROZ_PROPERTY(ParticleRenderer, particleRenderMode),
        DUROZ_PROPERTY(ParticleRenderer, lengthScale),
        DUROZ_PROPERTY(ParticleRenderer, velocityScale),
        DUROZ_PROPERTY(ParticleRenderer, cameraVelocityScale),
        DUROZ_PROPERTY(ParticleRenderer, maxParticleSize),
        DUROZ_PROPERTY(ParticleRenderer, uvAnimationXTile),
        DUROZ_PROPERTY(ParticleRenderer, uvAnimationYTile),
        DUROZ_PROPERTY(ParticleRenderer, uvAnimationCycles),
        DUROZ_PROPERTY(ParticleRenderer, uvTiles),
    };
#undef DUROZ_CALL
#undef DUROZ_PROPERTY
#undef DUROZ_VECTOR
}

void RegisterLegacyParticleBindings()
{
    RegisterScriptingInternalCalls(kLegacyParticleBindings);
}
