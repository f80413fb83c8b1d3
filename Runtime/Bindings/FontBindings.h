// The managed CharacterInfo as the font calls copy it: 52 bytes, without the frame stamp of the
// native record.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Rectf.h"

struct ManagedCharacterInfo
{
    int index;
    Rectf uv;
    Rectf vert;
    float width;
    int size;
    int style;
    uint8_t flipped;
};
