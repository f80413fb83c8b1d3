// The internal calls that make and release the native values of the gradient, rect offset and
// GUI style wrappers (the curve's are with the animation calls).
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"

void RegisterScriptEngineValueBindings()
{
    static const ScriptingInternalCall calls[] = {
        { "RivizAdudiv.Gradient::Init", (const void*)&InitScriptEngineValue<Gradient> },
        { "RivizAdudiv.Gradient::Cleanup", (const void*)&CleanupScriptEngineValue<Gradient> },
        { "RivizAdudiv.RectOffset::Init", (const void*)&InitScriptEngineValue<RectOffset> },
        { "RivizAdudiv.RectOffset::Cleanup", (const void*)&CleanupScriptEngineValue<RectOffset> },
        { "RivizAdudiv.GUIStyle::Init", (const void*)&InitScriptEngineValue<GUIStyle> },
        { "RivizAdudiv.GUIStyle::Cleanup", (const void*)&CleanupScriptEngineValue<GUIStyle> },
    };
    RegisterScriptingInternalCalls(calls, sizeof(calls) / sizeof(calls[0]));
}
