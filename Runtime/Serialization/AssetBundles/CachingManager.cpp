// The bundle cache, in this order: helpers (cache info files, folder sizes, the web streams'
// view of the current cache); Cache (opening and the scan thread, entry info, entries and space,
// expiration, clean-up); CachingManager and the current cache; entry names and cache folders;
// the cached versions of a URL (used, backup flags); the list of caches.
#include "Runtime/Serialization/AssetBundles/CachingManager.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include "Platform/Foundation/BackupAttribute.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Web/WebStreamCacheInterface.h"
#include "Runtime/Serialization/AssetBundles/SHA1Digest.h"
#include "Runtime/Serialization/SettingsQueryHooks.h"

namespace
{
    // The same file name serves two formats. In a cache's own folder the first line is the
    // expiration time and the second a positive marker; in an entry's folder the first line is a
    // negative marker.
    const char kInfoFileName[] = "__info";
    const char kLockFileName[] = "__lock";
    const char kTempFolderName[] = "Temp";
    const char kDefaultCacheName[] = "Shared";

    int Now()
    {
        return int(time(nullptr));
    }

    using Lines = std::vector<core::string, stl_allocator<core::string, kMemTempAlloc>>;

    // A final newline adds no empty line: "a\nb\n" gives a and b. Empty lines in between are kept,
    // so later lines hold their positions.
    void SplitLines(const core::string& text, Lines& lines)
    {
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == core::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    // The whole line must be a decimal number.
    bool ParseNumber(const core::string& line, long long& value)
    {
        if (line.empty())
            return false;
        char* end = nullptr;
        // strtoll reports overflow through errno and does not clear it on success, so an old error
        // would otherwise reject a good number.
        errno = 0;
        value = strtoll(line.c_str(), &end, 10);
        // Comparing with the end of the line refuses trailing characters: "12x" stops at the x and
        // fails.
        return errno == 0 && end == line.c_str() + line.size();
    }

    // The range test comes before the cast, so 3000000000 is refused rather than wrapped. On
    // failure value keeps what it had.
    bool ParseInt(const core::string& line, int& value)
    {
        long long number;
        if (!ParseNumber(line, number) || number < INT_MIN || number > INT_MAX)
            return false;
        value = int(number);
        return true;
    }

    // Written silently, with the open retries.
    size_t WriteTextFile(const core::string& path, const core::string& text)
    {
        File file;
        if (!file.Open(path, kWritePermission, kFileOpenQuiet | kFileOpenRetry))
            return 0;
        const bool written = file.Write(text.data(), text.size());
        // Closed even after a failed write, and its result counts too, because buffered data may
        // fail to reach the disk only at that point.
        const bool closed = file.Close();
        return written && closed ? text.size() : 0;
    }

    // Sums file lengths through all subfolders. A folder that can't be listed counts as 0.
    uint64_t GetFolderSize(const core::string& path)
    {
        PathSet contents;
        if (!ListFolderContents(path, contents))
            return 0;
        uint64_t size = 0;
        for (const core::string& item : contents)
        {
            if (IsDirectoryCreated(item))
                size += GetFolderSize(item);
            else
                size += GetFileLength(item);
        }
        return size;
    }

    // The number after the last "@" of the folder's name.
    int VersionOfEntryFolder(const core::string& path)
    {
        // "name@12" gives 12; a name without "@", or with anything but a number that fits an int
        // after it, gives 0.
        const core::string name = GetLastPathNameComponent(path);
        const size_t at = name.rfind('@');
        int version = 0;
        if (at == core::string::npos || !ParseInt(name.substr(at + 1), version))
            return 0;
        return version;
    }

    // Reads the expiration time from a cache's own info file. A single line is enough; if there is
    // a second, it must be a positive number and a third line must follow. expirationTime is
    // written only on success, so Open can fall back on its default.
    bool ReadCacheInfo(const core::string& folder, int& expirationTime)
    {
        core::string text;
        if (!ReadFileToString(text, AppendPathName(folder, kInfoFileName)))
            return false;
        Lines lines;
        SplitLines(text, lines);
        long long expiration, marker;
        if (lines.empty() || !ParseNumber(lines[0], expiration))
            return false;
        if (lines.size() > 1 && (!ParseNumber(lines[1], marker) || marker <= 0 || lines.size() < 3))
            return false;
        // The value is parsed as 64 bits and clamped, so a time beyond the int range becomes the
        // nearest limit instead of making the file unreadable.
        expirationTime = expiration > INT_MAX ? INT_MAX : expiration < INT_MIN ? INT_MIN
                                                                               : int(expiration);
        return true;
    }

    CachingManager* gCachingManager = nullptr;
    CacheList* gCacheList = nullptr;
    Mutex gCacheListMutex;

    // What the disk-cache web streams see of the current cache.
    class CurrentCacheForWebStreams : public WebStreamCacheInterface
    {
    public:
        // The leading :: picks the free function; without it the method would call itself.
        core::string GetTempCachePath() override { return ::GetTempCachePath(); }
        uint64_t GetFreeSpace() override
        {
            // SetCurrentCache deletes and replaces the cache under this mutex, so it must be held
            // for as long as the reference to the cache is in use. The cache's own mutex is taken
            // inside it, in that order.
            Mutex::AutoLock lock(GetCachingManager().GetMutex());
            return GetCachingManager().GetCurrentCache().GetFreeBytes();
        }
        bool FreeSpace(uint64_t bytes) override
        {
            Mutex::AutoLock lock(GetCachingManager().GetMutex());
            return GetCachingManager().GetCurrentCache().FreeSpace(bytes);
        }
        core::string GetPath(const core::string& relativePath, bool create) override
        {
            Mutex::AutoLock lock(GetCachingManager().GetMutex());
            return GetCachingManager().GetCurrentCache().GetPath(relativePath, create);
        }
        core::string GetEntryName(const core::string& url, int version) override
        {
            return CacheEntryName(url, version);
        }
        size_t TouchEntry(const core::string& folder, const WebStreamEntryNames& names) override
        {
            // The web streams use their own list type for the names, so they are copied into the
            // one the cache takes.
            AssetBundleFileNames copy(names.begin(), names.end());
            return Cache::TouchEntry(folder, copy);
        }
        void AddEntry(const core::string& folder, uint64_t size) override
        {
            Mutex::AutoLock lock(GetCachingManager().GetMutex());
            GetCachingManager().GetCurrentCache().AddEntry(folder, size);
        }
    };
    CurrentCacheForWebStreams gWebStreamCache;
}

// A new cache has a limit of 0, so it reports no free bytes until SetMaximumDiskSpace is called.
// It also isn't ready until Open has run, and WaitUntilReady would loop for good before that.
Cache::Cache()
    : m_AppendIdentifier(false)
    , m_ExpirationTime(INT_MAX)
    , m_BytesUsed(0)
    , m_MaximumBytes(0)
    , m_ExpirationDelay(kMaxCacheExpirationDelay)
    , m_Ready(false)
{
}

Cache::~Cache()
{
    StopScan();
}

void Cache::StopScan()
{
    // The flag doubles as the stop signal: ScanThread tests it before each item and leaves its
    // loop when it is set. It has to be raised before the wait, or the wait would last for the
    // whole scan.
    m_Ready.store(true);
    if (m_ScanThread.IsRunning())
        m_ScanThread.WaitForExit(true);
}

// Binds the cache to a folder under the cache root and fills its list of entries on a thread. An
// expiration time stored in the folder wins over the default of now plus the delay. With scan
// false the existing list is left as it is and the cache is ready at once.
bool Cache::Open(const core::string& folderName, bool scan)
{
    StopScan();
    m_FolderName = folderName;
    m_ExpirationTime = Now() + m_ExpirationDelay;
    int stored;
    if (ReadCacheInfo(GetPath(core::string(), false), stored))
        m_ExpirationTime = stored;
    if (!scan)
    {
        m_Ready.store(true);
        return true;
    }
    // Cleared only after StopScan has ended an earlier scan, and before the new thread starts,
    // which would take a set flag as the order to stop.
    m_Ready.store(false);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Entries.clear();
    }
    m_ScanThread.SetName("DurozCacheScan");
    // If no thread can be started, the scan runs here, so the cache still becomes ready.
    if (!m_ScanThread.Run(&Cache::ScanThreadEntry, this))
        ScanThread();
    return true;
}

int Cache::ScanThreadEntry(void* cache)
{
    static_cast<Cache*>(cache)->ScanThread();
    return 0;
}

void Cache::ScanThread()
{
    PathSet contents;
    const core::string folder = GetPath(core::string(), false);
    if (!folder.empty())
        ListFolderContents(folder, contents);
    for (const core::string& item : contents)
    {
        if (m_Ready.load())
            break;
        if (IsDirectoryCreated(item))
            AddEntry(item, GetFolderSize(item));
        // CleanCache stops a scan through this signal, whereas StopScan uses the ready flag.
        if (m_ScanThread.IsQuitSignaled())
            break;
    }
    // WriteCacheInfo takes the same mutex again, so m_Mutex has to be recursive.
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfo(false);
    m_Ready.store(true);
}

void Cache::WaitUntilReady()
{
    while (!m_Ready.load())
        Thread::Sleep(0.001);
    // The flag is raised shortly before the thread function returns, so the thread itself is
    // waited for as well.
    if (m_ScanThread.IsRunning())
        m_ScanThread.WaitForExit(false);
}

// An empty relative path gives the cache's own folder. The result is empty when there is no
// library folder, and callers have to test for that before using it.
core::string Cache::GetPath(const core::string& relativePath, bool create) const
{
    const core::string root = GetCacheRootPath();
    if (root.empty())
        return core::string();
    core::string path = AppendPathName(root, m_FolderName);
    if (!relativePath.empty())
        path = AppendPathName(path, relativePath);
    if (create)
        CreateDirectoryWithParents(path);
    return path;
}

// Parses an entry's info: a negative marker, the time, the count and then that many names. The
// lines -1, 500, 2, a, b pass; with a count of 3 the same file is refused, as just two names
// follow. time is 0 unless its line could be parsed.
bool Cache::ReadEntryInfo(const core::string& folder, int& time, AssetBundleFileNames* names)
{
    time = 0;
    core::string text;
    if (folder.empty() || !ReadFileToString(text, AppendPathName(folder, kInfoFileName)))
        return false;
    Lines lines;
    SplitLines(text, lines);
    long long marker;
    int count;
    if (lines.size() < 3 || !ParseNumber(lines[0], marker) || marker >= 0 || !ParseInt(lines[1], time) ||
        !ParseInt(lines[2], count))
        return false;
    if (count <= 0 || lines.size() - 3 < size_t(count))
        return false;
    // The names are later joined to the folder to form paths, so each must be acceptable before
    // any is handed out. A single bad one rejects the entry.
    for (int i = 0; i < count; i++)
    {
        if (!IsAcceptableCacheFileName(lines[3 + i]))
            return false;
    }
    if (names != nullptr)
    {
        // Reached after the checks, so a refused file leaves the caller's list untouched.
        names->clear();
        for (int i = 0; i < count; i++)
            names->push_back(lines[3 + i]);
    }
    return true;
}

size_t Cache::WriteEntryInfo(const core::string& folder, int time, const AssetBundleFileNames& names)
{
    core::string text = Format("-1\n%d\n%d\n", time, int(names.size()));
    for (const core::string& name : names)
    {
        text += name;
        text += "\n";
    }
    // Returns the number of bytes written, or 0 on failure.
    return WriteTextFile(AppendPathName(folder, kInfoFileName), text);
}

// Renews the time on disk alone; the list in memory follows through AddEntry or UpdateEntryTime.
size_t Cache::TouchEntry(const core::string& folder, const AssetBundleFileNames& names)
{
    return WriteEntryInfo(folder, Now(), names);
}

void Cache::AddEntry(const core::string& path, uint64_t size)
{
    int time = 0;
    ReadEntryInfo(path, time, nullptr);
    // With a delay of 100 and a current time of 1000, an entry of time 899 is deleted and one of
    // 900 is kept. Time 0, from an entry without a readable time, doesn't expire. The 64-bit
    // arithmetic keeps the subtraction from overflowing.
    if (time > 0 && int64_t(time) < int64_t(Now()) - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(path);
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    Entry entry;
    entry.path = path;
    entry.size = size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
    entry.version = VersionOfEntryFolder(path);
    entry.time = time;
    m_Entries.insert(entry);
}

uint64_t Cache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

uint64_t Cache::GetMaximumBytes() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_MaximumBytes;
}

uint64_t Cache::GetFreeBytes() const
{
    Mutex::AutoLock lock(m_Mutex);
    // Usage can exceed the limit, for example after the limit was lowered, and the unsigned
    // subtraction would then wrap to a huge number.
    return m_BytesUsed >= m_MaximumBytes ? 0 : m_MaximumBytes - m_BytesUsed;
}

size_t Cache::GetEntryCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Entries.size();
}

// Just stores the limit; nothing is deleted until FreeSpace is asked for room.
void Cache::SetMaximumDiskSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MaximumBytes = bytes;
}

// Deletes entries from the front of the list until enough room is free. With a limit of 100, 90
// used and 30 wanted, removing entries of 15 and 10 leaves 65 used and 35 free. GetFreeBytes takes
// the mutex again, which relies on it being recursive.
bool Cache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    Entries::iterator it = m_Entries.begin();
    while (GetFreeBytes() < bytes && it != m_Entries.end())
    {
        // An entry whose folder has vanished counts as freed, so the accounting catches up with
        // deletions made elsewhere. One that is in use or can't be deleted is passed over and
        // stays listed.
        const bool gone = !IsDirectoryCreated(it->path) || (!IsFileOrDirectoryInUse(it->path) && DeleteFileOrDirectory(it->path));
        if (!gone)
        {
            ++it;
            continue;
        }
        m_BytesUsed = it->size >= m_BytesUsed ? 0 : m_BytesUsed - it->size;
        // erase returns the next entry, since the erased iterator can't be advanced.
        it = m_Entries.erase(it);
    }
    return GetFreeBytes() >= bytes;
}

void Cache::UpdateEntryTime(const core::string& path, int time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (Entries::iterator it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->path != path)
            continue;
        // The time takes part in the order of the list, so the entry is copied, removed and
        // inserted again instead of being changed in place. Returning at once matters, because the
        // iterator is no longer valid.
        Entry entry = *it;
        m_Entries.erase(it);
        entry.time = time;
        m_Entries.insert(entry);
        return;
    }
}

// Caps the delay with an error message and writes the cache info, which moves the expiration time
// to now plus the new delay.
void Cache::SetExpirationDelay(int seconds)
{
    m_ExpirationDelay = seconds;
    if (seconds > kMaxCacheExpirationDelay)
    {
        ErrorString(Format("Cache expiration may not be higher then %d", kMaxCacheExpirationDelay));
        m_ExpirationDelay = kMaxCacheExpirationDelay;
    }
    WriteCacheInfo(true);
}

void Cache::WriteCacheInfo(bool renew)
{
    const core::string folder = GetPath(core::string(), false);
    // The folder isn't created here, so a cache that has never stored anything leaves no trace on
    // disk.
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    // The scan passes false and so keeps the stored expiration time; opening a cache doesn't
    // prolong its life.
    if (renew)
        m_ExpirationTime = Now() + m_ExpirationDelay;
    unsigned long long oldest = 0;
    {
        Mutex::AutoLock lock(m_Mutex);
        // Relies on the list being ordered with the oldest entry first. An empty list writes 0.
        if (!m_Entries.empty())
            oldest = (unsigned long long)(long long)m_Entries.begin()->time;
    }
    WriteTextFile(AppendPathName(folder, kInfoFileName),
                  Format("%llu\n%d\n%llu\n", (unsigned long long)(long long)m_ExpirationTime, 1, oldest));
}

bool Cache::CleanCache()
{
    if (!m_Ready.load() || m_ScanThread.IsRunning())
    {
        // The scan must end before the mutex is taken: it needs that mutex to add entries and to
        // finish, so waiting while holding it would deadlock.
        m_ScanThread.SignalQuit();
        m_ScanThread.WaitForExit(true);
    }
    Mutex::AutoLock lock(m_Mutex);
    // The totals are reset after the folder is gone; if it is in use or can't be deleted, the list
    // stays as it was.
    if (!CleanNamedCache(m_FolderName))
        return false;
    m_BytesUsed = 0;
    m_Entries.clear();
    return true;
}

CachingManager::CachingManager()
    : m_CurrentCache(nullptr)
    , m_Enabled(false)
{
}

CachingManager::~CachingManager()
{
    DUROZ_DELETE(m_CurrentCache, kMemFile);
}

// Replaces the current cache, so references from GetCurrentCache are invalid afterwards. Deleting
// the old one waits for its scan thread while the manager's mutex is held, so the scan must not
// take this mutex.
bool CachingManager::SetCurrentCache(const core::string& folderName, uint64_t maximumBytes, bool appendIdentifier)
{
    Mutex::AutoLock lock(m_Mutex);
    DUROZ_DELETE(m_CurrentCache, kMemFile);
    m_CurrentCache = DUROZ_NEW(Cache, kMemFile)();
    m_CurrentCache->SetMaximumDiskSpace(maximumBytes);
    m_CurrentCache->SetAppendIdentifier(appendIdentifier);
    return m_CurrentCache->Open(folderName, true);
}

// The first call builds the manager, opens the default cache, removes leftover temporary folders
// and then connects the web streams. The limit is the largest signed 64-bit value, so in practice
// the default cache has no limit.
CachingManager& GetCachingManager()
{
    if (gCachingManager == nullptr)
    {
        ClearCacheList();
        gCachingManager = DUROZ_NEW(CachingManager, kMemFile)();
        gCachingManager->SetCurrentCache(kDefaultCacheName, UINT64_C(0x7FFFFFFFFFFFFFFF), false);
        SweepTempCacheFolders();
        gCachingManager->SetEnabled(true);
        SetWebStreamCacheInterface(&gWebStreamCache);
    }
    return *gCachingManager;
}

void DeleteCachingManager()
{
    // The web streams are disconnected first, since their calls go through GetCachingManager and
    // would create a new manager. An interface set by someone else is left in place.
    if (GetWebStreamCacheInterface() == &gWebStreamCache)
        SetWebStreamCacheInterface(nullptr);
    ClearCacheList();
    DUROZ_DELETE(gCachingManager, kMemFile);
    gCachingManager = nullptr;
}

// Hashes the last path component without its query, plus the optional identifier and the version.
// "dir/level1.bundle?x=1" with version 3 hashes "level1.bundle@3"; version 0 adds no suffix. The
// folders before the name play no part, so equal file names and versions share an entry.
core::string CacheEntryName(const core::string& url, int version)
{
    const size_t slash = url.rfind('/');
    core::string name = slash == core::string::npos ? url : url.substr(slash + 1);
    const size_t query = name.find('?');
    if (query != core::string::npos)
        name.erase(query);
    if (GetCachingManager().GetCurrentCache().GetAppendIdentifier())
    {
        core::string identifier;
        if (GetPlayerBundleIdentifier(identifier))
            name += identifier;
    }
    if (version != 0)
        name += Format("@%d", version);
    return ComputeSHA1Hex(name.data(), name.size());
}

core::string GetCacheRootPath()
{
    const core::string library = GetLibraryFolderPath();
    if (library.empty())
        return core::string();
    return AppendPathName(library, "DurozCache");
}

core::string GetCacheSubPath(const core::string& relativePath, bool create)
{
    const core::string root = GetCacheRootPath();
    if (root.empty())
        return core::string();
    const core::string path = relativePath.empty() ? root : AppendPathName(root, relativePath);
    if (create)
        CreateDirectoryWithParents(path);
    return path;
}

core::string GetTempCachePath()
{
    return GetCacheSubPath(kTempFolderName, true);
}

// Deletes a cache folder unless it is in use. The list of caches is cleared first, which ends
// scans that may still be reading the folder, and GetCacheList builds it anew when next asked.
bool CleanNamedCache(const core::string& name)
{
    const core::string folder = GetCacheSubPath(name, false);
    if (folder.empty() || IsFileOrDirectoryInUse(folder))
        return false;
    ClearCacheList();
    return DeleteFileOrDirectory(folder);
}

void SweepTempCacheFolders()
{
    const core::string temp = GetCacheSubPath(kTempFolderName, false);
    PathSet contents;
    if (temp.empty() || !ListFolderContents(temp, contents))
        return;
    for (const core::string& item : contents)
    {
        // A temporary folder without a lock file has no running download and goes at once; one
        // with a lock file stays while it is in use.
        if (!IsFileCreated(AppendPathName(item, kLockFileName)) || !IsFileOrDirectoryInUse(item))
            DeleteFileOrDirectory(item);
    }
}

namespace
{
    core::string EntryFolder(const core::string& url, int version)
    {
        const core::string name = CacheEntryName(url, version);
        Mutex::AutoLock lock(GetCachingManager().GetMutex());
        return GetCachingManager().GetCurrentCache().GetPath(name, false);
    }

    // Applies the attribute change to every file the entry lists; an entry without info has none.
    void ForEachEntryFile(const core::string& url, int version, void (*apply)(const char* path))
    {
        const core::string folder = EntryFolder(url, version);
        int time;
        AssetBundleFileNames names;
        if (!Cache::ReadEntryInfo(folder, time, &names))
            return;
        for (const core::string& name : names)
            apply(AppendPathName(folder, name).c_str());
    }
}

// Looks at the info file alone: it neither checks that the listed files exist nor renews the
// entry's time.
bool IsVersionCached(const core::string& url, int version)
{
    int time;
    return Cache::ReadEntryInfo(EntryFolder(url, version), time, nullptr);
}

bool MarkAsUsed(const core::string& url, int version)
{
    core::string folder;
    AssetBundleFileNames names;
    return MarkAsUsed(url, version, folder, names);
}

bool MarkAsUsed(const core::string& url, int version, core::string& folder, AssetBundleFileNames& names)
{
    folder = EntryFolder(url, version);
    int time;
    if (!Cache::ReadEntryInfo(folder, time, &names))
        return false;
    // The same time goes to disk and to the list, so both agree. If the scan hasn't listed the
    // entry yet, UpdateEntryTime finds nothing and the time on disk is what counts.
    const int now = Now();
    Cache::WriteEntryInfo(folder, now, names);
    Mutex::AutoLock lock(GetCachingManager().GetMutex());
    GetCachingManager().GetCurrentCache().UpdateEntryTime(folder, now);
    return true;
}

void SetNoBackupFlag(const core::string& url, int version)
{
    ForEachEntryFile(url, version, SetNoBackupAttribute);
}

void ResetNoBackupFlag(const core::string& url, int version)
{
    ForEachEntryFile(url, version, RemoveNoBackupAttribute);
}

// Builds the list on first use and keeps it, even when empty, until ClearCacheList. Folders added
// under the root in the meantime don't show up.
const CacheList& GetCacheList()
{
    Mutex::AutoLock lock(gCacheListMutex);
    if (gCacheList != nullptr)
        return *gCacheList;
    gCacheList = DUROZ_NEW(CacheList, kMemFile)();
    const core::string root = GetCacheRootPath();
    PathSet contents;
    if (root.empty() || !ListFolderContents(root, contents))
        return *gCacheList;
    const int now = Now();
    for (const core::string& item : contents)
    {
        const core::string name = GetLastPathNameComponent(item);
        // The temporary folder lies beside the caches but isn't one, and neither are plain files.
        if (name == kTempFolderName || !IsDirectoryCreated(item))
            continue;
        Cache* cache = DUROZ_NEW(Cache, kMemFile)();
        cache->SetAppendIdentifier(true);
        cache->Open(name, true);
        if (cache->GetExpirationTime() < now)
        {
            // The cache object goes before its folder, because its destructor waits for the scan
            // that Open started in that folder.
            DUROZ_DELETE(cache, kMemFile);
            DeleteFileOrDirectory(item);
            continue;
        }
        gCacheList->push_back(cache);
    }
    return *gCacheList;
}

// Frees the listed caches, waiting for their scans, so references and pointers taken from
// GetCacheList are invalid afterwards.
void ClearCacheList()
{
    Mutex::AutoLock lock(gCacheListMutex);
    if (gCacheList == nullptr)
        return;
    for (Cache* cache : *gCacheList)
        DUROZ_DELETE(cache, kMemFile);
    DUROZ_DELETE(gCacheList, kMemFile);
    gCacheList = nullptr;
}
