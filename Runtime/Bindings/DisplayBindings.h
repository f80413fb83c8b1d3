// What the internal calls of "RivizAdudiv.Display" ask of the shell's display manager, as hooks
// the shell fills when it starts. The handle is the screen the managed Display holds; an empty
// hook, or a handle the shell does not know, answers zero sizes and null buffers.
#pragma once

struct DisplayBindingHooks
{
    // Each prepares the display first (view, surface) and answers false for an unknown handle.
    bool (*getSystemExtents)(void* handle, int& width, int& height);
    bool (*getRenderingBuffers)(void* handle, void*& color, void*& depth);
    void (*setRenderingResolution)(void* handle, int width, int height);
};
DisplayBindingHooks& GetDisplayBindingHooks();
