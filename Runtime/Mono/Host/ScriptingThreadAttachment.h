// Which threads may call into the managed runtime. The main thread is attached when the root
// domain is created; foreign threads (platform callbacks) share four counted slots.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

// The calling thread's runtime thread: a thread that holds a slot counts up; otherwise the
// first free slot is taken and the thread attached to the domain. Null when all four slots are
// held by other threads: nothing is attached then, and the caller must skip its managed call.
// A thread attached outside the table (the main thread) gets its runtime thread and no slot.
MonoThread* AcquireScriptingThreadAttachment(MonoDomain* domain);
// False when the calling thread holds no slot; the last release detaches the thread.
bool ReleaseScriptingThreadAttachment();
// The runtime has a current managed thread (and domain) for the calling thread.
bool IsScriptingThreadAttached();
// Before a thread is detached or the runtime ends: the answers kept above are asked again.
void ForgetScriptingThreadAttachments();
// "Thread is not attached to scripting runtime", for every call refused for that reason.
void LogScriptingThreadNotAttached();

// Around a blocking wait of an attached thread that touches no managed object meanwhile (a
// worker waiting for work): the collector's stop of the world does not wait for it, as it
// would wait forever for a thread blocked outside managed code. Nothing for a thread that is
// not attached. The wait nests, and may start on a thread that is outside every managed call.
// The same region for a caller that keeps the marker in its own waiting frame.
void* EnterScriptingBlockingRegion(void** stackMarker);
void LeaveScriptingBlockingRegion(void* cookie, void** stackMarker);

class ScriptingBlockingWait
{
public:
    ScriptingBlockingWait();
    ~ScriptingBlockingWait();

private:
    ScriptingBlockingWait(const ScriptingBlockingWait&) = delete;
    ScriptingBlockingWait& operator=(const ScriptingBlockingWait&) = delete;
    void* m_Cookie;
    void* m_StackMarker;
    void* m_RunningCookie;
    void* m_RunningStackMarker;
    bool m_Entered;
};
