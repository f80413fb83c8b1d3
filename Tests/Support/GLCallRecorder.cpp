/*
 * Records GL calls by swapping the entries of gGL for generated functions that log the function's
 * id and then forward to the saved table. These plain functions reach the recorder through
 * g_Recorder, so one recorder may live at a time, and the destructor puts the saved table back.
 */
#include "Tests/Support/GLCallRecorder.h"

#include <gtest/gtest.h>

namespace
{
    GLCallRecorder* g_Recorder = nullptr;

#define GL_FUNCTION(ret, name, params, args)    \
    ret GL_APIENTRY Record_##name params        \
    {                                           \
        g_Recorder->Record(kGLFunction_##name); \
        return g_Recorder->Real().name args;    \
    }
#include "Platform/Graphics/GLApiFunctions.h"
#undef GL_FUNCTION
}

GLCallRecorder* GLCallRecorder::Current() { return g_Recorder; }

GLCallRecorder::GLCallRecorder()
    : m_Real(gGL)
{
    EXPECT_EQ(nullptr, g_Recorder) << "one GL call recorder at a time";
    g_Recorder = this;
// Entries that were null stay null, so a check for an absent function still works.
#define GL_FUNCTION(ret, name, params, args) \
    if (m_Real.name != nullptr)              \
        gGL.name = Record_##name;
#include "Platform/Graphics/GLApiFunctions.h"
#undef GL_FUNCTION
}

GLCallRecorder::~GLCallRecorder()
{
    gGL = m_Real;
    g_Recorder = nullptr;
}

int GLCallRecorder::Count(const char* name) const
{
    const int id = FindGLFunction(name);
    int count = 0;
    for (int call : m_Calls)
    {
        if (call == id)
            ++count;
    }
    return count;
}

// Names keep call order and repeats.
std::vector<std::string> GLCallRecorder::Names() const
{
    std::vector<std::string> names;
    for (int call : m_Calls)
        names.push_back(GetGLFunctionName(call));
    return names;
}

std::string GLCallRecorder::Describe() const
{
    std::string all;
    for (int call : m_Calls)
    {
        all += GetGLFunctionName(call);
        all += "\n";
    }
    return all;
}
