/*
 * Runs the shared GUI clip, nine-slice and clipped text frame checks on an OpenGL ES 3.0 device,
 * using the common fixture without any set-up of its own.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/IMGUI/GUIClipFrameChecks.h"

namespace
{
    using GUIClipGLES30Test = GUIClipFrameTest<GLES30DeviceTestFixture>;
}

TEST_F(GUIClipGLES30Test, TheTextureShowsOnlyInsideThePushedClipAndNowhereForAnEmptyOne)
{
    CheckClippedAndEmptyClips();
}

TEST_F(GUIClipGLES30Test, AStyleBackgroundIsNineSlicedWithItsEdgesKeptExact)
{
    CheckNineSliceBackground();
}

TEST_F(GUIClipGLES30Test, AStyleThatClipsItsTextShowsItOnlyInsideItsContentRectangle)
{
    CheckClippedText();
}
