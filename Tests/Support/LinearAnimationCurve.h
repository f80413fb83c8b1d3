// Test helper: an animation curve through the given (time, value) points whose keys carry the
// slopes of the straight lines between them, so the curve is piecewise linear.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>
#include "Runtime/Core/Math/AnimationCurve.h"

inline AnimationCurve LinearCurve(std::initializer_list<std::pair<float, float>> points)
{
    AnimationCurve curve;
    std::vector<std::pair<float, float>> p(points);
    for (size_t i = 0; i < p.size(); i++)
    {
        Keyframe key(p[i].first, p[i].second);
        if (i + 1 < p.size())
            key.outSlope = (p[i + 1].second - p[i].second) / (p[i + 1].first - p[i].first);
        if (i > 0)
            key.inSlope = (p[i].second - p[i - 1].second) / (p[i].first - p[i - 1].first);
        curve.GetKeys().push_back(key);
    }
    curve.InvalidateCache();
    return curve;
}
