// Makes a GL context current for a scope and, when it was another, makes the previous one
// current again at the end. Every GL operation of the shell runs inside one. A null context
// (no display context yet) changes nothing.
#pragma once

#include "Platform/Graphics/GraphicsContext.h"

class ScopedEAGLContext
{
public:
    explicit ScopedEAGLContext(GraphicsContext* requested)
        : m_Previous(GraphicsContext::GetCurrent())
        , m_Requested(requested != nullptr ? requested : m_Previous)
    {
        if (m_Requested != m_Previous && !GraphicsContext::SetCurrent(m_Requested))
            m_Requested = m_Previous;
    }
    ~ScopedEAGLContext()
    {
        if (m_Requested != m_Previous)
            GraphicsContext::SetCurrent(m_Previous);
    }
    ScopedEAGLContext(const ScopedEAGLContext&) = delete;
    ScopedEAGLContext& operator=(const ScopedEAGLContext&) = delete;

private:
    GraphicsContext* m_Previous;
    GraphicsContext* m_Requested;
};
