/*
 * Runs the shared fog variant check for the sample shaders on the GL ES 3.0 device through that
 * device's fixture.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/Shaders/SampleShaderFogChecks.h"

namespace
{
    using SampleShaderFogGLES30Test = SampleShaderFogTest<GLES30DeviceTestFixture>;

    TEST_F(SampleShaderFogGLES30Test, EveryProgramOfTheSampleShadersBuildsItsFogVariants) { ExpectEverySampleProgramBuildsItsFogVariants(); }
}
