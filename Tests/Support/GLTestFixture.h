// Test fixture of every GL test: a surfaceless GL ES 2.0 or 3.0 context made current, a debug
// callback that fails the test on any GL error, and a 32x32 RGBA8 framebuffer with a packed
// depth-stencil buffer bound, as the shell renders into. Image checks read back and allow +-2
// per channel; a failed check writes the frame as PNG.
#pragma once

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Graphics/GLApi.h"
#include "Platform/Graphics/GLContextEGL.h"

class GLTestFixture : public ::testing::Test
{
public:
    enum
    {
        kFramebufferSize = 32,
        kTolerance = 2
    };

    // Sets what Tests/Support/gl_test_environment.txt holds and MESA_GLES_VERSION_OVERRIDE when
    // the caller (CTest) has not; with force the version override replaces the caller's. Mesa
    // reads the override once per process: a suite that forces another version needs its own
    // process.
    static void PrepareEnvironment(int apiVersion, bool forceVersion = false);

protected:
    explicit GLTestFixture(int apiVersion = 2, bool forceVersion = false)
        : m_APIVersion(apiVersion)
        , m_ForceVersion(forceVersion)
        , m_Framebuffer(0)
        , m_Color(0)
        , m_DepthStencil(0) {}

    void SetUp() override;
    void TearDown() override;

    GLContextEGL& Context() { return m_Context; }
    GLuint Framebuffer() const { return m_Framebuffer; }
    // Makes a context current and installs the debug callback on it (a fresh context standing
    // in for a lost one, for example).
    static void InstallDebugCallback();
    // Creates the fixture's framebuffer in the current context and binds it.
    void CreateFramebuffer();

    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) const;
    // Every pixel of the rectangle within kTolerance of rgba.
    ::testing::AssertionResult RegionIs(int x, int y, int width, int height, const uint8_t rgba[4]);
    // Exactly the rectangle [x0, x1] x [y0, y1] within kTolerance of inside, the rest of the
    // framebuffer of outside.
    ::testing::AssertionResult FrameShowsRectangle(int x0, int x1, int y0, int y1, const uint8_t inside[4], const uint8_t outside[4]);
    // The whole framebuffer within kTolerance of expected (bottom-up RGBA rows).
    ::testing::AssertionResult FrameMatches(const std::vector<uint8_t>& expected);
    // The whole framebuffer against a 32 x 32 PNG of the source tree ("/Tests/Golden/..."),
    // whose rows run top-down as the file stores them.
    ::testing::AssertionResult FrameMatchesReference(const char* sourcePath);
    std::string DumpFrame(const char* suffix) const;

private:
    int m_APIVersion;
    bool m_ForceVersion;
    GLContextEGL m_Context;
    GLuint m_Framebuffer;
    GLuint m_Color;
    GLuint m_DepthStencil;
};
