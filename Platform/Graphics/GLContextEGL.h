// A GL ES context over EGL without a window surface (Mesa's surfaceless platform, or any
// display that offers surfaceless contexts). The shell renders into framebuffers of its own.
#pragma once

typedef void* EGLContextHandle;

class GLContextEGL
{
public:
    GLContextEGL() : m_Context(0), m_APIVersion(0) {}
    ~GLContextEGL() { Destroy(); }
    GLContextEGL(const GLContextEGL&) = delete;
    GLContextEGL& operator=(const GLContextEGL&) = delete;

    // API 2 or 3; with shareWith the two contexts share textures, buffers and programs.
    bool Create(int apiVersion, const GLContextEGL* shareWith = 0, bool debug = false);
    void Destroy();

    // Makes the context current on this thread and fills gGL for it.
    bool MakeCurrent();
    static void ClearCurrent();
    bool IsCurrent() const;

    bool IsValid() const { return m_Context != 0; }
    int GetAPIVersion() const { return m_APIVersion; }
    EGLContextHandle GetNative() const { return m_Context; }

    // The process's EGL display, initialised on first use; null when EGL is missing.
    static void* GetDisplay();

private:
    EGLContextHandle m_Context;
    int m_APIVersion;
};
