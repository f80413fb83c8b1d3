// Colour over a normalised time 0..1: up to eight colour keys and eight alpha keys with times
// in 16-bit fixed point, evaluated in integer arithmetic.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"

struct GradientColorKey
{
    ColorRGBAf color; // alpha ignored
    float time;

    GradientColorKey()
        : time(0.0f) {}
    GradientColorKey(const ColorRGBAf& inColor, float inTime)
        : color(inColor)
        , time(inTime) {}
};

struct GradientAlphaKey
{
    float alpha;
    float time;

    GradientAlphaKey()
        : alpha(0.0f)
        , time(0.0f) {}
    GradientAlphaKey(float inAlpha, float inTime)
        : alpha(inAlpha)
        , time(inTime) {}
};

// Flattened key table for per-particle work: blending between entries i - 1 and i takes the
// fraction ((t16 - times[i - 1]) * reciprocals[i]) / 65536 in 1/256 units.
struct OptimizedGradient
{
    ColorRGBA32 colors[16];
    uint32_t times[16];
    uint32_t reciprocals[16];
    uint32_t count;
};

// a + (b - a) * weight / 256 on all four channels at once, red with blue and green with alpha in
// 16-bit lanes of one word: a borrow or carry of the lower channel of a lane can move the upper
// one by one. weight is 0..256.
ColorRGBA32 BlendColorsPacked(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t weight);
// The table of InitializeOptimizedPacked at the time, blended packed; opaque white with fewer
// than two entries.
ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, float time);

// Clamped to 0..1, scaled by 65535 and rounded half up.
uint16_t NormalizedToWord(float value);
inline float WordToNormalized(uint16_t value) { return value / 65535.0f; }

class Gradient
{
public:
    enum
    {
        kMaxKeys = 8
    };

    Gradient();

    // Only the first eight keys are used; fewer than two repeat slot 0 at 0 and 1.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount);

    // Each channel on its own.
    ColorRGBA32 Evaluate(float time) const;
    void InitializeOptimized(OptimizedGradient& out) const;
    // The particle colours' arithmetic: colour keys blended packed, alpha on its own.
    ColorRGBA32 EvaluatePacked(float time) const;
    // Merged key times with the colours of EvaluatePacked.
    void InitializeOptimizedPacked(OptimizedGradient& out) const;

    // Stored data with fewer than two keys of a kind gets the two-key default of slot 0.
    void RepairKeyCounts();

    const ColorRGBA32& GetKey(int slot) const { return m_Keys[slot]; }
    uint16_t GetColorTime(int slot) const { return m_ColorTimes[slot]; }
    uint16_t GetAlphaTime(int slot) const { return m_AlphaTimes[slot]; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }

    static const char* GetTypeString() { return "GradientNEW"; }
    // "key0".."key7", "ctime0".."ctime7", "atime0".."atime7", "m_NumColorKeys", "m_NumAlphaKeys",
    // then alignment to 4.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void FillOptimized(OptimizedGradient& out, ColorRGBA32 (Gradient::*evaluate)(float) const) const;

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

template<class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const keyNames[kMaxKeys] = { "key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7" };
    static const char* const colorTimeNames[kMaxKeys] = { "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7" };
    static const char* const alphaTimeNames[kMaxKeys] = { "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7" };
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], keyNames[i]);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], colorTimeNames[i]);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], alphaTimeNames[i]);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
    transfer.Align();
    if (transfer.IsReading())
        RepairKeyCounts();
}
