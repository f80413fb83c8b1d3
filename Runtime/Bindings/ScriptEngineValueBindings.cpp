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
        { "RivizAdudiv.Gradient::Init", &InitScriptEngineValue<Gradient> },
        { "RivizAdudiv.Gradient::Cleanup", &CleanupScriptEngineValue<Gradient> },
        { "RivizAdudiv.RectOffset::Init", &InitScriptEngineValue<RectOffset> },
        { "RivizAdudiv.RectOffset::Cleanup", &CleanupScriptEngineValue<RectOffset> },
        { "RivizAdudiv.GUIStyle::Init", &InitScriptEngineValue<GUIStyle> },
        { "RivizAdudiv.GUIStyle::Cleanup", &CleanupScriptEngineValue<GUIStyle> },
    };
    RegisterScriptingInternalCalls(calls);
}
