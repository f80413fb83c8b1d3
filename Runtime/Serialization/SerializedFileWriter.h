// Writes what SerializedFile reads: version 9, little-endian, target platform 9, the engine's
// version (kEngineVersion), no type trees, each object's data from its own write transfer.
#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/FileIdentifier.h"
#include "Runtime/Serialization/SerializedFile.h"

class SerializedFileWriter : public SerializedIdentifierRemapper
{
public:
    SerializedFileWriter();

    // References to the object are written as (0, localID).
    void AddObject(LocalIdentifierInFileType localID, Object& object);
    // The file ID that references into this external use (its position + 1).
    int AddExternal(const FileIdentifier& identifier);
    // References to the instance ID are written as (fileID, pathID).
    void AddExternalObject(int instanceID, int fileID, LocalIdentifierInFileType pathID);

    // References to objects the writer does not know are written as (0, 0): null.
    virtual void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID);

    bool WriteToBuffer(dynamic_array<uint8_t>& out);
    bool WriteToFile(const core::string& path);

private:
    struct Entry
    {
        LocalIdentifierInFileType localID;
        Object* object;
    };
    using SerializedIdentifier = std::pair<int32_t, int32_t>;

    std::vector<Entry, stl_allocator<Entry, kMemSerialization>> m_Objects;
    std::vector<FileIdentifier, stl_allocator<FileIdentifier, kMemSerialization>> m_Externals;
    std::map<int, SerializedIdentifier, std::less<int>, stl_allocator<std::pair<const int, SerializedIdentifier>, kMemSerialization>> m_Identifiers;
};
