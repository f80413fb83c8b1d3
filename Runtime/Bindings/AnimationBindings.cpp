// The internal calls of "RivizAdudiv.Animation", "RivizAdudiv.AnimationState",
// "RivizAdudiv.AnimationClip", "RivizAdudiv.AnimationEvent", "RivizAdudiv.AnimationCurve" and
// "RivizAdudiv.GameObject::SampleAnimation".
#include <climits>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace AnimationBindingsDetail
{
    Animation* Self(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<Animation>(self);
    }

    std::string Text(MonoString* text)
    {
        core::string converted;
        ScriptingStringToStdString(converted, text);
        return std::string(converted.c_str(), converted.size());
    }

    MonoObject* StateWrapper(AnimationState* state)
    {
        MonoManager* manager = GetMonoManager();
        if (state == nullptr || manager == nullptr || manager->GetCommonClasses().animationState == nullptr)
            return nullptr;
        return GetOrCreateRecordWrapper(state, manager->GetCommonClasses().animationState);
    }

    // The state behind a wrapper, or a pending "GetRef" for a deleted one.
    AnimationState* State(MonoObject* self)
    {
        AnimationState* state = self != nullptr ? static_cast<AnimationState*>(GetScriptingPtrField(self)) : nullptr;
        if (state == nullptr)
            RaiseNullException("GetRef");
        return state;
    }

    // A deleted state leaves its wrapper without a pointer.
    void ReleaseStateWrapper(AnimationState& state)
    {
        const uint32_t handle = state.GetScriptingHandle();
        if (MonoObject* wrapper = GetScriptingGCHandleTarget(handle))
            SetScriptingPtrField(wrapper, nullptr);
        FreeScriptingGCHandle(handle);
        state.SetScriptingHandle(0);
    }

    void CopyKeysSorted(AnimationCurve& target, MonoArray* keys)
    {
        AnimationCurve* curve = &target;
        static_assert(sizeof(Keyframe) == 16, "the managed key's layout");
        const uintptr_t count = GetScriptingArrayLength(keys);
        AnimationCurve::KeyframeContainer& stored = curve->GetKeys();
        stored.resize_initialized(size_t(count));
        for (uintptr_t i = 0; i < count; i++)
            std::memcpy(&stored[size_t(i)], ScriptingArrayElementAddressSized(keys, sizeof(Keyframe), i), sizeof(Keyframe));
        std::stable_sort(stored.begin(), stored.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        curve->InvalidateCache();
    }

    // A new curve; with keys they are copied in and sorted by time.
    void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
    {
        InitScriptEngineValue<AnimationCurve>(self);
        AnimationCurve* curve = GetScriptEngineValue<AnimationCurve>(self);
        if (curve != nullptr && keys != nullptr)
            CopyKeysSorted(*curve, keys);
    }

    void GameObject_SampleAnimation(MonoObject* self, MonoObject* clipWrapper, float time)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        if (gameObject == nullptr)
            return;
        AnimationClip* clip = ScriptingObjectToObjectOrRaise<AnimationClip>(clipWrapper);
        if (clip != nullptr)
            SampleAnimation(*gameObject, *clip, time, clip->GetWrapMode());
    }

    // The curve behind a wrapper, or a pending "GetRef".
    AnimationCurve* Curve(MonoObject* self)
    {
        AnimationCurve* curve = self != nullptr ? static_cast<AnimationCurve*>(GetScriptingPtrField(self)) : nullptr;
        if (curve == nullptr)
            RaiseNullException("GetRef");
        return curve;
    }

    // Raises IndexOutOfRangeException with the call's name outside [0, key count).
    bool KeyIndexOrRaise(const AnimationCurve& curve, int index, const char* call)
    {
        if (index >= 0 && index < curve.GetKeyCount())
            return true;
        RaiseOutOfRangeException("%s", call);
        return false;
    }

    float AnimationCurve_Evaluate(MonoObject* self, float time)
    {
        AnimationCurve* curve = Curve(self);
        return curve != nullptr ? curve->Evaluate(time) : 0.0f;
    }
    int AnimationCurve_AddKey(MonoObject* self, float time, float value)
    {
        AnimationCurve* curve = Curve(self);
        return curve != nullptr ? AddKeyWithSmoothedTangents(*curve, time, value) : -1;
    }
    int AnimationCurve_AddKey_Internal(MonoObject* self, const Keyframe* key)
    {
        AnimationCurve* curve = Curve(self);
        return curve != nullptr && key != nullptr ? curve->AddKey(*key) : -1;
    }
    int AnimationCurve_MoveKey(MonoObject* self, int index, const Keyframe* key)
    {
        AnimationCurve* curve = Curve(self);
        if (curve == nullptr || !KeyIndexOrRaise(*curve, index, "MoveKey") || key == nullptr)
            return -1;
        return MoveCurveKey(*curve, index, *key);
    }
    void AnimationCurve_RemoveKey(MonoObject* self, int index)
    {
        AnimationCurve* curve = Curve(self);
        if (curve != nullptr && KeyIndexOrRaise(*curve, index, "RemoveKey"))
            curve->RemoveKeys(index, index + 1);
    }
    int AnimationCurve_get_length(MonoObject* self)
    {
        AnimationCurve* curve = Curve(self);
        return curve != nullptr ? curve->GetKeyCount() : 0;
    }
    void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys)
    {
        AnimationCurve* curve = Curve(self);
        if (curve == nullptr)
            return;
        if (keys == nullptr)
        {
            RaiseNullException("keys");
            return;
        }
        CopyKeysSorted(*curve, keys);
    }
    void AnimationCurve_GetKey_Internal(MonoObject* self, int index, Keyframe* out)
    {
        AnimationCurve* curve = Curve(self);
        if (curve != nullptr && KeyIndexOrRaise(*curve, index, "GetKey") && out != nullptr)
            *out = curve->GetKey(index);
    }
    MonoArray* AnimationCurve_GetKeys(MonoObject* self)
    {
        AnimationCurve* curve = Curve(self);
        MonoManager* manager = GetMonoManager();
        if (curve == nullptr || manager == nullptr)
            return nullptr;
        MonoArray* keys = CreateScriptingArray(manager->GetCommonClasses().keyframe, uintptr_t(curve->GetKeyCount()));
        for (int i = 0; i < curve->GetKeyCount(); i++)
            std::memcpy(ScriptingArrayElementAddressSized(keys, sizeof(Keyframe), uintptr_t(i)), &curve->GetKey(i), sizeof(Keyframe));
        return keys;
    }
    void AnimationCurve_SmoothTangents(MonoObject* self, int index, float weight)
    {
        AnimationCurve* curve = Curve(self);
        if (curve != nullptr && KeyIndexOrRaise(*curve, index, "SmoothTangents"))
        {
            RecalculateSplineSlope(*curve, index, weight);
            curve->InvalidateCache();
        }
    }
    int AnimationCurve_get_preWrapMode(MonoObject* self)
    {
        AnimationCurve* curve = Curve(self);
        return curve != nullptr ? curve->GetPreInfinityWrapMode() : 0;
    }
    void AnimationCurve_set_preWrapMode(MonoObject* self, int mode)
    {
        if (AnimationCurve* curve = Curve(self))
            curve->SetPreInfinityWrapMode(mode);
    }
    int AnimationCurve_get_postWrapMode(MonoObject* self)
    {
        AnimationCurve* curve = Curve(self);
        return curve != nullptr ? curve->GetPostInfinityWrapMode() : 0;
    }
    void AnimationCurve_set_postWrapMode(MonoObject* self, int mode)
    {
        if (AnimationCurve* curve = Curve(self))
            curve->SetPostInfinityWrapMode(mode);
    }

    // The record behind an event wrapper, or a pending "out of scope" error.
    AnimationEvent* Event(MonoObject* self)
    {
        AnimationEvent* event = self != nullptr ? static_cast<AnimationEvent*>(GetScriptingPtrField(self)) : nullptr;
        if (event == nullptr)
            RaiseNullException("Animation Event is out of scope");
        return event;
    }

    // Events lent to a handler are read-only.
    AnimationEvent* WritableEvent(MonoObject* self)
    {
        AnimationEvent* event = Event(self);
        if (event != nullptr && GetScriptingIntFieldByName(self, "m_Source", 0) != 1)
        {
            RaiseDevorIdezodera("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data");
            return nullptr;
        }
        return event;
    }

    void AnimationEvent_Create(MonoObject* self)
    {
        if (self != nullptr && GetScriptingPtrField(self) == nullptr)
            SetScriptingPtrField(self, DUROZ_NEW(AnimationEvent, kMemAnimation)());
    }
    void AnimationEvent_Destroy(MonoObject* self)
    {
        AnimationEvent* event = self != nullptr ? static_cast<AnimationEvent*>(GetScriptingPtrField(self)) : nullptr;
        if (event == nullptr)
            return;
        SetScriptingPtrField(self, nullptr);
        DUROZ_DELETE(event, kMemAnimation);
    }

#define DUROZ_EVENT_PROPERTY(name, type, getter, setter)        \
    type AnimationEvent_get_##name(MonoObject* self)            \
    {                                                           \
        AnimationEvent* event = Event(self);                    \
        return event != nullptr ? type(getter) : type();        \
    }                                                           \
    void AnimationEvent_set_##name(MonoObject* self, type value) \
    {                                                           \
        if (AnimationEvent* event = WritableEvent(self))        \
            setter;                                             \
    }

    DUROZ_EVENT_PROPERTY(floatParameter, float, event->floatParameter, event->floatParameter = value)
    DUROZ_EVENT_PROPERTY(intParameter, int, event->intParameter, event->intParameter = value)
    DUROZ_EVENT_PROPERTY(time, float, event->time, event->time = value)
    DUROZ_EVENT_PROPERTY(messageOptions, int, event->messageOptions, event->messageOptions = value)

#undef DUROZ_EVENT_PROPERTY

    MonoString* EventText(MonoObject* self, std::string AnimationEvent::*field)
    {
        AnimationEvent* event = Event(self);
        return event != nullptr ? CreateScriptingStringFromCString((event->*field).c_str()) : nullptr;
    }
    void SetEventText(MonoObject* self, std::string AnimationEvent::*field, MonoString* value)
    {
        if (AnimationEvent* event = WritableEvent(self))
            event->*field = Text(value);
    }
    MonoString* AnimationEvent_get_data(MonoObject* self) { return EventText(self, &AnimationEvent::data); }
    void AnimationEvent_set_data(MonoObject* self, MonoString* value) { SetEventText(self, &AnimationEvent::data, value); }
    MonoString* AnimationEvent_get_functionName(MonoObject* self) { return EventText(self, &AnimationEvent::functionName); }
    void AnimationEvent_set_functionName(MonoObject* self, MonoString* value) { SetEventText(self, &AnimationEvent::functionName, value); }
    MonoObject* AnimationEvent_get_objectReferenceParameter(MonoObject* self)
    {
        AnimationEvent* event = Event(self);
        return event != nullptr ? GetScriptingObject(FindObjectByInstanceID(event->objectReferenceParameter)) : nullptr;
    }
    void AnimationEvent_set_objectReferenceParameter(MonoObject* self, MonoObject* value)
    {
        if (AnimationEvent* event = WritableEvent(self))
        {
            Object* object = ScriptingObjectToObject<Object>(value);
            event->objectReferenceParameter = object != nullptr ? object->GetInstanceID() : 0;
        }
    }
    MonoObject* AnimationEvent_get_animationState(MonoObject* self)
    {
        AnimationEvent* event = Event(self);
        return event != nullptr ? StateWrapper(event->stateSender) : nullptr;
    }

    AnimationClip* Clip(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<AnimationClip>(self);
    }

    void AnimationClip_Internal_CreateAnimationClip(MonoObject* self)
    {
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kAwakeCreatedByEngine, kMemAnimation);
        if (clip == nullptr || self == nullptr)
            return;
        BindScriptingObject(self, clip);
        clip->AwakeFromLoad(kAwakeCreatedByCode);
    }
    float AnimationClip_get_length(MonoObject* self)
    {
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetLength() : 0.0f;
    }
    float AnimationClip_get_startTime(MonoObject* self)
    {
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetRange().first : 0.0f;
    }
    float AnimationClip_get_stopTime(MonoObject* self)
    {
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetRange().second : 0.0f;
    }
    float AnimationClip_get_frameRate(MonoObject* self)
    {
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetSampleRate() : 0.0f;
    }
    void AnimationClip_set_frameRate(MonoObject* self, float rate)
    {
        if (AnimationClip* clip = Clip(self))
            clip->SetSampleRate(rate);
    }
    void AnimationClip_SetCurve(MonoObject* self, MonoString* path, MonoReflectionType* type, MonoString* property, MonoObject* curveWrapper)
    {
        AnimationClip* clip = Clip(self);
        if (clip == nullptr)
            return;
        if (CheckNullOrRaise(type) == nullptr)
            return;
        MonoClass* klass = GetScriptingClassFromType(type);
        const int classID = klass != nullptr ? GetClassIDFromScriptingClass(klass) : -1;
        int script = 0;
        if (classID == 114)
        {
            // Behaviour curves name the script asset of the class.
            MonoScript* asset = FindRuntimeScript(klass);
            if (asset == nullptr)
            {
                ErrorString("The script class couldn't be found");
                return;
            }
            script = asset->GetInstanceID();
        }
        const AnimationCurve* curve = curveWrapper != nullptr ? static_cast<AnimationCurve*>(GetScriptingPtrField(curveWrapper)) : nullptr;
        clip->SetCurve(core::string(Text(path).c_str()), classID, script, core::string(Text(property).c_str()), curve);
    }
    void AnimationClip_EnsureQuaternionContinuity(MonoObject* self)
    {
        if (AnimationClip* clip = Clip(self))
            clip->EnsureQuaternionContinuity();
    }
    void AnimationClip_ClearCurves(MonoObject* self)
    {
        if (AnimationClip* clip = Clip(self))
            clip->ClearCurves();
    }
    int AnimationClip_get_wrapMode(MonoObject* self)
    {
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetWrapMode() : 0;
    }
    void AnimationClip_set_wrapMode(MonoObject* self, int mode)
    {
        if (AnimationClip* clip = Clip(self))
            clip->SetWrapMode(mode);
    }
    void AnimationClip_AddEvent(MonoObject* self, MonoObject* eventWrapper)
    {
        AnimationClip* clip = Clip(self);
        if (clip == nullptr)
            return;
        AnimationEvent* event = eventWrapper != nullptr ? static_cast<AnimationEvent*>(GetScriptingPtrField(eventWrapper)) : nullptr;
        if (CheckNullOrRaise(event) != nullptr)
            clip->AddEvent(*event);
    }
    void AnimationClip_get_localBounds(MonoObject* self, AABB* out)
    {
        AnimationClip* clip = Clip(self);
        if (clip != nullptr && CheckNullOrRaise(out) != nullptr)
            *out = clip->GetBounds();
    }
    void AnimationClip_set_localBounds(MonoObject* self, const AABB* bounds)
    {
        AnimationClip* clip = Clip(self);
        if (clip != nullptr && CheckNullOrRaise(bounds) != nullptr)
            clip->SetBounds(*bounds);
    }

    MonoObject* Animation_get_clip(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? GetScriptingObject(animation->GetClip()) : nullptr;
    }
    void Animation_set_clip(MonoObject* self, MonoObject* clip)
    {
        if (Animation* animation = Self(self))
            animation->SetClip(ScriptingObjectToObject<AnimationClip>(clip));
    }
    MonoBoolean Animation_get_playAutomatically(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr && animation->GetPlayAutomatically();
    }
    void Animation_set_playAutomatically(MonoObject* self, MonoBoolean value)
    {
        if (Animation* animation = Self(self))
            animation->SetPlayAutomatically(value != 0);
    }
    int Animation_get_wrapMode(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? animation->GetWrapMode() : 0;
    }
    void Animation_set_wrapMode(MonoObject* self, int mode)
    {
        if (Animation* animation = Self(self))
            animation->SetWrapMode(mode);
    }
    void Animation_Stop(MonoObject* self)
    {
        if (Animation* animation = Self(self))
            animation->Stop();
    }
    void Animation_StopByName(MonoObject* self, MonoString* name)
    {
        if (Animation* animation = Self(self))
            animation->Stop(Text(name));
    }
    void Animation_RewindByName(MonoObject* self, MonoString* name)
    {
        if (Animation* animation = Self(self))
            animation->Rewind(Text(name));
    }
    void Animation_Rewind(MonoObject* self)
    {
        if (Animation* animation = Self(self))
            animation->Rewind();
    }
    void Animation_Sample(MonoObject* self)
    {
        if (Animation* animation = Self(self))
            animation->Sample();
    }
    MonoBoolean Animation_get_isPlaying(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr && animation->IsPlaying();
    }
    MonoBoolean Animation_IsPlaying(MonoObject* self, MonoString* name)
    {
        Animation* animation = Self(self);
        return animation != nullptr && animation->IsPlaying(Text(name));
    }
    MonoBoolean Animation_Play(MonoObject* self, MonoString* name, int mode)
    {
        Animation* animation = Self(self);
        return animation != nullptr && animation->Play(Text(name), mode);
    }
    void Animation_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int mode)
    {
        if (Animation* animation = Self(self))
            animation->CrossFade(Text(name), fadeLength, mode);
    }
    void Animation_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
    {
        if (Animation* animation = Self(self))
            animation->Blend(Text(name), targetWeight, fadeLength);
    }
    MonoObject* Animation_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queue, int mode)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? StateWrapper(animation->QueueCrossFade(Text(name), fadeLength, queue, mode)) : nullptr;
    }
    MonoObject* Animation_PlayQueued(MonoObject* self, MonoString* name, int queue, int mode)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? StateWrapper(animation->QueueCrossFade(Text(name), 0.0f, queue, mode)) : nullptr;
    }
    void Animation_AddClip(MonoObject* self, MonoObject* clipWrapper, MonoString* name, int firstFrame, int lastFrame, MonoBoolean addLoopFrame)
    {
        Animation* animation = Self(self);
        if (animation == nullptr)
            return;
        AnimationClip* clip = ScriptingObjectToObjectOrRaise<AnimationClip>(clipWrapper);
        if (clip != nullptr)
            animation->AddClip(*clip, Text(name), firstFrame, lastFrame, addLoopFrame != 0);
    }
    void Animation_RemoveClip(MonoObject* self, MonoObject* clipWrapper)
    {
        Animation* animation = Self(self);
        if (animation == nullptr)
            return;
        if (AnimationClip* clip = ScriptingObjectToObjectOrRaise<AnimationClip>(clipWrapper))
            animation->RemoveClip(*clip);
    }
    void Animation_RemoveClip2(MonoObject* self, MonoString* name)
    {
        if (Animation* animation = Self(self))
            animation->RemoveClip(Text(name));
    }
    int Animation_GetClipCount(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? animation->GetClipCount() : 0;
    }
    MonoBoolean Animation_PlayDefaultAnimation(MonoObject* self, int mode)
    {
        Animation* animation = Self(self);
        return animation != nullptr && animation->PlayDefaultAnimation(mode);
    }
    void Animation_SyncLayer(MonoObject* self, int layer)
    {
        if (Animation* animation = Self(self))
            animation->SyncLayer(layer);
    }
    MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? StateWrapper(animation->GetState(Text(name))) : nullptr;
    }
    MonoObject* Animation_GetStateAtIndex(MonoObject* self, int index)
    {
        Animation* animation = Self(self);
        if (animation == nullptr)
            return nullptr;
        if (index < 0 || index >= animation->GetStateCount())
        {
            RaiseDevorIdezodera("Animation State out of bounds!");
            return nullptr;
        }
        return StateWrapper(animation->GetStateAtIndex(index));
    }
    int Animation_GetStateCount(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? animation->GetStateCount() : 0;
    }
    MonoBoolean Animation_get_animatePhysics(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr && animation->GetAnimatePhysics();
    }
    void Animation_set_animatePhysics(MonoObject* self, MonoBoolean value)
    {
        if (Animation* animation = Self(self))
            animation->SetAnimatePhysics(value != 0);
    }
    MonoBoolean Animation_get_animateOnlyIfVisible(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr && animation->GetCullingType() == Animation::kCullingBasedOnRenderers;
    }
    void Animation_set_animateOnlyIfVisible(MonoObject* self, MonoBoolean value)
    {
        if (Animation* animation = Self(self))
            animation->SetCullingType(value != 0 ? Animation::kCullingBasedOnRenderers : Animation::kCullingAlwaysAnimate);
    }
    int Animation_get_cullingType(MonoObject* self)
    {
        Animation* animation = Self(self);
        return animation != nullptr ? animation->GetCullingType() : 0;
    }
    void Animation_set_cullingType(MonoObject* self, int type)
    {
        if (Animation* animation = Self(self))
            animation->SetCullingType(type);
    }
    // The component keeps no bounds of its own.
    void Animation_get_localBounds(MonoObject* self, AABB* bounds)
    {
        if (Self(self) != nullptr && CheckNullOrRaise(bounds) != nullptr)
            *bounds = AABB(Vector3f::zero, Vector3f::zero);
    }
    void Animation_set_localBounds(MonoObject* self, const AABB* bounds)
    {
        if (Self(self) != nullptr)
            CheckNullOrRaise(bounds);
    }

#define DUROZ_STATE_PROPERTY(name, type, getter, setter) \
    type AnimationState_get_##name(MonoObject* self)     \
    {                                                    \
        AnimationState* state = State(self);             \
        return state != nullptr ? type(getter) : type(); \
    }                                                    \
    void AnimationState_set_##name(MonoObject* self, type value) \
    {                                                    \
        if (AnimationState* state = State(self))         \
            setter;                                      \
    }

    DUROZ_STATE_PROPERTY(enabled, MonoBoolean, state->GetEnabled(), state->SetEnabled(value != 0))
    DUROZ_STATE_PROPERTY(weight, float, state->GetWeight(), state->SetWeight(value))
    DUROZ_STATE_PROPERTY(wrapMode, int, state->GetWrapMode(), state->SetWrapMode(value))
    DUROZ_STATE_PROPERTY(time, float, state->GetTime(), state->SetTime(value))
    DUROZ_STATE_PROPERTY(normalizedTime, float, state->GetTime() / state->GetRange().second, state->SetTime(value * state->GetRange().second))
    DUROZ_STATE_PROPERTY(speed, float, state->GetSpeed(), state->SetSpeed(value))
    DUROZ_STATE_PROPERTY(normalizedSpeed, float, state->GetSpeed() / state->GetRange().second, state->SetSpeedDirect(value * state->GetRange().second))
    DUROZ_STATE_PROPERTY(layer, int, state->GetLayer(), (state->SetLayer(value), state->AddDirtyBits(AnimationState::kResortStates)))
    DUROZ_STATE_PROPERTY(blendMode, int, state->GetBlendMode(), state->SetBlendMode(value))

#undef DUROZ_STATE_PROPERTY

    float AnimationState_get_length(MonoObject* self)
    {
        AnimationState* state = State(self);
        return state != nullptr ? state->GetRange().second : 0.0f;
    }
    MonoObject* AnimationState_get_clip(MonoObject* self)
    {
        AnimationState* state = State(self);
        return state != nullptr ? GetScriptingObject(state->GetClip()) : nullptr;
    }
    MonoString* AnimationState_get_name(MonoObject* self)
    {
        AnimationState* state = State(self);
        return state != nullptr ? CreateScriptingStringFromCString(state->GetName().c_str()) : nullptr;
    }
    void AnimationState_set_name(MonoObject* self, MonoString* name)
    {
        if (AnimationState* state = State(self))
            state->SetName(Text(name));
    }
    void AnimationState_AddMixingTransform(MonoObject* self, MonoObject* mix, MonoBoolean recursive)
    {
        AnimationState* state = State(self);
        if (state == nullptr)
            return;
        if (Transform* transform = ScriptingObjectToObjectOrRaise<Transform>(mix))
            state->AddMixingTransform(*transform, recursive != 0);
    }
    void AnimationState_RemoveMixingTransform(MonoObject* self, MonoObject* mix)
    {
        AnimationState* state = State(self);
        if (state == nullptr)
            return;
        if (Transform* transform = ScriptingObjectToObjectOrRaise<Transform>(mix))
            state->RemoveMixingTransform(*transform);
    }
}
using namespace AnimationBindingsDetail;

void RegisterAnimationBindings()
{
    AnimationState::SetWrapperRelease(&ReleaseStateWrapper);
#define DUROZ_ANIMATION_CALL(name, function) { "RivizAdudiv.Animation::" name, &function }
#define DUROZ_STATE_CALL(name) { "RivizAdudiv.AnimationState::" #name, &AnimationState_##name }
    static const ScriptingInternalCall calls[] = {
        { "RivizAdudiv.AnimationCurve::Init", &AnimationCurve_Init },
        { "RivizAdudiv.AnimationCurve::Cleanup", &CleanupScriptEngineValue<AnimationCurve> },
#define DUROZ_CLIP_CALL(name, function) { "RivizAdudiv.AnimationClip::" name, &function }
        DUROZ_CLIP_CALL("Internal_CreateAnimationClip", AnimationClip_Internal_CreateAnimationClip),
        DUROZ_CLIP_CALL("get_length", AnimationClip_get_length),
        DUROZ_CLIP_CALL("get_startTime", AnimationClip_get_startTime),
        DUROZ_CLIP_CALL("get_stopTime", AnimationClip_get_stopTime),
        DUROZ_CLIP_CALL("get_frameRate", AnimationClip_get_frameRate),
        DUROZ_CLIP_CALL("set_frameRate", AnimationClip_set_frameRate),
        DUROZ_CLIP_CALL("SetCurve", AnimationClip_SetCurve),
        DUROZ_CLIP_CALL("INTERNAL_CALL_EnsureQuaternionContinuity", AnimationClip_EnsureQuaternionContinuity),
        DUROZ_CLIP_CALL("INTERNAL_CALL_ClearCurves", AnimationClip_ClearCurves),
        DUROZ_CLIP_CALL("get_wrapMode", AnimationClip_get_wrapMode),
        DUROZ_CLIP_CALL("set_wrapMode", AnimationClip_set_wrapMode),
        DUROZ_CLIP_CALL("AddEvent", AnimationClip_AddEvent),
        DUROZ_CLIP_CALL("INTERNAL_get_localBounds", AnimationClip_get_localBounds),
        DUROZ_CLIP_CALL("INTERNAL_set_localBounds", AnimationClip_set_localBounds),
#undef DUROZ_CLIP_CALL
#define DUROZ_EVENT_CALL(name) { "RivizAdudiv.AnimationEvent::" #name, &AnimationEvent_##name }
        DUROZ_EVENT_CALL(Create),
        DUROZ_EVENT_CALL(Destroy),
        DUROZ_EVENT_CALL(get_data),
        DUROZ_EVENT_CALL(set_data),
        { "RivizAdudiv.AnimationEvent::get_stringParameter", &AnimationEvent_get_data },
        { "RivizAdudiv.AnimationEvent::set_stringParameter", &AnimationEvent_set_data },
        DUROZ_EVENT_CALL(get_floatParameter),
        DUROZ_EVENT_CALL(set_floatParameter),
        DUROZ_EVENT_CALL(get_intParameter),
        DUROZ_EVENT_CALL(set_intParameter),
        DUROZ_EVENT_CALL(get_objectReferenceParameter),
        DUROZ_EVENT_CALL(set_objectReferenceParameter),
        DUROZ_EVENT_CALL(get_functionName),
        DUROZ_EVENT_CALL(set_functionName),
        DUROZ_EVENT_CALL(get_time),
        DUROZ_EVENT_CALL(set_time),
        DUROZ_EVENT_CALL(get_messageOptions),
        DUROZ_EVENT_CALL(set_messageOptions),
        DUROZ_EVENT_CALL(get_animationState),
#undef DUROZ_EVENT_CALL
#define DUROZ_CURVE_CALL(name, function) { "RivizAdudiv.AnimationCurve::" name, &function }
        DUROZ_CURVE_CALL("Evaluate", AnimationCurve_Evaluate),
        DUROZ_CURVE_CALL("AddKey", AnimationCurve_AddKey),
        DUROZ_CURVE_CALL("INTERNAL_CALL_AddKey_Internal", AnimationCurve_AddKey_Internal),
        DUROZ_CURVE_CALL("INTERNAL_CALL_MoveKey", AnimationCurve_MoveKey),
        DUROZ_CURVE_CALL("RemoveKey", AnimationCurve_RemoveKey),
        DUROZ_CURVE_CALL("get_length", AnimationCurve_get_length),
        DUROZ_CURVE_CALL("SetKeys", AnimationCurve_SetKeys),
        DUROZ_CURVE_CALL("GetKey_Internal", AnimationCurve_GetKey_Internal),
        DUROZ_CURVE_CALL("GetKeys", AnimationCurve_GetKeys),
        DUROZ_CURVE_CALL("SmoothTangents", AnimationCurve_SmoothTangents),
        DUROZ_CURVE_CALL("get_preWrapMode", AnimationCurve_get_preWrapMode),
        DUROZ_CURVE_CALL("set_preWrapMode", AnimationCurve_set_preWrapMode),
        DUROZ_CURVE_CALL("get_postWrapMode", AnimationCurve_get_postWrapMode),
        DUROZ_CURVE_CALL("set_postWrapMode", AnimationCurve_set_postWrapMode),
#undef DUROZ_CURVE_CALL
        { "RivizAdudiv.GameObject::SampleAnimation", &GameObject_SampleAnimation },
        DUROZ_ANIMATION_CALL("get_clip", Animation_get_clip),
        DUROZ_ANIMATION_CALL("set_clip", Animation_set_clip),
        DUROZ_ANIMATION_CALL("get_playAutomatically", Animation_get_playAutomatically),
        DUROZ_ANIMATION_CALL("set_playAutomatically", Animation_set_playAutomatically),
        DUROZ_ANIMATION_CALL("get_wrapMode", Animation_get_wrapMode),
        DUROZ_ANIMATION_CALL("set_wrapMode", Animation_set_wrapMode),
        DUROZ_ANIMATION_CALL("INTERNAL_CALL_Stop", Animation_Stop),
        DUROZ_ANIMATION_CALL("Internal_StopByName", Animation_StopByName),
        DUROZ_ANIMATION_CALL("Internal_RewindByName", Animation_RewindByName),
        DUROZ_ANIMATION_CALL("INTERNAL_CALL_Rewind", Animation_Rewind),
        DUROZ_ANIMATION_CALL("INTERNAL_CALL_Sample", Animation_Sample),
        DUROZ_ANIMATION_CALL("get_isPlaying", Animation_get_isPlaying),
        DUROZ_ANIMATION_CALL("IsPlaying", Animation_IsPlaying),
        DUROZ_ANIMATION_CALL("Play", Animation_Play),
        DUROZ_ANIMATION_CALL("CrossFade", Animation_CrossFade),
        DUROZ_ANIMATION_CALL("Blend", Animation_Blend),
        DUROZ_ANIMATION_CALL("CrossFadeQueued", Animation_CrossFadeQueued),
        DUROZ_ANIMATION_CALL("PlayQueued", Animation_PlayQueued),
        DUROZ_ANIMATION_CALL("AddClip", Animation_AddClip),
        DUROZ_ANIMATION_CALL("RemoveClip", Animation_RemoveClip),
        DUROZ_ANIMATION_CALL("RemoveClip2", Animation_RemoveClip2),
        DUROZ_ANIMATION_CALL("GetClipCount", Animation_GetClipCount),
        DUROZ_ANIMATION_CALL("PlayDefaultAnimation", Animation_PlayDefaultAnimation),
        DUROZ_ANIMATION_CALL("INTERNAL_CALL_SyncLayer", Animation_SyncLayer),
        DUROZ_ANIMATION_CALL("GetState", Animation_GetState),
        DUROZ_ANIMATION_CALL("GetStateAtIndex", Animation_GetStateAtIndex),
        DUROZ_ANIMATION_CALL("GetStateCount", Animation_GetStateCount),
        DUROZ_ANIMATION_CALL("get_animatePhysics", Animation_get_animatePhysics),
        DUROZ_ANIMATION_CALL("set_animatePhysics", Animation_set_animatePhysics),
        DUROZ_ANIMATION_CALL("get_animateOnlyIfVisible", Animation_get_animateOnlyIfVisible),
        DUROZ_ANIMATION_CALL("set_animateOnlyIfVisible", Animation_set_animateOnlyIfVisible),
        DUROZ_ANIMATION_CALL("get_cullingType", Animation_get_cullingType),
        DUROZ_ANIMATION_CALL("set_cullingType", Animation_set_cullingType),
        DUROZ_ANIMATION_CALL("INTERNAL_get_localBounds", Animation_get_localBounds),
        DUROZ_ANIMATION_CALL("INTERNAL_set_localBounds", Animation_set_localBounds),
        DUROZ_STATE_CALL(get_enabled),
        DUROZ_STATE_CALL(set_enabled),
        DUROZ_STATE_CALL(get_weight),
        DUROZ_STATE_CALL(set_weight),
        DUROZ_STATE_CALL(get_wrapMode),
        DUROZ_STATE_CALL(set_wrapMode),
        DUROZ_STATE_CALL(get_time),
        DUROZ_STATE_CALL(set_time),
        DUROZ_STATE_CALL(get_normalizedTime),
        DUROZ_STATE_CALL(set_normalizedTime),
        DUROZ_STATE_CALL(get_speed),
        DUROZ_STATE_CALL(set_speed),
        DUROZ_STATE_CALL(get_normalizedSpeed),
        DUROZ_STATE_CALL(set_normalizedSpeed),
        DUROZ_STATE_CALL(get_length),
        DUROZ_STATE_CALL(get_layer),
        DUROZ_STATE_CALL(set_layer),
        DUROZ_STATE_CALL(get_clip),
        DUROZ_STATE_CALL(get_name),
        DUROZ_STATE_CALL(set_name),
        DUROZ_STATE_CALL(get_blendMode),
        DUROZ_STATE_CALL(set_blendMode),
        DUROZ_STATE_CALL(AddMixingTransform),
        DUROZ_STATE_CALL(RemoveMixingTransform),
    };
#undef DUROZ_STATE_CALL
#undef DUROZ_ANIMATION_CALL
    RegisterScriptingInternalCalls(calls);
}
