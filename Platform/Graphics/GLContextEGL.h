// A GL ES context over EGL without a window surface (Mesa's surfaceless platform, or any
// display that offers surfaceless contexts). The shell renders into framebuffers of its own.
#pragma once

#include "Platform/Graphics/GraphicsContext.h"

using EGLContextHandle = void*;
class GLLayer;

class GLContextEGL : public GraphicsContext
{
public:
    GLContextEGL()
        : m_Context(0)
        , m_APIVersion(0)
        , m_LayerCount(0) {}
    ~GLContextEGL() override { Destroy(); }
    GLContextEGL(const GLContextEGL&) = delete;
    GLContextEGL& operator=(const GLContextEGL&) = delete;

    // API 2 or 3; with shareWith the two contexts share textures, buffers and programs.
    bool Create(int apiVersion, const GLContextEGL* shareWith = 0, bool debug = false);
    void Destroy();

    // Makes the context current on this thread and fills gGL for it.
    bool MakeCurrent() override;
    static void ClearCurrent();
    bool IsCurrent() const;

    bool IsValid() const { return m_Context != 0; }
    int GetAPIVersion() const { return m_APIVersion; }
    EGLContextHandle GetNative() const { return m_Context; }

    // The process's EGL display, initialised on first use; null when EGL is missing.
    static void* GetDisplay();
    // The context of this kind current on this thread, or null.
    static GLContextEGL* Current();

    // With this context current: gives the bound renderbuffer storage for the layer's drawable
    // (GL_RGBA8_OES or GL_RGB565 at the layer's bounds times its scale); a null layer takes the
    // bound renderbuffer's drawable away. False when nothing is bound or the storage fails.
    bool RenderbufferStorage(GLLayer* layer);
    // With this context current: reads the bound renderbuffer back into the frame of the layer
    // it is the drawable of. False when the bound renderbuffer has no layer.
    bool PresentRenderbuffer();
    void ForgetLayer(GLLayer* layer);

protected:
    void ReleaseCurrent() override;

private:
    enum
    {
        kMaxLayers = 8
    };
    EGLContextHandle m_Context;
    int m_APIVersion;
    int m_LayerCount;
    GLLayer* m_Layers[kMaxLayers];
};
