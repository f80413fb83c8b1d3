// The GL ES capability probe: strings, limits, extensions and formats of the current context.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

struct GraphicsCapabilities;
struct GraphicsCapsGLES;

void InitGfxCapsGLES20(GraphicsCapabilities& caps);
void InitGfxCapsGLES20Base(GraphicsCapabilities& caps);
void DetectGLRendererAndVendor(GraphicsCapabilities& caps);

// The parts of the probe that are plain rules.
core::string DriverVersionFromVersionString(const char* version);
float VideoMemoryFromPhysicalMemory(int physicalMB);
int ClampTextureUnits(int reported);
int ClampDrawBuffers(int reported);
// The colour-mask workaround of multisampled targets: models "iPad2," numbered below 5 on a
// system version from 4.3 up to below 5.0.
bool NeedsFullColorMaskOnMSAA(const char* model, const char* systemVersion);
// Physical memory in megabytes, 0 when unknown.
int QueryPhysicalMemoryMB();

// The GL ES section of the record that the GLSL program code reads.
const GraphicsCapsGLES* GetGLESCaps();

// Hooks run after the probe: the compiled-program cache (false until the GLSL program code
// installs its own), and a test override that forces limits and flags.
using CompiledProgramCacheInit = bool (*)();
void SetCompiledProgramCacheInit(CompiledProgramCacheInit init);
bool InitCompiledProgramCache();
using GfxCapsOverride = void (*)(GraphicsCapabilities& caps);
void SetGfxCapsOverride(GfxCapsOverride override);
void ApplyGfxCapsOverride(GraphicsCapabilities& caps);
