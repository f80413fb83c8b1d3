/*
 * Hands native functions to the runtime under their managed names, and on registration also
 * appends a copy of each entry to one process-wide list that keeps registration order.
 */
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"

#include "Runtime/Mono/Host/MonoIncludes.h"

namespace
{
    ScriptingInternalCallList& RegisteredCalls()
    {
        // Built on first use, so a registration that runs during another source file's static
        // initialization still finds a constructed list.
        static ScriptingInternalCallList calls;
        return calls;
    }
}

void BindScriptingInternalCalls(const ScriptingInternalCall* calls, size_t count)
{
    for (size_t i = 0; i < count; i++)
    {
        if (calls[i].entry == kScriptingCallRaw)
            mono_dangerous_add_raw_internal_call(calls[i].name, calls[i].function);
        else
            mono_add_internal_call(calls[i].name, calls[i].function);
    }
}

void RegisterScriptingInternalCalls(const ScriptingInternalCall* calls, size_t count)
{
    BindScriptingInternalCalls(calls, count);
    RegisteredCalls().insert(RegisteredCalls().end(), calls, calls + count);
}

const ScriptingInternalCallList& GetRegisteredScriptingInternalCalls()
{
    return RegisteredCalls();
}
