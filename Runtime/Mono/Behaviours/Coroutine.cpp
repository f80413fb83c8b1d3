// Coroutines, in this order: Coroutine (run, yield instructions, continue, clean-up, release,
// stop); MonoBehaviour's start and stop of coroutines by enumerator and by name; deactivation.
#include "Runtime/Mono/Behaviours/Coroutine.h"

#include <atomic>
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/AsyncOperation.h"

namespace
{
    // After Update or LateUpdate, never before the next frame.
    const int kContinueNextFrameMode = kRunDynamicFrameRate | kWaitForNextFrame;

    // Counts records not yet freed, including finished ones that a managed object still refers to.
    std::atomic<int> gLiveCoroutines(0);

    void FreeRecord(Coroutine* coroutine)
    {
        coroutine->RemoveFromList();
        gLiveCoroutines.fetch_sub(1);
        DUROZ_DELETE(coroutine, kMemMono);
    }

    int ContextOf(const Coroutine* coroutine)
    {
        // A stopped coroutine has no behaviour any more, so its messages carry the context 0.
        return coroutine->behaviour != nullptr ? coroutine->behaviour->GetInstanceID() : 0;
    }

    void ScheduleContinuation(Coroutine* coroutine, float delay, int mode)
    {
        // The scheduled call holds its own reference, which keeps the record alive until the call
        // runs or is cancelled. CleanupCoroutine is handed over with it to give that reference
        // back.
        coroutine->refCount++;
        CallDelayed(&Coroutine::ContinueCoroutine, PPtr<Object>(coroutine->behaviour), delay, coroutine, 0.0f,
                    &Coroutine::CleanupCoroutine, mode);
    }

    // The native pointer an engine yield object carries in its "m_Ptr" field; null without one.
    void* ReadNativePointerField(MonoObject* object, MonoClass* klass)
    {
        MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, "m_Ptr") : nullptr;
        if (field == nullptr)
            return nullptr;
        void* pointer = nullptr;
        mono_field_get_value(object, field, &pointer);
        return pointer;
    }

    MonoClassField* CoroutinePointerField(MonoClass* coroutineClass)
    {
        return coroutineClass != nullptr ? mono_class_get_field_from_name(coroutineClass, "m_Ptr") : nullptr;
    }

    bool IsInstanceOf(MonoClass* klass, MonoClass* parent)
    {
        // A class that was not found counts as no match, so ProcessYield falls through to its next
        // test.
        return klass != nullptr && parent != nullptr && IsScriptingSubclassOf(klass, parent);
    }

    // The signature of a Mono unmanaged thunk: the managed parameters followed by an exception
    // slot. An exception comes back through that slot and does not unwind through native code.
    typedef MonoBoolean (*StepThunk)(MonoObject* enumerator, MonoObject** yielded, MonoException** exception);

    // MoveNext of the enumerator and, when there is more, what it yielded; false after an
    // exception, which is logged.
    bool CallStep(Coroutine* coroutine, MonoObject** yielded, MonoException** exception)
    {
        *exception = nullptr;
        *yielded = nullptr;
        // Managed code can't be entered from a thread the runtime doesn't know. The result is
        // false with no exception set, which Step takes for the end of the coroutine.
        if (!IsScriptingThreadAttached())
        {
            LogScriptingThreadNotAttached();
            return false;
        }
        const bool more = reinterpret_cast<StepThunk>(coroutine->stepThunk)(coroutine->enumerator, yielded, exception) != 0;
        if (*exception == nullptr)
            return more;
        *yielded = nullptr;
        LogManagedException((MonoObject*)*exception, ContextOf(coroutine), "");
        return false;
    }

    // One MoveNext and what its yield asks for. Sets next when a coroutine is to step at once,
    // and hold when that step is covered by a reference to release after it.
    void Step(Coroutine* coroutine, Coroutine*& next, Coroutine*& hold)
    {
        next = nullptr;
        hold = nullptr;
        // Covers the managed call, during which user code may stop this coroutine and so release
        // its other references.
        coroutine->refCount++;
        MonoException* exception = nullptr;
        MonoObject* yielded = nullptr;
        const bool more = CallStep(coroutine, &yielded, &exception);

        // Must be read before the release below. A count of 1 means that Step's own reference was
        // the last, so the record may be freed by the clean-up and can't be touched afterwards.
        // After an exception the coroutine isn't continued either; a waiter is then released by
        // the final CleanupCoroutine without being resumed.
        const int count = coroutine->refCount;
        Coroutine::CleanupCoroutine(coroutine);
        if (count == 1 || exception != nullptr)
            return;

        if (more)
        {
            // The step may have stopped the coroutine.
            if (coroutine->behaviour == nullptr)
                return;
            if (yielded == nullptr)
            {
                // A plain null yield waits for the next frame.
                ScheduleContinuation(coroutine, 0.0f, kContinueNextFrameMode);
                return;
            }
            // A yielded coroutine that is already done: the next step at once, without growing the stack.
            if (Coroutine::ProcessYield(coroutine, yielded))
                next = coroutine;
            return;
        }

        Coroutine* waiter = coroutine->waiter;
        if (waiter == nullptr)
            return;
        // Both directions of the link are cleared before the waiter steps, so the final clean-up
        // of this coroutine does not release the waiter a second time.
        waiter->waitingFor = nullptr;
        coroutine->waiter = nullptr;
        if (waiter->behaviour != nullptr)
        {
            // The reference taken in ProcessYield when the wait began now covers the waiter's
            // step; Run releases it afterwards.
            next = waiter;
            hold = waiter;
        }
        else
        {
            // A waiter without a behaviour was stopped: it isn't stepped, but the reference held
            // by the wait still has to go.
            Coroutine::CleanupCoroutine(waiter);
        }
    }

    // One coroutine's wait for a download. It is the user data of the polling call and is deleted
    // by CleanupWWWCoroutineWait, which also gives back the references to the download and to the
    // waiting coroutine.
    struct WWWCoroutineWait
    {
        WWW* download;
        CoroutineResumeCallback* resume;
        void* userData;
        CoroutineCleanupCallback* cleanup;
    };

    // Compares by identity, since one behaviour can have several downloads being waited for at
    // once.
    int SameWait(void* callUserData, void* userData)
    {
        return callUserData == userData ? 1 : 0;
    }

    void CleanupWWWCoroutineWait(void* userData)
    {
        WWWCoroutineWait* wait = static_cast<WWWCoroutineWait*>(userData);
        if (wait->download != nullptr)
            wait->download->Release();
        if (wait->cleanup != nullptr)
            wait->cleanup(wait->userData);
        // Deleted last, because the cleanup callback above is read from the wait along with its
        // user data.
        DUROZ_DELETE(wait, kMemMono);
    }
}

// The count starts at 1 for the code that creates the record; StartCoroutineFromEnumerator gives
// that reference back after the first run. The list node points back at its record, so a walk over
// the list can reach the coroutine.
Coroutine::Coroutine()
    : links(this)
    , enumerator(nullptr)
    , enumeratorHandle(0)
    , method(nullptr)
    , stepThunk(nullptr)
    , behaviour(nullptr)
    , refCount(1)
    , managedReferenced(false)
    , done(false)
    , waiter(nullptr)
    , waitingFor(nullptr)
    , asyncOperation(nullptr)
{
}

// Steps coroutines in a loop until none has to continue at once, so a long chain of waiters
// doesn't deepen the native stack. If A waits for B and B ends, Step names A as both next and
// hold; A is stepped in the next round and its reference is released after that.
void Coroutine::Run(Coroutine* coroutine)
{
    Coroutine* next = coroutine;
    Coroutine* hold = nullptr;
    while (next != nullptr)
    {
        // Step overwrites both variables, so the pair for this round is saved first.
        Coroutine* stepping = next;
        Coroutine* held = hold;
        Step(stepping, next, hold);
        // A coroutine that steps again at once keeps the reference that covered this step.
        if (held != nullptr && next == stepping && hold == nullptr)
            hold = held;
        else if (held != nullptr)
            CleanupCoroutine(held);
    }
}

// Turns a yielded object into a wait and returns true only if the coroutine can step again at
// once. Each wait it sets up takes one reference. A path that returns false without a wait leaves
// the coroutine with nothing to resume it, and it ends when the references now held are released.
bool Coroutine::ProcessYield(Coroutine* coroutine, MonoObject* yielded)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr || coroutine->behaviour == nullptr)
        return false;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    MonoClass* klass = mono_object_get_class(yielded);

    if (IsInstanceOf(klass, common.waitForSeconds))
    {
        float seconds = 0.0f;
        if (MonoClassField* field = mono_class_get_field_from_name(common.waitForSeconds, "m_Seconds"))
            mono_field_get_value(yielded, field, &seconds);
        // The mode includes the next-frame flag, so a wait of 0 seconds also lasts until the next
        // frame.
        ScheduleContinuation(coroutine, seconds, kContinueNextFrameMode);
        return false;
    }
    if (IsInstanceOf(klass, common.waitForFixedUpdate))
    {
        ScheduleContinuation(coroutine, 0.0f, kRunFixedFrameRate);
        return false;
    }
    if (IsInstanceOf(klass, common.waitForEndOfFrame))
    {
        ScheduleContinuation(coroutine, 0.0f, kEndOfFrame);
        return false;
    }
    if (IsInstanceOf(klass, common.coroutine))
    {
        Coroutine* awaited = static_cast<Coroutine*>(ReadNativePointerField(yielded, common.coroutine));
        // A Coroutine object the engine did not make waits like any other object.
        if (awaited != nullptr)
        {
            // A finished record can still be read here because the managed object that points at
            // it keeps it from being freed.
            if (awaited->done)
                return true;
            // There is room for a single waiter. The second one gets the message but no wait, so
            // it is not continued.
            if (awaited->waiter != nullptr)
            {
                DUROZ_LOG_ENTRY("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!",
                                kLogModeLog, ContextOf(coroutine));
                return false;
            }
            // This reference belongs to the link between the two records. It is released after the
            // waiter's step, by Stop, or when the awaited coroutine is cleaned up.
            coroutine->refCount++;
            awaited->waiter = coroutine;
            coroutine->waitingFor = awaited;
            return false;
        }
    }
    if (IsInstanceOf(klass, common.www))
    {
        WWW* download = static_cast<WWW*>(ReadNativePointerField(yielded, klass));
        if (download == nullptr)
            return false;
        // Given back through CleanupCoroutine when the polling wait is deleted.
        coroutine->refCount++;
        WaitForWWWInCoroutine(download, &ContinueCoroutine, coroutine->behaviour, coroutine, &CleanupCoroutine);
        return false;
    }
    if (IsInstanceOf(klass, common.asyncOperation))
    {
        if (AsyncOperation* operation = static_cast<AsyncOperation*>(ReadNativePointerField(yielded, common.asyncOperation)))
        {
            if (operation->IsDone())
            {
                ScheduleContinuation(coroutine, 0.0f, kContinueNextFrameMode);
                return false;
            }
            // An operation has one callback slot, so a second coroutine doesn't wait for
            // completion and simply goes on in the next frame.
            if (operation->HasCoroutineCallback())
            {
                ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.");
                ScheduleContinuation(coroutine, 0.0f, kContinueNextFrameMode);
                return false;
            }
            // A step resumed by one operation's completion that yields the next: the first one's
            // clean-up still releases its wait, but it is no longer waited for.
            if (AsyncOperation* previous = coroutine->asyncOperation)
            {
                coroutine->asyncOperation = nullptr;
                previous->Release();
            }
            // Two references are taken, in opposite directions: the callback keeps the coroutine
            // alive, and the coroutine retains the operation so that it can still clear the
            // callback during clean-up.
            coroutine->refCount++;
            operation->SetCoroutineCallback(&ContinueCoroutine, coroutine->behaviour, coroutine, &CleanupCoroutine);
            coroutine->asyncOperation = operation;
            operation->Retain();
            return false;
        }
    }
    // Objects of other types, and engine objects without a native pointer that reach this line,
    // wait one frame.
    ScheduleContinuation(coroutine, 0.0f, kContinueNextFrameMode);
    return false;
}

// Resumes a coroutine whose wait is over. Stop clears the record's behaviour, so a late call for a
// stopped coroutine fails this test, as does one whose behaviour is gone. It releases nothing
// itself; the reference behind the call is returned by the paired clean-up callback.
void Coroutine::ContinueCoroutine(Object* behaviour, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (behaviour == nullptr || behaviour != static_cast<Object*>(coroutine->behaviour))
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    Run(coroutine);
}

// Drops one reference and, at zero, finishes the record: it is marked done, unlinked on both sides
// of a wait and taken off the behaviour's list. Then the reference held for its waiter is dropped
// in the next round. If A, with one reference left, waits for B, the end of B's last reference
// also ends A.
void Coroutine::CleanupCoroutine(void* userData)
{
    // A chain of waiters is released in a loop, not by recursion.
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    while (coroutine != nullptr)
    {
        if (--coroutine->refCount > 0)
            return;
        coroutine->done = true;
        Coroutine* waiter = coroutine->waiter;
        coroutine->waiter = nullptr;
        if (waiter != nullptr)
            waiter->waitingFor = nullptr;
        // The awaited coroutine must not keep a pointer to a record that is about to go.
        if (coroutine->waitingFor != nullptr)
        {
            coroutine->waitingFor->waiter = nullptr;
            coroutine->waitingFor = nullptr;
        }
        coroutine->RemoveFromList();
        if (AsyncOperation* operation = coroutine->asyncOperation)
        {
            coroutine->asyncOperation = nullptr;
            // Clears the callback before letting go of the operation, which may live on and would
            // otherwise resume a dead record.
            operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
            operation->Release();
        }
        // The handle is what kept the enumerator from being collected, so the raw pointer is
        // cleared along with it.
        if (coroutine->enumeratorHandle != 0)
            FreeScriptingGCHandle(coroutine->enumeratorHandle);
        coroutine->enumeratorHandle = 0;
        coroutine->enumerator = nullptr;
        // While a managed Coroutine object points here the record stays, so that its done flag can
        // be read; ReleaseCoroutine frees it later.
        if (!coroutine->managedReferenced)
            FreeRecord(coroutine);
        coroutine = waiter;
    }
}

// The managed object's side of the shared ownership. Whichever goes last, the managed object or
// the reference count, frees the record; a second release finds the flag cleared and does nothing
// if the record still runs.
void Coroutine::ReleaseCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->managedReferenced)
        return;
    if (coroutine->refCount > 0)
    {
        // Still running: only the flag is dropped, and CleanupCoroutine frees the record when the
        // count reaches zero.
        coroutine->managedReferenced = false;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->RemoveFromList();
    }
    FreeRecord(coroutine);
}

void Coroutine::Stop(Coroutine* coroutine)
{
    // StopAllCoroutines relies on this removal to move on to the next list entry.
    coroutine->RemoveFromList();
    // Keeps Step from scheduling anything more if the coroutine is stopped from inside its own
    // step.
    coroutine->behaviour = nullptr;
    // Waits on a coroutine or an operation have no delayed call behind them, so their reference is
    // released here. The record may be freed by that and must not be used afterwards.
    if (coroutine->waitingFor != nullptr)
    {
        coroutine->waitingFor->waiter = nullptr;
        coroutine->waitingFor = nullptr;
        CleanupCoroutine(coroutine);
    }
    else if (coroutine->asyncOperation != nullptr)
    {
        CleanupCoroutine(coroutine);
    }
}

MonoObject* CreateManagedCoroutine(Coroutine* coroutine)
{
    MonoManager* manager = GetMonoManager();
    if (coroutine == nullptr || manager == nullptr)
        return nullptr;
    MonoClass* klass = manager->GetCommonClasses().coroutine;
    MonoClassField* field = CoroutinePointerField(klass);
    if (field == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object == nullptr)
        return nullptr;
    // Set only once the object exists; a failure above leaves the record owned by its references
    // alone.
    coroutine->managedReferenced = true;
    void* pointer = coroutine;
    mono_field_set_value(object, field, &pointer);
    return object;
}

namespace
{
    void ReleaseQueuedCoroutine(void* coroutine)
    {
        Coroutine::ReleaseCoroutine(static_cast<Coroutine*>(coroutine));
    }
}

// Puts the release off until the queue is drained, which StartCoroutineFromEnumerator does before
// it makes a new record.
void QueueCoroutineRelease(Coroutine* coroutine)
{
    QueueScriptingRelease(&ReleaseQueuedCoroutine, coroutine);
}

int GetLiveCoroutineCount()
{
    return gLiveCoroutines.load();
}

Coroutine* MonoBehaviour::StartCoroutineFromEnumerator(MonoObject* enumerator, ScriptingMethod* method)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return nullptr;
    DrainScriptingReleaseQueue();
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    void* stepThunk = nullptr;
    if (enumerator != nullptr && common.iEnumerator != nullptr && mono_class_is_assignable_from(common.iEnumerator, mono_object_get_class(enumerator)))
    {
        // Looks up the managed two-argument Step by name; CallStep later runs it for every step
        // through the thunk made here.
        MonoMethod* step = common.coroutine != nullptr ? mono_class_get_method_from_name(common.coroutine, "Step", 2) : nullptr;
        stepThunk = step != nullptr ? mono_method_get_unmanaged_thunk(step) : nullptr;
    }
    // A null enumerator, an object of another type and a missing Step method all end here, before
    // a record has been made.
    if (stepThunk == nullptr)
    {
        if (method != nullptr)
            DUROZ_LOG_ENTRY(Format("Coroutine '%s' couldn't be started!", GetScriptingMethodName(method->method)), kLogModeLog, GetInstanceID());
        else
            DUROZ_LOG_ENTRY("Coroutine couldn't be started!", kLogModeLog, GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = DUROZ_NEW(Coroutine, kMemMono)();
    gLiveCoroutines.fetch_add(1);
    coroutine->enumerator = enumerator;
    // The collector doesn't see the pointer in native memory, so the handle must exist before any
    // managed code runs.
    coroutine->enumeratorHandle = CreateScriptingGCHandle(enumerator);
    coroutine->method = method;
    coroutine->stepThunk = stepThunk;
    coroutine->behaviour = this;
    // Linked before the first step, so that a step which stops all coroutines of its behaviour
    // also finds this one.
    coroutine->links.InsertBefore(m_ActiveCoroutines);

    // The first step runs right here, before the caller gets a result.
    Coroutine::Run(coroutine);
    // Read before the creator's reference goes. After a null yield the count is 2, the creator's
    // and the scheduled call's, so the record lives on and is returned. If the enumerator ended at
    // once it is 1, the release frees the record and the result is null.
    const int count = coroutine->refCount;
    Coroutine::CleanupCoroutine(coroutine);
    return count >= 2 ? coroutine : nullptr;
}

Coroutine* MonoBehaviour::StartCoroutineIfEnumerator(ScriptingMethod* method, MonoObject* result)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr || method == nullptr || result == nullptr)
        return nullptr;
    MonoClass* returned = GetScriptingMethodReturnClass(method->method);
    // The declared return type must be exactly IEnumerator; a method declared with another type
    // doesn't start a coroutine, even if the object it returned could be enumerated.
    if (returned == nullptr || returned != manager->GetCommonClasses().iEnumerator)
        return nullptr;
    return StartCoroutineFromEnumerator(result, method);
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, MonoObject* argument)
{
    Duroz::GameObject* gameObject = GetGameObject();
    // An inactive game object starts nothing: the error names the method and the object, and the
    // caller gets null.
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, GetName()), GetInstanceID());
        return nullptr;
    }
    ScriptingMethod* method = FindMethod(name);
    if (method == nullptr)
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started!", name), GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutine(method, argument);
}

Coroutine* MonoBehaviour::StartCoroutineManaged(MonoObject* enumerator)
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        ErrorStringObject(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()), GetInstanceID());
        return nullptr;
    }
    // No method is recorded, so such a coroutine can't be found by StopCoroutineByName, only by
    // its enumerator or when all are stopped.
    return StartCoroutineFromEnumerator(enumerator, nullptr);
}

namespace
{
    // Serves both as the filter for delayed calls and as the test in the list walk. The cast holds
    // for the calls because those made with ContinueCoroutine carry a Coroutine as user data.
    int RecordMethodNamed(void* callUserData, void* userData)
    {
        const Coroutine* coroutine = static_cast<const Coroutine*>(callUserData);
        return coroutine->method != nullptr && strcmp(GetScriptingMethodName(coroutine->method->method), static_cast<const char*>(userData)) == 0;
    }

    int RecordHoldsEnumerator(void* callUserData, void* userData)
    {
        return static_cast<const Coroutine*>(callUserData)->enumerator == static_cast<MonoObject*>(userData);
    }
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.IsEmptyHead())
        return;
    // Pending calls are cancelled before the list is emptied, because Stop releases no reference
    // for a wait that is held by a delayed call. Download polls are registered under their own
    // callback and so are named too.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCallDelayed2(*calls, GetInstanceID(), &Coroutine::ContinueCoroutine, &WWWCoroutinePollCallback);
    while (!m_ActiveCoroutines.IsEmptyHead())
        Coroutine::Stop(m_ActiveCoroutines.next->coroutine);
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    if (name == nullptr)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCallDelayed(*calls, GetInstanceID(), &Coroutine::ContinueCoroutine, &RecordMethodNamed, const_cast<char*>(name));
    for (CoroutineListNode* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        if (RecordMethodNamed(node->coroutine, const_cast<char*>(name)))
        {
            // Returns at once: the node is part of the record, which Stop may have freed, so the
            // walk can't go on from it.
            Coroutine::Stop(node->coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByEnumerator(MonoObject* enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCallDelayed(*calls, GetInstanceID(), &Coroutine::ContinueCoroutine, &RecordHoldsEnumerator, enumerator);
    for (CoroutineListNode* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        // Matches the very same enumerator object; another one made by the same method is left
        // running.
        if (node->coroutine->enumerator == enumerator)
        {
            Coroutine::Stop(node->coroutine);
            return;
        }
    }
}

void WaitForWWWInCoroutine(WWW* download, CoroutineResumeCallback* resume, MonoBehaviour* behaviour, void* userData,
                           CoroutineCleanupCallback* cleanup)
{
    WWWCoroutineWait* wait = DUROZ_NEW(WWWCoroutineWait, kMemMono)();
    wait->download = download;
    wait->resume = resume;
    wait->userData = userData;
    wait->cleanup = cleanup;
    // Held until CleanupWWWCoroutineWait, so the download outlives a managed object that is
    // dropped during the wait. The caller has already taken the coroutine's reference that the
    // cleanup callback returns.
    if (download != nullptr)
        download->Retain();
    CallDelayed(&WWWCoroutinePollCallback, PPtr<Object>(behaviour), 0.0f, wait, -1.0f, &CleanupWWWCoroutineWait, kContinueNextFrameMode);
}

void WWWCoroutinePollCallback(Object* behaviour, void* userData)
{
    WWWCoroutineWait* wait = static_cast<WWWCoroutineWait*>(userData);
    // Not finished: the wait and its delayed call are left as they are.
    if (wait->download != nullptr && !wait->download->IsDone())
        return;
    // The resumed step may destroy the behaviour.
    const int behaviourID = behaviour->GetInstanceID();
    if (wait->resume != nullptr)
        wait->resume(behaviour, wait->userData);
    // The step has already run and may have begun another download wait on the same behaviour, so
    // only this one is cancelled. The pointer is just compared, not read, as the step may have
    // stopped its coroutines and ended this wait.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCallDelayed(*calls, behaviourID, &WWWCoroutinePollCallback, &SameWait, wait);
}

void MonoBehaviour::Deactivate(int operation)
{
    // Kind 1 keeps them running.
    if (operation != 1)
        StopAllCoroutines();
    // The base class is told for every kind, after the coroutines have been stopped.
    Behaviour::Deactivate(operation);
}
