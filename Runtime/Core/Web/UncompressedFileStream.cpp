/*
 * Takes raw container data piece by piece, into memory blocks or straight into the files of a
 * cache entry. The memory stream allocates on its first accepted Feed and reads the directory in
 * Finish; the disk stream needs the directory in the first piece, writes at once and commits in
 * Finish. The processed count doubles as write position, so pieces must arrive in order and the
 * total must be set beforehand.
 */
#include "Runtime/Core/Web/UncompressedFileStream.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    // Pieces written to the cache at a time.
    const uint32_t kStagingPieceSize = 0x40000;
}

UncompressedFileStream::UncompressedFileStream()
    : m_TotalSize(0)
    , m_Processed(0)
    , m_BlockCount(0)
    , m_Blocks(NULL)
{
}

UncompressedFileStream::~UncompressedFileStream()
{
    FreeMemoryBlocks(m_Blocks.load(), m_BlockCount);
}

void UncompressedFileStream::AdvanceProcessed(uint32_t length)
{
    // The release store lets a thread that loads the count with acquire see the bytes copied
    // before it. Separate load and store suffice only with a single feeding thread.
    m_Processed.store(m_Processed.load(std::memory_order_relaxed) + length, std::memory_order_release);
}

void UncompressedFileStream::AddEntry(const core::string& name, uint32_t start, uint32_t end)
{
    AddMemoryEntry(name, start, end);
}

void UncompressedFileStream::Finish()
{
    if (!HasFailed() && ReadDirectoryFromBlocks(false))
        CheckCRC();
}

void UncompressedFileStream::Feed(const uint8_t* data, uint32_t length)
{
    if (HasFailed())
        return;
    const uint32_t processed = m_Processed.load(std::memory_order_relaxed);
    // Added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass the check.
    if (uint64_t(processed) + length > m_TotalSize)
    {
        AdvanceProcessed(length);
        ErrorString(Format("Processing more than expected, %d < %d", int(processed + length), int(m_TotalSize)));
        return;
    }
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    if (blocks == NULL)
    {
        blocks = AllocateMemoryBlocks(m_TotalSize, m_BlockCount);
        if (blocks == NULL)
            return;
        m_Blocks.store(blocks, std::memory_order_release);
    }
    if (!CopyToMemoryBlocks(blocks, processed, data, length))
        return;
    AdvanceProcessed(length);
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const core::string& cacheName, int version)
    : m_Disk(cacheName, version)
    , m_DirectoryReady(false)
    , m_Finished(false)
{
}

UncompressedFileStreamDiskCache::~UncompressedFileStreamDiskCache()
{
}

void UncompressedFileStreamDiskCache::AddEntry(const core::string& name, uint32_t start, uint32_t end)
{
    AddDiskCacheEntry(name, start, end);
}

void UncompressedFileStreamDiskCache::Finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    core::string error;
    // Incomplete data is not committed, and the destructor of m_Disk then deletes the temporary
    // folder.
    if (!HasFailed() && GetProcessedSize() == GetTotalSize() && !m_Disk.Commit(m_Entries, error))
        SetError(error);
}

void UncompressedFileStreamDiskCache::Feed(const uint8_t* data, uint32_t length)
{
    if (HasFailed())
        return;
    core::string error;
    if (!m_DirectoryReady)
    {
        // Pieces are written as they come, so the directory has to be known from the first one;
        // a directory that does not fit into it fails the stream (the download then carries on
        // in memory).
        if (!ReadDirectory(data, length) || HasFailed())
            return;
        if (!m_Disk.MakeRoom(GetTotalSize(), error))
        {
            SetError(error);
            return;
        }
        m_DirectoryReady = true;
    }
    if (GetProcessedSize() > GetTotalSize())
        return;
    while (length > 0)
    {
        const uint32_t piece = length < kStagingPieceSize ? length : kStagingPieceSize;
        // The count is the position of this piece, so it advances only after the write. 0x50000
        // bytes from position 0 go out as 0x40000 at 0 and 0x10000 at 0x40000.
        if (!m_Disk.WritePiece(m_Entries, GetProcessedSize(), data, piece, error))
        {
            SetError(error);
            return;
        }
        AdvanceProcessed(piece);
        data += piece;
        length -= piece;
    }
}
