// Stands in for the persistent manager: a positive ID that is not in memory is "loaded" by
// creating an object of the configured class under that ID, and each read is recorded.
#pragma once

#include <vector>
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

class RecordingObjectSource : public PersistentObjectSource
{
public:
    explicit RecordingObjectSource(int classID)
        : m_ClassID(classID) {}
    Object* ReadObject(int instanceID) override
    {
        reads.push_back(instanceID);
        return CreateObjectFromClassID(m_ClassID, instanceID, kMemBaseObject, kCreateObjectDefault);
    }
    Object* ReadObjectThreaded(int instanceID) override { return ReadObject(instanceID); }
    bool IsObjectAvailable(int) override { return true; }
    void MakeObjectUnpersistent(int, int) override {}
    void InstanceIDToSerializedObjectIdentifier(int, int32_t& fileID, int32_t& pathID) override { fileID = pathID = 0; }
    int SerializedObjectIdentifierToInstanceID(int32_t, int32_t) override { return 0; }

    std::vector<int> reads;

private:
    int m_ClassID;
};
