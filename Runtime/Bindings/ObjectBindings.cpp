// The internal calls of "RivizAdudiv.Object" that compare wrappers.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"

namespace
{
    MonoBoolean Object_CompareBaseObjectsInternal(MonoObject* lhs, MonoObject* rhs)
    {
        return CompareBaseObjects(lhs, rhs) ? 1 : 0;
    }

    const ScriptingInternalCall kObjectBindings[] = {
        { "RivizAdudiv.Object::CompareBaseObjectsInternal", &Object_CompareBaseObjectsInternal },
    };
}

void RegisterObjectBindings()
{
    RegisterScriptingInternalCalls(kObjectBindings);
}
