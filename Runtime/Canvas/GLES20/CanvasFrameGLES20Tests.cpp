/*
 * Runs the shared canvas frame check on the GLES20 device fixture, with vertex attributes disabled
 * once the base set-up is done.
 */
#include <gtest/gtest.h>
#include "Runtime/Canvas/CanvasFrameTestFixture.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"

namespace
{
    class CanvasFrameGLES20Test : public CanvasFrameTest<GLES20DeviceTestFixture>
    {
    protected:
        void SetUp() override
        {
            CanvasFrameTest<GLES20DeviceTestFixture>::SetUp();
            device->DisableVertexAttributes();
        }
    };

    TEST_F(CanvasFrameGLES20Test, OverlaysDrawByDepthOverTheCameraCanvas) { ExpectTheFrame(); }
}
