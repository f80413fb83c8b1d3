// Objects loaded, cloned or activated together, collected into eight queues by class so that
// each is awoken after what it relies on: game managers, assets, rigid bodies, canvases,
// game objects and their components, animators, terrain data, script behaviours.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/BaseObject.h"

class LoadAwakeQueue
{
public:
    enum
    {
        kQueueCount = 8
    };

    struct Entry
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };
    using Queue = dynamic_array<Entry>;

    explicit LoadAwakeQueue(MemoryLabel label);

    // In queues 1 to 7; game managers are few.
    void Reserve(uint32_t count);
    // Room for counts[q] more entries in queue q.
    void ReserveMore(const uint32_t (&counts)[kQueueCount]);
    void Add(Object& object);
    // The object's ID and class as its reader knew them: the object itself is not read.
    void Add(Object& object, int32_t instanceID, int32_t classID);
    // For objects the loading thread created outside the map; under the object-creation lock.
    void RegisterObjectsWithInstanceID();

    // Each queue in ascending instance ID.
    void AwakeFromLoadSortedByInstanceID(AwakeFromLoadMode mode);
    void AwakeFromLoadQueue(int queueIndex, AwakeFromLoadMode mode);
    // Each queue in the order of adding, the script behaviours by their execution order.
    void AwakeFromLoadInScriptOrder(AwakeFromLoadMode mode);

    void ClearQueue(int queueIndex);
    void Clear();

    const Queue& GetQueue(int queueIndex) const { return m_Queues[queueIndex]; }
    static int QueueIndexForClassID(int classID);

private:
    LoadAwakeQueue(const LoadAwakeQueue&) = delete;
    LoadAwakeQueue& operator=(const LoadAwakeQueue&) = delete;

    Queue m_Queues[kQueueCount];
};

// Given a script behaviour, its script's execution order. The scripting bridge installs it;
// until then every behaviour has order 0.
using ScriptExecutionOrderCallback = int (*)(Object& behaviour);
void SetScriptExecutionOrderCallback(ScriptExecutionOrderCallback callback);

// Loads the object when it is persistent and not in memory; 0 for objects that are not
// script behaviours.
int GetScriptExecutionOrder(int instanceID);
// Smaller execution order first, then smaller instance ID.
bool CompareInstanceIDsByScriptExecutionOrder(int a, int b);
