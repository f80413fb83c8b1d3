#include "Platform/Graphics/GraphicsContext.h"

namespace
{
    thread_local GraphicsContext* tCurrent = nullptr;
}

GraphicsContext::~GraphicsContext()
{
    if (tCurrent == this)
        tCurrent = nullptr;
}

GraphicsContext* GraphicsContext::GetCurrent()
{
    return tCurrent;
}

bool GraphicsContext::SetCurrent(GraphicsContext* context)
{
    if (context == tCurrent)
        return true;
    if (context == nullptr)
    {
        tCurrent->ReleaseCurrent();
        tCurrent = nullptr;
        return true;
    }
    if (!context->MakeCurrent())
        return false;
    tCurrent = context;
    return true;
}

void GraphicsContext::NoteCurrent(GraphicsContext* context)
{
    tCurrent = context;
}
