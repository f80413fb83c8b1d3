// A running coroutine of a behaviour: the enumerator its method returned, stepped through the
// delayed-call passes or by what it waits for (another coroutine, a download, an asynchronous
// operation). Reference counted: a step, a pending wait, a waiting coroutine and the starter
// each hold one; the last holder frees it, unless a behaviour-facing Coroutine object still
// points at it, whose finalizer lets go of it later.
#pragma once

#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Objects/ListLinks.h"

class AsyncOperation;
class MonoBehaviour;
class Object;
class WWW;
struct Coroutine;
struct ScriptingMethod;

struct CoroutineListNode : ListLinks<CoroutineListNode>
{
    explicit CoroutineListNode(Coroutine* owner)
        : coroutine(owner) {}
    Coroutine* coroutine;
};

struct Coroutine
{
    Coroutine();

    bool IsInList() const { return links.IsInList(); }
    void RemoveFromList() { links.RemoveFromList(); }

    CoroutineListNode links;
    // Pinned by the handle, so the pointer stays valid while the record lives.
    MonoObject* enumerator;
    uint32_t enumeratorHandle;
    ScriptingMethod* method;
    // The native entry point of the managed step (MoveNext, then Current when there is more),
    // made in the domain the coroutine started in: one call into managed code a step, without
    // the runtime's invoke and the boxing of its answers.
    void* stepThunk;
    MonoBehaviour* behaviour;
    int32_t refCount;
    bool managedReferenced;
    bool done;
    Coroutine* waiter;
    Coroutine* waitingFor;
    AsyncOperation* asyncOperation;

    static void Run(Coroutine* coroutine);
    static void Stop(Coroutine* coroutine);
    // The delayed-call callback and clean-up of every continuation.
    static void ContinueCoroutine(Object* behaviour, void* coroutine);
    static void CleanupCoroutine(void* coroutine);
    // Main thread only; the finalizer of the managed object queues it instead.
    static void ReleaseCoroutine(Coroutine* coroutine);
    // True when the coroutine's next step is to run at once (it yielded a finished coroutine).
    static bool ProcessYield(Coroutine* coroutine, MonoObject* yielded);
};

// The behaviour-facing Coroutine object of the record, or null for null.
MonoObject* CreateManagedCoroutine(Coroutine* coroutine);

// The finalizer thread's release of a record, through the release queue
// (Runtime/Mono/Host/ScriptingReleaseQueue.h): the main thread releases it.
void QueueCoroutineRelease(Coroutine* coroutine);

// Records that exist now; a debug count for tests and leak checks.
int GetLiveCoroutineCount();

// A coroutine waiting for a download: a repeating delayed call on the behaviour (every
// after-Update pass, never before the next frame) that, once the download is done, calls resume
// and cancels itself. The download is retained while the poll exists; its clean-up releases it
// and calls cleanup with the user data.
typedef void CoroutineResumeCallback(Object* behaviour, void* userData);
typedef void CoroutineCleanupCallback(void* userData);
void WaitForWWWInCoroutine(WWW* download, CoroutineResumeCallback* resume, MonoBehaviour* behaviour, void* userData,
                           CoroutineCleanupCallback* cleanup);
// The poll's delayed-call callback, which StopAllCoroutines also cancels.
void WWWCoroutinePollCallback(Object* behaviour, void* userData);
