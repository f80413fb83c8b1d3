// Capability checks the shader system derives from the device's capability record.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

struct GraphicsCapabilities;

// Sets the flag the camera reads when it chooses the deferred-lighting path.
void ComputeDeferredLightingCapability(GraphicsCapabilities& caps);
// The caps record's name for the same step.
inline void UpdateGfxCapsMemoryFlag(GraphicsCapabilities& caps) { ComputeDeferredLightingCapability(caps); }

// Empty when the GPU may run the player, else the reason it may not. Every GPU is accepted.
core::string CheckGPUSupported(const GraphicsCapabilities& caps);

// Whether the current context's extension string holds name as a whole blank-separated word.
// The string is queried once and kept; a null answer is not kept.
bool HasGLExtension(const char* name);
// Whether list holds name as a whole blank-separated word (the same rule, on a given list).
bool HasExtensionWord(const char* list, const char* name);
// Forgets the kept extension string (a new context stands in for the old one).
void ResetGLExtensionCache();
