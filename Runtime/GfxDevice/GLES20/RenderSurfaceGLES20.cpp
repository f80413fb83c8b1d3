#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"

RenderTargetsGLES20::RenderTargetsGLES20()
    : m_PendingColor(NULL), m_PendingDepth(NULL), m_ActiveColor(&m_BackBufferColor), m_ActiveDepth(&m_BackBufferDepth),
      m_Pending(false), m_DefaultCaptured(false), m_DefaultFramebuffer(0), m_TargetFramebuffer(0)
{
    m_BackBufferColor.backBuffer = m_BackBufferDepth.backBuffer = true;
    m_BackBufferDepth.colorSurface = false;
}

void RenderTargetsGLES20::InitBackBuffer(int width, int height, int depthBits)
{
    m_BackBufferColor.width = m_BackBufferDepth.width = width;
    m_BackBufferColor.height = m_BackBufferDepth.height = height;
    m_BackBufferDepth.depthBits = depthBits;
    m_BackBufferDepth.depthFormat = depthBits == 0 ? kDepthFormatNone : (depthBits == 16 ? kDepthFormat16 : kDepthFormat24);
}

void RenderTargetsGLES20::SetPending(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    m_PendingColor = color.IsValid() ? static_cast<RenderSurfaceGLES20*>(color.object) : &m_BackBufferColor;
    m_PendingDepth = depth.IsValid() ? static_cast<RenderSurfaceGLES20*>(depth.object) : &m_BackBufferDepth;
    m_Pending = true;
}

void RenderTargetsGLES20::CaptureDefaultFramebuffer()
{
    if (m_DefaultCaptured)
        return;
    GLint bound = 0;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    m_DefaultFramebuffer = (GLuint)bound;
    m_DefaultCaptured = true;
}

void RenderTargetsGLES20::ApplyPending()
{
    CaptureDefaultFramebuffer();
    if (!m_Pending)
        return;
    m_Pending = false;
    BindTargets(m_PendingColor, m_PendingDepth);
}

void RenderTargetsGLES20::BindTargets(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth)
{
    m_ActiveColor = color;
    m_ActiveDepth = depth;
    if (color->backBuffer)
    {
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, m_DefaultFramebuffer);
        return;
    }
    if (m_TargetFramebuffer == 0)
        gGL.glGenFramebuffers(1, &m_TargetFramebuffer);
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, m_TargetFramebuffer);
    // A depth-format colour surface renders its depth only; the colour attachment stays empty.
    RenderSurfaceGLES20* depthSource = color->format == kRTFormatDepth ? color : depth;
    if (color->format == kRTFormatDepth || color->textureName == 0)
        gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    else
        gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color->textureName, 0);
    if (depthSource != NULL && !depthSource->backBuffer && depthSource->textureName != 0)
        gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthSource->textureName, 0);
    else if (depthSource != NULL && !depthSource->backBuffer && depthSource->renderbufferName != 0)
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthSource->renderbufferName);
    else
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
}

bool RenderTargetsGLES20::ActiveHasNoColor() const
{
    return m_ActiveColor != NULL && !m_ActiveColor->backBuffer && m_ActiveColor->format == kRTFormatDepth;
}

void RenderTargetsGLES20::ForgetFramebuffers()
{
    // The names belonged to the lost context: the next bind captures the new back buffer's.
    m_TargetFramebuffer = 0;
    m_DefaultCaptured = false;
    m_PendingColor = &m_BackBufferColor;
    m_PendingDepth = &m_BackBufferDepth;
    m_Pending = true;
}
