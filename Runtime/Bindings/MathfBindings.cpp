// The internal calls of "RivizAdudiv.Mathf"; raw, see Vector3Bindings.cpp.
#include <cstdint>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Utilities/PerlinNoise.h"

namespace
{
    // Offset and divisor bring the raw noise roughly into 0..1.
    const float kMathfNoiseOffset = 0.69f;
    const float kMathfNoiseDivisor = 1.483f;

    // The smallest power of two not below the value, in unsigned arithmetic: 0 for 0, and for
    // values above 2^31.
    uint32_t PowerOfTwoNotBelow(uint32_t value)
    {
        uint32_t n = value - 1;
        n |= n >> 16;
        n |= n >> 8;
        n |= n >> 4;
        n |= n >> 2;
        n |= n >> 1;
        return n + 1;
    }

    // A value half-way between two powers of two goes to the larger.
    int32_t Mathf_ClosestPowerOfTwo(int32_t value)
    {
        const uint32_t v = (uint32_t)value;
        const uint32_t next = PowerOfTwoNotBelow(v);
        const uint32_t previous = next >> 1;
        return (int32_t)(v - previous < next - v ? previous : next);
    }

    int32_t Mathf_NextPowerOfTwo(int32_t value)
    {
        return (int32_t)PowerOfTwoNotBelow((uint32_t)value);
    }

    // 0 counts as a power of two.
    MonoBoolean Mathf_IsPowerOfTwo(int32_t value)
    {
        const uint32_t v = (uint32_t)value;
        return (v & (v - 1)) == 0;
    }

    float Mathf_GammaToLinearSpace(float value)
    {
        return GammaToLinearSpace(value);
    }

    float Mathf_LinearToGammaSpace(float value)
    {
        return LinearToGammaSpace(value);
    }

    float Mathf_PerlinNoise(float x, float y)
    {
        return (PerlinNoise(x, y) + kMathfNoiseOffset) / kMathfNoiseDivisor;
    }

    const ScriptingInternalCall kMathfBindings[] = {
        { "RivizAdudiv.Mathf::ClosestPowerOfTwo", &Mathf_ClosestPowerOfTwo, kScriptingCallRaw },
        { "RivizAdudiv.Mathf::NextPowerOfTwo", &Mathf_NextPowerOfTwo, kScriptingCallRaw },
        { "RivizAdudiv.Mathf::IsPowerOfTwo", &Mathf_IsPowerOfTwo, kScriptingCallRaw },
        { "RivizAdudiv.Mathf::GammaToLinearSpace", &Mathf_GammaToLinearSpace, kScriptingCallRaw },
        { "RivizAdudiv.Mathf::LinearToGammaSpace", &Mathf_LinearToGammaSpace, kScriptingCallRaw },
        { "RivizAdudiv.Mathf::PerlinNoise", &Mathf_PerlinNoise, kScriptingCallRaw },
    };
}

void RegisterMathfBindings()
{
    RegisterScriptingInternalCalls(kMathfBindings);
}
