/*
 * Runs the shared check that every program of the sample shaders builds its fog variants on the
 * OpenGL ES 2.0 device.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Shaders/SampleShaderFogChecks.h"

namespace
{
    using SampleShaderFogGLES20Test = SampleShaderFogTest<GLES20DeviceTestFixture>;

    TEST_F(SampleShaderFogGLES20Test, EveryProgramOfTheSampleShadersBuildsItsFogVariants) { ExpectEverySampleProgramBuildsItsFogVariants(); }
}
