// A GL ES 2.0 device made on the test's context, with the capability record it changes put back.
#pragma once

#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLTestFixture.h"

class GLES20DeviceTestFixture : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        ResetGLExtensionCache();
        ConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
    }
    void TearDown() override
    {
        DUROZ_DELETE(device, kMemGfxDevice);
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
        gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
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

    GfxDeviceGLES20* device = nullptr;
    GraphicsCapabilities m_SavedCaps;
};
