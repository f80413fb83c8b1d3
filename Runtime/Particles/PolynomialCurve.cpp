/*
 * Turns keyframe curves into piecewise cubics whose first and second integrals are evaluated in
 * closed form. A polynomial is built from a curve, then integrated either once or twice, and after
 * that it may be evaluated or have its range found. Integration rewrites the coefficients in
 * place, so one polynomial serves a single kind of integral, and a caller who needs both copies it
 * before integrating. The two-segment form carries the first segment's result over at evaluation,
 * while the segmented form stores running constants for the start of each segment.
 */
#include "Runtime/Particles/PolynomialCurve.h"
#include <algorithm>
#include <cmath>

namespace PolynomialCurveDetail
{
    // How far the first key may lie from 0 and the last from 1 in the two-segment form: 0.00005
    // passes, 0.1 does not.
    const float kEndTolerance = 1e-4f;
    // Past 1, so that t = 1 falls inside the last segment.
    const float kLastSegmentEnd = 1.01f;
    // Twenty steps of 0.05 run from 0.05 to 1; changing one constant means changing the other.
    const int kDoubleIntegralSamples = 20;
    const float kDoubleIntegralStep = 0.05f;

    // The cubic between key and key + 1, in time counted from the first of them. The key after
    // must exist, so callers stop at count - 2.
    PolynomialSegment CurveSegment(const AnimationCurve& curve, int key)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, key, key + 1, 0.0f);
        PolynomialSegment segment;
        segment.a = cache.coeff[0];
        segment.b = cache.coeff[1];
        segment.c = cache.coeff[2];
        segment.d = cache.coeff[3];
        return segment;
    }

    // The other three coefficients keep their default of 0, so the cubic has the same value at
    // every local time.
    PolynomialSegment Constant(float value)
    {
        PolynomialSegment segment;
        segment.d = value;
        return segment;
    }

    // Integration is linear in the coefficients, so scaling the cubic here scales its later
    // integrals by the same factor.
    void Scale(PolynomialSegment& segment, float scale)
    {
        segment.a *= scale;
        segment.b *= scale;
        segment.c *= scale;
        segment.d *= scale;
    }

    // x (d + x (c + x (b + x a))).
    float IntegralAt(const PolynomialSegment& s, float x)
    {
        return x * (s.d + x * (s.c + x * (s.b + x * s.a)));
    }

    // x^2 (d + x (c + x (b + x a))).
    float DoubleIntegralAt(const PolynomialSegment& s, float x)
    {
        return x * x * (s.d + x * (s.c + x * (s.b + x * s.a)));
    }

    // The integral of an unintegrated segment over its length.
    float SegmentIntegral(const PolynomialSegment& s, float length)
    {
        // Reads the coefficients before Integrate or DoubleIntegrate has divided them. With c = 2,
        // d = 1 and length 0.5 it gives 0.5 * (1 + 0.5 * 1) = 0.75.
        return length * (s.d + length * (s.c / 2.0f + length * (s.b / 3.0f + length * s.a / 4.0f)));
    }

    // Divides each coefficient by its new power, so that IntegralAt gives the antiderivative that
    // is 0 at x = 0. d would be divided by 1 and stays. A second call would divide again.
    void Integrate(PolynomialSegment& s)
    {
        s.a /= 4.0f;
        s.b /= 3.0f;
        s.c /= 2.0f;
    }

    // Integrating x^3 twice gives x^5 / 20, x^2 gives x^4 / 12, x gives x^3 / 6 and 1 gives x^2 /
    // 2. DoubleIntegralAt supplies the powers.
    void DoubleIntegrate(PolynomialSegment& s)
    {
        s.a /= 20.0f;
        s.b /= 12.0f;
        s.c /= 6.0f;
        s.d /= 2.0f;
    }

    float SegmentStart(const SegmentedPolynomial& p, int i)
    {
        return i == 0 ? 0.0f : p.segmentEnds[i - 1];
    }

    // Entry i is the curve's integral from 0 to the start of segment i. It must run while the
    // segments are still unintegrated, because SegmentIntegral divides for itself. The last
    // segment's length is not used, so its end past 1 does no harm here.
    void FillIntegralConstants(SegmentedPolynomial& p)
    {
        p.integralConstants[0] = 0.0f;
        for (int i = 1; i < p.segmentCount; i++)
        {
            const float length = p.segmentEnds[i - 1] - SegmentStart(p, i - 1);
            p.integralConstants[i] = p.integralConstants[i - 1] + SegmentIntegral(p.segments[i - 1], length);
        }
    }

    // Where the derivative of an integrated segment is zero inside start .. end, and the end.
    template<class Evaluate>
    void ExtendBySegment(PolynomialRange& range, const PolynomialSegment& s, float start, float end, Evaluate evaluate)
    {
        float roots[3];
        // The integrated segment is d x + c x^2 + b x^3 + a x^4 with a, b and c already divided,
        // so the factors 4, 3 and 2 restore the original cubic, which is the derivative.
        const int count = SolveCubic(roots, 4.0 * s.a, 3.0 * s.b, 2.0 * s.c, s.d);
        for (int i = 0; i < count; i++)
        {
            // Roots are in local time, while evaluate takes curve time.
            const float t = start + roots[i];
            if (start <= t && t < end)
                ExtendRange(range, evaluate(t));
        }
        // The end needs its own look because an extreme may sit there without a zero derivative.
        // The start needs none: it is the previous segment's end, or time 0, where the integral is
        // 0 and already in the range.
        ExtendRange(range, evaluate(end));
    }

    // Evaluates at 0.05, 0.1 and so on up to 1. An extreme between two samples is not seen, so the
    // range can fall slightly short of the true one.
    template<class Evaluate>
    void ExtendBySamples(PolynomialRange& range, Evaluate evaluate)
    {
        float t = kDoubleIntegralStep;
        for (int i = 0; i < kDoubleIntegralSamples; i++)
        {
            ExtendRange(range, evaluate(t));
            t += kDoubleIntegralStep;
        }
    }
}

// The range can grow but not shrink, which is why one that starts as 0 .. 0 keeps holding 0.
void ExtendRange(PolynomialRange& range, float value)
{
    range.minimum = std::min(range.minimum, value);
    range.maximum = std::max(range.maximum, value);
}

bool IsTwoSegmentCompatible(const AnimationCurve& curve)
{
    // With no key or one key the curve is built as a constant, so the key's time does not matter.
    const int count = curve.GetKeyCount();
    if (count < 2)
        return true;
    if (count > 3)
        return false;
    using PolynomialCurveDetail::kEndTolerance;
    return std::fabs(curve.GetKey(0).time) <= kEndTolerance && std::fabs(curve.GetKey(count - 1).time - 1.0f) <= kEndTolerance;
}

bool BuildTwoSegmentPolynomial(TwoSegmentPolynomial& out, const AnimationCurve& curve, float scale)
{
    using namespace PolynomialCurveDetail;
    if (!IsTwoSegmentCompatible(curve))
        return false;
    // Clears what an earlier build left, since out may be reused; with no keys this zero
    // polynomial is the result.
    out.segments[0] = PolynomialSegment();
    out.segments[1] = PolynomialSegment();
    // With fewer than three keys the split stays at 1, so for t up to 1 the second segment is
    // evaluated at local time 0 and adds nothing.
    out.split = 1.0f;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        out.segments[0] = Constant(scale * curve.GetKey(0).value);
        out.segments[1] = out.segments[0];
        return true;
    }
    out.segments[0] = CurveSegment(curve, 0);
    if (count == 3)
    {
        out.segments[1] = CurveSegment(curve, 1);
        out.split = curve.GetKey(1).time;
    }
    else
        out.segments[1] = out.segments[0];
    // The copy for two keys was made unscaled, so each segment is scaled once. The one-key case
    // has scaled its value already and returned.
    Scale(out.segments[0], scale);
    Scale(out.segments[1], scale);
    return true;
}

void BuildTwoSegmentFromConstant(AnimationCurve& curve, TwoSegmentPolynomial& out, float value)
{
    AnimationCurve::KeyframeContainer& keys = curve.GetKeys();
    keys.clear();
    Keyframe key;
    key.value = value;
    key.time = 0.0f;
    keys.push_back(key);
    key.time = 1.0f;
    keys.push_back(key);
    // The keys were changed directly, so cached data from the old ones must be dropped before the
    // curve is read again.
    curve.InvalidateCache();
    // Keys at exactly 0 and 1 meet the two-segment conditions, so the result need not be checked.
    BuildTwoSegmentPolynomial(out, curve, 1.0f);
}

void IntegrateTwoSegment(TwoSegmentPolynomial& polynomial)
{
    PolynomialCurveDetail::Integrate(polynomial.segments[0]);
    PolynomialCurveDetail::Integrate(polynomial.segments[1]);
}

void DoubleIntegrateTwoSegment(TwoSegmentPolynomial& polynomial)
{
    using namespace PolynomialCurveDetail;
    // Must come before the two calls below, which overwrite the coefficients it reads.
    polynomial.firstSegmentIntegral = SegmentIntegral(polynomial.segments[0], polynomial.split);
    DoubleIntegrate(polynomial.segments[0]);
    DoubleIntegrate(polynomial.segments[1]);
}

float EvaluateTwoSegmentIntegral(const TwoSegmentPolynomial& polynomial, float t)
{
    using namespace PolynomialCurveDetail;
    // u stops at the split and v starts there. With split 0.3, t = 0.35 gives u = 0.3 and v =
    // 0.05; t = 0.2 gives u = 0.2 and v = 0.
    const float u = std::min(polynomial.split, t);
    const float v = std::max(t - polynomial.split, 0.0f);
    return IntegralAt(polynomial.segments[0], u) + IntegralAt(polynomial.segments[1], v);
}

float EvaluateTwoSegmentDoubleIntegral(const TwoSegmentPolynomial& polynomial, float t)
{
    using namespace PolynomialCurveDetail;
    const float u = std::min(polynomial.split, t);
    const float v = std::max(t - polynomial.split, 0.0f);
    // Past the split, the area gathered in segment 0 keeps adding at a constant rate, hence the
    // last term. For a constant 3 split at 0.5, t = 1 gives 0.375 + 0.375 + 1.5 * 0.5 = 1.5.
    return DoubleIntegralAt(polynomial.segments[0], u) + DoubleIntegralAt(polynomial.segments[1], v) + polynomial.firstSegmentIntegral * v;
}

void FindTwoSegmentIntegralRange(PolynomialRange& range, const TwoSegmentPolynomial& integrated)
{
    range = PolynomialRange();
    const auto evaluate = [&integrated](float t) { return EvaluateTwoSegmentIntegral(integrated, t); };
    PolynomialCurveDetail::ExtendBySegment(range, integrated.segments[0], 0.0f, integrated.split, evaluate);
    // With the split at 1 this stretch is empty, no root can lie in it, and it merely evaluates
    // the end at 1 again.
    PolynomialCurveDetail::ExtendBySegment(range, integrated.segments[1], integrated.split, 1.0f, evaluate);
}

// Takes samples because the derivative here is the single integral, a quartic that SolveCubic
// cannot handle.
void FindTwoSegmentDoubleIntegralRange(PolynomialRange& range, const TwoSegmentPolynomial& doubleIntegrated)
{
    range = PolynomialRange();
    PolynomialCurveDetail::ExtendBySamples(range, [&doubleIntegrated](float t) { return EvaluateTwoSegmentDoubleIntegral(doubleIntegrated, t); });
}

bool IsSegmentedCompatible(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return true;
    // One segment between each pair of neighbouring keys, plus a constant one before a first key
    // not at 0 and after a last key not at 1. Seven keys from 0.1 to 0.9 need 6 + 1 + 1 = 8 and
    // fit; eight such keys need 9. BuildSegmentedPolynomial makes the same exact comparisons, so
    // the count agrees with what it writes.
    const int segments = (count - 1) + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(count - 1).time != 1.0f ? 1 : 0);
    return segments <= SegmentedPolynomial::kMaxSegments;
}

bool BuildSegmentedPolynomial(SegmentedPolynomial& out, const AnimationCurve& curve, float scale)
{
    using namespace PolynomialCurveDetail;
    // The segments have fixed room; a longer curve would write past it.
    if (!IsSegmentedCompatible(curve))
        return false;
    out = SegmentedPolynomial();
    out.segmentEnds[0] = kLastSegmentEnd;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        // Scaled here because this path returns before the loop that scales the segments.
        out.segments[0] = Constant(scale * curve.GetKey(0).value);
        return true;
    }
    int segment = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        out.segments[segment] = Constant(curve.GetKey(0).value);
        out.segmentEnds[segment++] = curve.GetKey(0).time;
    }
    for (int key = 0; key + 1 < count; key++)
    {
        out.segments[segment] = CurveSegment(curve, key);
        out.segmentEnds[segment++] = curve.GetKey(key + 1).time;
    }
    if (curve.GetKey(count - 1).time != 1.0f)
        out.segments[segment++] = Constant(curve.GetKey(count - 1).value);
    out.segmentCount = segment;
    // Replaces the last key's time, or fills the end of the trailing constant, which was not set
    // above.
    out.segmentEnds[segment - 1] = kLastSegmentEnd;
    for (int i = 0; i < segment; i++)
        Scale(out.segments[i], scale);
    return true;
}

void IntegrateSegmented(SegmentedPolynomial& polynomial)
{
    // The constants need the original coefficients, so they are filled before the segments are
    // integrated.
    PolynomialCurveDetail::FillIntegralConstants(polynomial);
    for (int i = 0; i < polynomial.segmentCount; i++)
        PolynomialCurveDetail::Integrate(polynomial.segments[i]);
}

void DoubleIntegrateSegmented(SegmentedPolynomial& polynomial)
{
    using namespace PolynomialCurveDetail;
    FillIntegralConstants(polynomial);
    for (int i = 0; i < polynomial.segmentCount; i++)
        DoubleIntegrate(polynomial.segments[i]);
    // This pass runs after the segments are converted, since DoubleIntegralAt expects the divided
    // coefficients. Each entry adds the previous segment's own double integral and the area
    // gathered before it times its length.
    polynomial.doubleIntegralConstants[0] = 0.0f;
    for (int i = 1; i < polynomial.segmentCount; i++)
    {
        const float length = std::max(polynomial.segmentEnds[i - 1] - SegmentStart(polynomial, i - 1), 0.0f);
        polynomial.doubleIntegralConstants[i] = polynomial.doubleIntegralConstants[i - 1] + polynomial.integralConstants[i - 1] * length +
                                                DoubleIntegralAt(polynomial.segments[i - 1], length);
    }
}

float EvaluateSegmentedIntegral(const SegmentedPolynomial& polynomial, float t)
{
    using namespace PolynomialCurveDetail;
    for (int i = 0; i < polynomial.segmentCount; i++)
    {
        // The first segment whose end reaches t is used. At a shared boundary that is the earlier
        // one, and its value there equals the later one's starting constant.
        if (polynomial.segmentEnds[i] >= t)
            return polynomial.integralConstants[i] + IntegralAt(polynomial.segments[i], t - SegmentStart(polynomial, i));
    }
    return 1.0f;
}

float EvaluateSegmentedDoubleIntegral(const SegmentedPolynomial& polynomial, float t)
{
    using namespace PolynomialCurveDetail;
    for (int i = 0; i < polynomial.segmentCount; i++)
    {
        if (polynomial.segmentEnds[i] >= t)
        {
            const float x = t - SegmentStart(polynomial, i);
            return polynomial.doubleIntegralConstants[i] + x * polynomial.integralConstants[i] + DoubleIntegralAt(polynomial.segments[i], x);
        }
    }
    return 1.0f;
}

void FindSegmentedIntegralRange(PolynomialRange& range, const SegmentedPolynomial& integrated)
{
    range = PolynomialRange();
    const auto evaluate = [&integrated](float t) { return EvaluateSegmentedIntegral(integrated, t); };
    // The last segment reaches past 1 only so that evaluation at 1 falls inside it; values
    // beyond 1 are no part of the curve's range.
    for (int i = 0; i < integrated.segmentCount; i++)
        PolynomialCurveDetail::ExtendBySegment(range, integrated.segments[i], PolynomialCurveDetail::SegmentStart(integrated, i),
                                               std::min(integrated.segmentEnds[i], 1.0f), evaluate);
}

void FindSegmentedDoubleIntegralRange(PolynomialRange& range, const SegmentedPolynomial& doubleIntegrated)
{
    range = PolynomialRange();
    PolynomialCurveDetail::ExtendBySamples(range, [&doubleIntegrated](float t) { return EvaluateSegmentedDoubleIntegral(doubleIntegrated, t); });
}

int SolveCubic(float roots[3], double c3, double c2, double c1, double c0)
{
    if (std::fabs(c3) >= 1e-4)
    {
        // Substituting x = y - f removes the square term and leaves y^3 + 3 g y + 2 e = 0. D >= 0
        // means one real root or repeated ones, D < 0 three different ones.
        const double f = c2 / (3.0 * c3);
        const double g = c1 / (3.0 * c3) - f * f;
        const double e = c0 / (2.0 * c3) + f * f * f - (c1 / c3) * f / 2.0;
        const double D = g * g * g + e * e;
        double root0;
        if (D >= 0.0)
        {
            const double w = std::cbrt(std::sqrt(D) - e);
            // A triple root gives w = 0, where the quotient has no value.
            root0 = w != 0.0 ? w - f - g / w : -f;
        }
        else
        {
            // D < 0 forces g < 0, so the square root is real and h is not 0. For roots 1, 2, 3, f
            // = -2, g = -1/3 and e = 0; the cosine term below gives 1, and subtracting f gives
            // root0 = 3.
            const double h = std::sqrt(-g * g * g);
            const double h3 = std::cbrt(h);
            // Rounding can carry the cosine's argument just past +-1.
            const double cosine = std::max(-1.0, std::min(1.0, -e / h));
            root0 = (h3 - g / h3) * std::cos(std::acos(cosine) / 3.0) - f;
        }
        roots[0] = (float)root0;
        // The quadratic left after dividing by (x - root0).
        const float r = roots[0];
        const float m = (float)c3;
        const float p = r * (float)c3 + (float)c2;
        const float q = r * (float)c2 + (float)c1 + r * r * (float)c3;
        if (std::fabs(m) < 1e-5f)
        {
            if (std::fabs(p) > 1e-5f)
            {
                roots[1] = -q / p;
                return 2;
            }
            return 1;
        }
        // For the same example p = -3 and q = 2, so disc = 1 and the remaining roots are 2 and 1.
        // A disc of 0 writes the same root twice and still returns 3.
        const float disc = p * p - 4.0f * m * q;
        if (disc < 0.0f)
            return 1;
        const float root = std::sqrt(disc);
        roots[1] = (root - p) / (2.0f * m);
        roots[2] = (-p - root) / (2.0f * m);
        return 3;
    }
    const float a = (float)c2;
    const float b = (float)c1;
    const float c = (float)c0;
    if (std::fabs(a) < 1e-5f)
    {
        if (std::fabs(b) > 1e-5f)
        {
            roots[0] = -c / b;
            return 1;
        }
        // A constant yields no roots, even when it is 0 everywhere.
        return 0;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    roots[0] = (root - b) / (2.0f * a);
    roots[1] = (-b - root) / (2.0f * a);
    return 2;
}
