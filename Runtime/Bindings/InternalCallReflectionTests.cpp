#include <gtest/gtest.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

namespace
{
    // In a process of its own: the runtime keeps, for the whole process, what it builds to invoke
    // a method of one shape, so an earlier case's invoke could hide what this one looks for.
    class InternalCallReflectionOwnProcess : public ScriptBehaviourTest
    {
    };

    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
}

// Behaviour code may reach an internal call through reflection as well as by calling it: both
// must hand it the same arguments and take back the same value, whatever its result's size.
TEST_F(InternalCallReflectionOwnProcess, ValuesCrossTheSameThroughMethodInfoInvokeAndDynamicInvokeAsThroughACall)
{
    const std::vector<std::string> lines = Lines(ToText(CallTestStatic("ReflectedCalls", "Compare")));
    ASSERT_FALSE(lines.empty());
    const std::string summary = lines.back();
    for (size_t i = 0; i + 1 < lines.size(); i++)
        ADD_FAILURE() << lines[i];

    int compared = 0;
    ASSERT_EQ(1, std::sscanf(summary.c_str(), "compared %d calls", &compared)) << summary;
    // About eighty calls of the chosen classes hand back or take a value.
    EXPECT_GE(compared, 70) << summary;
    // Results and out values of each size that the conventions treat apart: up to 8 bytes, 12 and
    // 16 (of float and of int fields), and more than 16.
    const std::string values = " " + summary.substr(summary.find("values ") + 7) + " ";
    for (const char* shape : { "8f", "12f", "12i", "16f", "24f", "64f" })
        EXPECT_NE(std::string::npos, values.find(std::string(" ") + shape + " ")) << shape << " missing from " << summary;
}
