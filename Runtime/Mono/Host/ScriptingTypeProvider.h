// Where the class cache gets the classes it does not know yet.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

class IScriptingTypeProvider
{
public:
    virtual ~IScriptingTypeProvider() {}
    virtual MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) = 0;
    // The class handed out for a runtime class (the same handle).
    virtual MonoClass* Produce(MonoClass* klass) = 0;
    virtual void Release(MonoClass* klass) = 0;
};
