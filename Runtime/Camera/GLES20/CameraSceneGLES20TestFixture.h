// Cameras and renderers drawn by the render loop on the GL ES 2.0 device into the 32 x 32
// target, with the object model, the renderer scope and a camera scene of the case's own.
#pragma once

#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"

class CameraSceneGLES20Test : public CameraSceneTest<GLES20DeviceTestFixture>
{
protected:
    void SetUp() override
    {
        CameraSceneTest<GLES20DeviceTestFixture>::SetUp();
        device->DisableVertexAttributes();
    }
};
