/*
 * Sorts loaded objects into queues by class and wakes them queue by queue, from the lowest index
 * to the highest. Add fills the queues, RegisterObjectsWithInstanceID enters the objects in the ID
 * map, and the awake calls then look each one up by ID, so entries the map doesn't know are
 * skipped. Within a queue the order is by instance ID, or by execution order for script
 * behaviours. Awaking leaves the entries in place; they go only through ClearQueue or Clear.
 */
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include <algorithm>
#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
    // The values are indices into m_Queues and also the awake order, so renumbering them changes
    // which kinds of objects wake first.
    enum
    {
        kGameManagerQueue = 0,
        kAssetQueue = 1,
        kRigidbodyQueue = 2,
        kCanvasQueue = 3,
        kGameObjectQueue = 4,
        kAnimatorQueue = 5,
        kTerrainDataQueue = 6,
        kScriptBehaviourQueue = 7
    };

    // One callback for the whole process; while it is null, every script has order 0.
    ScriptExecutionOrderCallback gExecutionOrderCallback = nullptr;

    bool LessByInstanceID(const LoadAwakeQueue::Entry& a, const LoadAwakeQueue::Entry& b)
    {
        return a.instanceID < b.instanceID;
    }

    // Carries the order next to its entry so that the sort needn't query it again for each
    // comparison.
    struct OrderedEntry
    {
        int executionOrder;
        LoadAwakeQueue::Entry entry;
    };

    // Equal orders put the larger instance ID first.
    bool LessByScriptOrder(const OrderedEntry& a, const OrderedEntry& b)
    {
        if (a.executionOrder != b.executionOrder)
            return a.executionOrder < b.executionOrder;
        return a.entry.instanceID > b.entry.instanceID;
    }

    // How far ahead a walk over the queue asks for its objects: a large level's objects are
    // spread over more memory than the caches hold, and one fetched at a time waits for each.
    const uint32_t kPrefetchDistance = 8;

    inline void PrefetchObject(const LoadAwakeQueue::Queue& queue, uint32_t i)
    {
        // The bound keeps the index inside the queue near its end. The argument 1 asks for the
        // cache line in anticipation of a write.
        if (i + kPrefetchDistance < queue.size())
            __builtin_prefetch(queue[i + kPrefetchDistance].object, 1);
    }

    // The map's object, never a fresh load: one destroyed by an earlier awake stays skipped.
    void AwakeEntries(const LoadAwakeQueue::Queue& queue, AwakeFromLoadMode mode)
    {
        for (uint32_t i = 0; i < queue.size(); i++)
        {
            // Prefetching runs in two stages: at entry 0 the map lookup of entry 16 is prepared
            // and the object of entry 8 is fetched, so both should be at hand when the walk gets
            // there.
            if (i + 2 * kPrefetchDistance < queue.size())
                PrefetchInstanceIDLookup(queue[i + 2 * kPrefetchDistance].instanceID);
            PrefetchObject(queue, i);
            Object* object = FindObjectByInstanceIDLocked(queue[i].instanceID);
            if (object != nullptr)
                object->AwakeFromLoad(mode);
        }
    }

    // Asks for each order once, sorts the pairs and copies the entries back. With orders 0, -5, 0
    // for IDs 10, 20, 30 the result is 20, 30, 10.
    void SortScriptQueue(LoadAwakeQueue::Queue& queue)
    {
        dynamic_array<OrderedEntry> ordered(kMemTempAlloc);
        ordered.reserve(queue.size());
        for (uint32_t i = 0; i < queue.size(); i++)
        {
            OrderedEntry item = { GetScriptExecutionOrder(queue[i].instanceID), queue[i] };
            ordered.push_back(item);
        }
        std::sort(ordered.begin(), ordered.end(), LessByScriptOrder);
        for (uint32_t i = 0; i < ordered.size(); i++)
            queue[i] = ordered[i].entry;
    }
}

LoadAwakeQueue::LoadAwakeQueue(MemoryLabel label)
{
    for (int i = 0; i < kQueueCount; i++)
        m_Queues[i].set_memory_label(label);
}

// The exact class tests must precede the Component test, which would otherwise send components
// such as Animator or Canvas to the game object queue. Whatever matches nothing is treated as an
// asset.
int LoadAwakeQueue::QueueIndexForClassID(int classID)
{
    if (classID == kClassID_Animator)
        return kAnimatorQueue;
    if (classID == kClassID_MonoBehaviour)
        return kScriptBehaviourQueue;
    if (classID == kClassID_TerrainData)
        return kTerrainDataQueue;
    if (classID == kClassID_Rigidbody2D || classID == kClassID_Rigidbody)
        return kRigidbodyQueue;
    if (classID == kClassID_GameObject)
        return kGameObjectQueue;
    if (classID == kClassID_Canvas)
        return kCanvasQueue;
    if (IsDerivedFrom(classID, kClassID_Component))
        return kGameObjectQueue;
    if (IsDerivedFrom(classID, kClassID_GameManager))
        return kGameManagerQueue;
    return kAssetQueue;
}

void LoadAwakeQueue::Reserve(uint32_t count)
{
    // Starts at 1, so the game manager queue gets no room in advance and grows as entries arrive.
    // Each other queue is sized for the full count.
    for (int i = 1; i < kQueueCount; i++)
        m_Queues[i].reserve(count);
}

void LoadAwakeQueue::ReserveMore(const uint32_t (&counts)[kQueueCount])
{
    for (int i = 0; i < kQueueCount; i++)
    {
        // At least doubling, so that many small additions stay linear.
        const uint32_t wanted = m_Queues[i].size() + counts[i];
        // With 90 entries, a capacity of 100 and 20 more to come, 110 are wanted and 200 are
        // reserved.
        if (wanted > m_Queues[i].capacity())
            m_Queues[i].reserve(std::max(wanted, 2 * m_Queues[i].capacity()));
    }
}

void LoadAwakeQueue::Add(Object& object)
{
    Add(object, object.GetInstanceID(), object.GetClassID());
}

// Takes the IDs from the caller without asking the object. Nothing filters duplicates: an object
// added twice is queued, and woken, twice.
void LoadAwakeQueue::Add(Object& object, int32_t instanceID, int32_t classID)
{
    Entry entry = { &object, instanceID, classID };
    m_Queues[QueueIndexForClassID(classID)].push_back(entry);
}

// Uses the stored pointers directly, unlike the awake walk, so every queued object must still be
// alive. The lock is held across all queues.
void LoadAwakeQueue::RegisterObjectsWithInstanceID()
{
    AutoLockObjectCreation lock;
    for (int q = 0; q < kQueueCount; q++)
    {
        for (uint32_t i = 0; i < m_Queues[q].size(); i++)
        {
            PrefetchObject(m_Queues[q], i);
            m_Queues[q][i].object->RegisterWithInstanceID();
        }
    }
}

// An index out of range is ignored. The sort happens in place, so the queue stays ordered by ID
// afterwards.
void LoadAwakeQueue::AwakeFromLoadQueue(int queueIndex, AwakeFromLoadMode mode)
{
    if (queueIndex < 0 || queueIndex >= kQueueCount)
        return;
    Queue& queue = m_Queues[queueIndex];
    std::sort(queue.begin(), queue.end(), LessByInstanceID);
    AwakeEntries(queue, mode);
}

void LoadAwakeQueue::AwakeFromLoadSortedByInstanceID(AwakeFromLoadMode mode)
{
    for (int q = 0; q < kQueueCount; q++)
        AwakeFromLoadQueue(q, mode);
}

// Only the script queue is sorted here; the others wake in the order they currently hold, which is
// the order of adding unless an earlier call sorted them.
void LoadAwakeQueue::AwakeFromLoadInScriptOrder(AwakeFromLoadMode mode)
{
    for (int q = 0; q < kQueueCount; q++)
    {
        if (q == kScriptBehaviourQueue)
            SortScriptQueue(m_Queues[q]);
        AwakeEntries(m_Queues[q], mode);
    }
}

void LoadAwakeQueue::ClearQueue(int queueIndex)
{
    if (queueIndex >= 0 && queueIndex < kQueueCount)
        m_Queues[queueIndex].clear();
}

void LoadAwakeQueue::Clear()
{
    for (int q = 0; q < kQueueCount; q++)
        m_Queues[q].clear();
}

void SetScriptExecutionOrderCallback(ScriptExecutionOrderCallback callback)
{
    gExecutionOrderCallback = callback;
}

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = ResolveInstanceID(instanceID);
    // The null test has to come first, as the next one uses the object. Anything that isn't a
    // script gets the neutral order 0.
    if (object == nullptr || !object->IsDerivedFrom(kClassID_MonoBehaviour) || gExecutionOrderCallback == nullptr)
        return 0;
    return gExecutionOrderCallback(*object);
}

// Equal orders put the smaller ID first, the reverse of LessByScriptOrder, so the two comparisons
// can't stand in for each other. Both orders are queried anew on each call.
bool CompareInstanceIDsByScriptExecutionOrder(int a, int b)
{
    const int orderA = GetScriptExecutionOrder(a);
    const int orderB = GetScriptExecutionOrder(b);
    if (orderA != orderB)
        return orderA < orderB;
    return a < b;
}
