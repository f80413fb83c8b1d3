// The part the two disk-cache streams share: a temporary folder in the bundle cache that
// receives one file per directory entry while the data arrives, and its commit as a cache
// entry once the container is complete.
#pragma once

#include <cstdint>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Web/FileStream.h"

class FileStreamDiskCache
{
public:
    // Creates the temporary folder and its "__lock" file when a cache is registered.
    FileStreamDiskCache(const core::string& cacheName, int version);
    // Deletes the temporary folder with everything in it unless it was committed.
    ~FileStreamDiskCache();

    // Makes room for totalSize bytes; false with the error text when the cache cannot.
    bool MakeRoom(uint32_t totalSize, core::string& error);
    // Entry names become file names in the cache folder, and the files are written in one
    // pass: refuses names that could leave the folder or hit the cache's own files, names
    // seen before, and ranges that are not in ascending order without overlap.
    static bool IsAcceptableEntry(const WebDirectory& entries, const core::string& name, uint32_t start);
    // Writes [position, position + length) of the data into the files of the entries it covers.
    bool WritePiece(const WebDirectory& entries, uint32_t position, const uint8_t* data, uint32_t length, core::string& error);
    // Moves the temporary folder into place as the cache entry; false with the error text.
    bool Commit(const WebDirectory& entries, core::string& error);

    const core::string& GetTempFolder() const { return m_TempFolder; }
    const core::string& GetCacheName() const { return m_CacheName; }
    int GetVersion() const { return m_Version; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }
    const core::string& GetOpenEntryName() const { return m_OpenEntry; }

private:
    FileStreamDiskCache(const FileStreamDiskCache&) = delete;
    FileStreamDiskCache& operator=(const FileStreamDiskCache&) = delete;
    void CloseLockFile();

    File m_DataFile;
    int m_LockFile; // descriptor holding an advisory lock, so the cache sees the folder in use
    core::string m_OpenEntry;
    core::string m_TempFolder;
    core::string m_CacheName;
    int m_Version;
    uint64_t m_BytesWritten;
};
