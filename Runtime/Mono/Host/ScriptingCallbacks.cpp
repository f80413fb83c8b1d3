#include "Runtime/Mono/Host/ScriptingCallbacks.h"

#include <atomic>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

// Exported by the runtime without an installed header.
extern "C" void* mono_threads_enter_gc_unsafe_region(void** stackPointer);
extern "C" void mono_threads_exit_gc_unsafe_region(void* cookie, void** stackPointer);

namespace
{
    // Engine code called from an internal call runs in the runtime's safe region, where an
    // allocation that starts a collection is fatal; managed objects are made and called in the
    // unsafe region, which this thread enters for the scope (nothing when it is in it already).
    class ManagedCodeRegion
    {
    public:
        ManagedCodeRegion()
            : m_StackMarker(nullptr)
            , m_Cookie(mono_threads_enter_gc_unsafe_region(&m_StackMarker)) {}
        ~ManagedCodeRegion() { mono_threads_exit_gc_unsafe_region(m_Cookie, &m_StackMarker); }

    private:
        ManagedCodeRegion(const ManagedCodeRegion&) = delete;
        ManagedCodeRegion& operator=(const ManagedCodeRegion&) = delete;
        void* m_StackMarker;
        void* m_Cookie;
    };

    // The domain whose "Application" holds the callback, by ID: threads attached for the
    // callback are in the root domain and look it up.
    std::atomic<int32_t> gLogCallbackDomainID(-1);

    // "Application.CallLogCallback" as a native function of that domain: every logged message
    // goes through it, and the direct call costs a fraction of a reflective invoke.
    using LogCallbackThunk = void (*)(MonoString* message, MonoString* stackTrace, int32_t logType, MonoException** exception);
    std::atomic<LogCallbackThunk> gLogCallbackThunk(nullptr);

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
        const int32_t domainID = gLogCallbackDomainID.load();
        LogCallbackThunk thunk = gLogCallbackThunk.load();
        if (domainID < 0 || thunk == nullptr || !AttachLoggingThread())
            return;
        ManagedCodeRegion region;
        // Mostly the thread is in the callback's domain already; any other is looked up, and the
        // call made in it, the thread's own domain given back afterwards.
        MonoDomain* current = mono_domain_get();
        MonoDomain* domain = mono_domain_get_id(current) == domainID ? current : mono_domain_get_by_id(domainID);
        if (domain == nullptr)
            return;
        if (domain != current && !mono_domain_set(domain, false))
            return;
        MonoException* exception = nullptr;
        thunk(CreateScriptingStringFromCString(message), CreateScriptingStringFromCString(stackTrace), logType, &exception);
        if (exception != nullptr)
            LogManagedException((MonoObject*)exception, 0, "");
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
    SetLogCallback(nullptr, false);
    gLogCallbackDomainID.store(-1);
    gLogCallbackThunk.store(nullptr);
    if (!defined)
        return;
    MonoManager* manager = GetMonoManager();
    ScriptingMethod* method = manager != nullptr ? manager->GetCommonClasses().callLogCallback : nullptr;
    MonoDomain* domain = GetCurrentScriptingDomain();
    if (method == nullptr || method->method == nullptr || domain == nullptr)
        return;
    gLogCallbackThunk.store((LogCallbackThunk)mono_method_get_unmanaged_thunk(method->method));
    gLogCallbackDomainID.store(mono_domain_get_id(domain));
    SetLogCallback(DeliverLogEntryToScripts, threaded);
}

void InvokeScriptingMethodList(MonoObject* target, uint32_t methodsHandle, MonoArray* parameters, const char* errorPrefix)
{
    if (target == nullptr || methodsHandle == 0 || !IsScriptingThreadAttached())
        return;
    ManagedCodeRegion region;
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
