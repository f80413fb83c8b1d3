/*
 * Runs the shared check that every built-in shader pass applies without an error on the OpenGL ES
 * 3.0 device.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Tools/DataBuilder/BuiltinShaderPassChecks.h"

namespace
{
    using BuiltinShadersGLES30Test = BuiltinShadersTest<GLES30DeviceTestFixture>;

    TEST_F(BuiltinShadersGLES30Test, EveryPassOfTheBuiltinShadersAppliesWithoutAnError) { ExpectEveryBuiltinShaderPassApplies(); }
}
