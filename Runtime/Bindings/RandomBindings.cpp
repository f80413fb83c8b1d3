// The internal calls of "RivizAdudiv.Random". Every draw is one step of the shared generator
// made a unit value u in [0, 1]; each call takes exactly the draws below, in that order, so a
// seed fixes every later result. All arithmetic is in float.
#include "Runtime/Bindings/RandomBindings.h"
#include <cmath>
#include <ctime>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/XorShiftRandom.h"

namespace
{
    // Seeded from the clock when the program's static objects are set up, so results differ
    // between runs until a script sets a seed. The clock counts whole seconds, so two starts
    // within the same second get the same seed.
    XorShiftRandom gRandom(static_cast<uint32_t>(time(nullptr)));

    const float kTwoPi = 6.2831855f;
    const float kOneThird = 1.0f / 3.0f;
    const float kShortestRotation = 0.00001f;

    float Draw()
    {
        return gRandom.NextFloat01();
    }

    // u = 0 gives max, u = 1 gives min.
    float Between(float min, float max, float u)
    {
        // With min 2, max 10 and u = 0.25 this is 0.5 + 7.5 = 8. As u can reach both ends, both
        // limits can be returned, and min may be the larger.
        return min * u + max * (1.0f - u);
    }

    // -1..1 from one draw.
    float SignedDraw()
    {
        const float u = Draw();
        // Falls as u rises: u = 0 gives 1, 0.25 gives 0.5 and 1 gives -1.
        return (1.0f - u) - u;
    }

    float AngleDraw()
    {
        return kTwoPi * (1.0f - Draw());
    }

    // Negating all four components leaves the rotation as it was, so this only settles which of
    // the two signs is returned.
    Quaternionf WithPositiveW(Quaternionf q)
    {
        if (q.w < 0.0f)
            q.Set(-q.x, -q.y, -q.z, -q.w);
        return q;
    }

    // The seed last set is not stored here; the value is read from the generator at the time of
    // the call.
    int32_t Random_get_seed()
    {
        return static_cast<int32_t>(gRandom.x);
    }

    void Random_set_seed(int32_t seed)
    {
        gRandom.SetSeed(static_cast<uint32_t>(seed));
    }

    float Random_get_value()
    {
        return Draw();
    }

    float Random_Range(float min, float max)
    {
        return Between(min, max, Draw());
    }

    // Unsigned throughout, so the widest range (-2147483648, 2147483647) neither overflows nor
    // loses its top half.
    int32_t Random_RandomRangeInt(int32_t min, int32_t max)
    {
        // The limits are compared as signed but subtracted as unsigned. For (-5, 5) the difference
        // wraps to 10, and a remainder of 7 added to low wraps round to 2.
        const uint32_t low = static_cast<uint32_t>(min);
        const uint32_t high = static_cast<uint32_t>(max);
        if (min < max)
            return static_cast<int32_t>(low + gRandom.Next() % (high - low));
        // With the limits reversed it counts down from min, and max is again left out: (5, 1)
        // gives 5, 4, 3 or 2.
        if (min > max)
            return static_cast<int32_t>(low - gRandom.Next() % (low - high));
        // Equal limits return without a draw, which avoids a remainder by zero and leaves the
        // sequence where it was.
        return min;
    }

    Vector3f Random_get_insideUnitSphere()
    {
        // Each draw gets its own statement, because C++ does not fix the order in which function
        // arguments are evaluated.
        const float z = SignedDraw();
        const float angle = AngleDraw();
        // Volume grows with the cube of the radius, so the cube root spreads points evenly instead
        // of crowding them at the centre: a draw of 0.125 gives radius 0.5.
        const float radius = std::pow(Draw(), kOneThird);
        const float s = std::sqrt(1.0f - z * z);
        return Vector3f(radius * s * std::cos(angle), radius * s * std::sin(angle), radius * z);
    }

    Vector3f Random_get_onUnitSphere()
    {
        // Equal steps in z cut bands of equal area from a sphere, so an even z and an even angle
        // cover the surface evenly.
        const float z = SignedDraw();
        const float angle = AngleDraw();
        const float s = std::sqrt(1.0f - z * z);
        return Vector3f(s * std::cos(angle), s * std::sin(angle), z);
    }

    void Random_GetRandomUnitCircle(Vector2f* output)
    {
        const float angle = AngleDraw();
        // Fills the disc, not just its rim. Area grows with the square of the radius, so the root
        // keeps the spread even: a draw of 0.75 gives radius 0.5.
        const float radius = std::sqrt(1.0f - Draw());
        *output = Vector2f(radius * std::cos(angle), radius * std::sin(angle));
    }

    // Normalises a point drawn from a four-dimensional cube, which favours directions towards the
    // corners; Random_get_rotationUniform spreads evenly.
    Quaternionf Random_get_rotation()
    {
        const float x = SignedDraw();
        const float y = SignedDraw();
        const float z = SignedDraw();
        const float w = SignedDraw();
        const float length = std::sqrt(x * x + y * y + z * z + w * w);
        // All four draws near 0.5 give almost no length to divide by, so identity is returned
        // instead.
        if (length < kShortestRotation)
            return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        return WithPositiveW(Quaternionf(x / length, y / length, z / length, w / length));
    }

    Quaternionf Random_get_rotationUniform()
    {
        const float v = 1.0f - Draw();
        const float first = AngleDraw();
        const float second = AngleDraw();
        // The squares of a and b add up to 1, so the result has unit length without being
        // normalised: v = 0.36 gives a = 0.8 and b = 0.6.
        const float a = std::sqrt(1.0f - v);
        const float b = std::sqrt(v);
        return WithPositiveW(Quaternionf(a * std::sin(first), a * std::cos(first), b * std::sin(second), b * std::cos(second)));
    }

    // Plain arithmetic on the generator: entered raw.
    const ScriptingInternalCall kRandomBindings[] = {
        { "RivizAdudiv.Random::get_seed", &Random_get_seed, kScriptingCallRaw },
        { "RivizAdudiv.Random::set_seed", &Random_set_seed, kScriptingCallRaw },
        { "RivizAdudiv.Random::get_value", &Random_get_value, kScriptingCallRaw },
        { "RivizAdudiv.Random::Range", &Random_Range, kScriptingCallRaw },
        { "RivizAdudiv.Random::RandomRangeInt", &Random_RandomRangeInt, kScriptingCallRaw },
        { "RivizAdudiv.Random::INTERNAL_get_insideUnitSphere", ScriptingResultOut<&Random_get_insideUnitSphere>, kScriptingCallRaw },
        { "RivizAdudiv.Random::INTERNAL_get_onUnitSphere", ScriptingResultOut<&Random_get_onUnitSphere>, kScriptingCallRaw },
        { "RivizAdudiv.Random::GetRandomUnitCircle", &Random_GetRandomUnitCircle, kScriptingCallRaw },
        { "RivizAdudiv.Random::INTERNAL_get_rotation", ScriptingResultOut<&Random_get_rotation>, kScriptingCallRaw },
        { "RivizAdudiv.Random::INTERNAL_get_rotationUniform", ScriptingResultOut<&Random_get_rotationUniform>, kScriptingCallRaw },
    };
}

// Hands out the generator itself, so native draws through it advance the sequence that scripts
// see, and reseeding it affects both.
XorShiftRandom& GetScriptingRandom()
{
    return gRandom;
}

void RegisterRandomBindings()
{
    RegisterScriptingInternalCalls(kRandomBindings);
}
