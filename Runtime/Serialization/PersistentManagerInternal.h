// What the persistent manager's files share. Private to Runtime/Serialization.
#pragma once

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DenseHashMap.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/PersistentManager.h"

// Keeps runs of eight neighbouring instance IDs (a step of two apart, as a file's objects are
// numbered) in eight neighbouring buckets and spreads the runs: a file read in order then
// reaches its buckets in order, where a hash of every ID alone would miss the caches for each
// object of a large level.
struct NeighbouringInstanceIDHash
{
    uint32_t operator()(uint32_t instanceID) const
    {
        const uint32_t step = instanceID >> 1;
        return (DenseIntegerHash()(step >> 3) << 3) | (step & 7u);
    }
};

// Hash tables rather than trees: a level load adds and removes an entry of each per object.
// No object has the instance ID -1 or -2, the reserved keys.
struct PersistentManager::ThreadedAwakeIndex
{
    ThreadedAwakeIndex()
        : entries(0, kMemSerialization)
        , batch(0, kMemSerialization)
    {
        entries.SetEmptyKey(-1);
        entries.SetDeletedKey(-2);
        batch.SetEmptyKey(-1);
        batch.SetDeletedKey(-2);
    }

    DenseHashMap<int32_t, ThreadedAwakeList::iterator, NeighbouringInstanceIDHash> entries;
    // A set: the value is unused.
    DenseHashMap<int32_t, uint8_t, NeighbouringInstanceIDHash> batch;
};

namespace PersistentManagerInternal
{
    inline void RegisterLoadedObject(Object* object)
    {
        AutoLockObjectCreation lock;
        object->RegisterWithInstanceID();
    }
}
