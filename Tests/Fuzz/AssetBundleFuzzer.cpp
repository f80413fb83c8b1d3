// Asset bundles opened from bytes in memory, as a download or a script hands them over: the
// container is decoded, its packed files registered, the bundle object found or made, every
// asset of its table loaded by name and the main asset resolved; then the bundle is unloaded
// with its objects. With the file bit the same bytes are also opened in place from disk, which
// reads the container header and directory with a parser of its own.
//
// Input: control byte (bit 0: compatibility checks on; bit 1: also open from a file), then the
// container.
//
// Containers whose data area, or LZMA dictionary, claims more than kMaxDeclaredSize are not
// opened: both are allocated whole up front.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include "Runtime/Core/Web/CompressedFileStream.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Core/Web/WebFileHeader.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
    const uint32_t kMaxDeclaredSize = 16 * 1024 * 1024;
    const size_t kMaxAssetsLoaded = 64;

    uint32_t LittleEndian(const uint8_t* p)
    {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }

    uint32_t DeclaredSize(const uint8_t* container, size_t length)
    {
        WebFileHeader header;
        if (ParseWebFileHeader(header, container, container + length) != kWebFileHeaderComplete)
            return 0;
        if (!header.compressed)
            return header.completeFileSize >= header.headerSize ? header.completeFileSize - header.headerSize : 0;
        if (length < size_t(header.headerSize) + kLzmaHeaderSize)
            return 0;
        const uint8_t* lzmaHeader = container + header.headerSize;
        const uint32_t dictionarySize = LittleEndian(lzmaHeader + 1);
        const uint32_t dataSize = LittleEndian(lzmaHeader + 5);
        return dictionarySize > dataSize ? dictionarySize : dataSize;
    }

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
            gDiskPath = std::string(folder.data()) + "/fuzz.duroz3d";
            atexit(RemoveDiskFile);
        }
        FILE* file = fopen(gDiskPath.c_str(), "wb");
        if (file == NULL)
            return false;
        const bool written = fwrite(data, 1, size, file) == size;
        return fclose(file) == 0 && written;
    }

    // Every asset the table names, its dependencies with it, and the main asset.
    void Exercise(AssetBundle* bundle)
    {
        if (bundle == NULL)
            return;
        std::vector<core::string> names;
        for (AssetBundle::AssetMap::const_iterator it = bundle->m_Container.begin();
             it != bundle->m_Container.end() && names.size() < kMaxAssetsLoaded; ++it)
            names.push_back(it->first);
        for (const core::string& name : names)
            bundle->Load(name, kClassID_Object);
        bundle->Contains("x");
        bundle->GetMainAsset();
        UnloadAssetBundle(bundle, true);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    if (GetPersistentManager() == NULL)
        CreatePathNamePersistentManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool checkCompatibility = (data[0] & 1) != 0;
    const bool fromFile = (data[0] & 2) != 0;
    const uint8_t* container = data + 1;
    const size_t length = size - 1;
    if (DeclaredSize(container, length) > kMaxDeclaredSize)
        return 0;
    Exercise(CreateAssetBundleFromMemoryImmediate(container, length, checkCompatibility));
    if (fromFile)
    {
        if (!WriteDiskFile(container, length))
        {
            fprintf(stderr, "AssetBundleFuzzer: cannot write %s\n", gDiskPath.c_str());
            abort();
        }
        Exercise(CreateAssetBundleFromFile(gDiskPath.c_str()));
    }
    return 0;
}
