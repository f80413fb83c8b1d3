// Piecewise cubic forms of keyframe curves over the normalised time 0..1, built once per curve
// change so that the particle system can evaluate a value's first and second integrals in
// closed form. Single precision throughout, as the curves themselves.
#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"

// ((a x + b) x + c) x + d in the segment's local time x; after integration the same four
// numbers are read one or two degrees higher.
struct PolynomialSegment
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

// Up to three keys: segment 0 on 0 .. split, segment 1 on split .. 1 (local time t - split).
struct TwoSegmentPolynomial
{
    PolynomialSegment segments[2];
    float split = 1.0f;
    // The integral of segment 0 over 0 .. split, filled by double integration.
    float firstSegmentIntegral = 0.0f;
};

// Up to eight segments; segment i starts where segment i - 1 ends (segment 0 at 0).
struct SegmentedPolynomial
{
    enum
    {
        kMaxSegments = 8
    };
    PolynomialSegment segments[kMaxSegments];
    float integralConstants[kMaxSegments] = {};
    float doubleIntegralConstants[kMaxSegments] = {};
    float segmentEnds[kMaxSegments] = {};
    int segmentCount = 1;
};

// Always holds 0.
struct PolynomialRange
{
    float minimum = 0.0f;
    float maximum = 0.0f;
};

void ExtendRange(PolynomialRange& range, float value);

bool IsTwoSegmentCompatible(const AnimationCurve& curve);
// False, building nothing, for curves IsTwoSegmentCompatible refuses.
bool BuildTwoSegmentPolynomial(TwoSegmentPolynomial& out, const AnimationCurve& curve, float scale);
// Makes the curve the constant value over 0 .. 1 and builds it.
void BuildTwoSegmentFromConstant(AnimationCurve& curve, TwoSegmentPolynomial& out, float value);
void IntegrateTwoSegment(TwoSegmentPolynomial& polynomial);
void DoubleIntegrateTwoSegment(TwoSegmentPolynomial& polynomial);
float EvaluateTwoSegmentIntegral(const TwoSegmentPolynomial& polynomial, float t);
float EvaluateTwoSegmentDoubleIntegral(const TwoSegmentPolynomial& polynomial, float t);
void FindTwoSegmentIntegralRange(PolynomialRange& range, const TwoSegmentPolynomial& integrated);
void FindTwoSegmentDoubleIntegralRange(PolynomialRange& range, const TwoSegmentPolynomial& doubleIntegrated);

// Whether the curve needs at most eight segments.
bool IsSegmentedCompatible(const AnimationCurve& curve);
// False, building nothing, for curves that need more than eight segments.
bool BuildSegmentedPolynomial(SegmentedPolynomial& out, const AnimationCurve& curve, float scale);
void IntegrateSegmented(SegmentedPolynomial& polynomial);
void DoubleIntegrateSegmented(SegmentedPolynomial& polynomial);
// 1 past the last segment's end.
float EvaluateSegmentedIntegral(const SegmentedPolynomial& polynomial, float t);
float EvaluateSegmentedDoubleIntegral(const SegmentedPolynomial& polynomial, float t);
void FindSegmentedIntegralRange(PolynomialRange& range, const SegmentedPolynomial& integrated);
void FindSegmentedDoubleIntegralRange(PolynomialRange& range, const SegmentedPolynomial& doubleIntegrated);

// The real roots of c3 x^3 + c2 x^2 + c1 x + c0 (a quadratic when c3 is near 0); returns how
// many of roots were written.
int SolveCubic(float roots[3], double c3, double c2, double c1, double c0);
