/*
 * Runs the shared grab pass checks on the GL ES 3.0 device by giving their fixture template this
 * device's fixture; each test forwards to one check.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/Shaders/GrabPassFrameChecks.h"

namespace
{
    using GrabPassGLES30Test = GrabPassFrame::GrabPassFrameTest<GLES30DeviceTestFixture>;

    TEST_F(GrabPassGLES30Test, AGrabPassReadsBackWhatWasDrawnBeforeIt) { ExpectAGrabPassReadsBackWhatWasDrawnBeforeIt(); }
    TEST_F(GrabPassGLES30Test, NamedGrabsCopyOncePerCameraAndUnnamedOnesEachTime) { ExpectNamedGrabsCopyOncePerCameraAndUnnamedOnesEachTime(); }
}
