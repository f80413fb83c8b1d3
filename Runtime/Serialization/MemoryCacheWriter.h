// Block sink over a caller-owned byte array that grows as blocks are locked.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/CacheWriterBase.h"

// Keeps only a pointer to the array, which must therefore outlive the writer.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data)
        : m_Data(&data)
        , m_LockCount(0) {}

    virtual bool CompleteWriting(size_t size);
    virtual int LockCacheBlock(int block, uint8_t** begin, uint8_t** end);
    virtual void UnlockCacheBlock(int) { m_LockCount--; }
    virtual size_t GetCacheSize() const { return kBlockSize; }
    virtual core::string GetPathName() const { return "MemoryStream"; }
    // Before CompleteWriting this counts whole blocks: locking block 0 of an empty array already
    // gives 256.
    virtual size_t GetFileLength() const { return m_Data->size(); }
    // Holds only until the array next grows or CompleteWriting swaps its storage.
    virtual void* GetAddressOfMemory() { return m_Data->data(); }

    enum
    {
        kBlockSize = 256
    };

private:
    dynamic_array<uint8_t>* m_Data;
    int m_LockCount;
};
