// Block sink in memory as a table of 256-byte blocks that never move once written; read back
// with MemoryCacherReadBlocks.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Serialization/CacheWriterBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    explicit BlockMemoryCacheWriter(MemoryLabel label);
    virtual ~BlockMemoryCacheWriter();

    virtual bool CompleteWriting(size_t size);
    virtual int LockCacheBlock(int block, uint8_t** begin, uint8_t** end);
    virtual void UnlockCacheBlock(int) { m_LockCount--; }
    virtual size_t GetCacheSize() const { return kBlockSize; }
    virtual core::string GetPathName() const { return "MemoryStream"; }
    // Stays 0 until CompleteWriting records the final size, however many blocks have been locked
    // by then.
    virtual size_t GetFileLength() const { return m_Size; }

    // The blocks, for MemoryCacherReadBlocks.
    uint8_t** GetCacheBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

    enum
    {
        kBlockSize = 256
    };

private:
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;
    // Frees from the back or appends new blocks until exactly count remain; blocks below count
    // keep their address and contents.
    void ResizeBlocks(size_t count);

    uint32_t m_Size;
    int m_LockCount;
    MemoryLabel m_Label;
    // Owning pointers. Growth may reallocate this table, so a pointer from GetCacheBlocks can go
    // stale, while pointers into a block hold until ResizeBlocks frees it.
    std::vector<uint8_t*, stl_allocator<uint8_t*, kMemFile>> m_Blocks;
};
