// The internal calls of "RivizAdudiv.Display".
#include "Runtime/Bindings/DisplayBindings.h"

#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingRenderBuffer.h"

namespace
{
    // Static storage, so each hook is null until the shell fills it; that is why the calls below
    // test a hook before using it.
    DisplayBindingHooks gHooks;

    void Display_GetSystemExtImpl(void* handle, int* width, int* height)
    {
        int w = 0, h = 0;
        // A hook may have written to w and h before answering false, so both go back to zero: a
        // refusal after writing 99 still reads as 0.
        if (gHooks.getSystemExtents == nullptr || !gHooks.getSystemExtents(handle, w, h))
            w = h = 0;
        *width = w;
        *height = h;
    }

    // The size rendered to is answered as the screen's own size, whatever resolution renders.
    void Display_GetRenderingExtImpl(void* handle, int* width, int* height)
    {
        Display_GetSystemExtImpl(handle, width, height);
    }

    void Display_GetRenderingBuffersImpl(void* handle, ScriptingRenderBuffer* color, ScriptingRenderBuffer* depth)
    {
        void* colorBuffer = nullptr;
        void* depthBuffer = nullptr;
        // As with the sizes, a false answer discards whatever the hook wrote to the two pointers.
        if (gHooks.getRenderingBuffers == nullptr || !gHooks.getRenderingBuffers(handle, colorBuffer, depthBuffer))
            colorBuffer = depthBuffer = nullptr;
        // Either record may be null, and the other is still filled.
        if (color != nullptr)
            color->bufferPtr = static_cast<RenderSurfaceBase*>(colorBuffer);
        if (depth != nullptr)
            depth->bufferPtr = static_cast<RenderSurfaceBase*>(depthBuffer);
    }

    void Display_SetRenderingResolutionImpl(void* handle, int width, int height)
    {
        if (gHooks.setRenderingResolution != nullptr)
            gHooks.setRenderingResolution(handle, width, height);
    }

    // Accepts the call and does nothing; the handle is not read and no hook is asked.
    void Display_ActivateDisplayImpl(void*)
    {
    }

    const ScriptingInternalCall kDisplayBindings[] = {
        { "RivizAdudiv.Display::GetSystemExtImpl", &Display_GetSystemExtImpl },
        { "RivizAdudiv.Display::GetRenderingExtImpl", &Display_GetRenderingExtImpl },
        { "RivizAdudiv.Display::GetRenderingBuffersImpl", &Display_GetRenderingBuffersImpl },
        { "RivizAdudiv.Display::SetRenderingResolutionImpl", &Display_SetRenderingResolutionImpl },
        { "RivizAdudiv.Display::ActivateDisplayImpl", &Display_ActivateDisplayImpl },
    };
}

// By reference, so what the shell assigns here is what the calls above read.
DisplayBindingHooks& GetDisplayBindingHooks()
{
    return gHooks;
}

void RegisterDisplayBindings()
{
    RegisterScriptingInternalCalls(kDisplayBindings);
}
