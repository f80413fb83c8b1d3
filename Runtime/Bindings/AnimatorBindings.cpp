// The internal calls of "RivizAdudiv.Animator": thin adapters from behaviour code to the
// animator's parameter and state operations.
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/AnimatorStateControl.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // Each named parameter call hashes the name, runs the hashed operation and reports a failure
    // by name; the hashed calls report it as "Hash <id>".
    template<class Operation>
    void RunParameter(MonoObject* self, const char* name, uint32_t id, Operation operation)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        if (animator == nullptr)
            return;
        const int result = operation(animator->GetParameterTarget(), id);
        ReportParameterResult(result, name, id, animator->GetInstanceID());
    }

    template<class Operation>
    void RunNamedParameter(MonoObject* self, MonoString* name, Operation operation)
    {
        const core::string text = ScriptingStringToUTF8(name);
        RunParameter(self, text.c_str(), AnimatorStringToHash(text.c_str()), operation);
    }

    int32_t Animator_StringToHash(MonoString* name)
    {
        return int32_t(AnimatorStringToHash(ScriptingStringToUTF8(name).c_str()));
    }

#define DUROZ_ANIMATOR_PARAMETER_CALLS(Kind, Type, ManagedType, ToNative)                                              \
    void Animator_Set##Kind##String(MonoObject* self, MonoString* name, ManagedType value)                            \
    {                                                                                                                  \
        RunNamedParameter(self, name, [&](const AnimatorParameterTarget& t, uint32_t id) { return Set##Kind##ID(t, id, ToNative); }); \
    }                                                                                                                  \
    void Animator_Set##Kind##ID(MonoObject* self, int32_t id, ManagedType value)                                      \
    {                                                                                                                  \
        RunParameter(self, nullptr, uint32_t(id), [&](const AnimatorParameterTarget& t, uint32_t h) { return Set##Kind##ID(t, h, ToNative); }); \
    }                                                                                                                  \
    ManagedType Animator_Get##Kind##String(MonoObject* self, MonoString* name)                                        \
    {                                                                                                                  \
        Type value = Type();                                                                                           \
        RunNamedParameter(self, name, [&](const AnimatorParameterTarget& t, uint32_t id) { return Get##Kind##ID(t, id, value); }); \
        return ManagedType(value);                                                                                     \
    }                                                                                                                  \
    ManagedType Animator_Get##Kind##ID(MonoObject* self, int32_t id)                                                  \
    {                                                                                                                  \
        Type value = Type();                                                                                           \
        RunParameter(self, nullptr, uint32_t(id), [&](const AnimatorParameterTarget& t, uint32_t h) { return Get##Kind##ID(t, h, value); }); \
        return ManagedType(value);                                                                                     \
    }

    DUROZ_ANIMATOR_PARAMETER_CALLS(Float, float, float, value)
    DUROZ_ANIMATOR_PARAMETER_CALLS(Integer, int32_t, int32_t, value)
    DUROZ_ANIMATOR_PARAMETER_CALLS(Bool, bool, MonoBoolean, value != 0)
#undef DUROZ_ANIMATOR_PARAMETER_CALLS

#define DUROZ_ANIMATOR_TRIGGER_CALLS(Name)                                                                             \
    void Animator_##Name##String(MonoObject* self, MonoString* name)                                                  \
    {                                                                                                                  \
        RunNamedParameter(self, name, [](const AnimatorParameterTarget& t, uint32_t id) { return Name##ID(t, id); }); \
    }                                                                                                                  \
    void Animator_##Name##ID(MonoObject* self, int32_t id)                                                            \
    {                                                                                                                  \
        RunParameter(self, nullptr, uint32_t(id), [](const AnimatorParameterTarget& t, uint32_t h) { return Name##ID(t, h); }); \
    }

    DUROZ_ANIMATOR_TRIGGER_CALLS(SetTrigger)
    DUROZ_ANIMATOR_TRIGGER_CALLS(ResetTrigger)
#undef DUROZ_ANIMATOR_TRIGGER_CALLS

    // Being driven by a curve is the answer here, not a failure to report.
    MonoBoolean CurveControls(MonoObject* self, uint32_t id)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr && ParameterCurveStateID(animator->GetParameterTarget(), id) == kParameterControlledByCurve ? 1 : 0;
    }

    MonoBoolean Animator_IsParameterControlledByCurveString(MonoObject* self, MonoString* name)
    {
        return CurveControls(self, AnimatorStringToHash(ScriptingStringToUTF8(name).c_str()));
    }

    MonoBoolean Animator_IsParameterControlledByCurveID(MonoObject* self, int32_t id) { return CurveControls(self, uint32_t(id)); }

    void Animator_SetFloatStringDamp(MonoObject* self, MonoString* name, float value, float dampTime, float deltaTime)
    {
        RunNamedParameter(self, name, [&](const AnimatorParameterTarget& t, uint32_t id) { return SetFloatIDDamp(t, id, value, dampTime, deltaTime); });
    }

    void Animator_SetFloatIDDamp(MonoObject* self, int32_t id, float value, float dampTime, float deltaTime)
    {
        RunParameter(self, nullptr, uint32_t(id), [&](const AnimatorParameterTarget& t, uint32_t h) { return SetFloatIDDamp(t, h, value, dampTime, deltaTime); });
    }

    void Animator_Play(MonoObject* self, int32_t stateNameHash, int32_t layer, float normalizedTime)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            GotoState(animator->GetStateTarget(), layer, uint32_t(stateNameHash), normalizedTime, 0.0f, 0.0f);
    }

    void Animator_CrossFade(MonoObject* self, int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            GotoState(animator->GetStateTarget(), layer, uint32_t(stateNameHash), normalizedTime, transitionDuration, 0.0f);
    }

    float Animator_GetLayerWeight(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetLayerWeight(animator->GetStateTarget(), layer) : 0.0f;
    }

    void Animator_SetLayerWeight(MonoObject* self, int32_t layer, float weight)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            SetLayerWeight(animator->GetStateTarget(), layer, weight);
    }

    AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetCurrentAnimatorStateInfo(animator->GetStateTarget(), layer) : AnimatorStateInfo();
    }

    AnimatorStateInfo Animator_GetNextAnimatorStateInfo(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetNextAnimatorStateInfo(animator->GetStateTarget(), layer) : AnimatorStateInfo();
    }

    AnimatorTransitionInfo Animator_GetAnimatorTransitionInfo(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetAnimatorTransitionInfo(animator->GetStateTarget(), layer) : AnimatorTransitionInfo();
    }

    MonoBoolean Animator_IsInTransition(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr && IsInTransition(animator->GetStateTarget(), layer) ? 1 : 0;
    }

    // The managed AnimationInfo: the clip's instance ID (0 when missing) and its weight.
    struct AnimationInfoNative
    {
        int32_t clipInstanceID;
        float weight;
    };

    MonoArray* ClipStateArray(MonoObject* self, int32_t layer, bool next)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        MonoClass* elementClass = GetEngineScriptingClass("AnimationInfo", false);
        if (animator == nullptr || elementClass == nullptr)
            return nullptr;
        const AnimatorStateTarget target = animator->GetStateTarget();
        const std::vector<AnimatorClipWeight> weights = next ? GetNextAnimationClipState(target, layer) : GetCurrentAnimationClipState(target, layer);
        RuntimeAnimatorController::Clips clips;
        if (RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController())
            clips = controller->GetAnimationClips();
        MonoArray* infos = CreateScriptingArray(elementClass, weights.size());
        for (size_t i = 0; i < weights.size(); i++)
        {
            const int index = weights[i].clipIndex;
            AnimationClip* clip = index >= 0 && size_t(index) < clips.size() ? static_cast<AnimationClip*>(clips[index]) : nullptr;
            const AnimationInfoNative entry = { clip != nullptr ? clip->GetInstanceID() : 0, weights[i].weight };
            std::memcpy(ScriptingArrayElementAddressSized(infos, int(sizeof(AnimationInfoNative)), i), &entry, sizeof(entry));
        }
        return infos;
    }

    MonoArray* Animator_GetCurrentAnimationClipState(MonoObject* self, int32_t layer) { return ClipStateArray(self, layer, false); }
    MonoArray* Animator_GetNextAnimationClipState(MonoObject* self, int32_t layer) { return ClipStateArray(self, layer, true); }

    MonoObject* AnimationInfo_ClipInstanceToScriptingObject(int32_t instanceID)
    {
        return GetScriptingObject(dynamic_cast<AnimationClip*>(FindObjectByInstanceID(instanceID)));
    }

    // The name the controller stores for the layer; empty for a layer it does not have.
    MonoString* Animator_GetLayerName(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        if (animator == nullptr)
            return nullptr;
        const AnimatorStateTarget target = animator->GetStateTarget();
        RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController();
        if (controller == nullptr || target.controller == nullptr || layer < 0 || uint32_t(layer) >= target.controller->m_LayerCount)
            return CreateScriptingString(core::string());
        return CreateScriptingString(controller->StringFromID(target.controller->m_LayerArray[layer]->m_Binding));
    }

    int32_t Animator_get_layerCount(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetLayerCount(animator->GetStateTarget()) : 0;
    }

    float Animator_get_speed(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? animator->GetSpeed() : 0.0f;
    }

    void Animator_set_speed(MonoObject* self, float speed)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            animator->SetSpeed(speed);
    }

    MonoBoolean Animator_get_isHuman(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr && animator->IsHuman() ? 1 : 0;
    }

    MonoBoolean Animator_get_applyRootMotion(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr && animator->GetApplyRootMotion() ? 1 : 0;
    }

    void Animator_set_applyRootMotion(MonoObject* self, MonoBoolean value)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            animator->SetApplyRootMotion(value != 0);
    }

    int32_t Animator_get_updateMode(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? animator->GetUpdateMode() : 0;
    }

    void Animator_set_updateMode(MonoObject* self, int32_t mode)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        if (animator != nullptr && animator->GetUpdateMode() != mode)
            animator->SetUpdateMode(mode);
    }

    MonoBoolean Animator_get_isInManagerList(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr && (animator->GetUpdateListIndex() != -1 || animator->GetFixedListIndex() != -1) ? 1 : 0;
    }

#define DUROZ_ANIMATOR_GETTER(name, Type, expression)                  \
    Type Animator_get_##name(MonoObject* self)                          \
    {                                                                   \
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self); \
        using Result = Type;                                            \
        return animator != nullptr ? Result(expression) : Result();     \
    }
#define DUROZ_ANIMATOR_SETTER(name, Type, expression)                   \
    void Animator_set_##name(MonoObject* self, Type value)              \
    {                                                                   \
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self)) \
            expression;                                                 \
    }

    DUROZ_ANIMATOR_GETTER(hasRootMotion, MonoBoolean, animator->HasRootMotion() ? 1 : 0)
    DUROZ_ANIMATOR_GETTER(hasTransformHierarchy, MonoBoolean, animator->GetHasTransformHierarchy() ? 1 : 0)
    DUROZ_ANIMATOR_GETTER(allowConstantClipSamplingOptimization, MonoBoolean, animator->GetAllowConstantClipSamplingOptimization() ? 1 : 0)
    DUROZ_ANIMATOR_SETTER(allowConstantClipSamplingOptimization, MonoBoolean, animator->SetAllowConstantClipSamplingOptimization(value != 0))
    DUROZ_ANIMATOR_GETTER(cullingMode, int32_t, animator->GetCullingMode())
    DUROZ_ANIMATOR_SETTER(cullingMode, int32_t, if (animator->GetCullingMode() != value) animator->SetCullingMode(value))
    DUROZ_ANIMATOR_GETTER(logWarnings, MonoBoolean, animator->GetLogWarnings() ? 1 : 0)
    DUROZ_ANIMATOR_SETTER(logWarnings, MonoBoolean, animator->SetLogWarnings(value != 0))
    DUROZ_ANIMATOR_GETTER(fireEvents, MonoBoolean, animator->GetFireEvents() ? 1 : 0)
    DUROZ_ANIMATOR_SETTER(fireEvents, MonoBoolean, animator->SetFireEvents(value != 0))
    DUROZ_ANIMATOR_GETTER(deltaPosition, Vector3f, animator->GetDeltaPosition())
    DUROZ_ANIMATOR_GETTER(pivotPosition, Vector3f, animator->GetPivotPosition())
    DUROZ_ANIMATOR_GETTER(targetPosition, Vector3f, animator->GetTargetPosition())
    DUROZ_ANIMATOR_GETTER(runtimeAnimatorController, MonoObject*, GetScriptingObject(animator->GetRuntimeAnimatorController()))
    DUROZ_ANIMATOR_SETTER(runtimeAnimatorController, MonoObject*,
                          animator->SetRuntimeAnimatorController(ScriptingObjectToObject<RuntimeAnimatorController>(value)))
    DUROZ_ANIMATOR_GETTER(avatar, MonoObject*, GetScriptingObject(animator->GetAvatar()))
    DUROZ_ANIMATOR_SETTER(avatar, MonoObject*, animator->SetAvatar(ScriptingObjectToObject<Avatar>(value)))
#undef DUROZ_ANIMATOR_SETTER
#undef DUROZ_ANIMATOR_GETTER

    Quaternionf Animator_get_deltaRotation(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? animator->GetDeltaRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // An animator never hands a transform over to anything else.
    MonoBoolean Animator_IsControlled(MonoObject* self, MonoObject*)
    {
        ScriptingObjectToObjectOrRaise<Animator>(self);
        return 0;
    }

    void Animator_Rebind(MonoObject* self)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            animator->Rebind();
    }

#define DUROZ_ANIMATOR_CALL(name) { "RivizAdudiv.Animator::" #name, &Animator_##name }
#define DUROZ_ANIMATOR_PARAMETER(name) DUROZ_ANIMATOR_CALL(name##String), DUROZ_ANIMATOR_CALL(name##ID)
    const ScriptingInternalCall kAnimatorBindings[] = {
        DUROZ_ANIMATOR_CALL(StringToHash),
        DUROZ_ANIMATOR_PARAMETER(SetFloat),
        DUROZ_ANIMATOR_PARAMETER(GetFloat),
        DUROZ_ANIMATOR_PARAMETER(SetInteger),
        DUROZ_ANIMATOR_PARAMETER(GetInteger),
        DUROZ_ANIMATOR_PARAMETER(SetBool),
        DUROZ_ANIMATOR_PARAMETER(GetBool),
        DUROZ_ANIMATOR_PARAMETER(SetTrigger),
        DUROZ_ANIMATOR_PARAMETER(ResetTrigger),
        DUROZ_ANIMATOR_PARAMETER(IsParameterControlledByCurve),
        DUROZ_ANIMATOR_CALL(SetFloatStringDamp),
        DUROZ_ANIMATOR_CALL(SetFloatIDDamp),
        DUROZ_ANIMATOR_CALL(Play),
        DUROZ_ANIMATOR_CALL(CrossFade),
        DUROZ_ANIMATOR_CALL(GetLayerWeight),
        DUROZ_ANIMATOR_CALL(SetLayerWeight),
        DUROZ_ANIMATOR_CALL(GetCurrentAnimatorStateInfo),
        DUROZ_ANIMATOR_CALL(GetNextAnimatorStateInfo),
        DUROZ_ANIMATOR_CALL(GetAnimatorTransitionInfo),
        DUROZ_ANIMATOR_CALL(IsInTransition),
        DUROZ_ANIMATOR_CALL(get_layerCount),
        DUROZ_ANIMATOR_CALL(get_speed),
        DUROZ_ANIMATOR_CALL(set_speed),
        DUROZ_ANIMATOR_CALL(get_isHuman),
        DUROZ_ANIMATOR_CALL(get_applyRootMotion),
        DUROZ_ANIMATOR_CALL(set_applyRootMotion),
        DUROZ_ANIMATOR_CALL(get_updateMode),
        DUROZ_ANIMATOR_CALL(set_updateMode),
        DUROZ_ANIMATOR_CALL(get_isInManagerList),
        DUROZ_ANIMATOR_CALL(Rebind),
        DUROZ_ANIMATOR_CALL(get_hasRootMotion),
        DUROZ_ANIMATOR_CALL(get_hasTransformHierarchy),
        DUROZ_ANIMATOR_CALL(get_allowConstantClipSamplingOptimization),
        DUROZ_ANIMATOR_CALL(set_allowConstantClipSamplingOptimization),
        DUROZ_ANIMATOR_CALL(get_cullingMode),
        DUROZ_ANIMATOR_CALL(set_cullingMode),
        DUROZ_ANIMATOR_CALL(get_logWarnings),
        DUROZ_ANIMATOR_CALL(set_logWarnings),
        DUROZ_ANIMATOR_CALL(get_fireEvents),
        DUROZ_ANIMATOR_CALL(set_fireEvents),
        DUROZ_ANIMATOR_CALL(get_deltaPosition),
        DUROZ_ANIMATOR_CALL(get_deltaRotation),
        DUROZ_ANIMATOR_CALL(get_pivotPosition),
        DUROZ_ANIMATOR_CALL(get_targetPosition),
        DUROZ_ANIMATOR_CALL(get_runtimeAnimatorController),
        DUROZ_ANIMATOR_CALL(set_runtimeAnimatorController),
        DUROZ_ANIMATOR_CALL(get_avatar),
        DUROZ_ANIMATOR_CALL(set_avatar),
        DUROZ_ANIMATOR_CALL(IsControlled),
        DUROZ_ANIMATOR_CALL(GetCurrentAnimationClipState),
        DUROZ_ANIMATOR_CALL(GetNextAnimationClipState),
        DUROZ_ANIMATOR_CALL(GetLayerName),
        { "RivizAdudiv.AnimationInfo::ClipInstanceToScriptingObject", &AnimationInfo_ClipInstanceToScriptingObject },
    };
#undef DUROZ_ANIMATOR_PARAMETER
#undef DUROZ_ANIMATOR_CALL
}

void RegisterAnimatorBindings()
{
    RegisterScriptingInternalCalls(kAnimatorBindings);
}
