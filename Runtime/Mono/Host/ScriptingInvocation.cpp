/*
 * Calls managed methods from native code and turns a managed exception into an out parameter, a
 * log entry or both. The invocation objects and the by-name helpers end in one function that
 * refuses an unattached thread and calls mono_runtime_invoke; the argument-free call tries a
 * native entry point first and falls back to that function. An invocation object holds method,
 * target and log context between calls, and its check is a separate step that has to come before
 * the invoke to have any effect. The by-name helpers look the method up again on every call.
 */
#include "Runtime/Mono/Host/ScriptingInvocation.h"

#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // Every call into managed code goes through here.
    MonoObject* InvokeOnAttachedThread(MonoMethod* method, MonoObject* target, void** arguments, MonoException** exception)
    {
        *exception = nullptr;
        // The runtime has no thread state to call with on an unattached thread.
        if (!IsScriptingThreadAttached())
        {
            LogScriptingThreadNotAttached();
            return nullptr;
        }
        MonoObject* raised = nullptr;
        // Given a place for the exception, the runtime stores it there instead of letting it
        // unwind through the native callers. A null result alone does not mean failure, as a void
        // method or one that returns null gives the same, so callers decide by the exception.
        MonoObject* result = mono_runtime_invoke(method, target, arguments, &raised);
        if (raised != nullptr)
        {
            *exception = (MonoException*)raised;
            return nullptr;
        }
        return result;
    }
}

namespace
{
    // Without arguments nothing is built per call: the per-frame messages get the same null
    // arguments as before from one array that nothing writes.
    void* gNoArguments[ScriptingArguments::kMaxArguments] = {};

    MonoObject* InvokeWithArgumentArray(const ScriptingMethod* method, MonoObject* target, void** arguments, MonoException** exception)
    {
        *exception = nullptr;
        // A null method ends quietly, with neither exception nor log entry; the Check methods are
        // what report it.
        if (method == nullptr)
            return nullptr;
        return InvokeOnAttachedThread(method->method, target, arguments, exception);
    }
}

// The exception is only handed back here, not logged, so reporting it is up to the caller.
MonoObject* ScriptingInvokeMethod(const ScriptingMethod* method, MonoObject* target, ScriptingArguments& arguments, MonoException** exception)
{
    return InvokeWithArgumentArray(method, target, arguments.GetArguments(), exception);
}

// Returns false only when the method raised, and has then already logged the exception with
// logContext. The method must not be null, since it is dereferenced below.
bool ScriptingInvokeWithoutArguments(ScriptingMethod* method, MonoObject* target, int logContext)
{
    MonoException* exception = nullptr;
    // One that takes `this` and returns nothing goes through its native entry point, which
    // skips the runtime's lookup of an invoke wrapper on every call.
    ScriptingPlainEntryPoint entryPoint = IsScriptingThreadAttached() ? GetScriptingPlainEntryPoint(method) : nullptr;
    // An unattached thread also arrives here with a null entry point, and so falls through to the
    // general path, which logs that case.
    if (entryPoint != nullptr)
    {
        entryPoint(target, &exception);
        if (exception == nullptr)
            return true;
        LogManagedExceptionOfEntryPoint((MonoObject*)exception, logContext);
        return false;
    }
    InvokeOnAttachedThread(method->method, target, gNoArguments, &exception);
    if (exception == nullptr)
        return true;
    LogManagedException((MonoObject*)exception, logContext, "");
    return false;
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs()
    : method(nullptr)
    , object(nullptr)
    , logContext(0)
    , logException(true)
    , exception(nullptr)
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethod* method_)
    : method(method_)
    , object(nullptr)
    , logContext(0)
    , logException(true)
    , exception(nullptr)
{
}

MonoObject* ScriptingInvocationNoArgs::InvokeWith(ScriptingArguments& arguments, MonoException** outException)
{
    return InvokeArgumentArray(arguments.GetArguments(), outException);
}

MonoObject* ScriptingInvocationNoArgs::Invoke(MonoException** outException)
{
    return InvokeArgumentArray(gNoArguments, outException);
}

// Shared end of the invokes with and without arguments. outException is read after the call, so it
// must point at a variable. The exception field is written only when a call raises; after a
// success it still holds what an earlier call left, so judge the latest call by outException.
MonoObject* ScriptingInvocationNoArgs::InvokeArgumentArray(void** arguments, MonoException** outException)
{
    MonoObject* result = InvokeWithArgumentArray(method, object, arguments, outException);
    if (*outException == nullptr)
        return result;
    exception = *outException;
    if (logException)
        LogManagedException((MonoObject*)*outException, logContext, "");
    return nullptr;
}

MonoObject* ScriptingInvocationNoArgs::Invoke()
{
    // The caller gets null for a raised exception and can still find it in the exception field,
    // which outlives this local.
    MonoException* local = nullptr;
    return Invoke(&local);
}

// Tests that method and target fit together, in an order that matters: the later tests read the
// method, so null is ruled out first. With object left null, as the constructors set it, a static
// method passes and an instance method fails at the second test; once object is set, it is the
// other way round.
bool ScriptingInvocationNoArgs::Check()
{
    if (method == nullptr)
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    if (method->isInstance && object == nullptr)
    {
        ErrorStringObject(Format("Failed to call instance function %s because the no object was provided", mono_method_get_name(method->method)), logContext);
        return false;
    }
    if (!method->isInstance && object != nullptr)
    {
        ErrorStringObject(Format("Failed to call static function %s because an object was provided", mono_method_get_name(method->method)), logContext);
        return false;
    }
    return true;
}

MonoObject* ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    return Invoke();
}

ScriptingInvocation::ScriptingInvocation()
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingMethod* method_)
    : ScriptingInvocationNoArgs(method_)
{
}

// Without a manager the method keeps the null that the base constructor gave it, so the invocation
// can still be built, and Check then reports the missing method.
ScriptingInvocation::ScriptingInvocation(MonoClass* klass, const char* methodName)
{
    MonoManager* manager = GetMonoManager();
    if (manager != nullptr)
        method = manager->GetScriptingMethodCache().GetMethod(klass, methodName, kScriptingMethodAny);
}

MonoObject* ScriptingInvocation::Invoke(MonoException** outException)
{
    return InvokeWith(arguments, outException);
}

bool ScriptingInvocation::Check()
{
    // The base check runs first and stops the expression on failure, so the arguments are never
    // compared against a null method.
    return ScriptingInvocationNoArgs::Check() && arguments.CheckArgumentsAgainstMethod(method);
}

bool ScriptingInvocation::InvokeBool(MonoException** outException)
{
    MonoObject* result = Invoke(outException);
    // After an exception the result is null, so there is no boxed value to read and the answer is
    // false.
    if (*outException != nullptr)
        return false;
    return IsBoxedTrue(result);
}

void ScriptingInvocation::AdjustArgumentsToMatchMethod()
{
    arguments.ClampToParameterCount(method);
}

// Passes no target, so the method has to be static. Exceptions are logged without a context object
// and are also left in the out parameter for the caller.
MonoObject* CallScriptingMethod(MonoMethod* method, void** arguments, MonoException** exception)
{
    MonoObject* result = InvokeOnAttachedThread(method, nullptr, arguments, exception);
    if (*exception != nullptr)
        LogManagedException((MonoObject*)*exception, 0, "");
    return result;
}

MonoObject* CallMethodByName(MonoClass* klass, const char* methodName, void** arguments, MonoException** exception)
{
    *exception = nullptr;
    // -1 accepts any parameter count, so overloads are not told apart by it: the arguments array
    // has to fit the method that the name finds.
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s in class %s because it wasn't found.", methodName, klass != nullptr ? mono_class_get_name(klass) : ""));
        return nullptr;
    }
    return CallScriptingMethod(method, arguments, exception);
}

MonoObject* CallMethodByName(MonoClass* klass, const char* methodName, void** arguments)
{
    MonoException* exception = nullptr;
    return CallMethodByName(klass, methodName, arguments, &exception);
}

MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments, MonoException** exception)
{
    *exception = nullptr;
    MonoMethod* method = FindMethodInEngineNamespaces(className, methodName);
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s because the class %s or method couldn't be found.", methodName, className));
        return nullptr;
    }
    return CallScriptingMethod(method, arguments, exception);
}

MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments)
{
    MonoException* exception = nullptr;
    return CallStaticMethodByClassName(className, methodName, arguments, &exception);
}

// Gives null for a missing manager, class or method alike, which is why the caller's message names
// both class and method.
MonoMethod* FindMethodInEngineNamespaces(const char* className, const char* methodName)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return nullptr;
    static const char* const kNameSpaces[] = { kEngineNameSpace, "DurozEditor", "DurozEditorInternal" };
    for (const char* nameSpace : kNameSpaces)
    {
        MonoClass* klass = manager->FindClassByName(nameSpace, className);
        // The first namespace that has the class decides, even if the class lacks the method. If
        // the engine namespace and DurozEditor both had a class of this name, only the engine's
        // would be searched.
        if (klass != nullptr)
            return mono_class_get_method_from_name(klass, methodName, -1);
    }
    return nullptr;
}
