#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Support/EngineObjectsOfCase.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tools/DataBuilder/BuiltinShaderPassChecks.h"

namespace
{
    class BuiltinShadersGLES30Test : public GLES30DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES30DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            InitBuiltinTextures();
            m_Objects.Begin();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
        }
        void TearDown() override
        {
            m_Objects.DestroyMade();
            // Made for the case's device; left to the process's end they outlive the object map.
            CleanupBuiltinTextures();
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES30DeviceTestFixture::TearDown();
        }

        EngineObjectsOfCase m_Objects;
    };

    TEST_F(BuiltinShadersGLES30Test, EveryPassOfTheBuiltinShadersAppliesWithoutAnError) { ExpectEveryBuiltinShaderPassApplies(); }
}
