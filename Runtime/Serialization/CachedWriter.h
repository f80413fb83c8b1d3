// Buffered writer over the blocks of a CacheWriterBase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Serialization/CacheWriterBase.h"

// Borrows its sink: InitWrite stores only the address, so the sink must outlive the writer's use
// of it.
class CachedWriter
{
public:
    CachedWriter()
        : m_Cache(nullptr)
        , m_CacheStart(nullptr)
        , m_CacheEnd(nullptr)
        , m_Block(-1)
        , m_Writer(nullptr) {}

    void InitWrite(CacheWriterBase& writer);

    void Write(const void* data, size_t size)
    {
        // Strictly less: a write that exactly fills the block, say 6 bytes with 6 left, goes to
        // WriteSlow, which then locks the next block.
        if (size < static_cast<size_t>(m_CacheEnd - m_Cache))
        {
            memcpy(m_Cache, data, size);
            m_Cache += size;
        }
        else
            WriteSlow(data, size);
    }
    // Copies the raw bytes of the value, including any padding and in the host's byte order, so T
    // should be trivially copyable.
    template<class T>
    void Write(const T& value) { Write(&value, sizeof(T)); }

    void Align4();
    // Block 2 of 256 bytes with the cursor 88 bytes in gives 600.
    size_t GetPosition() const { return static_cast<size_t>(m_Block) * m_Writer->GetCacheSize() + static_cast<size_t>(m_Cache - m_CacheStart); }
    // Unlocks the block and completes the sink with the final size.
    bool CompleteWriting();
    CacheWriterBase* GetCacheWriter() const { return m_Writer; }

private:
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    void WriteSlow(const void* data, size_t size);
    void LockBlock(size_t position);

    uint8_t* m_Cache;
    uint8_t* m_CacheStart;
    uint8_t* m_CacheEnd;
    // Stays -1 until InitWrite locks block 0, then holds the index of the locked block.
    int m_Block;
    CacheWriterBase* m_Writer;
};
