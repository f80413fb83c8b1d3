/*
 * Does the key arithmetic behind animation curves of floats, vectors and quaternions: sampling,
 * tangents, looping, cutting out a time range, and merging one float curve into a component of a
 * wider one. The templates reach values through the Component overloads, so the same code serves
 * the three value types. CopyAnimationClipRange sits on top and runs each curve through
 * ExtractCurveRange, then optionally AddLoopFrame. Keys must be sorted by time, as the searches
 * are binary, and code that edits keys through GetKeys must finish with InvalidateCache.
 */
#include "Runtime/Animation/AnimationCurveUtility.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include "Runtime/Animation/AnimationClip.h"

namespace AnimationCurveUtilityDetail
{
    // The argument only selects the overload; its value is ignored. These overloads have to stand
    // above the templates, because argument-dependent lookup finds nothing for a plain float.
    inline int ComponentCount(float) { return 1; }
    inline int ComponentCount(const Vector3f&) { return 3; }
    inline int ComponentCount(const Quaternionf&) { return 4; }
    inline float& Component(float& v, int) { return v; }
    inline float Component(const float& v, int) { return v; }
    inline float& Component(Vector3f& v, int i) { return v[i]; }
    inline float Component(const Vector3f& v, int i) { return v[i]; }
    inline float& Component(Quaternionf& v, int i) { return v[i]; }
    inline float Component(const Quaternionf& v, int i) { return v[i]; }

    // Segment of t in the keys, clamped to 0 .. n - 2; the curve has at least 2 keys.
    template<class T>
    int ClampedSegment(const AnimationCurveTpl<T>& curve, float t)
    {
        // lower_bound gives the first key at or after t, so a time exactly on a key belongs to the
        // segment that ends there, except at the first key.
        const auto& keys = curve.GetKeys();
        const auto* at = std::lower_bound(keys.begin(), keys.end(), t,
                                          [](const KeyframeTpl<T>& k, float value) { return k.time < value; });
        const int count = int(keys.size());
        // With keys at 0, 1 and 2: t = 1 finds key 1 and gives segment 0, t = 5 finds the end (3)
        // and is cut from 2 to 1, and t = -1 is raised from -1 to 0. So s + 1 is a valid key too.
        return std::min(std::max(int(at - keys.begin()) - 1, 0), count - 2);
    }

    template<class T>
    T Zero()
    {
        // Filled component by component, so nothing depends on what the default constructor does.
        // For a quaternion this gives four zeros, not the identity, which is what a slope needs.
        T result;
        for (int c = 0; c < ComponentCount(result); c++)
            Component(result, c) = 0.0f;
        return result;
    }

    template<class T>
    T Slope(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b, bool guarded)
    {
        // Copied only to have a T to write into; each component is replaced below.
        T result = a.value;
        const float dt = b.time - a.time;
        for (int c = 0; c < ComponentCount(result); c++)
        {
            const float dy = Component(b.value, c) - Component(a.value, c);
            // When guarded, keys 1e-5 or less apart count as flat instead of being divided by a
            // tiny or zero time.
            Component(result, c) = (!guarded || std::fabs(dt) > 1e-5f) ? dy / dt : 0.0f;
        }
        return result;
    }

    template<class T>
    T Blend(const T& previous, const T& next, float bias)
    {
        T result = previous;
        // Bias 0 gives the plain mean: slopes 2 and 4 make 3. Bias 1 keeps only the previous
        // slope, bias -1 only the next.
        for (int c = 0; c < ComponentCount(result); c++)
            Component(result, c) = (1.0f + bias) * 0.5f * Component(previous, c) + (1.0f - bias) * 0.5f * Component(next, c);
        return result;
    }
}

using namespace AnimationCurveUtilityDetail;

// Evaluates the cubic Hermite segment between two keys and returns a key with the value and slope
// found there, so that it can be inserted without bending the curve.
template<class T>
KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float time)
{
    KeyframeTpl<T> result;
    result.time = time;
    const float dt = k1.time - k0.time;
    const float u = (time - k0.time) / dt;
    // Beyond the segment, past a small rounding margin, the nearer key's value is held with slope
    // 0. For keys at 1 and 3, time 0 gives u = -0.5 and so the value of k0.
    if (u < -1e-5f || u > 1.00001f)
    {
        result.value = u < -1e-5f ? k0.value : k1.value;
        result.inSlope = result.outSlope = Zero<T>();
        return result;
    }
    const float u2 = u * u, u3 = u2 * u;
    result.value = k0.value;
    T slope = k0.value;
    for (int c = 0; c < ComponentCount(result.value); c++)
    {
        const float y0 = Component(k0.value, c), y1 = Component(k1.value, c);
        const float m0 = Component(k0.outSlope, c), m1 = Component(k1.inSlope, c);
        // An infinite tangent on either side marks a step: the component holds y0 right up to k1.
        // The slope stays infinite, so the new key steps as well. This is decided per component,
        // so one axis can step while another is smooth.
        if (m0 == INFINITY || m1 == INFINITY)
        {
            Component(result.value, c) = y0;
            Component(slope, c) = INFINITY;
            continue;
        }
        // Slopes are per unit of time, hence the factor dt. With y0 = 0, y1 = 2, flat tangents, dt
        // = 2 and u = 0.5, the value is 2 * (0.75 - 0.25) = 1.
        Component(result.value, c) = y0 * (2 * u3 - 3 * u2 + 1) + dt * m0 * (u3 - 2 * u2 + u) + y1 * (3 * u2 - 2 * u3) + dt * m1 * (u3 - u2);
        // d is the derivative by u and is divided by dt to get a slope in time: in the same
        // example 2 * (3 - 1.5) = 3, so the slope is 1.5. For a vanishing dt a fixed steep slope
        // replaces the division.
        const float d = y0 * (6 * u2 - 6 * u) + dt * m0 * (3 * u2 - 4 * u + 1) + y1 * (6 * u - 6 * u2) + dt * m1 * (3 * u2 - 2 * u);
        Component(slope, c) = dt > 1.7453293e-7f ? d / dt : 5729578.0f;
    }
    result.inSlope = result.outSlope = slope;
    return result;
}

template<class T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float t)
{
    const auto& keys = curve.GetKeys();
    const auto* at = std::lower_bound(keys.begin(), keys.end(), t,
                                      [](const KeyframeTpl<T>& k, float value) { return k.time < value; });
    // A time past the last key gives the last index, and an empty curve gives -1.
    if (at == keys.end())
        return int(keys.size()) - 1;
    const int k = int(at - keys.begin());
    const int p = std::max(k - 1, 0);
    // The comparison is strict, so a tie goes to the earlier key: t = 0.5 between keys at 0 and 1
    // returns 0.
    return std::fabs(keys[k].time - t) < std::fabs(keys[p].time - t) ? k : p;
}

// Gives a key the same slope on both sides, which replaces any separate tangents it had. An end
// key takes the slope of its one segment. An inner key blends both neighbours: for (0, 0), (1, 2),
// (3, 2) the slopes 2 and 0 make 1 at bias 0. The index must be valid; with fewer than two keys
// nothing happens.
template<class T>
void RecalculateSplineSlope(AnimationCurveTpl<T>& curve, int index, float bias)
{
    auto& keys = curve.GetKeys();
    const int count = int(keys.size());
    if (count < 2)
        return;
    T slope;
    if (index == 0)
        slope = Slope(keys[0], keys[1], false);
    else if (index == count - 1)
        slope = Slope(keys[index - 1], keys[index], false);
    else
        slope = Blend(Slope(keys[index - 1], keys[index], true), Slope(keys[index], keys[index + 1], true), bias);
    keys[index].inSlope = keys[index].outSlope = slope;
    curve.InvalidateCache();
}

template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias)
{
    auto& keys = curve.GetKeys();
    const int count = int(keys.size());
    if (count < 2)
        return;
    // The first and last key stand for the same moment of the loop, so stepping past either end
    // skips the twin: with four keys, both index 0 and index 3 have the neighbours 2 and 1.
    const int previous = index == 0 ? count - 2 : index - 1;
    const int next = index == count - 1 ? 1 : index + 1;
    // The guard matters with two keys: index 0 is then its own predecessor, and that zero-length
    // span has to count as slope 0 and not as 0 / 0.
    const T slope = Blend(Slope(keys[previous], keys[index], true), Slope(keys[index], keys[next], true), bias);
    keys[index].inSlope = keys[index].outSlope = slope;
    curve.InvalidateCache();
}

// Closes a loop by repeating the first key at the given time. That time should lie after the last
// key, because the copy is then treated as the final key.
template<class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    KeyframeTpl<T> key = curve.GetKey(0);
    key.time = time;
    key.inSlope = key.outSlope = curve.GetKey(0).outSlope;
    curve.AddKey(key);
    RecalculateSplineSlopeLoop(curve, 0, 0.0f);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

// Writes the part of the curve between begin and end to out, adding interpolated keys where a
// border falls between keys. On false, out is left untouched.
template<class T>
bool ExtractCurveRange(AnimationCurveTpl<T>& curve, AnimationCurveTpl<T>& out, float begin, float end)
{
    const auto& keys = curve.GetKeys();
    if (keys.size() < 2)
        return false;
    const float first = keys[0].time, last = keys.back().time;
    // The window is clamped to the keys. One that lies wholly before or after them collapses to a
    // single time and is rejected below, as is one shorter than 0.001.
    const float d = begin < first ? first : std::min(last, begin);
    const float c = end < first ? first : std::min(last, end);
    if (std::fabs(d - c) < 0.001f)
        return false;
    int e = FindClosestKeyIndex(curve, d);
    int f = FindClosestKeyIndex(curve, c);
    KeyframeTpl<T> startKey;
    // A border within 0.001 of a key uses that key with its own tangents. e then moves on, so the
    // key isn't copied a second time.
    if (std::fabs(d - keys[e].time) < 0.001f)
    {
        startKey = keys[e];
        e++;
    }
    else
    {
        const int s = ClampedSegment(curve, d);
        startKey = InterpolateKeyframe(keys[s], keys[s + 1], d);
        // e must be the first key after the border. With keys at 0, 1, 2 and 3, d = 1.2 finds key
        // 1, which lies before it, so e becomes 2; d = 0.8 also finds key 1, which is kept.
        if (d > keys[e].time)
            e++;
    }
    KeyframeTpl<T> endKey;
    if (std::fabs(c - keys[f].time) < 0.001f)
        endKey = keys[f];
    else
    {
        const int s = ClampedSegment(curve, c);
        endKey = InterpolateKeyframe(keys[s], keys[s + 1], c);
        // f is the exclusive end of the inner keys. For c = 2.3 the closest key is 2, and it
        // becomes 3 so that key 2 is copied. If c sits on a key, that key is endKey and f stays.
        if (c > keys[f].time)
            f++;
    }
    // Built aside with out's memory label, so the swap exchanges storage of the same label. The
    // source is fully read before out changes.
    typename AnimationCurveTpl<T>::KeyframeContainer result(out.GetKeys().get_memory_label());
    result.push_back(startKey);
    for (int i = e; i < f; i++)
        result.push_back(keys[i]);
    result.push_back(endKey);
    for (auto& key : result)
        key.time -= begin;
    out.GetKeys().swap(result);
    out.InvalidateCache();
    return true;
}

// q and -q are the same rotation, but interpolating between opposite signs takes the long way
// round. Each key is negated if its dot product with the one before is negative: after w = 1, a
// key with w = -0.9 becomes 0.9.
void EnsureQuaternionContinuity(AnimationCurveQuat& curve)
{
    auto& keys = curve.GetKeys();
    const int count = int(keys.size());
    if (count < 2)
        return;
    // The first key has no predecessor and is compared with the last one, as it was before this
    // pass.
    Quaternionf reference = keys.back().value;
    for (auto& key : keys)
    {
        Quaternionf& q = key.value;
        if (reference.x * q.x + reference.y * q.y + reference.z * q.z + reference.w * q.w < 0.0f)
            q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
        reference = q;
    }
    // Runs after the signs are settled, since each slope reads the neighbouring values. Tangents
    // set by hand are replaced.
    for (int i = 0; i < count; i++)
        RecalculateSplineSlope(curve, i, 0.0f);
}

void EnsureLoopKeyContinuity(AnimationCurveQuat& curve)
{
    auto& keys = curve.GetKeys();
    const int count = int(keys.size());
    if (count < 2)
        return;
    const Quaternionf& a = keys[count - 2].value;
    // Only the final key may flip, towards the key before it. The slope call below also
    // invalidates the cache, which covers this edit.
    Quaternionf& b = keys[count - 1].value;
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f)
        b = Quaternionf(-b.x, -b.y, -b.z, -b.w);
    RecalculateSplineSlopeLoop(curve, count - 1, 0.0f);
}

int AddKeyWithSmoothedTangents(AnimationCurve& curve, float time, float value)
{
    Keyframe key(time, value);
    key.inSlope = key.outSlope = 0.0f;
    const int index = curve.AddKey(key);
    if (index < 0)
        return -1;
    // The neighbours' slopes depend on the new key, so up to three keys are refreshed: an insert
    // at index 2 updates 1, 2 and 3.
    if (index >= 1)
        RecalculateSplineSlope(curve, index - 1, 0.0f);
    RecalculateSplineSlope(curve, index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, index + 1, 0.0f);
    return index;
}

int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    const Keyframe old = curve.GetKey(index);
    // Removed first, so the key can't collide with itself and AddKey can place it in time order.
    // The returned index may therefore differ from the one passed in.
    curve.RemoveKeys(index, index + 1);
    Keyframe moved = key;
    const int s = curve.FindIndex(key.time);
    if (s >= 0)
    {
        const auto near = [&](int i) { return std::fabs(curve.GetKey(i).time - key.time) < 1e-5f; };
        const int count = curve.GetKeyCount();
        // Landing within 1e-5 of another key keeps the old time, but the new value and slopes
        // still apply.
        if ((s >= 1 && near(s - 1)) || near(s) || (s + 1 < count && near(s + 1)) || near(count - 1))
            moved.time = old.time;
    }
    const int result = curve.AddKey(moved);
    // If the moved key is refused, the old one goes back in, so the curve doesn't lose a key; the
    // caller still gets the negative result.
    if (result < 0)
        curve.AddKey(old);
    return result;
}

namespace AnimationCurveUtilityDetail
{
    template<class T>
    void SetComponentCurve(const AnimationCurve& source, int component, AnimationCurveTpl<T>& destination)
    {
        // Only component 0 sets the infinity modes, so merging a later component leaves them
        // alone.
        if (component == 0)
        {
            destination.SetPreInfinityInternal(source.GetPreInfinityInternal());
            destination.SetPostInfinityInternal(source.GetPostInfinityInternal());
        }
        auto& keys = destination.GetKeys();
        // An empty destination takes over the source's keys, with the other components at 0.
        if (keys.empty())
        {
            for (const Keyframe& from : source.GetKeys())
            {
                KeyframeTpl<T> key;
                key.time = from.time;
                key.value = key.inSlope = key.outSlope = Zero<T>();
                Component(key.value, component) = from.value;
                Component(key.inSlope, component) = from.inSlope;
                Component(key.outSlope, component) = from.outSlope;
                keys.push_back(key);
            }
            destination.InvalidateCache();
            return;
        }
        // First pass: the destination gets a key at each source time. With keys at 0 and 2 and a
        // source key at 1, one is interpolated at 1, so the other components keep their shape.
        // Times within 2e-6 count as the same key.
        for (const Keyframe& from : source.GetKeys())
        {
            // A single key has no segment to interpolate, so its value is repeated at the new
            // time.
            if (destination.GetKeyCount() < 2)
            {
                KeyframeTpl<T> key = destination.GetKey(0);
                key.time = from.time;
                destination.AddKey(key);
                continue;
            }
            const int s = ClampedSegment(destination, from.time);
            const auto& k0 = destination.GetKey(s);
            const auto& k1 = destination.GetKey(s + 1);
            if (std::fabs(k0.time - from.time) >= 2e-6f && std::fabs(k1.time - from.time) >= 2e-6f)
                destination.AddKey(InterpolateKeyframe(k0, k1, from.time));
        }
        const int sourceCount = source.GetKeyCount();
        // Second pass: the component is rewritten in every destination key, including those at
        // times the source lacks, which sample the source. Destination keys are never removed.
        for (auto& key : destination.GetKeys())
        {
            Keyframe value;
            // A source with one key is a constant, and an empty one counts as 0. ClampedSegment
            // needs two keys, so these cases are handled first.
            if (sourceCount < 2)
            {
                value.value = sourceCount == 1 ? source.GetKey(0).value : 0.0f;
                value.inSlope = value.outSlope = 0.0f;
            }
            else
            {
                const int s = ClampedSegment(source, key.time);
                // A matching source key is taken as it is, because interpolation would return one
                // slope for both sides and lose a broken tangent.
                if (std::fabs(source.GetKey(s).time - key.time) < 2e-6f)
                    value = source.GetKey(s);
                else if (std::fabs(source.GetKey(s + 1).time - key.time) < 2e-6f)
                    value = source.GetKey(s + 1);
                else
                    value = InterpolateKeyframe(source.GetKey(s), source.GetKey(s + 1), key.time);
            }
            Component(key.value, component) = value.value;
            Component(key.inSlope, component) = value.inSlope;
            Component(key.outSlope, component) = value.outSlope;
        }
        destination.InvalidateCache();
    }
}

void SetVector3ComponentCurve(const AnimationCurve& source, int component, AnimationCurveVec3& destination)
{
    AnimationCurveUtilityDetail::SetComponentCurve(source, component, destination);
}

// Component runs from 0 to 3. The keys aren't normalised here, so they form a proper rotation only
// once the four components have been set to fit together.
void SetQuaternionComponentCurve(const AnimationCurve& source, int component, AnimationCurveQuat& destination)
{
    AnimationCurveUtilityDetail::SetComponentCurve(source, component, destination);
}

namespace AnimationCurveUtilityDetail
{
    template<class Record, class Records>
    void CopyRecordsRange(Records& from, Records& to, float start, float end, float loopTime)
    {
        for (Record& record : from)
        {
            Record copy;
            // A curve with fewer than two keys, or none of it inside the range, leaves no record
            // in the destination.
            if (!ExtractCurveRange(record.curve, copy.curve, start, end))
                continue;
            copy.path = record.path;
            copy.hash = record.hash;
            // Extraction hands over keys only, so the wrap modes are set here and don't follow the
            // source.
            copy.curve.SetPreInfinityWrapMode(1);
            copy.curve.SetPostInfinityWrapMode(1);
            if (loopTime >= 0.0f)
            {
                AddLoopFrame(copy.curve, loopTime);
                // Runs after the loop frame is added, as that is the key it may flip. It must be
                // if constexpr: the function takes only quaternion curves, so the vector version
                // wouldn't compile with a plain if.
                if constexpr (std::is_same<Record, QuaternionCurve>::value)
                    EnsureLoopKeyContinuity(copy.curve);
            }
            to.push_back(copy);
        }
    }
}

void CopyAnimationClipRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame)
{
    const float start = std::min(a, b), end = std::max(a, b);
    // A negative loop time means that no loop frame is wanted.
    float loopTime = -1.0f;
    if (addLoopFrame)
    {
        // A rate of 0 or below has no frame to add.
        const float rate = source.GetSampleRate();
        // Measured from the start, like the extracted keys. For a = 2, b = 1 and a rate of 30 the
        // range is 1 to 2 and the loop key goes to 1 + 1/30.
        loopTime = (end - start) + (rate > 0.0f ? 1.0f / rate : 0.0f);
    }
    // Records are appended, so what the destination holds stays. It must be a different clip from
    // the source, or the loop would grow the list it walks. Rotation, position, scale and float
    // curves are copied, but neither reference curves nor events.
    CopyRecordsRange<QuaternionCurve>(source.GetRotationCurves(), destination.GetRotationCurves(), start, end, loopTime);
    CopyRecordsRange<Vector3Curve>(source.GetPositionCurves(), destination.GetPositionCurves(), start, end, loopTime);
    CopyRecordsRange<Vector3Curve>(source.GetScaleCurves(), destination.GetScaleCurves(), start, end, loopTime);
    // Float records have a loop of their own because attribute, class and script are also part of
    // what identifies them.
    for (FloatCurve& record : source.GetFloatCurves())
    {
        FloatCurve copy;
        if (!ExtractCurveRange(record.curve, copy.curve, start, end))
            continue;
        copy.path = record.path;
        copy.attribute = record.attribute;
        copy.classID = record.classID;
        copy.script = record.script;
        copy.hash = record.hash;
        copy.curve.SetPreInfinityWrapMode(1);
        copy.curve.SetPostInfinityWrapMode(1);
        if (loopTime >= 0.0f)
            AddLoopFrame(copy.curve, loopTime);
        destination.GetFloatCurves().push_back(copy);
    }
}

// The template bodies are visible only in this source file, so each value type used elsewhere has
// to be instantiated here, or its callers won't link. A new public template needs a line in this
// list.
#define DUROZ_CURVE_UTILITY_INSTANTIATE(T)                                                              \
    template KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float); \
    template int FindClosestKeyIndex(const AnimationCurveTpl<T>&, float);                             \
    template void RecalculateSplineSlope(AnimationCurveTpl<T>&, int, float);                          \
    template void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>&, int, float);                      \
    template void AddLoopFrame(AnimationCurveTpl<T>&, float);                                         \
    template bool ExtractCurveRange(AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);
DUROZ_CURVE_UTILITY_INSTANTIATE(float)
DUROZ_CURVE_UTILITY_INSTANTIATE(Vector3f)
DUROZ_CURVE_UTILITY_INSTANTIATE(Quaternionf)
#undef DUROZ_CURVE_UTILITY_INSTANTIATE
