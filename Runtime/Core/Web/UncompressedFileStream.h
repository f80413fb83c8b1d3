// Streams over a stored data area ("DurozRaw"): the bytes are the decompressed data itself.
#pragma once

#include "Runtime/Core/Web/FileStream.h"
#include "Runtime/Core/Web/FileStreamDiskCache.h"

class UncompressedFileStream : public FileStream
{
public:
    UncompressedFileStream();
    virtual ~UncompressedFileStream();

    // Complete file size minus header size, set right after construction.
    void SetTotalSize(uint32_t size) { m_TotalSize = size; }

    // Kept once its bytes are all in.
    virtual void AddEntry(const core::string& name, uint32_t start, uint32_t end);
    // Re-reads the directory and checks the CRC.
    virtual void Finish();
    // Bytes beyond the total size are dropped with a logged error.
    virtual void Feed(const uint8_t* data, uint32_t length);
    virtual int GetKind() const { return kUncompressedFileStream; }
    virtual uint32_t GetTotalSize() const { return m_TotalSize; }
    virtual uint32_t GetProcessedSize() const { return m_Processed.load(std::memory_order_acquire); }
    virtual uint8_t** GetMemoryBlocks() const { return m_Blocks.load(std::memory_order_acquire); }
    virtual uint32_t GetMemoryBlockCount() const { return m_BlockCount; }

protected:
    void AdvanceProcessed(uint32_t length);

private:
    uint32_t m_TotalSize;
    std::atomic<uint32_t> m_Processed;
    uint32_t m_BlockCount;
    std::atomic<uint8_t**> m_Blocks;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const core::string& cacheName, int version);
    virtual ~UncompressedFileStreamDiskCache();

    virtual void AddEntry(const core::string& name, uint32_t start, uint32_t end);
    // Commits the entry to the cache when everything arrived cleanly.
    virtual void Finish();
    virtual void Feed(const uint8_t* data, uint32_t length);
    virtual int GetKind() const { return kUncompressedFileStreamDiskCache; }
    virtual uint8_t** GetMemoryBlocks() const { return nullptr; }
    virtual uint32_t GetMemoryBlockCount() const { return 0; }

    const FileStreamDiskCache& GetDiskCache() const { return m_Disk; }

private:
    FileStreamDiskCache m_Disk;
    bool m_DirectoryReady;
    bool m_Finished;
};
