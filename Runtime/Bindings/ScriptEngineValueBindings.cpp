// The internal calls that make and release the native values of the gradient wrapper (the
// curve's are with the animation calls, the rect offset's and GUI style's with the style calls).
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"

void RegisterScriptEngineValueBindings()
{
    static const ScriptingInternalCall calls[] = {
        { "RivizAdudiv.Gradient::Init", &InitScriptEngineValue<Gradient> },
        { "RivizAdudiv.Gradient::Cleanup", &CleanupScriptEngineValue<Gradient> },
    };
    RegisterScriptingInternalCalls(calls);
}
