// The per-particle loops of the modules, specialised outside the loop for the modes of their
// curves, so that no mode test remains per particle: every curve a constant (no random value
// needed), every one two constants, every one two polynomial forms, every one a single
// polynomial form, or the general evaluation. Each specialised evaluator gives exactly what
// MinMaxCurve::Evaluate gives.
#pragma once

#include "Runtime/Particles/MinMaxCurve.h"

// A kind describes a whole set of curves, so a single curve of another mode sends the set to the
// general loop.
enum ParticleCurveLoop
{
    kCurveLoopScalar,
    kCurveLoopTwoConstants,
    kCurveLoopPolynomialRandom,
    kCurveLoopPolynomial,
    kCurveLoopGeneral
};

// Each flag starts true and survives only if all the curves fit its kind. One constant and one
// two-constants curve clear both flags and give the general loop. With a count of 0 nothing is
// cleared and the result is the scalar loop.
inline ParticleCurveLoop ChooseCurveLoop(const MinMaxCurve* const* curves, int count)
{
    bool scalar = true, constants = true, polynomialRandom = true, polynomial = true;
    for (int i = 0; i < count; i++)
    {
        const int state = curves[i]->GetMinMaxState();
        const bool optimized = curves[i]->IsOptimized();
        scalar = scalar && state == kMMCScalar;
        constants = constants && state == kMMCTwoConstants;
        // The polynomial kinds also need IsOptimized, because their evaluators read the polynomial
        // forms directly; other curves go through Evaluate.
        polynomialRandom = polynomialRandom && optimized && state == kMMCTwoCurves;
        polynomial = polynomial && optimized && state == kMMCCurve;
    }
    if (scalar)
        return kCurveLoopScalar;
    if (constants)
        return kCurveLoopTwoConstants;
    if (polynomialRandom)
        return kCurveLoopPolynomialRandom;
    if (polynomial)
        return kCurveLoopPolynomial;
    return kCurveLoopGeneral;
}

struct ScalarCurveEvaluator
{
    enum
    {
        // A compile-time constant of the evaluator's type, so a loop body can leave out the random
        // value without a test per particle.
        kNeedsRandom = 0
    };
    explicit ScalarCurveEvaluator(const MinMaxCurve& curve)
        : value(curve.GetScalar()) {}
    float operator()(float, float) const { return value; }
    float value;
};

struct TwoConstantsCurveEvaluator
{
    enum
    {
        kNeedsRandom = 1
    };
    explicit TwoConstantsCurveEvaluator(const MinMaxCurve& curve)
        : minimum(curve.GetScaledConstant(false))
        , maximum(curve.GetScaledConstant(true)) {}
    float operator()(float, float r) const { return LerpRandom(minimum, maximum, r); }
    float minimum, maximum;
};

struct PolynomialRandomCurveEvaluator
{
    enum
    {
        kNeedsRandom = 1
    };
    explicit PolynomialRandomCurveEvaluator(const MinMaxCurve& curve)
        : minimum(curve.GetMinPolynomial())
        , maximum(curve.GetMaxPolynomial()) {}
    // Both curves are evaluated at the same t before r blends them, so one r keeps a particle at
    // the same relative place between them over its life.
    float operator()(float t, float r) const { return LerpRandom(EvaluatePolynomialAt(minimum, t), EvaluatePolynomialAt(maximum, t), r); }
    TwoSegmentPolynomial minimum, maximum;
};

struct PolynomialCurveEvaluator
{
    enum
    {
        kNeedsRandom = 0
    };
    // A single curve is held in the maximum slot, so the minimum is not read.
    explicit PolynomialCurveEvaluator(const MinMaxCurve& curve)
        : maximum(curve.GetMaxPolynomial()) {}
    float operator()(float t, float) const { return EvaluatePolynomialAt(maximum, t); }
    TwoSegmentPolynomial maximum;
};

// Keeps a pointer where the other evaluators copy values, so the curve must outlive it. It asks
// for a random value because the set may hold a curve that needs one.
struct GeneralCurveEvaluator
{
    enum
    {
        kNeedsRandom = 1
    };
    explicit GeneralCurveEvaluator(const MinMaxCurve& curve)
        : curve(&curve) {}
    float operator()(float t, float r) const { return curve->Evaluate(t, r); }
    const MinMaxCurve* curve;
};

// body(evaluator) with the evaluator of the curve's loop kind.
template<class Body>
void WithCurveEvaluator(ParticleCurveLoop loop, const MinMaxCurve& curve, Body&& body)
{
    // The kind must come from ChooseCurveLoop for this very curve, since the evaluators do not
    // test the mode again. A stale scalar kind would read GetScalar from a curve that varies over
    // time.
    switch (loop)
    {
        case kCurveLoopScalar:
            body(ScalarCurveEvaluator(curve));
            break;
        case kCurveLoopTwoConstants:
            body(TwoConstantsCurveEvaluator(curve));
            break;
        case kCurveLoopPolynomialRandom:
            body(PolynomialRandomCurveEvaluator(curve));
            break;
        case kCurveLoopPolynomial:
            body(PolynomialCurveEvaluator(curve));
            break;
        // Also takes unknown values, because Evaluate handles whatever mode the curve has.
        default:
            body(GeneralCurveEvaluator(curve));
            break;
    }
}

// body(ex, ey, ez): three evaluators of one kind.
template<class Body>
void WithCurveEvaluators(ParticleCurveLoop loop, const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, Body&& body)
{
    // The kind must be chosen from x, y and z together. The body is compiled once for each
    // evaluator type, so it has to accept them all, for example as a generic lambda.
    switch (loop)
    {
        case kCurveLoopScalar:
            body(ScalarCurveEvaluator(x), ScalarCurveEvaluator(y), ScalarCurveEvaluator(z));
            break;
        case kCurveLoopTwoConstants:
            body(TwoConstantsCurveEvaluator(x), TwoConstantsCurveEvaluator(y), TwoConstantsCurveEvaluator(z));
            break;
        case kCurveLoopPolynomialRandom:
            body(PolynomialRandomCurveEvaluator(x), PolynomialRandomCurveEvaluator(y), PolynomialRandomCurveEvaluator(z));
            break;
        case kCurveLoopPolynomial:
            body(PolynomialCurveEvaluator(x), PolynomialCurveEvaluator(y), PolynomialCurveEvaluator(z));
            break;
        default:
            body(GeneralCurveEvaluator(x), GeneralCurveEvaluator(y), GeneralCurveEvaluator(z));
            break;
    }
}
