/*
 * Runs the shared grab-pass checks on the OpenGL ES 2.0 device: what a grab reads back, and how
 * often named and unnamed grabs copy.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Shaders/GrabPassFrameChecks.h"

namespace
{
    using GrabPassGLES20Test = GrabPassFrame::GrabPassFrameTest<GLES20DeviceTestFixture>;

    TEST_F(GrabPassGLES20Test, AGrabPassReadsBackWhatWasDrawnBeforeIt) { ExpectAGrabPassReadsBackWhatWasDrawnBeforeIt(); }
    TEST_F(GrabPassGLES20Test, NamedGrabsCopyOncePerCameraAndUnnamedOnesEachTime) { ExpectNamedGrabsCopyOncePerCameraAndUnnamedOnesEachTime(); }
}
