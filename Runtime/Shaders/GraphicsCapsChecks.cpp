/*
 * Derives the deferred lighting flag from other fields of the caps record, so those must be filled
 * in before the call.
 */
#include "Runtime/Shaders/GraphicsCapsChecks.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

void ComputeDeferredLightingCapability(GraphicsCapabilities& caps)
{
    // A size of 0 counts as enough memory: 0 and 450 pass, 449 fails.
    const bool enoughMemory = caps.physicalMemoryMB >= 450 || caps.physicalMemoryMB == 0;
    caps.hasPrePassRenderLoop = caps.shaderCaps >= 30 && caps.hasRenderToTexture && caps.hasNativeDepthTexture &&
                                caps.hasStencil && caps.hasRenderTargetStencil && enoughMemory;
}
