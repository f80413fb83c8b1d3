// The playback of one clip inside one Animation component: time, speed, weight, fading, wrap
// mode, layer, blend mode, mixing transforms and the cursor into the clip's events.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include "Runtime/Animation/AnimationClip.h"

class Transform;
struct AnimationEvent;
namespace Duroz
{
    class Component;
}

enum
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8
};

enum
{
    kAnimationBlendModeBlend = 0,
    kAnimationBlendModeAdditive = 1
};

// The time a clip is sampled at for an unbounded time t on the range.
float WrapTime(float t, const std::pair<float, float>& range, int wrapMode);
double WrapTime(double t, const std::pair<float, float>& range, int wrapMode);

class AnimationState;

// Links a state into its clip's list, so that clip changes reach it.
struct AnimationStateClipNode : AnimationClipStateNode
{
    AnimationState* owner = nullptr;
};

// Runs one clip event for a state; FireEvent by default.
using AnimationEventDispatcher = bool (*)(const AnimationEvent& event, AnimationState* state, Duroz::Component* sender);
void SetAnimationEventDispatcher(AnimationEventDispatcher dispatcher);

class AnimationState
{
public:
    enum Flags
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kDestroyWhenStopped = 0x8,
        kOwnsCurveArray = 0x10,
        kFadeOutStarted = 0x20,
        kPendingDeletion = 0x40,
        kHasEvents = 0x80,
        kIsClone = 0x100,
        kCursorMask = 0x600,
        kCursorValid = 0,
        kCursorSearch = 0x200,
        kCursorNoneAhead = 0x400,
        kCursorResting = 0x600
    };
    enum DirtyBits
    {
        kRebuildBindings = 1,
        kResortStates = 2
    };

    struct MixingTransform
    {
        bool recursive;
    };
    // Keyed by the transform's instance ID.
    using MixingTransforms = std::map<int, MixingTransform>;
    // One entry per bound-curve index: the clip curve that animates it, or null.
    using CurveArray = void**;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetTime(float time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    // Speed and effective speed without the event-cursor and stop-time updates.
    void SetSpeedDirect(float speed) { m_Speed = m_EffectiveSpeed = speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    void Stop();
    void FadeTo(float targetWeight, float fadeLength, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeight() const { return m_Weight; }
    void SetFadeLength(float length) { m_FadeLength = length; }
    float GetFadeLength() const { return m_FadeLength; }
    float GetStopTime() const { return m_StopTime; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    void SetLayer(int layer) { m_Layer = layer; }
    int GetLayer() const { return m_Layer; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    int GetBlendMode() const { return m_BlendMode; }

    // True when the state stopped in this update; sender receives the clip's events.
    bool UpdateAnimation(double globalTime, Duroz::Component* sender);

    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    bool ShouldMixTransform(Transform& transform) const;
    const MixingTransforms& GetMixingTransforms() const { return m_MixingTransforms; }

    void AllocateCurveArray(int count);
    void ReleaseCurveArray();
    void ShareCurveArray(const AnimationState& source);
    CurveArray GetCurveArray() const { return m_Curves; }

    // The one sample a state gets after it stopped, and its undo.
    void PrepareLastSample();
    void UndoLastSample();

    // The clip changed (or, null, is going away).
    void ClipChanged(AnimationClip* clip);

    AnimationClip* GetClip() const { return m_Clip; }
    const std::pair<float, float>& GetRange() const { return m_Range; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    double GetLastGlobalTime() const { return m_LastGlobalTime; }
    void SetLastGlobalTime(double time) { m_LastGlobalTime = time; }

    int GetFlags() const { return m_Flags; }
    bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    bool IsPendingDeletion() const { return (m_Flags & kPendingDeletion) != 0; }
    void SetFlag(int flag, bool on) { m_Flags = uint16_t(on ? (m_Flags | flag) : (m_Flags & ~flag)); }
    int GetCursorState() const { return m_Flags & kCursorMask; }
    int GetEventCursor() const { return m_EventCursor; }

    int GetDirtyBits() const { return m_DirtyBits; }
    void SetDirtyBits(int bits) { m_DirtyBits = bits; }
    void AddDirtyBits(int bits) { m_DirtyBits |= bits; }

    // The managed wrapper's GC handle (0 for none) and its release, set by the scripting layer.
    uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    void SetScriptingHandle(uint32_t handle) { m_ScriptingHandle = handle; }
    using WrapperRelease = void (*)(AnimationState& state);
    static void SetWrapperRelease(WrapperRelease release);

private:
    void SetCursorState(int state) { m_Flags = uint16_t((m_Flags & ~kCursorMask) | state); }
    void RecalculateStopTime();
    // True when the state stopped.
    bool FadeStep(double dt, bool forced);
    bool UpdateFading(float dt);
    // False when a handler interrupted the firing.
    bool FireEvents(float to, bool forward, Duroz::Component* sender, float clipOrigin, double stateOrigin, bool reverse);
    void FireEventsTowards(float to, Duroz::Component* sender, float clipOrigin, double stateOrigin);
    void AdvanceLoop(float& w1, Duroz::Component* sender, float w0, double oldTime);
    void AdvancePingPong(float& w1, Duroz::Component* sender, float w0, double oldTime);

    uint32_t m_ScriptingHandle = 0;
    CurveArray m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeLength = 0.0f;
    float m_TargetWeight = 0.0f;
    uint16_t m_Flags = 0;
    int m_EventCursor = -1;
    int m_DirtyBits = kRebuildBindings | kResortStates;
    int m_WrapMode = 0;
    int m_BlendMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_StoppedWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    std::pair<float, float> m_Range{ 0.0f, 0.0f };
    AnimationClip* m_Clip = nullptr;
    AnimationStateClipNode m_ClipNode;
    std::string m_Name;
    std::string m_ParentName;
    MixingTransforms m_MixingTransforms;
};

// Installed as the clip-changed hook by the animation module.
void OnAnimationClipChanged(AnimationClip* clip, AnimationClipStateNode* states);
