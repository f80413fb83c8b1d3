// The managed RenderBuffer: the owning render texture's instance ID, then the native surface.
#pragma once

struct RenderSurfaceBase;

struct ScriptingRenderBuffer
{
    int renderTextureInstanceID;
    RenderSurfaceBase* bufferPtr;
};
