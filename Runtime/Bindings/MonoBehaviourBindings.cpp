// The internal calls of "RivizAdudiv.MonoBehaviour" (coroutines and invokes) and of
// "RivizAdudiv.Coroutine".
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    MonoBehaviour* BehaviourOrRaise(MonoObject* self, const char* message)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self);
        if (behaviour == nullptr)
            RaiseDevorIdezodera("%s", message);
        return behaviour;
    }

    const char kStartOnlyOnBehaviour[] = "Coroutines can only be started from a MonoBehaviour";
    const char kStopOnlyOnBehaviour[] = "Coroutines can only be stopped on a MonoBehaviour";

    MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
    {
        MonoBehaviour* behaviour = BehaviourOrRaise(self, kStartOnlyOnBehaviour);
        return behaviour != nullptr ? CreateManagedCoroutine(behaviour->StartCoroutineManaged(routine)) : nullptr;
    }

    MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
    {
        MonoBehaviour* behaviour = BehaviourOrRaise(self, kStartOnlyOnBehaviour);
        if (behaviour == nullptr)
            return nullptr;
        core::string name = ScriptingStringToUTF8(methodName);
        return CreateManagedCoroutine(behaviour->StartCoroutineByName(name.c_str(), value));
    }

    void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* methodName)
    {
        if (MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self))
        {
            if (methodName != nullptr)
                behaviour->StopCoroutineByName(ScriptingStringToUTF8(methodName).c_str());
        }
    }

    void MonoBehaviour_StopCoroutine_Auto(MonoObject* self, MonoObject* routine)
    {
        if (MonoBehaviour* behaviour = BehaviourOrRaise(self, kStopOnlyOnBehaviour))
            behaviour->StopCoroutineByEnumerator(routine);
    }

    void MonoBehaviour_StopAllCoroutines(MonoObject* self)
    {
        if (MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self))
            behaviour->StopAllCoroutines();
    }

    void MonoBehaviour_Invoke(MonoObject* self, MonoString* methodName, float time)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self);
        if (behaviour != nullptr && methodName != nullptr)
            behaviour->InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, 0.0f);
    }

    void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* methodName, float time, float repeatRate)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self);
        if (behaviour != nullptr && methodName != nullptr)
            behaviour->InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, repeatRate);
    }

    void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* methodName)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self);
        if (behaviour != nullptr && methodName != nullptr)
            behaviour->CancelInvoke(ScriptingStringToUTF8(methodName).c_str());
    }

    void MonoBehaviour_Internal_CancelInvokeAll(MonoObject* self)
    {
        if (MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self))
            behaviour->CancelInvokeAll();
    }

    MonoBoolean MonoBehaviour_IsInvoking(MonoObject* self, MonoString* methodName)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self);
        return behaviour != nullptr && methodName != nullptr && behaviour->IsInvoking(ScriptingStringToUTF8(methodName).c_str());
    }

    MonoBoolean MonoBehaviour_Internal_IsInvokingAll(MonoObject* self)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>(self);
        return behaviour != nullptr && behaviour->IsInvokingAll();
    }

    // The finalizer thread: the record is released by the main thread later.
    void Coroutine_ReleaseCoroutine(MonoObject* self)
    {
        void* record = GetScriptingPtrField(self);
        // Released once, however often this runs.
        if (!SetScriptingPtrField(self, nullptr))
            return;
        QueueCoroutineRelease(static_cast<Coroutine*>(record));
    }

    const ScriptingInternalCall kMonoBehaviourBindings[] = {
        { "RivizAdudiv.MonoBehaviour::StartCoroutine_Auto", &MonoBehaviour_StartCoroutine_Auto },
        { "RivizAdudiv.MonoBehaviour::StartCoroutine", &MonoBehaviour_StartCoroutine },
        { "RivizAdudiv.MonoBehaviour::StopCoroutine", &MonoBehaviour_StopCoroutine },
        { "RivizAdudiv.MonoBehaviour::StopCoroutine_Auto", &MonoBehaviour_StopCoroutine_Auto },
        { "RivizAdudiv.MonoBehaviour::StopAllCoroutines", &MonoBehaviour_StopAllCoroutines },
        { "RivizAdudiv.MonoBehaviour::Invoke", &MonoBehaviour_Invoke },
        { "RivizAdudiv.MonoBehaviour::InvokeRepeating", &MonoBehaviour_InvokeRepeating },
        { "RivizAdudiv.MonoBehaviour::CancelInvoke", &MonoBehaviour_CancelInvoke },
        { "RivizAdudiv.MonoBehaviour::Internal_CancelInvokeAll", &MonoBehaviour_Internal_CancelInvokeAll },
        { "RivizAdudiv.MonoBehaviour::IsInvoking", &MonoBehaviour_IsInvoking },
        { "RivizAdudiv.MonoBehaviour::Internal_IsInvokingAll", &MonoBehaviour_Internal_IsInvokingAll },
        { "RivizAdudiv.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine },
    };
}

void RegisterMonoBehaviourBindings()
{
    RegisterScriptingInternalCalls(kMonoBehaviourBindings);
}
