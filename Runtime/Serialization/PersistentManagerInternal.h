// What the persistent manager's files share. Private to Runtime/Serialization.
#pragma once

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DenseHashMap.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/PersistentManager.h"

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

    DenseHashMap<int32_t, ThreadedAwakeList::iterator> entries;
    // A set: the value is unused.
    DenseHashMap<int32_t, uint8_t> batch;
};

namespace PersistentManagerInternal
{
    inline void RegisterLoadedObject(Object* object)
    {
        AutoLockObjectCreation lock;
        object->RegisterWithInstanceID();
    }
}
