// The internal calls of "RivizAdudiv.Mathf".
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Utilities/PerlinNoise.h"

namespace
{
    // Offset and divisor bring the raw noise roughly into 0..1.
    const float kMathfNoiseOffset = 0.69f;
    const float kMathfNoiseDivisor = 1.483f;

    float Mathf_PerlinNoise(float x, float y)
    {
        return (PerlinNoise(x, y) + kMathfNoiseOffset) / kMathfNoiseDivisor;
    }

    const ScriptingInternalCall kMathfBindings[] = {
        { "RivizAdudiv.Mathf::PerlinNoise", &Mathf_PerlinNoise },
    };
}

void RegisterMathfBindings()
{
    RegisterScriptingInternalCalls(kMathfBindings);
}
