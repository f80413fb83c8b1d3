// Capability checks the shader system derives from the device's capability record.
#pragma once

struct GraphicsCapabilities;

// Sets the flag the camera reads when it chooses the deferred-lighting path.
void ComputeDeferredLightingCapability(GraphicsCapabilities& caps);
// The caps record's name for the same step.
inline void UpdateGfxCapsMemoryFlag(GraphicsCapabilities& caps) { ComputeDeferredLightingCapability(caps); }
