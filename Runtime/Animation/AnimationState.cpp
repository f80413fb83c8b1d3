/*
 * Plays one clip: moves its time, fires the events passed on the way and fades its weight.
 * UpdateAnimation drives this; it scales the step by the speed, lets the wrap mode choose the
 * stretches handed to FireEvents, stores the wrapped time and ends with UpdateFading, which may
 * stop the state. m_Time runs on unwrapped while m_WrappedTime is the matching place in the clip's
 * range. The event cursor persists between updates, and SetTime and Stop send it back to
 * searching. Handlers run in mid-update and may change the state, so fields are read again after a
 * dispatch.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace AnimationStateDetail
{
    bool DispatchThroughFireEvent(const AnimationEvent& event, AnimationState* state, Duroz::Component* sender)
    {
        // FireEvent takes the sender by reference, so an event without one is dropped here.
        if (sender == nullptr)
            return false;
        return FireEvent(event, state, *sender);
    }

    // Not null at any time, which lets FireEvents call it unchecked.
    AnimationEventDispatcher gAnimationEventDispatcher = &DispatchThroughFireEvent;
    AnimationState::WrapperRelease gAnimationStateWrapperRelease = nullptr;

    int AnimationSpeedSign(float value)
    {
        return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
    }

    template<class T>
    T WrapTimeImpl(T t, const std::pair<float, float>& range, int wrapMode)
    {
        const T start = range.first, stop = range.second;
        // The range is half open: looping over 0..2, time 2 is already the next pass and gives 0.
        if (t >= start && t < stop)
            return t;
        if (wrapMode == kWrapModeOnce || wrapMode == kWrapModeClampForever)
            return t >= stop ? stop : start;
        const T length = stop - start;
        if (wrapMode == kWrapModeLoop || wrapMode == kWrapModePingPong)
        {
            // A range without length has one time only.
            if (!(length > T(0)))
                return start;
            const T a = t - start;
            // floor, unlike truncation, also brings times before the start into range: for 1..3
            // and t = 0, a is -1, the floor is -1 and the result is 1 + (-1 + 2) = 2.
            if (wrapMode == kWrapModeLoop)
                return start + (a - length * std::floor(a / length));
            // A triangle wave with a period of twice the length: for 1..3 and t = 6, a is 5, one
            // period of 4 leaves 1, and 1 + (2 - |1 - 2|) = 2, on the way up again.
            return start + (length - std::fabs(a - T(2) * length * std::floor(a / (T(2) * length)) - length));
        }
        // The default mode lets time run past the range.
        return t;
    }

    // Which pass of a ping-pong range a time lies in.
    int PingPongCycle(double t, const std::pair<float, float>& range)
    {
        const float length = range.second - range.first;
        if (!(length > 0.0f))
            return 0;
        float cycle = float(t - range.first) / length;
        // The cast truncates towards zero, so negative values are shifted first: with 0..2, t = -1
        // gives -0.5, then about -1.5, and pass -1. Odd passes run backwards.
        if (cycle < 0.0f)
            cycle -= 0.99999994f;
        return int(cycle);
    }
}
using namespace AnimationStateDetail;

float WrapTime(float t, const std::pair<float, float>& range, int wrapMode)
{
    return WrapTimeImpl<float>(t, range, wrapMode);
}

double WrapTime(double t, const std::pair<float, float>& range, int wrapMode)
{
    return WrapTimeImpl<double>(t, range, wrapMode);
}

void SetAnimationEventDispatcher(AnimationEventDispatcher dispatcher)
{
    // Null restores the default instead of clearing the pointer.
    gAnimationEventDispatcher = dispatcher != nullptr ? dispatcher : &DispatchThroughFireEvent;
}

void AnimationState::SetWrapperRelease(WrapperRelease release)
{
    gAnimationStateWrapperRelease = release;
}

AnimationState::AnimationState()
{
    // Lets a walk over the clip's list get from the node back to its state.
    m_ClipNode.owner = this;
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name.clear();
    ReleaseCurveArray();
    // The clip's list must not keep a node that lies in this object.
    m_ClipNode.Unlink();
    // The callback gets a state whose clip, name and curves are already gone but whose scripting
    // handle is still set.
    if (m_ScriptingHandle != 0 && gAnimationStateWrapperRelease != nullptr)
        gAnimationStateWrapperRelease(*this);
    m_ScriptingHandle = 0;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Weight = 0.0f;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = m_EffectiveSpeed = 1.0f;
    m_FadeLength = 0.0f;
    m_EventCursor = -1;
    m_DirtyBits = kRebuildBindings | kResortStates;
    m_BlendMode = kAnimationBlendModeBlend;
    m_ParentName.clear();
    m_MixingTransforms.clear();
    m_Clip = clip;
    // The node can be in one list at a time, so it leaves the old clip's list before joining the
    // new one.
    m_ClipNode.Unlink();
    if (clip != nullptr)
    {
        m_Name = name;
        m_Range = clip->GetRange();
        AnimationClipStateNode& list = clip->GetAnimationStates();
        // The list is circular with the clip's node as its head; linking in before the head
        // appends at the end.
        m_ClipNode.prev = list.prev;
        m_ClipNode.next = &list;
        list.prev->next = &m_ClipNode;
        list.prev = &m_ClipNode;
    }
    // Init can run on a state that already owns curves. Losing this bit would keep
    // ReleaseCurveArray from freeing them; the other flags start afresh.
    const int kept = m_Flags & kOwnsCurveArray;
    m_Flags = uint16_t(kept | (isClone ? kIsClone : 0) | (clip != nullptr && clip->HasEvents() ? kHasEvents : 0) | kCursorSearch);
    // Needs the range and speed set above, as it also works out the stop time.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock on the change from disabled to enabled, or the next update would take the
    // whole pause as one step.
    if (enabled && !GetEnabled())
    {
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastGlobalTime = time->GetCurTime();
    }
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_Range, m_WrapMode);
    // The cursor belonged to the old position; the next FireEvents looks for an event from the new
    // one.
    SetCursorState(kCursorSearch);
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time), m_Range, m_WrapMode);
    RecalculateStopTime();
}

void AnimationState::RecalculateStopTime()
{
    // Modes above kWrapModeOnce have no end, so the stop time is infinite in the direction of
    // play. Otherwise it is the end of the range being played towards; speed 0 counts as forward.
    if (m_WrapMode > kWrapModeOnce)
        m_StopTime = m_Speed >= 0.0f ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
}

void AnimationState::SetSpeed(float speed)
{
    // A handler stopped the state on an event that has already fired. Moving on steps past it so
    // that it does not fire twice.
    if (GetCursorState() == kCursorResting && speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        const float length = m_Range.second - m_Range.first;
        // On an odd pass the clip runs against the state: with 0..2 and time 3, floor(1.5) is 1,
        // so a positive speed steps down the list.
        if (m_WrapMode == kWrapModePingPong && length > 0.0f && (int64_t(std::floor((m_Time - m_Range.first) / length)) & 1) != 0)
            direction = -direction;
        SetCursorState(kCursorValid);
        m_EventCursor += direction;
    }
    else if (AnimationSpeedSign(m_Speed) != AnimationSpeedSign(speed))
        SetCursorState(kCursorSearch);
    m_Speed = m_EffectiveSpeed = speed;
    RecalculateStopTime();
}

void AnimationState::Stop()
{
    // Has to look at the enabled flag before it is cleared below.
    if (GetEnabled() && (m_Flags & kDestroyWhenStopped) != 0)
        m_Flags |= kPendingDeletion;
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
    m_Flags &= uint16_t(~(kFading | kEnabled | kStopWhenFaded));
    SetCursorState(kCursorSearch);
}

void AnimationState::FadeTo(float targetWeight, float fadeLength, bool stopWhenFaded)
{
    float speed;
    // The speed is weight per second: from 0.2 to 1 in 0.4 s gives 2. Very short fades avoid the
    // division and use a speed that finishes in about one step.
    if (double(fadeLength) > 0.001)
        speed = (targetWeight - m_Weight) / fadeLength;
    else
        speed = (targetWeight - m_Weight) * 100000.0f;
    // Repeating a request must not slow a running fade. From 0.5 to 1 in 0.5 s the speed is 1;
    // asked again at 0.75 it would drop to 0.5 and, repeated each frame, keep putting off the
    // arrival.
    if (IsFading() && std::fabs(m_TargetWeight - targetWeight) < 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(speed))
        speed = m_FadeSpeed;
    // When the weight is already at the target, a near-zero speed would not get past it and the
    // fade would not end; a large one overshoots at the next step and FadeStep finishes.
    if (std::fabs(speed) < 0.0001f)
        speed = 100000.0f;
    m_FadeSpeed = speed;
    m_TargetWeight = targetWeight;
    m_Flags |= kFading;
    m_Flags &= uint16_t(~kFadeOutStarted);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= uint16_t(~(kFading | kFadeOutStarted));
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

bool AnimationState::FadeStep(double dt, bool forced)
{
    m_Weight += float(m_FadeSpeed * dt);
    // Arrival means passing the target; a weight exactly on it finishes one step later. `forced`
    // ends the fade whatever the weight.
    const bool arrived = forced || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!arrived)
        return false;
    m_Weight = m_TargetWeight;
    m_Flags &= uint16_t(~(kFading | kFadeOutStarted));
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    // Kept before Stop rewinds the time, so that PrepareLastSample can show the final pose once
    // more.
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    bool stopped = false;
    if ((m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce) && (m_Flags & kFadeOutStarted) == 0)
    {
        // How far time has gone past the start of the automatic fade-out, in the direction of
        // play: stop 2, fade length 0.5 and time 1.7 give 0.2.
        const double d = m_Speed >= 0.0f ? m_Time - (double(m_StopTime) - m_FadeLength) : double(m_StopTime) + m_FadeLength - m_Time;
        if (d > 0.0)
        {
            FadeTo(0.0f, m_FadeLength, true);
            // Set after FadeTo, which clears it, and before FadeStep, which clears it again on
            // arrival.
            m_Flags |= kFadeOutStarted;
            // Catches up on the part of the fade already due. A zero length is forced, so the
            // state stops as soon as it passes its end.
            stopped = FadeStep(d, m_FadeLength == 0.0f);
        }
    }
    if (IsFading())
        stopped = FadeStep(dt, false) || stopped;
    return stopped;
}

bool AnimationState::UpdateAnimation(double globalTime, Duroz::Component* sender)
{
    // Subtracted as doubles and narrowed afterwards, which keeps small steps exact when the global
    // time is large. Fading uses this unscaled step.
    const float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float delta = dt * m_EffectiveSpeed;
    // A speed of 0 holds time and events, while the fade below still runs.
    if (delta != 0.0f)
    {
        const double oldTime = m_Time;
        m_Time += delta;
        const float w0 = m_WrappedTime;
        float w1 = w0 + delta;
        const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr;
        switch (m_WrapMode)
        {
            case kWrapModeDefault:
                if (events)
                    FireEventsTowards(w1, sender, w0, oldTime);
                break;
            case kWrapModeOnce:
            case kWrapModeClampForever:
                w1 = float(std::min<double>(std::max<double>(m_Time, m_Range.first), m_Range.second));
                // Events are measured against the unclamped time, though the wrapped time stops at
                // the edge of the range.
                if (events)
                    FireEventsTowards(float(m_Time), sender, w0, oldTime);
                break;
            case kWrapModeLoop:
                AdvanceLoop(w1, sender, w0, oldTime);
                break;
            case kWrapModePingPong:
                AdvancePingPong(w1, sender, w0, oldTime);
                break;
            default:
                ErrorString("Unknown wrapMode");
                break;
        }
        // A handler, or FireEvents after a change of speed, may have moved the wrapped time
        // already; that value wins over the planned one.
        if (m_WrappedTime == w0)
            m_WrappedTime = w1;
    }
    return UpdateFading(dt);
}

void AnimationState::FireEventsTowards(float to, Duroz::Component* sender, float clipOrigin, double stateOrigin)
{
    FireEvents(to, m_EffectiveSpeed >= 0.0f, sender, clipOrigin, stateOrigin, false);
}

void AnimationState::AdvanceLoop(float& w1, Duroz::Component* sender, float w0, double oldTime)
{
    const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr;
    const float start = m_Range.first, stop = m_Range.second;
    if (w1 >= stop)
    {
        // Wrapped from the unwrapped m_Time: with 0..2, moving from 1.5 by 1 gives 0.5. Events are
        // then fired in two stretches, up to the stop and on from the start.
        w1 = float(WrapTime(m_Time, m_Range, kWrapModeLoop));
        if (events && FireEvents(stop, true, sender, w0, oldTime, false))
        {
            // Placed by hand because a search would begin at m_WrappedTime, which still holds the
            // place before the seam.
            m_EventCursor = 0;
            SetCursorState(kCursorValid);
            // The state's time at the seam is its old time plus what was left of the range, 1.5 +
            // 0.5 = 2 in that example.
            FireEvents(w1, true, sender, start, oldTime + (stop - w0), false);
        }
    }
    else if (w1 < start)
    {
        w1 = float(WrapTime(m_Time, m_Range, kWrapModeLoop));
        if (events && FireEvents(start, false, sender, w0, oldTime, false))
        {
            // With an empty list this is -1, which FireEvents treats as nothing to fire.
            m_EventCursor = int(m_Clip->GetEvents().size()) - 1;
            SetCursorState(kCursorValid);
            FireEvents(w1, false, sender, stop, oldTime - (w0 - start), false);
        }
    }
    else if (events)
        FireEventsTowards(w1, sender, w0, oldTime);
}

void AnimationState::AdvancePingPong(float& w1, Duroz::Component* sender, float w0, double oldTime)
{
    w1 = WrapTime(float(m_Time), m_Range, kWrapModePingPong);
    if ((m_Flags & kHasEvents) == 0 || m_Clip == nullptr)
        return;
    const bool stateForward = m_EffectiveSpeed >= 0.0f;
    const int before = PingPongCycle(oldTime, m_Range), after = PingPongCycle(m_Time, m_Range);
    // Comparing the two flags with != works as an exclusive or: an odd pass plays the clip against
    // the state's direction.
    const bool wasForward = stateForward != ((before & 1) != 0);
    const bool nowForward = stateForward != ((after & 1) != 0);
    const float start = m_Range.first, stop = m_Range.second;
    const AnimationClip::Events& list = m_Clip->GetEvents();
    if (before == after)
    {
        FireEvents(w1, nowForward, sender, w0, oldTime, wasForward != stateForward);
        return;
    }
    const double direction = stateForward ? 1.0 : -1.0;
    if (nowForward)
    {
        // Turned at the start.
        if (FireEvents(start, false, sender, w0, oldTime, wasForward != stateForward))
        {
            // An event exactly on the turn has just fired on the way in, so the way out starts
            // behind it.
            m_EventCursor = !list.empty() && list.front().time == start ? 1 : 0;
            SetCursorState(kCursorValid);
            // The turn in state time: with 0..2, forward play from 3.5 has wrapped time 0.5 and
            // turns at 3.5 + 0.5 = 4.
            FireEvents(w1, true, sender, start, oldTime + direction * (w0 - start), nowForward != stateForward);
        }
    }
    else if (FireEvents(stop, true, sender, w0, oldTime, wasForward != stateForward))
    {
        // Turned at the stop.
        m_EventCursor = int(list.size()) - 1;
        if (!list.empty() && list.back().time == stop)
            m_EventCursor--;
        SetCursorState(kCursorValid);
        FireEvents(w1, false, sender, stop, oldTime + direction * (stop - w0), nowForward != stateForward);
    }
}

bool AnimationState::FireEvents(float to, bool forward, Duroz::Component* sender, float clipOrigin, double stateOrigin, bool reverse)
{
    // Returns true when `to` was reached undisturbed, and false when a handler changed the clip,
    // time or direction, which makes callers drop the rest of the step. Relies on the events being
    // sorted by time.
    const AnimationClip::Events& events = m_Clip->GetEvents();
    // Taken once, so events added by a handler do not raise the bound of this call.
    const int count = int(events.size());
    if (GetCursorState() == kCursorSearch)
    {
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; i++)
                if (events[i].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; i--)
                if (events[i].time <= m_WrappedTime)
                    found = i;
        }
        // The search includes an event exactly at the current time. Finding none is remembered,
        // which spares later updates the search.
        m_EventCursor = found;
        SetCursorState(found >= 0 ? kCursorValid : kCursorNoneAhead);
    }
    const int speedSign = AnimationSpeedSign(m_EffectiveSpeed);
    const float startWrapped = m_WrappedTime;
    while (m_EventCursor >= 0 && m_EventCursor < count && GetCursorState() != kCursorNoneAhead)
    {
        // Handlers may add events to the clip: copy the one that runs.
        const AnimationEvent event = m_Clip->GetEvents()[m_EventCursor];
        // An event exactly at `to` still fires. A later one keeps the cursor and waits for a
        // following update.
        if (forward ? event.time > to : event.time < to)
            return true;
        gAnimationEventDispatcher(event, this, sender);
        // The handler may have had the clip removed, which reaches this state as ClipChanged with
        // null.
        if (m_Clip == nullptr)
            return false;
        // A search state here means the handler jumped in time, stopped the state or changed the
        // sign of its speed; otherwise the cursor just moves on.
        if (GetCursorState() != kCursorSearch)
        {
            m_EventCursor += forward ? 1 : -1;
            continue;
        }
        // Tells a changed speed from a changed time: if the wrapped time was not touched, the
        // state is put at the moment of the event.
        if (AnimationSpeedSign(m_EffectiveSpeed) != speedSign && m_WrappedTime == startWrapped)
        {
            const double offset = double(event.time) - clipOrigin;
            // State time moves with clip time, or against it on a reversed pass: from clip 0.5 and
            // state 3.5, an event at 0.2 lies at 3.5 + 0.3 = 3.8.
            m_Time = stateOrigin + (reverse ? -offset : offset);
            m_WrappedTime = event.time;
            // After a reversal the next event is the one before this one. With speed 0 the cursor
            // rests here until SetSpeed moves it off.
            if (m_EffectiveSpeed != 0.0f)
            {
                m_EventCursor -= forward ? 1 : -1;
                SetCursorState(kCursorValid);
            }
            else
                SetCursorState(kCursorResting);
        }
        return false;
    }
    return true;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms.insert({ transform.GetInstanceID(), MixingTransform{ recursive } });
    m_DirtyBits |= kRebuildBindings;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
        ErrorString(Format("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. You can only remove transforms that have been added through AddMixingTransform",
                           transform.GetName()));
    m_DirtyBits |= kRebuildBindings;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    // No entries means no restriction.
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& entry : m_MixingTransforms)
    {
        if (entry.second.recursive)
        {
            // The list holds instance IDs, so a transform that no longer resolves is skipped.
            Transform* mixing = PPtr<Transform>::FromInstanceID(entry.first).Resolve();
            if (mixing != nullptr && transform.IsChildOf(*mixing))
                return true;
        }
        else if (entry.first == transform.GetInstanceID())
            return true;
    }
    return false;
}

void AnimationState::AllocateCurveArray(int count)
{
    ReleaseCurveArray();
    // At least one slot, so a count of zero or less still gives a valid array.
    const size_t bytes = sizeof(void*) * size_t(count > 0 ? count : 1);
    m_Curves = static_cast<CurveArray>(DUROZ_MALLOC(kMemAnimation, bytes));
    memset(m_Curves, 0, bytes);
    // Set after ReleaseCurveArray, which clears it.
    m_Flags |= kOwnsCurveArray;
}

void AnimationState::ReleaseCurveArray()
{
    // A shared array belongs to another state and is merely forgotten.
    if ((m_Flags & kOwnsCurveArray) != 0 && m_Curves != nullptr)
        DUROZ_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    m_Flags &= uint16_t(~kOwnsCurveArray);
}

void AnimationState::ShareCurveArray(const AnimationState& source)
{
    ReleaseCurveArray();
    // Borrowed without the ownership flag, so the source has to keep its array for as long as this
    // state uses it.
    m_Curves = source.m_Curves;
}

void AnimationState::PrepareLastSample()
{
    // Brings back the time saved when the fade ended, with a tiny weight, for one more sample.
    // UndoLastSample must follow exactly once, since the same swap reverses this one.
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    // Set directly, because SetEnabled would also restart the clock.
    m_Flags |= kEnabled;
}

void AnimationState::UndoLastSample()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_Weight = m_SavedWeight;
    m_Flags &= uint16_t(~kEnabled);
}

void AnimationState::ClipChanged(AnimationClip* clip)
{
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        SetFlag(kHasEvents, clip->HasEvents());
    }
    else
    {
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    m_DirtyBits |= kRebuildBindings;
}

void OnAnimationClipChanged(AnimationClip* clip, AnimationClipStateNode* states)
{
    if (states == nullptr)
        return;
    for (AnimationClipStateNode* node = states->next; node != states;)
    {
        // Read before the node may be unlinked.
        AnimationClipStateNode* next = node->next;
        // The cast relies on the nodes after the head being members of states.
        static_cast<AnimationStateClipNode*>(node)->owner->ClipChanged(clip);
        // Without its clip the list head goes away, so no state may stay linked to it.
        if (clip == nullptr)
            node->Unlink();
        node = next;
    }
}
