// Makes a GL context current for a scope and puts the one current before back afterwards.
#pragma once

#include "Platform/Graphics/GLContextEGL.h"

class ScopedEAGLContext
{
public:
    explicit ScopedEAGLContext(GLContextEGL* context) : m_Previous(GLContextEGL::Current())
    {
        m_Changed = context != nullptr && context != m_Previous && context->MakeCurrent();
    }
    ~ScopedEAGLContext()
    {
        if (!m_Changed)
            return;
        if (m_Previous != nullptr)
            m_Previous->MakeCurrent();
        else
            GLContextEGL::ClearCurrent();
    }
    ScopedEAGLContext(const ScopedEAGLContext&) = delete;
    ScopedEAGLContext& operator=(const ScopedEAGLContext&) = delete;

private:
    GLContextEGL* m_Previous;
    bool m_Changed;
};
