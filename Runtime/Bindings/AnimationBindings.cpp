// The internal calls of "RivizAdudiv.Animation", "RivizAdudiv.AnimationState" and the making and
// release of "RivizAdudiv.AnimationCurve"'s native curve.
#include <climits>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include <algorithm>
#include <cstring>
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

    // A new curve; with keys they are copied in and sorted by time.
    void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
    {
        InitScriptEngineValue<AnimationCurve>(self);
        AnimationCurve* curve = GetScriptEngineValue<AnimationCurve>(self);
        if (curve == nullptr || keys == nullptr)
            return;
        static_assert(sizeof(Keyframe) == 16, "the managed key's layout");
        const uintptr_t count = GetScriptingArrayLength(keys);
        AnimationCurve::KeyframeContainer& stored = curve->GetKeys();
        stored.resize_initialized(size_t(count));
        for (uintptr_t i = 0; i < count; i++)
            std::memcpy(&stored[size_t(i)], ScriptingArrayElementAddressSized(keys, sizeof(Keyframe), i), sizeof(Keyframe));
        std::stable_sort(stored.begin(), stored.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        curve->InvalidateCache();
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
    void Animation_get_localBounds(MonoObject* self, float* bounds)
    {
        if (Self(self) != nullptr && CheckNullOrRaise(bounds) != nullptr)
        {
            for (int i = 0; i < 6; i++)
                bounds[i] = 0.0f;
        }
    }
    void Animation_set_localBounds(MonoObject* self, float* bounds)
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
#define DUROZ_ANIMATION_CALL(name, function) { "RivizAdudiv.Animation::" name, (const void*)&function }
#define DUROZ_STATE_CALL(name) { "RivizAdudiv.AnimationState::" #name, (const void*)&AnimationState_##name }
    static const ScriptingInternalCall calls[] = {
        { "RivizAdudiv.AnimationCurve::Init", (const void*)&AnimationCurve_Init },
        { "RivizAdudiv.AnimationCurve::Cleanup", (const void*)&CleanupScriptEngineValue<AnimationCurve> },
        { "RivizAdudiv.GameObject::SampleAnimation", (const void*)&GameObject_SampleAnimation },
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
    RegisterScriptingInternalCalls(calls, sizeof(calls) / sizeof(calls[0]));
}
