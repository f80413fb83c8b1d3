#include "Runtime/Mono/Host/ScriptingInternalCalls.h"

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
