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
    // The two refusal texts are compared word for word by the tests. The routine and name starts
    // share the first; of the stops, the one by routine alone uses the second.
    const char kStartOnlyOnBehaviour[] = "Coroutines can only be started from a MonoBehaviour";
    const char kStopOnlyOnBehaviour[] = "Coroutines can only be stopped on a MonoBehaviour";

    // `this` of a coroutine start or stop: one never bound to an engine object (made with new)
    // or bound to another class is refused with the text; a destroyed one is a null `this`.
    MonoBehaviour* CoroutineBehaviourOrRaise(MonoObject* self, const char* refusal)
    {
        // This test must come before the conversion below: an instance ID of 0 converts to a null
        // `this`, and the caller would get a null reference error in place of the refusal text. A
        // null `self` has no ID to read and goes straight on to the conversion.
        if (self != nullptr && GetInstanceIDFromScriptingWrapper(self) == 0)
        {
            // The text goes in as an argument to "%s", so a percent sign in it would not be read
            // as a format.
            RaiseArgumentException("%s", refusal);
            return nullptr;
        }
        // Converted as the base Object, so that a wrapper of another class gets as far as the
        // class check and its own text. A destroyed behaviour still holds its old non-zero ID,
        // passes the test above and raises here.
        Object* object = ScriptingObjectToObjectOrRaise<Object>(self);
        if (object == nullptr)
            return nullptr;
        if (!object->IsDerivedFrom<MonoBehaviour>())
        {
            RaiseArgumentException("%s", refusal);
            return nullptr;
        }
        // The cast relies on the class check just passed. Each null return above follows a raised
        // exception, so callers just leave on null.
        return static_cast<MonoBehaviour*>(object);
    }

    // Binds nothing: a behaviour made with new keeps instance ID 0, which is what the coroutine
    // calls recognise it by.
    void MonoBehaviour_ctor(MonoObject*)
    {
    }

    // The routine or name is checked before `this`.
    MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
    {
        if (CheckNullOrRaise(routine) == nullptr)
            return nullptr;
        MonoBehaviour* behaviour = CoroutineBehaviourOrRaise(self, kStartOnlyOnBehaviour);
        // A non-null behaviour can still give script a null: a routine that ends in its first
        // step, or a start on an inactive game object, leaves no coroutine to wrap.
        return behaviour != nullptr ? CreateManagedCoroutine(behaviour->StartCoroutineManaged(routine)) : nullptr;
    }

    // Start by method name, with one value handed on to the coroutine method. A name the behaviour
    // has no method for logs an error and answers null rather than raising.
    MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
    {
        if (CheckNullOrRaise(methodName) == nullptr)
            return nullptr;
        MonoBehaviour* behaviour = CoroutineBehaviourOrRaise(self, kStartOnlyOnBehaviour);
        if (behaviour == nullptr)
            return nullptr;
        // Converted after both checks, so a refused call does no string work. The local owns the
        // characters that c_str() points to while the coroutine starts.
        core::string name = ScriptingStringToUTF8(methodName);
        return CreateManagedCoroutine(behaviour->StartCoroutineByName(name.c_str(), value));
    }

    // Stops the coroutine that runs this very enumerator; others on the behaviour go on, even when
    // started from the same method.
    void MonoBehaviour_StopCoroutine_Auto(MonoObject* self, MonoObject* routine)
    {
        if (CheckNullOrRaise(routine) == nullptr)
            return;
        if (MonoBehaviour* behaviour = CoroutineBehaviourOrRaise(self, kStopOnlyOnBehaviour))
            behaviour->StopCoroutineByEnumerator(routine);
    }

    // A null name stops nothing: no coroutine is started under the empty name.
    void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* methodName)
    {
        // `this` is converted directly to MonoBehaviour here, so one made with new raises a null
        // reference error and not the stop refusal.
        if (MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self))
            behaviour->StopCoroutineByName(ScriptingStringToUTF8(methodName).c_str());
    }

    void MonoBehaviour_StopAllCoroutines(MonoObject* self)
    {
        if (MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self))
            behaviour->StopAllCoroutines();
    }

    // The invoke calls take a null name as no name: nothing is scheduled, cancelled or found.
    // Method names are mostly short ASCII: those are narrowed on the stack.
    struct InvokeName
    {
        // Tries the stack buffer first and fills `text` when that fails. "Spawn" fits the 64 bytes
        // and needs no core::string content; a name of 100 characters cannot fit and is converted
        // to UTF-8.
        explicit InvokeName(MonoString* name)
            : given(name != nullptr)
            , isShort(ScriptingStringToShortASCII(shortText, sizeof(shortText), name))
        {
            if (given && !isShort)
                text = ScriptingStringToUTF8(name);
        }
        // The pointer leads into this object and is valid as long as it lives. The callers below
        // pass it from a temporary, which lasts until the full call expression ends; storing the
        // pointer would leave it dangling.
        const char* Get() const { return !given ? nullptr : isShort ? shortText : text.c_str(); }
        // Keeps a null name apart from an empty one: null gives a null pointer from Get(), empty
        // gives "".
        bool given;
        char shortText[64];
        // Read after `given` has been found true, so its value for a null name does not matter.
        bool isShort;
        core::string text;
    };

    void MonoBehaviour_Invoke(MonoObject* self, MonoString* methodName, float time)
    {
        // A repeat rate of 0 means a single call.
        if (MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self))
            behaviour->InvokeDelayed(methodName, time, 0.0f);
    }

    void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* methodName, float time, float repeatRate)
    {
        // The rate is handed on as it came; no range is checked at this point.
        if (MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self))
            behaviour->InvokeDelayed(methodName, time, repeatRate);
    }

    void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* methodName)
    {
        // A null name reaches CancelInvoke as a null pointer and cancels nothing; it does not
        // stand for all, which has its own entry below.
        if (MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self))
            behaviour->CancelInvoke(InvokeName(methodName).Get());
    }

    void MonoBehaviour_Internal_CancelInvokeAll(MonoObject* self)
    {
        if (MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self))
            behaviour->CancelInvokeAll();
    }

    MonoBoolean MonoBehaviour_IsInvoking(MonoObject* self, MonoString* methodName)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self);
        // The && keeps the name from being converted when `this` has already raised; the answer is
        // then 0.
        return behaviour != nullptr && behaviour->IsInvoking(InvokeName(methodName).Get()) ? 1 : 0;
    }

    MonoBoolean MonoBehaviour_Internal_IsInvokingAll(MonoObject* self)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self);
        return behaviour != nullptr && behaviour->IsInvokingAll() ? 1 : 0;
    }

    MonoBoolean MonoBehaviour_get_useGUILayout(MonoObject* self)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self);
        return behaviour != nullptr && behaviour->GetUseGUILayout() ? 1 : 0;
    }

    void MonoBehaviour_set_useGUILayout(MonoObject* self, MonoBoolean use)
    {
        if (MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self))
            behaviour->SetUseGUILayout(use != 0);
    }

    // The finalizer thread: the record is released by the main thread later.
    void Coroutine_ReleaseCoroutine(MonoObject* self)
    {
        // Read before the exchange below clears the field, or the pointer to release would be
        // lost.
        void* record = GetScriptingPtrField(self);
        // Released once, however often this runs.
        if (!SetScriptingPtrField(self, nullptr))
            return;
        QueueCoroutineRelease(static_cast<Coroutine*>(record));
    }

    // Script methods are tied to these functions by name, and the pointers carry no check of the
    // signature: parameters and return type must match the managed declaration.
    const ScriptingInternalCall kMonoBehaviourBindings[] = {
        { "RivizAdudiv.MonoBehaviour::.ctor", &MonoBehaviour_ctor },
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
        { "RivizAdudiv.MonoBehaviour::get_useGUILayout", &MonoBehaviour_get_useGUILayout },
        { "RivizAdudiv.MonoBehaviour::set_useGUILayout", &MonoBehaviour_set_useGUILayout },
        { "RivizAdudiv.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine },
    };
}

// Has to run before script code makes its first call to one of these methods, since the runtime
// looks them up by the registered name.
void RegisterMonoBehaviourBindings()
{
    RegisterScriptingInternalCalls(kMonoBehaviourBindings);
}
