/*
 * Counts the references to an operation and delivers the waiting coroutine's callbacks. A non-null
 * m_CoroutineCallback marks callbacks still owed; whichever of InvokeCoroutine and CleanCoroutine
 * comes first clears it, so the other then does nothing. The callback fields are plain, so unlike
 * the count they need one thread at a time.
 */
#include "Runtime/Serialization/AsyncOperation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

AsyncOperation::AsyncOperation()
    : m_RefCount(1)
    , m_CoroutineCallback(nullptr)
    , m_CoroutineCleanup(nullptr)
    , m_UserData(nullptr)
    , m_CoroutineTarget(0)
{
}

AsyncOperation::~AsyncOperation()
{
}

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1);
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the drop, so 1 means this call took it to 0.
    if (m_RefCount.fetch_sub(1) == 1)
        DUROZ_DELETE(this, kMemManager);
}

bool AsyncOperation::ReleaseUnlessLast()
{
    int count = m_RefCount.load();
    while (count > 1)
    {
        // A failed exchange reloads count, so the loop tests the fresh value: 2 expected, 1 found,
        // false returned.
        if (m_RefCount.compare_exchange_weak(count, count - 1))
            return true;
    }
    return false;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback* completion, Object* target, void* userData, CoroutineCleanup* cleanup)
{
    // The ID is kept, not the pointer, because the target may be destroyed before completion.
    m_CoroutineTarget = target != nullptr ? target->GetInstanceID() : 0;
    m_CoroutineCallback = completion;
    m_CoroutineCleanup = cleanup;
    m_UserData = userData;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CoroutineCallback* completion = m_CoroutineCallback;
    // Cleared before the call, so a completion that re-enters finds nothing pending.
    m_CoroutineCallback = nullptr;
    // A behaviour that is gone is not brought back from its file.
    if (Object* target = FindObjectByInstanceIDLocked(m_CoroutineTarget))
        completion(target, m_UserData);
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_UserData);
}

void AsyncOperation::CleanCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    m_CoroutineCallback = nullptr;
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_UserData);
}

PreloadManagerOperation::PreloadManagerOperation()
    : m_Priority(0)
    , m_IsDone(false)
    , m_Progress(0.0f)
{
}

void PreloadManagerOperation::SetDone()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_IsDone.store(true, std::memory_order_release);
}
