/*
 * Stores color and alpha keys as bytes with 16-bit times and blends between them in integer steps.
 * The setters quantize and sort the keys and make sure at least two of each kind exist, which the
 * evaluators build on. Color and alpha share the slots of m_Keys but have separate times and
 * counts, so the r, g, b and the a of one slot need not belong together. FillOptimized merges both
 * time lists into one table of sampled colors, which EvaluateOptimizedGradient then reads with a
 * single blend and no division.
 */
#include "Runtime/Core/Math/Gradient.h"
#include <algorithm>
#include <cstring>

uint16_t NormalizedToWord(float value)
{
    // Written as a negated comparison so that NaN also ends up at 0. Adding 0.5 below rounds to
    // nearest: 0.5 becomes 32768.
    if (!(value > 0.0f))
        return 0;
    if (value > 1.0f)
        value = 1.0f;
    return uint16_t(value * 65535.0f + 0.5f);
}

namespace
{
    // Room for eight color times plus eight alpha times, the case where none coincide.
    const int kMaxOptimizedKeys = 16;

    // Rounds towards minus infinity, where plain division rounds towards zero: -300 gives -2, not
    // -1.
    inline int FloorDiv256(int value)
    {
        return value >= 0 ? value / 256 : -((-value + 255) / 256);
    }

    // Fraction 0..256 of time t between two key times, in the gradient's integer steps.
    inline int SpanFraction(uint32_t t, uint32_t from, uint32_t to)
    {
        // Signed 64-bit values let a time before the span clamp to 0 instead of wrapping, and a
        // span of 0 counts as 1 to avoid dividing by zero. For t = 16384 in 0..65535 the result is
        // 64; at the end of the span it is exactly 256.
        const int64_t span = int64_t(to) - int64_t(from);
        const int64_t d = span > 0 ? span : 1;
        const int64_t offset = std::max<int64_t>(int64_t(t) - int64_t(from), 0);
        const int64_t f = (offset * 65536) / d;
        return int(std::min<int64_t>(f / 256, 256));
    }

    inline uint8_t Blend(uint8_t from, uint8_t to, int f8)
    {
        // A fraction of 256 reaches the second value exactly. From 200 to 100 at 64 the step is
        // -6400 / 256 = -25, giving 175.
        return uint8_t(from + FloorDiv256((int(to) - int(from)) * f8));
    }

    // Index of the key that ends the span holding t; times[0] <= t <= times[count - 1].
    template<class Time>
    int FindSpanEnd(const Time* times, int count, uint32_t t)
    {
        // The first match wins, so for times 0, 100, 100, 200 the time 100 ends at the first of
        // the equal keys and 101 starts from the second: a hard step. A count of 1 returns 0.
        for (int i = 1; i < count; ++i)
            if (t <= times[i])
                return i;
        return count - 1;
    }

    // Adjacent exchanges only when the earlier time is strictly greater: equal times keep
    // their given order.
    template<class Swap>
    void ExchangeSort(const uint16_t* times, int count, Swap swap)
    {
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && times[j - 1] > times[j]; --j)
                swap(j - 1, j);
    }

    int KeyCount(int count)
    {
        return std::min(std::max(count, 0), int(Gradient::kMaxKeys));
    }
}

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
    memset(m_ColorTimes, 0, sizeof(m_ColorTimes));
    memset(m_AlphaTimes, 0, sizeof(m_AlphaTimes));
    m_Keys[0] = ColorRGBA32(255, 255, 255, 255);
    m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    // A null array counts as no keys. Slot 0 then keeps its previous color, which the padding
    // below spreads over the whole range.
    const int n = keys != nullptr ? KeyCount(count) : 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = NormalizedToByte(keys[i].color.r);
        m_Keys[i].g = NormalizedToByte(keys[i].color.g);
        m_Keys[i].b = NormalizedToByte(keys[i].color.b);
        m_ColorTimes[i] = NormalizedToWord(keys[i].time);
    }
    m_NumColorKeys = uint8_t(n);

    // Alpha bytes stay in their slots.
    ExchangeSort(m_ColorTimes, n, [this](int a, int b) {
        std::swap(m_Keys[a].r, m_Keys[b].r);
        std::swap(m_Keys[a].g, m_Keys[b].g);
        std::swap(m_Keys[a].b, m_Keys[b].b);
        std::swap(m_ColorTimes[a], m_ColorTimes[b]);
    });

    // Evaluation needs a span, so a single key is doubled into a constant: one red key at time 0.3
    // gives red from 0 to 65535, and its own time is dropped.
    if (n < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = keys != nullptr ? KeyCount(count) : 0;
    for (int i = 0; i < n; ++i)
    {
        // Only the alpha byte is written, so the color keys in the same slots are untouched.
        m_Keys[i].a = NormalizedToByte(keys[i].alpha);
        m_AlphaTimes[i] = NormalizedToWord(keys[i].time);
    }
    m_NumAlphaKeys = uint8_t(n);

    ExchangeSort(m_AlphaTimes, n, [this](int a, int b) {
        std::swap(m_Keys[a].a, m_Keys[b].a);
        std::swap(m_AlphaTimes[a], m_AlphaTimes[b]);
    });

    if (n < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount)
{
    // The two calls write separate bytes, times and counts, so neither disturbs the other.
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::RepairKeyCounts()
{
    // The arrays hold eight keys of each kind; larger stored counts would read past them.
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    // Same padding as in SetColorKeys. Key times are not sorted here.
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

ColorRGBA32 Gradient::Evaluate(float time) const
{
    const uint32_t t16 = NormalizedToWord(time);
    ColorRGBA32 result(255, 255, 255, 255);

    const int colorCount = std::min(std::max(int(m_NumColorKeys), 1), int(kMaxKeys));
    // Clamping to the first and last key time holds the end colors outside the keys.
    uint32_t tc = std::max<uint32_t>(t16, m_ColorTimes[0]);
    tc = std::min<uint32_t>(tc, m_ColorTimes[colorCount - 1]);
    int i = FindSpanEnd(m_ColorTimes, colorCount, tc);
    // Reached only with a single key, when there is no span to blend over.
    if (i == 0)
    {
        result.r = m_Keys[0].r;
        result.g = m_Keys[0].g;
        result.b = m_Keys[0].b;
    }
    else
    {
        const int f8 = SpanFraction(tc, m_ColorTimes[i - 1], m_ColorTimes[i]);
        result.r = Blend(m_Keys[i - 1].r, m_Keys[i].r, f8);
        result.g = Blend(m_Keys[i - 1].g, m_Keys[i].g, f8);
        result.b = Blend(m_Keys[i - 1].b, m_Keys[i].b, f8);
    }

    // The alpha times differ from the color times, so the span has to be searched again.
    const int alphaCount = std::min(std::max(int(m_NumAlphaKeys), 1), int(kMaxKeys));
    uint32_t ta = std::max<uint32_t>(t16, m_AlphaTimes[0]);
    ta = std::min<uint32_t>(ta, m_AlphaTimes[alphaCount - 1]);
    i = FindSpanEnd(m_AlphaTimes, alphaCount, ta);
    if (i == 0)
        result.a = m_Keys[0].a;
    else
        result.a = Blend(m_Keys[i - 1].a, m_Keys[i].a, SpanFraction(ta, m_AlphaTimes[i - 1], m_AlphaTimes[i]));
    return result;
}

void Gradient::InitializeOptimized(OptimizedGradient& out) const
{
    FillOptimized(out, &Gradient::Evaluate);
}

void Gradient::InitializeOptimizedPacked(OptimizedGradient& out) const
{
    FillOptimized(out, &Gradient::EvaluatePacked);
}

void Gradient::FillOptimized(OptimizedGradient& out, ColorRGBA32 (Gradient::*evaluate)(float) const) const
{
    // Starts from a fresh table, so nothing from an earlier fill remains in the unused entries.
    out = OptimizedGradient();

    uint16_t times[kMaxOptimizedKeys];
    int n = 0;
    const int colorCount = std::min(int(m_NumColorKeys), int(kMaxKeys));
    const int alphaCount = std::min(int(m_NumAlphaKeys), int(kMaxKeys));
    for (int i = 0; i < colorCount; ++i)
        times[n++] = m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[n++] = m_AlphaTimes[i];

    for (int j = 0; j < n; ++j)
    {
        for (int k = j + 1; k < n;)
        {
            // Filling the gap with the last entry breaks the order, which is why sorting comes
            // after this loop. Duplicates must go, or the table would hold spans of length 0.
            if (times[k] == times[j])
                times[k] = times[--n]; // compare the replaced entry again
            else
                ++k;
        }
    }

    ExchangeSort(times, n, [&times](int a, int b) { std::swap(times[a], times[b]); });

    for (int i = 0; i < n; ++i)
    {
        out.times[i] = times[i];
        // Dividing by 65535 and rounding in NormalizedToWord gives the same word back, so the
        // sample falls exactly on the key time.
        out.colors[i] = (this->*evaluate)(times[i] / 65535.0f);
    }
    for (int i = 1; i < n; ++i)
    {
        uint32_t d = out.times[i] - out.times[i - 1];
        if (d == 0)
            d = 1;
        // Belongs to the span ending at i. The + 1 makes up for the truncated division: for d = 3,
        // 5592405 * 3 >> 16 would stop at 255, while 5592406 * 3 >> 16 reaches 256.
        out.reciprocals[i] = 16777216u / d + 1;
    }
    out.count = uint32_t(n);
}

// Blends two channels per multiplication by keeping them 16 bits apart. The weight runs from 0,
// which gives a, to 256, which gives b. Negative differences wrap as unsigned numbers, and the
// masks remove what spills between the channels.
ColorRGBA32 BlendColorsPacked(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t weight)
{
    const uint32_t pa = a.GetPacked();
    const uint32_t pb = b.GetPacked();
    const uint32_t rb = ((pa & 0x00FF00FFu) + ((((pb & 0x00FF00FFu) - (pa & 0x00FF00FFu)) * weight) >> 8)) & 0x00FF00FFu;
    // These two channels are shifted down before the multiplication, so the product lands back in
    // their own place and needs no final shift.
    const uint32_t ga = (((((pb >> 8) & 0x00FF00FFu) - ((pa & 0xFF00FF00u) >> 8)) * weight) + (pa & 0xFF00FF00u)) & 0xFF00FF00u;
    ColorRGBA32 result;
    result.SetPacked(rb | ga);
    return result;
}

ColorRGBA32 Gradient::EvaluatePacked(float time) const
{
    const uint32_t u = NormalizedToWord(time);
    ColorRGBA32 result(255, 255, 255, 255);

    const int colorCount = std::min(int(m_NumColorKeys), int(kMaxKeys));
    if (colorCount >= 2)
    {
        const uint32_t tc = std::min<uint32_t>(std::max<uint32_t>(u, m_ColorTimes[0]), m_ColorTimes[colorCount - 1]);
        const int i = std::max(FindSpanEnd(m_ColorTimes, colorCount, tc), 1);
        const uint32_t span = m_ColorTimes[i] > m_ColorTimes[i - 1] ? uint32_t(m_ColorTimes[i] - m_ColorTimes[i - 1]) : 1u;
        // Stored keys out of order would give more than 256.
        const uint32_t weight = std::min((((tc - m_ColorTimes[i - 1]) << 16) / span) >> 8, 256u);
        // This also blends the alpha bytes of the color slots, which have their own times; the
        // alpha step below replaces the result.
        result = BlendColorsPacked(m_Keys[i - 1], m_Keys[i], weight);
    }

    const int alphaCount = std::min(int(m_NumAlphaKeys), int(kMaxKeys));
    if (alphaCount >= 2)
    {
        const uint32_t ta = std::min<uint32_t>(std::max<uint32_t>(u, m_AlphaTimes[0]), m_AlphaTimes[alphaCount - 1]);
        const int i = std::max(FindSpanEnd(m_AlphaTimes, alphaCount, ta), 1);
        const uint32_t span = m_AlphaTimes[i] > m_AlphaTimes[i - 1] ? uint32_t(m_AlphaTimes[i] - m_AlphaTimes[i - 1]) : 1u;
        const int weight = int(std::min((((ta - m_AlphaTimes[i - 1]) << 16) / span) >> 8, 256u));
        result.a = Blend(m_Keys[i - 1].a, m_Keys[i].a, weight);
    }
    return result;
}

ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, float time)
{
    const int count = int(std::min<uint32_t>(gradient.count, kMaxOptimizedKeys));
    // Without two entries there is no span, and the answer is opaque white.
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    // Keeping u between the first and last time prevents the subtraction below from wrapping.
    const uint32_t u = std::min(std::max<uint32_t>(NormalizedToWord(time), gradient.times[0]), gradient.times[count - 1]);
    const int i = std::max(FindSpanEnd(gradient.times, count, u), 1);
    // Multiplying by the stored reciprocal replaces a division: in a span of 0..65535 it is 257,
    // and u = 32768 gives 8421376 >> 16 = 128, half way.
    const uint32_t weight = ((u - gradient.times[i - 1]) * gradient.reciprocals[i]) >> 16;
    return BlendColorsPacked(gradient.colors[i - 1], gradient.colors[i], weight);
}
