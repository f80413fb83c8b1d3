#include "Runtime/Serialization/SerializedFileWriter.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Utility/EngineVersion.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"

namespace
{
    // Object starts are 8-aligned, so the field walks' alignment (relative to the stream)
    // agrees between writing each object alone and reading it from the file.
    const uint32_t kObjectAlignment = 8;
    const uint32_t kDataAlignment = 16;

    uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

    class ByteSink
    {
    public:
        explicit ByteSink(dynamic_array<uint8_t>& out)
            : m_Out(out) {}
        void Bytes(const void* data, size_t size)
        {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            m_Out.insert(m_Out.end(), p, p + size);
        }
        void U32(uint32_t value) { Bytes(&value, 4); }
        void U16(uint16_t value) { Bytes(&value, 2); }
        void BigEndianU32(uint32_t value)
        {
            const uint8_t bytes[4] = { uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) };
            Bytes(bytes, 4);
        }
        void CString(const char* text) { Bytes(text, strlen(text) + 1); }
        void PadTo(size_t size)
        {
            while (m_Out.size() < size)
                m_Out.push_back(0);
        }

    private:
        dynamic_array<uint8_t>& m_Out;
    };
}

SerializedFileWriter::SerializedFileWriter()
{
}

void SerializedFileWriter::AddObject(LocalIdentifierInFileType localID, Object& object)
{
    Entry entry;
    entry.localID = localID;
    entry.object = &object;
    m_Objects.push_back(entry);
    m_Identifiers[object.GetInstanceID()] = SerializedIdentifier(0, localID);
}

int SerializedFileWriter::AddExternal(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
    return static_cast<int>(m_Externals.size());
}

void SerializedFileWriter::AddExternalObject(int instanceID, int fileID, LocalIdentifierInFileType pathID)
{
    m_Identifiers[instanceID] = SerializedIdentifier(fileID, pathID);
}

void SerializedFileWriter::InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID == 0)
        return;
    auto found = m_Identifiers.find(instanceID);
    if (found == m_Identifiers.end())
        return;
    fileID = found->second.first;
    pathID = found->second.second;
}

bool SerializedFileWriter::WriteToBuffer(dynamic_array<uint8_t>& out)
{
    std::vector<Entry, stl_allocator<Entry, kMemSerialization>> objects(m_Objects);
    std::stable_sort(objects.begin(), objects.end(), [](const Entry& a, const Entry& b) { return a.localID < b.localID; });

    // Each object's data from its own write transfer.
    std::vector<dynamic_array<uint8_t>, stl_allocator<dynamic_array<uint8_t>, kMemSerialization>> data(objects.size(), dynamic_array<uint8_t>(kMemSerialization));
    bool ok = true;
    for (size_t i = 0; i < objects.size(); i++)
    {
        MemoryCacheWriter sink(data[i]);
        BinaryWriteTransfer transfer(kReadWriteFromSerializedFile | kSerializeGameRelease, SerializedFile::kTargetPlatform);
        transfer.SetIdentifierRemapper(this);
        transfer.SetCachedWriter(sink);
        objects[i].object->VirtualRedirectTransfer(transfer);
        ok = transfer.GetCachedWriter().CompleteWriting() && ok;
    }

    dynamic_array<uint8_t> metadata(kMemSerialization);
    ByteSink meta(metadata);
    meta.CString(kEngineVersion);
    meta.U32(SerializedFile::kTargetPlatform);
    meta.U32(0); // no type trees
    meta.U32(0); // 4-byte path IDs
    meta.U32(static_cast<uint32_t>(objects.size()));
    uint32_t offset = 0;
    for (size_t i = 0; i < objects.size(); i++)
    {
        offset = AlignUp(offset, kObjectAlignment);
        const int classID = objects[i].object->GetClassID();
        meta.U32(static_cast<uint32_t>(objects[i].localID));
        meta.U32(offset);
        meta.U32(data[i].size());
        meta.U32(static_cast<uint32_t>(classID));
        meta.U16(static_cast<uint16_t>(classID));
        meta.U16(0);
        offset += data[i].size();
    }
    meta.U32(static_cast<uint32_t>(m_Externals.size()));
    for (size_t i = 0; i < m_Externals.size(); i++)
    {
        const FileIdentifier& external = m_Externals[i];
        meta.CString("");
        for (int word = 0; word < 4; word++)
            meta.U32(external.guid.data[word]);
        meta.U32(static_cast<uint32_t>(external.type));
        meta.CString(external.pathName.c_str());
    }
    meta.CString("");

    const uint32_t metadataSize = metadata.size();
    const uint32_t dataOffset = AlignUp(SerializedFile::kHeaderSize + metadataSize, kDataAlignment);
    const uint32_t fileSize = dataOffset + offset;

    out.clear();
    out.reserve(fileSize);
    ByteSink file(out);
    file.BigEndianU32(metadataSize);
    file.BigEndianU32(fileSize);
    file.BigEndianU32(SerializedFile::kCurrentSerializeVersion);
    file.BigEndianU32(dataOffset);
    const uint8_t endianessAndReserved[4] = { 0, 0, 0, 0 };
    file.Bytes(endianessAndReserved, 4);
    file.Bytes(metadata.data(), metadata.size());
    uint32_t at = 0;
    for (size_t i = 0; i < objects.size(); i++)
    {
        at = AlignUp(at, kObjectAlignment);
        file.PadTo(dataOffset + at);
        file.Bytes(data[i].data(), data[i].size());
        at += data[i].size();
    }
    file.PadTo(fileSize);
    return ok;
}

bool SerializedFileWriter::WriteToFile(const core::string& path)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (!WriteToBuffer(bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
