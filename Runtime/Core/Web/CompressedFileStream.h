// Streams over an LZMA-compressed data area ("DurozWeb"): the data area starts with a 13-byte
// LZMA header (5 property bytes, 8-byte little-endian size of which the low 32 bits count),
// then the stream, decoded in pieces of at most 256 KiB into one reused buffer.
#pragma once

#include "Runtime/Core/Web/FileStream.h"
#include "Runtime/Core/Web/FileStreamDiskCache.h"

const uint32_t kLzmaHeaderSize = 13;
const uint32_t kLzmaDecodeBufferSize = 0x40000;

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    virtual ~CompressedFileStream();

    // Releases the decode buffer and the decoder.
    virtual void Finish();
    virtual void Feed(const uint8_t* data, uint32_t length);
    virtual uint32_t GetTotalSize() const { return m_TotalSize; }
    virtual uint32_t GetProcessedSize() const { return m_Processed.load(std::memory_order_acquire); }

    // Sets the decoder up from the first data; the data after the header (length reduced by
    // 13), or null with the error text.
    const uint8_t* ReadLzmaHeader(const uint8_t* data, uint32_t& length);
    // Decodes as much as the input allows, handing every piece to WriteDecoded.
    void Decompress(const uint8_t* data, uint32_t length);

protected:
    // The decode buffer holds length new bytes that belong at GetProcessedSize().
    virtual void WriteDecoded(uint32_t length) = 0;
    const uint8_t* GetDecodeBuffer() const { return m_DecodeBuffer; }

private:
    struct Decoder;

    bool m_DecoderReady;
    Decoder* m_Decoder;
    uint32_t m_TotalSize;
    std::atomic<uint32_t> m_Processed;
    uint8_t* m_DecodeBuffer;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    CompressedFileStreamMemory();
    virtual ~CompressedFileStreamMemory();

    // Kept once its bytes are all decoded.
    virtual void AddEntry(const core::string& name, uint32_t start, uint32_t end);
    // Re-reads the directory, checks the CRC, then releases the decoder.
    virtual void Finish();
    virtual int GetKind() const { return kCompressedFileStreamMemory; }
    virtual uint8_t** GetMemoryBlocks() const { return m_Blocks.load(std::memory_order_acquire); }
    virtual uint32_t GetMemoryBlockCount() const { return m_BlockCount; }

protected:
    virtual void WriteDecoded(uint32_t length);

private:
    std::atomic<uint8_t**> m_Blocks;
    uint32_t m_BlockCount;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const core::string& cacheName, int version);
    virtual ~CompressedFileStreamDiskCache();

    virtual void AddEntry(const core::string& name, uint32_t start, uint32_t end);
    // Commits the entry to the cache when everything arrived cleanly, then releases the decoder.
    virtual void Finish();
    virtual int GetKind() const { return kCompressedFileStreamDiskCache; }

    const FileStreamDiskCache& GetDiskCache() const { return m_Disk; }

protected:
    virtual void WriteDecoded(uint32_t length);

private:
    FileStreamDiskCache m_Disk;
    bool m_Finished;
};

// The decoder's allocator: the usual 8 MiB dictionary comes from one block shared by the
// containers decoded one after another; everything else is an ordinary "File" allocation.
void* LzmaAlloc(size_t size);
void LzmaFree(void* pointer);
