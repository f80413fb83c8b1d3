// Cameras and renderers drawn by the render loop on the GL ES 2.0 device into the 32 x 32
// target, with the object model, the renderer scope and a camera scene of the case's own.
#pragma once

#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"

class CameraSceneGLES20Test : public GLES20DeviceTestFixture
{
protected:
    void SetUp() override
    {
        GLES20DeviceTestFixture::SetUp();
        StartObjectModelOnce();
        m_Objects.Begin();
        m_Scope = new MeshRendererScope();
        SetGfxDevice(device);
        ClearFixedFunctionPrograms(true);
        ResetTransformsAndDrawState();
        device->DisableVertexAttributes();
        scene.Begin();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kFramebufferSize, kFramebufferSize));
    }
    void TearDown() override
    {
        scene.End();
        m_Objects.DestroyMade();
        CameraScene::FlushScene();
        delete m_Scope;
        m_Scope = nullptr;
        ClearFixedFunctionPrograms(true);
        SetGfxDevice(nullptr);
        GLES20DeviceTestFixture::TearDown();
    }

    EngineObjectsOfCase m_Objects;
    MeshRendererScope* m_Scope = nullptr;
    CameraScene scene;
};
