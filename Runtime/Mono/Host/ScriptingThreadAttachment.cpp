#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include <atomic>
#include "Runtime/Mono/Host/MonoIncludes.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"

// Exported by the runtime without an installed header.
extern "C" void* mono_threads_enter_gc_safe_region(void** stackPointer);
extern "C" void mono_threads_exit_gc_safe_region(void* cookie, void** stackPointer);
extern "C" void* mono_threads_enter_gc_unsafe_region(void** stackPointer);
extern "C" void mono_threads_exit_gc_unsafe_region(void* cookie, void** stackPointer);

namespace
{
    enum
    {
        kAttachmentSlots = 4
    };

    struct AttachmentSlot
    {
        bool used;
        Thread::ThreadID thread;
        MonoThread* runtimeThread;
        int count;
    };

    Mutex& AttachmentLock()
    {
        static Mutex lock;
        return lock;
    }

    AttachmentSlot gSlots[kAttachmentSlots];

    // Asked before every call into managed code, where the runtime's own answer costs a lookup
    // of its thread state: a thread's yes is kept until a detach or the runtime's end moves the
    // epoch on. The engine library is loaded with the program, so its TLS is static.
    std::atomic<uint32_t> gAttachmentEpoch{ 1 };
    __attribute__((tls_model("initial-exec"))) thread_local uint32_t tAttachedInEpoch = 0;

    AttachmentSlot* FindSlot(Thread::ThreadID thread)
    {
        for (AttachmentSlot& slot : gSlots)
        {
            if (slot.used && pthread_equal(slot.thread, thread))
                return &slot;
        }
        return nullptr;
    }
}

MonoThread* AcquireScriptingThreadAttachment(MonoDomain* domain)
{
    Thread::ThreadID self = Thread::GetCurrentThreadID();
    Mutex::AutoLock lock(AttachmentLock());
    if (AttachmentSlot* held = FindSlot(self))
    {
        held->count++;
        return held->runtimeThread;
    }
    // The main thread and the runtime's own threads are attached for good: they take no slot,
    // so no release can detach them.
    if (IsScriptingThreadAttached())
        return mono_thread_current();
    for (AttachmentSlot& slot : gSlots)
    {
        if (slot.used)
            continue;
        MonoThread* runtimeThread = mono_thread_attach(domain);
        if (runtimeThread == nullptr)
            return nullptr;
        slot.used = true;
        slot.thread = self;
        slot.runtimeThread = runtimeThread;
        slot.count = 1;
        return runtimeThread;
    }
    return nullptr;
}

bool ReleaseScriptingThreadAttachment()
{
    Thread::ThreadID self = Thread::GetCurrentThreadID();
    Mutex::AutoLock lock(AttachmentLock());
    AttachmentSlot* held = FindSlot(self);
    if (held == nullptr)
        return false;
    if (--held->count == 0)
    {
        ForgetScriptingThreadAttachments();
        mono_thread_detach(held->runtimeThread);
        *held = AttachmentSlot();
    }
    return true;
}

bool IsScriptingThreadAttached()
{
    const uint32_t epoch = gAttachmentEpoch.load(std::memory_order_acquire);
    if (tAttachedInEpoch == epoch)
        return true;
    if (mono_domain_get() == nullptr)
        return false;
    tAttachedInEpoch = epoch;
    return true;
}

void ForgetScriptingThreadAttachments()
{
    gAttachmentEpoch.fetch_add(1, std::memory_order_acq_rel);
}

void LogScriptingThreadNotAttached()
{
    LogMessage("Thread is not attached to scripting runtime", 0, "", __LINE__, 0x40001, 0, 0);
}

void* EnterScriptingBlockingRegion(void** stackMarker)
{
    return mono_threads_enter_gc_safe_region(stackMarker);
}

void LeaveScriptingBlockingRegion(void* cookie, void** stackMarker)
{
    mono_threads_exit_gc_safe_region(cookie, stackMarker);
}

// A thread outside every managed call (the main thread between them, for one) is already in the
// runtime's blocking state, which cannot be entered twice: the wait first enters the running
// state, which nests, so the blocking region is entered from it wherever the wait starts.
ScriptingBlockingWait::ScriptingBlockingWait()
    : m_Cookie(nullptr)
    , m_StackMarker(nullptr)
    , m_RunningCookie(nullptr)
    , m_RunningStackMarker(nullptr)
    , m_Entered(IsScriptingThreadAttached())
{
    if (!m_Entered)
        return;
    m_RunningCookie = mono_threads_enter_gc_unsafe_region(&m_RunningStackMarker);
    m_Cookie = EnterScriptingBlockingRegion(&m_StackMarker);
}

ScriptingBlockingWait::~ScriptingBlockingWait()
{
    if (!m_Entered)
        return;
    LeaveScriptingBlockingRegion(m_Cookie, &m_StackMarker);
    mono_threads_exit_gc_unsafe_region(m_RunningCookie, &m_RunningStackMarker);
}
