// The internal calls of "RivizAdudiv.Debug".
#include "Runtime/Bindings/DebugBindings.h"

#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
    // Every entry of behaviour code names this unit at one fixed line, as log readers expect:
    // project-relative, never the build machine's path.
    const char kBehaviourLogFile[] = "Runtime/Bindings/DebugBindings.cpp";
    const int kBehaviourLogLine = 49;

    DebugLineListener* gLineListener = nullptr;

    int LogModeOfLevel(int level)
    {
        if (level == 0)
            return kLogModeScriptingLog;
        if (level == 1)
            return kLogModeScriptingWarning;
        return kLogModeScriptingError;
    }

    // The context is named by its instance ID, without being resolved: a destroyed one keeps its ID.
    void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
    {
        core::string text;
        ScriptingStringToStdString(text, message);
        LogMessage(text.c_str(), 0, kBehaviourLogFile, kBehaviourLogLine, LogModeOfLevel(level), GetInstanceIDFromScriptingWrapper(context), 0);
    }

    void Debug_Internal_LogException(MonoObject* exception, MonoObject* context)
    {
        LogManagedException(exception, GetInstanceIDFromScriptingWrapper(context), "");
    }

    MonoBoolean Debug_get_isDebugBuild()
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings != nullptr && settings->isDebugBuild ? 1 : 0;
    }

    void Debug_OpenConsoleFile()
    {
        OpenConsoleFile();
    }

    MonoBoolean Debug_get_developerConsoleVisible()
    {
        return 0;
    }

    void Debug_set_developerConsoleVisible(MonoBoolean)
    {
    }

    void Debug_INTERNAL_CALL_DrawLine(const Vector3f* start, const Vector3f* end, const ColorRGBAf* color, float duration, MonoBoolean depthTest)
    {
        if (gLineListener != nullptr)
            gLineListener(*start, *end, *color, duration, depthTest != 0);
    }

    void Debug_Break()
    {
    }

    void Debug_DebugBreak()
    {
    }

    void Debug_ClearDeveloperConsole()
    {
    }

    const ScriptingInternalCall kDebugBindings[] = {
        { "RivizAdudiv.Debug::Internal_Log", &Debug_Internal_Log },
        { "RivizAdudiv.Debug::Internal_LogException", &Debug_Internal_LogException },
        { "RivizAdudiv.Debug::get_isDebugBuild", &Debug_get_isDebugBuild },
        { "RivizAdudiv.Debug::OpenConsoleFile", &Debug_OpenConsoleFile },
        { "RivizAdudiv.Debug::get_developerConsoleVisible", &Debug_get_developerConsoleVisible },
        { "RivizAdudiv.Debug::set_developerConsoleVisible", &Debug_set_developerConsoleVisible },
        { "RivizAdudiv.Debug::INTERNAL_CALL_DrawLine", &Debug_INTERNAL_CALL_DrawLine },
        { "RivizAdudiv.Debug::Break", &Debug_Break },
        { "RivizAdudiv.Debug::DebugBreak", &Debug_DebugBreak },
        { "RivizAdudiv.Debug::ClearDeveloperConsole", &Debug_ClearDeveloperConsole },
    };
}

void SetDebugLineListenerForTesting(DebugLineListener* listener)
{
    gLineListener = listener;
}

void RegisterDebugBindings()
{
    RegisterScriptingInternalCalls(kDebugBindings);
}
