// One serialized file: its header and metadata checked, its object table and externals kept,
// and single objects read on demand through the binary read transfer.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/FileIdentifier.h"
#include "Runtime/Serialization/ResourceImage.h"

class Object;

using LocalIdentifierInFileType = int32_t;

class SerializedFile
{
public:
    enum
    {
        kCurrentSerializeVersion = 9,
        kTargetPlatform = 9,
        kHeaderSize = 20,
        kAssetFileCacheSize = 7168,
        kMemoryBlockCacheSize = 102400
    };

    struct ObjectInfo
    {
        LocalIdentifierInFileType localIdentifier;
        uint32_t byteStart; // data offset already added
        uint32_t byteSize;
        int32_t typeID;
        int16_t classID;
        uint16_t isDestroyed;
    };
    using ObjectTable = std::vector<ObjectInfo, stl_allocator<ObjectInfo, kMemSerialization>>;
    // A deque never moves its entries as it grows, so pointers into it stay valid while
    // references add externals.
    using Externals = std::deque<FileIdentifier, stl_allocator<FileIdentifier, kMemSerialization>>;
    using LocalIDs = std::vector<LocalIdentifierInFileType, stl_allocator<LocalIdentifierInFileType, kMemSerialization>>;

    SerializedFile();
    ~SerializedFile();

    bool InitializeRead(const core::string& path, const ResourceImageGroup& resourceImages, size_t cacheSize,
                        size_t cacheCount, int options, size_t readOffset = 0);
    // The blocks (kMemoryBlockCacheSize bytes each) belong to the caller and outlive the file.
    bool InitializeMemoryBlocks(uint8_t** blocks, size_t fileSize, size_t readOffset, int options);

    // Leaves object untouched when the entry is missing or destroyed; creates the object when
    // *object is null.
    void ReadObject(LocalIdentifierInFileType localID, int instanceID, CreationMode mode, bool isPersistent, Object** object);

    bool IsAvailable(LocalIdentifierInFileType localID) const;
    // -1 for an ID that is not in the table.
    int GetClassID(LocalIdentifierInFileType localID) const;
    void GetAllFileIDs(LocalIDs& out) const;
    LocalIdentifierInFileType GetHighestID() const;
    bool DestroyObject(LocalIdentifierInFileType localID);
    void AddExternal(const FileIdentifier& identifier) { m_Externals.push_back(identifier); }

    const ObjectTable& GetObjects() const { return m_Objects; }
    Externals& GetExternalRefs() { return m_Externals; }
    const Externals& GetExternalRefs() const { return m_Externals; }
    bool IsBigEndian() const { return m_FileEndianess; }
    bool IsDirty() const { return m_IsDirty; }
    bool IsMemoryStream() const { return m_MemoryStream; }
    bool IsCachedFileStream() const { return m_CachedFileStream; }
    void SetIsCachedFileStream(bool stream) { m_CachedFileStream = stream; }
    int GetOptions() const { return m_Options; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
    CacheReaderBase* GetCacheReader() const { return m_ReadFile; }
    size_t GetReadOffset() const { return m_ReadOffset; }

private:
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    bool FinishInitialize(int options);
    bool ReadHeader();
    template<bool kSwap>
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, uint32_t dataEnd, const uint8_t* begin, const uint8_t* end);
    const ObjectInfo* FindObject(LocalIdentifierInFileType localID) const;

    size_t m_ReadOffset;
    ObjectTable m_Objects;
    Externals m_Externals;
    bool m_FileEndianess;
    bool m_IsDirty;
    bool m_MemoryStream;
    bool m_CachedFileStream;
    int m_Options;
    int m_TargetPlatform;
    CacheReaderBase* m_ReadFile;
    ResourceImageGroup m_ResourceImageGroup;
};
