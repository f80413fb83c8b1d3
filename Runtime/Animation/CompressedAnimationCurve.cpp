/*
 * Converts a rotation curve to packed bit vectors and back. Times become differences in hundredths
 * of a second, and slopes are stored as all in slopes followed by all out slopes. The out half is
 * left out when both are equal, and decompression tells the two forms apart by the slope count
 * alone, so both functions must keep to the same layout.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace CompressedAnimationCurveDetail
{
    const int kSlopeBitSize = 6;
}

CompressedAnimationCurve::CompressedAnimationCurve()
    : m_PreInfinity(0)
    , m_PostInfinity(0)
{
}

void CompressedAnimationCurve::CompressQuatCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& curve)
{
    using namespace CompressedAnimationCurveDetail;
    const AnimationCurveQuat::KeyframeContainer& keys = curve.curve.GetKeys();
    const uint32_t count = keys.size();

    // Starting from 0 means that only negative times shift the curve: keys at -0.5 and 0.25 become
    // 0 and 75, while a curve starting at 2 seconds keeps its start.
    float base = 0.0f;
    for (uint32_t i = 0; i < count; i++)
        base = std::min(base, keys[i].time);
    dynamic_array<uint32_t> times(kMemTempAlloc);
    times.resize_uninitialized(count);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; i++)
    {
        // The cast below truncates, but differences are taken between truncated totals, so the
        // error does not add up: 0, 0.333 and 0.666 give 0, 33 and 66, stored as 0, 33, 33.
        const float hundredths = (keys[i].time - base) * 100.0f;
        const uint32_t u = hundredths > 0.0f ? (uint32_t)hundredths : 0u;
        // Keys are in time order; an unordered loaded curve must not wrap the difference.
        times[i] = u >= previous ? u - previous : 0u;
        previous = u;
    }
    compressed.m_Times.PackInts(times.data(), (int)count);

    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; i++)
        values[i] = keys[i].value;
    compressed.m_Values.PackQuaternions(values.data(), (int)count);

    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_uninitialized(count * 8);
    bool sameSlopes = true;
    for (uint32_t i = 0; i < count; i++)
    {
        for (int c = 0; c < 4; c++)
        {
            slopes[4 * i + c] = keys[i].inSlope[c];
            slopes[4 * count + 4 * i + c] = keys[i].outSlope[c];
            // The comparison is exact: one differing component in one key makes the whole out half
            // be stored.
            if (keys[i].inSlope[c] != keys[i].outSlope[c])
                sameSlopes = false;
        }
    }
    if (count == 0)
    {
        compressed.m_Slopes.Clear();
        compressed.m_Slopes.m_BitSize = kSlopeBitSize;
    }
    else
        compressed.m_Slopes.PackFloats(slopes.data(), 1, 4, (int)(sameSlopes ? 4 * count : 8 * count), kSlopeBitSize, false);

    compressed.m_PreInfinity = curve.curve.GetPreInfinityInternal();
    compressed.m_PostInfinity = curve.curve.GetPostInfinityInternal();
    compressed.m_Path = curve.path;
}

bool CompressedAnimationCurve::DecompressQuatCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& curve)
{
    curve.path = compressed.m_Path;
    AnimationCurveQuat::KeyframeContainer& keys = curve.curve.GetKeys();
    keys.clear();
    curve.curve.SetPreInfinityInternal(compressed.m_PreInfinity);
    curve.curve.SetPostInfinityInternal(compressed.m_PostInfinity);

    // The key count comes from the times; the values, whose bytes were read from the stream,
    // bound it before anything is sized by it.
    const uint64_t count = compressed.m_Times.m_NumItems;
    const uint64_t slopeCount = compressed.m_Slopes.m_NumItems;
    // The counts are 64 bit, so the products cannot wrap. Three keys need at least 12 bytes of
    // values and either 12 or 24 slopes.
    if (compressed.m_Values.m_NumItems != count || compressed.m_Values.m_Data.size() < 4 * count ||
        (slopeCount != 4 * count && slopeCount != 8 * count))
        return false;

    dynamic_array<uint32_t> times(kMemTempAlloc);
    times.resize_uninitialized((uint32_t)count);
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized((uint32_t)count);
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_uninitialized((uint32_t)slopeCount);
    if (!compressed.m_Times.UnpackInts(times.data()) || !compressed.m_Values.UnpackQuaternions(values.data()) ||
        (slopeCount != 0 && !compressed.m_Slopes.UnpackFloats(slopes.data(), 1, 4, 0, -1)))
        return false;

    const bool separateOutSlopes = slopeCount == 8 * count;
    keys.resize_uninitialized((uint32_t)count);
    double sum = 0.0;
    for (uint32_t i = 0; i < count; i++)
    {
        KeyframeTpl<Quaternionf>& key = keys[i];
        // Whole hundredths add up exactly in a double, and the scaling to seconds is done once per
        // key. The shift applied to negative times is not undone.
        sum += times[i];
        key.time = (float)(sum * 0.01);
        key.value = values[i];
        const float* in = slopes.data() + 4 * i;
        const float* out = separateOutSlopes ? slopes.data() + 4 * count + 4 * i : in;
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    // The keys were written directly, so anything the curve cached from the old ones must go.
    curve.curve.InvalidateCache();
    return true;
}

template<class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Path);
    TRANSFER(m_Times);
    TRANSFER(m_Values);
    TRANSFER(m_Slopes);
    TRANSFER(m_PreInfinity);
    TRANSFER(m_PostInfinity);
}
DUROZ_INSTANTIATE_TRANSFER(CompressedAnimationCurve)
