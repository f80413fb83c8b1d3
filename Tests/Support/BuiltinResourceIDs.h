// The instance ID the built-in resource table gives a resource, after filling the table.
#pragma once

#include <cstring>
#include "Runtime/Serialization/ResourceManager.h"

inline int BuiltinResourceInstanceID(int classID, const char* name)
{
    FillBuiltinResourceTable();
    for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
    {
        if (std::strcmp(entry.name, name) == 0 && entry.classID == classID)
            return entry.instanceID;
    }
    return 0;
}
