// GL ES 2.0 render surfaces and the render-target state: targets are recorded by
// SetRenderTargets and bound by the next clear, draw, read-back or plugin event.
#pragma once

#include "Platform/Graphics/GLApi.h"
#include "Runtime/GfxDevice/RenderSurface.h"

struct RenderSurfaceGLES20 : public RenderSurfaceBase
{
    RenderTextureFormat format;   // colour surfaces
    DepthBufferFormat depthFormat;
    GLuint textureName;           // a texture the surface renders into, or 0
    GLuint renderbufferName;      // or a renderbuffer, or 0
    int depthBits;

    RenderSurfaceGLES20() : format(0), depthFormat(kDepthFormatNone), textureName(0), renderbufferName(0), depthBits(0) {}
};

enum { kRTFormatDepth = 1 };

class RenderTargetsGLES20
{
public:
    RenderTargetsGLES20();

    void InitBackBuffer(int width, int height, int depthBits);
    RenderSurfaceGLES20& BackBufferColor() { return m_BackBufferColor; }
    RenderSurfaceGLES20& BackBufferDepth() { return m_BackBufferDepth; }

    void SetPending(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    bool HasPending() const { return m_Pending; }
    // Binds the pending targets; the first call captures the framebuffer bound then as the
    // back buffer's.
    void ApplyPending();
    void CaptureDefaultFramebuffer();

    RenderSurfaceGLES20* ActiveColor() const { return m_ActiveColor; }
    RenderSurfaceGLES20* ActiveDepth() const { return m_ActiveDepth; }
    // The active colour target is a depth format: nothing of colour may be written.
    bool ActiveHasNoColor() const;
    GLuint DefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void ForgetFramebuffers();

private:
    void BindTargets(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth);

    RenderSurfaceGLES20 m_BackBufferColor;
    RenderSurfaceGLES20 m_BackBufferDepth;
    RenderSurfaceGLES20* m_PendingColor;
    RenderSurfaceGLES20* m_PendingDepth;
    RenderSurfaceGLES20* m_ActiveColor;
    RenderSurfaceGLES20* m_ActiveDepth;
    bool m_Pending;
    bool m_DefaultCaptured;
    GLuint m_DefaultFramebuffer;
    GLuint m_TargetFramebuffer;
};
