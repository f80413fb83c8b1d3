// Test helper: a vector compared component by component within a tolerance.
#pragma once

#include <gtest/gtest.h>
#include "Runtime/Core/Math/Vector3f.h"

inline void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, const char* what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}
