// A GL ES 3.0 device made on the test's context, with the capability record it changes put
// back and the process-wide buffer pool emptied before the context goes.
#pragma once

#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLTestFixture.h"

class GLES30DeviceTestFixture : public GLTestFixture
{
protected:
    GLES30DeviceTestFixture()
        : GLTestFixture(3) {}
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        ResetGLExtensionCache();
        ConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30());
        SetGfxDevice(device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
        ForgetAllDataBuffers(GetDataBufferPool());
        GetGraphicsCaps() = m_SavedCaps;
        ResetGLExtensionCache();
        GLTestFixture::TearDown();
    }
    // Identity transforms over the whole target, with depth, stencil, blending and culling off.
    void ResetTransformsAndDrawState()
    {
        device->SetProjectionMatrix(Matrix4x4f::identity);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetWorldMatrix(Matrix4x4f::identity);
        device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
        gGL.glDisable(GL_DEPTH_TEST);
        gGL.glDisable(GL_STENCIL_TEST);
        gGL.glDisable(GL_BLEND);
        gGL.glDisable(GL_CULL_FACE);
    }
    GLint Integer(GLenum name)
    {
        GLint value = 0;
        gGL.glGetIntegerv(name, &value);
        return value;
    }

    GfxDeviceGLES30* device = nullptr;
    GraphicsCapabilities m_SavedCaps;
};
