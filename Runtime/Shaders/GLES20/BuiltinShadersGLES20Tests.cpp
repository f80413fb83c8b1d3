#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Support/EngineObjectsOfCase.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tools/DataBuilder/BuiltinShaderPassChecks.h"

namespace
{
    class BuiltinShadersGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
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
            GLES20DeviceTestFixture::TearDown();
        }

        EngineObjectsOfCase m_Objects;
    };

    TEST_F(BuiltinShadersGLES20Test, EveryPassOfTheBuiltinShadersAppliesWithoutAnError) { ExpectEveryBuiltinShaderPassApplies(); }
}
