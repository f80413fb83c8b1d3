// The engine's record of a managed method, and the search flags of method lookups.
#pragma once

#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"

enum ScriptingMethodSearchFlags
{
    kScriptingMethodAny = 0,
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8
};

// One per runtime method, owned by the method cache.
struct ScriptingMethod
{
    MonoMethod* method;
    bool isInstance;
    // Read once when the record is made: every runtime query costs a thread-state change.
    int parameterCount;
    bool returnsVoid;
    // The native entry point of an instance method without parameters that returns nothing,
    // made on first use (null for other shapes); compiled code belongs to a domain, so it is
    // kept for one domain epoch.
    void* plainEntryPoint;
    uint32_t plainEntryPointEpoch;
};

typedef void (*ScriptingPlainEntryPoint)(MonoObject* instance, MonoException** exception);
// The epoch of the entry points in use, and the slow path of the query below.
extern uint32_t gScriptingEntryPointEpoch;
ScriptingPlainEntryPoint MakeScriptingPlainEntryPoint(ScriptingMethod* method);
// Null for a method of another shape. Main thread only. Asked once per call of the per-frame
// messages and invokes: an answer of this epoch, null included, is kept in the record.
inline ScriptingPlainEntryPoint GetScriptingPlainEntryPoint(ScriptingMethod* method)
{
    if (method != nullptr && method->plainEntryPointEpoch == gScriptingEntryPointEpoch)
        return reinterpret_cast<ScriptingPlainEntryPoint>(method->plainEntryPoint);
    return MakeScriptingPlainEntryPoint(method);
}
// Called whenever the domain's classes are set up again: entry points made before are not used.
void ForgetScriptingEntryPoints();

// Flags 8 (this class only) is the search's business and never rejects.
bool ScriptingMethodMatchesFlags(bool isInstance, int parameterCount, int flags);
bool ScriptingMethodMatchesFlags(const ScriptingMethod& method, int flags);
int GetScriptingMethodParameterCount(const ScriptingMethod* method);
bool GetScriptingMethodIsInstance(const ScriptingMethod* method);
