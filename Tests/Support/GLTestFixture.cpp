/*
 * Runs each GL test inside its own context and offers image checks on the framebuffer. SetUp
 * prepares the environment, creates the context, makes it current, then installs the error
 * callback and builds the framebuffer, since the GL calls need a current context. The image checks
 * share one path: ReadPixels fetches bytes, each channel is compared within the tolerance, and a
 * failure message carries the path DumpFrame returns. References are turned to GL's bottom-up row
 * order before comparison.
 */
#include "Tests/Support/GLTestFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <sys/stat.h>
#include "Platform/Graphics/PNGDump.h"

std::vector<std::string> DurozTestGLEnvironment();

namespace
{
    // A shader that does not compile is reported through its status and log, not as a GL error.
    void GL_APIENTRY FailOnGLError(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message, const void*)
    {
        if (type == GL_DEBUG_TYPE_ERROR_KHR && source != GL_DEBUG_SOURCE_SHADER_COMPILER_KHR)
            ADD_FAILURE() << "GL error " << id << " (severity 0x" << std::hex << severity << "): " << message;
    }

    // The name becomes part of a file name, so the slashes of parameterized tests turn into
    // underscores: "Sizes/Quad.Draws/0" gives "Sizes_Quad.Draws_0". Outside a running test it
    // falls back to "GLTest".
    std::string CurrentTestName()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "GLTest";
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        return name;
    }
}

void GLTestFixture::PrepareEnvironment(int apiVersion, bool forceVersion)
{
    for (const std::string& entry : DurozTestGLEnvironment())
    {
        // Splitting at the first equals sign keeps later ones in the value: "A=b=c" sets A to
        // "b=c". Entries without one are skipped, and the final 0 leaves a variable the caller
        // already set untouched.
        const size_t equals = entry.find('=');
        if (equals != std::string::npos)
            setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 0);
    }
    setenv("MESA_GLES_VERSION_OVERRIDE", apiVersion == 3 ? "3.0" : "2.0", forceVersion ? 1 : 0);
}

void GLTestFixture::InstallDebugCallback()
{
    ASSERT_NE(nullptr, gGL.glDebugMessageCallbackKHR);
    gGL.glEnable(GL_DEBUG_OUTPUT_KHR);
    // Synchronous output runs the callback inside the offending GL call, so the failure appears
    // while that call is still on the stack.
    gGL.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
    gGL.glDebugMessageCallbackKHR(FailOnGLError, nullptr);
}

void GLTestFixture::SetUp()
{
    // Has to precede context creation, because the driver picks up the version override from the
    // environment.
    PrepareEnvironment(m_APIVersion, m_ForceVersion);
    ASSERT_TRUE(m_Context.Create(m_APIVersion, nullptr, true)) << "no GL ES " << m_APIVersion << " context";
    ASSERT_TRUE(m_Context.MakeCurrent());
    InstallDebugCallback();
    CreateFramebuffer();
}

void GLTestFixture::CreateFramebuffer()
{
    gGL.glGenFramebuffers(1, &m_Framebuffer);
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gGL.glGenRenderbuffers(1, &m_Color);
    gGL.glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
    gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kFramebufferSize, kFramebufferSize);
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
    gGL.glGenRenderbuffers(1, &m_DepthStencil);
    gGL.glBindRenderbuffer(GL_RENDERBUFFER, m_DepthStencil);
    gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kFramebufferSize, kFramebufferSize);
    // One packed renderbuffer serves both attachment points, as core GL ES 2.0 has no combined
    // depth-stencil attachment.
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencil);
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencil);
    ASSERT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER));
    gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
}

void GLTestFixture::TearDown()
{
    // A test may have released or lost the context; the GL calls below make sense only while it is
    // current.
    if (m_Context.IsCurrent())
    {
        EXPECT_EQ((GLenum)GL_NO_ERROR, gGL.glGetError());
        gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
    }
    m_Context.Destroy();
}

std::vector<uint8_t> GLTestFixture::ReadPixels(int x, int y, int width, int height) const
{
    std::vector<uint8_t> pixels((size_t)width * height * 4);
    // Keeps rows tightly packed, as the vector's size assumes. An alignment of 8 would pad rows of
    // odd width and write past the end.
    gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::string GLTestFixture::DumpFrame(const char* suffix) const
{
    const char* root = std::getenv("DUROZ_BINARY_DIR");
    std::string folder = std::string(root != nullptr ? root : ".") + "/Testing";
    // The result is ignored because the folder usually exists already; a folder that is really
    // missing shows up as a failed write below.
    mkdir(folder.c_str(), 0755);
    folder += "/GLImages";
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + CurrentTestName() + suffix + ".png";
    std::vector<uint8_t> frame = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
    if (!WriteRGBA8AsPNG(path.c_str(), kFramebufferSize, kFramebufferSize, frame.data()))
        return "(could not write " + path + ")";
    return path;
}

::testing::AssertionResult GLTestFixture::RegionIs(int x, int y, int width, int height, const uint8_t rgba[4])
{
    std::vector<uint8_t> pixels = ReadPixels(x, y, width, height);
    // Row-major walk from the bottom-left corner: in a region 4 wide at (10, 20), i = 5 is pixel
    // (11, 21). An empty region succeeds.
    for (int i = 0; i < width * height; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            const int difference = (int)pixels[i * 4 + c] - (int)rgba[c];
            // The tolerance is inclusive: against an expected 255, 253 passes and 252 fails.
            if (difference > kTolerance || difference < -kTolerance)
            {
                char text[160];
                std::snprintf(text, sizeof(text), "pixel (%d, %d) is (%d, %d, %d, %d), expected (%d, %d, %d, %d); frame: ",
                              x + i % width, y + i / width, pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2],
                              pixels[i * 4 + 3], rgba[0], rgba[1], rgba[2], rgba[3]);
                // The dump holds the whole framebuffer, not just the region, so the bad pixel is
                // seen in context.
                return ::testing::AssertionFailure() << text << DumpFrame("");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GLTestFixture::FrameShowsRectangle(int x0, int x1, int y0, int y1, const uint8_t inside[4], const uint8_t outside[4])
{
    const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
    for (int y = 0; y < kFramebufferSize; y++)
    {
        for (int x = 0; x < kFramebufferSize; x++)
        {
            // Both ends are inclusive, so x0 = 8 and x1 = 15 cover eight columns.
            const uint8_t* expected = x >= x0 && x <= x1 && y >= y0 && y <= y1 ? inside : outside;
            const uint8_t* actual = &pixels[(size_t)(y * kFramebufferSize + x) * 4];
            for (int c = 0; c < 4; ++c)
            {
                const int difference = (int)actual[c] - (int)expected[c];
                if (difference > kTolerance || difference < -kTolerance)
                    return RegionIs(x, y, 1, 1, expected) << " at (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GLTestFixture::FrameMatches(const std::vector<uint8_t>& expected)
{
    std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
    // Equal sizes are required first, since the loop indexes both vectors with the same i.
    if (expected.size() != pixels.size())
        return ::testing::AssertionFailure() << "expected frame has " << expected.size() << " bytes, not " << pixels.size();
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const int difference = (int)pixels[i] - (int)expected[i];
        if (difference > kTolerance || difference < -kTolerance)
        {
            // Four bytes make a pixel: byte 137 is channel 1 of pixel 34, which lies at (2, 1) in
            // rows of 32.
            const int pixel = (int)(i / 4);
            return ::testing::AssertionFailure() << "pixel (" << pixel % kFramebufferSize << ", " << pixel / kFramebufferSize
                                                 << ") channel " << i % 4 << " is " << (int)pixels[i] << ", expected "
                                                 << (int)expected[i] << "; frame: " << DumpFrame("");
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GLTestFixture::FrameMatchesReference(const char* sourcePath)
{
    const std::string path = std::string(DUROZ_SOURCE_DIR) + sourcePath;
    int width = 0, height = 0;
    dynamic_array<uint8_t> topDown(kMemTempAlloc);
    // The size check also guards the row copy below, which assumes exactly 32 rows of 32 pixels.
    if (!ReadPNGAsRGBA8(path.c_str(), width, height, topDown) || width != kFramebufferSize || height != kFramebufferSize)
        return ::testing::AssertionFailure() << "no 32 x 32 reference at " << sourcePath << "; frame: " << DumpFrame("");
    const size_t row = size_t(kFramebufferSize) * 4;
    std::vector<uint8_t> bottomUp(topDown.size());
    // Mirrors the rows: file row 0 lands at byte 31 * 128 = 3968, the last row of the bottom-up
    // frame.
    for (int y = 0; y < kFramebufferSize; y++)
        std::copy(topDown.begin() + y * row, topDown.begin() + (y + 1) * row, bottomUp.begin() + (kFramebufferSize - 1 - y) * row);
    return FrameMatches(bottomUp);
}
