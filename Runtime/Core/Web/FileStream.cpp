/*
 * Holds the storage-independent half of a web-file stream: the error state, directory parsing, CRC
 * checking and the block array behind the memory variants. A directory read empties m_Entries and
 * hands each parsed entry to the virtual AddEntry; AddMemoryEntry and AddDiskCacheEntry are the
 * two ready-made ways to store it. Both append without locking, because ReadDirectoryEntries
 * already holds the entry mutex while it calls AddEntry. The error text has its own mutex, so
 * SetError can be called with the entry mutex held.
 */
#include "Runtime/Core/Web/FileStream.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Core/Web/FileStreamDiskCache.h"
#include "Runtime/Core/Web/WebFileHeader.h"

namespace
{
    const char kCantReadDirectory[] = "Invalid Duroz Web File (Can't read Directory).";
}

void* FileStream::operator new(size_t size)
{
    return AllocateWithLabel(size, 16, kMemFile, kAllocateOptionNone, "", __LINE__);
}

void FileStream::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemFile);
}

FileStream::FileStream()
    : m_Failed(false)
    , m_ExpectedCRC(0)
{
}

FileStream::~FileStream()
{
}

core::string FileStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

void FileStream::SetError(const core::string& error)
{
    Mutex::AutoLock lock(m_ErrorMutex);
    m_Error = error;
    // Stored under the lock so that flag and text change together for writers, while HasFailed can
    // poll without locking. An empty text resets the flag, which is all ClearError relies on.
    m_Failed.store(!m_Error.empty(), std::memory_order_release);
}

void FileStream::ClearError()
{
    SetError(core::string());
}

bool FileStream::ReadDirectory(const uint8_t* data, uint32_t length)
{
    core::string error;
    if (ReadDirectoryEntries(data, length, error))
        return true;
    SetError(error);
    return false;
}

bool FileStream::ReadDirectoryEntries(const uint8_t* data, uint32_t length, core::string& error)
{
    Mutex::AutoLock lock(m_EntryMutex);
    // Every read starts from nothing, so a directory can be read repeatedly as data arrives. After
    // a failure only the entries parsed before the bad one remain.
    m_Entries.clear();

    const uint8_t* cursor = data;
    const uint8_t* end = data + length;
    uint32_t count;
    if (!ReadBigEndianUInt32(cursor, end, count))
    {
        error = kCantReadDirectory;
        return false;
    }

    // Offsets and sizes come from outside: an entry must lie inside the data that exists.
    const uint64_t dataSize = GetTotalSize();
    core::string name;
    for (uint32_t i = 0; i < count; i++)
    {
        uint32_t offset, size;
        // The sum is widened to 64 bits before the comparison. With offset 0xFFFFFFF0 and size
        // 0x20, a 32-bit sum would wrap to 0x10 and pass; here it is 0x100000010 and is refused.
        if (!ReadNullTerminatedString(cursor, end, name) || !ReadBigEndianUInt32(cursor, end, offset) ||
            !ReadBigEndianUInt32(cursor, end, size) || uint64_t(offset) + size > dataSize)
        {
            error = kCantReadDirectory;
            return false;
        }
        // The end fits 32 bits because it was just checked against dataSize. AddEntry returns
        // nothing, so an entry it declines neither stops the loop nor makes this function return
        // false.
        AddEntry(name, offset, offset + size);
    }
    return true;
}

void FileStream::CheckCRC()
{
    if (m_ExpectedCRC == 0)
        return;
    uint8_t** blocks = GetMemoryBlocks();
    uint32_t crc = CRC32Init();
    {
        Mutex::AutoLock lock(m_EntryMutex);
        // One running CRC covers the entries in directory order; bytes that belong to no entry are
        // left out.
        for (const WebDirectoryEntry& entry : m_Entries)
        {
            if (blocks == NULL)
                break;
            // Splits the entry at block borders. For 102000 to 205000 it takes 400 bytes from
            // block 0, 102400 from block 1 and 200 from block 2.
            for (uint32_t position = entry.start; position < entry.end;)
            {
                uint32_t block = position / kWebStreamMemoryBlockSize;
                uint32_t offset = position % kWebStreamMemoryBlockSize;
                uint32_t count = kWebStreamMemoryBlockSize - offset;
                if (count > entry.end - position)
                    count = entry.end - position;
                crc = CRC32(crc, blocks[block] + offset, count);
                position += count;
            }
        }
    }
    crc = CRC32Finish(crc);
    if (crc != m_ExpectedCRC)
        SetError(Format("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle", m_ExpectedCRC, crc));
}

uint8_t** FileStream::AllocateMemoryBlocks(uint32_t totalSize, uint32_t& count)
{
    // The extra block holds the partial tail: 250000 bytes give 3 blocks. It also means that size
    // 0 still gives one slot, so blocks[0] can be read whenever the array exists.
    count = totalSize / kWebStreamMemoryBlockSize + 1;
    uint8_t** blocks = static_cast<uint8_t**>(AllocateWithLabel(sizeof(uint8_t*) * count, 16, kMemFile,
                                                                kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (blocks == NULL)
    {
        PrintToConsole("Could not allocate decompress buffer blocks array (size %d)\n", int(totalSize));
        SetError(Format("Could not allocate decompress buffer blocks array (size %d)", int(totalSize)));
        count = 0;
        return NULL;
    }
    // Null marks a block that no data has reached; CopyToMemoryBlocks and FreeMemoryBlocks both
    // test for it.
    for (uint32_t i = 0; i < count; i++)
        blocks[i] = NULL;
    return blocks;
}

void FileStream::FreeMemoryBlocks(uint8_t** blocks, uint32_t count)
{
    if (blocks == NULL)
        return;
    for (uint32_t i = 0; i < count; i++)
    {
        if (blocks[i] != NULL)
            FreeWithLabel(blocks[i], kMemFile);
    }
    FreeWithLabel(blocks, kMemFile);
}

// The caller keeps position + length within the total size the array was made for, as no block
// count is passed in. When it returns false, the parts before the failing block have already been
// copied.
bool FileStream::CopyToMemoryBlocks(uint8_t** blocks, uint32_t position, const uint8_t* data, uint32_t length)
{
    while (length > 0)
    {
        uint32_t block = position / kWebStreamMemoryBlockSize;
        uint32_t offset = position % kWebStreamMemoryBlockSize;
        // The room left in the current block. 300 bytes at position 102300 become 100 at the end
        // of block 0 and 200 at the start of block 1.
        uint32_t count = kWebStreamMemoryBlockSize - offset;
        if (count > length)
            count = length;
        if (blocks[block] == NULL)
        {
            // Readers only look at blocks below the processed size, which moves after this.
            blocks[block] = static_cast<uint8_t*>(AllocateWithLabel(kWebStreamMemoryBlockSize, 16, kMemFile,
                                                                    kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
            if (blocks[block] == NULL)
            {
                PrintToConsole("Could not allocate small decompress buffer block (size %d)\n", int(kWebStreamMemoryBlockSize));
                SetError(Format("Could not allocate small decompress buffer block (size %d)", int(kWebStreamMemoryBlockSize)));
                return false;
            }
        }
        memcpy(blocks[block] + offset, data, count);
        data += count;
        position += count;
        length -= count;
    }
    return true;
}

bool FileStream::ReadDirectoryFromBlocks(bool discardError)
{
    int kind = GetKind();
    if (kind != kCompressedFileStreamMemory && kind != kUncompressedFileStream)
        return false;
    uint8_t** blocks = GetMemoryBlocks();
    if (blocks == NULL)
        return true;
    // A block is allocated whole but filled gradually, so parsing stops at the processed size, not
    // at the end of the block.
    uint32_t length = GetProcessedSize();
    if (length > kWebStreamMemoryBlockSize)
        length = kWebStreamMemoryBlockSize;
    // Before the first byte arrives the first block does not exist yet.
    static const uint8_t kNoData = 0;
    // Gives the parser a valid pointer for an empty range, so that it need not handle null.
    const uint8_t* first = blocks[0] != NULL ? blocks[0] : &kNoData;
    if (blocks[0] == NULL)
        length = 0;
    if (!discardError)
        return ReadDirectory(first, length);
    core::string ignored;
    return ReadDirectoryEntries(first, length, ignored);
}

// Runs under the entry mutex taken by ReadDirectoryEntries. An entry whose bytes are not all in is
// skipped without an error; a later directory read adds it. With 5000 bytes processed, an entry
// from 1000 to 4000 is kept and one from 4000 to 9000 waits.
void FileStream::AddMemoryEntry(const core::string& name, uint32_t start, uint32_t end)
{
    if (GetProcessedSize() < end)
        return;
    // The initializer follows the field order of WebDirectoryEntry, where end comes before start.
    // Both are uint32_t, so swapping them would still compile.
    WebDirectoryEntry entry = { name, end, GetMemoryBlocks(), start };
    m_Entries.push_back(entry);
}

void FileStream::AddDiskCacheEntry(const core::string& name, uint32_t start, uint32_t end)
{
    if (!FileStreamDiskCache::IsAcceptableEntry(m_Entries, name, start))
    {
        SetError("Couldn't write to cache file!");
        return;
    }
    WebDirectoryEntry entry = { name, end, NULL, start };
    m_Entries.push_back(entry);
}
