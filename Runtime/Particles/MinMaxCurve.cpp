/*
 * Evaluates, measures and integrates the curves and gradients that drive particle settings.
 * Changes made through the MinMaxCurve setters end in BuildOptimizedCurves, which bakes the scalar
 * into two polynomials and sets the flag that says whether they may be used. Range queries and
 * IntegratedMinMaxCurve take those two-segment forms when the flag allows it and otherwise build
 * general segmented forms from the keys. Gradients follow a similar plan, with an optional
 * prepared form that the caller keeps.
 */
#include "Runtime/Particles/MinMaxCurve.h"
#include <algorithm>
#include <cmath>

namespace MinMaxCurveDetail
{
    // Two equal keys at 0 and 1 span the whole time range, so a constant can take the two-segment
    // form. The cache is invalidated because the keys were changed directly.
    AnimationCurve ConstantCurve(float value)
    {
        AnimationCurve curve;
        AnimationCurve::KeyframeContainer& keys = curve.GetKeys();
        keys.push_back(Keyframe(0.0f, value));
        keys.push_back(Keyframe(1.0f, value));
        curve.InvalidateCache();
        return curve;
    }

    void Widen(MinMaxRange& range, float value)
    {
        range.minimum = std::min(range.minimum, value);
        range.maximum = std::max(range.maximum, value);
    }

    // Every value the Hermite segments take between their keys: the segment ends and the
    // turning points inside.
    void WidenByCurve(MinMaxRange& range, const AnimationCurve& curve)
    {
        // A curve without keys leaves the range as it came in, so GetMinMax starting from
        // infinities returns them.
        const int count = curve.GetKeyCount();
        if (count == 0)
            return;
        // This alone covers a curve with one key, for which the loop makes no pass.
        Widen(range, curve.GetKey(0).value);
        for (int i = 0; i + 1 < count; i++)
        {
            AnimationCurve::Cache cache;
            curve.CalculateCacheData(cache, i, i + 1, 0.0f);
            const float a = cache.coeff[0], b = cache.coeff[1], c = cache.coeff[2], d = cache.coeff[3];
            const auto valueAt = [&](float x) { return d + x * (c + x * (b + x * a)); };
            const float start = curve.GetKey(i).time;
            const float end = curve.GetKey(i + 1).time;
            // x counts from the segment's first key. Turning points outside the segment belong to
            // no value the curve takes there, and the end is left to the last Widen of the pass.
            const auto widenAtRoot = [&](float x) {
                if (x >= 0.0f && start + x < end)
                    Widen(range, valueAt(x));
            };
            // The slope is 3a x^2 + 2b x + c, and its roots are the turning points. For a = 2, b =
            // -3, c = 1 the discriminant is 36 - 24 = 12, with roots near 0.211 and 0.789.
            const float qa = 3.0f * a, qb = 2.0f * b;
            // Without a cubic term the quadratic formula would divide by about zero, so the slope
            // is solved as a line: b = -4, c = 4 turns at 0.5. If that is flat too, the segment
            // ends are enough.
            if (std::fabs(qa) < 1e-5f)
            {
                if (std::fabs(qb) > 1e-5f)
                    widenAtRoot(-c / qb);
            }
            else
            {
                const float disc = qb * qb - 4.0f * qa * c;
                if (disc >= 0.0f)
                {
                    const float root = std::sqrt(disc);
                    widenAtRoot((root - qb) * 0.5f / qa);
                    widenAtRoot((-root - qb) * 0.5f / qa);
                }
            }
            Widen(range, valueAt(end - start));
        }
    }

    MinMaxRange Combine(const PolynomialRange& a, const PolynomialRange& b)
    {
        return MinMaxRange{ std::min(a.minimum, b.minimum), std::max(a.maximum, b.maximum) };
    }

    // In the other modes the lower form is built from the upper curve, so code that blends or
    // combines two forms needs no special case.
    bool UsesMinCurve(int state)
    {
        return state == kMMCTwoCurves || state == kMMCTwoConstants;
    }

    // Both forms integrated once or twice; the optimized copies when the curve has them.
    MinMaxRange IntegralRange(const MinMaxCurve& curve, bool twice)
    {
        if (curve.IsOptimized())
        {
            // These are copies, since the integration works in place and the curve's own forms
            // must stay usable for Evaluate.
            TwoSegmentPolynomial forms[2] = { curve.GetMaxPolynomial(), curve.GetMinPolynomial() };
            PolynomialRange ranges[2];
            for (int i = 0; i < 2; i++)
            {
                if (twice)
                {
                    DoubleIntegrateTwoSegment(forms[i]);
                    FindTwoSegmentDoubleIntegralRange(ranges[i], forms[i]);
                }
                else
                {
                    IntegrateTwoSegment(forms[i]);
                    FindTwoSegmentIntegralRange(ranges[i], forms[i]);
                }
            }
            return Combine(ranges[0], ranges[1]);
        }
        // The scalar goes into the built form, so the ranges need no scaling afterwards.
        const AnimationCurve* sources[2] = { &curve.GetMaxCurve(), UsesMinCurve(curve.GetMinMaxState()) ? &curve.GetMinCurve() : &curve.GetMaxCurve() };
        PolynomialRange ranges[2];
        for (int i = 0; i < 2; i++)
        {
            SegmentedPolynomial form;
            if (!BuildSegmentedPolynomial(form, *sources[i], curve.GetScalar()))
                continue;
            if (twice)
            {
                DoubleIntegrateSegmented(form);
                FindSegmentedDoubleIntegralRange(ranges[i], form);
            }
            else
            {
                IntegrateSegmented(form);
                FindSegmentedIntegralRange(ranges[i], form);
            }
        }
        return Combine(ranges[0], ranges[1]);
    }
}

MinMaxCurve::MinMaxCurve()
    : m_Scalar(1.0f)
    , m_State(kMMCScalar)
    , m_IsOptimized(false)
    , m_MaxCurve(MinMaxCurveDetail::ConstantCurve(1.0f))
    , m_MinCurve(MinMaxCurveDetail::ConstantCurve(0.0f))
{
    BuildOptimizedCurves();
}

// The slow path of Evaluate, reached when the polynomial forms cannot be used. A random value of 0
// gives the lower curve and 1 the upper: with 2 and 6 at t, 0.25 gives 3.
float MinMaxCurve::EvaluateKeys(float t, float random01) const
{
    const float v = m_MaxCurve.Evaluate(t) * m_Scalar;
    if (m_State == kMMCCurve)
        return v;
    return random01 * v + (1.0f - random01) * (m_MinCurve.Evaluate(t) * m_Scalar);
}

// Works from the keys rather than the polynomials, so it does not depend on m_IsOptimized.
MinMaxRange MinMaxCurve::GetMinMax() const
{
    MinMaxRange range = { INFINITY, -INFINITY };
    MinMaxCurveDetail::WidenByCurve(range, m_MaxCurve);
    if (MinMaxCurveDetail::UsesMinCurve(m_State))
        MinMaxCurveDetail::WidenByCurve(range, m_MinCurve);
    range.minimum *= m_Scalar;
    range.maximum *= m_Scalar;
    return range;
}

MinMaxRange MinMaxCurve::GetIntegralMinMax() const
{
    return MinMaxCurveDetail::IntegralRange(*this, false);
}

MinMaxRange MinMaxCurve::GetDoubleIntegralMinMax() const
{
    return MinMaxCurveDetail::IntegralRange(*this, true);
}

// This asks about the segmented form, which allows more keys than the two-segment form behind
// IsOptimized. The lower curve counts only when the mode uses it.
bool MinMaxCurve::IsPolynomialCompatible() const
{
    if (MinMaxCurveDetail::UsesMinCurve(m_State))
        return IsSegmentedCompatible(m_MaxCurve) && IsSegmentedCompatible(m_MinCurve);
    return IsSegmentedCompatible(m_MaxCurve);
}

// The scalar is part of the polynomial coefficients, so they would be stale without the rebuild.
void MinMaxCurve::SetScalar(float scalar)
{
    m_Scalar = scalar;
    BuildOptimizedCurves();
}

// The mode decides which curve feeds the lower polynomial, so it needs a rebuild as well.
void MinMaxCurve::SetMinMaxState(int state)
{
    m_State = int16_t(state);
    BuildOptimizedCurves();
}

void MinMaxCurve::SetMaxCurve(const AnimationCurve& curve)
{
    m_MaxCurve = curve;
    m_MaxCurve.InvalidateCache();
    BuildOptimizedCurves();
}

void MinMaxCurve::SetMinCurve(const AnimationCurve& curve)
{
    m_MinCurve = curve;
    m_MinCurve.InvalidateCache();
    BuildOptimizedCurves();
}

// Sets both curves and the mode first, so that one rebuild serves all three. The arguments are not
// compared or swapped.
void MinMaxCurve::SetTwoConstants(float minimum, float maximum)
{
    m_MinCurve = MinMaxCurveDetail::ConstantCurve(minimum);
    m_MaxCurve = MinMaxCurveDetail::ConstantCurve(maximum);
    m_State = kMMCTwoConstants;
    BuildOptimizedCurves();
}

// The flag ends true only if both forms were built. When the upper one fails, the lower polynomial
// keeps its old content, and the false flag keeps Evaluate away from it.
bool MinMaxCurve::BuildOptimizedCurves()
{
    if (!BuildTwoSegmentPolynomial(m_MaxPolynomial, m_MaxCurve, m_Scalar))
    {
        m_IsOptimized = false;
        return false;
    }
    const AnimationCurve& lower = MinMaxCurveDetail::UsesMinCurve(m_State) ? m_MinCurve : m_MaxCurve;
    m_IsOptimized = BuildTwoSegmentPolynomial(m_MinPolynomial, lower, m_Scalar);
    return m_IsOptimized;
}

IntegratedMinMaxCurve::IntegratedMinMaxCurve(const MinMaxCurve& curve, bool useOptimized)
    : m_Optimized(useOptimized && curve.IsOptimized())
{
    // Index 0 is the lower form and 1 the upper, the order Integral and DoubleIntegral blend in.
    // Both integrals start from the plain form, because each integration overwrites its input.
    if (m_Optimized)
    {
        const TwoSegmentPolynomial* forms[2] = { &curve.GetMinPolynomial(), &curve.GetMaxPolynomial() };
        for (int i = 0; i < 2; i++)
        {
            m_Single[i] = *forms[i];
            IntegrateTwoSegment(m_Single[i]);
            m_Double[i] = *forms[i];
            DoubleIntegrateTwoSegment(m_Double[i]);
        }
        return;
    }
    const AnimationCurve* sources[2] = { MinMaxCurveDetail::UsesMinCurve(curve.GetMinMaxState()) ? &curve.GetMinCurve() : &curve.GetMaxCurve(),
                                         &curve.GetMaxCurve() };
    for (int i = 0; i < 2; i++)
    {
        // A curve of more than eight segments has no form: its integrals stay 0.
        if (!BuildSegmentedPolynomial(m_SegmentedSingle[i], *sources[i], curve.GetScalar()))
            BuildSegmentedPolynomial(m_SegmentedSingle[i], AnimationCurve(), 0.0f);
        // Must be copied before the next line integrates the single form in place.
        m_SegmentedDouble[i] = m_SegmentedSingle[i];
        IntegrateSegmented(m_SegmentedSingle[i]);
        DoubleIntegrateSegmented(m_SegmentedDouble[i]);
    }
}

// For constants 2 and 4 at t = 0.5 the integrals are 1 and 2, so r = 0.25 gives 1.25.
float IntegratedMinMaxCurve::Integral(float t, float r) const
{
    if (m_Optimized)
        return LerpRandom(EvaluateTwoSegmentIntegral(m_Single[0], t), EvaluateTwoSegmentIntegral(m_Single[1], t), r);
    return LerpRandom(EvaluateSegmentedIntegral(m_SegmentedSingle[0], t), EvaluateSegmentedIntegral(m_SegmentedSingle[1], t), r);
}

float IntegratedMinMaxCurve::DoubleIntegral(float t, float r) const
{
    if (m_Optimized)
        return LerpRandom(EvaluateTwoSegmentDoubleIntegral(m_Double[0], t), EvaluateTwoSegmentDoubleIntegral(m_Double[1], t), r);
    return LerpRandom(EvaluateSegmentedDoubleIntegral(m_SegmentedDouble[0], t), EvaluateSegmentedDoubleIntegral(m_SegmentedDouble[1], t), r);
}

// A mode value without its own case gives maxColor, as the plain colour mode does.
ColorRGBA32 MinMaxGradient::Evaluate(float t, uint32_t randomByte) const
{
    switch (minMaxState)
    {
        case kMMGGradient:
            return maxGradient.EvaluatePacked(t);
        case kMMGRandomBetweenTwoColors:
            return BlendColorsPacked(minColor, maxColor, randomByte);
        case kMMGRandomBetweenTwoGradients:
            return BlendColorsPacked(minGradient.EvaluatePacked(t), maxGradient.EvaluatePacked(t), randomByte);
        default:
            return maxColor;
    }
}

// The prepared gradients must come from InitializeOptimized on the present keys and mode; later
// changes to the gradients do not reach them.
ColorRGBA32 MinMaxGradient::Evaluate(const OptimizedMinMaxGradient& optimized, float t, uint32_t randomByte) const
{
    switch (minMaxState)
    {
        case kMMGGradient:
            return EvaluateOptimizedGradient(optimized.maxGradient, t);
        case kMMGRandomBetweenTwoColors:
            return BlendColorsPacked(minColor, maxColor, randomByte);
        case kMMGRandomBetweenTwoGradients:
            return BlendColorsPacked(EvaluateOptimizedGradient(optimized.minGradient, t), EvaluateOptimizedGradient(optimized.maxGradient, t),
                                     randomByte);
        default:
            return maxColor;
    }
}

void MinMaxGradient::InitializeOptimized(OptimizedMinMaxGradient& out) const
{
    maxGradient.InitializeOptimizedPacked(out.maxGradient);
    // The lower gradient is prepared when the mode blends two. Otherwise it is a copy of the upper
    // one, so out is completely filled, but switching to two gradients later calls for a new
    // preparation.
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        minGradient.InitializeOptimizedPacked(out.minGradient);
    else
        out.minGradient = out.maxGradient;
}
