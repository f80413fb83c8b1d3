// Helpers the Transform files share. Private to Runtime/Objects.
#pragma once

#include <cmath>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/Transform.h"

namespace TransformInternal
{
    // Smaller scales divide to 0.
    const float kZeroScaleEpsilon = 1e-5f;

    // The absolute value keeps small negative scales from giving huge inverses too. The limit
    // itself also yields 0.
    inline float InverseOrZero(float scale)
    {
        return std::fabs(scale) <= kZeroScaleEpsilon ? 0.0f : 1.0f / scale;
    }

    // Axes are handled apart: (2, 0, 4) gives (0.5, 0, 0.25).
    inline Vector3f InverseScale(const Vector3f& scale)
    {
        return Vector3f(InverseOrZero(scale.x), InverseOrZero(scale.y), InverseOrZero(scale.z));
    }

    // Without a context object the error is logged with instance ID 0.
    inline void LogTransformError(const char* message, const Object* context)
    {
        ErrorStringObject(message, context != nullptr ? context->GetInstanceID() : 0);
    }
}
