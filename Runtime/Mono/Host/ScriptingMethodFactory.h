// Finds methods in the runtime and makes and frees the engine's method records.
#pragma once

#include "Runtime/Mono/Host/ScriptingMethod.h"

class IScriptingMethodFactory
{
public:
    virtual ~IScriptingMethodFactory() {}
    // The first method declared by the class itself with that name that matches the flags;
    // base classes are the cache's business.
    virtual ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int flags) = 0;
    // Null when the method's signature cannot be loaded (the error is logged).
    virtual ScriptingMethod* Produce(MonoMethod* method) = 0;
    virtual void Release(ScriptingMethod* method) = 0;
};

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int flags) override;
    ScriptingMethod* Produce(MonoMethod* method) override;
    void Release(ScriptingMethod* method) override;
};
