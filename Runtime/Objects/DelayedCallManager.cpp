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
    , m_LastInserted(m_Calls.end())
    , m_CallCount(0)
    , m_DeadSlots(0)
    , m_NextInUpdate{ m_Calls.end(), 0 }
    , m_UpdateCounter(0)
    , m_UpdateDepth(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
    m_Calls.clear();
    m_LastInserted = m_Calls.end();
    if (m_Pool != nullptr)
    {
        m_Pool->FreeAllChunks();
        DUROZ_DELETE(m_Pool, kMemPoolAlloc);
        m_Pool = nullptr;
    }
}

DelayedCallManager::Position DelayedCallManager::Begin()
{
    Container::iterator bucket = m_Calls.begin();
    return Position{ bucket, bucket != m_Calls.end() ? bucket->second.first : 0 };
}

DelayedCallManager::Position DelayedCallManager::End()
{
    return Position{ m_Calls.end(), 0 };
}

DelayedCallManager::Position DelayedCallManager::Next(Position position)
{
    const SlotVector& slots = position.bucket->second.slots;
    for (size_t i = position.index + 1; i < slots.size(); i++)
    {
        if (slots[i].Live())
            return Position{ position.bucket, i };
    }
    Container::iterator next = position.bucket;
    ++next;
    return Position{ next, next != m_Calls.end() ? next->second.first : 0 };
}

DelayedCallManager::Position DelayedCallManager::LowerBound(float time)
{
    Container::iterator bucket = m_Calls.lower_bound(time);
    return Position{ bucket, bucket != m_Calls.end() ? bucket->second.first : 0 };
}

void DelayedCallManager::Insert(const DelayedCall& call)
{
    // A call without a callback would be a dead slot.
    if (call.callback == nullptr)
        return;
    // Calls come mostly at the time of the calls made just before them: the bucket of the last
    // insertion takes them without a walk down the tree.
    Container::iterator bucket = m_LastInserted;
    if (bucket == m_Calls.end() || bucket->first != call.time)
    {
        bucket = m_Calls.lower_bound(call.time);
        if (bucket == m_Calls.end() || bucket->first != call.time)
        {
            bucket = m_Calls.emplace_hint(bucket, call.time, Bucket{ SlotVector(), 0, 0, 0, 0 });
            bucket->second.slots.swap(m_SpareSlots);
        }
        m_LastInserted = bucket;
    }
    Bucket& into = bucket->second;
    if (call.timeStamp != m_UpdateCounter)
        into.passStamp = 0;
    else if (into.passStamp != m_UpdateCounter)
    {
        into.passStamp = m_UpdateCounter;
        into.passEnd = into.slots.size();
    }
    into.slots.push_back(Slot{ call });
    bucket->second.live++;
    m_CallCount++;
}

void DelayedCallManager::Erase(const Position& position)
{
    Bucket& bucket = position.bucket->second;
    bucket.slots[position.index].call.callback = nullptr;
    bucket.live--;
    m_CallCount--;
    if (bucket.live == 0)
    {
        m_DeadSlots -= bucket.slots.size() - 1;
        // The largest storage is kept for the next bucket.
        if (bucket.slots.capacity() > m_SpareSlots.capacity())
        {
            bucket.slots.clear();
            m_SpareSlots.swap(bucket.slots);
        }
        if (m_LastInserted == position.bucket)
            m_LastInserted = m_Calls.end();
        m_Calls.erase(position.bucket);
        return;
    }
    m_DeadSlots++;
    if (position.index == bucket.first)
    {
        while (!bucket.slots[bucket.first].Live())
            bucket.first++;
    }
}

void DelayedCallManager::Compact()
{
    for (Container::iterator i = m_Calls.begin(); i != m_Calls.end(); ++i)
    {
        SlotVector& slots = i->second.slots;
        size_t kept = 0;
        for (size_t j = 0; j < slots.size(); j++)
        {
            if (slots[j].Live())
                slots[kept++] = slots[j];
        }
        slots.resize(kept);
        i->second.first = 0;
        i->second.passStamp = 0;
    }
    m_DeadSlots = 0;
}

void DelayedCallManager::Remove(const Position& entry)
{
    if (m_NextInUpdate == entry)
        m_NextInUpdate = Next(m_NextInUpdate);
    Erase(entry);
}

template<class Predicate>
void DelayedCallManager::CancelWhere(Predicate picks)
{
    for (Position i = Begin(); i != End();)
    {
        const Position current = i;
        i = Next(i);
        if (!picks(CallAt(current)))
            continue;
        const DelayedCall removed = CallAt(current);
        Remove(current);
        RunCleanup(removed);
        // A cleanup may cancel calls of its own.
        i = LowerBound(removed.time);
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
        for (const Slot& slot : i->second.slots)
        {
            if (slot.Live() && Matches(slot.call, objectInstanceID, callback, match, userData))
                return true;
        }
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    while (!m_Calls.empty())
    {
        const Position first = Begin();
        const DelayedCall removed = CallAt(first);
        Remove(first);
        RunCleanup(removed);
    }
    m_NextInUpdate = End();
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

    // Dead slots go while no pass holds positions; a pass run from a call's callback keeps them.
    if (m_UpdateDepth == 0 && m_DeadSlots > m_CallCount + 64)
        Compact();
    m_UpdateDepth++;

    Position i = Begin();
    while (i != End() && i.bucket->first <= now)
    {
        // What this pass's calls added waits for the next pass: the bucket's rest is not walked.
        const Bucket& bucket = i.bucket->second;
        if (bucket.passStamp == m_UpdateCounter && i.index >= bucket.passEnd)
        {
            Container::iterator following = std::next(i.bucket);
            i = Position{ following, following != m_Calls.end() ? following->second.first : 0 };
            continue;
        }
        m_NextInUpdate = Next(i);
        DelayedCall& call = CallAt(i);
        if ((call.mode & modeMask) == 0 || call.timeStamp == m_UpdateCounter || call.frame > frame)
        {
            i = m_NextInUpdate;
            continue;
        }

        Object* target = FindObjectByInstanceID(call.object);
        if (target == nullptr)
        {
            const DelayedCall removed = call;
            Erase(i);
            RunCleanup(removed);
        }
        else if (call.repeatRate == 0.0f)
        {
            const DelayedCall removed = call;
            Erase(i);
            removed.callback(target, removed.userData);
            RunCleanup(removed);
        }
        else
        {
            DelayedCall next = call;
            const float time = call.time;
            next.time += next.repeatRate;
            if (next.mode & kWaitForNextFrame)
                next.frame = frame + 1;
            Insert(next);
            // A repeat that is still due runs again in this pass; one whose time did not move
            // forward waits for the next pass, or it would never let the pass end.
            if (next.time > time)
                m_NextInUpdate = Next(i);
            Erase(i);
            next.callback(target, next.userData);
        }
        i = m_NextInUpdate;
    }
    m_NextInUpdate = End();
    m_UpdateDepth--;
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
