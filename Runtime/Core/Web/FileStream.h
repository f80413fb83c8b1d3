// The streams that consume a web-file container's data area while it arrives: they decode it
// when it is compressed, keep the directory of packed files and store the files in memory
// blocks or in the bundle cache. Fed and finished on one worker thread, read on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/CoreString.h"

// Memory variants keep the decompressed data in blocks of this size; the directory must lie
// inside the first one.
const uint32_t kWebStreamMemoryBlockSize = 102400;

struct WebDirectoryEntry
{
    core::string name;
    uint32_t end;
    uint8_t** blocks; // the memory stream's block array, null for disk streams (not owned)
    uint32_t start;
};

using WebDirectory = std::vector<WebDirectoryEntry, stl_allocator<WebDirectoryEntry, kMemFile>>;

enum FileStreamKind
{
    kCompressedFileStreamMemory = 0,
    kCompressedFileStreamDiskCache = 1,
    kUncompressedFileStream = 2,
    kUncompressedFileStreamDiskCache = 3
};

class FileStream
{
public:
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    FileStream();

    virtual void AddEntry(const core::string& name, uint32_t start, uint32_t end) = 0;
    virtual ~FileStream();
    // After the last data, on failure and on abort.
    virtual void Finish() = 0;
    // The next bytes of the data area.
    virtual void Feed(const uint8_t* data, uint32_t length) = 0;
    virtual int GetKind() const = 0;
    virtual uint32_t GetTotalSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    // Replaces the entries by those read from data; false (with the error text) when the
    // directory runs past length or names bytes beyond the data size.
    bool ReadDirectory(const uint8_t* data, uint32_t length);
    // For the memory variants: re-reads the directory from the first block. With discardError a
    // premature read (data still arriving) leaves the error text alone. True without blocks yet.
    bool ReadDirectoryFromBlocks(bool discardError);
    // Sets the error text when the packed files' CRC differs from the expected one (not 0).
    void CheckCRC();

    // The text is empty while the stream is healthy.
    core::string GetError() const;
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    void SetError(const core::string& error);
    void ClearError();

    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

    // Hold the entry mutex while reading the entries.
    Mutex& GetEntryMutex() const { return m_EntryMutex; }
    const WebDirectory& GetEntries() const { return m_Entries; }

    // For the memory variants: null and 0 before the first data.
    virtual uint8_t** GetMemoryBlocks() const { return nullptr; }
    virtual uint32_t GetMemoryBlockCount() const { return 0; }

protected:
    // The directory without touching the error text; the reason of a failure goes to error.
    bool ReadDirectoryEntries(const uint8_t* data, uint32_t length, core::string& error);

    // The memory variants' storage: an array of totalSize / block size + 1 block pointers, all
    // null. Blocks are allocated as data reaches them, so a claimed size costs nothing until the
    // data proves it. Null (with the error text set and the console told) when it fails.
    uint8_t** AllocateMemoryBlocks(uint32_t totalSize, uint32_t& count);
    static void FreeMemoryBlocks(uint8_t** blocks, uint32_t count);
    // Allocates the blocks the range reaches first; false (with the error text set) when one
    // cannot be allocated.
    bool CopyToMemoryBlocks(uint8_t** blocks, uint32_t position, const uint8_t* data, uint32_t length);

    // AddEntry of the memory variants: kept, over the memory blocks, once its bytes are all in.
    void AddMemoryEntry(const core::string& name, uint32_t start, uint32_t end);
    // AddEntry of the disk-cache variants: an entry the cache cannot take fails the stream.
    void AddDiskCacheEntry(const core::string& name, uint32_t start, uint32_t end);

    WebDirectory m_Entries;
    mutable Mutex m_EntryMutex;

private:
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    mutable Mutex m_ErrorMutex;
    core::string m_Error;
    std::atomic<bool> m_Failed;
    uint32_t m_ExpectedCRC;
};
