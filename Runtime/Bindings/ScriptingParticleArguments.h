// The managed InternalEmitParticleArguments: one legacy emission request, angles in degrees and
// the colour in floats.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"

struct ScriptingEmitParticleArguments
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};
static_assert(sizeof(ScriptingEmitParticleArguments) == 56, "the managed emission request is 56 bytes");
