/*
 * Stores animation curves by transform path and property, edits them, and answers for their range,
 * length, events and statistics. Successful edits through SetCurve and ClearCurves end in
 * ClipWasModified, which throws away the muscle clip, tells the users, forgets the cached range
 * and calls the hook. Two builders make a dense muscle clip: one samples the position, rotation
 * and scale curves, the other copies ready human samples. A built clip, its constant and its
 * samples live in m_ClipAllocator, so they are released together.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animator/vavizav/ConstantRenames.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AnimationClip)

namespace AnimationClipDetail
{
    // One hook shared by all clips; null means nobody listens, so it is checked before each call.
    AnimationClip::ClipChangedHook gClipChangedHook = nullptr;
    // An inverted range serves two ends: it marks the cache as empty, and it is the neutral start
    // for Widen, since the first real range replaces both of its ends.
    const std::pair<float, float> kRangeNotComputed(INFINITY, -INFINITY);

    void LogSetCurveError(const core::string& message)
    {
        LogMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0, 0);
    }

    // Gives the first record with this path, or end() if there is none.
    template<class Records>
    typename Records::iterator FindByPath(Records& records, const core::string& path)
    {
        return std::find_if(records.begin(), records.end(), [&](const typename Records::value_type& r) { return r.path == path; });
    }

    // The component a transform attribute's last character names, or -1.
    int TransformComponent(const core::string& attribute, bool rotation)
    {
        if (attribute.empty())
            return -1;
        // "m_LocalPosition.y" gives 1, while a bare "m_LocalPosition" ends in another letter and
        // gives -1. A w is accepted for rotations only.
        switch (attribute.back())
        {
            case 'x': return 0;
            case 'y': return 1;
            case 'z': return 2;
            case 'w': return rotation ? 3 : -1;
            default: return -1;
        }
    }

    void Widen(std::pair<float, float>& range, const std::pair<float, float>& curveRange)
    {
        range.first = std::min(range.first, curveRange.first);
        range.second = std::max(range.second, curveRange.second);
    }
}

using namespace AnimationClipDetail;

// A new clip is of type 1, the only type SetCurve accepts. Its cached range of 0 to 0 counts as
// computed, so GetRange returns it until ClipWasModified, AddEvent or AwakeFromLoad resets the
// cache.
AnimationClip::AnimationClip(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ClipAllocator(4096)
    , m_SampleRate(60.0f)
    , m_Compressed(false)
    , m_UseHighQualityCurve(true)
    , m_WrapMode(0)
    , m_AnimationType(1)
    , m_MuscleClip(nullptr)
    , m_MuscleClipSize(0)
    , m_CachedRange(0.0f, 0.0f)
{
}

AnimationClip::~AnimationClip()
{
    // The null clip tells the hook that this one is going away. The call comes first, while the
    // states are still linked and can be reached through the list.
    if (gClipChangedHook != nullptr)
        gClipChangedHook(nullptr, &m_AnimationStates);
    DropMuscleClipAndBindings();
    m_UserList.SendMessage(kOnDidModifyMotion);
    m_Events.clear();
    m_PPtrCurves.clear();
    m_FloatCurves.clear();
    m_ScaleCurves.clear();
    m_PositionCurves.clear();
    m_RotationCurves.clear();
    // Unlink takes a state out of the ring, so next moves on until the list head points at itself.
    // States left linked would point into a destroyed clip.
    while (m_AnimationStates.next != &m_AnimationStates)
        m_AnimationStates.next->Unlink();
    m_ClipAllocator.Release();
}

void AnimationClip::InitializeClass()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    vavizav::RegisterConstantFieldRenames();
}

void AnimationClip::SetClipChangedHook(ClipChangedHook hook)
{
    gClipChangedHook = hook;
}

namespace
{
    // The dense clip over samples the allocator holds, and its muscle constant starting at the
    // clip's begin time; null without memory.
    ClipMuscleConstant* NewDenseMuscleClip(vavizav::memory::ChainedAllocator& allocator, float* samples, uint32_t curveCount, uint32_t frames,
                                           float sampleRate, float beginTime)
    {
        void* constantMemory = allocator.Allocate(sizeof(vavizav::animation::ClipConstant), 16);
        void* muscleMemory = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
        // One check covers all three allocations, including the samples the caller asked for.
        // Whatever did succeed stays in the allocator until the caller drops it.
        if (samples == nullptr || constantMemory == nullptr || muscleMemory == nullptr)
            return nullptr;
        auto* constant = new (constantMemory) vavizav::animation::ClipConstant();
        // The streamed and constant parts are set to empty, so all curves of this clip are found
        // in the dense part.
        constant->m_StreamedClip = { 0, nullptr, 0 };
        constant->m_DenseClip.m_FrameCount = int32_t(frames);
        constant->m_DenseClip.m_CurveCount = curveCount;
        constant->m_DenseClip.m_SampleRate = sampleRate;
        constant->m_DenseClip.m_BeginTime = beginTime;
        constant->m_DenseClip.m_SampleArraySize = uint32_t(size_t(curveCount) * frames);
        constant->m_DenseClip.m_SampleArray = samples;
        constant->m_ConstantClip = { 0, nullptr };
        constant->m_Binding = nullptr;
        auto* muscle = new (muscleMemory) ClipMuscleConstant();
        muscle->m_Clip = constant;
        // The stop time is left to the caller, as each builder works it out in its own way.
        muscle->m_StartTime = beginTime;
        return muscle;
    }
}

// Bakes the transform curves into evenly spaced frames and returns false, with no muscle clip
// left, if there is nothing to sample, the rate is unusable or memory runs out. The animation type
// is not changed.
bool AnimationClip::BuildDenseMuscleClip(float sampleRate)
{
    DropMuscleClipAndBindings();
    // Counts floats, not curves: one position, one rotation and one scale make 3 + 4 + 3 = 10 per
    // frame.
    const size_t curveCount = 3 * m_PositionCurves.size() + 4 * m_RotationCurves.size() + 3 * m_ScaleCurves.size();
    // Written as a negated comparison so that a NaN rate fails as well.
    if (curveCount == 0 || !(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return false;
    // The keys' own range: the cached one may predate the curves.
    std::pair<float, float> range(INFINITY, -INFINITY);
    // Takes the first and last key as the ends, which relies on keys being in time order. A curve
    // without keys leaves the range alone.
    auto widen = [&](auto& curve) {
        const int keys = curve.GetKeyCount();
        if (keys == 0)
            return;
        range.first = std::min(range.first, curve.GetKey(0).time);
        range.second = std::max(range.second, curve.GetKey(keys - 1).time);
    };
    for (Vector3Curve& record : m_PositionCurves)
        widen(record.curve);
    for (QuaternionCurve& record : m_RotationCurves)
        widen(record.curve);
    for (Vector3Curve& record : m_ScaleCurves)
        widen(record.curve);
    // True only when no curve had a key: the range is then still inverted and would give an
    // infinite length.
    if (!(range.first <= range.second))
        range = std::make_pair(0.0f, 0.0f);
    const float length = std::max(range.second - range.first, 0.0f);
    // Rounds to the nearest frame and adds one for the frame at the start: 1 second at 60 gives 61
    // frames, and a length of 0 still gives one.
    const int frames = int(std::floor(length * sampleRate + 0.5f)) + 1;
    float* samples = static_cast<float*>(m_ClipAllocator.Allocate(sizeof(float) * curveCount * size_t(frames), 16));
    ClipMuscleConstant* muscle = NewDenseMuscleClip(m_ClipAllocator, samples, uint32_t(curveCount), uint32_t(frames), sampleRate, range.first);
    if (muscle == nullptr)
    {
        DropMuscleClipAndBindings();
        return false;
    }
    // Positions, then rotations, then scales, each in the clip's curve order.
    dynamic_array<GenericBinding>& bindings = m_ClipBindingConstant.genericBindings;
    auto bind = [&](const core::string& path, uint32_t attribute) {
        GenericBinding binding;
        binding.path = AnimationNameHash(path.c_str());
        binding.attribute = attribute;
        binding.classID = kClassID_Transform;
        bindings.push_back(binding);
    };
    for (const Vector3Curve& record : m_PositionCurves)
        bind(record.path, 1);
    for (const QuaternionCurve& record : m_RotationCurves)
        bind(record.path, 2);
    for (const Vector3Curve& record : m_ScaleCurves)
        bind(record.path, 3);
    for (int frame = 0; frame < frames; frame++)
    {
        // Rounding up can put the last frame past the end. A length of 0.99 at rate 10 has 11
        // frames, and the last would fall on 1.0; it is sampled at 0.99 instead.
        const float time = std::min(range.first + float(frame) / sampleRate, range.first + length);
        // All floats of one frame lie together, so a frame starts at its index times curveCount.
        float* out = samples + size_t(frame) * curveCount;
        for (Vector3Curve& record : m_PositionCurves)
        {
            const Vector3f v = record.curve.Evaluate(time);
            *out++ = v.x;
            *out++ = v.y;
            *out++ = v.z;
        }
        for (QuaternionCurve& record : m_RotationCurves)
        {
            // Interpolating the four components separately does not keep unit length, so each
            // sample is normalised before it is stored.
            const Quaternionf q = Normalize(record.curve.Evaluate(time));
            *out++ = q.x;
            *out++ = q.y;
            *out++ = q.z;
            *out++ = q.w;
        }
        for (Vector3Curve& record : m_ScaleCurves)
        {
            const Vector3f v = record.curve.Evaluate(time);
            *out++ = v.x;
            *out++ = v.y;
            *out++ = v.z;
        }
    }
    muscle->m_StopTime = range.first + length;
    muscle->m_LoopTime = m_WrapMode == 2;
    // Set only once all samples are written, so a failed build leaves the pointer null.
    m_MuscleClip = muscle;
    m_MuscleClipSize = uint32_t(sizeof(ClipMuscleConstant) + sizeof(vavizav::animation::ClipConstant) + sizeof(float) * curveCount * size_t(frames));
    return true;
}

// Curve i of the samples drives slot slots[i]. The samples hold curveCount floats per frame, frame
// after frame, and are copied. They must not come from this clip's own muscle clip, which is
// released before the copy is made.
bool AnimationClip::BuildDenseHumanMuscleClip(const int32_t* slots, uint32_t curveCount, const float* samples, uint32_t frames, float sampleRate,
                                              float beginTime)
{
    DropMuscleClipAndBindings();
    // frames has to be at least 1: the stop time below uses frames - 1, which would wrap round in
    // unsigned arithmetic.
    if (curveCount == 0 || frames == 0 || !(sampleRate > 0.0f) || !std::isfinite(sampleRate) || !std::isfinite(beginTime))
        return false;
    // m_IndexArray has room for one curve per slot, so a slot named twice is refused, as is one
    // out of range. This is checked before anything is allocated.
    std::vector<bool> used(ClipMuscleConstant::kIndexArraySize, false);
    for (uint32_t i = 0; i < curveCount; i++)
    {
        if (slots[i] < 0 || slots[i] >= ClipMuscleConstant::kIndexArraySize || used[size_t(slots[i])])
            return false;
        used[size_t(slots[i])] = true;
    }
    const size_t count = size_t(curveCount) * frames;
    float* copy = static_cast<float*>(m_ClipAllocator.Allocate(sizeof(float) * count, 16));
    ClipMuscleConstant* muscle = NewDenseMuscleClip(m_ClipAllocator, copy, curveCount, frames, sampleRate, beginTime);
    if (muscle == nullptr)
    {
        DropMuscleClipAndBindings();
        return false;
    }
    std::copy(samples, samples + count, copy);
    // -1 marks a slot that no curve drives. The root lookup below depends on it.
    std::fill(muscle->m_IndexArray, muscle->m_IndexArray + ClipMuscleConstant::kIndexArraySize, -1);
    for (uint32_t i = 0; i < curveCount; i++)
        muscle->m_IndexArray[slots[i]] = int32_t(i);
    // The first frame lies on beginTime, so there is one interval fewer than frames: 31 frames at
    // 30 per second last 1 second.
    muscle->m_StopTime = beginTime + float(frames - 1) / sampleRate;
    muscle->m_LoopTime = m_WrapMode == 2;
    // The root as the first frame has it (slots 7 to 13: RootT.xyz, RootQ.xyzw) is where the
    // clip starts; its height, place and heading are kept as written, so the root moves the body
    // rather than the animator.
    float root[7] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
    // Slots without a curve keep the defaults, a zero position and the identity rotation. The
    // index alone is enough as an offset because the first frame is at the start of the samples.
    for (int lane = 0; lane < 7; lane++)
        if (muscle->m_IndexArray[7 + lane] != -1)
            root[lane] = copy[muscle->m_IndexArray[7 + lane]];
    muscle->m_StartX = vavizav::math::xform(vavizav::math::float4(root[0], root[1], root[2], 0.0f),
                                            vavizav::math::normalize(vavizav::math::float4(root[3], root[4], root[5], root[6])),
                                            vavizav::math::float4(1.0f));
    muscle->m_KeepOriginalPositionY = true;
    muscle->m_KeepOriginalPositionXZ = true;
    muscle->m_KeepOriginalOrientation = true;
    m_MuscleClip = muscle;
    m_MuscleClipSize = uint32_t(sizeof(ClipMuscleConstant) + sizeof(vavizav::animation::ClipConstant) + sizeof(float) * count);
    // From here on SetCurve refuses the clip, and GetLength reads the muscle clip's times.
    m_AnimationType = 3;
    return true;
}

// Both builders start with this, so a failed build leaves no muscle clip at all rather than the
// previous one.
void AnimationClip::DropMuscleClipAndBindings()
{
    // The muscle clip is memory of the allocator and is not deleted on its own; the pointer is
    // cleared before that memory goes.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Release();
    // Swapping with an empty temporary gives the array's memory back, which clearing might keep.
    dynamic_array<GenericBinding>(kMemDynamicArray).swap(m_ClipBindingConstant.genericBindings);
    dynamic_array<int>(kMemDynamicArray).swap(m_ClipBindingConstant.pptrCurveMapping);
}

void AnimationClip::NotifyUsersAndHook()
{
    m_UserList.SendMessage(kOnDidModifyMotion);
    // Reset before the hook runs, so a hook that asks for the range gets it computed from the
    // present curves.
    m_CachedRange = kRangeNotComputed;
    if (gClipChangedHook != nullptr)
        gClipChangedHook(this, &m_AnimationStates);
}

// Has to be called after editing the curve lists directly. The muscle clip is a baked copy and
// would go on showing the old curves.
void AnimationClip::ClipWasModified()
{
    DropMuscleClipAndBindings();
    NotifyUsersAndHook();
}

// Unlike ClipWasModified this keeps the muscle clip and its bindings; only the range is worked out
// anew and the users told.
void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NotifyUsersAndHook();
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    // A type outside 1 to 3 is turned into 1, and the muscle clip goes with it, leaving the curve
    // lists as the source.
    if (m_AnimationType < 1 || m_AnimationType > 3)
    {
        DropMuscleClipAndBindings();
        m_AnimationType = 1;
    }
}

// Sets one curve, or removes it when curve is null. Transform properties are kept as whole vector
// or quaternion curves and edited a component at a time; anything else becomes a float curve.
// Calls that are refused, or that remove a curve which isn't there, return without marking the
// clip as modified.
void AnimationClip::SetCurve(const core::string& path, int classID, int script, const core::string& attribute, const AnimationCurve* curve)
{
    if (m_AnimationType != 1)
    {
        LogSetCurveError("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    if (classID == kClassID_Transform)
    {
        const char* name = attribute.c_str();
        const bool rotation = BeginsWith(name, "m_LocalRotation") || BeginsWith(name, "localRotation");
        const bool position = !rotation && (BeginsWith(name, "m_LocalPosition") || BeginsWith(name, "localPosition"));
        const bool scale = !rotation && !position && (BeginsWith(name, "m_LocalScale") || BeginsWith(name, "localScale"));
        // Only the start of the name is compared, so "localPosition.x" and "m_LocalPosition.x"
        // reach the same curve. A Transform attribute with none of these prefixes falls through to
        // the float curves.
        if (rotation || position || scale)
        {
            const int component = TransformComponent(attribute, rotation);
            if (curve == nullptr)
            {
                const char* fullName = rotation ? "m_LocalRotation" : position ? "m_LocalPosition" : "m_LocalScale";
                const char* shortName = rotation ? "localRotation" : position ? "localPosition" : "localScale";
                // The components share one set of keys, so one of them can't be taken out:
                // "m_LocalPosition" is accepted, "m_LocalPosition.x" is refused.
                if (attribute != fullName && attribute != shortName)
                {
                    const char* kind = rotation ? "animation rotation" : position ? "position animation" : "scale animation";
                    LogSetCurveError(core::string("Can't remove individual ") + kind + " curve " + attribute +
                                     " you must remove the entire animation curve with " + fullName + ".");
                    return;
                }
                if (rotation)
                {
                    auto found = FindByPath(m_RotationCurves, path);
                    if (found == m_RotationCurves.end())
                        return;
                    m_RotationCurves.erase(found);
                }
                else
                {
                    Vector3Curves& records = position ? m_PositionCurves : m_ScaleCurves;
                    auto found = FindByPath(records, path);
                    if (found == records.end())
                        return;
                    records.erase(found);
                }
                ClipWasModified();
                return;
            }
            const core::string invalid = "Can't assign curve because " + attribute + " is not a valid Transform property.";
            if (rotation)
            {
                auto found = FindByPath(m_RotationCurves, path);
                if (found == m_RotationCurves.end())
                {
                    m_RotationCurves.emplace_back();
                    m_RotationCurves.back().path = path;
                    // Adding a record may move the vector's storage, so the iterator is taken
                    // again from the new end.
                    found = m_RotationCurves.end() - 1;
                }
                if (component < 0)
                    LogSetCurveError(invalid);
                else
                    QuaternionCurve::SetComponentCurve(*curve, component, found->curve);
            }
            else
            {
                Vector3Curves& records = position ? m_PositionCurves : m_ScaleCurves;
                auto found = FindByPath(records, path);
                if (found == records.end())
                {
                    records.emplace_back();
                    records.back().path = path;
                    found = records.end() - 1;
                }
                if (component < 0)
                    LogSetCurveError(invalid);
                else
                    Vector3Curve::SetComponentCurve(*curve, component, found->curve);
            }
            ClipWasModified();
            return;
        }
    }
    if (classID == -1)
    {
        LogSetCurveError("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    // All four fields identify a float curve. Two scripts on one object may use the same attribute
    // name, and only script tells them apart.
    auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& r) {
        return r.classID == classID && r.path == path && r.attribute == attribute && r.script == script;
    });
    if (curve == nullptr)
    {
        if (found == m_FloatCurves.end())
            return;
        m_FloatCurves.erase(found);
        ClipWasModified();
        return;
    }
    if (found == m_FloatCurves.end())
    {
        m_FloatCurves.emplace_back();
        FloatCurve& record = m_FloatCurves.back();
        record.path = path;
        record.attribute = attribute;
        record.classID = classID;
        record.script = script;
        found = m_FloatCurves.end() - 1;
    }
    found->curve = *curve;
    ClipWasModified();
}

// Empties the five curve lists but leaves the events, so the range computed afterwards may still
// come from them.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    // The leading :: is needed: without it the name would find this member function, not the free
    // one that works on a single curve.
    for (QuaternionCurve& record : m_RotationCurves)
        ::EnsureQuaternionContinuity(record.curve);
    if (gClipChangedHook != nullptr)
        gClipChangedHook(this, &m_AnimationStates);
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // The event may be one of ours, lent to a handler: copy it before the list moves.
    const AnimationEvent copy = event;
    // Keeps the list in time order, which GetRange relies on when it takes the first and last
    // event. A new event goes before those already at the same time.
    auto at = std::lower_bound(m_Events.begin(), m_Events.end(), copy.time,
                               [](const AnimationEvent& e, float time) { return e.time < time; });
    m_Events.insert(at, copy);
    // Events are not part of the muscle clip, so it can stay. The range can't: an event at 2.0
    // lengthens a clip whose curves end at 1.0.
    NotifyUsersAndHook();
}

// Fires the events passed while time moved from one value to the other. Going forward, the start
// is left out and the end counts, so an event at 0.5 fires on the step from 0.2 to 0.5 and not
// again on the step from 0.5 to 0.8.
void AnimationClip::FireAnimationEvents(float from, float to, Duroz::Component& target)
{
    if (from == to)
        return;
    // By index: a handler may add events to this clip.
    if (from < to)
    {
        // The strict test below would pass over an event at 0 when playback starts there.
        if (from == 0.0f && !m_Events.empty() && m_Events[0].time == 0.0f)
            FireEvent(m_Events[0], nullptr, target);
        for (size_t i = 0; i < m_Events.size(); i++)
        {
            if (m_Events[i].time > from && m_Events[i].time <= to)
                FireEvent(m_Events[i], nullptr, target);
        }
        return;
    }
    // Time went backwards, so the clip has wrapped: first the events up to its end, then those
    // from its start. From 0.9 to 0.1, an event at 0.95 fires before one at 0.05.
    for (size_t i = 0; i < m_Events.size(); i++)
    {
        if (m_Events[i].time > from)
            FireEvent(m_Events[i], nullptr, target);
    }
    for (size_t i = 0; i < m_Events.size(); i++)
    {
        if (m_Events[i].time < to)
            FireEvent(m_Events[i], nullptr, target);
    }
}

// The smallest range that holds all curves and events, computed once and kept until
// NotifyUsersAndHook resets it.
std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeNotComputed)
        return m_CachedRange;
    std::pair<float, float> range = kRangeNotComputed;
    for (const QuaternionCurve& record : m_RotationCurves)
        Widen(range, record.curve.GetRange());
    for (const Vector3Curve& record : m_PositionCurves)
        Widen(range, record.curve.GetRange());
    for (const Vector3Curve& record : m_ScaleCurves)
        Widen(range, record.curve.GetRange());
    for (const FloatCurve& record : m_FloatCurves)
        Widen(range, record.curve.GetRange());
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        if (record.curve.empty())
            continue;
        range.first = std::min(range.first, record.curve[0].time);
        // A rate of 0 or below would make the last frame endless.
        const float frame = m_SampleRate > 0.0f ? 1.0f / m_SampleRate : 0.0f;
        // An object key holds its value for one frame, so the last one ends later than its time:
        // at a rate of 10 a key at 1.0 extends the range to 1.1.
        range.second = std::max(range.second, record.curve.back().time + frame);
    }
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    // Nothing widened the range, so an empty clip gets a length of 1 instead of an infinite one.
    if (range == kRangeNotComputed)
        range = std::make_pair(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

// The muscle clip counts only for types other than 1, so a type 1 clip answers from its curves
// even after BuildDenseMuscleClip.
float AnimationClip::GetLength()
{
    if (m_AnimationType != 1 && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    // This is the end of the range, not its width: with keys from 0.5 to 2.0 the length is 2.0,
    // while a muscle clip over the same keys would give 1.5.
    return GetRange().second;
}

// Starts from zeroed figures, so a clip without a muscle clip reports no curves, whatever its
// curve lists hold.
void AnimationClip::GetStats(AnimationClipStats& stats) const
{
    stats = AnimationClipStats();
    stats.size = int(m_MuscleClipSize);
    if (GetMuscleClip() == nullptr)
        return;
    // Counts bindings, so a position is one curve here. A clip from BuildDenseHumanMuscleClip has
    // no bindings and adds nothing in this loop.
    for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (binding.classID == kClassID_Transform)
        {
            if (binding.attribute == 1)
                stats.positionCurves++;
            else if (binding.attribute == 2)
                stats.rotationCurves++;
            else if (binding.attribute == 3)
                stats.scaleCurves++;
        }
        else if (binding.isPPtrCurve)
            stats.pptrCurves++;
        else if (binding.classID == 95 && binding.customType == 8)
            stats.muscleCurves++;
        else
            stats.genericCurves++;
        stats.totalCurves++;
    }
    if (const vavizav::animation::ClipConstant* clip = m_MuscleClip->m_Clip)
    {
        stats.constantCurves = int(clip->m_ConstantClip.curveCount);
        // These count single floats, unlike the totals above: a built clip with one position and
        // one rotation has 2 curves in total but 7 dense ones.
        stats.denseCurves = int(clip->m_DenseClip.m_CurveCount);
        stats.streamCurves = int(clip->m_StreamedClip.curveCount);
    }
}

// SetCurve passes a component from 0 to 3 here, in the order x, y, z, w.
void QuaternionCurve::SetComponentCurve(const AnimationCurve& source, int component, AnimationCurveQuat& destination)
{
    SetQuaternionComponentCurve(source, component, destination);
}

// The same for positions and scales, where SetCurve passes 0 to 2, as TransformComponent refuses w
// for them.
void Vector3Curve::SetComponentCurve(const AnimationCurve& source, int component, AnimationCurveVec3& destination)
{
    SetVector3ComponentCurve(source, component, destination);
}
