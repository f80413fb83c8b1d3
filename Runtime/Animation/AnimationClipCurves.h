// The curve records a clip keeps its animation in: transform rotations, positions and scales,
// float properties and object references. Each carries the binding hash of its target once
// the binding code has computed it (0 until then).
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

struct QuaternionCurve
{
    core::string path;
    AnimationCurveQuat curve;
    uint32_t hash = 0;

    // Component 0..3 (x, y, z, w) of the curve from a float curve.
    static void SetComponentCurve(const AnimationCurve& source, int component, AnimationCurveQuat& destination);
};

struct Vector3Curve
{
    core::string path;
    AnimationCurveVec3 curve;
    uint32_t hash = 0;

    // Component 0..2 of the curve from a float curve.
    static void SetComponentCurve(const AnimationCurve& source, int component, AnimationCurveVec3& destination);
};

struct FloatCurve
{
    core::string path;
    core::string attribute;
    int32_t classID = 0;
    // The script asset's instance ID; 0 for engine components.
    int32_t script = 0;
    AnimationCurve curve;
    uint32_t hash = 0;
};

struct PPtrKeyframe
{
    float time = 0.0f;
    int32_t value = 0;
};

struct PPtrCurve
{
    core::string path;
    core::string attribute;
    int32_t classID = 0;
    int32_t script = 0;
    dynamic_array<PPtrKeyframe> curve;
};

template<class T>
using AnimationRecordArray = std::vector<T, stl_allocator<T, kMemAnimation>>;

using QuaternionCurves = AnimationRecordArray<QuaternionCurve>;
using Vector3Curves = AnimationRecordArray<Vector3Curve>;
using FloatCurves = AnimationRecordArray<FloatCurve>;
using PPtrCurves = AnimationRecordArray<PPtrCurve>;
