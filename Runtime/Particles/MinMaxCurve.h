// The value types of every particle setting: MinMaxCurve gives a float from a normalised time
// and a random fraction, MinMaxGradient a colour from a normalised time and a random byte. A
// curve simple enough keeps a polynomial form beside its keys, rebuilt on every change, so that
// per-particle evaluation needs no key search.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Particles/PolynomialCurve.h"

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3
};

struct MinMaxRange
{
    float minimum;
    float maximum;
};

// lerp(a, b, r) as the particle code writes it.
inline float LerpRandom(float a, float b, float r)
{
    return (1.0f - r) * a + r * b;
}

inline float EvaluatePolynomialAt(const TwoSegmentPolynomial& p, float t)
{
    if (t <= p.split)
    {
        const PolynomialSegment& s = p.segments[0];
        return s.d + t * (s.c + t * (s.b + t * s.a));
    }
    const float u = t - p.split;
    const PolynomialSegment& s = p.segments[1];
    return s.d + u * (s.c + u * (s.b + u * s.a));
}

class MinMaxCurve
{
public:
    MinMaxCurve();

    float Evaluate(float t, float random01) const
    {
        if (m_State == kMMCTwoConstants)
            return LerpRandom(m_Scalar * FirstValue(m_MinCurve), m_Scalar * FirstValue(m_MaxCurve), random01);
        if (m_State == kMMCScalar)
            return m_Scalar;
        // Both forms of a single curve are the same: the random value plays no part.
        if (m_IsOptimized && m_State == kMMCCurve)
            return EvaluatePolynomialAt(m_MaxPolynomial, t);
        if (m_IsOptimized)
            return LerpRandom(EvaluatePolynomialAt(m_MinPolynomial, t), EvaluatePolynomialAt(m_MaxPolynomial, t), random01);
        return EvaluateKeys(t, random01);
    }

    // What the curve can give over t in 0..1 (in the order min, max before the scalar; a
    // negative scalar leaves them swapped).
    MinMaxRange GetMinMax() const;
    float GetMax() const { return GetMinMax().maximum; }
    // Of the first and second integrals over 0..1; both start at (0, 0).
    MinMaxRange GetIntegralMinMax() const;
    MinMaxRange GetDoubleIntegralMinMax() const;
    bool IsPolynomialCompatible() const;

    float GetScalar() const { return m_Scalar; }
    // Mode 3's lower or upper value, with the scalar.
    float GetScaledConstant(bool upper) const { return m_Scalar * FirstValue(upper ? m_MaxCurve : m_MinCurve); }
    int GetMinMaxState() const { return m_State; }
    bool IsOptimized() const { return m_IsOptimized; }
    const AnimationCurve& GetMaxCurve() const { return m_MaxCurve; }
    const AnimationCurve& GetMinCurve() const { return m_MinCurve; }
    const TwoSegmentPolynomial& GetMaxPolynomial() const { return m_MaxPolynomial; }
    const TwoSegmentPolynomial& GetMinPolynomial() const { return m_MinPolynomial; }

    // Each change rebuilds the polynomial forms.
    void SetScalar(float scalar);
    void SetMinMaxState(int state);
    void SetMaxCurve(const AnimationCurve& curve);
    void SetMinCurve(const AnimationCurve& curve);
    // Mode 3's two values, kept as the first keys of the curves.
    void SetTwoConstants(float minimum, float maximum);
    bool BuildOptimizedCurves();

    static const char* GetTypeString() { return "MinMaxCurve"; }
    // "scalar", "maxCurve", "minCurve", "minMaxState", then alignment to 4.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static float FirstValue(const AnimationCurve& curve) { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f; }
    float EvaluateKeys(float t, float random01) const;

    TwoSegmentPolynomial m_MaxPolynomial;
    TwoSegmentPolynomial m_MinPolynomial;
    float m_Scalar;
    int16_t m_State;
    bool m_IsOptimized;
    // Evaluation caches the segment it hit; each curve is evaluated by one thread at a time.
    mutable AnimationCurve m_MaxCurve;
    mutable AnimationCurve m_MinCurve;
};

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Scalar, "scalar");
    transfer.Transfer(m_MaxCurve, "maxCurve");
    transfer.Transfer(m_MinCurve, "minCurve");
    transfer.Transfer(m_State, "minMaxState");
    transfer.Align();
    if (transfer.IsReading())
        BuildOptimizedCurves();
}

// The first and second integrals of a curve's lower and upper forms over 0..t, for values
// accumulated since a particle's birth: from copies of the polynomial forms when asked and the
// curve has them, else from general piecewise forms built here.
class IntegratedMinMaxCurve
{
public:
    IntegratedMinMaxCurve(const MinMaxCurve& curve, bool useOptimized);
    // (1 - r) x lower + r x upper.
    float Integral(float t, float r) const;
    float DoubleIntegral(float t, float r) const;

private:
    bool m_Optimized;
    TwoSegmentPolynomial m_Single[2];
    TwoSegmentPolynomial m_Double[2];
    SegmentedPolynomial m_SegmentedSingle[2];
    SegmentedPolynomial m_SegmentedDouble[2];
};

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3
};

// The gradients of one MinMaxGradient prepared for many evaluations.
struct OptimizedMinMaxGradient
{
    OptimizedGradient maxGradient;
    OptimizedGradient minGradient;
};

struct MinMaxGradient
{
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;

    MinMaxGradient()
        : minColor(255, 255, 255, 255)
        , maxColor(255, 255, 255, 255)
        , minMaxState(kMMGColor) {}

    // randomByte is 0..255: 255 stops one step short of the maximum.
    ColorRGBA32 Evaluate(float t, uint32_t randomByte) const;
    ColorRGBA32 Evaluate(const OptimizedMinMaxGradient& optimized, float t, uint32_t randomByte) const;
    void InitializeOptimized(OptimizedMinMaxGradient& out) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    // "maxGradient", "minGradient", "minColor", "maxColor", "minMaxState", then alignment to 4.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};
