// Block sink behind a CachedWriter.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}

    // Called once after the last write with the final stream size.
    virtual bool CompleteWriting(size_t size) = 0;
    // Whether the sink ends up in a file; the memory sinks answer false.
    virtual bool WritesToFile() const { return false; }
    virtual int LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory();
};
