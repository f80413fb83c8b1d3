#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Mono/Host/MonoIncludes.h"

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
    if (method == nullptr)
        return 0;
    MonoMethodSignature* signature = mono_method_signature(method->method);
    return signature != nullptr ? (int)mono_signature_get_param_count(signature) : 0;
}

bool GetScriptingMethodIsInstance(const ScriptingMethod* method)
{
    return method != nullptr && method->isInstance;
}
