#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Mono/Host/MonoIncludes.h"

// Starts above the epoch of a new record, 0.
uint32_t gScriptingEntryPointEpoch = 1;

ScriptingPlainEntryPoint MakeScriptingPlainEntryPoint(ScriptingMethod* method)
{
    if (method == nullptr)
        return nullptr;
    const bool plain = method->isInstance && method->parameterCount == 0 && method->returnsVoid;
    method->plainEntryPoint = plain ? mono_method_get_unmanaged_thunk(method->method) : nullptr;
    method->plainEntryPointEpoch = gScriptingEntryPointEpoch;
    return reinterpret_cast<ScriptingPlainEntryPoint>(method->plainEntryPoint);
}

void ForgetScriptingEntryPoints()
{
    gScriptingEntryPointEpoch++;
}

bool ScriptingMethodMatchesFlags(bool isInstance, int parameterCount, int flags)
{
    if ((flags & kScriptingMethodInstanceOnly) != 0 && !isInstance)
        return false;
    if ((flags & kScriptingMethodStaticOnly) != 0 && isInstance)
        return false;
    if ((flags & kScriptingMethodNoParameters) != 0 && parameterCount != 0)
        return false;
    return true;
}

bool ScriptingMethodMatchesFlags(const ScriptingMethod& method, int flags)
{
    return ScriptingMethodMatchesFlags(method.isInstance, GetScriptingMethodParameterCount(&method), flags);
}

int GetScriptingMethodParameterCount(const ScriptingMethod* method)
{
    return method != nullptr ? method->parameterCount : 0;
}

bool GetScriptingMethodIsInstance(const ScriptingMethod* method)
{
    return method != nullptr && method->isInstance;
}
