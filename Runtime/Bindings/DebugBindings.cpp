// The internal calls of "RivizAdudiv.Debug".
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    int LogModeOfLevel(int level)
    {
        if (level == 0)
            return kLogModeScriptingLog;
        if (level == 1)
            return kLogModeScriptingWarning;
        return kLogModeScriptingError;
    }

    // The context is named by its instance ID, without being resolved.
    void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
    {
        core::string text = ScriptingStringToUTF8(message);
        LogMessage(text.c_str(), 0, "", __LINE__, LogModeOfLevel(level), GetInstanceIDFromScriptingWrapper(context), 0);
    }

    const ScriptingInternalCall kDebugBindings[] = {
        { "RivizAdudiv.Debug::Internal_Log", &Debug_Internal_Log },
    };
}

void RegisterDebugBindings()
{
    RegisterScriptingInternalCalls(kDebugBindings);
}
