// Block source behind a CachedReader: hands out fixed-size blocks of a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}

    // Copies size bytes at position straight into the destination, bypassing the block cache.
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // Locks one block; begin/end span its valid bytes (both null for a block past the end).
    virtual int LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory();
};

// Reads a byte range through any block source, block by block. Bytes the source cannot
// deliver (past its end) come back as zeros.
void ReadFileCache(CacheReaderBase& cacher, void* destination, size_t position, size_t size);
