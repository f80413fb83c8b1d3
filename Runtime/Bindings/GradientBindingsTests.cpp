#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

namespace
{
    class GradientBindingsTest : public ScriptBehaviourTest
    {
    protected:
        static std::vector<float> Floats(MonoObject* array)
        {
            EXPECT_NE(nullptr, array);
            std::vector<float> values;
            const uintptr_t count = array != nullptr ? GetScriptingArrayLength((MonoArray*)array) : 0;
            for (uintptr_t i = 0; i < count; i++)
                values.push_back(*reinterpret_cast<float*>(ScriptingArrayElementAddressSized((MonoArray*)array, sizeof(float), i)));
            return values;
        }
        static std::string Evaluated(float a, float b)
        {
            void* arguments[2] = { &a, &b };
            return ToText(CallTestStatic("GradientCalls", "EvaluatedAt", arguments, 2));
        }
        static std::string KeysAfter(const char* setter, int colors, int alphas)
        {
            void* arguments[3] = { CreateScriptingStringFromCString(setter), &colors, &alphas };
            return ToText(CallTestStatic("GradientCalls", "KeysAfter", arguments, 3));
        }
    };
}

TEST_F(GradientBindingsTest, ANewGradientHasTwoWhiteKeysOfEachKindAtBothEnds)
{
    EXPECT_EQ((std::vector<float>{ 1, 1, 1, 1, 0, 1, 1, 1, 1, 1 }), Floats(CallTestStatic("GradientCalls", "NewColorKeys")));
    EXPECT_EQ((std::vector<float>{ 1, 0, 1, 1 }), Floats(CallTestStatic("GradientCalls", "NewAlphaKeys")));
}

TEST_F(GradientBindingsTest, EvaluationClampsTheTimeAndReadsNaNAsTheStart)
{
    const std::string start = Evaluated(0.0f, 1.0f);
    ASSERT_EQ("RGBA(0.000, 0.000, 0.000, 1.000)|RGBA(1.000, 1.000, 1.000, 1.000)", start);
    EXPECT_EQ(start, Evaluated(-2.0f, 5.0f));
    EXPECT_EQ(start, Evaluated(std::numeric_limits<float>::quiet_NaN(), 1.0f));
    EXPECT_EQ("RGBA(0.498, 0.498, 0.498, 1.000)|RGBA(1.000, 1.000, 1.000, 1.000)", Evaluated(0.5f, std::numeric_limits<float>::infinity()))
        << "half way in the gradient's own byte arithmetic";
}

TEST_F(GradientBindingsTest, AKeyIsStoredAsBytesAndSixteenBitTimes)
{
    float grey = 0.5f, time = 0.5f;
    void* arguments[2] = { &grey, &time };
    const std::vector<float> keys = Floats(CallTestStatic("GradientCalls", "ColorKeyRead", arguments, 2));
    ASSERT_EQ(10u, keys.size());
    EXPECT_EQ(128.0f / 255.0f, keys[0]);
    EXPECT_EQ(1.0f, keys[3]) << "colour keys read alpha 1";
    EXPECT_EQ(32768.0f / 65535.0f, keys[4]);
}

TEST_F(GradientBindingsTest, RefusedKeyArraysAreLoggedAndChangeNeither)
{
    struct Case
    {
        const char* setter;
        int colors;
        int alphas;
        const char* error; // nullptr: accepted
        const char* after;
    };
    // The ramp holds 2 colour keys (first black) and 2 alpha keys (first 1).
    const Case cases[] = {
        { "alphas", -1, 9, "Max number of alpha keys is 8 (given 9)", "2|2|0|1" },
        { "colors", 9, -1, "Max number of color keys is 8 (given 9)", "2|2|0|1" },
        { "colors", -1, -1, "SetKeys: Invalid input ColorKey array", "2|2|0|1" },
        { "alphas", -1, -1, "SetKeys: Invalid input AlphaKey array", "2|2|0|1" },
        { "both", 3, -1, "SetKeys: Invalid input AlphaKey array", "2|2|0|1" },
        { "both", -1, 3, "SetKeys: Invalid input ColorKey array", "2|2|0|1" },
        { "both", 3, 9, "Max number of alpha keys is 8 (given 9)", "2|2|0|1" },
        { "both", 8, 3, nullptr, "8|3|0.2509804|0.5019608" },
        { "colors", 8, -1, nullptr, "8|2|0.2509804|1" },
        { "alphas", -1, 0, nullptr, "2|2|0|1" },
    };
    for (const Case& c : cases)
    {
        FullLogRecorder log;
        EXPECT_EQ(c.after, KeysAfter(c.setter, c.colors, c.alphas)) << c.setter << " " << c.colors << " " << c.alphas;
        EXPECT_EQ(c.error != nullptr ? std::vector<std::string>{ c.error } : std::vector<std::string>{}, log.Texts(kLogModeError))
            << c.setter << " " << c.colors << " " << c.alphas;
    }
}

TEST_F(GradientBindingsTest, WithoutItsNativeValueEveryCallRaisesGetRef)
{
    const std::string raised = "NullReferenceException GetRef; ";
    std::string expected;
    for (int i = 0; i < 6; i++)
        expected += raised;
    EXPECT_EQ(expected, ToText(CallTestStatic("GradientCalls", "CallsWithoutNativeValue")));
}
