// Test helper: the player renders in linear space (its settings ask for it and the device reads
// and writes sRGB) while the scope lives.
#pragma once

#include "Runtime/Core/Math/ColorSpace.h"

class LinearColorSpaceScope
{
public:
    LinearColorSpaceScope()
    {
        SetPlayerColorSpaceQuery([] { return (int)kLinearColorSpace; });
        SetSRGBReadWriteQuery([] { return true; });
    }
    ~LinearColorSpaceScope()
    {
        SetPlayerColorSpaceQuery(nullptr);
        SetSRGBReadWriteQuery(nullptr);
    }
    LinearColorSpaceScope(const LinearColorSpaceScope&) = delete;
    LinearColorSpaceScope& operator=(const LinearColorSpaceScope&) = delete;
};
