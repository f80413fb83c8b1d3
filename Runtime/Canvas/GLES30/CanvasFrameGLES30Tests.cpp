/*
 * Runs the shared canvas frame check on the GLES30 device fixture, with no set-up of its own.
 */
#include <gtest/gtest.h>
#include "Runtime/Canvas/CanvasFrameTestFixture.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"

namespace
{
    using CanvasFrameGLES30Test = CanvasFrameTest<GLES30DeviceTestFixture>;

    TEST_F(CanvasFrameGLES30Test, OverlaysDrawByDepthOverTheCameraCanvas) { ExpectTheFrame(); }
}
