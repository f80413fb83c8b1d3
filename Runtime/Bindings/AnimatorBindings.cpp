// The internal calls of "RivizAdudiv.Animator": thin adapters from behaviour code to the
// animator's parameter and state operations.
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorGoals.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/AnimatorStateControl.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // Each named parameter call hashes the name, runs the hashed operation and reports a failure
    // by name; the hashed calls report it as "Hash <id>".
    template<class Operation>
    void RunParameter(MonoObject* self, const char* name, uint32_t id, Operation operation)
    {
        // A self that does not convert gives null, and the call ends here: the operation never
        // runs and nothing is reported. A getter built on this then returns the starting value it
        // set up beforehand.
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        if (animator == nullptr)
            return;
        // The parameter target is fetched anew on each call instead of being kept, so the
        // operation works on what the animator hands out at that moment. The operation has
        // finished by the time this line is done, which is why callers may pass lambdas that
        // capture their locals by reference.
        const int result = operation(animator->GetParameterTarget(), id);
        // The result is passed on whether the operation succeeded or failed, so telling the two
        // apart is left to the reporter. A null name marks a call made by hash, and the instance
        // ID ties the report to one animator.
        ReportParameterResult(result, name, id, animator->GetInstanceID());
    }

    // Turns a call by name into the call by hash. Both forms therefore run the same operation on
    // the same kind of ID, and differ only in the name that reaches the report.
    template<class Operation>
    void RunNamedParameter(MonoObject* self, MonoString* name, Operation operation)
    {
        // The converted string has to stay in a local. Its c_str() pointer is used for the hash
        // and again in the report after the operation has run, so a temporary that died earlier
        // would leave the name dangling.
        const core::string text = ScriptingStringToUTF8(name);
        RunParameter(self, text.c_str(), AnimatorStringToHash(text.c_str()), operation);
    }

    // Lets behaviour code compute an ID once and then use the ID forms of the calls. It uses the
    // same hash function as the named calls, so both routes reach the same parameter.
    int32_t Animator_StringToHash(MonoString* name)
    {
        // The hash is unsigned but crosses as a signed integer, so large hashes look negative to
        // scripts. The bits survive the round trip: 0xFFFFFFFE is returned as -2, and uint32_t(-2)
        // in the ID calls gives 0xFFFFFFFE again.
        return int32_t(AnimatorStringToHash(ScriptingStringToUTF8(name).c_str()));
    }

// Writes four calls for one kind of parameter: set and get, each by name and by ID. ToNative is an
// expression, not a function; it is pasted into the lambda and reads the argument called value.
// The getters start from Type() and let the operation fill the local through the reference
// capture, so if the operation does not run the script receives 0, 0.0f or false. With Float, the
// pasted names are Animator_SetFloatString and the SetFloatID operation it runs.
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

    // Float and Integer pass through unchanged. Bool crosses as a MonoBoolean, and its value != 0
    // maps each nonzero byte to true, so 2 and 1 both set the parameter; on the way back true
    // becomes 1.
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
        // This does not go through RunParameter, because that would hand the result to the
        // reporter, and here the result is itself the answer.
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // Only the one result code counts as yes. Each other result, a failed lookup included,
        // becomes 0 without a report, so a script cannot tell an unknown parameter from one that
        // no curve drives.
        return animator != nullptr && ParameterCurveStateID(animator->GetParameterTarget(), id) == kParameterControlledByCurve ? 1 : 0;
    }

    // The name is used only for its hash and is not passed on, since CurveControls reports nothing
    // that would need it.
    MonoBoolean Animator_IsParameterControlledByCurveString(MonoObject* self, MonoString* name)
    {
        // The temporary string lives until the end of this full expression, so the pointer given
        // to the hash function stays valid while it is read.
        return CurveControls(self, AnimatorStringToHash(ScriptingStringToUTF8(name).c_str()));
    }

    // The cast undoes the signed form that Animator_StringToHash returns, giving back the original
    // hash bits.
    MonoBoolean Animator_IsParameterControlledByCurveID(MonoObject* self, int32_t id) { return CurveControls(self, uint32_t(id)); }

    // The damped setter exists for floats alone and takes two more arguments than the plain
    // setters, so it is written out by hand instead of coming from the parameter macro.
    void Animator_SetFloatStringDamp(MonoObject* self, MonoString* name, float value, float dampTime, float deltaTime)
    {
        // Value, damp time and delta time are captured and handed on in the same order. All three
        // are floats, so a swapped pair would still compile.
        RunNamedParameter(self, name, [&](const AnimatorParameterTarget& t, uint32_t id) { return SetFloatIDDamp(t, id, value, dampTime, deltaTime); });
    }

    // Same operation as the named form, but with a null name, so a failure is reported by hash.
    void Animator_SetFloatIDDamp(MonoObject* self, int32_t id, float value, float dampTime, float deltaTime)
    {
        // Inside the lambda SetFloatIDDamp is the parameter operation, not this binding, whose own
        // name carries the Animator_ prefix.
        RunParameter(self, nullptr, uint32_t(id), [&](const AnimatorParameterTarget& t, uint32_t h) { return SetFloatIDDamp(t, h, value, dampTime, deltaTime); });
    }

    // Shares GotoState with Animator_CrossFade. The difference is the transition duration, which
    // is fixed at zero here, so the state is entered without a blend.
    void Animator_Play(MonoObject* self, int32_t stateNameHash, int32_t layer, float normalizedTime)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            GotoState(animator->GetStateTarget(), layer, uint32_t(stateNameHash), normalizedTime, 0.0f, 0.0f);
    }

    // The script's argument order differs from that of GotoState: here the duration comes second
    // and the layer third, while GotoState takes layer, hash, normalized time and then duration.
    void Animator_CrossFade(MonoObject* self, int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime)
    {
        // Normalized time and duration are both floats and sit side by side in this call, so the
        // compiler would not notice if they were exchanged. The last argument is zero, as in
        // Animator_Play.
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            GotoState(animator->GetStateTarget(), layer, uint32_t(stateNameHash), normalizedTime, transitionDuration, 0.0f);
    }

    // The layer index is not checked here; it goes to the state operation as the script gave it.
    // The same holds for the other layer calls that simply forward to a state operation.
    float Animator_GetLayerWeight(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // Inside the function body, GetLayerWeight without the prefix is the state operation. Zero
        // is returned when self has no animator, which reads the same as a layer of weight zero.
        return animator != nullptr ? GetLayerWeight(animator->GetStateTarget(), layer) : 0.0f;
    }

    // A call without an animator changes nothing, and neither the layer nor the weight is checked
    // or clamped at this level.
    void Animator_SetLayerWeight(MonoObject* self, int32_t layer, float weight)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            SetLayerWeight(animator->GetStateTarget(), layer, weight);
    }

    // Returns the state record by value, so the script holds a snapshot that does not follow later
    // changes in the animator.
    AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // Without an animator the script receives a default-constructed record instead of an
        // uninitialised one.
        return animator != nullptr ? GetCurrentAnimatorStateInfo(animator->GetStateTarget(), layer) : AnimatorStateInfo();
    }

    // Differs from the current-state call only in the operation it runs. Whether a next state
    // exists on the layer is decided by that operation, not here.
    AnimatorStateInfo Animator_GetNextAnimatorStateInfo(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetNextAnimatorStateInfo(animator->GetStateTarget(), layer) : AnimatorStateInfo();
    }

    // This is registered under an INTERNAL_CALL_ name through ScriptingResultOut, so changing its
    // return type or parameters also affects that table entry.
    AnimatorTransitionInfo Animator_GetAnimatorTransitionInfo(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetAnimatorTransitionInfo(animator->GetStateTarget(), layer) : AnimatorTransitionInfo();
    }

    MonoBoolean Animator_IsInTransition(MonoObject* self, int32_t layer)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // The conditional operator binds last, so the whole && expression is its condition: a
        // missing animator gives 0 without the state operation being called.
        return animator != nullptr && IsInTransition(animator->GetStateTarget(), layer) ? 1 : 0;
    }

    // The managed AnimationInfo: the clip's instance ID (0 when missing) and its weight.
    struct AnimationInfoNative
    {
        // Elements of this struct are copied byte for byte into the managed array, so the order
        // and size of both fields must stay equal to the managed ones. Scripts carry an ID instead
        // of a reference and turn it into a clip through
        // AnimationInfo_ClipInstanceToScriptingObject.
        int32_t clipInstanceID;
        // Taken unchanged from the clip weight record, also when the clip itself could not be
        // found.
        float weight;
    };

    // Common body of the current and next clip queries. It joins two sources: the state operation
    // supplies pairs of clip index and weight, and the controller supplies the clip list those
    // indices point into.
    MonoArray* ClipStateArray(MonoObject* self, int32_t layer, bool next)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // The element class is needed to create the array. If it cannot be found the result is a
        // null array, the same as for a missing animator, whereas a layer with no clips yields an
        // array of length zero.
        MonoClass* elementClass = GetEngineScriptingClass("AnimationInfo", false);
        if (animator == nullptr || elementClass == nullptr)
            return nullptr;
        const AnimatorStateTarget target = animator->GetStateTarget();
        // The flag selects which operation runs; from here on both cases are handled alike. The
        // weights are held in a local vector, so their number cannot change between creating the
        // array and filling it.
        const std::vector<AnimatorClipWeight> weights = next ? GetNextAnimationClipState(target, layer) : GetCurrentAnimationClipState(target, layer);
        // Stays empty when the animator has no controller. Each index then fails the range test
        // below, and the entries keep their weight but carry ID 0.
        RuntimeAnimatorController::Clips clips;
        if (RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController())
            clips = controller->GetAnimationClips();
        // The length follows the weights, not the clips that were found. Entries are not skipped,
        // so element i of the result belongs to weight i.
        MonoArray* infos = CreateScriptingArray(elementClass, weights.size());
        for (size_t i = 0; i < weights.size(); i++)
        {
            // The index comes from the animation state and is not assumed to fit the controller's
            // list.
            const int index = weights[i].clipIndex;
            // With three clips, index 2 selects the last one, while 3 and -1 give null. The sign
            // is tested before the cast, since a negative number cast to size_t would become a
            // huge one. A slot in range may also hold a missing clip, which ends up as null too.
            AnimationClip* clip = index >= 0 && size_t(index) < clips.size() ? static_cast<AnimationClip*>(clips[index]) : nullptr;
            // The null test must come before GetInstanceID, because both an index out of range and
            // an empty slot arrive here as null.
            const AnimationInfoNative entry = { clip != nullptr ? clip->GetInstanceID() : 0, weights[i].weight };
            // The elements are plain values, not object references, so the bytes can be copied
            // directly. The stride is the native size: a 4-byte integer and a 4-byte float make 8
            // bytes, so entry 3 starts 24 bytes into the data.
            std::memcpy(ScriptingArrayElementAddressSized(infos, int(sizeof(AnimationInfoNative)), i), &entry, sizeof(entry));
        }
        return infos;
    }

    // The false selects the clips of the state the layer is in now.
    MonoArray* Animator_GetCurrentAnimationClipState(MonoObject* self, int32_t layer) { return ClipStateArray(self, layer, false); }
    // The true selects the clips of the state the layer is heading for.
    MonoArray* Animator_GetNextAnimationClipState(MonoObject* self, int32_t layer) { return ClipStateArray(self, layer, true); }

    // The other half of the clip query: it takes the ID stored in AnimationInfoNative and looks
    // the clip up when a script asks for it.
    MonoObject* AnimationInfo_ClipInstanceToScriptingObject(int32_t instanceID)
    {
        // The ID alone does not say what kind of object it names. The dynamic_cast turns an object
        // of another type into null, so a script cannot receive it as a clip.
        return GetScriptingObject(dynamic_cast<AnimationClip*>(FindObjectByInstanceID(instanceID)));
    }

    // The name the controller stores for the layer; empty for a layer it does not have.
    MonoString* Animator_GetLayerName(MonoObject* self, int32_t layer)
    {
        // Two empty answers are possible: a null string when there is no animator, and an empty
        // string when the animator exists but the layer cannot be named.
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        if (animator == nullptr)
            return nullptr;
        // The layer's record comes from the controller constant in the state target, while its
        // text comes from the controller object, so both have to be present.
        const AnimatorStateTarget target = animator->GetStateTarget();
        RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController();
        // The order of the tests matters: the constant is checked before its layer count is read,
        // and negative layers are rejected before the unsigned cast. With two layers, 0 and 1
        // pass, while 2 and -1 return the empty string.
        if (controller == nullptr || target.controller == nullptr || layer < 0 || uint32_t(layer) >= target.controller->m_LayerCount)
            return CreateScriptingString(core::string());
        // The layer record stores an ID instead of text, and the controller resolves that ID to
        // the name.
        return CreateScriptingString(controller->StringFromID(target.controller->m_LayerArray[layer]->m_Binding));
    }

    int32_t Animator_get_layerCount(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // Zero without an animator, so a script loop over the layers simply does not run.
        return animator != nullptr ? GetLayerCount(animator->GetStateTarget()) : 0;
    }

    float Animator_get_speed(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // A missing animator reads as 0, which a script cannot tell from an animator whose speed
        // is set to zero.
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

    // MonoBoolean is a number, so it is compared with zero to obtain a real bool.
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
        // The setter runs only when the mode really changes; assigning the current mode has no
        // effect on the animator. The integer is not checked against a range here.
        if (animator != nullptr && animator->GetUpdateMode() != mode)
            animator->SetUpdateMode(mode);
    }

    MonoBoolean Animator_get_isInManagerList(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // An index of -1 means not in that list, and being in either list is enough. The
        // parentheses are needed: without them the || would let a null animator reach
        // GetFixedListIndex.
        return animator != nullptr && (animator->GetUpdateListIndex() != -1 || animator->GetFixedListIndex() != -1) ? 1 : 0;
    }

// The expression is pasted in and may use the local named animator; it is evaluated only when that
// is not null. The Result alias is needed because Type can be a pointer: MonoObject*(x) is not a
// valid cast expression, while Result(x) is. Without an animator the answer is Result(), which is
// zero for numbers and null for pointers.
#define DUROZ_ANIMATOR_GETTER(name, Type, expression)                  \
    Type Animator_get_##name(MonoObject* self)                          \
    {                                                                   \
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self); \
        using Result = Type;                                            \
        return animator != nullptr ? Result(expression) : Result();     \
    }
// The expression becomes the body of the if and may use animator and value. It can be a statement
// of its own, such as the nested if that cullingMode passes.
#define DUROZ_ANIMATOR_SETTER(name, Type, expression)                   \
    void Animator_set_##name(MonoObject* self, Type value)              \
    {                                                                   \
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self)) \
            expression;                                                 \
    }

    // Some rows do more than forward. The cullingMode setter skips an unchanged value, as
    // updateMode does. isMatchingTarget is derived from the match record: a start time of 0 or
    // more means a match is set, so 0.0 reads as true and -1.0 as false. Object properties are
    // wrapped on the way out, and on the way in converted with the form that has no OrRaise.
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
    DUROZ_ANIMATOR_GETTER(isOptimizable, MonoBoolean, animator->IsOptimizable() ? 1 : 0)
    DUROZ_ANIMATOR_GETTER(humanScale, float, animator->GetHumanScale())
    DUROZ_ANIMATOR_GETTER(gravityWeight, float, animator->GetGravityWeight())
    DUROZ_ANIMATOR_GETTER(stabilizeFeet, MonoBoolean, animator->GetStabilizeFeet() ? 1 : 0)
    DUROZ_ANIMATOR_SETTER(stabilizeFeet, MonoBoolean, animator->SetStabilizeFeet(value != 0))
    DUROZ_ANIMATOR_GETTER(feetPivotActive, float, animator->GetFeetPivotActive())
    DUROZ_ANIMATOR_SETTER(feetPivotActive, float, animator->SetFeetPivotActive(value))
    DUROZ_ANIMATOR_GETTER(pivotWeight, float, animator->GetPivotWeight())
    DUROZ_ANIMATOR_GETTER(isMatchingTarget, MonoBoolean, animator->GetMatch().startTime >= 0.0f ? 1 : 0)
    DUROZ_ANIMATOR_GETTER(layersAffectMassCenter, MonoBoolean, animator->GetLayersAffectMassCenter() ? 1 : 0)
    DUROZ_ANIMATOR_SETTER(layersAffectMassCenter, MonoBoolean, animator->SetLayersAffectMassCenter(value != 0))
    DUROZ_ANIMATOR_GETTER(leftFeetBottomHeight, float, animator->GetLeftFeetBottomHeight())
    DUROZ_ANIMATOR_GETTER(rightFeetBottomHeight, float, animator->GetRightFeetBottomHeight())
    DUROZ_ANIMATOR_GETTER(avatarRoot, MonoObject*, GetScriptingObject(animator->GetAvatarRoot()))
    DUROZ_ANIMATOR_GETTER(playbackTime, float, animator->GetPlaybackTime())
    DUROZ_ANIMATOR_SETTER(playbackTime, float, animator->SetPlaybackTime(value))
    DUROZ_ANIMATOR_GETTER(recorderStartTime, float, animator->GetRecorderStartTime())
    DUROZ_ANIMATOR_GETTER(recorderStopTime, float, animator->GetRecorderStopTime())
#undef DUROZ_ANIMATOR_SETTER
#undef DUROZ_ANIMATOR_GETTER

    Quaternionf Animator_get_deltaRotation(MonoObject* self)
    {
        // Written out by hand because of its fallback: the getter macro would answer with
        // Quaternionf(), while a missing animator must give a rotation that turns nothing.
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // The four components are x, y, z and w, so this is the identity rotation.
        return animator != nullptr ? animator->GetDeltaRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // An animator never hands a transform over to anything else.
    MonoBoolean Animator_IsControlled(MonoObject* self, MonoObject*)
    {
        // Called for its check of self alone; the converted pointer is not used.
        ScriptingObjectToObjectOrRaise<Animator>(self);
        return 0;
    }

    // The rebuild is done entirely by the animator; this call adds only the conversion of self.
    void Animator_Rebind(MonoObject* self)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            animator->Rebind();
    }


    // Root, body, IK and look-at: value types cross by pointer for the INTERNAL_ calls.
#define DUROZ_ANIMATOR_VALUE_PROPERTY(name, Type, Neutral, Get, Set)               \
    void Animator_INTERNAL_get_##name(MonoObject* self, Type* value)               \
    {                                                                              \
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);       \
        if (value != nullptr)                                                      \
            *value = animator != nullptr ? animator->Get() : Neutral;              \
    }                                                                              \
    void Animator_INTERNAL_set_##name(MonoObject* self, Type* value)               \
    {                                                                              \
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);       \
        if (animator != nullptr && value != nullptr)                               \
            animator->Set(*value);                                                 \
    }

    // The getters write to the caller's storage even without an animator, so the script does not
    // read leftover memory: positions become zero and rotations the identity. The setters need
    // both the animator and the pointer and otherwise do nothing. Get and Set are member names, so
    // each row must name two existing Animator methods.
    DUROZ_ANIMATOR_VALUE_PROPERTY(rootPosition, Vector3f, Vector3f(0.0f, 0.0f, 0.0f), GetRootPosition, SetRootPosition)
    DUROZ_ANIMATOR_VALUE_PROPERTY(rootRotation, Quaternionf, Quaternionf::identity, GetRootRotation, SetRootRotation)
    DUROZ_ANIMATOR_VALUE_PROPERTY(bodyPosition, Vector3f, Vector3f(0.0f, 0.0f, 0.0f), GetBodyPosition, SetBodyPosition)
    DUROZ_ANIMATOR_VALUE_PROPERTY(bodyRotation, Quaternionf, Quaternionf::identity, GetBodyRotation, SetBodyRotation)
#undef DUROZ_ANIMATOR_VALUE_PROPERTY

    Vector3f Animator_GetIKPosition(MonoObject* self, int32_t goal)
    {
        // Goals are read through a goal target, separate from the state target that the layer
        // calls use. The goal index is passed on unchecked.
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        return animator != nullptr ? GetIKPosition(animator->GetGoalTarget(), goal) : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // The getter returns its value and gets its out-parameter from ScriptingResultOut in the
    // table, whereas this setter takes the pointer directly.
    void Animator_INTERNAL_CALL_SetIKPosition(MonoObject* self, int32_t goal, Vector3f* position)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // A null pointer is ignored, because the position is dereferenced in the next statement.
        if (animator != nullptr && position != nullptr)
            SetIKPosition(animator->GetGoalTarget(), goal, *position);
    }

    Quaternionf Animator_GetIKRotation(MonoObject* self, int32_t goal)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // The identity stands in when there is no animator, so the result is usable as a rotation
        // in each case.
        return animator != nullptr ? GetIKRotation(animator->GetGoalTarget(), goal) : Quaternionf::identity;
    }

    void Animator_INTERNAL_CALL_SetIKRotation(MonoObject* self, int32_t goal, Quaternionf* rotation)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // Both must be present before the rotation is read; otherwise the goal keeps what it had.
        if (animator != nullptr && rotation != nullptr)
            SetIKRotation(animator->GetGoalTarget(), goal, *rotation);
    }

// Writes a getter and setter pair for one weight. The pasted names serve twice: with the Animator_
// prefix they are the bindings, and without it they are the goal operations being called.
#define DUROZ_ANIMATOR_GOAL_WEIGHT(Name)                                                   \
    float Animator_Get##Name(MonoObject* self, int32_t goal)                               \
    {                                                                                      \
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);               \
        return animator != nullptr ? Get##Name(animator->GetGoalTarget(), goal) : 0.0f;    \
    }                                                                                      \
    void Animator_Set##Name(MonoObject* self, int32_t goal, float weight)                  \
    {                                                                                      \
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))           \
            Set##Name(animator->GetGoalTarget(), goal, weight);                            \
    }

    // The first row produces Animator_GetIKPositionWeight and Animator_SetIKPositionWeight. The
    // table lists the same names, so renaming a row means changing its entries as well.
    DUROZ_ANIMATOR_GOAL_WEIGHT(IKPositionWeight)
    DUROZ_ANIMATOR_GOAL_WEIGHT(IKRotationWeight)
#undef DUROZ_ANIMATOR_GOAL_WEIGHT

    void Animator_INTERNAL_CALL_SetLookAtPosition(MonoObject* self, Vector3f* position)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // Unlike the goal calls there is no index: the goal target takes a single look-at
        // position.
        if (animator != nullptr && position != nullptr)
            SetLookAtPosition(animator->GetGoalTarget(), *position);
    }

    // Five floats in a row, passed on in the same order. The compiler cannot detect a mix-up
    // between them, so a change here must follow the order of the SetLookAtWeight operation.
    void Animator_SetLookAtWeight(MonoObject* self, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
    {
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            SetLookAtWeight(animator->GetGoalTarget(), weight, bodyWeight, headWeight, eyesWeight, clampWeight);
    }

    // The managed weight mask: per-axis position weights, then the rotation weight.
    struct MatchTargetWeightMaskNative
    {
        // The struct is read in place through a pointer from the script side, so field order and
        // sizes must equal those of the managed mask.
        Vector3f positionXYZWeight;
        float rotationWeight;
    };

    // Starts a match on the animator's match record. Animator_InterruptMatchTarget,
    // Animator_SetTarget and isMatchingTarget use that same record, so each call sees what the
    // earlier ones left there.
    void Animator_INTERNAL_CALL_MatchTarget(MonoObject* self, Vector3f* position, Quaternionf* rotation, int32_t targetBodyPart,
                                            MatchTargetWeightMaskNative* mask, float startNormalizedTime, float targetNormalizedTime)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // All three pointers are dereferenced below, so a single null one drops the whole request
        // instead of matching with partial data.
        if (animator == nullptr || position == nullptr || rotation == nullptr || mask == nullptr)
            return;
        // The mask is split into its two parts here. The two normalized times go last, start
        // before target.
        MatchTarget(animator->GetStateTarget(), animator->GetMatch(), *position, *rotation, targetBodyPart, mask->positionXYZWeight, mask->rotationWeight,
                    startNormalizedTime, targetNormalizedTime);
    }

    void Animator_InterruptMatchTarget(MonoObject* self, MonoBoolean completeMatch)
    {
        // Needs the match record only and not the state target, unlike starting a match.
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            InterruptMatchTarget(animator->GetMatch(), completeMatch != 0);
    }

    void Animator_SetTarget(MonoObject* self, int32_t targetIndex, float targetNormalizedTime)
    {
        // Takes both the state target and the match record, like
        // Animator_INTERNAL_CALL_MatchTarget, but the target is an index with a time and no
        // position or rotation.
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            SetTarget(animator->GetStateTarget(), animator->GetMatch(), targetIndex, targetNormalizedTime);
    }

    // Not a plain getter like targetPosition: the stored rotation is passed through
    // TargetRotationForScripts, which also needs to know which target is selected.
    Quaternionf Animator_get_targetRotation(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        if (animator == nullptr)
            return Quaternionf::identity;
        // The evaluation input may be absent, so it is tested before its target index is read.
        const vavizav::animation::AnimatorInput* input = animator->GetEvaluationData().input;
        // Without an input, -1 is passed as the index to say that no target is selected.
        return TargetRotationForScripts(animator->GetTargetRotation(), input != nullptr ? input->m_TargetIndex : -1);
    }

    MonoObject* Animator_GetBoneTransform(MonoObject* self, int32_t humanBone)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // The bone number goes to the animator unchecked, and the transform found is wrapped for
        // the script.
        return animator != nullptr ? GetScriptingObject(animator->GetBoneTransform(humanBone)) : nullptr;
    }

    MonoBoolean Animator_IsBoneTransform(MonoObject* self, MonoObject* transform)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // The transform is converted with the form that has no OrRaise, so only self goes through
        // the strict conversion. What counts as a bone is decided by the animator.
        return animator != nullptr && animator->IsBoneTransform(ScriptingObjectToObject<Transform>(transform)) ? 1 : 0;
    }

    MonoString* Animator_GetStats(MonoObject* self)
    {
        Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self);
        // Null, not an empty string, is returned when there is no animator.
        return animator != nullptr ? CreateScriptingString(animator->GetStats()) : nullptr;
    }

    // Both phases at once for this animator alone, as a script asks.
    void Animator_Update(MonoObject* self, float deltaTime)
    {
        // UpdateAnimators takes an array of pointers and a count; the address of the local serves
        // as an array of one element.
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            Animator::UpdateAnimators(&animator, 1, deltaTime, true, true, 0.0f);
    }

    void Animator_StartRecording(MonoObject* self, int32_t frameCount)
    {
        // The frame count is passed on as the script gave it, without a range check here.
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))
            animator->StartRecording(frameCount);
    }

    // The recorded range is read-only for scripts.
    void Animator_set_recorderStartTime(MonoObject* self, float) { ScriptingObjectToObjectOrRaise<Animator>(self); }
    // The value has no parameter name because it is dropped. Self is still converted, so a bad
    // object is treated as in the other calls.
    void Animator_set_recorderStopTime(MonoObject* self, float) { ScriptingObjectToObjectOrRaise<Animator>(self); }

// One name is used both for the binding and for the Animator method it calls, so a row works only
// for a method that exists under that name and can be called without arguments.
#define DUROZ_ANIMATOR_ACTION(name)                                                \
    void Animator_##name(MonoObject* self)                                         \
    {                                                                              \
        if (Animator* animator = ScriptingObjectToObjectOrRaise<Animator>(self))   \
            animator->name();                                                      \
    }
    // StartRecording is missing from these rows because it takes a frame count and so needs its
    // own function.
    DUROZ_ANIMATOR_ACTION(StopRecording)
    DUROZ_ANIMATOR_ACTION(StartPlayback)
    DUROZ_ANIMATOR_ACTION(StopPlayback)
#undef DUROZ_ANIMATOR_ACTION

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
        { "RivizAdudiv.Animator::INTERNAL_CALL_GetAnimatorTransitionInfo", ScriptingResultOut<&Animator_GetAnimatorTransitionInfo> },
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
        { "RivizAdudiv.Animator::INTERNAL_get_deltaPosition", ScriptingResultOut<&Animator_get_deltaPosition> },
        { "RivizAdudiv.Animator::INTERNAL_get_deltaRotation", ScriptingResultOut<&Animator_get_deltaRotation> },
        { "RivizAdudiv.Animator::INTERNAL_get_pivotPosition", ScriptingResultOut<&Animator_get_pivotPosition> },
        { "RivizAdudiv.Animator::INTERNAL_get_targetPosition", ScriptingResultOut<&Animator_get_targetPosition> },
        DUROZ_ANIMATOR_CALL(get_runtimeAnimatorController),
        DUROZ_ANIMATOR_CALL(set_runtimeAnimatorController),
        DUROZ_ANIMATOR_CALL(get_avatar),
        DUROZ_ANIMATOR_CALL(set_avatar),
        DUROZ_ANIMATOR_CALL(IsControlled),
        DUROZ_ANIMATOR_CALL(GetCurrentAnimationClipState),
        DUROZ_ANIMATOR_CALL(GetNextAnimationClipState),
        DUROZ_ANIMATOR_CALL(GetLayerName),
        DUROZ_ANIMATOR_CALL(get_isOptimizable),
        DUROZ_ANIMATOR_CALL(get_humanScale),
        DUROZ_ANIMATOR_CALL(INTERNAL_get_rootPosition),
        DUROZ_ANIMATOR_CALL(INTERNAL_set_rootPosition),
        DUROZ_ANIMATOR_CALL(INTERNAL_get_rootRotation),
        DUROZ_ANIMATOR_CALL(INTERNAL_set_rootRotation),
        DUROZ_ANIMATOR_CALL(get_gravityWeight),
        DUROZ_ANIMATOR_CALL(INTERNAL_get_bodyPosition),
        DUROZ_ANIMATOR_CALL(INTERNAL_set_bodyPosition),
        DUROZ_ANIMATOR_CALL(INTERNAL_get_bodyRotation),
        DUROZ_ANIMATOR_CALL(INTERNAL_set_bodyRotation),
        { "RivizAdudiv.Animator::INTERNAL_CALL_GetIKPosition", ScriptingResultOut<&Animator_GetIKPosition> },
        DUROZ_ANIMATOR_CALL(INTERNAL_CALL_SetIKPosition),
        { "RivizAdudiv.Animator::INTERNAL_CALL_GetIKRotation", ScriptingResultOut<&Animator_GetIKRotation> },
        DUROZ_ANIMATOR_CALL(INTERNAL_CALL_SetIKRotation),
        DUROZ_ANIMATOR_CALL(GetIKPositionWeight),
        DUROZ_ANIMATOR_CALL(SetIKPositionWeight),
        DUROZ_ANIMATOR_CALL(GetIKRotationWeight),
        DUROZ_ANIMATOR_CALL(SetIKRotationWeight),
        DUROZ_ANIMATOR_CALL(INTERNAL_CALL_SetLookAtPosition),
        DUROZ_ANIMATOR_CALL(SetLookAtWeight),
        DUROZ_ANIMATOR_CALL(get_stabilizeFeet),
        DUROZ_ANIMATOR_CALL(set_stabilizeFeet),
        DUROZ_ANIMATOR_CALL(get_feetPivotActive),
        DUROZ_ANIMATOR_CALL(set_feetPivotActive),
        DUROZ_ANIMATOR_CALL(get_pivotWeight),
        DUROZ_ANIMATOR_CALL(INTERNAL_CALL_MatchTarget),
        DUROZ_ANIMATOR_CALL(InterruptMatchTarget),
        DUROZ_ANIMATOR_CALL(get_isMatchingTarget),
        DUROZ_ANIMATOR_CALL(SetTarget),
        { "RivizAdudiv.Animator::INTERNAL_get_targetRotation", ScriptingResultOut<&Animator_get_targetRotation> },
        DUROZ_ANIMATOR_CALL(IsBoneTransform),
        DUROZ_ANIMATOR_CALL(get_avatarRoot),
        DUROZ_ANIMATOR_CALL(GetBoneTransform),
        DUROZ_ANIMATOR_CALL(StartPlayback),
        DUROZ_ANIMATOR_CALL(StopPlayback),
        DUROZ_ANIMATOR_CALL(get_playbackTime),
        DUROZ_ANIMATOR_CALL(set_playbackTime),
        DUROZ_ANIMATOR_CALL(StartRecording),
        DUROZ_ANIMATOR_CALL(StopRecording),
        DUROZ_ANIMATOR_CALL(get_recorderStartTime),
        DUROZ_ANIMATOR_CALL(set_recorderStartTime),
        DUROZ_ANIMATOR_CALL(get_recorderStopTime),
        DUROZ_ANIMATOR_CALL(set_recorderStopTime),
        DUROZ_ANIMATOR_CALL(GetStats),
        DUROZ_ANIMATOR_CALL(get_layersAffectMassCenter),
        DUROZ_ANIMATOR_CALL(set_layersAffectMassCenter),
        DUROZ_ANIMATOR_CALL(get_leftFeetBottomHeight),
        DUROZ_ANIMATOR_CALL(get_rightFeetBottomHeight),
        DUROZ_ANIMATOR_CALL(Update),
        { "RivizAdudiv.AnimationInfo::ClipInstanceToScriptingObject", &AnimationInfo_ClipInstanceToScriptingObject },
    };
#undef DUROZ_ANIMATOR_PARAMETER
#undef DUROZ_ANIMATOR_CALL

    // "RivizAdudiv.AnimatorOverrideController": a controller playing another's states with
    // some clips swapped.
    AnimatorOverrideController* OverrideOf(MonoObject* self)
    {
        // Shortens the conversion for the calls below. The result can be null, so each caller
        // tests it before use.
        return ScriptingObjectToObjectOrRaise<AnimatorOverrideController>(self);
    }

    // Gives a new managed object its native controller. The other calls in this group depend on
    // that link, since they find the controller through self.
    void AnimatorOverrideController_Internal_CreateAnimationSet(MonoObject* self)
    {
        AnimatorOverrideController* controller = CreateObjectFromCode<AnimatorOverrideController>(kAwakeCreatedByEngine, kMemAnimation);
        if (controller == nullptr || self == nullptr)
            return;
        // The link is made before AwakeFromLoad, so whatever runs during that step already finds
        // the managed object attached.
        BindScriptingObject(self, controller);
        controller->AwakeFromLoad(kAwakeCreatedByCode);
    }

    MonoObject* AnimatorOverrideController_get_runtimeAnimatorController(MonoObject* self)
    {
        AnimatorOverrideController* controller = OverrideOf(self);
        // Returns the controller whose states are being played, not the override controller
        // itself.
        return controller != nullptr ? GetScriptingObject(controller->GetController()) : nullptr;
    }

    void AnimatorOverrideController_set_runtimeAnimatorController(MonoObject* self, MonoObject* value)
    {
        // The conversion accepts the base type RuntimeAnimatorController, so the kind of
        // controller is not narrowed here.
        if (AnimatorOverrideController* controller = OverrideOf(self))
            controller->SetController(ScriptingObjectToObject<RuntimeAnimatorController>(value));
    }

    // The clip that plays for a base clip of that name: an unpaired base clip plays itself.
    AnimationClip* EffectiveClip(const AnimatorOverrideController& controller, const core::string& name)
    {
        // A paired clip wins over the original. If the controller pairs Walk with Sneak and also
        // has an unpaired Run, then Walk gives Sneak, Run falls through to the loop and gives
        // itself, and Jump gives null.
        if (AnimationClip* paired = controller.GetClipByName(name, true))
            return paired;
        // Searches in list order and stops at the first match, so of two originals with the same
        // name the earlier one is returned.
        for (const PPtr<AnimationClip>& reference : controller.GetOriginalClips())
        {
            // Converts the stored reference to a pointer once. It may be null for a missing clip,
            // so it is tested before its name is read.
            AnimationClip* clip = reference;
            if (clip != nullptr && clip->GetName() == name)
                return clip;
        }
        return nullptr;
    }

    // Serves both the lookup by name and the lookup by clip, so the meaning of the effective flag
    // is defined in one place.
    AnimationClip* LookUpClip(const AnimatorOverrideController& controller, const core::string& name, bool effective)
    {
        // Without the flag there is no fallback to the originals: the script gets exactly what the
        // controller returns for that name, which may be null.
        return effective ? EffectiveClip(controller, name) : controller.GetClipByName(name, false);
    }

    MonoObject* AnimatorOverrideController_Internal_GetClipByName(MonoObject* self, MonoString* name, MonoBoolean returnEffectiveClip)
    {
        AnimatorOverrideController* controller = OverrideOf(self);
        // The converted name is a temporary bound to a const reference, and it lives until the
        // lookup and the wrapping are both done.
        return controller != nullptr ? GetScriptingObject(LookUpClip(*controller, ScriptingStringToUTF8(name), returnEffectiveClip != 0)) : nullptr;
    }

    void AnimatorOverrideController_Internal_SetClipByName(MonoObject* self, MonoString* name, MonoObject* clip)
    {
        // The clip is converted without OrRaise and passed on untested, so how a null clip is
        // treated is up to the controller.
        if (AnimatorOverrideController* controller = OverrideOf(self))
            controller->SetClipByName(ScriptingStringToUTF8(name), ScriptingObjectToObject<AnimationClip>(clip));
    }

    // Works on the clip's name and not on its identity: two different clips of the same name get
    // the same answer.
    MonoObject* AnimatorOverrideController_Internal_GetClip(MonoObject* self, MonoObject* originalClip, MonoBoolean returnEffectiveClip)
    {
        AnimatorOverrideController* controller = OverrideOf(self);
        AnimationClip* original = ScriptingObjectToObject<AnimationClip>(originalClip);
        // The original must be tested first because its name is read here; without it there is
        // nothing to look up and the result is null.
        return controller != nullptr && original != nullptr ? GetScriptingObject(LookUpClip(*controller, original->GetName(), returnEffectiveClip != 0)) : nullptr;
    }

    void AnimatorOverrideController_Internal_SetClip(MonoObject* self, MonoObject* originalClip, MonoObject* overrideClip)
    {
        AnimatorOverrideController* controller = OverrideOf(self);
        AnimationClip* original = ScriptingObjectToObject<AnimationClip>(originalClip);
        // An original clip is required, but the override is not tested, so a null one reaches the
        // controller. Unlike the getter, this passes the clip object itself and not its name.
        if (controller != nullptr && original != nullptr)
            controller->SetClip(original, ScriptingObjectToObject<AnimationClip>(overrideClip));
    }

    // Missing clips stay null entries.
    MonoArray* ClipArray(const RuntimeAnimatorController::Clips& clips)
    {
        // The array has one slot per clip in the list, so positions in the managed array equal
        // positions in the native one.
        MonoArray* array = CreateScriptingArray(ClassIDToScriptingClass(kClassID_AnimationClip), clips.size());
        for (size_t i = 0; i < clips.size(); i++)
        {
            AnimationClip* clip = clips[i];
            // These elements are object references, so they are stored through the array setter
            // and not copied as raw bytes as in ClipStateArray.
            ScriptingArraySetObject(array, i, GetScriptingObject(clip));
        }
        return array;
    }

    MonoArray* AnimatorOverrideController_GetOriginalClips(MonoObject* self)
    {
        AnimatorOverrideController* controller = OverrideOf(self);
        // A controller without clips gives an array of length zero; null is returned only when
        // there is no controller.
        return controller != nullptr ? ClipArray(controller->GetOriginalClips()) : nullptr;
    }

    MonoArray* AnimatorOverrideController_GetOverrideClips(MonoObject* self)
    {
        AnimatorOverrideController* controller = OverrideOf(self);
        // The list comes from GetAnimationClipsToRegister, not from a separate list of overrides,
        // so a change to what the controller registers also changes what scripts see here.
        return controller != nullptr ? ClipArray(controller->GetAnimationClipsToRegister()) : nullptr;
    }

// The row's name is used twice, as text after the class name and as part of the function name, so
// the two cannot drift apart.
#define DUROZ_OVERRIDE_CALL(name) { "RivizAdudiv.AnimatorOverrideController::" #name, &AnimatorOverrideController_##name }
    // The text in each entry is the key under which the call is registered, so renaming a function
    // here also changes the name the managed side has to declare.
    const ScriptingInternalCall kAnimatorOverrideControllerBindings[] = {
        DUROZ_OVERRIDE_CALL(Internal_CreateAnimationSet),
        DUROZ_OVERRIDE_CALL(get_runtimeAnimatorController),
        DUROZ_OVERRIDE_CALL(set_runtimeAnimatorController),
        DUROZ_OVERRIDE_CALL(Internal_GetClipByName),
        DUROZ_OVERRIDE_CALL(Internal_SetClipByName),
        DUROZ_OVERRIDE_CALL(Internal_GetClip),
        DUROZ_OVERRIDE_CALL(Internal_SetClip),
        DUROZ_OVERRIDE_CALL(GetOriginalClips),
        DUROZ_OVERRIDE_CALL(GetOverrideClips),
    };
#undef DUROZ_OVERRIDE_CALL
}

// The bindings above have internal linkage, so these two tables are the way code elsewhere reaches
// them. Registration has to happen before the first script uses either class.
void RegisterAnimatorBindings()
{
    // The table has static storage and stays in place for the whole run, and a new Animator call
    // becomes available only once it has an entry there.
    RegisterScriptingInternalCalls(kAnimatorBindings);
    RegisterScriptingInternalCalls(kAnimatorOverrideControllerBindings);
}
