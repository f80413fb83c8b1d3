/*
 * Serves a file either as fixed-size blocks that callers lock and unlock, or as direct reads that
 * bypass those blocks. A lock looks the block up in a map, reads it from the file on a miss and
 * raises its count; eviction considers only blocks whose count is zero. The length taken in the
 * constructor bounds every read, and bytes that can't be delivered come back as zeros. Pointers
 * handed out by a lock may be used until the matching unlock.
 */
#include "Runtime/Serialization/FileCacherRead.h"
#include <cstring>
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

FileCacherRead::FileCacherRead(const core::string& path, size_t cacheSize, size_t maximumCachedBlocks)
    : m_CacheSize(cacheSize)
    , m_MaximumCachedBlocks(maximumCachedBlocks)
    , m_FileSize(0)
    , m_Path(MakeAbsolutePath(path))
    , m_UseCounter(0)
{
    m_FileSize = ::GetFileLength(m_Path);
    if (!m_File.Open(m_Path, kReadPermission, kFileOpenQuiet))
    {
        ErrorString(Format("Could not open file %s for read", m_Path.c_str()));
        // Nothing can be read: the header check of the serialized file fails on the length.
        m_FileSize = 0;
    }
}

FileCacherRead::~FileCacherRead()
{
    for (CacheBlocks::iterator i = m_Blocks.begin(); i != m_Blocks.end(); ++i)
        FreeWithLabel(i->second.data, kMemFile);
    m_Blocks.clear();
    m_File.Close();
}

// In a 10000-byte file with 7168-byte blocks, block 1 holds 2832 bytes, and block 2 starts past
// the end and holds 0.
size_t FileCacherRead::BlockLength(int block) const
{
    const size_t start = static_cast<size_t>(block) * m_CacheSize;
    if (start >= m_FileSize)
        return 0;
    return m_FileSize - start < m_CacheSize ? m_FileSize - start : m_CacheSize;
}

// Scans for the smallest lastUsed among unlocked blocks and frees at most one. When all are locked
// it frees nothing, and the cache is allowed to grow past its maximum.
void FileCacherRead::FreeUnusedBlock()
{
    CacheBlocks::iterator oldest = m_Blocks.end();
    for (CacheBlocks::iterator i = m_Blocks.begin(); i != m_Blocks.end(); ++i)
    {
        if (i->second.lockCount == 0 && (oldest == m_Blocks.end() || i->second.lastUsed < oldest->second.lastUsed))
            oldest = i;
    }
    if (oldest == m_Blocks.end())
        return;
    FreeWithLabel(oldest->second.data, kMemFile);
    m_Blocks.erase(oldest);
}

int FileCacherRead::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    // No lock is taken here, so a later unlock of the same negative index finds no entry and does
    // nothing.
    if (block < 0)
    {
        *begin = nullptr;
        *end = nullptr;
        return 0;
    }
    CacheBlocks::iterator found = m_Blocks.find(block);
    if (found == m_Blocks.end())
    {
        // Evicting before the insert keeps the count at the maximum, and the new block, still
        // unlocked, can't be picked as the victim.
        if (m_Blocks.size() >= m_MaximumCachedBlocks)
            FreeUnusedBlock();
        CacheBlock fresh;
        // The buffer has the full block size even for a short last block, so the zero fill below
        // can run to its end.
        fresh.data = static_cast<uint8_t*>(AllocateWithLabel(m_CacheSize, 16, kMemFile, 0, "", __LINE__));
        fresh.block = block;
        fresh.lockCount = 0;
        fresh.lastUsed = 0;
        const size_t length = BlockLength(block);
        size_t got = 0;
        if (length > 0)
            got = m_File.ReadAt(static_cast<int>(static_cast<size_t>(block) * m_CacheSize), fresh.data, length);
        // A file that shrank under us must not leave stale bytes in the block.
        memset(fresh.data + got, 0, m_CacheSize - got);
        found = m_Blocks.insert(std::make_pair(block, fresh)).first;
    }
    CacheBlock& cached = found->second;
    // A hit counts as a use too, so a block that is locked often outlives one that was merely
    // loaded later.
    cached.lastUsed = ++m_UseCounter;
    cached.lockCount++;
    *begin = cached.data;
    *end = cached.data + BlockLength(block);
    return cached.lockCount;
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    CacheBlocks::iterator found = m_Blocks.find(block);
    if (found == m_Blocks.end())
        return;
    found->second.lockCount--;
    // Strictly greater: at the maximum, an unlocked block stays cached for the next lock. Only an
    // excess built up while the other blocks were locked is trimmed.
    if (found->second.lockCount == 0 && m_Blocks.size() > m_MaximumCachedBlocks)
        FreeUnusedBlock();
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    // An overrun is reported but the read goes on with the part inside the file. Testing position
    // first keeps the unsigned subtraction from wrapping.
    if (position > m_FileSize || m_FileSize - position < size)
        ErrorString("m_FileSize - position < size");
    size_t got = 0;
    if (position < m_FileSize)
        got = m_File.ReadAt(static_cast<int>(position), destination, size < m_FileSize - position ? size : m_FileSize - position);
    if (got < size)
        memset(static_cast<uint8_t*>(destination) + got, 0, size - got);
}
