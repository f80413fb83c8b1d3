// Block source over an open file that keeps a few blocks in memory and evicts the least
// recently used unlocked one.
#pragma once

#include <map>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Serialization/CacheReaderBase.h"

// The maximum is a target, not a hard limit, because locked blocks are never evicted. The class
// takes no mutex around its map and counters, so callers on several threads must serialize their
// calls.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const core::string& path, size_t cacheSize, size_t maximumCachedBlocks);
    virtual ~FileCacherRead();

    virtual void DirectRead(void* destination, size_t position, size_t size);
    // Returns the block's lock count after the call, or 0 for a negative index. The range ends at
    // the file's last byte, so begin equals end for a block past it.
    virtual int LockCacheBlock(int block, uint8_t** begin, uint8_t** end);
    virtual void UnlockCacheBlock(int block);
    virtual size_t GetCacheSize() const { return m_CacheSize; }
    virtual core::string GetPathName() const { return m_Path; }
    virtual size_t GetFileLength() const { return m_FileSize; }

    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(int block) const { return m_Blocks.find(block) != m_Blocks.end(); }

private:
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    struct CacheBlock
    {
        // Owned by the map entry but freed by hand: erasing an entry without freeing this first
        // leaks the buffer.
        uint8_t* data;
        int block;
        // Locks nest, so a block locked twice needs two unlocks before it can be evicted.
        int lockCount;
        // Value of m_UseCounter at the latest lock; smaller means older.
        uint32_t lastUsed;
    };
    using CacheBlocks = std::map<int, CacheBlock, std::less<int>, stl_allocator<std::pair<const int, CacheBlock>, kMemFile>>;

    size_t BlockLength(int block) const;
    void FreeUnusedBlock();

    CacheBlocks m_Blocks;
    size_t m_CacheSize;
    size_t m_MaximumCachedBlocks;
    size_t m_FileSize;
    core::string m_Path;
    File m_File;
    uint32_t m_UseCounter;
};
