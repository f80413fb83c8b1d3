// What the disk-cache file streams need of the bundle cache: a place to write a download,
// room for it, and the commit of a finished download as a cache entry. The bundle cache
// registers its implementation; while none is registered, downloads stay in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

using WebStreamEntryNames = std::vector<core::string, stl_allocator<core::string, kMemFile>>;

class WebStreamCacheInterface
{
public:
    virtual ~WebStreamCacheInterface() {}

    // The cache root's "Temp" folder, created when missing; empty when it cannot be.
    virtual core::string GetTempCachePath() = 0;
    // Maximum minus used bytes of the current cache.
    virtual uint64_t GetFreeSpace() = 0;
    // Evicts unused entries until the bytes fit; true when they do.
    virtual bool FreeSpace(uint64_t bytes) = 0;
    // A path inside the current cache folder ("" is the folder itself).
    virtual core::string GetPath(const core::string& relativePath, bool create) = 0;
    // The folder name of the entry for a download URL and version.
    virtual core::string GetEntryName(const core::string& url, int version) = 0;
    // Writes the entry's "__info" into folder with the current time; bytes written, 0 on failure.
    virtual size_t TouchEntry(const core::string& folder, const WebStreamEntryNames& names) = 0;
    // Accounts a committed entry folder of that size.
    virtual void AddEntry(const core::string& folder, uint64_t size) = 0;
};

// Not owned; null removes it.
void SetWebStreamCacheInterface(WebStreamCacheInterface* cache);
WebStreamCacheInterface* GetWebStreamCacheInterface();

// Whether a container's entry name may become a file of a cache entry folder: it may not
// leave the folder or name the cache's own "__info" and "__lock" files.
bool IsAcceptableCacheFileName(const core::string& name);
