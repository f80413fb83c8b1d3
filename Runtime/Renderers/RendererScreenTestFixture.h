// Test support for renderers drawn on the GL ES 2.0 device into the 32 x 32 target as a render
// loop would: the current camera's view and projection, a pass of a shader made from text, then
// the renderer's own draw. The current orthographic camera sits at the origin looking along +z
// and sees 32 x 32 units, one unit a pixel; the target starts black; a time manager is set.
#pragma once

#include <memory>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/StripRenderersTestFixture.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Tests/Support/ShaderLookupFixture.h"

class RendererScreenTest : public GLES20DeviceTestFixture
{
protected:
    void SetUp() override
    {
        GLES20DeviceTestFixture::SetUp();
        StartObjectModelOnce();
        RecordedMessages().clear();
        m_Objects.Begin();
        SetGfxDevice(device);
        ClearFixedFunctionPrograms(true);
        ResetTransformsAndDrawState();
        device->DisableVertexAttributes();
        gGL.glClearColor(0, 0, 0, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        m_Camera.reset(new CurrentCameraScope());
        m_Time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetTimeManager(m_Time);
        m_Sheet = DUROZ_NEW(ShaderLab::PropertySheet, kMemShader)();
    }
    void TearDown() override
    {
        m_Sheet->Release();
        m_Registry.reset();
        m_Camera.reset();
        SetTimeManager(nullptr);
        m_Objects.DestroyMade();
        ClearFixedFunctionPrograms(true);
        SetGfxDevice(nullptr);
        GLES20DeviceTestFixture::TearDown();
    }

    // The camera's view and projection on the device, then the first pass of the shader made
    // from text; null when the shader or its pass fails.
    const VertexChannelBindings* ApplyShader(const char* shaderText)
    {
        Camera& camera = *m_Camera->camera;
        device->SetViewMatrix(camera.GetWorldToCameraMatrix());
        device->SetProjectionMatrix(camera.GetProjectionMatrix());
        ShaderLab::RuntimeShader* shader = m_Registry->Create(shaderText);
        return shader != nullptr ? shader->GetSubShader(0).GetPass(0)->ApplyPass(0, m_Sheet, nullptr) : nullptr;
    }

    EngineObjectsOfCase m_Objects;
    std::unique_ptr<ShaderLookupRegistry> m_Registry{ new ShaderLookupRegistry() };
    std::unique_ptr<CurrentCameraScope> m_Camera;
    TimeManager* m_Time = nullptr;
    ShaderLab::PropertySheet* m_Sheet = nullptr;
};
