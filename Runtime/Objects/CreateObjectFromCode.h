// Objects that code makes at run time (not read from a file): allocated under the label,
// constructed, given the next run-time instance ID, reset and awoken with the mode.
#pragma once

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

template<class T>
T* CreateObjectFromCode(AwakeFromLoadMode mode = kAwakeCreatedByCode, MemoryLabel label = kMemBaseObject)
{
    Object* object = ProduceObject<T>(label, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    AllocateNextLowestInstanceID(object);
    T* created = static_cast<T*>(object);
    created->Reset();
    created->AwakeFromLoad(mode);
    return created;
}
