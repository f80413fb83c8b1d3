#include "Runtime/Mono/Host/ScriptingCallbacks.h"

#include <atomic>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // The domain whose "Application" holds the callback; by ID, so that a domain unloaded since
    // is found missing rather than used.
    std::atomic<int32_t> gLogCallbackDomainID(-1);

    // A thread attached for the log callback stays attached until it ends; then its slot is
    // given back.
    struct LoggingThreadAttachment
    {
        bool attached = false;
        ~LoggingThreadAttachment()
        {
            if (attached)
                ReleaseScriptingThreadAttachment();
        }
    };
    thread_local LoggingThreadAttachment tLoggingThreadAttachment;

    // To the root domain, which lives as long as the runtime: the domain of the callback can
    // only be looked up by a thread that is attached already.
    bool AttachLoggingThread()
    {
        if (IsScriptingThreadAttached())
            return true;
        MonoDomain* root = mono_get_root_domain();
        if (root == nullptr || AcquireScriptingThreadAttachment(root) == nullptr)
            return false;
        tLoggingThreadAttachment.attached = true;
        return true;
    }

    void DeliverLogEntryToScripts(const char* message, const char* stackTrace, int logType)
    {
        if (!IsScriptingRuntimeInitialized())
            return;
        MonoManager* manager = GetMonoManager();
        ScriptingMethod* method = manager != nullptr ? manager->GetCommonClasses().callLogCallback : nullptr;
        if (method == nullptr || !AttachLoggingThread())
            return;
        const int32_t domainID = gLogCallbackDomainID.load();
        MonoDomain* domain = domainID >= 0 ? mono_domain_get_by_id(domainID) : nullptr;
        if (domain == nullptr)
            return;
        // Called in the callback's domain, and the thread's own domain given back afterwards.
        MonoDomain* current = mono_domain_get();
        if (domain != current && !mono_domain_set(domain, false))
            return;
        ScriptingInvocation invocation(method);
        invocation.arguments.AddString(message);
        invocation.arguments.AddString(stackTrace);
        invocation.arguments.AddInt(logType);
        invocation.Invoke();
        if (domain != current)
            mono_domain_set(current, false);
    }

    MonoClass* MethodBaseClass()
    {
        return mono_class_from_name(mono_get_corlib(), "System.Reflection", "MethodBase");
    }

    // The exception the invoked method threw, rather than the reflection's wrapper around it.
    MonoObject* ThrownByTheMethod(MonoObject* exception)
    {
        MonoClass* wrapper = mono_class_from_name(mono_get_corlib(), "System.Reflection", "TargetInvocationException");
        if (wrapper == nullptr || mono_object_isinst(exception, wrapper) == nullptr)
            return exception;
        MonoObject* inner = GetScriptingObjectFieldByName(exception, "_innerException");
        return inner != nullptr ? inner : exception;
    }
}

void SetScriptingLogCallbackDefined(bool defined, bool threaded)
{
    if (!defined)
    {
        SetLogCallback(nullptr, false);
        gLogCallbackDomainID.store(-1);
        return;
    }
    MonoDomain* domain = GetCurrentScriptingDomain();
    gLogCallbackDomainID.store(domain != nullptr ? mono_domain_get_id(domain) : -1);
    SetLogCallback(DeliverLogEntryToScripts, threaded);
}

void InvokeScriptingMethodList(MonoObject* target, uint32_t methodsHandle, MonoArray* parameters, const char* errorPrefix)
{
    if (target == nullptr || methodsHandle == 0 || !IsScriptingThreadAttached())
        return;
    MonoObject* list = GetScriptingGCHandleTarget(methodsHandle);
    MonoClass* methodBase = MethodBaseClass();
    MonoMethod* invoke = methodBase != nullptr ? mono_class_get_method_from_name(methodBase, "Invoke", 2) : nullptr;
    MonoClass* listClass = list != nullptr ? mono_object_get_class(list) : nullptr;
    if (invoke == nullptr || listClass == nullptr || mono_class_get_rank(listClass) != 1 ||
        mono_class_is_valuetype(mono_class_get_element_class(listClass)))
        return;
    MonoArray* methods = (MonoArray*)list;
    for (uintptr_t i = 0; i < GetScriptingArrayLength(methods); i++)
    {
        MonoObject* method = ScriptingArrayGetObject(methods, i);
        if (method == nullptr || mono_object_isinst(method, methodBase) == nullptr)
            continue;
        void* arguments[] = { target, parameters };
        MonoObject* exception = nullptr;
        mono_runtime_invoke(invoke, method, arguments, &exception);
        if (exception != nullptr)
            LogManagedException(ThrownByTheMethod(exception), 0, errorPrefix);
    }
}
