/*
 * Opens a serialized file from disk or from memory blocks and then finds and reads its objects by
 * local ID. Either initializer creates a reader and ends in FinishInitialize, which has ReadHeader
 * check the sizes, choose between two file layouts and load the metadata. ReadMetadata parses that
 * in the byte order the file declares and fills the object table and the externals. Lookups,
 * insertions and the highest ID all rely on the table staying sorted by local ID with no ID twice.
 * Destroyed objects keep their entry, marked, and are not read.
 */
#include "Runtime/Serialization/SerializedFile.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/EngineVersion.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"

namespace
{
    const int kMonoBehaviourClassID = 114;

    // The header words are big endian whatever byte order the rest of the file has, so bytes 0, 0,
    // 1, 4 give 260. Each byte is widened to unsigned first, as shifting a promoted int by 24
    // would overflow from 0x80 upwards.
    inline uint32_t FromBigEndian(const uint8_t* p)
    {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }

    // Reads the metadata in the file's byte order, never past its end. Fixed-size fields fail
    // when the bytes run out; strings end at their NUL or at the end of the metadata.
    template<bool kSwap>
    class MetadataCursor
    {
    public:
        // Null for both ends is valid and stands for empty metadata.
        MetadataCursor(const uint8_t* begin, const uint8_t* end)
            : m_At(begin)
            , m_End(end) {}

        // The cursor never moves past the end, so the difference is never negative and the cast
        // cannot wrap.
        size_t Remaining() const { return static_cast<size_t>(m_End - m_At); }

        // On failure neither the value nor the position changes. The bytes are copied with memcpy
        // because strings of any length come before them, so the position need not be aligned.
        bool Read(uint32_t& value)
        {
            if (Remaining() < 4)
                return false;
            memcpy(&value, m_At, 4);
            if (kSwap)
                value = __builtin_bswap32(value);
            m_At += 4;
            return true;
        }
        bool Read(int32_t& value)
        {
            uint32_t raw = 0;
            if (!Read(raw))
                return false;
            value = static_cast<int32_t>(raw);
            return true;
        }
        bool Read(uint16_t& value)
        {
            if (Remaining() < 2)
                return false;
            memcpy(&value, m_At, 2);
            if (kSwap)
                value = __builtin_bswap16(value);
            m_At += 2;
            return true;
        }
        // Of an 8-byte ID only the low 32 bits are kept.
        bool ReadPathID(bool longIDs, int32_t& value)
        {
            if (!longIDs)
                return Read(value);
            if (Remaining() < 8)
                return false;
            uint32_t low = 0;
            // The low half is the last four bytes in a swapped file and the first four otherwise.
            // The cursor still moves over all eight.
            memcpy(&low, m_At + (kSwap ? 4 : 0), 4);
            if (kSwap)
                low = __builtin_bswap32(low);
            m_At += 8;
            value = static_cast<int32_t>(low);
            return true;
        }
        // Cannot fail. A string without a NUL takes the rest of the metadata and leaves nothing,
        // so the next fixed-size read is the one that reports the damage.
        void ReadString(core::string& out)
        {
            // Also keeps memchr from being given the null pointer of empty metadata.
            if (Remaining() == 0)
            {
                out.clear();
                return;
            }
            const uint8_t* nul = static_cast<const uint8_t*>(memchr(m_At, 0, Remaining()));
            const uint8_t* stop = nul != nullptr ? nul : m_End;
            out.assign(reinterpret_cast<const char*>(m_At), static_cast<size_t>(stop - m_At));
            m_At = nul != nullptr ? nul + 1 : m_End;
        }

    private:
        const uint8_t* m_At;
        const uint8_t* m_End;
    };

    bool IsAcceptedEngineVersion(const core::string& version)
    {
        // When there is a line feed, only the text after it counts and has to be exactly "1"; what
        // stands before it is not compared. Without one the whole string must equal the engine
        // version.
        const size_t lineFeed = version.find('\n');
        if (lineFeed != core::string::npos)
            return version.compare(lineFeed + 1, core::string::npos, "1") == 0;
        return version == kEngineVersion;
    }

    // Compares an entry with a bare ID, as std::lower_bound needs.
    bool CompareLocalID(const SerializedFile::ObjectInfo& info, LocalIdentifierInFileType id)
    {
        return info.localIdentifier < id;
    }
}

SerializedFile::SerializedFile()
    : m_ReadOffset(0)
    , m_FileEndianess(false)
    , m_IsDirty(false)
    , m_MemoryStream(false)
    , m_CachedFileStream(false)
    , m_Options(0)
    , m_TargetPlatform(-2)
    , m_ReadFile(nullptr)
{
}

SerializedFile::~SerializedFile()
{
    // The reader is owned here and freed under the label it was allocated with.
    DUROZ_DELETE(m_ReadFile, kMemFile);
}

bool SerializedFile::InitializeRead(const core::string& path, const ResourceImageGroup& resourceImages, size_t cacheSize,
                                    size_t cacheCount, int options, size_t readOffset)
{
    m_ReadOffset = readOffset;
    m_ResourceImageGroup = resourceImages;
    // The earlier reader is released first, so the same object can be initialized again.
    DUROZ_DELETE(m_ReadFile, kMemFile);
    m_ReadFile = DUROZ_NEW(FileCacherRead, kMemFile)(path, cacheSize, cacheCount);
    return FinishInitialize(options);
}

bool SerializedFile::InitializeMemoryBlocks(uint8_t** blocks, size_t fileSize, size_t readOffset, int options)
{
    // The offset is where this file begins inside the stream; header, metadata and object
    // positions are all counted from it.
    m_ReadOffset = readOffset;
    m_MemoryStream = true;
    DUROZ_DELETE(m_ReadFile, kMemFile);
    m_ReadFile = DUROZ_NEW(MemoryCacherReadBlocks, kMemFile)(blocks, fileSize, kMemoryBlockCacheSize);
    return FinishInitialize(options);
}

bool SerializedFile::FinishInitialize(int options)
{
    m_Options = options | kSerializeGameRelease;
    // Only a starting value: ReadHeader replaces it with the byte order stored in the file.
    m_FileEndianess = (options & kSwapEndianess) != 0;
    if (m_ReadFile == nullptr)
        return false;
    return ReadHeader();
}

bool SerializedFile::ReadHeader()
{
    const size_t streamLength = m_ReadFile->GetFileLength();
    // Held in 64 bits, so that adding 32-bit sizes from the header cannot wrap and slip past the
    // checks.
    const uint64_t start = m_ReadOffset;
    if (start + kHeaderSize > streamLength)
        return false;

    uint8_t header[kHeaderSize];
    ReadFileCache(*m_ReadFile, header, m_ReadOffset, kHeaderSize);
    const uint32_t metadataSize = FromBigEndian(header + 0);
    const uint32_t fileSize = FromBigEndian(header + 4);
    const uint32_t version = FromBigEndian(header + 8);
    uint32_t dataOffset = FromBigEndian(header + 12);

    if (metadataSize == 0xFFFFFFFFu || version == 1 || version > kCurrentSerializeVersion)
        return false;
    // The file may end before its stream does, but not after it.
    if (start + fileSize > streamLength)
        return false;

    uint8_t endianess = 0;
    uint64_t metadataStart = 0;
    uint32_t metadataLength = 0;
    uint32_t dataEnd = 0;
    // The current layout has the metadata right after the header and the objects from dataOffset.
    // Older ones have the objects first and the metadata at the end, led by a byte order byte.
    // With a file size of 1000 and a metadata size of 200, that byte is at 800, 199 bytes of
    // metadata start at 801, and objects must end by 800.
    if (version == kCurrentSerializeVersion)
    {
        // The metadata must lie inside the file: its size comes from outside.
        if (dataOffset > fileSize || uint64_t(kHeaderSize) + metadataSize > fileSize)
            return false;
        endianess = header[16];
        metadataStart = start + kHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        // A size of zero would wrap when the byte order byte is subtracted below.
        if (metadataSize == 0 || metadataSize > fileSize)
            return false;
        const uint64_t metadataAt = start + fileSize - metadataSize;
        ReadFileCache(*m_ReadFile, &endianess, static_cast<size_t>(metadataAt), 1);
        metadataStart = metadataAt + 1;
        metadataLength = metadataSize - 1;
        // Object positions in the older layout already count from the start of the file.
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    if (endianess > 1)
        return false;
    m_FileEndianess = endianess != 0;

    uint8_t* metadata = nullptr;
    if (metadataLength > 0)
    {
        metadata = static_cast<uint8_t*>(AllocateWithLabel(metadataLength, 16, kMemSerialization, 0, "", __LINE__));
        ReadFileCache(*m_ReadFile, metadata, static_cast<size_t>(metadataStart), metadataLength);
    }
    // Without metadata both ends are null, and the first field that has to be there fails to
    // parse.
    const uint8_t* end = metadata != nullptr ? metadata + metadataLength : nullptr;
    const bool parsed = m_FileEndianess ? ReadMetadata<true>(version, dataOffset, dataEnd, metadata, end)
                                        : ReadMetadata<false>(version, dataOffset, dataEnd, metadata, end);
    // Released before the result is looked at, so that both outcomes free it.
    if (metadata != nullptr)
        FreeWithLabel(metadata, kMemSerialization);
    if (!parsed)
    {
        // ReadMetadata fills the members only on success, so this drops tables left from an
        // earlier initialization.
        m_Objects.clear();
        m_Externals.clear();
        ErrorString(Format("Failed to read file '%s' because it is corrupted.", m_ReadFile->GetPathName().c_str()));
        return false;
    }
    return true;
}

template<bool kSwap>
bool SerializedFile::ReadMetadata(uint32_t version, uint32_t dataOffset, uint32_t dataEnd, const uint8_t* begin, const uint8_t* end)
{
    // The fields have no tags and must be read in exactly this order, with the version deciding
    // which are present. One wrong step would shift the ones after it.
    MetadataCursor<kSwap> cursor(begin, end);

    core::string engineVersion;
    if (version >= 7)
        cursor.ReadString(engineVersion);

    if (version >= 8)
    {
        uint32_t platform = 0;
        if (!cursor.Read(platform))
            return false;
        // Stored before the comparison, so the platform of a refused file can still be known.
        m_TargetPlatform = static_cast<int>(platform);
        if (platform != kTargetPlatform)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
                               "Please make sure to build asset bundles using the build target platform that it is used by.\n"
                               "File's Build target is: %d\n",
                               static_cast<int>(platform)));
            return false;
        }
    }

    uint32_t typeTreeFlag = 0;
    if (!cursor.Read(typeTreeFlag))
        return false;
    if (typeTreeFlag != 0)
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    uint32_t longIDs = 0;
    if (version >= 7 && !cursor.Read(longIDs))
        return false;

    int32_t objectCount = 0;
    if (!cursor.Read(objectCount))
        return false;
    // The count comes from the file: entries that cannot fit in the metadata are refused
    // before anything is reserved.
    const uint64_t entrySize = (longIDs != 0 ? 8 : 4) + 4 * 3 + 2 * 2;
    // An entry takes 20 bytes, or 24 with long IDs, so 100 bytes left allow at most 5 short ones.
    // A negative count is tested first, because the cast would turn it into a huge one.
    if (objectCount < 0 || uint64_t(objectCount) * entrySize > cursor.Remaining())
        return false;

    ObjectTable objects;
    objects.reserve(static_cast<size_t>(objectCount));
    for (int32_t i = 0; i < objectCount; i++)
    {
        ObjectInfo info;
        uint32_t byteStart = 0;
        uint32_t byteSize = 0;
        uint32_t typeID = 0;
        uint16_t classID = 0;
        uint16_t isDestroyed = 0;
        if (!cursor.ReadPathID(longIDs != 0, info.localIdentifier) || !cursor.Read(byteStart) || !cursor.Read(byteSize) ||
            !cursor.Read(typeID) || !cursor.Read(classID) || !cursor.Read(isDestroyed))
            return false;
        // Summed in 64 bits and then limited, so the narrowing below loses nothing. With the
        // objects ending at 800, a start of 780 with size 20 passes and size 21 is refused.
        const uint64_t objectStart = uint64_t(byteStart) + dataOffset;
        if (objectStart > 0x7FFFFFFFu || byteSize > 0x7FFFFFFFu || objectStart + byteSize > dataEnd)
            return false;
        info.byteStart = static_cast<uint32_t>(objectStart);
        info.byteSize = byteSize;
        // Both IDs are mapped from 1012 to 1011, so lookups by class meet only the latter.
        info.typeID = typeID == 1012 ? 1011 : static_cast<int32_t>(typeID);
        info.classID = static_cast<int16_t>(classID == 1012 ? 1011 : classID);
        info.isDestroyed = isDestroyed;
        objects.push_back(info);
    }
    // Sorted by local ID; of entries sharing an ID the first one counts.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ObjectInfo& a, const ObjectInfo& b) { return a.localIdentifier < b.localIdentifier; });
    // std::unique keeps the first of each run, and the stable sort has kept runs in file order:
    // IDs 5, 3, 5 become 3 and the earlier 5. The binary searches depend on this order.
    objects.erase(std::unique(objects.begin(), objects.end(),
                              [](const ObjectInfo& a, const ObjectInfo& b) { return a.localIdentifier == b.localIdentifier; }),
                  objects.end());

    // The engine version matters only when there are objects to read, no type trees are announced
    // and the file is not the builtin resources file.
    if (!objects.empty() && typeTreeFlag == 0 && (m_Options & kIsBuiltinResourcesFile) == 0 && !IsAcceptedEngineVersion(engineVersion))
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                           m_ReadFile->GetPathName().c_str(), kEngineVersion, engineVersion.c_str()));
        return false;
    }

    int32_t externalCount = 0;
    if (!cursor.Read(externalCount))
        return false;
    // An external is at least its path's terminating byte, or its GUID and type.
    const uint64_t externalSize = version >= 5 ? 4 * 4 + 4 : 1;
    // Checked before the list is resized, so a damaged count cannot cause a huge allocation. From
    // version 5 on, 60 bytes left allow at most 3 externals.
    if (externalCount < 0 || uint64_t(externalCount) * externalSize > cursor.Remaining())
        return false;
    Externals externals;
    externals.resize(static_cast<size_t>(externalCount));
    for (int32_t i = 0; i < externalCount; i++)
    {
        FileIdentifier& identifier = externals[static_cast<size_t>(i)];
        if (version >= 5)
        {
            // Read only to move the cursor past it; the path that is kept comes after the GUID and
            // the type.
            core::string dropped;
            if (version >= 6)
                cursor.ReadString(dropped);
            for (int word = 0; word < 4; word++)
            {
                if (!cursor.Read(identifier.guid.data[word]))
                    return false;
            }
            if (!cursor.Read(identifier.type))
                return false;
        }
        cursor.ReadString(identifier.pathName);
    }

    if (version >= 5)
    {
        core::string dropped;
        cursor.ReadString(dropped);
    }

    // Swapped in only once everything has been parsed, so a failure halfway never leaves a partly
    // filled table.
    m_Objects.swap(objects);
    m_Externals.swap(externals);
    return true;
}

const SerializedFile::ObjectInfo* SerializedFile::FindObject(LocalIdentifierInFileType localID) const
{
    // Files number their objects one after another: where the table is dense, the ID is the
    // index, and a large file is not searched (each step of a search misses the caches).
    if (!m_Objects.empty())
    {
        // Unsigned on purpose: an ID below the first one wraps to a huge index and fails the size
        // test. For IDs 1, 2, 3, 7, asking for 3 gives index 2 and hits, while 7 gives index 6 and
        // goes on to the search. The stored ID is compared too, because a gap can put another
        // object at that index.
        const uint64_t index = (uint64_t)localID - (uint64_t)m_Objects.front().localIdentifier;
        if (index < m_Objects.size() && m_Objects[index].localIdentifier == localID)
            return &m_Objects[index];
    }
    ObjectTable::const_iterator found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, CompareLocalID);
    if (found == m_Objects.end() || found->localIdentifier != localID)
        return nullptr;
    return &*found;
}

// A destroyed object is still in the table, so finding an entry is not enough.
bool SerializedFile::IsAvailable(LocalIdentifierInFileType localID) const
{
    const ObjectInfo* info = FindObject(localID);
    return info != nullptr && info->isDestroyed == 0;
}

int SerializedFile::GetClassID(LocalIdentifierInFileType localID) const
{
    const ObjectInfo* info = FindObject(localID);
    // Destroyed entries answer too; -1 means the ID is not in the table.
    return info != nullptr ? info->classID : -1;
}

// Appends in ascending order without clearing the list. Destroyed objects are left out, as are
// those whose class is unknown or has no factory and so cannot be created.
void SerializedFile::GetAllFileIDs(LocalIDs& out) const
{
    for (ObjectTable::const_iterator i = m_Objects.begin(); i != m_Objects.end(); ++i)
    {
        if (i->isDestroyed != 0)
            continue;
        const RTTI* rtti = ClassIDToRTTI(i->classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            out.push_back(i->localIdentifier);
    }
}

LocalIdentifierInFileType SerializedFile::GetHighestID() const
{
    // The table is sorted, so the last entry has the highest ID; destroyed ones count as well.
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifier;
}

bool SerializedFile::DestroyObject(LocalIdentifierInFileType localID)
{
    m_IsDirty = true;
    // Gives either the entry or the place where it belongs, so the insertion below keeps the table
    // sorted.
    ObjectTable::iterator found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, CompareLocalID);
    if (found != m_Objects.end() && found->localIdentifier == localID)
    {
        found->isDestroyed = 1;
        return true;
    }
    // An unknown ID gets an empty entry marked as destroyed, and the result false says that it was
    // not there before. The insertion can move entries, so pointers from FindObject do not stay
    // valid across this call.
    ObjectInfo info;
    info.localIdentifier = localID;
    info.byteStart = 0;
    info.byteSize = 0;
    info.typeID = 0;
    info.classID = 0;
    info.isDestroyed = 1;
    m_Objects.insert(found, info);
    return false;
}

// The pointer behind object has to be set on entry: null asks for a new object, anything else is
// filled in place and the instance ID is then not used. A missing or destroyed entry leaves it
// untouched.
void SerializedFile::ReadObject(LocalIdentifierInFileType localID, int instanceID, CreationMode mode, bool isPersistent, Object** object)
{
    const ObjectInfo* info = FindObject(localID);
    if (info == nullptr || info->isDestroyed != 0)
        return;

    if (*object == nullptr)
    {
        *object = CreateObjectFromClassID(info->classID, instanceID, kMemBaseObject, mode);
        if (*object == nullptr)
        {
            ErrorString(Format("Could not produce class with ID %d", static_cast<int>(info->classID)));
            return;
        }
    }
    Object& target = **object;
    target.SetIsPersistent(isPersistent);

    if (!m_FileEndianess)
    {
        int flags = m_Options | kReadWriteFromSerializedFile;
        if (mode == kCreateObjectFromNonMainThread)
            flags |= kThreadedSerialization;
        BinaryReadTransfer transfer(flags);
        CachedReader& reader = transfer.GetCachedReader();
        // Table positions count from the start of the file, so its offset in the stream is added.
        const size_t objectStart = m_ReadOffset + info->byteStart;
        reader.InitRead(*m_ReadFile, objectStart, info->byteSize);
        reader.SetResourceImageGroup(m_ResourceImageGroup);
        target.VirtualRedirectTransfer(transfer);
        // End is a position in the stream, so the start is taken off to get the bytes consumed. A
        // difference, such as 20 read of 24, is only reported, and the object keeps what was read.
        const size_t read = reader.End() - objectStart;
        if (read != info->byteSize)
        {
            if (info->classID == kMonoBehaviourClassID)
                ErrorString(Format("A script behaviour has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\n"
                                   "Did you #ifdef DUROZ_EDITOR a section of your serialized properties in any of your scripts?",
                                   static_cast<int>(read), static_cast<int>(info->byteSize)));
            else
                ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                                   target.GetClassName(), static_cast<int>(read), static_cast<int>(info->byteSize)));
        }
    }

    // Done after the transfer, so the stored fields cannot replace the flags. The qualified name
    // calls the version in Object even if a class overrides it.
    if ((m_Options & kIsBuiltinResourcesFile) != 0)
        target.Object::SetHideFlags(15);
}
