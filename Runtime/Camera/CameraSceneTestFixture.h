// Cameras and renderers drawn by the render loop on a GL device fixture (GL ES 2.0 or 3.0) into
// its 32 x 32 target, with the object model, the renderer scope and a camera scene of the case's
// own.
#pragma once

#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"

template<class DeviceFixture>
class CameraSceneTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        // Before a device is current: with one, the classes' start-up would also make the
        // built-in textures, which this process never cleans up.
        StartObjectModelOnce();
        DeviceFixture::SetUp();
        m_Objects.Begin();
        m_Scope = new MeshRendererScope();
        SetGfxDevice(this->device);
        ClearFixedFunctionPrograms(true);
        this->ResetTransformsAndDrawState();
        scene.Begin();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, this->kFramebufferSize, this->kFramebufferSize));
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
        DeviceFixture::TearDown();
    }

    EngineObjectsOfCase m_Objects;
    MeshRendererScope* m_Scope = nullptr;
    CameraScene scene;
};
