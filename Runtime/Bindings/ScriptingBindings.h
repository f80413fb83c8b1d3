// The internal-call groups of the scripting API, one per managed class, registered through
// Runtime/Mono/Host/ScriptingInternalCalls.h.
#pragma once

#include "Runtime/Mono/Host/ScriptingInternalCalls.h"

// Every engine internal call; the player installs it as the runtime's bindings initializer, so
// it runs once the root domain exists.
void InitializeScriptingBindings();

void RegisterObjectBindings();
void RegisterDebugBindings();
void RegisterDisplayBindings();
void RegisterUnhandledExceptionHandlerBindings();
void RegisterResourcesBindings();
void RegisterApplicationBindings();
// The native values of the curve, gradient, rect offset and GUI style wrappers.
void RegisterScriptEngineValueBindings();
void RegisterMonoBehaviourBindings();
void RegisterScriptMessageBindings();
void RegisterScriptObjectBindings();
void RegisterCameraBindings();
// "RivizAdudiv.Light", "RivizAdudiv.RenderSettings" and "RivizAdudiv.Graphics::SetupVertexLights".
void RegisterLightBindings();
// "RivizAdudiv.LightmapSettings", "RivizAdudiv.LightProbes", "RivizAdudiv.LightProbeGroup" and
// "RivizAdudiv.Shader::WarmupAllShaders".
void RegisterLightmapBindings();
void RegisterMathfBindings();
void RegisterGraphicsBindings();
void RegisterLODGroupBindings();
// "RivizAdudiv.SystemInfo::get_supportsShadows".
void RegisterSystemInfoBindings();
void RegisterOverlayBindings();
// "RivizAdudiv.OcclusionArea" and "RivizAdudiv.OcclusionPortal".
void RegisterOcclusionBindings();
// "RivizAdudiv.Animation" and "RivizAdudiv.AnimationState".
void RegisterAnimationBindings();
