/*
 * Runs the shared GUI clip, nine-slice and clipped text frame checks on an OpenGL ES 2.0 device.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/IMGUI/GUIClipFrameChecks.h"

namespace
{
    class GUIClipGLES20Test : public GUIClipFrameTest<GLES20DeviceTestFixture>
    {
    protected:
        void SetUp() override
        {
            GUIClipFrameTest<GLES20DeviceTestFixture>::SetUp();
            // Comes after the base SetUp, which already clears a frame with the device, so each
            // check begins with the vertex attributes disabled.
            device->DisableVertexAttributes();
        }
    };
}

TEST_F(GUIClipGLES20Test, TheTextureShowsOnlyInsideThePushedClipAndNowhereForAnEmptyOne)
{
    CheckClippedAndEmptyClips();
}

TEST_F(GUIClipGLES20Test, AStyleBackgroundIsNineSlicedWithItsEdgesKeptExact)
{
    CheckNineSliceBackground();
}

TEST_F(GUIClipGLES20Test, AStyleThatClipsItsTextShowsItOnlyInsideItsContentRectangle)
{
    CheckClippedText();
}
