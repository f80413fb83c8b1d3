/*
 * Samples keyframed curves of floats, vectors and quaternions, joining neighbouring keys by cubics
 * shaped by the keys' slopes. Evaluate and EvaluateClamp try a cached cubic first, each its own,
 * and on a miss find the segment and usually refill that cache; EvaluateWithoutCache works the
 * value out directly and stores nothing. Keys must stay sorted by time because the searches are
 * binary. A change of keys or wrap modes must drop the caches, because a hit is answered without
 * looking at either. An infinite slope makes a segment hold its left key's value.
 */
#include "Runtime/Core/Math/AnimationCurve.h"
#include <algorithm>
#include <cmath>

namespace
{
    // CalculateCacheData treats shorter segments as this long, so that dividing by the cube of the
    // duration stays finite.
    const float kMinSegmentDuration = 0.0001f;
    // A clamped region before the first key caches this far back.
    const float kPreClampCacheSpan = 1000.0f;

    // Positive infinity is the mark for a step, and it takes just one of the two slopes facing a
    // segment to make it one.
    inline bool IsStep(float slope) { return slope == INFINITY; }

    template<class T>
    inline T ZeroValue();
    template<>
    inline float ZeroValue<float>() { return 0.0f; }
    template<>
    inline Vector3f ZeroValue<Vector3f>() { return Vector3f(0.0f, 0.0f, 0.0f); }
    // Four zeros, not the identity rotation: it serves as the zero of sums and as a flat slope.
    template<>
    inline Quaternionf ZeroValue<Quaternionf>() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }

    bool AnyQuaternionStep(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs)
    {
        for (int i = 0; i < 4; ++i)
            if (IsStep(lhs.outSlope[i]) || IsStep(rhs.inSlope[i]))
                return true;
        return false;
    }
}

// Both slopes start at zero, so the curve runs flat through a new key until they are set.
template<class T>
KeyframeTpl<T>::KeyframeTpl(float inTime, const T& inValue)
    : time(inTime)
    , value(inValue)
    , inSlope(ZeroValue<T>())
    , outSlope(ZeroValue<T>())
{
}

// The constructor's body is in this file, so these lines generate it for the three value types
// that other files can use.
template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;

int InternalWrapModeToScripting(int internalMode)
{
    switch (internalMode)
    {
        case kInternalWrapModeRepeat: return kScriptingWrapModeRepeat;
        case kInternalWrapModePingPong: return kScriptingWrapModePingPong;
        default: return kScriptingWrapModeClampForever;
    }
}

// Modes other than repeat and ping-pong become clamp, which InternalWrapModeToScripting reports as
// clamp-forever. Such a mode may therefore read back as a different one.
int ScriptingWrapModeToInternal(int scriptingMode)
{
    switch (scriptingMode)
    {
        case kScriptingWrapModeRepeat: return kInternalWrapModeRepeat;
        case kScriptingWrapModePingPong: return kInternalWrapModePingPong;
        default: return kInternalWrapModeClamp;
    }
}

// ---------------------------------------------------------------------------------------------
// Stepped segments

void HandleSteppedValue(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value)
{
    // Leaves value alone on an ordinary segment, so callers compute the cubic first and then call
    // this.
    if (IsStep(lhs.outSlope) || IsStep(rhs.inSlope))
        value = lhs.value;
}

// Each component steps by itself: x may hold while y and z follow their cubics.
void HandleSteppedValue(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value)
{
    for (int i = 0; i < 3; ++i)
        if (IsStep(lhs.outSlope[i]) || IsStep(rhs.inSlope[i]))
            value[i] = lhs.value[i];
}

void HandleSteppedValue(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value)
{
    // A rotation cannot step in some components only.
    if (AnyQuaternionStep(lhs, rhs))
        value = lhs.value;
}

void HandleSteppedSlope(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& slope)
{
    if (IsStep(lhs.outSlope) || IsStep(rhs.inSlope))
        slope = INFINITY;
}

void HandleSteppedSlope(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& slope)
{
    for (int i = 0; i < 3; ++i)
        if (IsStep(lhs.outSlope[i]) || IsStep(rhs.inSlope[i]))
            slope[i] = INFINITY;
}

// Works by component, whereas the value of a quaternion steps as a whole.
void HandleSteppedSlope(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& slope)
{
    for (int i = 0; i < 4; ++i)
        if (IsStep(lhs.outSlope[i]) || IsStep(rhs.inSlope[i]))
            slope[i] = INFINITY;
}

// Zero cubic, square and linear terms leave the constant, so evaluating the cached cubic gives the
// left key's value throughout the segment. This also replaces the infinities or NaNs that the
// slope put into the coefficients.
void HandleSteppedCoefficients(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float coeff[4])
{
    if (IsStep(lhs.outSlope) || IsStep(rhs.inSlope))
    {
        coeff[0] = coeff[1] = coeff[2] = 0.0f;
        coeff[3] = lhs.value;
    }
}

void HandleSteppedCoefficients(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f coeff[4])
{
    for (int i = 0; i < 3; ++i)
    {
        if (IsStep(lhs.outSlope[i]) || IsStep(rhs.inSlope[i]))
        {
            coeff[0][i] = coeff[1][i] = coeff[2][i] = 0.0f;
            coeff[3][i] = lhs.value[i];
        }
    }
}

// One stepped component is enough to hold all four, in line with HandleSteppedValue.
void HandleSteppedCoefficients(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf coeff[4])
{
    if (AnyQuaternionStep(lhs, rhs))
    {
        coeff[0] = coeff[1] = coeff[2] = ZeroValue<Quaternionf>();
        coeff[3] = lhs.value;
    }
}

// ---------------------------------------------------------------------------------------------
// AnimationCurveTpl

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_PreInfinity(kInternalWrapModeClamp)
    , m_PostInfinity(kInternalWrapModeClamp)
{
    InvalidateCache();
}

// Needed after every change to keys or wrap modes: a hit looks at the cached time span alone and
// would go on returning the old curve.
template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// Horner's form of a cubic in x, the time since the start of the cached span. The coefficients run
// from the cube down to the constant.
template<class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float t)
{
    const float x = t - cache.time;
    return cache.coeff[3] + x * (cache.coeff[2] + x * (cache.coeff[1] + x * cache.coeff[0]));
}

// Stores a span that has the same value throughout, for times held at the first or last key. The
// index is kept as a hint for the next search.
template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, int index, float begin, float end, const T& value) const
{
    cache.index = index;
    cache.time = begin;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = ZeroValue<T>();
    cache.coeff[3] = value;
}

// Returns the keys on either side of t, trying the segments near the cached index before a binary
// search, which suits times that move in small steps. A time exactly on a key belongs to the
// segment starting there: with keys at 0, 1 and 2, t = 1 gives (1, 2). At or after the last key
// both indices are the last, and before the first both are 0.
template<class T>
std::pair<int, int> AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t) const
{
    const int count = int(m_Curve.size());
    const int last = count - 1;
    int i = cache.index;
    // A hint from before the keys shrank would point past them.
    if (i != -1 && i >= 0 && i < count)
    {
        if (t > m_Curve[i].time)
        {
            // Tries the hinted segment and the two after it. The first later key beyond t closes
            // the segment.
            for (int k = 0; k < 3; ++k)
            {
                const int c = i + k + 1;
                if (c < count && t < m_Curve[c].time)
                    return std::make_pair(i + k, std::min(c, last));
            }
        }
        else
        {
            // Tries the hinted key and the two before it; the first one not after t starts the
            // segment.
            for (int k = 0; k < 3; ++k)
            {
                if (i >= 0 && t >= m_Curve[i].time)
                    return std::make_pair(i, std::min(i + 1, last));
                --i;
            }
        }
    }

    // Finds the first key after t, so the key before it is the left one. The clamps below handle
    // times outside the keys.
    const Keyframe* found = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                                             [](float value, const Keyframe& key) { return value < key.time; });
    const int u = int(found - m_Curve.begin());
    return std::make_pair(std::max(u - 1, 0), std::min(u, last));
}

// Turns the segment between two keys into a cubic in time since the left key. With values 0 and 4
// two seconds apart and flat slopes, the coefficients are -1, 3, 0 and 0, which gives 2 after one
// second. timeOffset moves the cached span but not the shape, so a repeated curve can cache a
// later period.
template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Keyframe& l = m_Curve[lhs];
    const Keyframe& r = m_Curve[rhs];
    cache.index = lhs;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // When both indices name the same key the duration is 0, and this minimum keeps the divisions
    // below finite.
    const float dx = std::max(r.time - l.time, kMinSegmentDuration);
    const T dy = r.value - l.value;
    const T m1 = l.outSlope * dx;
    const T m2 = r.inSlope * dx;
    cache.coeff[0] = (m1 + m2 - dy * 2.0f) * (1.0f / (dx * dx * dx));
    cache.coeff[1] = (dy * 3.0f - m1 * 2.0f - m2) * (1.0f / (dx * dx));
    cache.coeff[2] = l.outSlope;
    cache.coeff[3] = l.value;
    // Has to come last, as it overwrites what an infinite slope did to the coefficients.
    HandleSteppedCoefficients(l, r, cache.coeff);
}

// Maps a time outside the keys back into their range by the wrap mode of that side; times within
// the range, both ends included, are returned as they are.
template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    int mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;

    const float range = last - first;
    // Repeating or mirroring a range of zero length has no period: hold the key.
    if (mode != kInternalWrapModeRepeat && mode != kInternalWrapModePingPong)
        return t < first ? first : last;
    if (range == 0.0f)
        return first;

    const float x = t - first;
    // With keys from 1 to 3, t = 4.5 gives x = 3.5, and taking off one period of 2 leaves 2.5. The
    // floor also works before the first key: t = 0 gives 2.
    if (mode == kInternalWrapModeRepeat)
        return first + x - range * std::floor(x / range);
    // One full cycle is there and back, twice the range. With keys from 1 to 3, t = 4.5 gives x =
    // 3.5, and 3 - |3.5 - 2| is 1.5: as far back from the last key as t is past it.
    return first + range - std::fabs(x - 2.0f * range * std::floor(x / (2.0f * range)) - range);
}

// Computes the segment's Hermite form directly. It reads the index in m_Cache as a search hint but
// does not write it, so it can be const.
template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const int count = int(m_Curve.size());
    if (count == 0)
        return ZeroValue<T>();
    if (count == 1)
        return m_Curve[0].value;

    const float w = WrapTime(t);
    const std::pair<int, int> segment = FindIndexForSampling(m_Cache, w);
    const Keyframe& l = m_Curve[segment.first];
    const Keyframe& r = m_Curve[segment.second];

    const float dx = r.time - l.time;
    float s = 0.0f;
    T m0 = ZeroValue<T>();
    T m1 = ZeroValue<T>();
    // Two keys at the same time, or the same key twice, would divide by zero. With s left at 0 the
    // weights below pick the left key's value.
    if (dx != 0.0f)
    {
        s = (w - l.time) / dx;
        // Slopes are per unit of time, while s runs from 0 to 1, so they are scaled by the
        // duration.
        m0 = l.outSlope * dx;
        m1 = r.inSlope * dx;
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    T value = l.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + m0 * (s3 - 2.0f * s2 + s) + m1 * (s3 - s2) +
        r.value * (3.0f * s2 - 2.0f * s3);
    // Must follow the sum, which an infinite slope has spoilt in the stepped components.
    HandleSteppedValue(l, r, value);
    return value;
}

// Needs at least two keys and a range above zero, since it divides by the range; Evaluate checks
// both before calling.
template<class T>
T AnimationCurveTpl<T>::EvaluateRepeat(float t)
{
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    const float range = last - first;
    float w = t - range * std::floor((t - first) / range);
    // Rounding can put w a hair outside the key range.
    w = std::min(std::max(w, first), last);
    const std::pair<int, int> segment = FindIndexForSampling(m_Cache, w);
    // t - w is the shift between the asked period and the keys. With keys at 1 and 3, t = 4.5 has
    // w = 2.5 and a shift of 2, so the span cached is 3 to 5 and later times in that period are
    // hits.
    CalculateCacheData(m_Cache, segment.first, segment.second, t - w);
    return EvaluateCache(m_Cache, t);
}

// Answers from m_Cache where it can and otherwise refills it. Ping-pong times outside the keys are
// the exception: they go through EvaluateWithoutCache and leave the cache as it was.
template<class T>
T AnimationCurveTpl<T>::Evaluate(float t)
{
    // The span is half open, so the time of the right key is a miss and moves on to the next
    // segment.
    if (m_Cache.time <= t && t < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, t);

    const int count = int(m_Curve.size());
    if (count < 2)
        return count == 1 ? m_Curve[0].value : ZeroValue<T>();

    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    const bool zeroRange = last == first;
    // The last key's own time counts as past the end, so a repeating curve gives the first key's
    // value there.
    if (t >= last)
    {
        if (m_PostInfinity == kInternalWrapModeRepeat && !zeroRange)
            return EvaluateRepeat(t);
        if (m_PostInfinity == kInternalWrapModePingPong)
            return EvaluateWithoutCache(t);
        // The hold has no end, so later times are hits until the cache is dropped. Repeat with all
        // keys at one time also lands here, having no period.
        SetConstantCache(m_Cache, count - 1, last, INFINITY, m_Curve.back().value);
    }
    else if (t < first)
    {
        if (m_PreInfinity == kInternalWrapModeRepeat && !zeroRange)
            return EvaluateRepeat(t);
        if (m_PreInfinity == kInternalWrapModePingPong)
            return EvaluateWithoutCache(t);
        // The span has to reach back from t, as there is no start to the hold. With the first key
        // at 0, t = -5 caches -1005 to 0.
        SetConstantCache(m_Cache, 0, t - kPreClampCacheSpan, first, m_Curve[0].value);
    }
    else
    {
        const std::pair<int, int> segment = FindIndexForSampling(m_Cache, t);
        CalculateCacheData(m_Cache, segment.first, segment.second, 0.0f);
    }
    return EvaluateCache(m_Cache, t);
}

// Holds the end keys whatever the wrap modes say. Its separate cache keeps it from taking a
// repeated span that Evaluate stored for the same times.
template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t)
{
    if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);

    const int count = int(m_Curve.size());
    if (count == 0)
        return ZeroValue<T>();

    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    if (t > last)
    {
        SetConstantCache(m_ClampCache, count - 1, last, INFINITY, m_Curve.back().value);
    }
    else if (t < first)
    {
        SetConstantCache(m_ClampCache, 0, t - kPreClampCacheSpan, first, m_Curve[0].value);
    }
    else
    {
        // Includes t equal to the last key, where both indices name that key. The span is then
        // empty, but the cubic at x = 0 still gives the key's value.
        const std::pair<int, int> segment = FindIndexForSampling(m_ClampCache, t);
        CalculateCacheData(m_ClampCache, segment.first, segment.second, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

// An empty curve gives an inverted range, which taking the min and max with other ranges leaves
// without effect.
template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(INFINITY, -INFINITY);
    return std::make_pair(m_Curve[0].time, m_Curve.back().time);
}

// Inserts in time order and returns the new index, or -1 with the keys unchanged if one already
// has exactly this time. With keys at 0, 1 and 3, adding 2 returns 2 and adding 1 returns -1.
template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    Keyframe* at = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                    [](const Keyframe& k, float value) { return k.time < value; });
    if (at != m_Curve.end() && at->time == key.time)
        return -1;
    const int index = int(at - m_Curve.begin());
    m_Curve.insert(at, key);
    return index;
}

// Removes from first up to but not including last. Both are clamped to the keys, and last is
// raised to first if lower, so with four keys (-1, 9) removes all and (3, 1) none.
template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    InvalidateCache();
    const int count = int(m_Curve.size());
    first = std::min(std::max(first, 0), count);
    last = std::min(std::max(last, first), count);
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
}

// Gives the left key of the segment, or -1 at or outside the end keys and for fewer than two keys.
// A time on an inner key belongs to the segment ending there: with keys at 0, 1 and 2, t = 1 gives
// 0, where FindIndexForSampling starts at 1.
template<class T>
int AnimationCurveTpl<T>::FindIndex(float t) const
{
    const int count = int(m_Curve.size());
    if (count < 2 || t <= m_Curve[0].time || t >= m_Curve.back().time)
        return -1;
    const Keyframe* at = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
                                          [](const Keyframe& k, float value) { return k.time < value; });
    return std::min(std::max(int(at - m_Curve.begin()) - 1, 0), count - 2);
}

// Looks at up to three segments on the side of the hint where t lies, if that many keys exist
// there, and otherwise searches them all. Unlike FindIndex it clamps to the first or last segment
// and does not return -1; with no keys or just one it returns 0, so the caller has to know the
// count.
template<class T>
int AnimationCurveTpl<T>::FindIndexWithHint(int hint, float t) const
{
    const int count = int(m_Curve.size());
    if (hint >= 0 && hint < count)
    {
        if (t > m_Curve[hint].time)
        {
            if (hint + 3 < count)
                for (int j = 0; j < 3; ++j)
                    if (t < m_Curve[hint + j + 1].time)
                        return hint + j;
        }
        else if (hint - 3 >= 0)
        {
            for (int j = 0; j < 3; ++j)
                if (t > m_Curve[hint - 1 - j].time)
                    return hint - j - 1;
        }
    }
    const Keyframe* at = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
                                          [](const Keyframe& k, float value) { return k.time < value; });
    return std::min(std::max(int(at - m_Curve.begin()) - 1, 0), std::max(count - 2, 0));
}

// Dividing the slopes keeps the shape: at a scale of 2 a segment lasts twice as long and climbs
// half as steeply. A positive scale keeps the keys in the order the searches need.
template<class T>
void AnimationCurveTpl<T>::ScaleTime(float scale)
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= scale;
        key.inSlope = key.inSlope / scale;
        key.outSlope = key.outSlope / scale;
    }
    InvalidateCache();
}

// The cache may hold a span before the first key that was built under the old mode, so it has to
// go.
template<class T>
void AnimationCurveTpl<T>::SetPreInfinityWrapMode(int scriptingMode)
{
    m_PreInfinity = ScriptingWrapModeToInternal(scriptingMode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinityWrapMode(int scriptingMode)
{
    m_PostInfinity = ScriptingWrapModeToInternal(scriptingMode);
    InvalidateCache();
}

// The member templates are defined in this file, so other files can link against these three
// types.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
