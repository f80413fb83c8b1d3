// Calls from engine code into managed code. A managed exception never escapes: it comes back
// through the out-parameter, is kept in the invocation and, unless logging was turned off, is
// logged with its stack trace and the context object's instance ID.
#pragma once

#include "Runtime/Mono/Host/ScriptingArguments.h"
#include "Runtime/Mono/Host/ScriptingMethod.h"

// Managed objects referred to here live on the caller's stack (the collector scans it); an
// invocation kept in heap memory would not keep them alive.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(ScriptingMethod* method);
    virtual ~ScriptingInvocationNoArgs() {}

    // No checks; the call is refused only on a thread that is not attached to the runtime.
    virtual MonoObject* Invoke(MonoException** exception);
    // A method is set, an instance method has a target, and a static one has none.
    virtual bool Check();

    MonoObject* Invoke();
    // Invoke when Check passes, else null without a call.
    MonoObject* InvokeChecked();

    ScriptingMethod* method;
    MonoObject* object;
    int logContext;
    bool logException;
    MonoException* exception;

protected:
    MonoObject* InvokeWith(ScriptingArguments& arguments, MonoException** outException);
    MonoObject* InvokeArgumentArray(void** arguments, MonoException** outException);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation();
    explicit ScriptingInvocation(ScriptingMethod* method);
    // The method is the class's (or a base class's) method of that name, any flags.
    ScriptingInvocation(MonoClass* klass, const char* methodName);

    MonoObject* Invoke(MonoException** exception) override;
    bool Check() override;
    using ScriptingInvocationNoArgs::Invoke;

    // The method must return a bool; false after an exception.
    bool InvokeBool(MonoException** exception);
    // Drops the arguments beyond the method's parameter count.
    void AdjustArgumentsToMatchMethod();

    ScriptingArguments arguments;
};

// The runtime's invoke of the method on the target; refused with "Thread is not attached to
// scripting runtime" on an unattached thread (result and exception null).
// The per-frame messages' call, in one frame: no arguments and no checks; refused on a thread
// that is not attached, and an exception is logged against the context object. Answers whether
// the call returned without one. A method of `this` that returns nothing is entered through its
// native entry point, the rest through the runtime's invoke; the log does not tell them apart.
bool ScriptingInvokeWithoutArguments(ScriptingMethod* method, MonoObject* target, int logContext);
MonoObject* ScriptingInvokeMethod(const ScriptingMethod* method, MonoObject* target, ScriptingArguments& arguments, MonoException** exception);

// Static calls; a raised exception is logged (no context) and the answer is null.
MonoObject* CallScriptingMethod(MonoMethod* method, void** arguments, MonoException** exception);
MonoObject* CallMethodByName(MonoClass* klass, const char* methodName, void** arguments, MonoException** exception);
MonoObject* CallMethodByName(MonoClass* klass, const char* methodName, void** arguments);
MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments, MonoException** exception);
MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments);
// The class from "RivizAdudiv", then "DurozEditor", then "DurozEditorInternal"; its first
// method of that name.
MonoMethod* FindMethodInEngineNamespaces(const char* className, const char* methodName);
