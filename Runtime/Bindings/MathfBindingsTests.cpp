#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Utilities/PerlinNoise.h"

namespace
{
    class MathfBindingsTest : public ScriptBehaviourTest
    {
    protected:
        static float Noise(float x, float y)
        {
            void* arguments[] = { &x, &y };
            MonoObject* boxed = CallTestStatic("UtilityCalls", "Noise", arguments, 2);
            return boxed != nullptr ? *static_cast<float*>(mono_object_unbox(boxed)) : std::numeric_limits<float>::quiet_NaN();
        }
    };
}

TEST_F(MathfBindingsTest, PerlinNoiseIsTheRawNoiseShiftedAndScaled)
{
    const float points[][2] = { { 3.0f, 7.0f }, { 0.5f, 0.5f }, { 12.25f, 3.75f }, { -40.1f, 17.9f } };
    for (const auto& p : points)
        EXPECT_FLOAT_EQ((PerlinNoise(p[0], p[1]) + 0.69f) / 1.483f, Noise(p[0], p[1])) << p[0] << ", " << p[1];
    EXPECT_FLOAT_EQ(0.69f / 1.483f, Noise(3.0f, 7.0f)) << "0 at lattice points";
    EXPECT_TRUE(std::isfinite(Noise(std::numeric_limits<float>::quiet_NaN(), 2.0f)));
    EXPECT_TRUE(std::isfinite(Noise(1e30f, 2.5f)));
}
