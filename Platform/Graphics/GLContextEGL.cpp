#include "Platform/Graphics/GLContextEGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdio>
#include <cstring>
#include "Platform/Graphics/GLApi.h"
#include "Platform/Graphics/GLLayer.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    bool HasWord(const char* list, const char* word)
    {
        if (list == nullptr)
            return false;
        const size_t length = std::strlen(word);
        for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += length)
        {
            const bool starts = p == list || p[-1] == ' ';
            const bool ends = p[length] == ' ' || p[length] == '\0';
            if (starts && ends)
                return true;
        }
        return false;
    }

    EGLDisplay OpenDisplay()
    {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (HasWord(clientExtensions, "EGL_MESA_platform_surfaceless"))
        {
            PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
                (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
            if (getPlatformDisplay != nullptr)
            {
                EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                if (display != EGL_NO_DISPLAY)
                    return display;
            }
        }
        return eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
}

void* GLContextEGL::GetDisplay()
{
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    if (!tried)
    {
        tried = true;
        EGLDisplay opened = OpenDisplay();
        EGLint major = 0, minor = 0;
        if (opened != EGL_NO_DISPLAY && eglInitialize(opened, &major, &minor))
            display = opened;
        else
            ErrorString("EGL display could not be initialised");
    }
    return display;
}

bool GLContextEGL::Create(int apiVersion, const GLContextEGL* shareWith, bool debug)
{
    Destroy();
    EGLDisplay display = GetDisplay();
    if (display == EGL_NO_DISPLAY || (apiVersion != 2 && apiVersion != 3))
        return false;
    if (!HasWord(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    {
        ErrorString("EGL offers no surfaceless contexts");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return false;

    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, apiVersion == 3 ? EGL_OPENGL_ES3_BIT_KHR : EGL_OPENGL_ES2_BIT,
        EGL_SURFACE_TYPE, 0, // no window: the context draws into framebuffers of its own
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_NONE
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
    {
        ErrorString("No EGL configuration for a GL ES context");
        return false;
    }

    EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION_KHR, apiVersion,
        EGL_CONTEXT_OPENGL_DEBUG, debug ? EGL_TRUE : EGL_FALSE,
        EGL_NONE
    };
    EGLContext share = shareWith != nullptr ? (EGLContext)shareWith->m_Context : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display, config, share, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Could not create a GL ES %d context (EGL error 0x%04X)", apiVersion, eglGetError());
        ErrorString(message);
        return false;
    }
    m_Context = context;
    m_APIVersion = apiVersion;
    return true;
}

void GLContextEGL::Destroy()
{
    while (m_LayerCount > 0)
        ForgetLayer(m_Layers[m_LayerCount - 1]);
    if (GraphicsContext::GetCurrent() == this)
        NoteCurrent(nullptr);
    if (m_Context == 0)
        return;
    EGLDisplay display = GetDisplay();
    if (eglGetCurrentContext() == (EGLContext)m_Context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, (EGLContext)m_Context);
    m_Context = 0;
    m_APIVersion = 0;
}

bool GLContextEGL::MakeCurrent()
{
    if (m_Context == 0)
        return false;
    if (!eglMakeCurrent(GetDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, (EGLContext)m_Context))
        return false;
    NoteCurrent(this);
    LoadGLApi(gGL);
    return true;
}

void GLContextEGL::ClearCurrent()
{
    EGLDisplay display = GetDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (dynamic_cast<GLContextEGL*>(GraphicsContext::GetCurrent()) != nullptr)
        NoteCurrent(nullptr);
}

void GLContextEGL::ReleaseCurrent()
{
    if (IsCurrent())
        eglMakeCurrent(GetDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GLContextEGL::IsCurrent() const
{
    return m_Context != 0 && eglGetCurrentContext() == (EGLContext)m_Context;
}

GLContextEGL* GLContextEGL::Current()
{
    GLContextEGL* current = dynamic_cast<GLContextEGL*>(GraphicsContext::GetCurrent());
    return current != nullptr && current->IsCurrent() ? current : nullptr;
}

void GLContextEGL::ForgetLayer(GLLayer* layer)
{
    for (int i = 0; i < m_LayerCount; ++i)
    {
        if (m_Layers[i] != layer)
            continue;
        m_Layers[i] = m_Layers[--m_LayerCount];
        layer->m_Context = nullptr;
        layer->m_Renderbuffer = 0;
        return;
    }
}

bool GLContextEGL::RenderbufferStorage(GLLayer* layer)
{
    if (!IsCurrent())
        return false;
    GLint bound = 0;
    gGL.glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    if (bound == 0)
        return false;
    // Whatever layer the renderbuffer showed before gives it up.
    for (int i = 0; i < m_LayerCount; ++i)
    {
        if (m_Layers[i]->m_Renderbuffer == (unsigned)bound)
        {
            ForgetLayer(m_Layers[i]);
            break;
        }
    }
    if (layer == nullptr)
        return true;
    const int width = layer->GetDrawableWidth();
    const int height = layer->GetDrawableHeight();
    GLint maxSize = 0;
    gGL.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        return false;
    if (layer->m_Context != nullptr)
        layer->m_Context->ForgetLayer(layer);
    if (m_LayerCount == kMaxLayers)
        return false;
    const GLenum format = layer->GetColorFormat() == GLLayer::kColorFormatRGB565 ? GL_RGB565 : GL_RGBA8_OES;
    gGL.glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    if (gGL.glGetError() != GL_NO_ERROR)
        return false;
    layer->m_Context = this;
    layer->m_Renderbuffer = (unsigned)bound;
    m_Layers[m_LayerCount++] = layer;
    return true;
}

bool GLContextEGL::PresentRenderbuffer()
{
    if (!IsCurrent())
        return false;
    GLint bound = 0;
    gGL.glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    GLLayer* layer = nullptr;
    for (int i = 0; i < m_LayerCount && bound != 0; ++i)
    {
        if (m_Layers[i]->m_Renderbuffer == (unsigned)bound)
            layer = m_Layers[i];
    }
    if (layer == nullptr)
        return false;
    const int width = layer->GetDrawableWidth();
    const int height = layer->GetDrawableHeight();

    // The renderbuffer is read through a framebuffer of our own; the caller's binding stays.
    GLint previousFramebuffer = 0, packAlignment = 4;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gGL.glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    GLuint framebuffer = 0;
    gGL.glGenFramebuffers(1, &framebuffer);
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, (GLuint)bound);
    bool read = false;
    if (gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gGL.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, layer->FrameStorage(width, height));
        gGL.glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        read = true;
    }
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previousFramebuffer);
    gGL.glDeleteFramebuffers(1, &framebuffer);
    if (!read)
        return false;
    layer->FrameStored();
    return true;
}
