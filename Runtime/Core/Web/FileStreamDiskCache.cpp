/*
 * Writes a stream's packed files into a uniquely named temporary folder, then moves the whole
 * folder into the cache as one entry. The constructor creates and locks the folder, MakeRoom
 * checks the space, WritePiece spreads incoming bytes over the files and Commit publishes the
 * result. An empty m_TempFolder means there is no folder to write to or delete, either because
 * setup failed or because Commit has moved it. Pieces must arrive in ascending order, since only
 * one data file is open at a time and m_OpenEntry names it.
 */
#include "Runtime/Core/Web/FileStreamDiskCache.h"
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include "Platform/Foundation/BackupAttribute.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/UniqueIdentifier.h"
#include "Runtime/Core/Web/WebStreamCacheInterface.h"

namespace
{
    const char kCouldntWriteCacheFile[] = "Couldn't write to cache file!";
    const char kLockFileName[] = "__lock";

    // Not owned here. Null means that no cache is set, so each use checks the pointer first.
    std::atomic<WebStreamCacheInterface*> gCache(nullptr);

    core::string NewTemporaryFolderName()
    {
        return UniqueIdentifierToString(CreateUniqueIdentifier());
    }
}

// An entry name is used directly as a file name in the temporary folder. Separators and dot names
// could lead outside it, and the two reserved names would collide with the cache's own files.
bool IsAcceptableCacheFileName(const core::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == "__info" || name == kLockFileName)
        return false;
    // The explicit length 3 keeps the zero character in the set; without it the literal would end
    // after the backslash. A name with an embedded zero would be cut short wherever it is passed
    // on as a C string.
    return name.find_first_of(core::string("/\\\0", 3)) == core::string::npos;
}

void SetWebStreamCacheInterface(WebStreamCacheInterface* cache)
{
    gCache.store(cache);
}

WebStreamCacheInterface* GetWebStreamCacheInterface()
{
    return gCache.load();
}

// Setup failures are not reported here. They leave m_TempFolder empty, which MakeRoom, WritePiece
// and Commit turn into an error.
FileStreamDiskCache::FileStreamDiskCache(const core::string& cacheName, int version)
    : m_LockFile(-1)
    , m_CacheName(cacheName)
    , m_Version(version)
    , m_BytesWritten(0)
{
    WebStreamCacheInterface* cache = GetWebStreamCacheInterface();
    if (cache == nullptr)
        return;
    core::string temp = cache->GetTempCachePath();
    if (temp.empty())
        return;
    core::string folder = AppendPathName(temp, NewTemporaryFolderName());
    if (!CreateDirectory(folder))
        return;
    // O_CLOEXEC keeps the descriptor out of programs started by exec, where an inherited copy
    // would hold the lock after it is closed here.
    m_LockFile = open(MakeAbsolutePath(AppendPathName(folder, kLockFileName)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_LockFile < 0)
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    flock(m_LockFile, LOCK_EX | LOCK_NB);
    // Set last, so a non-empty path implies that both the folder and its lock file were created.
    m_TempFolder = folder;
}

// Removes everything written so far unless Commit succeeded, in which case the path is empty and
// the moved folder is left alone.
FileStreamDiskCache::~FileStreamDiskCache()
{
    m_DataFile.Close();
    CloseLockFile();
    if (!m_TempFolder.empty() && IsDirectoryCreated(m_TempFolder))
        DeleteFileOrDirectory(m_TempFolder);
}

void FileStreamDiskCache::CloseLockFile()
{
    if (m_LockFile >= 0)
    {
        close(m_LockFile);
        // Commit and the destructor can both get here; the reset prevents a second close of a
        // number the system may have given to another file.
        m_LockFile = -1;
    }
}

bool FileStreamDiskCache::MakeRoom(uint32_t totalSize, core::string& error)
{
    WebStreamCacheInterface* cache = GetWebStreamCacheInterface();
    if (cache == nullptr || m_TempFolder.empty())
    {
        error = kCouldntWriteCacheFile;
        return false;
    }
    // The cache is asked to free space only when less than totalSize is available; an exact fit is
    // enough.
    if (cache->GetFreeSpace() < totalSize && !cache->FreeSpace(totalSize))
    {
        error = "Not enough space in cache to write file.";
        return false;
    }
    return true;
}

bool FileStreamDiskCache::IsAcceptableEntry(const WebDirectory& entries, const core::string& name, uint32_t start)
{
    if (!IsAcceptableCacheFileName(name))
        return false;
    for (const WebDirectoryEntry& entry : entries)
    {
        if (entry.name == name)
            return false;
    }
    // Comparing with the last entry is enough because every earlier one passed the same test. If
    // the last ends at 500, a start of 500 is accepted and 499 refused; gaps are allowed.
    // WritePiece depends on this order.
    return entries.empty() || start >= entries.back().end;
}

bool FileStreamDiskCache::WritePiece(const WebDirectory& entries, uint32_t position, const uint8_t* data, uint32_t length, core::string& error)
{
    if (m_TempFolder.empty())
    {
        error = kCouldntWriteCacheFile;
        return false;
    }
    // Computed in 64 bits so that a piece near the top of the 32-bit range cannot wrap.
    const uint64_t pieceEnd = uint64_t(position) + length;
    for (const WebDirectoryEntry& entry : entries)
    {
        if (entry.end <= position || entry.start >= pieceEnd)
            continue;
        if (m_OpenEntry != entry.name)
        {
            // Entries are ascending and disjoint, so the previous file always ended first.
            if (!m_OpenEntry.empty() || !m_DataFile.Open(AppendPathName(m_TempFolder, entry.name), kWritePermission))
            {
                error = kCouldntWriteCacheFile;
                return false;
            }
            m_OpenEntry = entry.name;
        }
        const uint32_t size = entry.end - entry.start;
        // Maps the overlap to both sides. A 200-byte piece at 300 meets an entry from 100 to 400
        // at file offset 200 and piece offset 0, so 100 bytes complete that file. The next entry,
        // from 400 to 900, starts at piece offset 100, takes the other 100 bytes and stays open
        // for the next piece.
        const uint32_t offsetInEntry = position > entry.start ? position - entry.start : 0;
        const uint32_t offsetInPiece = entry.start > position ? entry.start - position : 0;
        uint32_t count = size - offsetInEntry;
        if (count > length - offsetInPiece)
            count = length - offsetInPiece;
        if (!m_DataFile.WriteAt(int(offsetInEntry), data + offsetInPiece, count))
        {
            error = kCouldntWriteCacheFile;
            return false;
        }
        m_BytesWritten += count;
        if (offsetInEntry + count == size)
        {
            m_OpenEntry.clear();
            if (!m_DataFile.Close())
            {
                error = kCouldntWriteCacheFile;
                return false;
            }
        }
    }
    return true;
}

// Every failure returns with m_TempFolder still set, so the destructor deletes the unfinished
// folder.
bool FileStreamDiskCache::Commit(const WebDirectory& entries, core::string& error)
{
    WebStreamCacheInterface* cache = GetWebStreamCacheInterface();
    if (cache == nullptr || m_TempFolder.empty())
    {
        error = kCouldntWriteCacheFile;
        return false;
    }
    if (!m_OpenEntry.empty())
    {
        m_OpenEntry.clear();
        if (!m_DataFile.Close())
        {
            error = kCouldntWriteCacheFile;
            return false;
        }
    }

    WebStreamEntryNames names;
    for (const WebDirectoryEntry& entry : entries)
    {
        names.push_back(entry.name);
        // No piece covers an empty file, but the entry still lists it.
        if (entry.start == entry.end)
        {
            File empty;
            if (!empty.Open(AppendPathName(m_TempFolder, entry.name), kWritePermission) || !empty.Close())
            {
                error = kCouldntWriteCacheFile;
                return false;
            }
        }
    }

    cache->GetPath(core::string(), true);
    // Done while the files are still in the temporary folder, so the entry is complete before it
    // appears under its final path. The returned size counts towards the entry's total, and 0
    // means failure.
    size_t infoSize = cache->TouchEntry(m_TempFolder, names);
    if (infoSize == 0)
    {
        error = "Couldn't write cache header file.";
        return false;
    }
    m_BytesWritten += infoSize;

    core::string target = cache->GetPath(cache->GetEntryName(m_CacheName, m_Version), false);
    // An entry already stored under this name and version has to go first, because the move
    // targets the same path.
    if (IsDirectoryCreated(target) && !DeleteFileOrDirectory(target))
    {
        error = "Couldn't remove existing cached file.";
        return false;
    }

    // The lock file is closed and deleted before the move so that it does not become part of the
    // cached entry.
    CloseLockFile();
    DeleteFileOrDirectory(AppendPathName(m_TempFolder, kLockFileName));
    if (!MoveFileOrDirectory(m_TempFolder, target))
    {
        error = "Couldn't move cache data into place.";
        return false;
    }
    // The folder now belongs to the cache; clearing the path stops the destructor from looking for
    // it.
    m_TempFolder.clear();

    for (const core::string& name : names)
        SetNoBackupAttribute(AppendPathName(target, name).c_str());
    PrintToConsole("%s cached to %s\n", m_CacheName.c_str(), target.c_str());
    // Registered only after the move, with the file bytes plus the header size.
    cache->AddEntry(target, m_BytesWritten);
    return true;
}
