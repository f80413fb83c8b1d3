/*
 * Checks on a live GL ES 3 context that buffers are shared by ID and size, and that a flush
 * uploads only changed contents. Upload counts come from a call recorder, while the binding is
 * read back from GL itself. The steps build on each other, because later ones rely on the dirty
 * flags and shadow contents that earlier ones left.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/UniformBufferSetGLES.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestFixture.h"

#ifndef GL_UNIFORM_BUFFER_BINDING
#define GL_UNIFORM_BUFFER_BINDING 0x8A28
#endif

namespace
{
    class UniformBufferSetGLES30OwnProcess : public GLTestFixture
    {
    protected:
        UniformBufferSetGLES30OwnProcess()
            : GLTestFixture(3, true) {}
        void SetUp() override
        {
            // The base fixture goes first, since the version query needs a current context.
            // GTEST_SKIP returns from SetUp, so on another version the entry points are not loaded
            // and the test body does not run.
            GLTestFixture::SetUp();
            const char* version = (const char*)gGL.glGetString(GL_VERSION);
            if (version == nullptr || std::string(version).find("OpenGL ES 3") == std::string::npos)
                GTEST_SKIP() << "this process made its contexts at another GL ES version; run the case alone";
            // Buffers bind through the active table, as the 3.0 probe leaves it.
            LoadGLES30EntryPoints();
        }
    };

    TEST_F(UniformBufferSetGLES30OwnProcess, BuffersAreKeyedByIDAndSizeAndUploadOnlyWhenChanged)
    {
        UniformBufferSet set;
        set.RegisterUniformBuffer(7, 32);
        set.RegisterUniformBuffer(7, 32);
        EXPECT_EQ(1u, set.GetBufferCount());
        set.RegisterUniformBuffer(7, 64);
        EXPECT_EQ(2u, set.GetBufferCount());
        EXPECT_NE(set.GetGLBuffer(0), set.GetGLBuffer(1));
        EXPECT_EQ(-1, set.FindUniformBuffer(8, 32, -1));
        const int position = set.FindUniformBuffer(7, 32, 2);
        ASSERT_EQ(0, position);

        // Starts after registration, whose own two glBufferData calls would otherwise add to the
        // count.
        GLCallRecorder recorder;
        set.FlushUniformBuffers(); // both start dirty
        EXPECT_EQ(2, recorder.Count("glBufferData"));
        typedef void(GL_APIENTRY * GetIntegerIndexed)(GLenum, GLuint, GLint*);
        GetIntegerIndexed getIndexed = reinterpret_cast<GetIntegerIndexed>(LookupGLSymbol("glGetIntegeri_v"));
        ASSERT_NE(nullptr, getIndexed);
        GLint bound = 0;
        getIndexed(GL_UNIFORM_BUFFER_BINDING, 2, &bound);
        EXPECT_EQ((GLint)set.GetGLBuffer(0), bound);

        // The same bytes again: nothing to upload; new bytes: one upload.
        const float zero = 0.0f, one = 1.0f;
        recorder.Reset();
        // The shadow starts zeroed, so writing 0.0f at offset 4 changes no byte and the buffer
        // stays clean.
        set.SetUniformBufferValue(position, 4, &zero, 4);
        EXPECT_FALSE(set.IsDirty(position));
        set.FlushUniformBuffers();
        EXPECT_EQ(0, recorder.Count("glBufferData"));
        set.SetUniformBufferValue(position, 4, &one, 4);
        EXPECT_TRUE(set.IsDirty(position));
        set.FlushUniformBuffers();
        EXPECT_EQ(1, recorder.Count("glBufferData"));

        // A value past the end is refused, not written outside the copy.
        const float many[4] = { 1, 2, 3, 4 };
        // Offset 24 plus 16 bytes would need a size of 40, but this buffer holds 32.
        set.SetUniformBufferValue(position, 24, many, 16);
        EXPECT_FALSE(set.IsDirty(position));

        set.ResetUniformBufferBindings();
        recorder.Reset();
        set.FlushUniformBuffers();
        EXPECT_EQ(0, recorder.Count("glBufferData"));
        set.ClearUniformBuffers();
        EXPECT_EQ(0u, set.GetBufferCount());
    }
}
