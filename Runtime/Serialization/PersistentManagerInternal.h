// What the persistent manager's files share. Private to Runtime/Serialization.
#pragma once

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace PersistentManagerInternal
{
    inline void RegisterLoadedObject(Object* object)
    {
        AutoLockObjectCreation lock;
        object->RegisterWithInstanceID();
    }
}
