// What the math internal calls share.
#pragma once

// Interpolation factors of the clamped forms: 0 below 0, else at most 1 (NaN gives 1).
inline float ClampInterpolationFactor(float t)
{
    return t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f);
}
