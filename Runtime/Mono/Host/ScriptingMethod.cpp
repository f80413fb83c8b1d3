#include "Runtime/Mono/Host/ScriptingMethod.h"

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
