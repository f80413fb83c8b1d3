// The engine's record of a managed method, and the search flags of method lookups.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

enum ScriptingMethodSearchFlags
{
    kScriptingMethodAny = 0,
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8
};

// One per runtime method, owned by the method cache. There is no direct entry point: the JIT
// has no precompiled code to call past the runtime's invoke.
struct ScriptingMethod
{
    MonoMethod* method;
    bool isInstance;
    // Read once when the record is made: every runtime query costs a thread-state change.
    int parameterCount;
};

// Flags 8 (this class only) is the search's business and never rejects.
bool ScriptingMethodMatchesFlags(bool isInstance, int parameterCount, int flags);
bool ScriptingMethodMatchesFlags(const ScriptingMethod& method, int flags);
int GetScriptingMethodParameterCount(const ScriptingMethod* method);
bool GetScriptingMethodIsInstance(const ScriptingMethod* method);
