#include "Tests/Fuzz/FuzzSupport.h"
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
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/PlayerInitEngine.h"
#include "Runtime/Player/PlayerProcess.h"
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

    // One file per process, rewritten for every input.
    std::string gDiskPath;

    void RemoveDiskFile()
    {
        if (gDiskPath.empty())
            return;
        unlink(gDiskPath.c_str());
        rmdir(gDiskPath.substr(0, gDiskPath.rfind('/')).c_str());
    }

    bool WriteDiskFile(const uint8_t* data, size_t size)
    {
        if (gDiskPath.empty())
        {
            const char* base = getenv("TMPDIR");
            std::string pattern = std::string(base != NULL && *base != 0 ? base : "/tmp") + "/duroz-fuzz-XXXXXX";
            std::vector<char> folder(pattern.begin(), pattern.end());
            folder.push_back(0);
            if (mkdtemp(folder.data()) == NULL)
                return false;
            gDiskPath = std::string(folder.data()) + "/fuzz.assets";
            atexit(RemoveDiskFile);
        }
        FILE* file = fopen(gDiskPath.c_str(), "wb");
        if (file == NULL)
            return false;
        const bool written = fwrite(data, 1, size, file) == size;
        return fclose(file) == 0 && written;
    }

    // Stored data of every shape the read transfer handles: strings, arrays of pairs and of
    // references, maps, sets, nested arrays, typeless data kept and skipped, a resource-image
    // array (read in place: these files have no images), basic values of each width, alignments.
    class FuzzProbe : public Object
    {
    public:
        FuzzProbe(MemoryLabel label, CreationMode mode) : Object(label, mode) {}

        void VirtualRedirectTransfer(BinaryReadTransfer& transfer) override { Transfer(transfer); }

    private:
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
            unsigned size = m_Blob.size();
            transfer.TransferTypeless(&size, "m_Blob");
            m_Blob.resize_initialized(size);
            transfer.TransferTypelessData(size, m_Blob.data());
            // Typeless data nobody keeps is skipped over.
            unsigned skipped = 0;
            transfer.TransferTypeless(&skipped, "m_Skipped");
            transfer.TransferTypelessData(skipped, NULL);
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
        std::vector<std::pair<int, PPtr<Object> > > m_Component;
        unsigned m_Layer = 0;
        uint16_t m_Tag = 0;
        bool m_IsActive = false;
        std::vector<PPtr<Object> > m_Children;
        std::map<core::string, PPtr<Object> > m_Container;
        std::set<int> m_Keys;
        std::vector<std::vector<float> > m_Curves;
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
            for (size_t i = 0; i < m_Storage.size(); i++)
                m_Blocks.push_back(m_Storage[i].data());
        }
        uint8_t** Get() { return m_Blocks.empty() ? NULL : m_Blocks.data(); }

    private:
        std::vector<std::vector<uint8_t> > m_Storage;
        std::vector<uint8_t*> m_Blocks;
    };
}

void FuzzInitializeEngine()
{
    PlayerProcessInitialize();
    if (getenv("DUROZ_FUZZ_VERBOSE") == NULL)
        SetConsolePrintHook(QuietConsole);
    // The player's first phase, after which it reads its first files: classes registered.
    InitializeEngine();
}

bool FuzzReadSerializedFile(const uint8_t* data, size_t size, FuzzFileSource source, int options)
{
    MemoryBlocks blocks(source == kFuzzFromMemoryBlocks ? data : NULL, source == kFuzzFromMemoryBlocks ? size : 0);
    SerializedFile file;
    if (source == kFuzzFromMemoryBlocks)
    {
        if (!file.InitializeMemoryBlocks(blocks.Get(), size, 0, options))
            return false;
    }
    else
    {
        if (!WriteDiskFile(data, size))
        {
            fprintf(stderr, "FuzzReadSerializedFile: cannot write %s\n", gDiskPath.c_str());
            abort();
        }
        if (!file.InitializeRead(gDiskPath.c_str(), ResourceImageGroup(), kFileCacheBlockSize, kCachedBlocksPerFile, options))
            return false;
    }

    const SerializedFile::ObjectTable objects = file.GetObjects();
    for (size_t i = 0; i < objects.size(); i++)
    {
        const LocalIdentifierInFileType localID = objects[i].localIdentifier;
        // Positive, as the persistent manager gives to objects of files; each leaves the map
        // before the next is made.
        const int instanceID = 2 * int(i + 1);
        Object* object = NULL;
        file.ReadObject(localID, instanceID, kCreateObjectDefault, true, &object);
        DestroySingleObject(object);

        Object* probe = ProduceObject<FuzzProbe>(kMemBaseObject, kCreateObjectFromNonMainThread);
        file.ReadObject(localID, 0, kCreateObjectFromNonMainThread, true, &probe);
        DeleteObjectNoUnregister(probe);
    }
    return true;
}
