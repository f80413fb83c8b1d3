/*
 * Runs queued path searches one at a time through a single shared query object. submit fills a
 * free slot and returns its handle, advance moves the searches on within a budget, and collect
 * copies a result out and frees the slot. A handle of 0 marks a free slot; a status of 0 on a
 * taken slot means its search hasn't begun. m_Head stays on a slot while its search is running,
 * because the query can hold just one search.
 */
#include "Runtime/Navigation/Runtime/SearchQueue.h"

#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

dtSearchQueue::dtSearchQueue()
    : m_NextHandle(1), m_PathCapacity(0), m_Head(0), m_Query(nullptr)
{
    for (Slot& slot : m_Slots)
    {
        slot.handle = 0;
        navSet(slot.startPos, 0.0f, 0.0f, 0.0f);
        navSet(slot.endPos, 0.0f, 0.0f, 0.0f);
        slot.startRef = 0;
        slot.endRef = 0;
        slot.path = nullptr;
        slot.pathCount = 0;
        slot.status = 0;
        slot.keepAlive = 0;
        slot.stamp = 0;
    }
}

dtSearchQueue::~dtSearchQueue()
{
    release();
}

// Nulls each pointer after freeing it, so initialize and later the destructor can both call this
// without freeing anything twice.
void dtSearchQueue::release()
{
    dtDestroyNavMeshQuery(m_Query);
    m_Query = nullptr;
    for (Slot& slot : m_Slots)
    {
        NavFree(slot.path);
        slot.path = nullptr;
    }
}

// m_NextHandle isn't reset, so handles given out before a second call aren't issued again straight
// away.
bool dtSearchQueue::initialize(int pathCapacity, int searchNodes, const dtNavMesh* mesh)
{
    release();
    if (pathCapacity < 1)
        return false;
    m_Query = dtCreateNavMeshQuery(mesh, searchNodes);
    if (m_Query == nullptr)
        return false;
    m_PathCapacity = pathCapacity;
    for (Slot& slot : m_Slots)
    {
        slot.handle = 0;
        slot.status = 0;
        slot.path = static_cast<dtPolyRef*>(NavAllocate(sizeof(dtPolyRef) * size_t(pathCapacity)));
        if (slot.path == nullptr)
            return false;
    }
    m_Head = 0;
    return true;
}

dtSearchQueue::Slot* dtSearchQueue::slotOf(uint32_t handle)
{
    // Free slots have handle 0, so without this test a lookup of 0 would return one of them.
    if (handle == 0)
        return nullptr;
    for (Slot& slot : m_Slots)
        if (slot.handle == handle)
            return &slot;
    return nullptr;
}

uint32_t dtSearchQueue::submit(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos, const dtQueryFilter& filter)
{
    if (m_Query == nullptr)
        return 0;
    for (Slot& slot : m_Slots)
    {
        if (slot.handle != 0)
            continue;
        slot.handle = m_NextHandle;
        m_NextHandle++;
        // Zero is reserved for free slots and refusals, so after 0xFFFFFFFF the counter goes on at
        // 1.
        if (m_NextHandle == 0)
            m_NextHandle = 1;
        navCopy(slot.startPos, startPos);
        navCopy(slot.endPos, endPos);
        slot.startRef = startRef;
        slot.endRef = endRef;
        slot.status = 0;
        slot.pathCount = 0;
        slot.filter = filter;
        slot.keepAlive = 0;
        return slot.handle;
    }
    return 0;
}

void dtSearchQueue::advance(int budget)
{
    if (m_Query == nullptr)
        return;
    for (int step = 0; step < kSlotCount; step++)
    {
        Slot& slot = m_Slots[m_Head % kSlotCount];
        if (slot.handle == 0)
        {
            m_Head++;
            continue;
        }
        // A finished result waits for its requester a few updates, counted from the next one.
        if (NavStatusSucceeded(slot.status) || NavStatusFailed(slot.status))
        {
            slot.keepAlive++;
            // With kKeepAliveUpdates at 2, the third visit frees the slot. An update that stops at
            // its budget doesn't reach the later slots, so their results wait longer.
            if (slot.keepAlive > kKeepAliveUpdates)
            {
                slot.handle = 0;
                slot.status = 0;
            }
            m_Head++;
            continue;
        }
        if (slot.status == 0)
        {
            slot.status = m_Query->beginPathSearch(slot.startRef, slot.endRef, slot.startPos, slot.endPos, &slot.filter);
            // The stamp is the mesh revision at the start of the search, which lets the requester
            // see whether the mesh has changed since.
            slot.stamp = m_Query->navMesh()->revision;
        }
        if (NavStatusInProgress(slot.status))
        {
            int done = 0;
            slot.status = m_Query->continuePathSearch(budget, &done);
            budget -= done;
        }
        if (NavStatusSucceeded(slot.status))
            slot.status = m_Query->finishPathSearch(slot.path, &slot.pathCount, m_PathCapacity);
        // The budget is spent: the same slot goes on first in the next update.
        if (budget <= 0)
            return;
        m_Head++;
    }
}

NavStatus dtSearchQueue::statusOf(uint32_t handle) const
{
    for (const Slot& slot : m_Slots)
        if (handle != 0 && slot.handle == handle)
            return slot.status;
    return kNavFailure;
}

// Success means that the handle was found, not that the search succeeded; statusOf tells that, and
// must be asked before this call frees the slot.
NavStatus dtSearchQueue::collect(uint32_t handle, dtPolyRef* outPath, int* outCount, uint32_t* outStamp, int maxPath)
{
    Slot* slot = slotOf(handle);
    if (slot == nullptr)
        return kNavFailure;
    slot->handle = 0;
    slot->status = 0;
    // A path of 250 with maxPath 2 gives 2; a negative maxPath gives 0.
    const int count = slot->pathCount < maxPath ? slot->pathCount : (maxPath > 0 ? maxPath : 0);
    for (int i = 0; i < count; i++)
        outPath[i] = slot->path[i];
    *outCount = count;
    if (outStamp != nullptr)
        *outStamp = slot->stamp;
    return kNavSuccess;
}

void dtSearchQueue::invalidate(uint32_t handle)
{
    // The search itself runs on; the zero stamp reaches the requester through collect.
    for (Slot& slot : m_Slots)
        if (handle != 0 && slot.handle == handle && NavStatusInProgress(slot.status))
            slot.stamp = 0;
}

void dtSearchQueue::setHeightQuery(const dtHeightQuery* heightQuery)
{
    // The setting goes straight to the query and isn't kept here, so it has to follow initialize
    // and be repeated after each new one.
    if (m_Query != nullptr)
        m_Query->setHeightQuery(heightQuery);
}
