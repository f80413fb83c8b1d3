// The on-disk cache of generated outputs: one folder per material in the current bundle cache,
// one "%u.cache" file per output: the kit's 12-byte descriptor written field by field (the
// pixel pointer as four zero bytes), the data size and the data.
#include <cstring>
#include <ctime>
#include "Platform/Foundation/BackupAttribute.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Serialization/AssetBundles/CachingManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceLinker.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

namespace
{
    // Bytes 0 to 11 hold the descriptor and bytes 12 to 15 the data size, so pixel data starts at
    // offset 16. CacheReadHeader and CacheWriteOutput must agree on these offsets.
    const size_t kCacheHeaderSize = 16;

    bool CacheUsesBehavior(const ProceduralMaterial& material)
    {
        const int behavior = material.GetLoadingBehavior();
        return behavior == kProceduralCache || behavior == kProceduralDoNothingAndCache;
    }

    // Created when missing; empty without a cache root.
    core::string CacheFolder(ProceduralMaterial& material)
    {
        CachingManager& manager = GetCachingManager();
        Mutex::AutoLock lock(manager.GetMutex());
        return manager.GetCurrentCache().GetPath(SubstanceCacheFolderName(material.GetHash()), true);
    }

    // Uses the package's output UID because GetOutputUID is rewritten when materials are linked; a
    // name built from that might not find the file again. UID 42 gives 42.cache.
    core::string CacheFileName(const ProceduralTexture& texture)
    {
        core::string name;
        FormatString(name, "%u.cache", texture.GetPackageOutputUID());
        return name;
    }

    // Removes the first match only and returns at once, since erase invalidates the iterator. That
    // is enough while SaveCachedOutputs checks CacheHasName before adding. An absent name changes
    // nothing.
    void CacheDropName(AssetBundleFileNames& names, const core::string& name)
    {
        for (auto it = names.begin(); it != names.end(); ++it)
        {
            if (*it == name)
            {
                names.erase(it);
                return;
            }
        }
    }

    bool CacheHasName(const AssetBundleFileNames& names, const core::string& name)
    {
        for (const core::string& entry : names)
        {
            if (entry == name)
                return true;
        }
        return false;
    }

    // Assembles the bytes lowest first, so files read the same on any host byte order: 00 00 04 00
    // gives 4 << 16, or 262144. CacheWriteU32 is the exact inverse.
    uint32_t CacheReadU32(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }
    void CacheWriteU32(uint8_t* p, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            p[i] = (uint8_t)(v >> (8 * i));
    }

    // The bytes an output of the texture's format needs for the descriptor's size and mips.
    uint64_t CacheExpectedSize(const SubstanceTextureBuffer& buffer, int textureFormat)
    {
        // A mip count of 0 stands for the full chain, so a 256x256 image is measured with 9
        // levels.
        const int mips = buffer.mipCount == 0 ? CalculateMipMapCount(buffer.width, buffer.height, 1) : buffer.mipCount;
        return (uint64_t)CalculateImageMipMapSize(buffer.width, buffer.height, textureFormat, mips);
    }

    // Skips bytes 0 to 3, the stored pointer, and leaves pixels null until the caller allocates
    // them. The 16-bit fields are low byte first: a width of 512 is stored as 00 02 and read as 0
    // | (2 << 8).
    void CacheReadHeader(const uint8_t header[kCacheHeaderSize], SubstanceTextureBuffer& buffer, uint32_t& size)
    {
        buffer.pixels = nullptr;
        buffer.width = (uint16_t)(header[4] | (header[5] << 8));
        buffer.height = (uint16_t)(header[6] | (header[7] << 8));
        buffer.format = header[8];
        buffer.reserved = header[9];
        buffer.mipCount = header[10];
        buffer.extra = header[11];
        size = CacheReadU32(header + 12);
    }

    // The whole file, or false (the pixels then belong to nobody).
    bool CacheReadOutput(const core::string& path, const ProceduralTexture& texture, SubstanceTextureBuffer& buffer)
    {
        const size_t length = GetFileLength(path);
        if (length < kCacheHeaderSize)
            return false;
        File file;
        if (!file.Open(path, kReadPermission, kFileOpenQuiet))
            return false;
        uint8_t header[kCacheHeaderSize];
        uint32_t size = 0;
        bool ok = file.Read(header, sizeof(header)) == sizeof(header);
        if (ok)
        {
            // The length must match exactly: a size field of 262144 needs a file of 262160 bytes.
            // The sum is taken in 64 bits so that a size near the 32-bit limit cannot wrap round
            // and pass. Zero dimensions are refused too.
            CacheReadHeader(header, buffer, size);
            // A size the descriptor's image does not fit in is refused, as is a short file.
            ok = (uint64_t)size + kCacheHeaderSize == length && buffer.width != 0 && buffer.height != 0 &&
                (uint64_t)size >= CacheExpectedSize(buffer, texture.GetTextureFormat());
        }
        if (ok)
        {
            // Allocated only after the size has been checked against the real file length. On
            // success the caller owns the block and must free it with kMemSubstance or hand it on.
            buffer.pixels = SubstanceSystem::OnMalloc(size, 16);
            ok = buffer.pixels != nullptr && file.Read(buffer.pixels, size) == size;
            if (!ok)
            {
                FreeWithLabel(buffer.pixels, kMemSubstance);
                buffer.pixels = nullptr;
            }
        }
        file.Close();
        return ok;
    }

    bool CacheWriteOutput(const core::string& path, const SubstanceTextureBuffer& buffer, const void* data, uint32_t size)
    {
        uint8_t header[kCacheHeaderSize] = {};
        header[4] = (uint8_t)(buffer.width & 0xFF);
        header[5] = (uint8_t)(buffer.width >> 8);
        header[6] = (uint8_t)(buffer.height & 0xFF);
        header[7] = (uint8_t)(buffer.height >> 8);
        header[8] = buffer.format;
        header[9] = buffer.reserved;
        header[10] = buffer.mipCount;
        header[11] = buffer.extra;
        CacheWriteU32(header + 12, size);
        File file;
        if (!file.Open(path, kWritePermission, kFileOpenQuiet))
            return false;
        const bool written = file.Write(header, sizeof(header)) && file.Write(data, size);
        // Close comes first in the expression so that it runs even after a failed write; a failure
        // of either makes the caller delete the file.
        return file.Close() && written;
    }
}

// Writes each hash byte in decimal, without padding or separator: bytes 10, 0, 255 contribute
// 100255. Changing this format would leave existing cache folders unfound.
core::string SubstanceCacheFolderName(const Hash128& hash)
{
    core::string name;
    for (uint8_t byte : hash.bytes)
    {
        core::string piece;
        FormatString(piece, "%d", (int)byte);
        name += piece;
    }
    return name;
}

// Checks headers and file lengths without reading pixels, for every non-null texture. The image
// size is not compared with the texture's format here, so LoadCachedOutputs can still refuse a
// file this accepted.
bool ProceduralMaterial::IsCachedDataAvailable()
{
    const core::string folder = CacheFolder(*this);
    if (folder.empty())
        return false;
    int time = 0;
    AssetBundleFileNames names;
    if (!Cache::ReadEntryInfo(folder, time, &names) || names.empty())
        return false;
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr)
            continue;
        const core::string path = AppendPathName(folder, CacheFileName(*texture));
        const size_t length = GetFileLength(path);
        uint8_t header[kCacheHeaderSize];
        if (length < kCacheHeaderSize || !ReadFileIntoBuffer(path, header, 0, sizeof(header)) ||
            (uint64_t)CacheReadU32(header + 12) + kCacheHeaderSize != length)
            return false;
    }
    return true;
}

// Loads what it can: when some files fail, the others still go to the system and their package
// UIDs into cached, and the result is false. True needs every non-null texture loaded and the
// results accepted.
bool LoadCachedOutputs(ProceduralMaterial& material, SubstanceUIDSet& cached)
{
    if (!CacheUsesBehavior(material) || material.HasFlags(kProceduralFlagChangePending))
        return false;
    const core::string folder = CacheFolder(material);
    if (folder.empty())
        return false;
    int time = 0;
    AssetBundleFileNames names;
    if (!Cache::ReadEntryInfo(folder, time, &names) || names.empty())
        return false;
    SubstanceResults results;
    bool all = true;
    for (ProceduralTexture* texture : material.GetTextures())
    {
        if (texture == nullptr)
            continue;
        const core::string name = CacheFileName(*texture);
        const core::string path = AppendPathName(folder, name);
        SubstanceTextureBuffer buffer = {};
        if (!CacheReadOutput(path, *texture, buffer))
        {
            // A rejected file is deleted and unlisted, so a later save can write it anew instead
            // of keeping it because it exists.
            DeleteFileOrDirectory(path);
            CacheDropName(names, name);
            all = false;
            continue;
        }
        results[texture] = buffer;
        cached.insert(texture->GetPackageOutputUID());
    }
    auto freeResults = [&results] {
        for (auto& entry : results)
            FreeWithLabel(entry.second.pixels, kMemSubstance);
    };
    if (names.empty())
    {
        freeResults();
        DeleteFileOrDirectory(folder);
        return false;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    // On success the system takes over the pixel blocks, so freeResults must not run after this
    // point.
    if (system == nullptr || !system->SetCurrentResults(results))
    {
        // Nobody takes the pixels over.
        freeResults();
        return false;
    }
    const int now = (int)std::time(nullptr);
    Cache::WriteEntryInfo(folder, now, names);
    CachingManager& manager = GetCachingManager();
    Mutex::AutoLock lock(manager.GetMutex());
    manager.GetCurrentCache().UpdateEntryTime(folder, now);
    return all;
}

// Writes computed outputs that did not come from the cache. An output that cannot get space or be
// written is skipped and the rest go on; the folder is removed only if no name remains listed.
void SaveCachedOutputs(ProceduralMaterial& material, const SubstanceResults& computed, const SubstanceUIDSet& cached)
{
    if (!CacheUsesBehavior(material) || material.HasFlags(kProceduralFlagCacheWritten | kProceduralFlagChangePending))
        return;
    const core::string folder = CacheFolder(material);
    if (folder.empty())
        return;
    int time = 0;
    AssetBundleFileNames names;
    Cache::ReadEntryInfo(folder, time, &names);
    for (const auto& entry : computed)
    {
        ProceduralTexture* texture = entry.first;
        const SubstanceTextureBuffer& buffer = entry.second;
        if (buffer.pixels == nullptr || cached.count(texture->GetPackageOutputUID()) != 0)
            continue;
        const core::string name = CacheFileName(*texture);
        const core::string path = AppendPathName(folder, name);
        const int state = texture->GetState();
        // An existing file is kept only for baked or generated textures; in other states it is
        // overwritten.
        if (IsFileCreated(path) && (state == ProceduralTexture::kStateBaked || state == ProceduralTexture::kStateGenerated))
            continue;
        // The same formula that CacheReadOutput checks against, so a file written here meets its
        // minimum when read with the same texture format.
        const uint64_t size = CacheExpectedSize(buffer, texture->GetTextureFormat());
        bool freed = false;
        {
            CachingManager& manager = GetCachingManager();
            // The lock ends with this block, so the file is written without holding up other users
            // of the cache.
            Mutex::AutoLock lock(manager.GetMutex());
            freed = manager.GetCurrentCache().FreeSpace(size + kCacheHeaderSize);
        }
        if (!freed)
            continue;
        if (!CacheWriteOutput(path, buffer, buffer.pixels, (uint32_t)size))
        {
            DeleteFileOrDirectory(path);
            CacheDropName(names, name);
            continue;
        }
        SetNoBackupAttribute(path.c_str());
        if (!CacheHasName(names, name))
            names.push_back(name);
    }
    if (names.empty())
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    Cache::TouchEntry(folder, names);
    material.SetFlags(kProceduralFlagCacheWritten);
}
