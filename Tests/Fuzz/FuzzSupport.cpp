/*
 * Turns raw input bytes into engine reads, in process-wide state that is set up once and reused
 * for each input. The serialized-file path opens the bytes from memory blocks or from a rewritten
 * disk file, then walks the object table and reads each entry twice, as its own class and into a
 * probe. The disk path shares one folder name and one list of written files, which the exit
 * handler uses to clean up. The engine must be initialized before a serialized file is read, since
 * the object reads need the registered classes.
 */
#include "Tests/Fuzz/FuzzSupport.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Web/CompressedFileStream.h"
#include "Runtime/Core/Web/WebFileHeader.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Main/PlayerProcess.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/SerializedFile.h"

namespace
{
    const size_t kFileCacheBlockSize = 7168;
    const size_t kCachedBlocksPerFile = 2;

    int QuietConsole(int, const char*, va_list)
    {
        return 0;
    }

    // One folder per process, its files rewritten for every input.
    std::string gDiskFolder;
    std::vector<std::string> gDiskFiles;

    // The files go first because rmdir only removes an empty folder.
    void RemoveDiskFiles()
    {
        for (const std::string& path : gDiskFiles)
            unlink(path.c_str());
        if (!gDiskFolder.empty())
            rmdir(gDiskFolder.c_str());
    }

    // Later calls return early once the folder name is set, so one folder is made and one exit
    // handler registered.
    bool MakeDiskFolder()
    {
        if (!gDiskFolder.empty())
            return true;
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/duroz-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer with
        // its own terminating zero.
        std::vector<char> folder(pattern.begin(), pattern.end());
        folder.push_back(0);
        if (mkdtemp(folder.data()) == nullptr)
            return false;
        gDiskFolder = folder.data();
        // Registered after both globals were constructed, so at exit the handler runs before their
        // destructors.
        atexit(RemoveDiskFiles);
        return true;
    }

    // Stored data of every shape the read transfer handles: strings, arrays of pairs and of
    // references, maps, sets, nested arrays, typeless data kept and skipped, a resource-image
    // array (read in place: these files have no images), basic values of each width, alignments.
    class FuzzProbe : public Object
    {
    public:
        FuzzProbe(MemoryLabel label, CreationMode mode)
            : Object(label, mode) {}

        void VirtualRedirectTransfer(BinaryReadTransfer& transfer) override { Transfer(transfer); }

    private:
        // The order of the fields decides which input bytes each one takes. A field inserted or
        // moved here changes what existing inputs exercise in all the fields after it.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Name);
            TRANSFER_WITH_META(m_Component, kComponentListMetaFlags);
            TRANSFER(m_Layer);
            TRANSFER(m_Tag);
            TRANSFER(m_IsActive);
            transfer.Align();
            TRANSFER(m_Children);
            TRANSFER(m_Container);
            TRANSFER(m_Keys);
            TRANSFER(m_Curves);
            TRANSFER(m_Names);
            // The count comes from the data, and the buffer must have that size before the bytes
            // are read into it.
            unsigned size = m_Blob.size();
            transfer.TransferTypeless(&size, "m_Blob");
            m_Blob.resize_initialized(size);
            transfer.TransferTypelessData(size, m_Blob.data());
            // Typeless data nobody keeps is skipped over.
            unsigned skipped = 0;
            transfer.TransferTypeless(&skipped, "m_Skipped");
            transfer.TransferTypelessData(skipped, nullptr);
            transfer.GetCachedReader().SetActiveResourceImage(kResourceImageDefault);
            transfer.TransferResourceImageArray(m_Vertices);
            TRANSFER(m_Small);
            TRANSFER(m_Short);
            transfer.Align();
            TRANSFER(m_Wide);
            TRANSFER(m_Double);
            TRANSFER(m_Father);
        }

        core::string m_Name;
        std::vector<std::pair<int, PPtr<Object>>> m_Component;
        // Plain values start at zero so that a read that stops early leaves them defined.
        unsigned m_Layer = 0;
        uint16_t m_Tag = 0;
        bool m_IsActive = false;
        std::vector<PPtr<Object>> m_Children;
        std::map<core::string, PPtr<Object>> m_Container;
        std::set<int> m_Keys;
        std::vector<std::vector<float>> m_Curves;
        std::vector<core::string> m_Names;
        dynamic_array<uint8_t> m_Blob;
        dynamic_array<float> m_Vertices;
        signed char m_Small = 0;
        short m_Short = 0;
        unsigned long long m_Wide = 0;
        double m_Double = 0;
        PPtr<Object> m_Father;
    };

    // The file's bytes in blocks of the reader's memory block size; the last block is only as
    // long as the bytes left, so that a read past the end is caught.
    class MemoryBlocks
    {
    public:
        MemoryBlocks(const uint8_t* data, size_t size)
        {
            const size_t blockSize = SerializedFile::kMemoryBlockCacheSize;
            for (size_t at = 0; at < size; at += blockSize)
            {
                const size_t length = size - at < blockSize ? size - at : blockSize;
                m_Storage.push_back(std::vector<uint8_t>(data + at, data + at + length));
            }
            // Pointers are collected once m_Storage has stopped growing. They point into this
            // object's own copies, so the object must outlive whatever reads through Get().
            for (size_t i = 0; i < m_Storage.size(); i++)
                m_Blocks.push_back(m_Storage[i].data());
        }
        uint8_t** Get() { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }

    private:
        std::vector<std::vector<uint8_t>> m_Storage;
        std::vector<uint8_t*> m_Blocks;
    };
}

uint32_t FuzzLittleEndian32(const uint8_t* p)
{
    // Each byte is widened before its shift, as a promoted int would overflow for a top byte of
    // 0x80 or more. Bytes 01 02 00 00 give 1 + 512 = 513.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t FuzzDeclaredContainerSize(const uint8_t* container, size_t length, size_t headerBytes)
{
    WebFileHeader header;
    const size_t parsed = length < headerBytes ? length : headerBytes;
    if (ParseWebFileHeader(header, container, container + parsed) != kWebFileHeaderComplete)
        return 0;
    // The comparison keeps the subtraction from wrapping: a complete size of 100 with a header of
    // 60 gives 40, while 50 with 60 gives 0.
    if (!header.compressed)
        return header.completeFileSize >= header.headerSize ? header.completeFileSize - header.headerSize : 0;
    if (length < size_t(header.headerSize) + kLzmaHeaderSize)
        return 0;
    // The LZMA header holds one properties byte, then the dictionary size at offset 1 and the data
    // size at offset 5. A dictionary of 65536 with 1000 bytes of data answers 65536.
    const uint8_t* lzmaHeader = container + header.headerSize;
    const uint32_t dictionarySize = FuzzLittleEndian32(lzmaHeader + 1);
    const uint32_t dataSize = FuzzLittleEndian32(lzmaHeader + 5);
    return dictionarySize > dataSize ? dictionarySize : dataSize;
}

const char* FuzzWriteDiskFile(const uint8_t* data, size_t size, const char* fileName)
{
    // Static so that the returned pointer outlives the call; the next call overwrites it.
    static std::string path;
    bool written = false;
    if (MakeDiskFolder())
    {
        path = gDiskFolder + "/" + fileName;
        // A name written again is listed once, so the list does not grow with the number of
        // inputs.
        if (std::find(gDiskFiles.begin(), gDiskFiles.end(), path) == gDiskFiles.end())
            gDiskFiles.push_back(path);
        if (FILE* file = fopen(path.c_str(), "wb"))
        {
            written = fwrite(data, 1, size, file) == size;
            // fclose flushes buffered bytes and can fail even after a full fwrite. It stands left
            // of the && so that the file is closed after a short write too.
            written = fclose(file) == 0 && written;
        }
    }
    if (!written)
    {
        fprintf(stderr, "FuzzWriteDiskFile: cannot write %s in %s\n", fileName, gDiskFolder.c_str());
        abort();
    }
    return path.c_str();
}

void FuzzInitializeEngine()
{
    PlayerProcessInitialize();
    // Hooked before InitializeEngine so that its start-up messages are silenced as well.
    if (getenv("DUROZ_FUZZ_VERBOSE") == nullptr)
        SetConsolePrintHook(QuietConsole);
    // The player's first phase, after which it reads its first files: classes registered.
    InitializeEngine();
}

bool FuzzReadSerializedFile(const uint8_t* data, size_t size, FuzzFileSource source, int options)
{
    // Declared before the file, so the blocks are destroyed after it. For a disk source they stay
    // empty and nothing is copied.
    MemoryBlocks blocks(source == kFuzzFromMemoryBlocks ? data : nullptr, source == kFuzzFromMemoryBlocks ? size : 0);
    SerializedFile file;
    if (source == kFuzzFromMemoryBlocks)
    {
        if (!file.InitializeMemoryBlocks(blocks.Get(), size, 0, options))
            return false;
    }
    else
    {
        const char* path = FuzzWriteDiskFile(data, size, "fuzz.assets");
        if (!file.InitializeRead(path, ResourceImageGroup(), kFileCacheBlockSize, kCachedBlocksPerFile, options))
            return false;
    }

    const SerializedFile::ObjectTable objects = file.GetObjects();
    for (size_t i = 0; i < objects.size(); i++)
    {
        const LocalIdentifierInFileType localID = objects[i].localIdentifier;
        // Positive, as the persistent manager gives to objects of files; each leaves the map
        // before the next is made.
        const int instanceID = 2 * int(i + 1);
        // Starts null so that the read creates the object; the probe below is passed in ready-made
        // instead. The results of both reads are ignored, so one refused object does not stop the
        // others.
        Object* object = nullptr;
        file.ReadObject(localID, instanceID, kCreateObjectDefault, true, &object);
        DestroySingleObject(object);

        // The probe is read with instance ID 0, not the ID used above, and is deleted without
        // unregistering.
        Object* probe = ProduceObject<FuzzProbe>(kMemBaseObject, kCreateObjectFromNonMainThread);
        file.ReadObject(localID, 0, kCreateObjectFromNonMainThread, true, &probe);
        DeleteObjectNoUnregister(probe);
    }
    return true;
}
