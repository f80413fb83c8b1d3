/*
 * Runs the shared check that every built-in shader pass applies without an error on the OpenGL ES
 * 2.0 device.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Tools/DataBuilder/BuiltinShaderPassChecks.h"

namespace
{
    using BuiltinShadersGLES20Test = BuiltinShadersTest<GLES20DeviceTestFixture>;

    TEST_F(BuiltinShadersGLES20Test, EveryPassOfTheBuiltinShadersAppliesWithoutAnError) { ExpectEveryBuiltinShaderPassApplies(); }
}
