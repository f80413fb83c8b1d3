// Block source over a file that already lies in memory as equal-sized blocks (a file inside
// a downloaded container, a clone buffer). The blocks belong to the caller.
#pragma once

#include "Runtime/Serialization/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t size, size_t blockSize)
        : m_Blocks(blocks)
        , m_Size(size)
        , m_BlockSize(blockSize) {}

    virtual void DirectRead(void* destination, size_t position, size_t size) { ReadFileCache(*this, destination, position, size); }
    virtual int LockCacheBlock(int block, uint8_t** begin, uint8_t** end);
    virtual void UnlockCacheBlock(int) {}
    virtual size_t GetCacheSize() const { return m_BlockSize; }
    virtual core::string GetPathName() const { return "none"; }
    virtual size_t GetFileLength() const { return m_Size; }
    virtual void* GetAddressOfMemory() { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    size_t m_Size;
    size_t m_BlockSize;
};
