// The bundle cache: downloaded bundles kept on the device, one folder per URL and version in the
// current cache folder (default "Shared") under the Library folder's "DurozCache", with the
// accounting of used space, eviction of the least recently used entries and expiry. A scan
// thread rebuilds the accounting when a cache is opened.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Serialization/AssetBundle.h"

const int kMaxCacheExpirationDelay = 12960000; // 150 days

class Cache
{
public:
    Cache();
    // Stops and joins the scan first.
    ~Cache();

    // Reads the folder's "__info" expiration time when there is one; with scan the accounting
    // is rebuilt on the scan thread, otherwise the cache is ready at once.
    bool Open(const core::string& folderName, bool scan);
    // A path inside the cache folder ("" is the folder); empty when there is no cache root.
    core::string GetPath(const core::string& relativePath, bool create) const;

    // Accounts an entry folder, or deletes it when it has expired.
    void AddEntry(const core::string& path, uint64_t size);
    // Evicts unused entries, least recently used first, until the bytes fit.
    bool FreeSpace(uint64_t bytes);
    // Makes the entry the most recently used.
    void UpdateEntryTime(const core::string& path, int time);

    // At most kMaxCacheExpirationDelay; renews the expiration time.
    void SetExpirationDelay(int seconds);
    void SetMaximumDiskSpace(uint64_t bytes);
    // Deletes the cache folder with every entry unless something in it is in use.
    bool CleanCache();
    void WriteCacheInfo(bool renew);

    uint64_t GetBytesUsed() const;
    uint64_t GetMaximumBytes() const;
    uint64_t GetFreeBytes() const;
    int GetExpirationDelay() const { return m_ExpirationDelay; }
    int GetExpirationTime() const { return m_ExpirationTime; }
    bool IsReady() const { return m_Ready.load(); }
    const core::string& GetFolderName() const { return m_FolderName; }
    bool GetAppendIdentifier() const { return m_AppendIdentifier; }
    void SetAppendIdentifier(bool append) { m_AppendIdentifier = append; }
    size_t GetEntryCount() const;
    // Test control: until the scan has accounted every entry.
    void WaitUntilReady();

    // An entry folder's "__info": the last-use time and the packed file names.
    static bool ReadEntryInfo(const core::string& folder, int& time, AssetBundleFileNames* names);
    // Bytes written, 0 on failure.
    static size_t WriteEntryInfo(const core::string& folder, int time, const AssetBundleFileNames& names);
    static size_t TouchEntry(const core::string& folder, const AssetBundleFileNames& names);

private:
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    struct Entry
    {
        core::string path;
        uint32_t size;
        int version;
        int time;
    };
    struct OlderFirst
    {
        bool operator()(const Entry& a, const Entry& b) const { return a.time < b.time; }
    };
    using Entries = std::multiset<Entry, OlderFirst, stl_allocator<Entry, kMemFile>>;

    static int ScanThreadEntry(void* cache);
    void ScanThread();
    void StopScan();

    bool m_AppendIdentifier;
    core::string m_FolderName;
    int m_ExpirationTime;
    uint64_t m_BytesUsed;
    uint64_t m_MaximumBytes;
    int m_ExpirationDelay;
    Thread m_ScanThread;
    std::atomic<bool> m_Ready;
    mutable Mutex m_Mutex;
    Entries m_Entries;
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();

    Cache& GetCurrentCache() { return *m_CurrentCache; }
    // Replaces the current cache by a freshly opened one.
    bool SetCurrentCache(const core::string& folderName, uint64_t maximumBytes, bool appendIdentifier);

    bool GetEnabled() const { return m_Enabled.load(); }
    void SetEnabled(bool enabled) { m_Enabled.store(enabled); }

    // Guards the current cache pointer against download workers.
    Mutex& GetMutex() { return m_Mutex; }

private:
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    Cache* m_CurrentCache;
    std::atomic<bool> m_Enabled;
    Mutex m_Mutex;
};

// Created and set up on first use; also registers the cache with the disk-cache web streams.
CachingManager& GetCachingManager();
// Test control: the next GetCachingManager sets up afresh (the cache root is read again).
void DeleteCachingManager();

// The folder name of the entry for a URL and version: the SHA-1 of the URL's file name
// without query, the identifier when the current cache appends it, and "@version".
core::string CacheEntryName(const core::string& url, int version);

// Library folder/"DurozCache"; empty when the Library folder is unknown.
core::string GetCacheRootPath();
core::string GetCacheSubPath(const core::string& relativePath, bool create);
// Root/"Temp", created.
core::string GetTempCachePath();
bool CleanNamedCache(const core::string& name);
// Deletes what interrupted downloads left in Temp.
void SweepTempCacheFolders();

bool IsVersionCached(const core::string& url, int version);
bool MarkAsUsed(const core::string& url, int version);
// The same, handing back the entry's folder and the files it lists.
bool MarkAsUsed(const core::string& url, int version, core::string& folder, AssetBundleFileNames& names);
void SetNoBackupFlag(const core::string& url, int version);
void ResetNoBackupFlag(const core::string& url, int version);

using CacheList = std::vector<Cache*, stl_allocator<Cache*, kMemFile>>;
// One cache per folder of the cache root, built on first request and kept.
const CacheList& GetCacheList();
void ClearCacheList();
