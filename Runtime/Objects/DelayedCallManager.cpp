#include "Runtime/Objects/DelayedCallManager.h"

#include <cmath>
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Objects/FrameClockHooks.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/ObjectDestructionHooks.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(DelayedCallManager)

namespace
{
    const uint32_t kPoolChunkBytes = 0x8000;
    DelayedCallPassHook gPassHook = nullptr;

    void RunCleanup(const DelayedCallManager::DelayedCall& call)
    {
        if (call.cleanup != nullptr && call.userData != nullptr)
            call.cleanup(call.userData);
    }

    bool Matches(const DelayedCallManager::DelayedCall& call, int objectInstanceID, DelayedCallCallback* callback,
                 DelayedCallMatch* match, void* userData)
    {
        if (call.object != objectInstanceID || call.callback != callback)
            return false;
        return match == nullptr || match(call.userData, userData) != 0;
    }

    void DestroyDelayedCallback(Object* target, void*)
    {
        DestroyObjectImmediateThroughHooks(target, false);
    }
}

void* AllocateDelayedCallNode(PoolAllocator** pool, size_t size)
{
    if (*pool == nullptr)
    {
        const uint32_t blockSize = (uint32_t)((size + 15) & ~(size_t)15);
        *pool = DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", blockSize, kPoolChunkBytes, kMemPoolAlloc);
    }
    if (size > (*pool)->GetBlockSize())
        return DUROZ_MALLOC_NULL(kMemPoolAlloc, size);
    return (*pool)->Allocate(size);
}

void FreeDelayedCallNode(PoolAllocator** pool, void* node, size_t size)
{
    if (node == nullptr)
        return;
    if (*pool == nullptr || size > (*pool)->GetBlockSize())
        DUROZ_FREE(kMemPoolAlloc, node);
    else
        (*pool)->Deallocate(node);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Pool(nullptr)
    , m_Calls(std::less<float>(), DelayedCallNodeAllocator<Entry>(&m_Pool))
    , m_NextInUpdate(m_Calls.end())
    , m_UpdateCounter(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
    if (m_Pool != nullptr)
    {
        m_Pool->FreeAllChunks();
        DUROZ_DELETE(m_Pool, kMemPoolAlloc);
        m_Pool = nullptr;
    }
}

void DelayedCallManager::Insert(const DelayedCall& call)
{
    // Most calls are due last (at once, or later than all pending ones): the hint at the end
    // places them without a walk down the tree, and anywhere else the map finds the place itself,
    // after the calls of an equal time either way.
    m_Calls.insert(m_Calls.end(), Entry(call.time, call));
}

void DelayedCallManager::Remove(Container::iterator entry)
{
    if (m_NextInUpdate == entry)
        ++m_NextInUpdate;
    m_Calls.erase(entry);
}

template<class Predicate>
void DelayedCallManager::CancelWhere(Predicate picks)
{
    for (Container::iterator i = m_Calls.begin(); i != m_Calls.end();)
    {
        Container::iterator current = i++;
        if (!picks(current->second))
            continue;
        const DelayedCall removed = current->second;
        Remove(current);
        RunCleanup(removed);
        // A cleanup may cancel calls of its own.
        i = m_Calls.lower_bound(removed.time);
    }
}

void DelayedCallManager::Cancel(int objectInstanceID, DelayedCallCallback* callback, DelayedCallMatch* match, void* userData)
{
    CancelWhere([=](const DelayedCall& call) { return Matches(call, objectInstanceID, callback, match, userData); });
}

void DelayedCallManager::Cancel2(int objectInstanceID, DelayedCallCallback* callbackA, DelayedCallCallback* callbackB)
{
    CancelWhere([=](const DelayedCall& call) {
        return call.object == objectInstanceID && (call.callback == callbackA || call.callback == callbackB);
    });
}

bool DelayedCallManager::Has(int objectInstanceID, DelayedCallCallback* callback, DelayedCallMatch* match, void* userData) const
{
    for (Container::const_iterator i = m_Calls.begin(); i != m_Calls.end(); ++i)
    {
        if (Matches(i->second, objectInstanceID, callback, match, userData))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    while (!m_Calls.empty())
    {
        const DelayedCall removed = m_Calls.begin()->second;
        Remove(m_Calls.begin());
        RunCleanup(removed);
    }
    m_NextInUpdate = m_Calls.end();
}

void SetDelayedCallPassHook(DelayedCallPassHook hook)
{
    gPassHook = hook;
}

void DelayedCallManager::Update(int modeMask)
{
    if (gPassHook != nullptr)
        gPassHook();
    double currentTime = 0.0;
    int frame = 0;
    if (!GetFrameClock(currentTime, frame))
        return;
    const float now = (float)currentTime;
    m_UpdateCounter++;

    Container::iterator i = m_Calls.begin();
    while (i != m_Calls.end() && i->first <= now)
    {
        m_NextInUpdate = i;
        ++m_NextInUpdate;
        DelayedCall& call = i->second;
        if ((call.mode & modeMask) == 0 || call.timeStamp == m_UpdateCounter || call.frame > frame)
        {
            i = m_NextInUpdate;
            continue;
        }

        Object* target = FindObjectByInstanceID(call.object);
        if (target == nullptr)
        {
            const DelayedCall removed = call;
            m_Calls.erase(i);
            RunCleanup(removed);
        }
        else if (!call.repeat)
        {
            const DelayedCall removed = call;
            m_Calls.erase(i);
            removed.callback(target, removed.userData);
            RunCleanup(removed);
        }
        else
        {
            DelayedCall next = call;
            next.time += next.repeatRate;
            if (next.mode & kWaitForNextFrame)
                next.frame = frame + 1;
            Insert(next);
            // A repeat that is still due runs again in this pass; one whose time did not move
            // forward waits for the next pass, or it would never let the pass end.
            if (next.time > call.time)
            {
                m_NextInUpdate = i;
                ++m_NextInUpdate;
            }
            m_Calls.erase(i);
            next.callback(target, next.userData);
        }
        i = m_NextInUpdate;
    }
    m_NextInUpdate = m_Calls.end();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void SetDelayedCallManager(DelayedCallManager* manager)
{
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
}

bool CallDelayed(DelayedCallCallback* callback, PPtr<Object> object, float delay, void* userData, float repeatRate,
                 DelayedCallCleanup* cleanup, int mode)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    double currentTime = 0.0;
    int frameCount = 0;
    const bool clock = GetFrameClock(currentTime, frameCount);
    if (manager == nullptr || !clock || callback == nullptr)
    {
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
        return false;
    }
    // A NaN time would never be due and would break the ordering of the map.
    if (std::isnan(delay))
        delay = 0.0f;
    DelayedCallManager::DelayedCall call;
    call.time = (float)(currentTime + (delay == 0.0f ? -1.0 : (double)delay));
    call.frame = (mode & kWaitForNextFrame) ? frameCount + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.object = object.GetInstanceID();
    call.mode = mode;
    call.timeStamp = manager->GetUpdateCounter();
    manager->Insert(call);
    return true;
}

void CancelCallDelayed(DelayedCallManager& manager, int objectInstanceID, DelayedCallCallback* callback,
                       DelayedCallMatch* match, void* userData)
{
    manager.Cancel(objectInstanceID, callback, match, userData);
}

void CancelCallDelayed2(DelayedCallManager& manager, int objectInstanceID, DelayedCallCallback* callbackA,
                        DelayedCallCallback* callbackB)
{
    manager.Cancel2(objectInstanceID, callbackA, callbackB);
}

bool HasDelayedCall(DelayedCallManager& manager, int objectInstanceID, DelayedCallCallback* callback,
                    DelayedCallMatch* match, void* userData)
{
    return manager.Has(objectInstanceID, callback, match, userData);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    CallDelayed(&DestroyDelayedCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr, kRunFixedFrameRate | kRunDynamicFrameRate);
}
