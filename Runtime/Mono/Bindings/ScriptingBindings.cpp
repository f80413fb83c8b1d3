#include "Runtime/Mono/Bindings/ScriptingBindings.h"

#include "Runtime/Mono/Host/MonoIncludes.h"

namespace
{
    ScriptingInternalCallNames& RegisteredNames()
    {
        static ScriptingInternalCallNames names;
        return names;
    }
}

void RegisterScriptingInternalCalls(const ScriptingInternalCall* calls, size_t count)
{
    for (size_t i = 0; i < count; i++)
    {
        mono_add_internal_call(calls[i].name, calls[i].function);
        RegisteredNames().push_back(calls[i].name);
    }
}

const ScriptingInternalCallNames& GetRegisteredScriptingInternalCalls()
{
    return RegisteredNames();
}

void InitializeScriptingBindings()
{
    RegisterObjectBindings();
    RegisterDebugBindings();
    RegisterDisplayBindings();
    RegisterUnhandledExceptionHandlerBindings();
    RegisterResourcesBindings();
    RegisterApplicationBindings();
    RegisterScriptEngineValueBindings();
    RegisterMonoBehaviourBindings();
    RegisterScriptMessageBindings();
    RegisterScriptObjectBindings();
}
