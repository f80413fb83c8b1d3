#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <cstring>
#include "Platform/Graphics/GLApi.h"
#include "Platform/Graphics/GLContextEGL.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestFixture.h"

namespace
{
    class GLFixture : public GLTestFixture
    {};

    TEST_F(GLFixture, OverrideGivesAGLES20Context)
    {
        const char* version = reinterpret_cast<const char*>(gGL.glGetString(GL_VERSION));
        ASSERT_NE(nullptr, version);
        EXPECT_EQ(0, std::strncmp(version, "OpenGL ES 2.0", 13)) << version;
        EXPECT_EQ(2, Context().GetAPIVersion());
    }

    TEST_F(GLFixture, AnyGLErrorFailsTheTest)
    {
        EXPECT_NONFATAL_FAILURE(gGL.glEnable(0), "GL error");
        // The error flag is still set after the callback; take it so teardown sees none.
        EXPECT_EQ((GLenum)GL_INVALID_ENUM, gGL.glGetError());
    }

    TEST_F(GLFixture, ClearedFramebufferReadsBackWithinTolerance)
    {
        gGL.glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        const uint8_t orange[4] = { 255, 128, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, orange));
        const uint8_t other[4] = { 255, 124, 0, 255 };
        EXPECT_FALSE(RegionIs(4, 4, 2, 2, other));
        std::vector<uint8_t> expected(kFramebufferSize * kFramebufferSize * 4);
        for (size_t i = 0; i < expected.size(); i += 4)
            std::memcpy(&expected[i], orange, 4);
        EXPECT_TRUE(FrameMatches(expected));
        expected[100] = 200;
        EXPECT_FALSE(FrameMatches(expected));
    }

    TEST_F(GLFixture, RecorderCountsCallsAndRestoresTheTable)
    {
        void(GL_APIENTRY * realClear)(GLbitfield) = gGL.glClear;
        {
            GLCallRecorder recorder;
            EXPECT_NE(realClear, gGL.glClear);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            gGL.glClear(GL_DEPTH_BUFFER_BIT);
            gGL.glFlush();
            EXPECT_EQ(2, recorder.Count("glClear"));
            EXPECT_EQ(1, recorder.Count("glFlush"));
            EXPECT_EQ(0, recorder.Count("glEnable"));
            const std::vector<std::string> expected = { "glClear", "glClear", "glFlush" };
            EXPECT_EQ(expected, recorder.Names());
            recorder.Reset();
            EXPECT_EQ(0, recorder.Total());
        }
        EXPECT_EQ(realClear, gGL.glClear);
    }

    TEST_F(GLFixture, SharedContextSeesTheSameTextures)
    {
        GLuint texture = 0;
        gGL.glGenTextures(1, &texture);
        gGL.glBindTexture(GL_TEXTURE_2D, texture);
        GLContextEGL shared;
        ASSERT_TRUE(shared.Create(2, &Context()));
        ASSERT_TRUE(shared.MakeCurrent());
        EXPECT_TRUE(shared.IsCurrent());
        EXPECT_FALSE(Context().IsCurrent());
        EXPECT_EQ(GL_TRUE, gGL.glIsTexture(texture));
        ASSERT_TRUE(Context().MakeCurrent());
        gGL.glDeleteTextures(1, &texture);
    }

    // Mesa keeps the first version override of a process: these cases need a process each.
    class GLES30ContextOwnProcess : public GLTestFixture
    {
    protected:
        GLES30ContextOwnProcess()
            : GLTestFixture(3, true) {}
    };

    TEST_F(GLES30ContextOwnProcess, OverrideGivesAGLES30Context)
    {
        const char* version = reinterpret_cast<const char*>(gGL.glGetString(GL_VERSION));
        ASSERT_NE(nullptr, version);
        EXPECT_EQ(0, std::strncmp(version, "OpenGL ES 3.0", 13)) << version;
        EXPECT_EQ(3, Context().GetAPIVersion());
        EXPECT_NONFATAL_FAILURE(gGL.glEnable(0), "GL error");
        EXPECT_EQ((GLenum)GL_INVALID_ENUM, gGL.glGetError());
    }

    TEST(GLTable, FunctionNamesRoundTrip)
    {
        EXPECT_STREQ("glActiveTexture", GetGLFunctionName(0));
        EXPECT_EQ(kGLFunction_glDrawElements, FindGLFunction("glDrawElements"));
        EXPECT_EQ(-1, FindGLFunction("glBegin"));
        EXPECT_STREQ("", GetGLFunctionName(kGLFunctionCount));
    }

    TEST(GLContextEGL, RejectsUnknownAPIVersions)
    {
        GLTestFixture::PrepareEnvironment(2);
        GLContextEGL context;
        EXPECT_FALSE(context.Create(1));
        EXPECT_FALSE(context.IsValid());
        EXPECT_FALSE(context.MakeCurrent());
    }
}
